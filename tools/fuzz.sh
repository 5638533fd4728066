#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, build-fuzz/) and runs each one for SECONDS (default
# 600) from its seed corpus plus what earlier runs found (build-fuzz/corpus/<name>/), one
# after the other, using -j4 at most for the build. Prints one line per target with its
# executions, and ends non-zero when any target found a crash (its reproducer is written
# as build-fuzz/<name>-crash-...). FUZZ_ONLY=name runs one target.
#   tools/fuzz.sh 3600      # an hour each
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "tools/fuzz.sh: SECONDS must be a whole number of seconds, 1 or more (got \"$seconds\")" >&2
  exit 2
fi
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DSLOTS_BUILD_FUZZ=ON -DSLOTS_BUILD_TESTS=OFF -DSLOTS_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target fuzzers

passed=0
failed=0
total_runs=0
for fuzzer in build-fuzz/fuzz/*_fuzz; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer" _fuzz)
  if [ -n "${FUZZ_ONLY:-}" ] && [ "$FUZZ_ONLY" != "$name" ]; then
    continue
  fi
  corpus=build-fuzz/corpus/$name
  mkdir -p "$corpus"
  # A million-deep nesting: the inputs that once overflowed a recursive reader's stack.
  if [ ! -f "$corpus/deep-nesting" ]; then
    { head -c 1000000 /dev/zero | tr '\0' '['; head -c 1000000 /dev/zero | tr '\0' ']'; } >"$corpus/deep-nesting"
  fi
  dirs=("$corpus")
  [ -d "fuzz/corpus/$name" ] && dirs+=("fuzz/corpus/$name")
  log=build-fuzz/$name.log
  echo "fuzzing $name for ${seconds}s" >&2
  status=0
  # -max_len: long enough for the deep nesting above (the default, 4096, is too short to
  # reach a stack overflow).
  "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -max_len=2000000 \
    -artifact_prefix="build-fuzz/$name-" "${dirs[@]}" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  runs=${runs:-0}
  total_runs=$((total_runs + runs))
  if [ "$status" -eq 0 ]; then
    passed=$((passed + 1))
    printf '%-20s %12s executions in %ss: no finding\n' "$name" "$runs" "$seconds"
  else
    failed=$((failed + 1))
    printf '%-20s %12s executions: FAILED (status %s, see %s)\n' "$name" "$runs" "$status" "$log"
    tail -n 60 "$log"
  fi
done
echo "fuzz: $passed passed, $failed failed, $total_runs executions"
[ "$failed" -eq 0 ]
