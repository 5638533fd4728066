#!/usr/bin/env bash
# Builds the game (slots) and its resource folder and starts it in its window, with the
# given arguments (slots --help lists them). Without a display it says what to run instead.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p build
echo "Building slots (the first build takes a few minutes; the log is build/run-build.log)..." >&2
if ! { cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build -j"$jobs" --target slots; } \
  >build/run-build.log 2>&1; then
  tail -n 40 build/run-build.log >&2
  echo "The build failed; the whole log is build/run-build.log." >&2
  exit 1
fi

# The window needs a display; --headless and --screenshot do not.
needs_window=1
for arg in "$@"; do
  case "$arg" in
    --headless | --screenshot | --screenshot=* | --help | -h) needs_window=0 ;;
  esac
done
if [ "$needs_window" -eq 1 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] &&
  [ -z "${SDL_VIDEODRIVER:-}" ]; then
  cat >&2 <<'MSG'
There is no display here to open the game's window on. Instead:
  tools/run.sh --headless                          # the game on virtual time, no window
  tools/run.sh --screenshot shot.png --after 3     # a picture of the window after 3 s
MSG
  exit 1
fi
exec build/apps/slots/slots "$@"
