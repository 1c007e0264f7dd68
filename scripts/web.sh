#!/usr/bin/env bash
# Builds the browser version into a folder any static web server can serve:
#   scripts/web.sh [PAGE_DIR]     (default build-web/page)
# The libraries come from scripts/web-deps.sh (built once, then kept); the
# pack is the desktop build's orvalde.dat, or the one KESTRELUNE_PACK names.
# Play it locally with:  python3 -m http.server -d build-web/page 8000
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KESTRELUNE_WEB_BUILD:-$root/build-web}"
page="${1:-$build/page}"
pack="${KESTRELUNE_PACK:-$root/build/orvalde.dat}"
jobs="${KESTRELUNE_WEB_JOBS:-1}"

if ! command -v emcmake >/dev/null; then
  echo "web.sh: emscripten is missing (apt-get install emscripten)" >&2
  exit 1
fi
if [ ! -f "$pack" ]; then
  echo "web.sh: no pack at $pack: build the desktop game first or set KESTRELUNE_PACK" >&2
  exit 1
fi
deps="$("$root/scripts/web-deps.sh" | tail -n1)"
# emscripten's JavaScript tools need Debian's node-acorn, which a Node.js not
# from Debian does not look for.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
nice -n 19 emcmake cmake -S "$root/tools/web" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKL_WEBDEPS="$deps" "${launcher[@]}" >/dev/null
nice -n 19 cmake --build "$build" -j "$jobs"
mkdir -p "$page"
if [ "$page" != "$build/page" ]; then cp "$build"/page/* "$page"/; fi
cp "$pack" "$page/orvalde.dat"
echo "$page"
