#!/usr/bin/env bash
# Frame cost of five moving screens in the real game, in a real window under Xvfb (Mesa
# llvmpipe), driven by xdotool, measured by the LD_PRELOAD shim beside this script
# (frame_shim.c: from the end of the frame loop's wait to the end of the swap):
#
#   menu      the main menu while swiping its pages back and forth
#   baskets   Colour Baskets level 1 while an item is dragged about
#   colouring Easy Colouring level 1 while the brush paints the house's wall
#   slide     Toy Slide 3D level 1 during rides
#   fishing   Fishing Basket 3D level 1 while dragging in the pond
#
# Every screen runs with the default llvmpipe threads and with LP_NUM_THREADS=2, the runs
# interleaved (screen by screen, each binary and thread count in turn), so a loaded machine
# weighs on all of them alike. Several binaries (a build before and after a change) are
# compared side by side: each gets its own column.
#
#   bash Tools/Perf/frame_times.sh [tavlo ...]
#
# Environment: RUNS (default 1) rounds, SCREENS (default all five), SECONDS_EACH (default 6:
# how long each gesture runs), THREADS (default "default 2": the llvmpipe thread counts to
# run), OUT (screenshots at the start of each gesture, to check the taps landed),
# XVFB_DISPLAY (the X display to use). A copied binary needs its Resources folder beside it. Prints per screen, binary and thread
# count the frames measured, the median and 95th percentile cost and the median CPU time of
# a frame (all threads) in ms, per run. Needs Xvfb, xdotool, xwd and a C compiler.
set -euo pipefail
cd "$(dirname "$0")/../.."
[ $# -gt 0 ] || set -- build/release/bin/tavlo
runs=${RUNS:-1}
screens=${SCREENS:-menu baskets colouring slide fishing}
each=${SECONDS_EACH:-6}
for tool in Xvfb xdotool xwd cc; do
    command -v $tool >/dev/null || { echo "frame_times: $tool is missing (bash Tools/setup.sh installs it)" >&2; exit 2; }
done
for bin in "$@"; do [ -x "$bin" ] || { echo "frame_times: no binary at $bin" >&2; exit 2; }; done

. Tools/Perf/xvfb_session.sh
start_xvfb_session 1920x1080
out=${OUT:-$scratch/shots}
mkdir -p "$out"
shim=$scratch/frame_shim.so
cc -O2 -shared -fPIC -o "$shim" Tools/Perf/frame_shim.c -ldl

# Positions in the 1920x1080 window.
tap() { xdotool mousemove "$1" "$2" click 1; }
# A drag along the given points, a few pixels every 16 ms, button held throughout.
drag_path() {
    local x0=$1 y0=$2; shift 2
    xdotool mousemove "$x0" "$y0" mousedown 1
    while [ $# -ge 2 ]; do
        local x1=$1 y1=$2; shift 2
        for i in $(seq 1 20); do
            xdotool mousemove $((x0 + (x1 - x0) * i / 20)) $((y0 + (y1 - y0) * i / 20))
            sleep 0.016
        done
        x0=$x1 y0=$y1
    done
    xdotool mouseup 1
}
until_deadline() { [ "$(date +%s%N)" -lt "$deadline" ]; }
# Opens the game on the given menu card, then its first level.
open_level() { tap "$1" "$2"; sleep 2.5; tap "$3" "$4"; sleep 4; }

gesture() {
    deadline=$(($(date +%s%N) + each * 1000000000))
    case $1 in
    menu)
        while until_deadline; do
            drag_path 1500 560 420 560; sleep 0.6
            drag_path 420 560 1500 560; sleep 0.6
        done ;;
    baskets)
        while until_deadline; do drag_path 570 350 900 450 1300 350 900 300 570 350; done ;;
    colouring)
        while until_deadline; do drag_path 1030 650 1140 650 1140 735 1030 735 1030 650; done ;;
    slide)
        while until_deadline; do tap 195 922; sleep 1.2; done ;;
    fishing)
        while until_deadline; do drag_path 540 620 800 500 1000 700 700 800 540 620; done ;;
    esac
}
prepare() {
    case $1 in
    menu) ;;
    baskets) open_level 1539 382 415 402 ;;
    colouring) open_level 1152 762 415 402 ;;
    slide) open_level 381 762 270 435 ;;
    fishing) open_level 766 762 415 402 ;;
    esac
}

quantiles() { # count, median and p95 of the numbers on stdin
    sort -n | awk '{a[NR]=$1} END {if (NR == 0) {print "0 - -"; exit}
        m = NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2
        p = a[int(NR * 0.95 + 0.999)]; printf "%d %.1f %.1f\n", NR, m, p}'
}
stats() { # frames, median and p95 of the cost, median CPU ms, of the frames in $1 between lines $2 and $3
    local cost cpu
    cost=$(sed -n "$(($2 + 1)),$3p" "$1" | awk '{print $2}' | quantiles)
    cpu=$(sed -n "$(($2 + 1)),$3p" "$1" | awk '{print $3}' | quantiles | awk '{print $2}')
    echo "$cost $cpu"
}

: >"$scratch/results"
for run in $(seq 1 "$runs"); do
    for screen in $screens; do
        b=0
        for bin in "$@"; do
            b=$((b + 1))
            for threads in ${THREADS:-default 2}; do
                log=$scratch/frames.$run.$screen.$b.$threads
                : >"$log"
                rm -rf "$scratch/data"
                (
                    [ "$threads" = default ] && unset LP_NUM_THREADS || export LP_NUM_THREADS=$threads
                    TAVLO_FRAME_LOG=$log LD_PRELOAD=$shim exec "$bin" --size 1920x1080 --lang en --mute \
                        --data-dir "$scratch/data" >"$log.out" 2>&1
                ) &
                pid=$!
                for _ in $(seq 1 200); do grep -q "first frame presented" "$log.out" && break; sleep 0.05; done
                sleep 2.5
                prepare "$screen"
                [ -n "${OUT:-}" ] && xwd -root -silent >"$out/$screen.$b.$threads.xwd"
                from=$(wc -l <"$log")
                gesture "$screen"
                to=$(wc -l <"$log")
                kill $pid 2>/dev/null || true
                wait $pid 2>/dev/null || true
                pid=
                echo "$screen $b $threads $(stats "$log" "$from" "$to")" | tee -a "$scratch/results"
            done
        done
    done
done
echo
echo "screen     binary threads  frames  median ms (per run) | p95 ms (per run) | CPU ms median (per run); 1920x1080, llvmpipe"
for screen in $screens; do
    b=0
    for bin in "$@"; do
        b=$((b + 1))
        for threads in ${THREADS:-default 2}; do
            awk -v s="$screen" -v b="$b" -v t="$threads" '$1 == s && $2 == b && $3 == t {n += $4; m = m " " $5; p = p " " $6; c = c " " $7}
                END {printf "%-10s %-6s %-7s %6d  %s  |%s  |%s\n", s, b, t, n, m, p, c}' "$scratch/results"
        done
    done
done
i=0; for bin in "$@"; do i=$((i + 1)); echo "binary $i: $bin"; done
