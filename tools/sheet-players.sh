# shellcheck shell=bash disable=SC2034,SC2154
# The players and the lobby's roads that tools/contact-sheet.sh and tools/find-bonus-starts.sh
# share, so the bonus games' starts the search finds are the ones the sheet plays. Sourced, with
# $slots naming the game.

day=1767225600 # 2026-01-01, the fresh player's first day

# Every machine open: one soak spin on each (the casino and the poker table are always open),
# at DIR, on virtual time from the first day.
open_player() {
  local dir=$1 m
  mkdir -p "$dir"
  for m in 0 1 2 3 4 5 6 7 8 9 10 11; do
    "$slots" --headless --autoplay 1 --machine "$m" --data-dir "$dir" --clock-start $day >/dev/null 2>&1 ||
      { echo "${0##*/}: the soak could not open machine $m" >&2; return 1; }
  done
}

# QA script steps (docs/qa-script.md) separated by ';'.
fresh_lobby='wait 1;tap Panel_daily/Button_collect;wait 2.5;tap Panel_firstpurchase_root/Button_close;wait 0.5'
open_lobby=$fresh_lobby
# The map scrolls: a swipe of 500 points brings the next machine of a page in view, three
# the page's end with its forward arrow.
swipe='drag ScrollView_level_layer -500 0;wait 0.8'
to_end="$swipe;$swipe;$swipe"
page2="$to_end;tap Button_forward;wait 1.5"
page3="$page2;$to_end;tap Button_forward;wait 1.5"
spin='tap Panel_right/Button_spin;wait 4.5'

# The open player's road from the start to machine M's reels, four machines a page.
machine_road() {
  local m=$1 k go=$open_lobby
  local page=$((m / 4)) tile=$((m % 4))
  [ $page -ge 1 ] && go="$go;$page2"
  [ $page -ge 2 ] && go="$go;$to_end;tap Button_forward;wait 1.5"
  for ((k = 0; k < tile; ++k)); do go="$go;$swipe"; done
  echo "$go;tap Panel_level_$tile;wait 2.5"
}

# The open player's road to machine M and N single spins 5 s apart.
spins_road() {
  local road k
  road=$(machine_road "$1")
  for ((k = 0; k < $2; ++k)); do road="$road;tap Panel_right/Button_spin;wait 5"; done
  echo "$road"
}
