#!/usr/bin/env bash
# Checks the formatting and clang-tidy first, then builds everything and runs the whole suite
# twice: the normal build and the sanitizer (ASan + UBSan) build; between them the contact
# sheet, the browser build and its tests in Chromium. Then a clang build runs every libFuzzer
# target briefly (SLOTS_FUZZ_SECONDS each, 10 by default) from its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
# Cheap checks first, so a badly formatted change fails in seconds; then clang-tidy over the
# sources the change touches (every source when its configuration changed; SLOTS_TIDY_BASE
# names the commit to compare with, by default the previous one: tools/tidy.sh --help).
tools/format.sh --check
tools/tidy.sh --changed
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" -LE web
# Every screen drawn in the window (offscreen): a screen that cannot be drawn fails the run.
SLOTS_SHEET_JOBS=${SLOTS_SHEET_JOBS:-6} tools/contact-sheet.sh build/contact-sheet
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

# Every fuzz target briefly: SLOTS_FUZZ_SECONDS each (10 by default, so all of fuzz/ takes
# about two minutes); tools/fuzz.sh SECONDS runs them longer.
tools/fuzz.sh "${SLOTS_FUZZ_SECONDS:-10}"
