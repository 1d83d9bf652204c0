#!/usr/bin/env bash
# Screenshots of the level's HUD through a real window, as a player meets it: the mission panel,
# on foot, flying and driving, on a virtual display of WIDTH x HEIGHT with the game's window
# resized to fill it (through the display, as a window manager would). Buttons are clicked where
# the scene's layout puts them (widget_spot.py). Not a test: it only takes the pictures.
#   hud_shots.sh GAME SOURCE_DIR OUT_DIR WIDTH HEIGHT [PREFIX]
set -u
game="$1"
source_dir="$2"
out="$3"
width="$4"
height="$5"
prefix="${6:-}"
source "$source_dir/tests/app/virtual_display.sh"
mkdir -p "$out"

# A display of the asked size in place of the standard one.
Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp 3>"$work/display" \
    >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do
    grep -q . "$work/display" 2>/dev/null && break
    sleep 0.1
done
export DISPLAY=":$(head -n 1 "$work/display")" LIBGL_ALWAYS_SOFTWARE=1
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

scene="$source_dir/assets/scenes/prewscenenew.json"
at() { python3 "$source_dir/tests/app/widget_spot.py" "$scene" "$width" "$height" "$1"; }
click() {
    xdotool mousemove $1
    sleep 0.15
    xdotool mousedown 1
    sleep 0.12
    xdotool mouseup 1
}
hold() {
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
}
shot() { import -window root "$out/${prefix}$1.png"; }

"$game" --mode 1 --level 1 --robot 0 --vsync 0 --max-fps 30 --assets "$source_dir/assets" \
    --save "$work/save.db" >"$work/run.log" 2>&1 &
game_pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name . | head -n 1)
# A resize sent while the window is still being shown can be lost: ask until the window has it.
for _ in $(seq 20); do
    xdotool windowmove "$window" 0 0 windowsize "$window" "$width" "$height"
    sleep 0.5
    xdotool getwindowgeometry "$window" | grep -q "Geometry: ${width}x${height}" && break
done
buttons="Canvas/Controls/Robot Buttons"
start=$(at "Canvas/Statement/PlayButton/Start")
read -r sx sy <<<"$start"
for _ in $(seq 180); do  # the mission panel's Start once it shows
    import -window root "$work/poll.png" 2>/dev/null &&
        python3 "$source_dir/tests/app/screen_probe.py" "$work/poll.png" \
            "Start:$((sx - 20)),$((sy - 10)),$((sx + 20)),$((sy + 10)):242,140,31:0.6" \
            >/dev/null 2>&1 && break
    sleep 0.5
done
sleep 1
shot start
click "$start"
sleep 2
hold w 2
shot foot
click "$(at "$buttons/Ground/TakeOff")"
hold e 3
hold w 1.5
shot flight
click "$(at "$buttons/Form Controls/Flight/Land")"
sleep 5
click "$(at "$buttons/Forms/Car")"
sleep 4.5
hold w 2.5
shot car
echo "$out/${prefix}{start,foot,flight,car}.png"
