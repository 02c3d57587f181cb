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
# x86-64 builds of both programs run under the 64-bit Wine loader instead
# (scripts/lib/wine_session.sh, shared with the Wine benchmark).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

./scripts/setup.sh

wine_session_name=run
# shellcheck source=scripts/lib/wine_session.sh
. scripts/lib/wine_session.sh
wine_session_pick "$root/build/wineprefix"
wine_session_require "$wine_loader" Xvfb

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

game_pid=""
trainer_pid=""
cleanup() {
  for pid in "$trainer_pid" "$game_pid"; do
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  done
  wine_session_stop
}
trap cleanup EXIT

virtual_display=0
if [ -z "${DISPLAY:-}" ]; then
  wine_session_start_display 93 130
  virtual_display=1
  echo "run: started Xvfb on $DISPLAY"
fi
wine_session_make_prefix "$log"

inspect() { "$wine_loader" "$bin/inspector.exe" "$@"; }

# One field of the inspector's answer: field <kind>.<name> <command> ...
field() { inspect --field "$@"; }

window_shown() { [ "$(field window.visible tree "$1")" = 1 ]; }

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
game_w="$(field window.w tree "Just Cause 2")"
game_h="$(field window.h tree "Just Cause 2")"
inspect move "Just Cause 2" 10 10 >/dev/null
inspect move "$title" $((10 + game_w + 10)) 10 >/dev/null
sleep 1  # the windows repaint at their new places

# The trainer in front, as after a click on it: the X focus goes to the root
# window first, so that the trainer's window gets a fresh FocusIn.
status() { field text.text text "$title" 1002; }
in_front() { [ "$(field foreground.title foreground)" = "$title" ]; }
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

trainer_w="$(field window.w tree "$title")"
trainer_h="$(field window.h tree "$title")"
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
