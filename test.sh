#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UBSan and runs every test,
# the soak included; then builds and runs the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh --test
cmake -S . -B build-san -DCMAKE_BUILD_TYPE=Debug -DVORNAX_SANITIZE=ON -DVORNAX_TESTS=ON -DVORNAX_BENCH=OFF > /dev/null
cmake --build build-san -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build-san --output-on-failure -j"$(nproc)"

# Fuzz targets (clang, libFuzzer): a fixed number of inputs each from the
# checked-in corpora, failing on any crash or sanitizer report.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DVORNAX_FUZZ=ON -DVORNAX_TESTS=OFF \
    -DVORNAX_BENCH=OFF -DVORNAX_GUI=OFF > /dev/null
cmake --build build-fuzz -j"$(nproc)"
ctest --test-dir build-fuzz --output-on-failure -j"$(nproc)"
