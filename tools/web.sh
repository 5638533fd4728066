#!/usr/bin/env bash
# Builds the game for the browser into build-web/ and serves it on http://127.0.0.1:8000/.
#   tools/web.sh              build, then serve until Ctrl-C
#   tools/web.sh --build-only build only (the web tests serve it themselves)
# The libraries (SDL2 and its add-ons, FreeType, HarfBuzz, SQLite) are built once from
# Debian's source packages into build-web/deps/ and again only when their versions change;
# the resources are the native build's (build/resources).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
serve=1
for arg in "$@"; do
  case "$arg" in
    --build-only) serve= ;;
    *) echo "usage: tools/web.sh [--build-only]" >&2; exit 2 ;;
  esac
done
tools/setup.sh
# All cores for the libraries in CI; a shared machine gets a few.
jobs=${SLOTS_WEB_JOBS:-$(if [ -n "${CI:-}" ]; then nproc; else echo 6; fi)}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs" --target resources

tools/web/libs.sh build-web/deps/src build-web/deps/prefix "$jobs"

# Built for size (-Os): the wasm is what a player downloads, and a frame costs the main thread
# well under a millisecond either way.
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=MinSizeRel -DSLOTS_BUILD_TESTS=OFF -DSLOTS_BUILD_BENCH=OFF \
  -DSLOTS_WEB_RESOURCES="$root/build/resources" >/dev/null
cmake --build build-web -j "$jobs" --target slots-web
page=build-web/apps/slots
echo "web: the page is in $page (slots.html, slots.js, slots.wasm, slots.data)"
if [ -n "$serve" ]; then
  exec node tools/web/serve.mjs "$page" 8000
fi
