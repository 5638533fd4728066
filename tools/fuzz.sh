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

# Million-deep nestings of arrays and of objects, the same for every target.
mkdir -p build-fuzz/deep
deep=(build-fuzz/deep/arrays build-fuzz/deep/objects)
if [ ! -f build-fuzz/deep/objects ]; then
  { head -c 1000000 /dev/zero | tr '\0' '['; head -c 1000000 /dev/zero | tr '\0' ']'; } >build-fuzz/deep/arrays
  { for _ in $(seq 1000); do printf '{"a":%.0s' $(seq 1000); done; printf '0'; head -c 1000000 /dev/zero | tr '\0' '}'; } >build-fuzz/deep/objects
fi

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
  rm -f "$corpus/deep-nesting"  # kept apart (below): in the corpus it slows every run down
  dirs=("$corpus")
  [ -d "fuzz/corpus/$name" ] && dirs+=("fuzz/corpus/$name")
  log=build-fuzz/$name.log
  echo "fuzzing $name for ${seconds}s" >&2
  status=0
  # First the million-deep nestings that once overflowed a recursive reader's stack, each
  # read once; then the fuzzing, on inputs up to 256 KiB (-max_len; libFuzzer's default of
  # 4096 bytes cannot nest deep enough to overflow a stack, 128 Ki levels can).
  if ! "$fuzzer" -timeout=60 -rss_limit_mb=2048 "${deep[@]}" >"build-fuzz/$name-deep.log" 2>&1; then
    failed=$((failed + 1))
    printf '%-20s a million-deep nesting: FAILED (see build-fuzz/%s-deep.log)\n' "$name" "$name"
    tail -n 60 "build-fuzz/$name-deep.log"
    continue
  fi
  "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -max_len=262144 \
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
