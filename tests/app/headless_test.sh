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
check "the hands play through a window's input, so not headless" 2 "cannot go with --headless" -- --headless --autoplay-hands "$work/hands"
check "the hands need somewhere to write" 2 "needs a file path" -- --autoplay-touch ""
check "--keep-playing needs the bot" 2 "--keep-playing tells the bot to go on, so it needs --autoplay" -- --headless --keep-playing
check "a bot that goes on and wins nothing says so and fails" 1 "autoplay won 0 levels" -- --headless --autoplay --keep-playing --frames 20 --level 1 --assets "$source_dir/assets" --save "$work/bot.db"
prefix=(env -u DISPLAY -u WAYLAND_DISPLAY)
check "without a display the program points to --headless" 2 "--headless" --
prefix=(env)
check "the shipped sandbox scene runs" 0 'scene "sandbox"' -- --headless --scene sandbox --frames 3 --assets "$source_dir/assets" --save "$work/save.db"

check "a run can be recorded" 0 'ran 30 frames' -- --headless --frames 30 --dt 0.02 --seed 9 --assets "$work/assets" --save "$work/save.db" --record "$work/run.rec"
if ! head -1 "$work/run.rec" | grep -qx "mechtown-input 1"; then echo "FAIL the recording has no header"; failures=$((failures + 1)); fi
# The shipped build list: the level scene at build index 3, where the program starts.
check "the program starts at build index 0, the splash screen" 0 'scene "splash"' -- --headless --frames 3 --assets "$source_dir/assets" --save "$work/splash.db"
check "--level starts straight in the level scene" 0 'scene "prewscenenew"' -- --headless --frames 3 --level 1 --assets "$source_dir/assets" --save "$work/level.db"
check "the level runs without a warning" 0 '0 warnings' -- --headless --frames 60 --level 1 --assets "$source_dir/assets" --save "$work/level.db"
saved() {  # saved FILE KEY: the saved integer, or "none"
    python3 -c 'import sqlite3, sys
row = sqlite3.connect(sys.argv[1]).execute("SELECT value FROM ints WHERE key = ?", (sys.argv[2],)).fetchone()
print(row[0] if row else "none")' "$1" "$2"
}
expect_saved() {  # expect_saved NAME FILE KEY VALUE
    local got
    got=$(saved "$2" "$3")
    if [ "$got" = "$4" ]; then echo "ok   $1"; passed=$((passed + 1)); else echo "FAIL $1: \"$3\" is $got, wanted $4"; failures=$((failures + 1)); fi
}
expect_saved "a first start in the level plays game mode 1" "$work/level.db" mood 1
check "--mode, --level and --robot choose the run's level" 0 'scene "prewscenenew"' -- --headless --frames 3 --mode 3 --level 7 --robot 2 --assets "$source_dir/assets" --save "$work/chosen.db"
expect_saved "--mode is saved as the game mode" "$work/chosen.db" mood 3
expect_saved "--robot is saved as the selected robot" "$work/chosen.db" SelectedHorse 2
check "a later start keeps the chosen game mode" 0 'scene "prewscenenew"' -- --headless --frames 3 --level 2 --assets "$source_dir/assets" --save "$work/chosen.db"
expect_saved "the game mode stays" "$work/chosen.db" mood 3
for bad in "--mode 4:--mode needs a game mode: 1, 2 or 3, not \"4\"" \
           "--mode two:--mode needs a game mode: 1, 2 or 3, not \"two\"" \
           "--level 0:--level needs a level from 1 to 10, not \"0\"" \
           "--level 11:--level needs a level from 1 to 10, not \"11\"" \
           "--robot 5:--robot needs a robot from 0 to 4, not \"5\"" \
           "--robot -1:--robot needs a robot from 0 to 4, not \"-1\""; do
    args=${bad%%:*}
    message=${bad#*:}
    # shellcheck disable=SC2086
    out=$("$game" --headless $args --save "$work/refused.db" 2>&1)
    code=$?
    if [ "$code" -eq 2 ] && [ "$(grep -c . <<<"$out")" -eq 1 ] && grep -qF -- "$message" <<<"$out"; then
        echo "ok   $args is refused in one line"; passed=$((passed + 1))
    else
        echo "FAIL $args is refused in one line: exit $code, output:"; echo "$out" | sed 's/^/    /'; failures=$((failures + 1))
    fi
done
[ -e "$work/refused.db" ] && { echo "FAIL a refused option still started the game"; failures=$((failures + 1)); }

check "a recording replays for as many frames as it lasted" 0 'ran 30 frames' -- --headless --assets "$work/assets" --save "$work/save.db" --replay "$work/run.rec"
printf 'mechtown-input 1\nseed 1\ndt 0.02\n5 key down nosuchkey\n' >"$work/bad.rec"
check "a bad recording names file and line" 1 "bad.rec:4:" -- --headless --assets "$work/assets" --save "$work/save.db" --replay "$work/bad.rec"

printf 'not a database at all, just bytes' >"$work/damaged.db"
check "a damaged save file is moved aside, not fatal" 0 "damaged" -- --headless --frames 1 --assets "$work/assets" --save "$work/damaged.db"

check "--dt above the longest frame is refused with the limit" 2 "at most 0.333333" -- --headless --dt 100000 --assets "$work/assets" --save "$work/save.db"
check "--dt inf is refused" 2 "needs a number, not \"inf\"" -- --headless --dt inf --assets "$work/assets" --save "$work/save.db"
check "--dt 1e30 is refused" 2 "at most 0.333333" -- --headless --dt 1e30 --assets "$work/assets" --save "$work/save.db"
printf 'mechtown-input 1\nseed 1\ndt 100000\n' >"$work/slow.rec"
check "a recording with a frame time above the longest frame is refused" 1 "above the longest frame of 0.333333 s" -- --headless --assets "$work/assets" --save "$work/save.db" --replay "$work/slow.rec"
check "--dt below the shortest frame is refused with the limit" 2 "at least 0.001" -- --headless --autoplay --dt 1e-9 --assets "$work/assets" --save "$work/save.db"
printf 'mechtown-input 1\nseed 1\ndt 0.02\nend 2147483648\n' >"$work/long.rec"
check "a recording longer than a run can count is refused" 1 "more than a run can count" -- --headless --assets "$work/assets" --save "$work/save.db" --replay "$work/long.rec"
mkfifo "$work/pipe.db"
check "a save path that is a pipe is refused at once" 1 "is a named pipe" -- --headless --frames 1 --assets "$work/assets" --save "$work/pipe.db"

mkdir -p "$work/player"
echo "keep me" >"$work/player/notes.txt"
check "--save naming a folder is refused" 2 "is a folder" -- --headless --frames 1 --assets "$work/assets" --save "$work/player"
if [ ! -f "$work/player/notes.txt" ] || ls "$work" | grep -q "^player\.damaged"; then echo "FAIL the player's folder was touched"; failures=$((failures + 1)); fi
check "--save with an empty path is refused" 2 "not an empty one" -- --headless --frames 1 --assets "$work/assets" --save ""

: >"$work/empty.db"
check "an empty save file starts with a warning" 0 "is empty" -- --headless --frames 1 --assets "$work/assets" --save "$work/empty.db"

# A stop signal ends the run within a second: between frames, and also in the middle of
# something long (loading a scene of 49,000 objects, just under the loader's limit, with
# 49 components each takes seconds).
stop_within_a_second() {  # NAME ALLOWED_CODES -- ARGS...
    local name="$1" codes="$2"
    shift 3
    "$game" "$@" >"$work/stop.out" 2>&1 &
    local pid=$! code took stopped_at honoured_at=""
    sleep 0.5
    kill -TERM "$pid"
    stopped_at=$(date +%s%N)
    # Honoured: the run has ended, or the game has said it ends the process there. What the
    # system then takes to free a big scene's memory (a few hundred milliseconds on a busy
    # machine) is not counted, though the process must be gone soon after.
    for _ in $(seq 150); do
        if ! kill -0 "$pid" 2>/dev/null || grep -q "stopped by a signal" "$work/stop.out"; then
            honoured_at=$(date +%s%N)
            break
        fi
        sleep 0.02
    done
    for _ in $(seq 150); do kill -0 "$pid" 2>/dev/null || break; sleep 0.02; done
    if [ -z "$honoured_at" ] || kill -0 "$pid" 2>/dev/null; then
        echo "FAIL $name: SIGTERM was not honoured, or the process still ran 3 s later"
        kill -KILL "$pid"
        failures=$((failures + 1))
        return
    fi
    wait "$pid"
    code=$?
    took=$(( (honoured_at - stopped_at) / 1000000 ))
    if [ "$took" -gt 1000 ] || ! grep -qw "$code" <<<"$codes"; then
        echo "FAIL $name: exit $code (wanted one of $codes) after $took ms, output:"
        sed 's/^/    /' "$work/stop.out"
        failures=$((failures + 1))
    else
        echo "ok   $name ($took ms)"
        passed=$((passed + 1))
    fi
}
stop_within_a_second "SIGTERM ends a long run of frames" "0" -- --headless --frames 100000000 --dt 0.02 --assets "$work/assets" --save "$work/save.db"
mkdir -p "$work/big/scenes" "$work/big/templates"
printf '{"scenes": ["big"]}\n' >"$work/big/scenes/build.json"
awk 'BEGIN {
    c = "{\"type\": \"BoxCollider\"}, {\"type\": \"SphereCollider\"}, {\"type\": \"CapsuleCollider\"}, {\"type\": \"AudioSource\"}"
    printf "{\"objects\": ["
    for (i = 0; i < 49000; i++)
        printf "%s{\"name\": \"O%d\", \"position\": [%d, %d, 0], \"components\": [%s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, {\"type\": \"Rigidbody\", \"fields\": {\"isKinematic\": true}}]}", (i ? ", " : ""), i, (i % 200) * 3, int(i / 200) * 3, c, c, c, c, c, c, c, c, c, c, c, c
    print "]}" }' >"$work/big/scenes/big.json"
stop_within_a_second "SIGTERM ends a run stuck in a long load" "143" -- --headless --frames 1 --assets "$work/big" --save "$work/save.db"
if ! grep -q "stopped by a signal" "$work/stop.out"; then echo "FAIL a stuck stop does not say why"; failures=$((failures + 1)); fi

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
