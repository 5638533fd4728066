#!/usr/bin/env bash
# Formats the tree's C++ (every .cpp and .h git knows of, tracked or new and not ignored) with
# the project's .clang-format, in place.
#   tools/format.sh                  # format every file
#   tools/format.sh --check          # change nothing; list every file that differs, fail if any
#   tools/format.sh [--check] FILE…  # only these files
# clang-format 14 is the formatter of record: other versions lay some constructs out
# differently, so the check insists on it ($CLANG_FORMAT names another binary).
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi
case "${1:-}" in
  -h | --help)
    sed -n '2,8s/^# \{0,1\}//p' "$0"
    exit 0
    ;;
  -*)
    echo "tools/format.sh: unknown option \"$1\" (see --help)" >&2
    exit 2
    ;;
esac

formatter=${CLANG_FORMAT:-}
if [ -z "$formatter" ]; then
  for candidate in clang-format-14 clang-format; do
    if command -v "$candidate" >/dev/null; then
      formatter=$candidate
      break
    fi
  done
fi
if [ -z "$formatter" ] || ! command -v "$formatter" >/dev/null; then
  echo "tools/format.sh: clang-format 14 is not installed (tools/setup.sh installs it)" >&2
  exit 2
fi
version=$("$formatter" --version | sed -n 's/.*version \([0-9]*\)\..*/\1/p')
if [ "$version" != 14 ]; then
  echo "tools/format.sh: $formatter is version ${version:-unknown}, the tree is formatted with 14" >&2
  exit 2
fi

if [ $# -gt 0 ]; then
  files=("$@")
elif git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
else
  # A tree without git (an unpacked archive): every source folder, build trees left out.
  mapfile -t files < <(find apps bench engine fuzz game host tests tools \( -name '*.cpp' -o -name '*.h' \) \
    -type f 2>/dev/null | sort)
fi
existing=()
for f in "${files[@]}"; do
  [ -f "$f" ] && existing+=("$f")
done
if [ ${#existing[@]} -eq 0 ]; then
  exit 0
fi

jobs=$(nproc 2>/dev/null || echo 2)
if [ "$check" -eq 0 ]; then
  printf '%s\0' "${existing[@]}" | xargs -0 -n 40 -P "$jobs" "$formatter" -i --style=file
  exit 0
fi
# --dry-run --Werror names each line that would change; the list of files is what to mend.
report=$(printf '%s\0' "${existing[@]}" |
  xargs -0 -n 40 -P "$jobs" "$formatter" --dry-run --Werror --style=file 2>&1 >/dev/null || true)
differing=$(printf '%s\n' "$report" | sed -n 's/^\([^ :][^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' |
  sort -u)
if [ -z "$differing" ] && [ -z "$report" ]; then
  echo "format: ${#existing[@]} files as clang-format lays them out"
  exit 0
fi
if [ -z "$differing" ]; then
  # clang-format itself failed (a bad .clang-format, an unreadable file): show why.
  printf '%s\n' "$report" >&2
  exit 2
fi
count=$(printf '%s\n' "$differing" | wc -l)
echo "format: $count file(s) differ from clang-format's layout:" >&2
printf '%s\n' "$differing" | sed 's/^/  /' >&2
echo "run tools/format.sh to format them (or clang-format -i FILE)" >&2
exit 1
