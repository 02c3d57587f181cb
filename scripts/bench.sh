#!/usr/bin/env bash
# Builds (optimised) and runs the benchmarks of the core: the timer tick
# with 2 and 200 processes, with its allocations per tick. Not part of the
# tests; arguments go to Google Benchmark (e.g. --benchmark_repetitions=5).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$jobs" --target tick_bench
./build/bench/bench/tick_bench "$@"
