#!/usr/bin/env bash
# Builds the released executables, marrowkit.exe for i686 and, where the
# project has that build, for x86-64, copies them to build/release/ and writes
# their SHA-256 sums to build/release/SHA256SUMS. The same commit gives the
# same bytes from any folder, so anyone can rebuild and compare.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
./scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
out="$root/build/release"
rm -rf "$out"
mkdir -p "$out"

# preset name, folder in the release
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
done

(cd "$out" && find . -name '*.exe' | sed 's|^\./||' | sort | xargs sha256sum > SHA256SUMS)
commit="$(git rev-parse HEAD 2>/dev/null || echo unknown)"
git diff --quiet HEAD 2>/dev/null || commit="$commit, with uncommitted changes"
echo "== build/release (commit $commit)"
cat "$out/SHA256SUMS"
