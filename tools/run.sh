#!/usr/bin/env bash
# Builds the project and starts the game (slots) with the given arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc 2>/dev/null || echo 2)" --target slots >/dev/null
exec build/apps/slots/slots "$@"
