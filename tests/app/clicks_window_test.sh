#!/usr/bin/env bash
# One click is one action, as a player makes it: presses and releases sent through the X server
# of a private virtual display (xdotool), effects read from the saved store and the log.
set -u
game="$1"
source_dir="$2"
source "$source_dir/tests/app/virtual_display.sh"

need_tools xdotool import

start_display
# "Rate us" hands its page to xdg-open: in a test it opens nothing (and leaves no browser
# writing into a log).
mkdir -p "$work/bin"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

save="$work/save.db"
log=""
runs=0

launch() {  # launch ARGS...: the game in the window, with a fresh store and log
    rm -f "$save" "$save"-*
    runs=$((runs + 1))
    log="$work/game$runs.log"
    "$game" --vsync 0 --max-fps 30 --save "$save" --verbose "$@" >"$log" 2>&1 &
    game_pid=$!
    for _ in $(seq 300); do
        xdotool search --onlyvisible --name . >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# A person's click: move, rest, press, hold, release.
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

# Waits until KEY holds VALUE (at most SECONDS), then a second more so that a late second action
# would show; prints the value found.
settle() {  # settle KEY VALUE SECONDS
    local end=$((SECONDS + $3))
    while [ "$(saved "$1")" != "$2" ] && [ $SECONDS -lt $end ]; do sleep 0.2; done
    sleep 1
    saved "$1"
}

# Waits until the screen's area X,Y,W,H shows R,G,B in at least FRACTION of its pixels.
wait_screen() {  # wait_screen X Y W H R,G,B FRACTION SECONDS
    local end=$((SECONDS + $7))
    while [ $SECONDS -lt $end ]; do
        import -window root -crop "$3x$4+$1+$2" +repage "PNG24:$work/area.png" 2>/dev/null &&
            python3 "$source_dir/tests/app/screen_probe.py" "$work/area.png" \
                "area:0,0,$3,$4:$5:$6" >/dev/null 2>&1 && return 0
        sleep 0.3
    done
    return 1
}

# The robot selection: one click on the right arrow shows (and saves) the next robot, not the
# one after it.
launch --scene robotselection
wait_screen 1125 320 70 80 242,140,31 0.5 60
click 1160 360
got=$(settle SelectedHorse 1 20)
report "one click on the right arrow steps one robot (SelectedHorse $got)" \
    "$([ "$got" = 1 ] && echo 1 || echo 0)" "$(tail -n 20 "$log")"
# Robot 2 costs points a new player does not have: "Buy" says so on the screen.
click 1160 360
settle SelectedHorse 2 20 >/dev/null
click 640 530
end=$((SECONDS + 20))
while ! grep -q 'notice: Not enough points' "$log" && [ $SECONDS -lt $end ]; do sleep 0.2; done
ok=0
grep -q 'notice: Not enough points' "$log" &&
    wait_screen 300 100 680 40 8,8,13 0.5 10 && ok=1
report "Buy with too few points shows a notice" "$ok" "$(tail -n 20 "$log")"
stop_game

# The main menu's settings: each click on "Sound" flips mute once and saves it; "Controls" steps
# touch, keys, gamepad one per click.
launch --scene mainmenu
wait_screen 80 350 280 30 64,140,230 0.5 60
click 140 370
wait_screen 200 270 220 40 64,140,230 0.5 20
sound=""
for want in 1 0 1; do
    click 320 290
    sound="$sound $(settle Settings.Mute "$want" 20)"
done
report "the Sound toggle flips once per click (Mute after each:$sound)" \
    "$([ "$sound" = " 1 0 1" ] && echo 1 || echo 0)" "$(tail -n 20 "$log")"
controls=""
for want in 1 2; do
    click 320 360
    controls="$controls $(settle Settings.Controls "$want" 20)"
done
report "the Controls button steps one kind per click (Controls after each:$controls)" \
    "$([ "$controls" = " 1 2" ] && echo 1 || echo 0)" "$(tail -n 20 "$log")"
# "Rate us" answers on the screen whether or not a browser takes the page.
click 640 625
wait_screen 80 430 280 30 64,140,230 0.5 20
click 220 448
end=$((SECONDS + 20))
while ! grep -q 'notice: .*rating page' "$log" && [ $SECONDS -lt $end ]; do sleep 0.2; done
ok=0
grep -q 'notice: .*rating page' "$log" && ok=1
report "Rate us shows a notice" "$ok" "$(tail -n 20 "$log")"
stop_game

# The level: after "Start", four clicks on the weapon button visit the four weapons in turn.
# The HUD's buttons are clicked where the level's layout puts them.
spot() {  # spot PATH: the centre of the level's widget PATH on the 1280 x 720 window, "X Y"
    python3 "$source_dir/tests/app/widget_spot.py" "$source_dir/assets/scenes/prewscenenew.json" \
        1280 720 "$1"
}
buttons="Canvas/Controls/Robot Buttons"
read -r robot_x robot_y <<<"$(spot "$buttons/Forms/Robot")"
# The left edge of the Robot form button's plate, clear of its picture: orange while the form
# row shows.
form_row="$((robot_x - 26)) $((robot_y - 16)) 6 24 242,140,31 0.5"
launch --mode 1 --level 1
wait_screen 760 410 100 25 242,140,31 0.5 90
click 810 422
wait_screen $form_row 30
for n in 1 2 3 4; do
    click $(spot "$buttons/WeaponSwitch")
    end=$((SECONDS + 20))
    while [ "$(grep -ac 'weapon [0-9] selected' "$log")" -lt "$n" ] && [ $SECONDS -lt $end ]; do
        sleep 0.2
    done
done
sleep 1
weapons=$(grep -ao 'weapon [0-9] selected' "$log" | cut -d' ' -f2 | tr '\n' ' ')
report "four clicks on the weapon button visit the four weapons (${weapons:-none})" \
    "$([ "$weapons" = "1 2 3 0 " ] && echo 1 || echo 0)" "$(tail -n 20 "$log")"
# Under the pause panel nothing reacts: DRAGON (clicked where it is, and where it was before the
# HUD moved it into the form row) does not change the robot, so after Resume the robot's form row
# is still there (a shape hides it).
click $(spot "Canvas/PauseButton")
ok=0
if wait_screen 500 248 280 40 242,140,31 0.6 30; then
    click $(spot "robot/Shape Buttons/Dragon")
    click 66 194
    sleep 1
    click 640 268
    sleep 3
    wait_screen $form_row 10 && ok=1
fi
report "DRAGON pressed under the pause panel does nothing" "$ok" "$(tail -n 20 "$log")"
stop_game

# One win and one "Next level" unlock one level. The level's score checker starts at its target
# in a copy of the shipped assets, so the level is won as soon as it starts.
mkdir -p "$work/assets/scenes"
for entry in "$source_dir"/assets/*; do
    [ "$(basename "$entry")" = scenes ] || ln -s "$entry" "$work/assets/"
done
for entry in "$source_dir"/assets/scenes/*; do
    [ "$(basename "$entry")" = prewscenenew.json ] || ln -s "$entry" "$work/assets/scenes/"
done
level_scene="$source_dir/assets/scenes/prewscenenew.json"
python3 - "$level_scene" "$work/assets/scenes/prewscenenew.json" <<'PY'
import json, sys
scene = json.load(open(sys.argv[1]))
def won_at_start(objects):
    for o in objects:
        for c in o.get("components", []):
            if c.get("type") == "Manager":
                c.setdefault("fields", {})["completetete"] = 150  # level 1's target
                return True
        if won_at_start(o.get("children", [])):
            return True
    return False
assert won_at_start(scene["objects"]), "no Manager in the level"
json.dump(scene, open(sys.argv[2], "w"))
PY
launch --mode 1 --level 1 --assets "$work/assets"
wait_screen 760 410 100 25 242,140,31 0.5 90
click 810 422
# The panel's "Next level" button, orange in the middle.
if wait_screen 500 315 280 40 242,140,31 0.6 60; then
    click 640 337
    got=$(settle Unlocked 1 20)
else
    got="no panel"
fi
report "one win and one click on Next level unlock one level (Unlocked $got)" \
    "$([ "$got" = 1 ] && echo 1 || echo 0)" "$(tail -n 20 "$log")"
stop_game

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
