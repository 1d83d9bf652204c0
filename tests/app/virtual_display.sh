# Sourced by the window tests: a scratch folder, pass/fail reporting, and a private virtual
# display (Xvfb) that the tests' programs draw on. Sets `work`, `failures`, `passed`, `xvfb_pid`
# and exports DISPLAY; the scratch folder, the display and a game left running in `game_pid`
# go when the test ends.
work=$(mktemp -d)
xvfb_pid=""
game_pid=""
stop_game() {
    if [ -n "$game_pid" ]; then
        kill "$game_pid" 2>/dev/null
        wait "$game_pid" 2>/dev/null
        game_pid=""
    fi
}
cleanup() {
    stop_game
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

need_tools() {  # need_tools TOOL...: exits the test, naming the one missing
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "FAIL $tool is missing: run scripts/install-deps.sh"
            exit 1
        fi
    done
}

click() {  # click X Y (pixels from the top-left corner), as a person clicks: a rest, then press
    xdotool mousemove "$1" "$2"
    sleep 0.15
    xdotool mousedown 1
    sleep 0.12
    xdotool mouseup 1
}

start_display() {  # a 1280 x 720 display on a free number; exits the test when none starts
    Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 200); do
        grep -q . "$work/display" 2>/dev/null && break
        sleep 0.1
    done
    local display
    display=$(head -n 1 "$work/display" 2>/dev/null)
    if [ -z "$display" ]; then
        echo "FAIL the virtual display (Xvfb) did not start"
        exit 1
    fi
    export DISPLAY=":$display" LIBGL_ALWAYS_SOFTWARE=1
    unset WAYLAND_DISPLAY SDL_VIDEODRIVER
    # Under the sanitizers: SDL unloads Mesa and libX11 when the window closes, and libdbus
    # keeps its connection, so the leak checker would report their memory at exit, not ours
    # (render_tests checks our drawing code for leaks with those libraries kept loaded).
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
}

probe() {  # probe NAME FILE AREAS...  (areas as tests/app/screen_probe.py takes them)
    local name="$1" file="$2" out ok=0
    shift 2
    out=$(python3 "$source_dir/tests/app/screen_probe.py" "$file" "$@" 2>&1)
    [ $? -eq 0 ] && ! grep -q FAIL <<<"$out" && ok=1
    report "$name" "$ok" "$out"
}

absent() {  # absent NAME FILE AREA: passes when the area does NOT show its colour
    local name="$1" out ok=0
    out=$(python3 "$source_dir/tests/app/screen_probe.py" "$2" "$3" 2>&1)
    grep -q FAIL <<<"$out" && ok=1
    report "$name" "$ok" "$out"
}
