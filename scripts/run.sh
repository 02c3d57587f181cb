#!/usr/bin/env bash
# Builds marrowkit.exe and the stand-in game, then runs both under Wine: the
# stand-in first, then the trainer attached to it. Switches Infinite Health on
# with its hotkey, F2, as a player would, and saves a screenshot of the two
# windows to build/screenshot.png (the README's picture, docs/screenshot.png,
# is one of these).
#
# On a real display ($DISPLAY set) both keep running until the trainer's window
# is closed. Without one, the script starts its own Xvfb, and stops everything
# and exits 0 once the screenshot is saved.
#
# Where the kernel runs no 32-bit programs (or MARROWKIT_NO_32BIT=1), the
# x86-64 builds of both programs run under the 64-bit Wine loader instead.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

./scripts/setup.sh

if reason="$(./scripts/check-32bit.sh)"; then
  preset=mingw
  wine_loader=wine
  wine_server=wineserver
  export WINEPREFIX="$root/build/wineprefix"
else
  echo "run: $reason; running the x86-64 programs instead"
  preset=mingw64
  wine_loader=/usr/lib/wine/wine64
  wine_server=/usr/lib/wine/wineserver64
  export WINEPREFIX="$root/build/wineprefix64"
  export WINEARCH=win64
fi
for tool in "$wine_loader" Xvfb; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "run: $tool is not installed; scripts/setup.sh should have installed it" >&2
    exit 1
  fi
done

cmake --preset "$preset"
cmake --build --preset "$preset" -j2

bin="$root/build/$preset/bin"
version="$(sed -n 's/^#define MARROWKIT_VERSION "\(.*\)"$/\1/p' app/version.h)"
title="Marrowkit v$version"
run_dir="$root/build/run"
screenshot="$root/build/screenshot.png"
log="$root/build/run/wine.log"
mkdir -p "$run_dir"
: >"$log"

export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

xvfb_pid=""
game_pid=""
trainer_pid=""

cleanup() {
  for pid in "$trainer_pid" "$game_pid"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  done
  if [ -n "$xvfb_pid" ]; then
    # The prefix's programs go before their display does.
    "$wine_server" -k 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

# Polls a command until it succeeds; fails after about $1 seconds.
wait_for() {
  local seconds="$1"
  shift
  local tries=$((seconds * 10))
  while ! "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

virtual_display=0
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 93 130); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    if wait_for 10 test -e "/tmp/.X11-unix/X$n" && kill -0 "$xvfb_pid" 2>/dev/null; then
      export DISPLAY=":$n"
      virtual_display=1
      break
    fi
    kill "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  done
  if [ "$virtual_display" -eq 0 ]; then
    echo "run: no free X display for Xvfb" >&2
    exit 1
  fi
  echo "run: started Xvfb on $DISPLAY"
fi

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "run: making the Wine prefix $WINEPREFIX (once)"
  mkdir -p "$WINEPREFIX"
  if ! "$wine_loader" wineboot -i >>"$log" 2>&1 ||
     ! "$wine_loader" reg add 'HKCU\Software\Wine\X11 Driver' /v UseTakeFocus /t REG_SZ /d N /f >>"$log" 2>&1 ||
     ! "$wine_loader" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >>"$log" 2>&1; then
    echo "run: Wine ($wine_loader) could not set up the prefix $WINEPREFIX; its output is in $log" >&2
    rm -rf "$WINEPREFIX"
    exit 1
  fi
fi

inspect() { "$wine_loader" "$bin/inspector.exe" "$@"; }

# One field of the record of the given kind in the inspector's answer.
field() {
  awk -F'\t' -v kind="$2" -v name="$3" '
    $1 == kind { for (i = 2; i <= NF; i++) { eq = index($i, "="); if (substr($i, 1, eq - 1) == name) { print substr($i, eq + 1); exit } } }' <<<"$1"
}

window_shown() {
  local tree
  tree="$(inspect tree "$1")" || return 1
  [ "$(field "$tree" window visible)" = 1 ]
}

cd "$run_dir"
"$wine_loader" "$bin/JustCause2.exe" >>"$log" 2>&1 &
game_pid=$!
if ! wait_for 60 window_shown "Just Cause 2"; then
  if ! kill -0 "$game_pid" 2>/dev/null; then
    echo "run: Wine could not start the stand-in game; its output is in $log" >&2
  else
    echo "run: the stand-in game's window did not appear; Wine's output is in $log" >&2
  fi
  exit 1
fi

# The trainer reads and writes config.ini in its working directory, build/run.
"$wine_loader" "$bin/marrowkit.exe" >>"$log" 2>&1 &
trainer_pid=$!
if ! wait_for 60 window_shown "$title"; then
  if ! kill -0 "$trainer_pid" 2>/dev/null; then
    wait "$trainer_pid" && code=0 || code=$?
    echo "run: the trainer ended at start with exit code $code" >&2
  else
    echo "run: the trainer's window did not appear" >&2
    inspect messagebox --look >&2 || true
  fi
  exit 1
fi
cd "$root"

# Side by side, so that the screenshot shows both.
game_tree="$(inspect tree "Just Cause 2")"
game_w="$(field "$game_tree" window w)"
game_h="$(field "$game_tree" window h)"
inspect move "Just Cause 2" 10 10 >/dev/null
inspect move "$title" $((10 + game_w + 10)) 10 >/dev/null
sleep 1  # the windows repaint at their new places

# The trainer in front, as after a click on it: the X focus goes to the root
# window first, so that the trainer's window gets a fresh FocusIn.
status() { field "$(inspect text "$title" 1002)" text text; }
in_front() { [ "$(field "$(inspect foreground)" foreground title)" = "$title" ]; }
root_window="$(xwininfo -root | awk '/Window id:/ { print $4 }')"
for id in $(xdotool search --name "^${title//./\\.}\$" 2>/dev/null); do
  xdotool windowfocus "$root_window" 2>/dev/null || true
  xdotool windowfocus "$id" 2>/dev/null || true
  wait_for 2 in_front && break
done
# F2, held for a few of the trainer's 20 ms polls: Infinite Health on.
patched() { [ "$(status)" = "Health patched!" ]; }
if in_front; then
  xdotool keydown F2 && sleep 0.15 && xdotool keyup F2
fi
if ! wait_for 5 patched; then
  # Without the keyboard focus (a window manager may keep it), the list's
  # first item is clicked instead, which applies the same patch.
  echo "run: F2 did not reach the trainer; clicking \"Infinite Health\" instead"
  inspect listclick "$title" 1101 0 >/dev/null
  wait_for 5 patched || echo "run: the status line shows \"$(status)\", not \"Health patched!\"" >&2
fi
# The pointer over that item, so that the help panel explains it.
inspect hover "$title" 1101 0 >/dev/null
sleep 0.5

trainer_tree="$(inspect tree "$title")"
trainer_w="$(field "$trainer_tree" window w)"
trainer_h="$(field "$trainer_tree" window h)"
height=$((game_h > trainer_h ? game_h : trainer_h))
inspect screenshot "$("$wine_loader" winepath -w "$screenshot")" 0 0 $((10 + game_w + 10 + trainer_w + 10)) $((height + 20)) >/dev/null
echo "run: trainer status: $(status)"
echo "run: screenshot of both windows saved to $screenshot"

if [ "$virtual_display" -eq 1 ]; then
  echo "run: virtual display, stopping both programs"
  exit 0
fi

echo "run: the trainer is running on $DISPLAY; close its window to stop"
wait "$trainer_pid" || true
trainer_pid=""
