#!/usr/bin/env bash
# kill -9 against the real game while it saves, N times: a data folder holding every level of
# every game completed; each round starts `tavlo` on it under Xvfb, clicks the main menu's
# language and sound buttons as fast as xdotool can (every click saves the whole record: the
# preference file and the progress file, each written crash-safely), and kills it with
# SIGKILL after a random 0.05-0.6 s. After every kill both copies must parse and still hold
# every level. Prints the rounds, the kills in rounds that saved, those inside a write and
# the losses.
# Needs xvfb, xdotool and python3 (Tools/setup.sh installs them).
#   bash Tools/Reliability/kill_loop.sh [ROUNDS=500] [TAVLO=build/release/bin/tavlo]
set -uo pipefail
cd "$(dirname "$0")/../.."
rounds=${1:-500}
tavlo=${2:-build/release/bin/tavlo}
monkey=$(dirname "$tavlo")/tavlo_monkey
[ -x "$tavlo" ] || { echo "kill_loop: no $tavlo (cmake --build --preset release --target tavlo tavlo_monkey)"; exit 2; }
[ -x "$monkey" ] || monkey=build/asan/bin/tavlo_monkey
work=$(mktemp -d /tmp/tavlo_kill.XXXXXX)
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=$display SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0
sleep 1

"$monkey" --list >"$work/games.txt"
python3 Tools/Reliability/check_progress.py --seed "$work/data" "$work/games.txt"
read -r lx ly < <("$monkey" --point LangBtn --size 1280x720)
read -r sx sy < <("$monkey" --point SoundBtn --size 1280x720)

lost=0 during=0 torn=0
for ((i = 1; i <= rounds; i++)); do
  before=$(stat -c '%i %Y' "$work/data/kid_game_tavlo_progress.json" 2>/dev/null)
  "$tavlo" --data-dir "$work/data" --size 1280x720 >"$work/log.txt" 2>&1 &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -1)
  if [ -n "$wid" ]; then
    (for _ in $(seq 60); do
       xdotool mousemove --window "$wid" "$lx" "$ly" click 1 mousemove --window "$wid" "$sx" "$sy" click 1
     done) >/dev/null 2>&1 &
    clicker=$!
    sleep "$(awk -v r=$RANDOM 'BEGIN { printf "%.3f", 0.05 + 0.55 * r / 32767 }')"
    kill -9 "$pid" 2>/dev/null
    kill "$clicker" 2>/dev/null
    wait "$clicker" 2>/dev/null
  else
    kill -9 "$pid" 2>/dev/null
  fi
  wait "$pid" 2>/dev/null
  after=$(stat -c '%i %Y' "$work/data/kid_game_tavlo_progress.json" 2>/dev/null)
  [ "$before" != "$after" ] && during=$((during + 1))
  # A temporary file left behind: the kill landed inside a write (removed by the next save).
  ls -a "$work/data" | grep -q '\.tmp-' && torn=$((torn + 1))
  if ! python3 Tools/Reliability/check_progress.py "$work/data" "$work/data/reference.json"; then
    lost=$((lost + 1))
    cp -r "$work/data" "/tmp/tavlo_kill_loss_$i"
    echo "kill_loop: round $i lost progress; the folder is kept in /tmp/tavlo_kill_loss_$i"
  fi
done
echo "kill_loop: $rounds kills, $during in rounds that saved, $torn inside a write (temporary file left), $lost with lost progress"
[ "$lost" -eq 0 ]
