#!/usr/bin/env bash
# A person's hands win game mode 1 level 1 in the window: the bot decides, but everything it
# does reaches the game as keys and mouse clicks through the X server's test extension
# (tests/app/hands_driver.py and xdotool), from the splash screen through the menus and the
# robot selection to "Level complete!" and its "Next level". Fresh save; the win is read from the
# store and from the screen as it was when "Next level" was clicked.
set -u
game="$1"
source_dir="$2"
source "$source_dir/tests/app/virtual_display.sh"

need_tools xdotool import python3

start_display
mkdir -p "$work/bin"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

save="$work/save.db"
lines="$work/hands"
shots="${MECHTOWN_SHOTS:-$work/shots}"
mkfifo "$lines"
driver_pid=""
trap 'kill "$driver_pid" 2>/dev/null; cleanup' EXIT

saved() {  # saved KEY: its value in the store, or "none"
    python3 - "$save" "$1" <<'PY'
import sqlite3, sys
try:
    row = sqlite3.connect(f"file:{sys.argv[1]}?mode=ro", uri=True).execute(
        "select value from ints where key = ?", (sys.argv[2],)).fetchone()
except sqlite3.Error:
    row = None
print(row[0] if row else "none")
PY
}

# The game opens the pipe for writing once it starts; the driver needs the window first, so it
# waits for it, then reads.
"$game" --vsync 0 --max-fps 30 --save "$save" --verbose --autoplay-hands "$lines" \
    >"$work/game.log" 2>&1 &
game_pid=$!
window=""
for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name . 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
done
if [ -z "$window" ]; then
    report "the game's window opens" 0 "$(tail -n 20 "$work/game.log")"
    echo "$passed passed, $failures failed"
    exit 1
fi
rm -rf "$shots/hands-window"
python3 "$source_dir/tests/app/hands_driver.py" "$lines" "$window" "$shots/hands-window" \
    >"$work/driver.log" 2>&1 &
driver_pid=$!

# Mode 1 level 1 takes the bot about two and a half minutes of play; menus and a slow machine
# add to it.
code=""
for _ in $(seq 2400); do
    if ! kill -0 "$game_pid" 2>/dev/null; then
        wait "$game_pid"
        code=$?
        break
    fi
    sleep 0.1
done
if [ -z "$code" ]; then
    stop_game
    code="still running after 4 minutes"
fi
game_pid=""
wait "$driver_pid" 2>/dev/null

out="exit: $code
$(grep -E 'autoplay|hands' "$work/game.log" | tail -n 15)
driver: $(tail -n 5 "$work/driver.log")"
ok=0
[ "$code" = 0 ] && grep -q "autoplay won the level" "$work/game.log" && ok=1
report "keys and clicks through the X server win game mode 1 level 1 from the splash screen" \
    "$ok" "$out"

# Everything went through the X server: the game heard the presses as a window hears them, and
# the bot pressed nothing itself (its hands wrote the lines the driver sent).
ok=0
clicks=$(ls "$shots/hands-window" 2>/dev/null | wc -l)
[ "$clicks" -ge 6 ] && ! grep -q "^hands_driver" "$work/driver.log" && ok=1
report "the driver sent every line, with at least six clicks ($clicks)" "$ok" \
    "$(cat "$work/driver.log")"

unlocked=$(saved Unlocked)
score=$(saved Score)
ok=0
# A fresh save holds level 1 open; the win and its "Next level" open level 2 (Unlocked 1).
[ "$unlocked" = 1 ] && [ "$score" != none ] && [ "$score" -gt 0 ] && ok=1
report "the win is saved: one more level unlocked ($unlocked), points ($score)" "$ok" \
    "$(grep -iE 'unlock|score' "$work/game.log" | tail -n 5)"

# The last click is "Next level" on the level-complete panel: the panel in the middle of the
# screen when it was pressed.
last=$(ls "$shots/hands-window"/click-*.png 2>/dev/null | tail -n 1)
if [ -n "$last" ]; then
    probe "the last click was on the level-complete panel" "$last" \
        "panel:400,250,880,290:20,25,35:0.6"
else
    report "a screenshot of the last click" 0 "none in $shots/hands-window"
fi

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
