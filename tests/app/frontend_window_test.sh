#!/usr/bin/env bash
# The front end in the window as a player sees it: screenshots of the main menu and of the robot
# selection under a private virtual display, each checked for the things a player looks for.
set -u
game="$1"
source_dir="$2"
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
passed=0

report() {  # report NAME OK OUTPUT
    if [ "$2" -eq 1 ]; then
        echo "ok   $1"
        passed=$((passed + 1))
    else
        echo "FAIL $1, output:"
        echo "$3" | sed 's/^/    /'
        failures=$((failures + 1))
    fi
}

Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do
    grep -q . "$work/display" 2>/dev/null && break
    sleep 0.1
done
display=$(head -n 1 "$work/display" 2>/dev/null)
if [ -z "$display" ]; then
    echo "FAIL the virtual display (Xvfb) did not start"
    exit 1
fi
export DISPLAY=":$display" LIBGL_ALWAYS_SOFTWARE=1
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

shoot() {  # shoot SCENE: a screenshot of the scene after 60 frames, in $work/SCENE.png
    out=$("$game" --scene "$1" --frames 60 --screenshot "$work/$1.png" --assets "$source_dir/assets" \
        --save "$work/save.db" 2>&1)
    ok=0
    grep -qF "saved screenshot $work/$1.png" <<<"$out" && ok=1
    report "a screenshot of the $1 scene" "$ok" "$out"
}

probe() {  # probe NAME FILE AREAS...
    local name="$1" file="$2"
    shift 2
    out=$(python3 "$source_dir/tests/app/screen_probe.py" "$file" "$@" 2>&1)
    ok=0
    [ $? -eq 0 ] && ! grep -q FAIL <<<"$out" && ok=1
    report "$name" "$ok" "$out"
}

# The main menu: the title's Play button in orange on the left, the store links in blue below
# it, the robots' portraits along the bottom right.
shoot mainmenu
probe "the menu shows Play, the store links and the robots' portraits" "$work/mainmenu.png" \
    "Play button:70,285,150,300:242,140,31:0.8" \
    "Rate us button:70,440,150,455:64,140,230:0.6" \
    "first robot's portrait:670,584,725,596:217,82,31:0.7"

# The robot selection: the first robot in the middle on its pedestal, the arrows at the sides
# and Play below it.
shoot robotselection
probe "the robot selection shows the robot, the arrows and Play" "$work/robotselection.png" \
    "the robot's chest plate:605,250,655,280:238,210,82:0.5" \
    "previous arrow:80,380,100,400:242,140,31:0.5" \
    "play button:505,627,560,642:242,140,31:0.6"

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
