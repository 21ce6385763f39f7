#!/usr/bin/env bash
# Builds the front panel program and starts it. Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORNAX_GUI=ON > /dev/null
cmake --build build -j"$(nproc)" --target vornax
exec build/gui/vornax "$@"
