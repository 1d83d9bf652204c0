#!/usr/bin/env bash
# Plays every level of the three game modes with the autoplay, each from a fresh save, and
# writes the table of docs/levels.md: per level its goal, won or not, game time, deaths and the
# counted contacts per minute of play.
#   scripts/levels.sh [JOBS]
# JOBS levels run at once (default 4, at most 6: the machine is shared). Builds the default
# preset first (its build jobs: BUILD_JOBS, default 4). Each run is headless with a fixed seed and frame time, so the table is the same
# on every machine; the logs are kept in build/levels/.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${1:-4}"
if [ "$jobs" -gt 6 ]; then jobs=6; fi
if [ "$jobs" -lt 1 ]; then jobs=1; fi
cmake --preset default >/dev/null
cmake --build --preset default --parallel "${BUILD_JOBS:-4}" >/dev/null
game=build/default/app/mechtown
out=build/levels
# The bot's bound: 20 minutes of game time, past the longest goal (17 minutes, game mode 1
# level 10), so a slow win still shows as a win with its time.
frames=36000
rm -rf "$out"
mkdir -p "$out"

# One level: MODE LEVEL. Its own save, so no level starts from another's progress.
play() {
  local mode=$1 level=$2 name="m$1l$2"
  "$game" --headless --autoplay --mode "$mode" --level "$level" --dt 0.0333333 --seed 1 \
    --frames "$frames" \
    --assets assets --save "$out/$name.db" --verbose >"$out/$name.log" 2>&1 || true
}
export -f play
export game out frames
for mode in 1 2 3; do
  for level in 1 2 3 4 5 6 7 8 9 10; do echo "$mode $level"; done
done | xargs -P "$jobs" -n 2 bash -c 'play "$0" "$1"'

python3 - "$out" docs/levels.md <<'EOF'
import pathlib, re, sys

out, doc = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
# What each level asks for: game mode 1 points-contacts, game mode 2 level + 1 destructions,
# game mode 3 a count of one kind.
MODE1 = [150, 300, 450, 700, 1000, 1300, 1700, 1900, 2100, 2500]
MODE3 = [(6, "buildings"), (4, "cars"), (6, "trees"), (4, "civilians"), (9, "buildings"),
         (8, "cars"), (20, "trees"), (8, "civilians"), (15, "buildings"), (20, "buildings")]


def goal(mode, level):
    if mode == 1:
        return MODE1[level - 1], f"{MODE1[level - 1]} props", 2 + 1.5 * level
    if mode == 2:
        return level + 1, f"{level + 1} destroyed", 10
    count, kind = MODE3[level - 1]
    return count, f"{count} {kind}", 10


rows, met = [], 0
for mode in (1, 2, 3):
    for level in range(1, 11):
        text = (out / f"m{mode}l{level}.log").read_text(errors="replace")
        count, wanted, minutes = goal(mode, level)
        won = re.search(r"autoplay won the level in ([0-9.]+) s of game time .*?(\d+) deaths", text)
        if won:
            seconds, deaths = float(won.group(1)), int(won.group(2))
            per_minute = count / (seconds / 60) if seconds > 0 else 0
            ok = seconds <= minutes * 60 and deaths <= 1
            met += ok
            rows.append(f"| {mode} | {level} | {wanted} | won | {seconds / 60:.1f} | "
                        f"{minutes:g} | {deaths} | {per_minute:.1f} | {'yes' if ok else 'no'} |")
        else:
            lost = re.search(r"mechtown: (.*)", text.split("\n[debug]")[-1]) or \
                re.search(r"^mechtown: (.*)$", text, re.M)
            why = lost.group(1) if lost else "no outcome line"
            died = re.search(r"(\d+) deaths", why)
            rows.append(f"| {mode} | {level} | {wanted} | not won in 20 | - | {minutes:g} | "
                        f"{died.group(1) if died else '-'} | - | no |")

table = "\n".join(["| mode | level | goal | outcome | game minutes | within (min) | deaths | "
                   "counted per minute | goals met |",
                   "|---|---|---|---|---|---|---|---|---|"] + rows)
text = doc.read_text() if doc.exists() else ""
start, end = "<!-- levels table: scripts/levels.sh -->", "<!-- end of levels table -->"
block = f"{start}\n{table}\n\n{met} of 30 levels won within their goals.\n{end}"
if start in text and end in text:
    text = text[:text.index(start)] + block + text[text.index(end) + len(end):]
else:
    text = text.rstrip() + "\n\n" + block + "\n"
doc.write_text(text)
print(f"{met} of 30 levels won within their goals; table in {doc}")
EOF
