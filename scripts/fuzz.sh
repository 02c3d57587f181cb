#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan and UBSan) and runs each one
# for the given number of seconds on its seed corpus in tests/fuzz/corpus/.
#   scripts/fuzz.sh            20 s per target, as the tests run them
#   scripts/fuzz.sh 3600       an hour per target
#   scripts/fuzz.sh 600 game   ten minutes of one target
# What a run adds to the corpus stays in build/fuzz/corpus/<target>, so the
# next run goes on from there; the seeds are never changed. A finding stops
# the script with the input in build/fuzz/findings/ and its report above.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
shift || true
all_targets=(config key_names spawn_text number_rules game)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$jobs"

mkdir -p build/fuzz/findings
summary=()
for target in "${targets[@]}"; do
  seeds=tests/fuzz/corpus/$target
  work=build/fuzz/corpus/$target
  log=build/fuzz/$target.log
  mkdir -p "$work"
  dict=()
  [ -f "tests/fuzz/$target.dict" ] && dict=(-dict="tests/fuzz/$target.dict")
  echo "== fuzz_$target for ${seconds}s"
  status=0
  # New inputs go to the first corpus folder, the work folder.
  "build/fuzz/fuzz_$target" "$work" "$seeds" "${dict[@]}" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    -print_final_stats=1 -artifact_prefix="build/fuzz/findings/$target-" >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log"
    echo "fuzz_$target found a fault (exit $status); the input is in build/fuzz/findings/"
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.* corp: \([0-9]*\/[0-9a-zA-Z]*\).*/\1/p' <<<"$last")
  summary+=("$(printf '%-14s %12s runs  cov %6s  ft %7s  corpus %s' "$target" "$runs" "$cov" "$ft" "$corp")")
done

echo "== fuzzing summary (${seconds}s per target): no findings"
printf '%s\n' "${summary[@]}"
