#!/usr/bin/env bash
# Sets everything up and starts the game. Extra arguments go to the game (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh default
exec ./build/default/app/mechtown "$@"
