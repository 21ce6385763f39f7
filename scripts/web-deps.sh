#!/usr/bin/env bash
# Installs what the web page needs, when missing: emscripten (with the
# JavaScript parser its optimiser loads) and, with --test, Chromium and the
# puppeteer-core module the page's test drives it with (into build-web/npm).
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(emscripten node-acorn python3)
[ "${1:-}" = "--test" ] && packages+=(chromium)
scripts/install-missing.sh "${packages[@]}"
if [ "${1:-}" = "--test" ] && [ ! -d build-web/npm/node_modules/puppeteer-core ]; then
  command -v npm > /dev/null || { echo "web-deps: npm is missing (Node.js 18 or later with npm)"; exit 1; }
  mkdir -p build-web/npm
  npm install --prefix build-web/npm --no-audit --no-fund --silent puppeteer-core@26.3.0
fi
