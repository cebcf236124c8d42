#!/usr/bin/env bash
# What the still main menu costs in a real window under Xvfb: the CPU of the whole process
# and how often its main thread wakes (its context switches: each sleep it comes out of is
# one), and all its threads together (the audio device's, the music's decode-ahead, ...),
# over IDLE_SECONDS after the menu has settled, for each binary given, muted (nothing
# scheduled) and with the music playing.
#
#   bash Tools/Perf/idle.sh [tavlo ...]
#
# Environment: IDLE_SECONDS (default 10), XVFB_DISPLAY. Needs Xvfb.
set -euo pipefail
cd "$(dirname "$0")/../.."
[ $# -gt 0 ] || set -- build/release/bin/tavlo
idle=${IDLE_SECONDS:-10}
. Tools/Perf/xvfb_session.sh
start_xvfb_session 1920x1080
hz=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
switches() { awk '/^(non)?voluntary_ctxt_switches/ {n += $2} END {print n}' "/proc/$1/task/$1/status"; }
all_switches() { cat /proc/$1/task/*/status 2>/dev/null | awk '/^(non)?voluntary_ctxt_switches/ {n += $2} END {print n}'; }
for bin in "$@"; do
    for sound in --mute ""; do
        rm -rf "$scratch/data"
        "$bin" --size 1920x1080 --lang en $sound --data-dir "$scratch/data" >"$scratch/log" 2>&1 &
        pid=$!
        for _ in $(seq 1 200); do grep -q "first frame presented" "$scratch/log" && break; sleep 0.05; done
        sleep 4 # the welcome, the menu's entry and the first prompt settle
        t0=$(ticks $pid); w0=$(switches $pid); a0=$(all_switches $pid); s0=$(date +%s.%N)
        sleep "$idle"
        t1=$(ticks $pid); w1=$(switches $pid); a1=$(all_switches $pid); s1=$(date +%s.%N)
        kill $pid; wait $pid 2>/dev/null || true
        pid=
        awk -v a="$t0" -v b="$t1" -v s="$s0" -v e="$s1" -v hz="$hz" -v w0="$w0" -v w1="$w1" -v a0="$a0" -v a1="$a1" -v bin="$bin" \
            -v sound="${sound:-sound on}" 'BEGIN {printf "%-28s %-9s CPU %.2f %% of a core, main thread woke %.1f times a second, all threads %.1f\n",
            bin, sound, (b - a) / hz / (e - s) * 100, (w1 - w0) / (e - s), (a1 - a0) / (e - s)}'
    done
done
