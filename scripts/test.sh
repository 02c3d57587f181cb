#!/usr/bin/env bash
# Installs what is missing, builds everything and runs all tests: shellcheck on
# the Linux launcher and the scripts, the checks of the released marrowkit.exe and its zips
# (size, stripped, contents, the same bytes from another folder), the unit and
# machine-code tests natively (also under ASan and UBSan), the end-to-end tests
# of marrowkit.exe and of the Linux launcher against the stand-in game under
# Wine on a virtual display, for the i686 and the x86-64 build, and a short run
# of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)

echo "== shellcheck: the Linux launcher marrowkit.sh, its tests' namespace script and the scripts"
shellcheck -x linux/marrowkit.sh tests/e2e/launcher/alone.sh scripts/*.sh scripts/lib/check_32bit.sh \
  scripts/lib/check_exe.sh scripts/lib/wine_session.sh bench/wine/run.sh

echo "== Windows programs (mingw-w64 i686)"
cmake --preset mingw >/dev/null
cmake --build --preset mingw -j"$jobs"

echo "== marrowkit.exe and its zip (i686): size, stripped, contents, the same bytes from another folder"
./scripts/lib/check_exe.sh mingw

echo "== Windows programs (mingw-w64 x86-64)"
cmake --preset mingw64 >/dev/null
cmake --build --preset mingw64 -j"$jobs"

echo "== marrowkit.exe and its zip (x86-64): stripped, contents, the same bytes from another folder"
./scripts/lib/check_exe.sh mingw64

# The end-to-end tests run once per architecture; the i686 half needs a
# kernel that runs 32-bit programs and reports itself skipped elsewhere.
if reason="$(./scripts/lib/check_32bit.sh)"; then
  echo "== 32-bit programs run here: end-to-end tests for i686 and x86-64"
else
  echo "== $reason"
  echo "== end-to-end tests for x86-64 only; the i686 half is reported skipped"
fi

echo "== core, unit, machine-code and end-to-end tests"
cmake --preset native >/dev/null
cmake --build --preset native -j"$jobs"
ctest --preset native

echo "== unit and machine-code tests under AddressSanitizer and UBSan"
cmake --preset native-asan >/dev/null
cmake --build --preset native-asan -j"$jobs"
ctest --preset native-asan -L 'unit|machine'

echo "== fuzz targets, 20 s each on their seed corpora (clang, libFuzzer, ASan, UBSan)"
./scripts/fuzz.sh 20
