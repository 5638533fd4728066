#!/usr/bin/env bash
# Builds the project and starts the main program with the given arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc 2>/dev/null || echo 2)" --target slots-sim >/dev/null
if [ $# -eq 0 ]; then
  set -- run --level 1 --spins 1000000
fi
exec build/apps/slots-sim/slots-sim "$@"
