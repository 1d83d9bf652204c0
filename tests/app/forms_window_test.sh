#!/usr/bin/env bash
# Each form of the player's robot as a player meets it in a real window: clicks and keys go
# through the virtual display's test extension (xdotool), and after a few seconds of driving or
# flying the screenshot shows the form in the middle of the picture and the street below it.
# Three program runs: the walking robot, car, helicopter, plane and flying robot in turn; the
# bike (locked in level 1 and without form buttons, so selected); the dragon and the rover.
set -u
game="$1"
source_dir="$2"
shots="${3:-}"  # a folder to keep the screenshots in; empty: none kept
source "$source_dir/tests/app/virtual_display.sh"

start_display

hold() {  # hold KEY SECONDS
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
}

# The form in the middle of the picture (its orange body, or the dragon's green) and the street's
# asphalt in the lower part: a camera in the ground or turned over sees the sky and the
# undersides of tree crowns instead. A far or slim form (the helicopter and the flying robot
# seen from 44 units, the bike from behind) fills less of the middle.
probe() {  # probe NAME COLOUR FORM_SHARE STREET_SHARE [MIDDLE_BOX]
    local name="$1" box="${5:-400,160,880,600}" out code ok=0
    import -window root "$work/$name.png"
    [ -n "$shots" ] && cp "$work/$name.png" "$shots/$name.png"
    out=$(python3 "$source_dir/tests/app/screen_probe.py" "$work/$name.png" \
        "$name in the middle:$box:$2:$3" \
        "street below:0,380,1280,720:62,65,73:$4" 2>&1)
    code=$?
    [ "$code" -eq 0 ] && ok=1
    report "$name: the form and the street are in the picture" "$ok" "$out"
}

start_level() {  # start_level ROBOT
    # Game mode 2: its streets have no rows of corn down the middle, so a few seconds of driving
    # or walking stay on the open street however many frames the machine draws in them.
    "$game" --mode 2 --level 1 --robot "$1" --vsync 0 --max-fps 30 --assets "$source_dir/assets" \
        --save "$work/save$1.db" >"$work/run$1.log" 2>&1 &
    game_pid=$!
    timeout 60 xdotool search --sync --onlyvisible --name . >/dev/null
    # The mission panel's "Start" once it shows (the level takes a while to load), and play once
    # the panel has gone.
    shown "Start" 790,410,830,434 242,140,31 0.6 90 && click 810 422
    for _ in $(seq 60); do
        shown "Start" 790,410,830,434 242,140,31 0.6 1 || break
    done
    sleep 1
}
shown() {  # shown NAME BOX COLOUR SHARE SECONDS: whether the area shows the colour within SECONDS
    local until=$((SECONDS + $5))
    while :; do
        import -window root "$work/poll.png" 2>/dev/null &&
            python3 "$source_dir/tests/app/screen_probe.py" "$work/poll.png" "$1:$2:$3:$4" \
                >/dev/null 2>&1 && return 0
        [ "$SECONDS" -ge "$until" ] && return 1
        sleep 0.5
    done
}
stop_level() {
    kill -TERM "$game_pid" 2>/dev/null
    wait "$game_pid" 2>/dev/null
    game_pid=""
}

ORANGE=235,95,25
# The HUD's buttons where the level's layout puts them on the 1280 x 720 window.
spot() {  # spot PATH: "X Y"
    python3 "$source_dir/tests/app/widget_spot.py" "$source_dir/assets/scenes/prewscenenew.json" \
        1280 720 "$1"
}
buttons="Canvas/Controls/Robot Buttons"
ROBOT=$(spot "$buttons/Forms/Robot"); CAR=$(spot "$buttons/Forms/Car")
HELI=$(spot "$buttons/Forms/Heli"); PLANE=$(spot "$buttons/Forms/Plane")
TAKEOFF=$(spot "$buttons/Ground/TakeOff")
DRAGON=$(spot "robot/Shape Buttons/Dragon"); ROVER=$(spot "robot/Shape Buttons/Rover")
BACK=$(spot "Shapes/Shape Controls/Shape Canvas/Back")

# How much of the picture's middle changed between two screenshots (pixels off by over 40).
changed() {  # changed A.png B.png
    python3 - "$1" "$2" "$source_dir/tests/app" <<'PY'
import sys
sys.path.insert(0, sys.argv[3])
from screen_probe import read_png
_, _, ca, a = read_png(sys.argv[1])
_, _, cb, b = read_png(sys.argv[2])
moved = total = 0
for y in range(100, 620, 4):
    for x in range(200, 1080, 4):
        pa, pb = a[y][x * ca:x * ca + 3], b[y][x * cb:x * cb + 3]
        total += 1
        moved += any(abs(pa[i] - pb[i]) > 40 for i in range(3))
print(f"{moved / total:.2f}")
PY
}

start_level 0
hold w 2
probe robot "$ORANGE" 0.03 0.3
# A right-button drag turns the view around the robot, which stays in the picture.
import -window root "$work/still.png"
xdotool mousemove 640 300
sleep 0.1
xdotool mousedown 3
for step in $(seq 1 10); do
    xdotool mousemove $((640 + step * 15)) 300
    sleep 0.05
done
sleep 0.7
# Seen from its side, in its own shadow: its orange darker.
probe turned_robot 120,50,20 0.03 0.1
xdotool mouseup 3
share=$(changed "$work/still.png" "$work/turned_robot.png")
ok=0
python3 -c "import sys; sys.exit(0 if float('$share') > 0.3 else 1)" && ok=1
report "a right-button drag turns the view ($share of the middle changed)" "$ok" "$share"
sleep 1.5
click $CAR
sleep 4
hold w 2.5
probe car "$ORANGE" 0.03 0.3
click $HELI
sleep 4.5
click $TAKEOFF
hold w 2.5
probe helicopter "$ORANGE" 0.002 0.1
click $PLANE
sleep 4.5
click $TAKEOFF
hold w 2.5
probe plane "$ORANGE" 0.03 0.1
click $ROBOT
sleep 4.5
click $TAKEOFF
hold w 2.5
probe flying_robot "$ORANGE" 0.002 0.05
stop_level

start_level 2
hold w 2.5
probe bike "$ORANGE" 0.005 0.3
stop_level

start_level 0
click $DRAGON
sleep 4
hold w 2.5
# The dragon's green in the middle only: the trees' crowns beside the street are green too.
probe dragon 51,140,64 0.1 0.3 540,380,740,640
click $BACK  # ROBOT
sleep 4
click $ROVER
sleep 4
hold w 2.5
probe rover 110,118,92 0.02 0.3
stop_level

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
