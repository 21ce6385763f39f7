#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UBSan and runs every test,
# the soak included; then the web page and its browser test; then builds
# and runs the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh --test
cmake -S . -B build-san -DCMAKE_BUILD_TYPE=Debug -DVORNAX_SANITIZE=ON -DVORNAX_TESTS=ON -DVORNAX_BENCH=OFF > /dev/null
cmake --build build-san -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build-san --output-on-failure -j"$(nproc)"

# The web page (emscripten), tested in headless Chromium against the
# screens of the runner just built.
scripts/web-deps.sh --test
NODE_PATH="${NODE_PATH:-/usr/share/nodejs}" emcmake cmake -S . -B build-web -DVORNAX_WEB=ON \
    -DCMAKE_BUILD_TYPE=Release -DVORNAX_CLI="$PWD/build-san/vornax-cli" -DVORNAX_NODE_MODULES="$PWD/build-web/npm" > /dev/null
NODE_PATH="${NODE_PATH:-/usr/share/nodejs}" cmake --build build-web -j"$(nproc)"
ctest --test-dir build-web --output-on-failure --no-tests=error

# Fuzz targets (clang, libFuzzer): a fixed number of inputs each from the
# checked-in corpora, failing on any crash or sanitizer report.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DVORNAX_FUZZ=ON -DVORNAX_TESTS=OFF \
    -DVORNAX_BENCH=OFF -DVORNAX_GUI=OFF > /dev/null
cmake --build build-fuzz -j"$(nproc)"
ctest --test-dir build-fuzz --output-on-failure -j"$(nproc)"
