#!/usr/bin/env bash
# The hostile rounds of docs/reliability.md ("Saved progress under attack", "Memory"), each
# printing its figures and ending 1 when a round lost something:
#   scripts/hostile-rounds.sh kills [ROUNDS]       killed writers, a bit of the log flipped (200)
#   scripts/hostile-rounds.sh two-games [ROUNDS]   two games on one fresh save at once (20)
#   scripts/hostile-rounds.sh full-disk            a full disk at start, freed 0.5 s into the run
#   scripts/hostile-rounds.sh read-only            a read-only place, with a good and a damaged file
#   scripts/hostile-rounds.sh out-of-range [JOBS]  88 out-of-range saved values, sanitizer build
#   scripts/hostile-rounds.sh memory [SECONDS]     resident memory of --keep-playing every 30 s (900)
# The default build (build/default) must be built, and for out-of-range the asan preset. The
# full-disk and read-only rounds mount a 4 MB tmpfs in a private mount namespace (root, unshare).
# Every game runs on cores 2-14 (0 and 1 are kept for timing measurements).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
game="$root/build/default/app/mechtown"
run() { taskset -c 2-14 "$@"; }
work=$(mktemp -d /tmp/mechtown-rounds-XXXXXX)
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT

# A save file holding KEY=VALUE pairs, each row with its checksum, as the game writes it;
# a backup when the last argument is --backup (a single file, rollback journal).
make_save() {
  python3 - "$@" <<'EOF'
import sqlite3, struct, sys, zlib
path, pairs = sys.argv[1], sys.argv[2:]
backup = pairs and pairs[-1] == "--backup"
if backup:
    pairs = pairs[:-1]
db = sqlite3.connect(path)
if not backup:
    db.execute("PRAGMA journal_mode=WAL")
db.execute("CREATE TABLE ints(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL, sum INTEGER)")
for pair in pairs:
    key, value = pair.rsplit("=", 1)
    value = int(value)
    total = zlib.crc32(key.encode() + struct.pack("<i", value))
    db.execute("INSERT INTO ints VALUES(?, ?, ?)", (key, value, total))
db.execute("PRAGMA user_version = 1")
db.commit()
db.close()
EOF
}

value_of() {  # FILE KEY
  sqlite3 "file:$1?immutable=1" "SELECT value FROM ints WHERE key = '$2'" 2>/dev/null || true
}

kills() {
  local rounds="${1:-200}"
  MECHTOWN_KILL_ROUNDS="$rounds" run build/default/tests/core_tests \
    --gtest_filter='*KilledWriter*' 2>&1 | grep -E 'kills after a write|OK|FAILED'
}

two_games() {
  local rounds="${1:-20}" lost=0
  mkdir -p "$work/alone"
  run "$game" --headless --autoplay --save "$work/alone/p.db" >/dev/null 2>&1
  local expected
  expected=$(value_of "$work/alone/p.db" Score)
  echo "one game alone on a fresh save: Unlocked $(value_of "$work/alone/p.db" Unlocked), Score $expected"
  for round in $(seq "$rounds"); do
    local dir="$work/two$round"
    mkdir -p "$dir"
    run "$game" --headless --autoplay --save "$dir/p.db" >"$dir/a.log" 2>&1 &
    local a=$!
    run "$game" --headless --autoplay --save "$dir/p.db" >"$dir/b.log" 2>&1 &
    local b=$!
    local codeA=0 codeB=0
    wait "$a" || codeA=$?
    wait "$b" || codeB=$?
    local told
    told=$(cat "$dir/a.log" "$dir/b.log" | grep -c 'in use by another game' || true)
    local saver=a
    grep -q 'in use by another game' "$dir/a.log" && saver=b
    local unlocked score
    unlocked=$(value_of "$dir/p.db" Unlocked)
    score=$(value_of "$dir/p.db" Score)
    local verdict=ok
    if [ "$told" != 1 ] || [ "$codeA" != 0 ] || [ "$codeB" != 0 ] || [ "$unlocked" != 1 ] ||
       [ "$score" != "$expected" ]; then
      verdict=LOST
      lost=$((lost + 1))
    fi
    echo "round $round: exits $codeA/$codeB, told $told, saving game $saver, Unlocked $unlocked, Score $score: $verdict"
  done
  echo "two games: $rounds rounds, $lost lost"
  [ "$lost" = 0 ]
}

# Runs "$@" in a private mount namespace with a 4 MB tmpfs at $work/disk.
in_small_disk() {
  mkdir -p "$work/disk"
  unshare -m bash -c 'mount --make-rprivate / && mount -t tmpfs -o size=4m tmpfs "$1" && shift && "$@"' \
    _ "$work/disk" "$@"
}

# The save newer than its backup: Score 1,200 in the file, 900 in the backup.
newer_than_backup() {  # DIR
  make_save "$1/p.db" Score=1200 Unlocked=1 mood=1
  make_save "$1/p.db.bak" Score=900 Unlocked=1 mood=1 --backup
}

full_disk_inside() {
  local disk="$1"
  newer_than_backup "$disk"
  dd if=/dev/zero of="$disk/filler" bs=64k 2>/dev/null || true
  # The log outside the full disk. The bot wins level 1 in under two seconds here, so the disk
  # frees up half a second in, after the store's open and before the win is saved.
  taskset -c 2-14 "$game" --headless --autoplay --save "$disk/p.db" >"$work/full.log" 2>&1 &
  local pid=$!
  sleep 0.5
  rm -f "$disk/filler"
  local code=0
  wait "$pid" || code=$?
  echo "exit $code"
  grep -E 'warning|error|can be used again' "$work/full.log" | cut -c1-260 || true
  echo "Score in the file: $(value_of "$disk/p.db" Score), in the backup: $(value_of "$disk/p.db.bak" Score)"
}

full_disk() {
  local reference="$work/reference"
  mkdir -p "$reference"
  newer_than_backup "$reference"
  run "$game" --headless --autoplay --save "$reference/p.db" >"$reference/game.log" 2>&1
  local expected
  expected=$(value_of "$reference/p.db" Score)
  echo "the same run on a disk with space: Score $expected"
  local out
  out=$(in_small_disk bash -c "$(declare -f run make_save value_of newer_than_backup full_disk_inside); game='$game'; work='$work'; full_disk_inside \"\$0\"" "$work/disk")
  echo "$out"
  local got
  got=$(echo "$out" | sed -n 's/^Score in the file: \([0-9-]*\),.*/\1/p')
  local warnings
  warnings=$(echo "$out" | grep -c '^\[warning\]' || true)
  if [ "$got" = "$expected" ] && [ "$warnings" = 1 ] && echo "$out" | grep -q '^exit 0$' &&
     echo "$out" | grep -q 'can be used again' && ! echo "$out" | grep -q 'with the backup'; then
    echo "full disk: 0 lost"
  else
    echo "full disk: LOST (expected Score $expected and one warning)"
    return 1
  fi
}

read_only_inside() {
  local disk="$1" damaged="$2"
  newer_than_backup "$disk"
  if [ "$damaged" = 1 ]; then
    head -c 8192 /dev/urandom >"$disk/p.db"
  fi
  mount -o remount,ro "$disk"
  local code=0
  run "$game" --headless --autoplay --save "$disk/p.db" --verbose >"$work/ro.log" 2>&1 || code=$?
  echo "exit $code"
  grep -E '^\[(warning|error)\]' "$work/ro.log" || true
}

read_only() {
  local lost=0
  for damaged in 0 1; do
    local out
    out=$(in_small_disk bash -c "$(declare -f run make_save value_of newer_than_backup read_only_inside); game='$game'; work='$work'; read_only_inside \"\$0\" $damaged" "$work/disk")
    echo "--- read-only place, $([ "$damaged" = 1 ] && echo "a damaged file" || echo "a good file newer than its backup"):"
    echo "$out"
    local warnings
    warnings=$(echo "$out" | grep -c '^\[warning\]' || true)
    if ! echo "$out" | grep -q '^exit 0$' || [ "$warnings" != 1 ]; then
      lost=$((lost + 1))
    elif [ "$damaged" = 0 ] && echo "$out" | grep -q 'with the backup'; then
      lost=$((lost + 1))
    elif [ "$damaged" = 1 ] && ! echo "$out" | grep -q 'playing on with the backup'; then
      lost=$((lost + 1))
    fi
  done
  echo "read-only: $lost lost"
  [ "$lost" = 0 ]
}

out_of_range_one() {  # KEY VALUE
  local dir="$work/range-$3"
  mkdir -p "$dir"
  make_save "$dir/p.db" "$1=$2"
  local code=0
  ASAN_OPTIONS="detect_leaks=1:exitcode=86" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=86" \
    run "$root/build/asan/app/mechtown" --headless --autoplay --mode 1 --level 1 --frames 300 \
    --save "$dir/p.db" >"$dir/game.log" 2>&1 || code=$?
  local reports
  reports=$(grep -cE 'runtime error|ERROR: (Address|Leak)Sanitizer' "$dir/game.log" || true)
  local robot
  robot=$(grep -o 'The saved robot .*' "$dir/game.log" | head -1 || true)
  # The bot need not win in 300 frames (exit 1); a sanitizer's report exits 86.
  echo "$1=$2: exit $code, $reports sanitizer reports${robot:+, \"$robot\"}"
}

out_of_range() {
  local jobs="${1:-4}"
  if [ ! -x "$root/build/asan/app/mechtown" ]; then
    echo "build the asan preset first: cmake --preset asan && cmake --build --preset asan" >&2
    return 2
  fi
  local keys=("Score" "Break" "Rate Seen" "Unlocked" "Unlocked1" "Unlocked2" "SelectedHorse" "mood"
              "LevelOpen" "Robot" "SelectedHorse1")
  local values=(2147483647 -2147483648 -1 9 2147483646 -7 11 1000000)
  local n=0
  : >"$work/range.txt"
  for key in "${keys[@]}"; do
    for value in "${values[@]}"; do
      n=$((n + 1))
      out_of_range_one "$key" "$value" "$n" >>"$work/range.txt" &
      while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 0.2; done
    done
  done
  wait
  sort "$work/range.txt"
  local bad
  bad=$(grep -cvE ', 0 sanitizer reports' "$work/range.txt" || true)
  echo "out of range: $n runs, $bad with a sanitizer report or a crash"
  ! grep -qE 'exit (86|1[3-9][0-9])' "$work/range.txt" && [ "$bad" = 0 ]
}

memory() {
  local seconds="${1:-900}"
  # Not through run(): a function in the background is a shell of its own, and $! would be it.
  taskset -c 2-14 "$game" --headless --autoplay --keep-playing --frames 2000000000 \
    --save "$work/mem.db" >"$work/mem.log" 2>&1 &
  local pid=$!
  local start
  start=$(date +%s)
  echo "time,rss_kb,level_loads"
  for t in $(seq 30 30 "$seconds"); do
    sleep $((start + t - $(date +%s)))
    local rss loads
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
    loads=$(grep -c 'navigation mesh of' "$work/mem.log" || true)
    printf '%d:%02d,%s,%s\n' $((t / 60)) $((t % 60)) "$rss" "$loads"
  done
  kill -TERM "$pid"
  wait "$pid" || true
}

what="${1:-}"
shift || true
case "$what" in
  kills) kills "$@" ;;
  two-games) two_games "$@" ;;
  full-disk) full_disk ;;
  read-only) read_only ;;
  out-of-range) out_of_range "$@" ;;
  memory) memory "$@" ;;
  *) sed -n '2,12p' "$0" >&2; exit 2 ;;
esac
