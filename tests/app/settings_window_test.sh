#!/usr/bin/env bash
# Remapping as a player does it, in a real window under a private virtual display with clicks
# and keys sent through the X server: open Settings, then Key bindings, press the cell of
# "Cancel", press P; after a restart of the program P closes the settings panel and Escape no
# longer does. Screenshots are checked by pixel areas, the saved binding from the store.
set -u
game="$1"
source_dir="$2"
source "$source_dir/tests/app/virtual_display.sh"

start_display

start_game() {  # the main menu, with the progress file of this test
    "$game" --scene mainmenu --save "$work/save.db" --assets "$source_dir/assets" \
        >>"$work/game.log" 2>&1 &
    game_pid=$!
    for _ in $(seq 300); do
        xdotool search --onlyvisible --name . >/dev/null 2>&1 && break
        sleep 0.1
    done
    sleep 3  # the menu's first frames under a software renderer
}
# One click as a person makes it; then time for a frame or two to show what it did.
settled_click() {  # click X Y, then a moment for its effect
    click "$1" "$2"
    sleep 0.8
}
press() {
    xdotool keydown "$1"
    sleep 0.12
    xdotool keyup "$1"
    sleep 0.8
}
shot() {
    import -window root "$work/$1.png"
    [ -n "${MECHTOWN_SHOTS:-}" ] && cp "$work/$1.png" "$MECHTOWN_SHOTS/$1.png"
}
probe() {  # probe NAME FILE AREAS...
    local name="$1" file="$2"
    shift 2
    out=$(python3 "$source_dir/tests/app/screen_probe.py" "$file" "$@" 2>&1)
    ok=0
    [ $? -eq 0 ] && ! grep -q FAIL <<<"$out" && ok=1
    report "$name" "$ok" "$out"
}
saved() {  # saved KEY: the value in the progress file, or "none"
    python3 -c 'import sqlite3, sys
row = sqlite3.connect(sys.argv[1]).execute("SELECT value FROM ints WHERE key = ?", (sys.argv[2],)).fetchone()
print(row[0] if row else "none")' "$work/save.db" "$1"
}

# Where things are on the 1280 x 720 screen (pixels from the top-left corner).
SETTINGS_BUTTON="140 370"
BINDINGS_BUTTON="320 500"
CANCEL_KEY_CELL="380 602"
BINDINGS_BACK="800 676"
SETTINGS_CLOSE="640 622"
# The settings panel's orange "Controls list" button, where the menu shows the night sky; the
# first robot's portrait at the bottom of the menu, which the open panel covers.
PANEL_OPEN="Controls list button:600,490,680,508:242,140,31:0.6"
MENU_CLEAR="first robot's portrait:670,584,725,596:217,82,31:0.7"

start_game
settled_click $SETTINGS_BUTTON
settled_click $BINDINGS_BUTTON
settled_click $CANCEL_KEY_CELL
press p
shot remapped
probe "the remap screen is open" "$work/remapped.png" \
    "Back button:760,668,840,684:242,140,31:0.6"
settled_click $BINDINGS_BACK
settled_click $SETTINGS_CLOSE
p_code=$(python3 -c 'print(ord("p") - ord("a") + 1)')
value=$(saved Bind.Cancel.Key1)
ok=0
[ "$value" = "$p_code" ] && ok=1
report "the remap is saved: Bind.Cancel.Key1 = p" "$ok" "saved: $value (p is $p_code); log: $(tail -5 "$work/game.log")"
stop_game

# A new run of the program: the saved P closes the settings panel, Escape no longer does.
start_game
settled_click $SETTINGS_BUTTON
shot settings_open
probe "after the restart the settings panel opens" "$work/settings_open.png" "$PANEL_OPEN"
press p
shot after_p
probe "P, now Cancel, closes the settings panel" "$work/after_p.png" "$MENU_CLEAR"
settled_click $SETTINGS_BUTTON
press Escape
shot after_escape
probe "Escape, no longer Cancel, leaves the settings panel open" "$work/after_escape.png" \
    "$PANEL_OPEN"
stop_game

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
