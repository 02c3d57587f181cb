#!/usr/bin/env bash
# Runs the benchmarks. Not part of the tests: no figure is checked against a
# limit, and test.sh does not run this.
#   - The core's timer tick with Google Benchmark, where the checkout has it
#     (bench/CMakeLists.txt and the "bench" preset); --benchmark_* arguments
#     go to it.
#   - The trainer under Wine against the stand-in game, each figure next to a
#     bare program's (bench/wine/run.sh): CPU per 20 ms tick, start-up to a
#     shown window, hotkey down to the changed byte (median, p99). Its options
#     (--cpu-seconds=N, --startups=N, --presses=N, --only=cpu,startup,hotkeys)
#     go to it; see bench/wine/README.md.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

core_args=()
wine_args=()
for arg in "$@"; do
  case "$arg" in
    --benchmark_*) core_args+=("$arg") ;;
    *) wine_args+=("$arg") ;;
  esac
done

if [ -f bench/CMakeLists.txt ] && cmake --list-presets 2>/dev/null | grep -q '"bench"'; then
  echo "bench: the core's timer tick (Google Benchmark)"
  cmake --preset bench >/dev/null
  cmake --build --preset bench -j2 --target tick_bench
  ./build/bench/bench/tick_bench ${core_args[@]+"${core_args[@]}"}
fi

./bench/wine/run.sh ${wine_args[@]+"${wine_args[@]}"}
