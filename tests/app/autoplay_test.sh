#!/usr/bin/env bash
# From an empty save the bot walks the game from the splash screen through the menus into the
# level and plays it the way a player does (sticks, buttons and presses on the screen), wins game
# mode 1 level 1 within ten minutes of game time, presses the next-level button, and the win is
# saved. On the way it becomes the car, drives, changes back, takes off and lands. Then one level
# of each other game mode, each from its own empty save: game mode 2 level 10 and game mode 3
# level 4 (the pink trees the target line calls civilians), each within ten minutes of game time
# and without a death.
set -u
game="$1"
source_dir="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

out=$("$game" --headless --autoplay --dt 0.0333333 --frames 18000 --assets "$source_dir/assets" \
    --save "$work/progress.db" --verbose 2>&1)
code=$?
if [ "$code" -eq 0 ] && grep -qF "autoplay won the level" <<<"$out"; then
    echo "ok   the bot goes from the splash screen to a won game mode 1 level 1 ($(grep -o 'in [0-9.]* s of game time' <<<"$out"))"
else
    echo "FAIL the bot did not win (exit $code):"
    echo "$out" | grep -v '^\[debug\]' | tail -5 | sed 's/^/    /'
    failures=$((failures + 1))
fi
# The controller's own lines: the robot became the car, and the car the robot again.
for step in "autoplay: pressed car" "nextcarcurrrobot" "autoplay: pressed robot" "nextrobotcurrcar" \
    "autoplay: pressed take off" "autoplay: pressed land"; do
    if grep -qF "$step" <<<"$out"; then
        echo "ok   on the way: $step"
    else
        echo "FAIL on the way, no \"$step\""
        failures=$((failures + 1))
    fi
done

saved() {  # saved KEY [DB]: the saved integer, or "none"
    python3 -c 'import sqlite3, sys
row = sqlite3.connect(sys.argv[1]).execute("SELECT value FROM ints WHERE key = ?", (sys.argv[2],)).fetchone()
print(row[0] if row else "none")' "${2:-$work/progress.db}" "$1"
}
unlocked=$(saved Unlocked)
score=$(saved Score)
if [ "$unlocked" = "1" ]; then
    echo "ok   level 2 of game mode 1 is unlocked"
else
    echo "FAIL \"Unlocked\" is $unlocked, wanted 1"
    failures=$((failures + 1))
fi
if [ "$score" != "none" ] && [ "$score" -gt 0 ]; then
    echo "ok   the run's points are the saved balance ($score)"
else
    echo "FAIL \"Score\" is $score, wanted the run's points"
    failures=$((failures + 1))
fi

# MODE LEVEL UNLOCK_KEY: the level is won within ten minutes of game time, without a death, and
# the win is saved (the mode's unlock index moved up from the empty save's 0).
other_mode() {
    local mode=$1 level=$2 key=$3 db="$work/m$1l$2.db" run
    run=$("$game" --headless --autoplay --mode "$mode" --level "$level" --dt 0.0333333 \
        --frames 18000 --assets "$source_dir/assets" --save "$db" 2>&1)
    local code=$? unlocked
    unlocked=$(saved "$key" "$db")
    if [ "$code" -eq 0 ] && grep -qE "autoplay won the level in [0-9.]+ s of game time .*, 0 deaths" <<<"$run" &&
        [ "$unlocked" != "none" ] && [ "$unlocked" -gt 0 ]; then
        echo "ok   game mode $mode level $level won ($(grep -o 'in [0-9.]* s of game time' <<<"$run")), \"$key\" is $unlocked"
    else
        echo "FAIL game mode $mode level $level (exit $code, \"$key\" $unlocked):"
        echo "$run" | tail -3 | sed 's/^/    /'
        failures=$((failures + 1))
    fi
}
other_mode 2 10 Unlocked1
other_mode 3 4 Unlocked2
exit "$failures"
