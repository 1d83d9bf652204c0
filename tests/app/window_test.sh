#!/usr/bin/env bash
# The program's window as a newcomer meets it: a screenshot run under a private virtual display,
# the messages for a missing display and an unwritable screenshot path, and the shipped demo.
set -u
game="$1"
source_dir="$2"
source "$source_dir/tests/app/virtual_display.sh"

check() {  # check NAME EXPECTED_CODE NEEDLE -- ARGS...  (the program runs with the test's env)
    local name="$1" want="$2" needle="$3"
    shift 4
    local out code ok=0
    out=$("$game" "$@" 2>&1)
    code=$?
    if [ "$code" -eq "$want" ] && grep -qF -- "$needle" <<<"$out"; then ok=1; fi
    report "$name (exit $code, wanted $want)" "$ok" "$out"
}

# Without a display: one line that names --headless, and a non-zero exit.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game" --save "$work/save.db" 2>&1)
code=$?
lines=$(grep -c . <<<"$out")
ok=0
if [ "$code" -ne 0 ] && [ "$lines" -eq 1 ] && grep -qF -- "--headless" <<<"$out"; then ok=1; fi
report "without a display the program says so in one line naming --headless" "$ok" "$out"

# A private X server on a free display number.
start_display

mkdir -p "$work/assets/scenes" "$work/assets/templates"
printf '{"scenes": ["shot"]}\n' >"$work/assets/scenes/build.json"
cat >"$work/assets/scenes/shot.json" <<'SCENE'
{"objects": [
  {"name": "Eye", "position": [0, 0, -5], "components": [
    {"type": "Camera", "fields": {"clearColor": [0, 0, 1]}}]},
  {"name": "Box", "scale": [3, 3, 1], "components": [
    {"type": "MeshRenderer", "fields": {"color": [1, 0, 0]}}]},
  {"name": "Sun", "rotation": [0, 0, 0], "components": [
    {"type": "Light", "fields": {"ambientColor": [0, 0, 0]}}]}
]}
SCENE

check "a screenshot run saves a PNG after its frames and exits" 0 "saved screenshot $work/shot.png (1280x720) after 3 frames" -- \
    --frames 3 --screenshot "$work/shot.png" --assets "$work/assets" --save "$work/save.db"
ok=0
signature=$(head -c 8 "$work/shot.png" 2>/dev/null | od -An -tx1 | tr -d ' \n')
[ "$signature" = "89504e470d0a1a0a" ] && [ "$(stat -c %s "$work/shot.png")" -gt 1000 ] && ok=1
report "the screenshot is a PNG file" "$ok" "signature $signature"

check "an unwritable screenshot path is named before anything runs" 1 "cannot write screenshot $work/missing/shot.png: no folder $work/missing" -- \
    --screenshot "$work/missing/shot.png" --assets "$work/assets" --save "$work/save.db"
check "the screenshot needs a window" 2 "cannot go with --headless" -- \
    --headless --screenshot "$work/x.png"
check "a bad vsync value is refused" 2 "--vsync needs 0 or 1" -- --vsync 2

# SIGTERM ends a window run in order: it exits 0 and reports the frames it ran. Before that, the
# shown window (drawn into straight, with no off-screen copy) shows the scene as the display
# has it: the blue sky round the box, the box in the middle.
"$game" --vsync 0 --max-fps 30 --assets "$work/assets" --save "$work/save.db" --verbose >"$work/term.log" 2>&1 &
game_pid=$!
sleep 2
import -window root -depth 8 "PNG24:$work/shown.png" 2>/dev/null
out=$(python3 "$source_dir/tests/app/screen_probe.py" "$work/shown.png" \
    "sky top left:20,20,120,120:0,0,255:0.9" "box in the middle:600,320,680,400:255,0,0:0.9" 2>&1)
code=$?
ok=0
[ "$code" -eq 0 ] && ok=1
report "a shown window shows the scene drawn straight into it" "$ok" "$out"
kill -TERM "$game_pid"
wait "$game_pid"
code=$?
ok=0
if [ "$code" -eq 0 ] && grep -q 'ran [0-9]* frames of scene "shot" in a window' "$work/term.log"; then ok=1; fi
report "SIGTERM ends the window's loop normally (exit $code)" "$ok" "$(cat "$work/term.log")"

check "the shipped demo scene draws" 0 "saved screenshot $work/demo.png" -- \
    --scene demo --frames 2 --screenshot "$work/demo.png" --assets "$source_dir/assets" --save "$work/save.db"

# A frame cap saved by the settings panel paces a run, but --max-fps on the command line wins for
# that run (and is not saved over it).
python3 - "$work/capped.db" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE ints(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)")
db.execute("INSERT INTO ints VALUES ('Settings.FrameCap', 30)")
db.commit()
PY
for run in "saved:frame cap: 30 frames a second (settings)" \
           "given:frame cap: none (--max-fps)" \
           "saved again:frame cap: 30 frames a second (settings)"; do
    what=${run%%:*}
    args=(--vsync 0 --frames 3 --verbose --assets "$work/assets" --save "$work/capped.db")
    [ "$what" = given ] && args+=(--max-fps 0)
    out=$("$game" "${args[@]}" 2>&1)
    last=$(grep -o 'frame cap: .*' <<<"$out" | tail -n 1)
    ok=0
    [ "$last" = "${run#*:}" ] && ok=1
    report "the frame cap of a run with the cap $what: \"$last\"" "$ok" "$out"
done

# --level 1 opens the level. A recorded click on the mission panel's "Start" (at 810, 422 from
# the top of the 1280 x 720 window) begins play; then the robot stands in the middle of the
# picture, in the street, and the HUD is where a player looks for it.
printf 'mechtown-input 1\nseed 1\ndt 0.016666666\n40 pointer move 810 298\n41 pointer down 0\n43 pointer up 0\n' >"$work/start.rec"
check "the shipped level opens with --level and starts with its Start button" 0 "saved screenshot $work/level.png (1280x720) after 150 frames" -- \
    --level 1 --replay "$work/start.rec" --frames 150 --screenshot "$work/level.png" --assets "$source_dir/assets" --save "$work/level.db"
out=$(python3 "$source_dir/tests/app/screen_probe.py" "$work/level.png" \
    "robot in the middle:595,375,685,455:235,95,25:0.3" \
    "pause button top right, left of its II:1054,32,1066,52:242,140,31:0.6" \
    "coin of the score bar top left:28,54,42,68:255,209,51:0.6" \
    "player on the minimap:1190,84,1196,90:51,153,255:0.6" 2>&1)
code=$?
ok=0
[ "$code" -eq 0 ] && ok=1
report "the level's screenshot shows the robot and the HUD in their places" "$ok" "$out"

# What a newcomer sees on stderr: without a sound card only our one line about playing silently
# (no driver lines), and the scene without a navigation surface is mentioned only with --verbose.
quiet=$("$game" --frames 2 --assets "$work/assets" --save "$work/save.db" 2>&1 >/dev/null)
ok=1
grep -q '^[^[]' <<<"$quiet" && ok=0
grep -q 'NavMeshSurface' <<<"$quiet" && ok=0
report "stderr holds only our own log lines, and no navigation note without --verbose" "$ok" "$quiet"
verbose=$("$game" --frames 2 --assets "$work/assets" --save "$work/save.db" --verbose 2>&1 >/dev/null)
ok=0
grep -q 'has no usable NavMeshSurface' <<<"$verbose" && ok=1
report "--verbose mentions the scene without a navigation surface" "$ok" "$verbose"

# What a newcomer sees on stderr: without a sound card only our one line about playing silently
# (no driver lines), and the scene without a navigation surface is mentioned only with --verbose.
quiet=$("$game" --frames 2 --assets "$work/assets" --save "$work/save.db" 2>&1 >/dev/null)
ok=1
grep -q '^[^[]' <<<"$quiet" && ok=0
grep -q 'NavMeshSurface' <<<"$quiet" && ok=0
report "stderr holds only our own log lines, and no navigation note without --verbose" "$ok" "$quiet"
verbose=$("$game" --frames 2 --assets "$work/assets" --save "$work/save.db" --verbose 2>&1 >/dev/null)
ok=0
grep -q 'has no usable NavMeshSurface' <<<"$verbose" && ok=1
report "--verbose mentions the scene without a navigation surface" "$ok" "$verbose"

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
