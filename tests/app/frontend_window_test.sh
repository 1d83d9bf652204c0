#!/usr/bin/env bash
# The front end in the window as a player sees it: screenshots of the main menu and of the robot
# selection under a private virtual display, each checked for the things a player looks for.
set -u
game="$1"
source_dir="$2"
source "$source_dir/tests/app/virtual_display.sh"
start_display

shoot() {  # shoot SCENE: a screenshot of the scene after 60 frames, in $work/SCENE.png
    out=$("$game" --scene "$1" --frames 60 --screenshot "$work/$1.png" --assets "$source_dir/assets" \
        --save "$work/save.db" 2>&1)
    ok=0
    grep -qF "saved screenshot $work/$1.png" <<<"$out" && ok=1
    report "a screenshot of the $1 scene" "$ok" "$out"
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
