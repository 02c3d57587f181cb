#!/usr/bin/env bash
# The Wine half of scripts/bench.sh. Measures the trainer under Wine against
# the stand-in game, each figure against a bare program that does only the
# work the trainer must do, in one run, and prints them as a table:
#   - CPU per 20 ms tick, against bare_tick.exe (process snapshot, foreground
#     test, 22 key polls);
#   - start-up to a shown window, against bare_startup.exe (the calls the
#     start-up must make to the game and config.ini, then a bare window) and
#     bare_window.exe, and the length of each step of the start-up, from the
#     trainer's timed build (marrowkit_timed.exe) and bare_startup.exe;
#   - hotkey down (xdotool) to the byte changed in the game, median and p99.
# Not a test: it asserts nothing about speed, and test.sh does not run it.
#
# Like run.sh it runs the i686 programs where the kernel runs 32-bit programs
# and the x86-64 ones under the 64-bit Wine loader elsewhere (or with
# MARROWKIT_NO_32BIT=1). It uses its own virtual display and its own Wine
# prefix, build/wine-bench/wineprefix*, made on the first run (about 30 s).
#
# Options go to the driver: --cpu-seconds=N (20), --startups=N (10),
# --presses=N (200).
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"

if reason="$(./scripts/check-32bit.sh)"; then
  preset=mingw
  arch=i686
  wine_loader=wine
  wine_server=wineserver
  export WINEPREFIX="$root/build/wine-bench/wineprefix"
else
  echo "bench: $reason; measuring the x86-64 programs instead"
  preset=mingw64
  arch=x86_64
  wine_loader=/usr/lib/wine/wine64
  wine_server=/usr/lib/wine/wineserver64
  export WINEPREFIX="$root/build/wine-bench/wineprefix64"
  export WINEARCH=win64
fi
for tool in "$wine_loader" "$wine_server" Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "bench: $tool is not installed; scripts/setup.sh should have installed it" >&2
    exit 1
  fi
done

echo "bench: building the $arch Windows programs and the benchmark driver"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j2
# The trainer's timed build is no part of the normal build.
cmake --build --preset "$preset" -j2 --target marrowkit_timed
cmake -S bench/wine/driver -B build/wine-bench/driver -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/wine-bench/driver -j2

bin="$root/build/$preset/bin"
work="$root/build/wine-bench/run-$arch"
log="$root/build/wine-bench/wine-$arch.log"
mkdir -p "$work"
: >"$log"

export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

xvfb_pid=""
server_started=0
cleanup() {
  # The prefix's programs go before their display does.
  if [ "$server_started" -eq 1 ]; then
    "$wine_server" -k 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

for n in $(seq 140 199); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -e "/tmp/.X11-unix/X$n" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
    export DISPLAY=":$n"
    break
  fi
  kill "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
done
if [ -z "$xvfb_pid" ]; then
  echo "bench: no free X display from :140 to :199 for Xvfb" >&2
  exit 1
fi
echo "bench: Xvfb on $DISPLAY, Wine prefix $WINEPREFIX"

# A persistent server keeps the starts of programs fast and the same for all.
mkdir -p "$WINEPREFIX"
server_started=1
"$wine_server" -p >>"$log" 2>&1
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "bench: making the Wine prefix (once)"
  if ! "$wine_loader" wineboot -i >>"$log" 2>&1 ||
     ! "$wine_loader" reg add 'HKCU\Software\Wine\X11 Driver' /v UseTakeFocus /t REG_SZ /d N /f >>"$log" 2>&1 ||
     ! "$wine_loader" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >>"$log" 2>&1; then
    echo "bench: Wine ($wine_loader) could not set up the prefix $WINEPREFIX; its output is in $log" >&2
    rm -rf "$WINEPREFIX"
    exit 1
  fi
fi

"$root/build/wine-bench/driver/wine_bench" --arch="$arch" --bin="$bin" --work="$work" "$@"
