#!/usr/bin/env bash
# Checks marrowkit.exe as it is released: at most 192 KiB (the i686 build),
# stripped, and the same bytes when the same sources are built in another
# folder. Builds only marrowkit.exe, here and in a copy of the checkout.
#
#   scripts/check_exe.sh [preset]     (default: mingw, the i686 build)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
preset="${1:-mingw}"
limit=196608
jobs=$(nproc 2>/dev/null || echo 2)

build() {  # builds marrowkit.exe in the checkout at $1 and prints its path
  (cd "$1" && cmake --preset "$preset" >/dev/null &&
    cmake --build --preset "$preset" -j"$jobs" --target marrowkit >/dev/null)
  echo "$1/build/$preset/bin/marrowkit.exe"  # the presets build in build/<preset>
}

fail() { echo "check_exe: FAILED: $*" >&2; exit 1; }

exe="$(build "$root")"
[ -f "$exe" ] || fail "no $exe was built"

size=$(stat -c %s "$exe")
if [ "$preset" = mingw ]; then
  [ "$size" -le "$limit" ] || fail "marrowkit.exe has $size bytes, more than $limit"
  echo "check_exe: $size bytes, at most $limit"
else
  echo "check_exe: $size bytes"
fi

# Stripped: no symbol table and no debug sections. (Debian's objdump reads
# both PE formats.)
if objdump -h "$exe" | grep -q '\.debug'; then fail "marrowkit.exe has debug sections"; fi
if ! objdump -t "$exe" | grep -q '^no symbols'; then fail "marrowkit.exe has a symbol table"; fi
echo "check_exe: stripped"

# Built again from a copy of the checkout (tracked and new files) elsewhere.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
copy="$scratch/elsewhere/marrowkit-copy"
mkdir -p "$copy"
git ls-files -z --cached --others --exclude-standard |
  tar --null --ignore-failed-read -T - -cf - 2>/dev/null | tar -xf - -C "$copy"
other="$(build "$copy")"
[ -f "$other" ] || fail "no $other was built"
here_sum="$(sha256sum < "$exe" | cut -d' ' -f1)"
there_sum="$(sha256sum < "$other" | cut -d' ' -f1)"
[ "$here_sum" = "$there_sum" ] ||
  fail "marrowkit.exe differs between $root ($here_sum) and $copy ($there_sum)"
echo "check_exe: the same SHA-256 from two folders: $here_sum"
