#!/usr/bin/env bash
# Measures the real game in a real window under Xvfb (Mesa llvmpipe, no GPU):
#   time to first presented frame (from exec, as this script starts the program, and as the
#   program counts it from its own start), idle CPU on the still main menu, resident memory
#   on the menu, and the mean frame time of a run of frames drawn one after another
#   (TAVLO_DRAW_EVERY_FRAME=1: the game itself draws only frames that changed).
#
#   bash Tools/Perf/measure.sh [path/to/tavlo] [runs]
#
# Environment: SIZE (default 1920x1080), LP_NUM_THREADS (passed through to llvmpipe),
# IDLE_SECONDS (default 5), FRAMES (default 300). Prints one line per run and the medians.
# Needs xvfb (installed by Tools/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${1:-build/release/bin/tavlo}
runs=${2:-5}
size=${SIZE:-1920x1080}
idle=${IDLE_SECONDS:-5}
frames=${FRAMES:-300}
[ -x "$bin" ] || { echo "measure: no binary at $bin (build the release preset first)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "measure: Xvfb is missing (bash Tools/setup.sh installs it)" >&2; exit 2; }

. Tools/Perf/xvfb_session.sh
start_xvfb_session "$size"
hz=$(getconf CLK_TCK)

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
median() { sort -n | awk '{a[NR]=$1} END {if (NR == 0) print "-"; else if (NR % 2) print a[(NR + 1) / 2]; else print (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

: >"$scratch/first" ; : >"$scratch/exec" ; : >"$scratch/cpu" ; : >"$scratch/rss" ; : >"$scratch/frame"
for run in $(seq 1 "$runs"); do
    data="$scratch/data$run"
    log="$scratch/log$run"
    # 1. Start-up and the still menu.
    launched=$(date +%s%3N)
    "$bin" --size "$size" --data-dir "$data" >"$log" 2>&1 &
    pid=$!
    for _ in $(seq 1 100); do grep -q "first frame presented" "$log" && break; sleep 0.05; done
    first=$(sed -n 's/.*first frame presented \([0-9]*\) ms.*/\1/p' "$log" | head -1)
    shown=$(sed -n 's/.*first frame presented.*unix time \([0-9]*\) ms.*/\1/p' "$log" | head -1)
    fromexec=$([ -n "$shown" ] && echo $((shown - launched)) || echo "?")
    sleep 2 # the welcome and the menu's entry settle
    t0=$(ticks $pid); s0=$(date +%s.%N)
    sleep "$idle"
    t1=$(ticks $pid); s1=$(date +%s.%N)
    cpu=$(awk -v a="$t0" -v b="$t1" -v s="$s0" -v e="$s1" -v hz="$hz" 'BEGIN {printf "%.1f", (b - a) / hz / (e - s) * 100}')
    rss=$(awk '/VmRSS/ {printf "%.0f", $2 / 1024}' "/proc/$pid/status")
    kill $pid; wait $pid 2>/dev/null || true
    # 2. Frame time: a fixed number of frames; the run's time after its first frame.
    TAVLO_DRAW_EVERY_FRAME=1 "$bin" --size "$size" --data-dir "$data" --frames "$frames" >"$log.f" 2>&1 &
    pid=$!
    for _ in $(seq 1 200); do grep -q "first frame presented" "$log.f" && break; sleep 0.01; done
    f0=$(date +%s.%N)
    wait $pid 2>/dev/null || true
    f1=$(date +%s.%N)
    frame=$(awk -v s="$f0" -v e="$f1" -v n="$frames" 'BEGIN {printf "%.1f", (e - s) * 1000 / (n - 1)}')
    echo "run $run: first frame ${fromexec} ms from exec (${first:-?} ms from start), idle CPU ${cpu} % of one core, RSS ${rss} MiB, frame ${frame} ms"
    echo "${first:-0}" >>"$scratch/first"; echo "$cpu" >>"$scratch/cpu"; echo "$rss" >>"$scratch/rss"; echo "$frame" >>"$scratch/frame"
    [ "$fromexec" != "?" ] && echo "$fromexec" >>"$scratch/exec"
done
echo "median: first frame $(median <"$scratch/exec") ms from exec ($(median <"$scratch/first") ms from start), idle CPU $(median <"$scratch/cpu") %, RSS $(median <"$scratch/rss") MiB, frame $(median <"$scratch/frame") ms (${size}, LP_NUM_THREADS=${LP_NUM_THREADS:-default})"
