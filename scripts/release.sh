#!/usr/bin/env bash
# Builds the release: marrowkit.exe for i686 and, where the project has that
# build, for x86-64, and the players' zip of each. Everything lands in
# build/release/:
#
#   marrowkit-<version>-i686.zip     marrowkit.exe, marrowkit.sh, README.txt, LICENSE.txt
#   marrowkit-<version>-x86-64.zip   the same for the x86-64 build
#   i686/marrowkit.exe, x86-64/marrowkit.exe
#   SHA256SUMS                       of the zips and the executables
#
# The version is app/version.h's. The same commit gives the same bytes, exes
# and zips alike, from any folder, so anyone can rebuild and compare
# (scripts/lib/check_exe.sh shows it).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
./scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
out="$root/build/release"
rm -rf "$out"
mkdir -p "$out"

# preset name, name of the build in the release
builds=("mingw i686")
if cmake --list-presets 2>/dev/null | grep -q '"mingw64"'; then
  builds+=("mingw64 x86-64")
fi

for entry in "${builds[@]}"; do
  read -r preset arch <<<"$entry"
  echo "== marrowkit.exe for $arch (preset $preset)"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs" --target marrowkit
  mkdir -p "$out/$arch"
  cp "build/$preset/bin/marrowkit.exe" "$out/$arch/marrowkit.exe"
  python3 scripts/lib/package.py "$out/$arch/marrowkit.exe" "$arch" "$out" >/dev/null
done

(cd "$out" && { ls ./*.zip; find . -name '*.exe'; } | sed 's|^\./||' | LC_ALL=C sort | xargs sha256sum > SHA256SUMS)
commit="$(git rev-parse HEAD 2>/dev/null || echo unknown)"
git diff --quiet HEAD 2>/dev/null || commit="$commit, with uncommitted changes"
echo "== build/release (commit $commit)"
cat "$out/SHA256SUMS"
