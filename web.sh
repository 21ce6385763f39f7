#!/usr/bin/env bash
# Builds the web page (emscripten) and serves it on this computer only.
# Arguments: an optional port (default 8000).
set -euo pipefail
cd "$(dirname "$0")"
scripts/web-deps.sh
port="${1:-8000}"
# Debian's emscripten finds its JavaScript modules here.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
emcmake cmake -S . -B build-web -DVORNAX_WEB=ON -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build-web -j"$(nproc)"
echo "vornax: http://127.0.0.1:$port/ (Ctrl+C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/page
