#!/usr/bin/env bash
# Installs what is missing, builds everything and runs all tests: the unit and
# machine-code tests natively (also under ASan and UBSan), and the end-to-end
# tests of marrowkit.exe against the stand-in game under Wine on a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)

echo "== Windows programs (mingw-w64 i686)"
cmake --preset mingw >/dev/null
cmake --build --preset mingw -j"$jobs"

echo "== core, unit, machine-code and end-to-end tests"
cmake --preset native >/dev/null
cmake --build --preset native -j"$jobs"
ctest --preset native

echo "== unit and machine-code tests under AddressSanitizer and UBSan"
cmake --preset native-asan >/dev/null
cmake --build --preset native-asan -j"$jobs"
ctest --preset native-asan -L 'unit|machine'
