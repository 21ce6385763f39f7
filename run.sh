#!/usr/bin/env bash
# Builds the front panel program and the headless runner, and starts the
# panel. Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORNAX_GUI=ON > /dev/null
cmake --build build -j"$(nproc)" --target vornax vornax-cli
exec build/gui/vornax "$@"
