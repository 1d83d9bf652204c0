#!/usr/bin/env bash
# Builds the browser version into build/web/site/ (the page, its glue, the program and its data).
# Installs what is missing (emscripten, chromium, node), builds the libraries into the cache
# once (scripts/web-deps.sh), then the project with the "web" preset. Arguments go to the build
# (for example --target mechtown for the page's program alone).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh web
. scripts/web-env.sh
MECHTOWN_WEB_DEPS="$(bash scripts/web-deps.sh | tail -1)"
export MECHTOWN_WEB_DEPS
cmake --preset web >/dev/null
cmake --build --preset web --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-4}" "$@"
site=build/web/site
mkdir -p "$site"
cp web/index.html web/page.js build/web/app/mechtown.js build/web/app/mechtown.wasm \
   build/web/app/mechtown.data "$site/"
echo "web-build: the page is in $site/"
