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
# Like run.sh (both set up Wine with scripts/lib/wine_session.sh) it runs the
# i686 programs where the kernel runs 32-bit programs and the x86-64 ones under
# the 64-bit Wine loader elsewhere (or with MARROWKIT_NO_32BIT=1). It uses its
# own virtual display and its own Wine prefix, build/wine-bench/wineprefix*,
# made on the first run (about 30 s).
#
# Options go to the driver: --cpu-seconds=N (20), --startups=N (10),
# --presses=N (200).
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"

wine_session_name=bench
# shellcheck source=scripts/lib/wine_session.sh
. scripts/lib/wine_session.sh
wine_session_pick "$root/build/wine-bench/wineprefix"
wine_session_require "$wine_loader" "$wine_server" Xvfb xdotool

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

trap wine_session_stop EXIT
wine_session_start_display 140 199
echo "bench: Xvfb on $DISPLAY, Wine prefix $WINEPREFIX"
wine_session_start_server "$log"
wine_session_make_prefix "$log"

"$root/build/wine-bench/driver/wine_bench" --arch="$arch" --bin="$bin" --work="$work" "$@"
