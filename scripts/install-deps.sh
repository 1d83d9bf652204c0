#!/usr/bin/env bash
# Installs every Debian package the game needs to build, test and run. Safe to run again:
# it only calls apt-get (and apt-get update) when something is missing.
set -euo pipefail

# `install-deps.sh web` adds what the browser build and its tests need.
packages=(
  build-essential cmake ninja-build pkg-config clang-format
  # clang builds the sanitizer preset and the fuzz harnesses: compiler-rt holds the address,
  # undefined-behaviour, leak and libFuzzer runtimes; llvm brings llvm-symbolizer for reports.
  clang libclang-rt-14-dev llvm
  libsdl2-dev libepoxy-dev libimgui-dev libbullet-dev librecast-dev libglm-dev
  nlohmann-json3-dev libsqlite3-dev libstb-dev libdouble-conversion-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core libgl1-mesa-dri
  # the window tests press keys and buttons through the X server and take screenshots
  xdotool imagemagick
  python3
)
if [ "${1:-}" = web ]; then
  # emscripten builds the browser version (dpkg-dev unpacks the libraries' source packages);
  # chromium runs the page's tests headless, driven by playwright-core from npm (web/).
  packages+=(emscripten dpkg-dev chromium nodejs)
  # Some machines' node comes with its own npm; Debian's is needed only where none is there.
  command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages are present"
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "install-deps: need root or sudo to install: ${missing[*]}" >&2
    exit 1
  fi
  sudo=(sudo)
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
