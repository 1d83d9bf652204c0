#!/usr/bin/env bash
# Sets everything up, builds, and runs the whole test suite of one preset (default: "default";
# "asan" builds with the address and undefined-behaviour sanitizers; "web" builds the browser
# version and runs its unit suite under node and its browser tests in headless chromium).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
if [ "$preset" = web ]; then
  bash scripts/web-build.sh
  # Tests that need a process or a display cannot run under node: skipped by name, with why.
  skips=()
  while IFS=$'\t' read -r name reason; do
    case "$name" in ''|'#'*) continue ;; esac
    echo "test.sh web: skipping $name: $reason"
    # A parameterised case's name goes on with "  # GetParam() = ..." in CTest's list.
    skips+=("^${name//./\\.}( |\$)")
  done < web/tests/unit-skips.txt
  exclude="$(IFS='|'; echo "${skips[*]}")"
  ctest --preset web ${exclude:+-E "$exclude"}
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
  MECHTOWN_SHOTS="${MECHTOWN_SHOTS:-$PWD/build/web/shots}" \
    node --test --test-concurrency=1 web/tests/
  exit 0
fi
bash scripts/build.sh "$preset"
ctest --preset "$preset"
