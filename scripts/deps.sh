#!/usr/bin/env bash
# Installs the Debian packages that are missing, with sudo when not root.
#   scripts/deps.sh          what building and running the programs needs (run.sh)
#   scripts/deps.sh --test   that and the test tools (test.sh)
set -euo pipefail
# Compilers, the generators (Python with Pillow), the image libraries, Qt 6,
# the manual page generator and the panel's font.
packages=(build-essential cmake python3 python3-pil zlib1g-dev libpng-dev libgif-dev
          qt6-base-dev libgl-dev help2man fonts-dejavu-core)
case "${1-}" in
  "") ;;
  --test)
    # GoogleTest, Google Benchmark, the checkers of the install tree and the
    # package, and clang with its libFuzzer runtime for the fuzz targets.
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev desktop-file-utils appstream man-db lintian
               clang libclang-rt-dev) ;;
  *) echo "usage: scripts/deps.sh [--test]" >&2; exit 2 ;;
esac
"$(dirname "$0")/install-missing.sh" "${packages[@]}"
