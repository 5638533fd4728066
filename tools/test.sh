#!/usr/bin/env bash
# Builds everything and runs the whole suite twice: the normal build and the
# sanitizer (ASan + UBSan) build; between them the browser build and its tests in Chromium.
# Then a clang build runs every libFuzzer target briefly (SLOTS_FUZZ_SECONDS each, 10 by default) from its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" -LE web
# The browser build (its libraries from Debian's sources, cached in build-web/deps) and its
# tests in Chromium.
SLOTS_WEB_JOBS=$jobs tools/web.sh --build-only
ctest --test-dir build --output-on-failure -L web
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSLOTS_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
# The whole-program runs (label whole) check that tests leave no state behind; the Release
# stage has made that check, and under the sanitizers they would only repeat every test slowly.
# The browser tests drive the page, which the sanitizers do not build.
ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE 'whole|web'

# Every fuzz target briefly: SLOTS_FUZZ_SECONDS each (10 by default, so the ten targets
# take under two minutes); tools/fuzz.sh SECONDS runs them longer.
tools/fuzz.sh "${SLOTS_FUZZ_SECONDS:-10}"
