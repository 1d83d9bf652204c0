#!/usr/bin/env bash
# Picking up a car as a player does it in a real window: the walking robot is walked with the
# keys (xdotool, through the virtual display) to the car parked at the end of its street, PICK UP
# shows once the car is at its feet, a click on it lifts the car into the hand and THROW shows.
# The robot turns too fast on A and D for timed presses, so the walk is steered by the lines
# --verbose writes every half second ("where: robot at (x, y, z) heading H; nearest car ...").
set -u
game="$1"
source_dir="$2"
shots="${3:-}"  # a folder to keep the screenshots in; empty: none kept
source "$source_dir/tests/app/virtual_display.sh"

start_display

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
shot() {  # shot NAME: a screenshot, kept in the shots folder when one is given
    import -window root "$work/$1.png"
    [ -n "$shots" ] && cp "$work/$1.png" "$shots/$1.png"
}
spot() {  # spot PATH: "X Y", the widget's centre where the level's layout puts it on 1280 x 720
    python3 "$source_dir/tests/app/widget_spot.py" "$source_dir/assets/scenes/prewscenenew.json" \
        1280 720 "$1"
}
spot_box() {  # spot_box PATH HALF: "X0,Y0,X1,Y1" round the widget's centre
    spot "$1" | awk -v h="$2" '{print $1 - h "," $2 - h "," $1 + h "," $2 + h}'
}

attack="Canvas/Controls/Robot Buttons/Attack/robot"
PICK=$(spot "$attack/CarPick")
PICK_BOX=$(spot_box "$attack/CarPick" 22)
THROW_BOX=$(spot_box "$attack/CarThrow" 22)
BUTTON=242,140,31  # the action buttons' orange plate

# Game mode 2, level 1, the walking robot: it starts on the last stretch of a street, facing the
# ring road, with "Parked 2" about 25 m ahead and a little to the left.
"$game" --mode 2 --level 1 --robot 0 --vsync 0 --max-fps 30 --assets "$source_dir/assets" \
    --save "$work/save.db" --verbose >"$work/run.log" 2>&1 &
game_pid=$!
timeout 60 xdotool search --sync --onlyvisible --name . >/dev/null
shown "Start" 790,410,830,434 "$BUTTON" 0.6 90 && click 810 422
for _ in $(seq 60); do
    shown "Start" 790,410,830,434 "$BUTTON" 0.6 1 || break
done
sleep 1
shot start
absent "no PICK UP with no car in reach" "$work/start.png" "PICK UP:$PICK_BOX:$BUTTON:0.3"

# One steering step from the last position line: first along the robot's own street onto the
# ring road (a block's corner stands between the street and the car), then along the ring road
# to the car's end. Prints "turn d SECONDS", "turn a SECONDS", "walk SECONDS"
# or "none" (no line yet).
steer() {
    python3 - "$work/run.log" "$work/route" <<'PY'
import math, os, re, sys
log, route = sys.argv[1], sys.argv[2]
num = r"(-?[\d.]+)"
pattern = re.compile(rf"where: robot at \({num}, {num}, {num}\) heading {num}; nearest car "
                     rf"\"([^\"]*)\" at \({num}, {num}, {num}\)")
found = [m for m in map(pattern.search, open(log, errors="replace")) if m]
if not found:
    print("none"); sys.exit()
x, _, z, heading = map(float, found[-1].groups()[:4])
# The car parked nearest the start; traffic passing nearer on the way does not draw the walk.
car = found[0].group(5)
cx, _, cz = map(float, [m for m in found if m.group(5) == car][-1].groups()[5:])
if not os.path.exists(route):  # the street's line: where the robot stood first
    open(route, "w").write(f"{float(found[0].group(3))} 1")
street, stage = open(route).read().split()
stage = int(stage)
# The hand picks up what lies under the patch 1.2 m right of the robot and 2.2 m ahead: the
# robot walks up to the car's end on a line 1.2 m left of the car's middle.
line = cx - 1.2
goal = (line, float(street))
if stage == 1 and x >= line - 0.5:
    stage = 2
    open(route, "w").write(f"{street} 2")
if stage == 2:
    goal = (line, cz)
bearing = math.degrees(math.atan2(goal[0] - x, goal[1] - z))
error = (bearing - heading + 180) % 360 - 180
distance = math.hypot(goal[0] - x, goal[1] - z)
# A tap turns the robot about 450 degrees a second it is held; small errors are walked.
if abs(error) > 8:
    print(f"turn {'d' if error > 0 else 'a'} {min(max(abs(error) / 450, 0.03), 0.3):.3f}")
else:
    print(f"walk {min(max(distance / 8, 0.15), 1.5):.2f}")
PY
}

found=0
until=$((SECONDS + 45))
while [ "$SECONDS" -lt "$until" ]; do
    if shown "PICK UP" "$PICK_BOX" "$BUTTON" 0.3 0; then
        found=1
        break
    fi
    read -r what a b <<<"$(steer)"
    echo "$SECONDS $what $a $b" >>"$work/steps.log"
    case "$what" in
        turn) xdotool keydown "$a"; sleep "$b"; xdotool keyup "$a"; sleep 0.6 ;;
        walk) xdotool keydown w; sleep "$a"; xdotool keyup w; sleep 0.3 ;;
        *) sleep 0.5 ;;
    esac
done
shot pick_up_shown
report "PICK UP shows with the parked car at the robot's feet" "$found" \
    "$(grep 'where:' "$work/run.log" | tail -n 3; echo 'last steps (seconds, step):'; tail -n 5 "$work/steps.log")"

if [ "$found" -eq 1 ]; then
    click $PICK
    held=0
    shown "THROW" "$THROW_BOX" "$BUTTON" 0.3 8 && held=1
    sleep 0.6
    shot car_held
    report "after the click THROW shows" "$held" "$(tail -n 5 "$work/run.log")"
    held=0
    grep 'where:' "$work/run.log" | tail -n 1 | grep -q 'holding "' && held=1
    report "the robot's hand holds the car" "$held" "$(grep 'where:' "$work/run.log" | tail -n 2)"
    absent "PICK UP has gone while the car is held" "$work/car_held.png" \
        "PICK UP:$PICK_BOX:$BUTTON:0.3"
fi

stop_game
echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
