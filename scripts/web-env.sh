# Sourced by the web scripts: the environment Debian's emscripten needs to build here.
# Debian ships emscripten's library cache frozen under /usr/share; builds get a writable copy.
if ! command -v emcc >/dev/null; then
  echo "web: emcc not found (scripts/install-deps.sh web installs emscripten)" >&2
  exit 1
fi
mechtown_cache_root="${MECHTOWN_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/mechtown}"
mechtown_emver="$(emcc --version 2>/dev/null | head -1 | tr -c 'A-Za-z0-9.\n' '_')"
export EM_CACHE="$mechtown_cache_root/emcache-$(echo "$mechtown_emver" | sha256sum | cut -c1-12)"
if [ ! -f "$EM_CACHE/.copied" ]; then
  mkdir -p "$mechtown_cache_root"
  rm -rf "$EM_CACHE"
  cp -r /usr/share/emscripten/cache "$EM_CACHE"
  touch "$EM_CACHE/.copied"
fi
export EM_FROZEN_CACHE=0
# emcc's optimiser loads node modules that Debian installs outside node's default path.
export NODE_PATH="/usr/share/nodejs:/usr/lib/nodejs${NODE_PATH:+:$NODE_PATH}"
