#!/usr/bin/env bash
# The consent screen in a window, answered as a player answers it: a click on "No thanks"
# through the virtual display hides the question, and the next start does not ask again.
set -u
game="$1"
source_dir="$2"
source "$source_dir/tests/app/virtual_display.sh"
start_display

splash="the splash title:400,52,880,117:255,209,77:0.12"
asked="the OK button:380,545,460,570:242,140,31:0.6"

# First start on a fresh save: the question is on the splash; "No thanks" (790, 558) is pressed
# a second after the window shows, well inside the splash's six seconds.
"$game" --save "$work/save.db" --assets "$source_dir/assets" --vsync 0 --max-fps 30 \
    --frames 900 >"$work/first.log" 2>&1 &
game_pid=$!
timeout 30 xdotool search --sync --onlyvisible --name . >/dev/null 2>&1
sleep 1
import -window root "$work/asked.png"
xdotool mousemove 790 558
sleep 0.15
xdotool mousedown 1
sleep 0.12
xdotool mouseup 1
sleep 0.8
import -window root "$work/answered.png"
kill "$game_pid" 2>/dev/null
wait "$game_pid" 2>/dev/null
probe "a fresh start asks on the splash" "$work/asked.png" "$splash" "$asked"
probe "after No thanks the splash shows without the question" "$work/answered.png" "$splash"
absent "the question is gone once answered" "$work/answered.png" "$asked"

# Second start on the same save: the splash, and no question.
out=$("$game" --save "$work/save.db" --assets "$source_dir/assets" --frames 60 \
    --screenshot "$work/again.png" 2>&1)
ok=0
grep -qF "saved screenshot $work/again.png" <<<"$out" && ok=1
report "a screenshot of the next start" "$ok" "$out"
probe "the next start shows the splash" "$work/again.png" "$splash"
absent "the next start does not ask again" "$work/again.png" "$asked"

if [ -n "${MECHTOWN_SHOTS:-}" ]; then
    mkdir -p "$MECHTOWN_SHOTS" && cp "$work"/*.png "$MECHTOWN_SHOTS"/
fi
echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
