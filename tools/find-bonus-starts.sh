#!/usr/bin/env bash
# Finds, for each machine that hosts a bonus game of its own, a clock start at which the
# contact sheet's open player (tools/sheet-players.sh) wins that bonus game with a few single
# spins 5 s apart, played through the lobby like a player on the headless game (virtual time,
# so the same start and spins always give the same reels):
#   tools/find-bonus-starts.sh [BUILD] [MACHINE...]     (BUILD default build; machines 0 1 2 4 6 7 8)
# Prints one line per machine, "MACHINE|OFFSET|SPINS|LAYER": the clock starts OFFSET seconds
# after the first day, and the SPINS-th spin wins the LAYER, which the next start of the game
# offers again (the game keeps a bonus game it was closed in: PlayResume). tools/contact-sheet.sh
# keeps the lines it found. SLOTS_BONUS_MAX_SPINS (40) and SLOTS_BONUS_MAX_OFFSET (300) bound
# the search.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ $# -gt 0 ] && shift
slots=$build/apps/slots/slots
[ -x "$slots" ] || { echo "find-bonus-starts: $slots is not built" >&2; exit 1; }
# shellcheck source=tools/sheet-players.sh
source tools/sheet-players.sh
machines=("$@")
[ ${#machines[@]} -gt 0 ] || machines=(0 1 2 4 6 7 8)
max_spins=${SLOTS_BONUS_MAX_SPINS:-40}
max_offset=${SLOTS_BONUS_MAX_OFFSET:-300}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy
open_player "$work/open"

# The bonus layer each machine's scene opens (docs/bonus.md).
layer_of() {
  case $1 in
    0) echo LayerBonusTwoSame ;; 1) echo LayerBonusPharaoh ;; 2) echo LayerBonusSleepingTreasure ;;
    4) echo LayerBonusGuessAnimal ;; 6) echo LayerBonusPickGrape ;; 7) echo LayerBonusFindTwoKind ;;
    8) echo LayerBonusGuessPoker ;; *) return 1 ;;
  esac
}

# Plays STEPS headless on a copy of the open player from the clock start OFFSET into DIR.
play() {
  local dir=$1 offset=$2 steps=$3
  rm -rf "$dir"
  cp -r "$work/open" "$dir"
  tr ';' '\n' <<<"$steps" >"$dir.txt"
  "$slots" --headless --data-dir "$dir" --clock-start $((day + offset)) --script "$dir.txt" 2>/dev/null
}

# True when the player in DIR, started again, is offered LAYER.
offered() {
  printf 'wait 12\ndump\n' >"$1.again"
  "$slots" --headless --data-dir "$1" --clock-start $((day + 3600)) --script "$1.again" >"$1.log" 2>/dev/null
  grep -q "^ *$2\$" "$1.log"
}

for m in "${machines[@]}"; do
  layer=$(layer_of "$m") || { echo "find-bonus-starts: machine $m has no bonus game of its own" >&2; exit 1; }
  found=
  for ((offset = 0; offset <= max_offset && !found; ++offset)); do
    # One run of every spin, the scene written out after each: the first spin after which the
    # announcement or the layer shows is the one that won it (or, the announcement over
    # already, the one before).
    steps=$(spins_road "$m" "$max_spins" | sed 's/wait 5/wait 5;dump/g')
    first=$(play "$work/try" $offset "$steps" |
      awk -v layer="$layer" '/^SlotUIScene/ { n++ } !first && n && ($1 == layer || /text="BONUS GAME!"/) { first = n }
        END { if (first) print first }') || true
    [ -n "$first" ] || continue
    for spins in "$first" $((first - 1)); do
      [ "$spins" -ge 1 ] || continue
      play "$work/try" $offset "$(spins_road "$m" "$spins")" >/dev/null
      if offered "$work/try" "$layer"; then
        echo "$m|$offset|$spins|$layer"
        found=1
        break
      fi
    done
  done
  [ -n "$found" ] || { echo "find-bonus-starts: no start within $max_offset s wins machine $m a bonus game in $max_spins spins" >&2; exit 1; }
done
