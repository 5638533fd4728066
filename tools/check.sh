#!/usr/bin/env bash
# The quick loop between commits: the formatting check, the Release build in build/ and the
# unit, scene, simulator and window tests (labels unit, sim and sdl), about a minute on two
# cores. The whole-program runs, the report pages, the sanitizer build, clang-tidy and the
# fuzz targets are left to tools/test.sh, the whole suite CI runs.
#   tools/check.sh                 # every core
#   SLOTS_JOBS=6 tools/check.sh    # at most six builds and tests at once
#   tools/check.sh -R Poker        # further arguments go to ctest (here: only tests named *Poker*)
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  -h | --help)
    sed -n '2,8s/^# \{0,1\}//p' "$0"
    exit 0
    ;;
esac
jobs=${SLOTS_JOBS:-$(nproc 2>/dev/null || echo 2)}
started=$SECONDS
tools/format.sh --check
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs"
built=$SECONDS
ctest --test-dir build --output-on-failure -j"$jobs" -L 'unit|sim|sdl' -LE whole "$@"
echo "check: built in $((built - started)) s, tested in $((SECONDS - built)) s"
