#!/usr/bin/env bash
# Tries the README's Proton commands as a player would paste them, on a Steam
# folder laid out as Steam lays it out, without Steam: a scratch HOME with
# .local/share/Steam, the game's prefix steamapps/compatdata/8190/pfx made
# with Debian's 64-bit Wine, a fake "Proton 8.0" whose files/bin/wine is that
# same Wine loader (a two-line script that starts it), and the x86-64 stand-in
# game running in the prefix. The
# commands are taken from the README's block, not typed again here. Passes
# when the trainer that they start shows its window attached to the stand-in,
# and ends with exit code 0 when closed.
#
# Needs the mingw64 build (the x86-64 trainer, stand-in and inspector). Runs
# on its own virtual display; about a minute, most of it making the prefix.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bin="$root/build/mingw64/bin"
for f in marrowkit.exe JustCause2.exe inspector.exe; do
  [ -f "$bin/$f" ] || { echo "try_proton_layout: no $bin/$f; build the mingw64 preset first" >&2; exit 1; }
done
version="$(sed -n 's/^#define MARROWKIT_VERSION "\(.*\)"$/\1/p' app/version.h)"
title="Marrowkit v$version"
wine=/usr/lib/wine/wine64

scratch="$root/build/proton-trial"
rm -rf "$scratch"
home="$scratch/home"
steam="$home/.local/share/Steam"
proton="$steam/steamapps/common/Proton 8.0"
game_dir="$steam/steamapps/common/Just Cause 2"
mkdir -p "$steam/steamapps/compatdata/8190" "$proton/files/bin" "$game_dir" "$scratch/download"
# A script, not a link: Wine's loader finds its preloader beside the path it
# was started by.
printf '#!/bin/sh\nexec %s "$@"\n' "$wine" >"$proton/files/bin/wine"
chmod +x "$proton/files/bin/wine"
echo "8.0-105" >"$steam/steamapps/compatdata/8190/version"
printf '"libraryfolders"\n{\n\t"0"\n\t{\n\t\t"path"\t\t"%s"\n\t}\n}\n' "$steam" >"$steam/steamapps/libraryfolders.vdf"
cp "$bin/JustCause2.exe" "$game_dir/"
cp "$bin/marrowkit.exe" "$scratch/download/"

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
prefix="$steam/steamapps/compatdata/8190/pfx"

xvfb_pid="" game_pid="" trainer_pid=""
cleanup() {
  for pid in "$trainer_pid" "$game_pid"; do [ -n "$pid" ] && kill "$pid" 2>/dev/null || true; done
  WINEPREFIX="$prefix" /usr/lib/wine/wineserver64 -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
for n in $(seq 150 190); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  sleep 1
  kill -0 "$xvfb_pid" 2>/dev/null && export DISPLAY=":$n" && break
  xvfb_pid=""
done
[ -n "${DISPLAY:-}" ] || { echo "try_proton_layout: no free display" >&2; exit 1; }

echo "try_proton_layout: making the game's prefix $prefix"
WINEPREFIX="$prefix" "$wine" wineboot -i >/dev/null 2>&1
echo "try_proton_layout: starting the stand-in game in it"
(cd "$game_dir" && WINEPREFIX="$prefix" "$proton/files/bin/wine" JustCause2.exe >/dev/null 2>&1) &
game_pid=$!
inspect() { WINEPREFIX="$prefix" "$wine" "$bin/inspector.exe" "$@"; }
up() { inspect tree "$1" 2>/dev/null | grep -q $'visible=1'; }
for _ in $(seq 60); do up "Just Cause 2" && break; sleep 1; done
up "Just Cause 2" || { echo "try_proton_layout: the stand-in's window did not appear" >&2; exit 1; }

# The README's block, as pasted into a shell in the folder of the download.
block="$(awk '/^# 1\. Steam.s folder/ { on = 1 } on && /^```$/ { exit } on' README.md)"
[ -n "$block" ] || { echo "try_proton_layout: no Proton block in README.md" >&2; exit 1; }
echo "try_proton_layout: the README's commands, with HOME=$home:"
echo "$block" | sed 's/^/    /'
(cd "$scratch/download" && env -u WINEPREFIX -u WINEARCH HOME="$home" bash -c "$block") &
trainer_pid=$!
for _ in $(seq 60); do up "$title" && break; sleep 1; done
up "$title" || { echo "try_proton_layout: FAILED: the trainer's window did not appear" >&2; exit 1; }
status="$(inspect text "$title" 1002 | tr '\t' '\n' | sed -n 's/^text=//p')"
echo "try_proton_layout: the trainer is up beside the stand-in; status line: $status"
[ -f "$scratch/download/config.ini" ] && echo "try_proton_layout: config.ini written in the download folder"
inspect close "$title" >/dev/null
code=0
wait "$trainer_pid" || code=$?
trainer_pid=""
[ "$code" -eq 0 ] || { echo "try_proton_layout: FAILED: the trainer ended with $code" >&2; exit 1; }
echo "try_proton_layout: closed, exit code 0"
