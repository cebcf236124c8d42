#!/usr/bin/env bash
# Runs every libFuzzer target for a while, a few side by side, each from a copy of its
# committed corpus; prints executions and crashes per target. Crashing inputs land in
# OUT/<target>/crashes/ (copy them into Tests/Fuzz/corpus/<target>/ as <name>.crash).
#   bash Tools/Reliability/fuzz_all.sh [SECONDS_PER_TARGET=180] [PARALLEL=4] [OUT=build/fuzz-runs]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-180}
parallel=${2:-4}
out=${3:-build/fuzz-runs}
cmake --preset fuzz >/dev/null
targets=$(sed -n 's/^  foreach(target \(.*\))$/\1/p' Tests/Fuzz/CMakeLists.txt)
cmake --build --preset fuzz -j "$(nproc)" --target $(for t in $targets; do printf 'fuzz_%s ' "$t"; done) >/dev/null

run_one() {
  local t=$1 dir=$out/$1
  rm -rf "$dir"; mkdir -p "$dir/corpus" "$dir/crashes"
  cp Tests/Fuzz/corpus/"$t"/* "$dir/corpus/"
  (cd "$dir" && ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=0 \
    ../../fuzz/bin/fuzz_"$t" corpus -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=262144 -artifact_prefix=crashes/ -fork=1 -ignore_crashes=1 \
      >log.txt 2>&1 || true)
  local last files
  last=$(grep -a '^#[0-9]*: cov' "$dir/log.txt" | tail -1)
  files=$(find "$dir/crashes" -type f | wc -l)
  printf '%-16s %12s executions, oom/timeout/crash %s, %d input(s) saved, corpus %s\n' "$t" \
    "$(sed 's/^#\([0-9]*\):.*/\1/' <<<"$last")" "$(sed 's/.*crash: \([0-9/]*\).*/\1/' <<<"$last")" "$files" \
    "$(sed 's/.*corp: \([0-9]*\).*/\1/' <<<"$last")"
}
export -f run_one
export out seconds
printf '%s\n' $targets | xargs -P "$parallel" -I{} bash -c 'run_one {}'
