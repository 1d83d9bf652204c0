#!/usr/bin/env bash
# Runs each fuzz harness for SECONDS (default 60), one after the other:
#   scripts/fuzz.sh [SECONDS] [HARNESS...]     harnesses: json scene anim wav recording
# Builds the "fuzz" preset (clang, libFuzzer, address and undefined-behaviour sanitizers) first.
# Each harness starts from the project's own files and keeps what it learns in
# build/fuzz/corpus/NAME; an input that breaks it is written to build/fuzz/crashes/NAME/ and the
# script fails. Keep such an input as tests/fuzz/regressions/NAME/<what it broke> once fixed:
# the ordinary test suite feeds every kept input to the harness (ctest -R fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=(json scene anim wav recording)

bash scripts/install-deps.sh
cmake --preset fuzz >/dev/null
targets=()
for h in "${harnesses[@]}"; do targets+=("fuzz_$h"); done
cmake --build build/fuzz --parallel "$(nproc)" --target "${targets[@]}"

# Seeds: the same folders the regression tests read (tests/fuzz/CMakeLists.txt).
seeds() {
  case "$1" in
    json) echo assets tests/fixtures ;;
    scene) echo assets/scenes tests/fixtures ;;
    anim) echo assets/animators tests/fuzz/seeds/anim ;;
    wav) echo assets/sounds ;;
    recording) echo tests/fuzz/seeds/recording ;;
    *) echo "fuzz: no harness \"$1\" (json scene anim wav recording)" >&2; exit 2 ;;
  esac
}

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=()
for h in "${harnesses[@]}"; do
  corpus="build/fuzz/corpus/$h"
  crashes="build/fuzz/crashes/$h"
  mkdir -p "$corpus" "$crashes"
  # Big seeds (the level is megabytes) make each run slow; mutations of the small ones reach
  # as far. libFuzzer cuts longer inputs to this.
  flags=()
  case "$h" in json|scene) flags+=(-max_len=65536) ;; esac
  extra=()
  # The clip files are seeds for the clip reader inside a controller load.
  if [ "$h" = anim ]; then
    mkdir -p build/fuzz/seeds/anim
    for clip in assets/animations/*.json; do
      name="$(basename "$clip" .json)"
      { printf '{"layers": [{"states": [{"name": "S", "clip": "%s"}]}]}\n%%%%%% clip %s\n' \
          "$name" "$name"; cat "$clip"; } > "build/fuzz/seeds/anim/$name.txt"
    done
    for avatar in assets/avatars/*.json; do
      { printf '{"layers": []}\n%%%%%% avatar a\n'; cat "$avatar"; } > "build/fuzz/seeds/anim/avatar.txt"
    done
    extra+=(build/fuzz/seeds/anim)
  fi
  echo "fuzz: $h for ${seconds}s"
  # shellcheck disable=SC2046
  if ! "build/fuzz/tests/fuzz/fuzz_$h" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$crashes/" "${flags[@]}" \
      "$corpus" $(seeds "$h") "${extra[@]}" > "build/fuzz/$h.log" 2>&1; then
    failed+=("$h")
    echo "fuzz: $h broke: see build/fuzz/$h.log and $crashes/" >&2
  fi
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb|^#[0-9]+.*DONE' "build/fuzz/$h.log" | tr '\n' ' '
  echo
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: broken: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: ${harnesses[*]} ran ${seconds}s each without a finding"
