#!/usr/bin/env bash
# Panels as a player meets them, in a real window under a private virtual display with clicks
# and keys sent through the X server (xdotool): in the level, Escape on the settings or the
# controls screen opened from the pause panel goes back to the pause panel and the next Escape
# resumes play; on the remap screen an axis's "+" line draws no drag or stick cell, and a mouse
# button goes on an axis direction. Effects are read from screenshots (pixel areas) and the store.
set -u
game="$1"
source_dir="$2"
source "$source_dir/tests/app/virtual_display.sh"

need_tools xdotool import

start_display
save="$work/save.db"
log="$work/game.log"

launch() {  # launch ARGS...: the game in the window, with a fresh store
    rm -f "$save" "$save"-*
    "$game" --vsync 0 --max-fps 30 --save "$save" --assets "$source_dir/assets" "$@" \
        >>"$log" 2>&1 &
    game_pid=$!
    for _ in $(seq 300); do
        xdotool search --onlyvisible --name . >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}
settled_click() {  # click X Y, then a moment for its effect
    click "$1" "$2"
    sleep 0.8
}
press() {  # press KEY
    xdotool keydown "$1"
    sleep 0.12
    xdotool keyup "$1"
    sleep 1
}
shot() {  # shot NAME: the whole screen, kept in $MECHTOWN_SHOTS when set
    import -window root "PNG24:$work/$1.png"
    [ -n "${MECHTOWN_SHOTS:-}" ] && cp "$work/$1.png" "$MECHTOWN_SHOTS/$1.png"
}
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

# Where things are on the 1280 x 720 screen (pixels from the top-left corner).
START="810 422"
PAUSE_SETTINGS="640 338"
PAUSE_CONTROLS="640 408"
# The pause panel's orange Resume button; the settings panel's blue "Sound" button, where the
# level shows beside the pause panel; the controls screen's orange Back button, under the pause
# panel.
RESUME="Resume button:520,255,760,280:242,140,31:0.6"
SETTINGS_UP="Sound button:200,280,440,300:64,140,230:0.5"
CONTROLS_UP="controls screen's Back button:600,662,680,680:242,140,31:0.6"

for screen in settings controls; do
    launch --mode 1 --level 1
    wait_screen 760 410 100 25 242,140,31 0.5 90
    settled_click $START
    wait_screen 895 385 20 20 242,140,31 0.3 30
    press Escape
    wait_screen 520 255 240 25 242,140,31 0.6 20
    if [ "$screen" = settings ]; then
        settled_click $PAUSE_SETTINGS
        up="$SETTINGS_UP"
    else
        settled_click $PAUSE_CONTROLS
        up="$CONTROLS_UP"
    fi
    shot "pause_${screen}_open"
    probe "the $screen screen opens over the pause panel" "$work/pause_${screen}_open.png" "$up"
    press Escape
    shot "pause_${screen}_escape"
    probe "Escape on the $screen screen goes back to the pause panel" \
        "$work/pause_${screen}_escape.png" "$RESUME"
    absent "Escape closed the $screen screen" "$work/pause_${screen}_escape.png" "$up"
    press Escape
    sleep 1
    shot "pause_${screen}_resumed"
    absent "the next Escape resumes play" "$work/pause_${screen}_resumed.png" "$RESUME"
    stop_game
done

# The remap screen of the main menu.
launch --scene mainmenu
wait_screen 80 350 280 30 64,140,230 0.5 60
settled_click 140 370
settled_click 320 500
shot remap_screen
# Horizontal -'s drag cell is a grey button; Horizontal +'s place for one shows the panel.
probe "the remap screen shows the drag cell of Horizontal -" "$work/remap_screen.png" \
    "drag cell of Horizontal -:690,124,740,132:115,120,133:0.8"
probe "the remap screen draws no drag or stick cell on Horizontal +" "$work/remap_screen.png" \
    "no drag cell:680,146,840,160:36,30,30:0.9" "no stick cell:1060,146,1220,160:36,30,30:0.9"
# Horizontal +'s second key cell takes the mouse's first side button.
settled_click 570 153
xdotool mousedown 8
sleep 0.12
xdotool mouseup 8
sleep 1
shot remap_mouse_on_axis
value=$(saved Bind.Horizontal.Pos2)
report "a mouse button goes on an axis direction (Bind.Horizontal.Pos2 = $value)" \
    "$([ "$value" = 1003 ] && echo 1 || echo 0)" "$(tail -n 10 "$log")"
stop_game

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
