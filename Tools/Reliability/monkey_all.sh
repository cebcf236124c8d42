#!/usr/bin/env bash
# The long monkey: every game of the registry, both languages, the three rates, a few seeds,
# with and without the bias towards progress, one process per game and seed side by side.
# A run visits level (visit % levels) every 20 s, so a game of more levels than
# SECONDS_PER_RUN / 20 runs for levels x 20 s instead, and every level gets a visit.
# Every run's line lands in OUT/<game>_<seed>_<bias>.txt; the summary sums them per game.
#   bash Tools/Reliability/monkey_all.sh [SECONDS_PER_RUN=180] [SEEDS="1 2"] [PARALLEL=12]
#        [MONKEY=build/asan/bin/tavlo_monkey] [OUT=build/monkey-runs]
set -uo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-180}
seeds=${2:-"1 2"}
parallel=${3:-12}
monkey=${4:-build/asan/bin/tavlo_monkey}
out=${5:-build/monkey-runs}
[ -x "$monkey" ] || { echo "monkey_all: no $monkey"; exit 2; }
mkdir -p "$out"
export SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0
visit=20
list=$("$monkey" --list) || { echo "monkey_all: $monkey --list failed"; exit 2; }
games=$(echo "$list" | cut -d' ' -f1)
jobs=()
while read -r g levels; do
  [ -n "$g" ] || continue
  duration=$(awk -v s="$seconds" -v n="$levels" -v v="$visit" 'BEGIN { d = n * v; print (d > s ? d : s) }')
  for s in $seeds; do
    for b in 0 0.8; do jobs+=("$g $s $b $duration"); done
  done
done <<<"$list"
run_one() {
  set -- $1
  "$MONKEY" --seed "$2" --game "$1" --lang both --rate all --duration "$4" --visit-seconds "$VISIT" \
    --bias "$3" >"$OUT/$1_$2_$3.txt" 2>&1
  echo "$1 seed $2 bias $3 ($4 s a run): exit $?"
}
export -f run_one
export MONKEY=$monkey OUT=$out VISIT=$visit
printf '%s\n' "${jobs[@]}" | xargs -P "$parallel" -I{} bash -c 'run_one "{}"'
echo "per game: runs, failed, events, simulated minutes, celebrations, worst frame ms, peak nodes"
for g in $games; do
  cat "$out/$g"_*.txt | awk -v g="$g" '/^monkey: [0-9A-Za-z_]+ +(vi|en)/ {
      runs++; if ($8 != "ok") fail++; ev += $9; sim += $11; cel += $16;
      for (i = 1; i <= NF; i++) { if ($i == "frame") { v = $(i+1) + 0; if (v > wf) wf = v }
                                  if ($i == "peak") { n = $(i+1) + 0; if (n > pn) pn = n } } }
    END { printf "%-16s %3d runs %2d failed %9d events %7.1f min %5d celebrations worst %6.1f ms peak %6d nodes\n",
          g, runs, fail, ev, sim / 60, cel, wf, pn }'
done
grep -h "FAIL\|CRASH\|ERROR: \|runtime error" "$out"/*.txt | sort | uniq -c | head -40
