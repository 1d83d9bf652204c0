#!/usr/bin/env bash
# The program's command line as a newcomer meets it: headless runs, clear messages, exit codes.
set -u
game="$1"
source_dir="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
passed=0
prefix=(env)  # what runs the game; the no-display check takes the display away

check() {  # check NAME EXPECTED_CODE NEEDLE -- ARGS...
    local name="$1" want="$2" needle="$3"
    shift 4
    local out code
    out=$("${prefix[@]}" "$game" "$@" 2>&1)
    code=$?
    if [ "$code" -ne "$want" ] || ! grep -qF -- "$needle" <<<"$out"; then
        echo "FAIL $name: exit $code (wanted $want), output:"
        echo "$out" | sed 's/^/    /'
        failures=$((failures + 1))
    else
        echo "ok   $name"
        passed=$((passed + 1))
    fi
}

mkdir -p "$work/assets/scenes" "$work/assets/templates"
printf '{"scenes": ["good", "broken"]}\n' >"$work/assets/scenes/build.json"
printf '{"objects": [{"name": "A"}]}\n' >"$work/assets/scenes/good.json"
printf '{"objects": [\n  {"name": "A", "components": [{"type": "NoSuchBehaviour"}]}\n]}\n' >"$work/assets/scenes/broken.json"

check "help lists the options" 0 "--headless" -- --help
check "a headless run steps its frames" 0 'ran 5 frames of scene "good"' -- --headless --frames 5 --assets "$work/assets" --save "$work/save.db"
check "the first scene of the build list is the default" 0 'scene "good"' -- --headless --frames 1 --assets "$work/assets" --save "$work/save.db"
check "a bad scene names file, line and object" 1 "broken.json:2: A: unknown component \"NoSuchBehaviour\"" -- --headless --scene broken --assets "$work/assets" --save "$work/save.db"
check "an unknown scene is named" 1 'unknown scene "missing"' -- --headless --scene missing --assets "$work/assets" --save "$work/save.db"
check "an unknown option is refused" 2 'unknown option "--fast"' -- --fast
check "a bad number is refused" 2 "--frames needs a number" -- --headless --frames many
prefix=(env -u DISPLAY -u WAYLAND_DISPLAY)
check "without a display the program points to --headless" 2 "--headless" --
prefix=(env)
check "the shipped sandbox scene runs" 0 'scene "sandbox"' -- --headless --scene sandbox --frames 3 --assets "$source_dir/assets" --save "$work/save.db"

check "a run can be recorded" 0 'ran 30 frames' -- --headless --frames 30 --dt 0.02 --seed 9 --assets "$work/assets" --save "$work/save.db" --record "$work/run.rec"
if ! head -1 "$work/run.rec" | grep -qx "mechtown-input 1"; then echo "FAIL the recording has no header"; failures=$((failures + 1)); fi
check "a recording replays for as many frames as it lasted" 0 'ran 30 frames' -- --headless --assets "$work/assets" --save "$work/save.db" --replay "$work/run.rec"
printf 'mechtown-input 1\nseed 1\ndt 0.02\n5 key down nosuchkey\n' >"$work/bad.rec"
check "a bad recording names file and line" 1 "bad.rec:4:" -- --headless --assets "$work/assets" --save "$work/save.db" --replay "$work/bad.rec"

printf 'not a database at all, just bytes' >"$work/damaged.db"
check "a damaged save file is moved aside, not fatal" 0 "damaged" -- --headless --frames 1 --assets "$work/assets" --save "$work/damaged.db"

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
