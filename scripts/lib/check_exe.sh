#!/usr/bin/env bash
# Checks marrowkit.exe and the players' zip as they are released:
#
# - the exe at most 160 KiB (the i686 build) and stripped;
# - the zip holds marrowkit.exe (the built one), marrowkit.sh, README.txt and
#   LICENSE.txt, in that order, the texts with Windows line ends and README.txt
#   quoting the error boxes as the program shows them, the Linux launcher
#   executable, with Unix line ends and told its build;
# - the same exe and the same zip bytes when the same sources are built and
#   packed in another folder, under another umask, half a minute later.
#
# Builds only marrowkit.exe, here and in a copy of the checkout. The zips are
# read with Info-ZIP's unzip and zipinfo, not with the writer's own library.
#
#   scripts/lib/check_exe.sh [preset]     (default: mingw, the i686 build)
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
preset="${1:-mingw}"
case "$preset" in
  mingw) arch=i686 ;;
  mingw64) arch=x86-64 ;;
  *) echo "check_exe: unknown preset $preset" >&2; exit 2 ;;
esac
limit=163840
jobs=$(nproc 2>/dev/null || echo 2)

build() {  # builds marrowkit.exe in the checkout at $1 and prints its path
  (cd "$1" && cmake --preset "$preset" >/dev/null &&
    cmake --build --preset "$preset" -j"$jobs" --target marrowkit >/dev/null)
  echo "$1/build/$preset/bin/marrowkit.exe"  # the presets build in build/<preset>
}

pack() {  # packs $2 with the checkout $1's own script into the folder $3; prints the zip's path
  (cd "$1" && python3 scripts/lib/package.py "$2" "$arch" "$3")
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

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Packed here first, so that a clock in the zip would differ from the
# second packing, which comes after the second build.
zip="$(umask 022 && pack "$root" "$exe" "$scratch/here")"
[ -f "$zip" ] || fail "no zip was written"
expected="marrowkit-$(sed -n 's/^#define MARROWKIT_VERSION "\(.*\)"$/\1/p' app/version.h)-$arch.zip"
[ "$(basename "$zip")" = "$expected" ] || fail "the zip is named $(basename "$zip"), not $expected"

names="$(unzip -Z1 "$zip" | tr '\n' ' ')"
[ "$names" = "marrowkit.exe marrowkit.sh README.txt LICENSE.txt " ] || fail "the zip holds $names"
unzip -p "$zip" marrowkit.exe | cmp -s - "$exe" || fail "the zip's marrowkit.exe is not the built one"
for text in README.txt LICENSE.txt; do
  unzip -p "$zip" "$text" >"$scratch/$text"
  lines=$(tr -cd '\n' <"$scratch/$text" | wc -c)
  crlf=$(grep -c $'\r$' "$scratch/$text" || true)
  # Meant as written: fail when either test is false (fail exits, nothing follows).
  # shellcheck disable=SC2015
  [ "$lines" -gt 0 ] && [ "$lines" = "$crlf" ] || fail "$text: $crlf of $lines lines end in CR LF"
done
# What the player reads when the trainer refuses to start, as the boxes say it.
for box in 'Game not running, or process "JustCause2.exe" not accessible.' \
           "Process JustCause2.exe couldn't be opened for memory reading." \
           'Player block was not found! Are you sure you are in-game?' \
           'Exit code 5' 'Exit code 4' 'Exit code 6' 'Exit code 25' 'config.ini' 'SHA-256' 'MIT License'; do
  grep -qF -- "$box" "$scratch/README.txt" || fail "README.txt does not say: $box"
done
if grep -q '@VERSION@' "$scratch/README.txt"; then fail "README.txt still holds @VERSION@"; fi
# The launcher: started as ./marrowkit.sh after a plain unzip, read by sh.
mode="$(zipinfo "$zip" marrowkit.sh | cut -c1-10)"
[ "$mode" = "-rwxr-xr-x" ] || fail "marrowkit.sh has the mode $mode in the zip"
unzip -p "$zip" marrowkit.sh >"$scratch/marrowkit.sh"
if grep -q $'\r' "$scratch/marrowkit.sh"; then fail "marrowkit.sh has carriage returns"; fi
grep -qx "zip_arch='$arch'.*" "$scratch/marrowkit.sh" || fail "marrowkit.sh is not told that it is the $arch build"
for phrase in './marrowkit.sh' 'STEAM_COMPAT_LAUNCHER_SERVICE=proton %command%' 'Proton 7.0-4 or later'; do
  grep -qF -- "$phrase" "$scratch/README.txt" || fail "README.txt does not say: $phrase"
done
echo "check_exe: $(basename "$zip"): $names"

# Built and packed again from a copy of the checkout (tracked and new files)
# elsewhere, its files made under another umask.
copy="$scratch/elsewhere/marrowkit-copy"
mkdir -p "$copy"
git ls-files -z --cached --others --exclude-standard |
  tar --null --ignore-failed-read -T - -cf - 2>/dev/null |
  (umask 077 && tar --no-same-permissions -xf - -C "$copy")
other="$(umask 077 && build "$copy")"
[ -f "$other" ] || fail "no $other was built"
here_sum="$(sha256sum < "$exe" | cut -d' ' -f1)"
there_sum="$(sha256sum < "$other" | cut -d' ' -f1)"
[ "$here_sum" = "$there_sum" ] ||
  fail "marrowkit.exe differs between $root ($here_sum) and $copy ($there_sum)"
echo "check_exe: the same marrowkit.exe from two folders: $here_sum"

other_zip="$(umask 077 && pack "$copy" "$other" "$scratch/there")"
cmp -s "$zip" "$other_zip" || fail "$(basename "$zip") differs between the two folders"
echo "check_exe: the same $(basename "$zip") from two folders: $(sha256sum < "$zip" | cut -d' ' -f1)"
