#!/usr/bin/env bash
# clang-tidy 14 with the project's .clang-tidy over the sources of the Release build's
# compile_commands.json (build/, configured if needed). Ends non-zero on any finding.
#   tools/tidy.sh              # every source of the build
#   tools/tidy.sh --changed    # the sources a change touches (tools/test.sh runs this)
#   tools/tidy.sh FILE...      # these files; a header stands for the sources that include it
# The change is HEAD against $SLOTS_TIDY_BASE (a commit or branch; counted from where HEAD
# forked from it), else against HEAD's first parent, the previous landed commit (for a merge,
# everything it brought), plus what is not committed yet. A change to the configuration
# (.clang-tidy, this script, a CMakeLists.txt) checks every source, as does a clone that lacks
# the base (a shallow one). $SLOTS_TIDY_JOBS: parallel runs (default: every core).
# fuzz/ is not in the Release build, so clang-tidy does not see it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
mode=all
case "${1:-}" in
  --changed)
    mode=changed
    shift
    ;;
  -h | --help)
    sed -n '2,12s/^# \{0,1\}//p' "$0"
    exit 0
    ;;
  -*)
    echo "tools/tidy.sh: unknown option \"$1\" (see --help)" >&2
    exit 2
    ;;
  "") ;;
  *) mode=files ;;
esac

tidy=${CLANG_TIDY:-clang-tidy-14}
if ! command -v "$tidy" >/dev/null; then
  echo "tools/tidy.sh: $tidy is not installed (tools/setup.sh installs clang-tidy)" >&2
  exit 2
fi
jobs=${SLOTS_TIDY_JOBS:-$(nproc 2>/dev/null || echo 2)}

# The compile database of the Release tree; configuring is quick and picks up new files.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
mapfile -t sources < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' build/compile_commands.json |
  sed "s|^$root/||" | sort -u)

# The sources that stand for one changed file: itself when it is compiled, else (a header)
# every source that includes it by name; a header is checked inside each of them.
sources_for() {
  local file=$1
  case "$file" in
    *.cpp)
      printf '%s\n' "${sources[@]}" | grep -Fx -- "$file" || true
      ;;
    *.h)
      local name
      name=$(basename "$file" | sed 's/[.]/[.]/g')
      printf '%s\n' "${sources[@]}" | xargs -r grep -lE "^#include \"([^\"]*/)?$name\"" -- || true
      ;;
  esac
}

selected=()
case "$mode" in
  all)
    selected=("${sources[@]}")
    ;;
  files)
    for f in "$@"; do
      mapfile -t -O "${#selected[@]}" selected < <(sources_for "${f#"$root"/}")
    done
    ;;
  changed)
    base=""
    if [ -n "${SLOTS_TIDY_BASE:-}" ]; then
      base=$(git merge-base "$SLOTS_TIDY_BASE" HEAD 2>/dev/null || true)
      [ -n "$base" ] || echo "tidy: no common commit with $SLOTS_TIDY_BASE; every source is checked" >&2
    else
      base=$(git rev-parse --verify -q 'HEAD^1' || true)
      [ -n "$base" ] || echo "tidy: HEAD has no parent here (a shallow clone?); every source is checked" >&2
    fi
    if [ -z "$base" ]; then
      selected=("${sources[@]}")
    else
      mapfile -t changed < <({
        git diff --name-only --diff-filter=d "$base"
        git ls-files --others --exclude-standard
      } | sort -u)
      if printf '%s\n' "${changed[@]}" | grep -qE '(^|/)(CMakeLists[.]txt|[.]clang-tidy)$|^tools/tidy[.]sh$'; then
        echo "tidy: the configuration changed since $(git rev-parse --short "$base"); every source is checked" >&2
        selected=("${sources[@]}")
      else
        for f in "${changed[@]}"; do
          mapfile -t -O "${#selected[@]}" selected < <(sources_for "$f")
        done
      fi
    fi
    ;;
esac
mapfile -t selected < <(printf '%s\n' "${selected[@]}" | sed '/^$/d' | sort -u)
if [ ${#selected[@]} -eq 0 ]; then
  echo "tidy: no source to check"
  exit 0
fi

# One run per source, each written to its own log, so parallel output never interleaves.
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
printf '%s\0' "${selected[@]}" | xargs -0 -P "$jobs" -I{} sh -c '
  log="$1/$(printf "%s" "$2" | tr / _).log"
  "$0" -p build --quiet "$2" >"$log" 2>&1 || echo "$2" >>"$log.failed"
' "$tidy" "$logs" {}
failed=$(find "$logs" -name '*.failed' | wc -l)
# A header's finding shows once, however many sources include it.
findings=$(cat "$logs"/*.log | grep -E '^[^ ].*:[0-9]+:[0-9]+: (warning|error): ' | sort -u || true)
if [ "$failed" -eq 0 ]; then
  echo "tidy: ${#selected[@]} sources, no finding"
  exit 0
fi
if [ -z "$findings" ]; then
  # clang-tidy failed without a finding (a source it could not compile): show why.
  cat "$logs"/*.log >&2
  echo "tidy: clang-tidy failed on $failed of ${#selected[@]} sources" >&2
  exit 2
fi
for f in "$logs"/*.failed; do
  cat "${f%.failed}"
done | grep -vE '^[0-9]+ (warnings?|errors?) (generated|treated as errors)|^Suppressed [0-9]+ warnings|^Use -header-filter|^Error while processing' >&2 || true
count=$(printf '%s\n' "$findings" | wc -l)
echo "tidy: $count finding(s) in ${#selected[@]} sources checked:" >&2
printf '%s\n' "$findings" | sed "s|^$root/||; s/^/  /" >&2
exit 1
