#!/usr/bin/env bash
# Resident memory per screen, beside the platform's floor, in one run: builds the floor program
# (Tools/Perf/floor.c: a bare SDL2 GLES 3 window without depth drawing one textured triangle),
# reads its resident memory, then walks the real program in a 1920x1080 window under Xvfb with
# taps (xdotool): the menu, then for every game its card (the level grid), its first level (a
# few seconds in) and the Menu button back, printing the resident memory of each screen and
# how far above the floor it is, and the peak of each switch (sampled every 50 ms from the tap
# on the card to the menu again). Budget: 40 MiB above the floor in a game, 24 MiB on the menu
# after any games, 64 MiB at the peak of a switch.
#
#   bash Tools/Perf/screens_rss.sh [path/to/tavlo]      (default build/release/bin/tavlo)
#
# Environment: XVFB_DISPLAY (":46"; a free one by default), GAME_SECONDS (time in each level,
# default 4), GAMES (card numbers to visit, default "1 2 ... 15"), SHOTS (a folder: a
# screenshot of every screen measured, NAME.xwd, to check the walk; needs x11-apps' xwd). Needs xvfb and xdotool
# (Tools/setup.sh) and a C compiler with the SDL2 and GLES development files.
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${1:-build/release/bin/tavlo}
game_seconds=${GAME_SECONDS:-4}
games=${GAMES:-$(seq -s ' ' 1 15)}
[ -x "$bin" ] || { echo "screens_rss: no binary at $bin" >&2; exit 2; }
for tool in Xvfb xdotool cc sdl2-config; do
    command -v $tool >/dev/null || { echo "screens_rss: $tool is missing (bash Tools/setup.sh installs it)" >&2; exit 2; }
done
. Tools/Perf/xvfb_session.sh
start_xvfb_session 1920x1080
cc -O2 Tools/Perf/floor.c $(sdl2-config --cflags --libs) -lGLESv2 -o "$scratch/floor"

rss() { awk '/^VmRSS/ {print $2}' /proc/$1/status 2>/dev/null || echo 0; }
mib() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }
# Samples the game's resident memory every 50 ms for $1 milliseconds; sets last and raises peak.
sample() {
    local until=$(($(date +%s%3N) + $1))
    while [ "$(date +%s%3N)" -lt "$until" ]; do
        last=$(rss $pid)
        [ "$last" -gt "$peak" ] && peak=$last
        sleep 0.05
    done
}
tap() { xdotool mousemove "$1" "$2" click 1; }
shot() {
    [ -n "${SHOTS:-}" ] || return 0
    mkdir -p "$SHOTS"
    xwd -root -silent >"$SHOTS/$1.xwd" || true
}

"$scratch/floor" >/dev/null 2>&1 &
pid=$!
sleep 3
floor=$(rss $pid)
kill $pid; wait $pid 2>/dev/null || true
pid=

"$bin" --size 1920x1080 --data-dir "$scratch/data" >"$scratch/log" 2>&1 &
pid=$!
for _ in $(seq 1 200); do grep -q "first frame presented" "$scratch/log" && break; sleep 0.05; done
peak=0
sample 3000
report() { printf '%-34s %8s MiB  %+7s\n' "$1" "$(mib "$2")" "$(mib $(($2 - floor)))"; }
printf '%-34s %8s MiB  %7s\n' "floor (bare GLES 3 window)" "$(mib "$floor")" "above"
report "menu" "$last"

# Card centres on the 1920x1080 menu: four columns of the first row and of a full second row,
# and the three of the second page's second row; the arrow to the next page; the first card
# of a level grid for each level count (3 columns up to 6 levels, 4 up to 9, 5 from 10); the
# chrome's Menu button.
cols=(381 766 1153 1538)
page2_row2=(574 959 1346)
levels=(15 6 5 5 7 6 5 5 5 5 5 5 5 5 5)
names=("Connect the Dots" "Shape Match" "Hedgehog Harvest" "Colour Baskets" "Toy Slide 3D"
    "Fishing Basket 3D" "Easy Colouring" "Count and Feed" "Size Order" "Odd One Out"
    "Pattern Train" "Shadow Pairs" "Dress Up Bear" "Rainbow Xylophone" "Bubble Pop")
page=1
worst_game=0 worst_menu=0 worst_peak=0
for n in $games; do
    i=$((n - 1))
    want=$((i < 8 ? 1 : 2))
    if [ $want != $page ]; then
        [ $want = 2 ] && tap 1850 560 || tap 70 560
        sleep 1.5
        page=$want
    fi
    j=$((i % 8))
    if [ $page = 2 ] && [ $j -ge 4 ]; then x=${page2_row2[$((j - 4))]}; else x=${cols[$((j % 4))]}; fi
    y=$((j < 4 ? 380 : 760))
    peak=0
    tap $x $y
    sample 1500
    grid=$last
    shot "game${n}_grid"
    case ${levels[$i]} in 5|6) lx=416 ly=402 ;; 7|8|9) lx=271 ly=433 ;; *) lx=256 ly=317 ;; esac
    tap $lx $ly
    sample $((game_seconds * 1000))
    game=$last
    shot "game${n}_level1"
    tap 87 73
    sample 2000
    menu=$last
    shot "game${n}_menu_after"
    report "${names[$i]}: level grid" "$grid"
    report "${names[$i]}: level 1" "$game"
    report "  menu after it" "$menu"
    report "  peak of the switch" "$peak"
    [ $((game - floor)) -gt $worst_game ] && worst_game=$((game - floor))
    [ $((menu - floor)) -gt $worst_menu ] && worst_menu=$((menu - floor))
    [ $((peak - floor)) -gt $worst_peak ] && worst_peak=$((peak - floor))
done
echo
printf 'worst above the floor: in a game %s MiB (budget 40), on the menu after games %s MiB (24), peak of a switch %s MiB (64)\n' \
    "$(mib $worst_game)" "$(mib $worst_menu)" "$(mib $worst_peak)"
grep -E "\[(Resources|Render)\]" "$scratch/log" | sort | uniq -c | head -20 || true
