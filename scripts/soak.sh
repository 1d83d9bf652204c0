#!/usr/bin/env bash
# Plays the level with the autoplay under the address, undefined-behaviour and leak sanitizers
# for SECONDS (default 120), sampling the game's memory every SAMPLE seconds (default 10):
#   scripts/soak.sh [SECONDS] [SAMPLE]
# Builds the asan preset first. One run of the game for the whole time: the bot wins a level,
# goes on with the next (--keep-playing) and is stopped with SIGTERM when the time is up, so its
# quit step and the leak check run. Fails on any sanitizer report, on a game that ends before
# the time is up or exits other than by the stop, and when its resident memory grows more than
# 5 % from a sixth of the time (minute 10 of an hour), but not before its first minute (the
# menus and the level's load), to the end, read from the lowest samples (below). Samples:
# build/soak/memory.csv.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-120}"
sample="${2:-10}"
out=build/soak
bash scripts/build.sh asan >/dev/null
rm -rf "$out"
mkdir -p "$out"
game=build/asan/app/mechtown

# 86: a sanitizer's report (the bot's "did not win" is 1, a stop signal 143). The address
# sanitizer holds freed memory back (256 MB by default) to catch late use; so much of it would
# read as growth for the first minutes, so it holds 32 MB, still the most recent frees.
export ASAN_OPTIONS="detect_leaks=1:exitcode=86:abort_on_error=0:quarantine_size_mb=32"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=86"
export LSAN_OPTIONS="exitcode=86"

# Running and not yet a zombie (kill -0 succeeds on a zombie until it is waited for).
alive() {
  local state
  state=$(awk '/^State:/ { print $2 }' "/proc/$1/status" 2>/dev/null || true)
  [ -n "$state" ] && [ "$state" != Z ]
}

echo "run,seconds,rss_kb" >"$out/memory.csv"
start=$(date +%s)
run=0
failed=0
while [ $(( $(date +%s) - start )) -lt "$seconds" ]; do
  run=$((run + 1))
  log="$out/run$run.log"
  "$game" --headless --autoplay --keep-playing --frames 2000000000 --seed "$run" \
    --save "$out/save$run.db" >"$log" 2>&1 &
  pid=$!
  began=$(date +%s)
  while alive "$pid"; do
    now=$(date +%s)
    if [ $((now - start)) -ge "$seconds" ]; then
      kill -TERM "$pid" 2>/dev/null || true
      break
    fi
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
    [ -n "$rss" ] && echo "$run,$((now - began)),$rss" >>"$out/memory.csv"
    for _ in $(seq "$sample"); do
      alive "$pid" || break
      [ $(( $(date +%s) - start )) -ge "$seconds" ] && break
      sleep 1
    done
  done
  code=0
  wait "$pid" || code=$?
  ended=$(( $(date +%s) - start ))
  echo "soak: run $run ended with exit $code after $(( $(date +%s) - began )) s: $(tail -1 "$log")"
  # 0: stopped having won a level, 1: stopped before its first win (two minutes under the
  # sanitizers may be too short for one), 143: the stop took longer than the game allows.
  if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$log" || ! grep -qw "$code" <<<"0 1 143" ||
    [ "$ended" -lt "$seconds" ]; then
    echo "soak: run $run failed (exit $code), see $log:" >&2
    grep -E -A12 'ERROR: |runtime error:' "$log" | head -40 >&2 || tail -20 "$log" >&2
    failed=1
  fi
done

# Memory growth of the longest run: the lowest sample of a sixth of its length from its mark (a
# sixth in, a minute at least) against the lowest of its last sixth. Lows, because a level load
# holds two scenes for a moment, and a peak caught by one sample is not growth; a leak raises
# the lows too.
read -r longest growth from to < <(awk -F, 'NR > 1 { n[$1]++; t[$1, n[$1]] = $2; r[$1, n[$1]] = $3 }
  END {
    best = ""; for (k in n) if (best == "" || t[k, n[k]] > t[best, n[best]]) best = k
    if (best == "") { print "none 0 0 0"; exit }
    last = n[best]; span = t[best, last] / 6; mark = span; if (mark < 60) mark = 60
    a = -1; b = -1
    for (i = 1; i <= last; i++) {
      if (t[best, i] >= mark && t[best, i] < mark + span && (a < 0 || r[best, i] < a)) a = r[best, i]
      if (t[best, i] >= t[best, last] - span && (b < 0 || r[best, i] < b)) b = r[best, i]
    }
    if (a < 0) a = r[best, last]
    printf "%s %.2f %d %d\n", best, (b - a) * 100.0 / a, a, b
  }' "$out/memory.csv")
echo "soak: $run runs in ${seconds}s; longest run $longest: ${from} kB -> ${to} kB (${growth} %) lowest from a sixth in (a minute at least) against the lowest of its last sixth"
if awk -v g="$growth" 'BEGIN { exit !(g > 5) }'; then
  echo "soak: memory grew more than 5 %" >&2
  failed=1
fi
[ "$failed" -eq 0 ] && echo "soak: no sanitizer report, no crash"
exit "$failed"
