#!/usr/bin/env bash
# Sets everything up, builds, and runs the whole test suite of one preset (default: "default";
# "asan" builds with the address and undefined-behaviour sanitizers).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
bash scripts/build.sh "$preset"
ctest --preset "$preset"
