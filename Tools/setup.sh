#!/usr/bin/env bash
# One-step set-up for a fresh Debian 12 machine.
#   bash Tools/setup.sh play [game flags...]   install what is missing, build, start the game
#   bash Tools/setup.sh test                   install what is missing, build (the browser build
#                                              too), run every test, then build and test with
#                                              no platform back end
# Safe to run again: it installs only what is missing and never prompts.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-play}
shift || true

packages=(
  build-essential cmake ninja-build pkg-config git clang-format
  libsdl2-dev libegl-dev libgles-dev libgl1-mesa-dri libegl-mesa0
  libstb-dev libfontconfig-dev fonts-noto-core fonts-dejavu-core
  libespeak-ng-dev espeak-ng-data libwebp-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fluidsynth timgm6mb-soundfont sox vorbis-tools
  clang libclang-rt-14-dev xvfb xdotool x11-utils x11-apps strace openbox heaptrack gdb
  emscripten chromium python3-fonttools
  dpkg-dev desktop-file-utils appstream lintian
)
# Node.js may come from another source that bundles npm; ask Debian only when it is missing.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)

as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Picture sources for the baker, pinned by Content/package-lock.json.
if [ ! -d Content/node_modules/@lobehub/fluent-emoji-3d ]; then
  echo "setup: installing picture sources (npm)"
  (cd Content && npm ci --no-audit --no-fund)
fi

# The browser test's driver, pinned by Web/test/package-lock.json; it drives the system's
# Chromium and never downloads a browser.
if [ ! -d Web/test/node_modules/playwright-core ]; then
  echo "setup: installing the browser test's driver (npm)"
  (cd Web/test && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund)
fi

jobs=$(nproc)
case "$mode" in
  play)
    cmake --preset release >/dev/null
    cmake --build --preset release -j "$jobs" --target tavlo
    exec ./build/release/bin/tavlo "$@"
    ;;
  test)
    cmake --preset asan >/dev/null
    cmake --build --preset asan -j "$jobs"
    # The build with every back end off must keep configuring and building (engine, shell,
    # games; their tests are the asan suite's), and its host baker bakes the browser build's
    # resources; the asan suite's browser test plays that build.
    cmake --preset nobackend >/dev/null
    cmake --build --preset nobackend -j "$jobs" --target tavlo_baker tavlo_voice_lines tavlo_games
    cmake --preset web >/dev/null
    cmake --build --preset web -j "$jobs"
    export SDL_AUDIODRIVER=dummy
    export ASAN_OPTIONS=detect_leaks=0
    ctest --preset asan -j "$jobs" --timeout 600
    ;;
  *)
    echo "usage: bash Tools/setup.sh play|test" >&2
    exit 2
    ;;
esac
