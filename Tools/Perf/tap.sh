#!/usr/bin/env bash
# Taps the first menu card in the real window under Xvfb (xdotool) and checks the game
# answers:
#   1. after the menu has idled IDLE_SECONDS: how long until the screen changes (screenshots
#      with xwd every few milliseconds, so the figure is good to about 30 ms);
#   2. during start-up, as soon as the window is mapped: whether the tap opens the level grid
#      (the screen then matches a run that tapped the idle menu) or is lost (the menu stays).
# Writes menu.png, after-idle-tap.png and after-early-tap.png to OUT (default: a temporary
# folder it names).
#
#   bash Tools/Perf/tap.sh [path/to/tavlo]
#
# Environment: SIZE (default 1920x1080), CARD (the card's centre in pixels, default 370,380,
# right for 1920x1080), IDLE_SECONDS (default 5), OUT. Needs xvfb, xdotool and x11-apps' xwd
# (Tools/setup.sh); convert (imagemagick) for the PNGs.
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${1:-build/release/bin/tavlo}
size=${SIZE:-1920x1080}
card=${CARD:-370,380}
idle=${IDLE_SECONDS:-5}
out=${OUT:-$(mktemp -d)}
mkdir -p "$out"
[ -x "$bin" ] || { echo "tap: no binary at $bin" >&2; exit 2; }
for tool in Xvfb xdotool xwd; do
    command -v $tool >/dev/null || { echo "tap: $tool is missing (bash Tools/setup.sh installs it)" >&2; exit 2; }
done

. Tools/Perf/xvfb_session.sh
start_xvfb_session "$size"
x=${card%,*}
y=${card#*,}
now() { date +%s%3N; }
shot() { xwd -root -silent >"$1"; }
png() { command -v convert >/dev/null && convert "xwd:$1" "$2" || true; }
start() {
    "$bin" --size "$size" --data-dir "$scratch/data$1" >"$scratch/log$1" 2>&1 &
    pid=$!
}
stop() {
    kill $pid 2>/dev/null || true
    wait $pid 2>/dev/null || true
    pid=
}

# 1. A tap on the idle menu.
start 1
for _ in $(seq 1 100); do grep -q "first frame presented" "$scratch/log1" && break; sleep 0.05; done
sleep "$idle"
shot "$scratch/menu.xwd"
t0=$(now)
xdotool mousemove "$x" "$y" click 1
answer="no change within 2 s"
while [ $(($(now) - t0)) -lt 2000 ]; do
    shot "$scratch/after.xwd"
    if ! cmp -s "$scratch/menu.xwd" "$scratch/after.xwd"; then
        answer="the screen changed $(($(now) - t0)) ms after the tap"
        break
    fi
done
sleep 3
shot "$scratch/idle-final.xwd"
stop
echo "tap on the menu after ${idle} s idle: $answer"

# 2. A tap as soon as the window is mapped, before the menu is shown.
start 2
for _ in $(seq 1 1000); do
    [ -n "$(xdotool search --onlyvisible --name "Kid Game Tavlo" 2>/dev/null | head -1)" ] && break
    sleep 0.002
done
xdotool mousemove "$x" "$y" click 1
tapped=$(grep -c "first frame presented" "$scratch/log2" || true)
sleep 3
shot "$scratch/early-final.xwd"
stop
when=$([ "$tapped" = 0 ] && echo "before the first frame" || echo "after the first frame")
if cmp -s "$scratch/early-final.xwd" "$scratch/idle-final.xwd"; then
    echo "tap during start-up ($when): delivered (the level grid opened)"
elif cmp -s "$scratch/early-final.xwd" "$scratch/menu.xwd"; then
    echo "tap during start-up ($when): LOST (the menu is still shown)"
else
    echo "tap during start-up ($when): the screen is neither the menu nor the level grid; see $out"
fi
png "$scratch/menu.xwd" "$out/menu.png"
png "$scratch/idle-final.xwd" "$out/after-idle-tap.png"
png "$scratch/early-final.xwd" "$out/after-early-tap.png"
echo "screenshots in $out"
