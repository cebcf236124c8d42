#!/usr/bin/env bash
# Soak: the real game under Xvfb for a long time, driven by a random pointer stream
# (xdotool: taps, drags and the chrome's buttons anywhere on the window), with RSS, CPU and
# frame times sampled every ten seconds (frames timed by frame_probe.c, preloaded).
#   bash Tools/Reliability/soak.sh [SECONDS=3600] [TAVLO=build/release/bin/tavlo] [OUT=build/soak]
# OUT/samples.txt: seconds, RSS (MiB), CPU % over the interval, frames, worst and mean
# frame interval (ms), worst frame cost (ms: the presenting thread's CPU time plus the present).
# The last line sums it up; RSS must level off.
set -uo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-3600}
tavlo=${2:-build/release/bin/tavlo}
out=${3:-build/soak}
[ -x "$tavlo" ] || { echo "soak: no $tavlo (cmake --build --preset release --target tavlo)"; exit 2; }
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out/frames.txt" "$out/samples.txt"
cc -shared -fPIC -O2 -o "$out/frame_probe.so" Tools/Reliability/frame_probe.c -ldl || exit 2
data=$(mktemp -d /tmp/tavlo_soak.XXXXXX)
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
export DISPLAY=$display SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0
TAVLO_FRAME_PROBE="$out/frames.txt" LD_PRELOAD="$out/frame_probe.so" \
  "$tavlo" --data-dir "$data" --size 1280x720 >"$out/tavlo.log" 2>&1 &
pid=$!
cleanup() { kill "$driver" 2>/dev/null; kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; kill "$xvfb" 2>/dev/null; rm -rf "$data"; }
trap cleanup EXIT
wid=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" | head -1)
[ -n "$wid" ] || { echo "soak: the window did not appear"; exit 1; }

# The hands: a tap, a press-drag-release or a long press somewhere, about ten a second, and
# now and then one of the top bar's buttons (right end) or the level dots (bottom).
(
  RANDOM=20261222
  while kill -0 "$pid" 2>/dev/null; do
    x=$((RANDOM % 1280)) y=$((RANDOM % 720)) kind=$((RANDOM % 10))
    if [ $kind -lt 5 ]; then
      xdotool mousemove --window "$wid" $x $y click 1
    elif [ $kind -lt 8 ]; then
      xdotool mousemove --window "$wid" $x $y mousedown 1 \
        mousemove --window "$wid" $(((x + RANDOM % 600) % 1280)) $(((y + RANDOM % 400) % 720)) \
        sleep 0.1 mousemove --window "$wid" $((RANDOM % 1280)) $((RANDOM % 720)) mouseup 1
    elif [ $kind -lt 9 ]; then
      xdotool mousemove --window "$wid" $((860 + RANDOM % 420)) $((20 + RANDOM % 60)) click 1
    else
      xdotool mousemove --window "$wid" $x $y mousedown 1 sleep 0.8 mouseup 1
    fi
    sleep 0.1
  done
) >/dev/null 2>&1 &
driver=$!

clk=$(getconf CLK_TCK)
start=$(date +%s)
prev_cpu=0 prev_t=$start first_rss=
while :; do
  sleep 10
  now=$(date +%s)
  kill -0 "$pid" 2>/dev/null || { echo "soak: the game exited after $((now - start)) s"; tail -5 "$out/tavlo.log"; exit 1; }
  rss=$(awk '/VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$pid/status")
  cpu=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  pct=$(awk -v c=$((cpu - prev_cpu)) -v t=$((now - prev_t)) -v k="$clk" 'BEGIN {printf "%.1f", 100 * c / k / t}')
  frames=$(tail -1 "$out/frames.txt" 2>/dev/null | awk '{print $2, $3, $4, $5}')
  echo "$((now - start)) $rss $pct ${frames:-0 0 0 0}" | tee -a "$out/samples.txt"
  first_rss=${first_rss:-$rss}
  prev_cpu=$cpu prev_t=$now
  [ $((now - start)) -ge "$seconds" ] && break
done
awk -v first="$first_rss" 'NR > 1 && $5 > worst {worst = $5} NR > 1 && $7 > busy {busy = $7} {last = $2} $2 > peak {peak = $2}
  END {printf "soak: RSS %s MiB at the start, %s MiB at the end (peak %s), worst gap between presents %.1f ms (sleep on still screens included), worst frame cost %.1f ms\n", first, last, peak, worst, busy}' \
  "$out/samples.txt" | tee -a "$out/samples.txt"
