#!/usr/bin/env bash
# Renders every screen a player meets to PNGs in DIR, plus DIR/index.html showing them all:
#   tools/contact-sheet.sh DIR [BUILD]        (BUILD: the build folder, default build)
# Each shot is a QA script (docs/qa-script.md) played in the game's window, offscreen, on a
# data folder of its own: a fresh player (the first day's popups), one to whom every machine
# is open (made once with the soak, which opens the machine it plays), or that player left in
# a bonus game (below). Shots run in
# parallel (SLOTS_SHEET_JOBS, 4 by default). A screen that cannot be drawn (its script fails,
# the game stops, no picture) fails the run with the shot named: CI runs it (tools/test.sh).
# SLOTS_SHEET_SIZE=1920x1080 draws the sheet full screen instead of at the design size;
# SLOTS_SHEET_ONLY=REGEX draws only the shots whose names it matches (grep -E).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: tools/contact-sheet.sh DIR [BUILD]}
build=${2:-build}
slots=$build/apps/slots/slots
[ -x "$slots" ] || { echo "contact-sheet: $slots is not built" >&2; exit 1; }
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
size=${SLOTS_SHEET_SIZE:-}
# The first day, the players and the roads through the lobby (shared with the bonus search).
# shellcheck source=tools/sheet-players.sh
source tools/sheet-players.sh

# --- the players ---
open_player "$work/open" || exit 1

# Each bonus game, won by the open player on the machine that hosts it: single spins 5 s
# apart from a clock OFFSET seconds after the first day, played through the lobby on the
# headless game, whose virtual time gives the same reels for the same start and spins; the
# SPINS-th wins LAYER. Its shots then start the game again, which offers the bonus game it was
# left in (the window's clock is real time, so spins played there would land on other
# seconds): OPENED, the steps to the game shown, and PICKED, the steps to a pick made, the
# picture SETTLE seconds after. The starts were found by tools/find-bonus-starts.sh, whose
# lines are the first four fields: run it again when the reels' rules, the open player or the
# roads change. A pick's outcome follows the window's clock.
# MACHINE|OFFSET|SPINS|LAYER|SHOT|OPENED|PICKED|SETTLE
cards='expect-visible Panel_level_1/card_3;tap Panel_level_1/card_3'
keys='expect-visible Button_select_left;tap Button_select_left'
bonus_games=(
  "0|0|27|LayerBonusTwoSame|bonus_two_same|wait 6;expect-visible Panel_level_1/card_3|wait 6;$cards|1.5"
  "1|0|39|LayerBonusPharaoh|bonus_pharaoh|wait 6;expect-visible Panel_level/box_1|wait 6;tap Panel_level/box_1|1"
  "2|0|28|LayerBonusSleepingTreasure|bonus_sleeping_treasure|wait 6;expect-visible Button_select_left|wait 6;$keys|1"
  "4|1|26|LayerBonusGuessAnimal|bonus_guess_animal|wait 6;expect-visible Button_select_left|wait 6;$keys|1"
  "6|1|31|LayerBonusPickGrape|bonus_pick_grape|wait 6;expect-visible Panel_level_1/card_4|wait 6;tap Panel_level_1/card_4|1.5"
  "7|0|31|LayerBonusFindTwoKind|bonus_find_two_kind|wait 6;expect-visible Panel_level_1/card_3|wait 6;$cards|1.5"
  # The camel game shows its cards, covers them with rocks and shuffles them: the pick waits
  # for the shuffle's end.
  "8|1|25|LayerBonusGuessPoker|bonus_missing_camel|wait 6;expect-visible Panel_level_1/face_0|wait 14;expect-text remind 2 Choices to Find 1 Camel for Next Level!;tap Panel_level_1/rock_4|1.5"
)
for entry in "${bonus_games[@]}"; do
  IFS='|' read -r m offset spins _ <<<"$entry"
  cp -r "$work/open" "$work/bonus_$m"
  spins_road "$m" "$spins" | tr ';' '\n' >"$work/bonus_$m.txt"
  "$slots" --headless --data-dir "$work/bonus_$m" --clock-start $((day + offset)) --script "$work/bonus_$m.txt" \
    >/dev/null 2>&1 || { echo "contact-sheet: the spins to machine $m's bonus game could not be played" >&2; exit 1; }
  rm -f "$work/bonus_$m/slots.lock"
done

# --- the shots: name | player (fresh, open, bonus_M) | seconds to settle after the steps | steps separated by ';' ---
shots=(
  "lobby_daily_bonus|fresh|2|wait 1"
  "lobby_first_purchase|fresh|2|wait 1;tap Panel_daily/Button_collect;wait 2.5"
  "lobby_page_1|fresh|2|$fresh_lobby"
  "lobby_page_1_end|fresh|2|$fresh_lobby;$to_end;wait 1"
  "lobby_page_2|fresh|2|$fresh_lobby;$page2"
  "lobby_page_3|fresh|2|$fresh_lobby;$page3"
  "lobby_unlock_popup|fresh|2|$fresh_lobby;tap Panel_level_1;wait 1"
  "lobby_exit_menu|fresh|2|$fresh_lobby;back;wait 1"
  "lobby_settings|fresh|2|$fresh_lobby;tap Panel_top/Button_setting;wait 1"
  "lobby_missions|fresh|2|$fresh_lobby;tap Panel_top/Button_mission;wait 1"
  "store_coins|fresh|2|$fresh_lobby;tap Panel_coin/Button_buy;wait 1"
  "store_gems|fresh|2|$fresh_lobby;tap Panel_gem/Button_buy;wait 1"
  "lobby_roller|fresh|2|$fresh_lobby;tap Button_go;wait 3"
  "lucky_wheel|fresh|2|$fresh_lobby;tap Button_luckywheel;wait 1.5"
  "lucky_wheel_spinning|fresh|2|$fresh_lobby;tap Button_luckywheel;wait 1.5;tap wheel_spin;wait 3"
  "poker_table|fresh|2|$fresh_lobby;tap Panel_center/Button_JacksOrBetter;wait 1.5"
  "poker_dealt|fresh|2|$fresh_lobby;tap Panel_center/Button_JacksOrBetter;wait 1.5;tap Panel_bottom/Button_deal;wait 1.5"
  "poker_pays|fresh|2|$fresh_lobby;tap Panel_center/Button_JacksOrBetter;wait 1.5;tap Panel_bottom/Button_payout;wait 1"
  "casino_idle|fresh|2|$fresh_lobby;tap Panel_center/Button_casino;wait 2"
  "casino_spun|fresh|2|$fresh_lobby;tap Panel_center/Button_casino;wait 2;$spin"
)
# Each machine idle and after a paid spin; the first one's paytable and menu.
for m in 0 1 2 3 4 5 6 7 8 9 10 11; do
  go=$(machine_road $m)
  shots+=("machine_${m}_idle|open|2|$go")
  shots+=("machine_${m}_spun|open|2|$go;$spin")
done
shots+=("machine_0_paytable|open|2|$open_lobby;tap Panel_level_0;wait 2;tap Button_paytable;wait 1")
shots+=("machine_0_paytable_lines|open|2|$open_lobby;tap Panel_level_0;wait 2;tap Button_paytable;wait 1;tap Button_next;wait 0.5;tap Button_next;wait 0.5")
# The fresh player's first spin on the first machine wins a line: the double-up follows.
shots+=("double_up|fresh|2|$fresh_lobby;tap Panel_level_0;wait 2.5;$spin;tap Button_doubleWin;wait 1.5")
shots+=("machine_0_menu|open|2|$open_lobby;tap Panel_level_0;wait 2;tap Panel_top/Button_setting;wait 1")
# Each bonus game as the start offers it and after one pick.
for entry in "${bonus_games[@]}"; do
  IFS='|' read -r m _ _ _ name opened picked settle <<<"$entry"
  shots+=("$name|bonus_$m|1|$opened")
  shots+=("${name}_picked|bonus_$m|$settle|$picked")
done

shoot_once() {
  local name=$1 player=$2 after=$3 steps=$4
  local dir="$work/$name"
  mkdir -p "$dir"
  if [ "$player" != fresh ]; then
    cp -r "$work/$player/." "$dir/data"
    rm -f "$dir/data/slots.lock"
  else
    mkdir -p "$dir/data"
  fi
  if [ -n "$size" ]; then
    printf '{"width":%s,"height":%s}\n' "${size%x*}" "${size#*x}" >"$dir/data/window.json"
  fi
  # The check runs on the settled screen; the picture follows while the game runs on.
  tr ';' '\n' <<<"$steps;check-layout;wait 60" >"$dir/script.txt"
  # The picture is taken when the steps are done: their waits, a third of a second a swipe,
  # a frame a tap, and the shot's own seconds to settle.
  after=$(awk -v settle="$after" '$1 == "wait" && $2 != 60 { t += $2 } $1 == "drag" { t += 0.34 } $1 == "tap" { t += 0.02 }
      END { printf "%.2f", t + settle }' "$dir/script.txt")
  # A bonus player plays on an hour after its spins.
  local start=$day
  [ "${player#bonus_}" != "$player" ] && start=$((day + 3600))
  if "$slots" --data-dir "$dir/data" --clock-start $start --script "$dir/script.txt" \
      --screenshot "$out/$name.png" --after "$after" >"$dir/log" 2>&1 && [ -s "$out/$name.png" ]; then
    echo "  $name"
    grep -q 'check-layout' "$dir/log" && { echo "contact-sheet: $name was drawn before its layout was checked" >&2; return 1; }
    grep '^layout: ' "$dir/log" | sed "s/^layout: /$name: /" >"$dir/layout" || true
  else
    echo "contact-sheet: the screen $name could not be drawn:" >&2
    grep -v '^Host:' "$dir/log" | tail -5 >&2
    return 1
  fi
}
# The window plays on real time, so a machine busy with other work can run a step before its
# scene is up: a screen that fails is drawn once more from its player's data before it counts.
shoot() {
  shoot_once "$@" && return 0
  echo "contact-sheet: drawing $1 once more" >&2
  rm -rf "${work:?}/$1"
  shoot_once "$@"
}
export -f shoot_once shoot
export work out slots day size

if [ -n "${SLOTS_SHEET_ONLY:-}" ]; then
  mapfile -t shots < <(printf '%s\n' "${shots[@]}" | grep -E "^[^|]*(${SLOTS_SHEET_ONLY})[^|]*\|" || true)
fi
echo "contact-sheet: ${#shots[@]} screens into $out"
failed=0
printf '%s\n' "${shots[@]}" |
  xargs -P "${SLOTS_SHEET_JOBS:-4}" -I{} bash -c 'IFS="|" read -r n p a s <<<"$1"; shoot "$n" "$p" "$a" "$s"' _ {} ||
  failed=1

# The layout check's faults (texts out of their boxes or over each other, pictures missing or
# placeholders), less those tools/layout-known.txt lists as known: any other fails the run.
cat "$work"/*/layout 2>/dev/null | sort -u >"$out/layout.txt" || true
known=tools/layout-known.txt
new=$(grep -v '^#' "$known" 2>/dev/null | grep -v '^$' | grep -vxFf - "$out/layout.txt" || true)
[ -s "$known" ] || new=$(cat "$out/layout.txt")
if [ -s "$out/layout.txt" ]; then
  echo "contact-sheet: the layout check flags $(wc -l <"$out/layout.txt") faults (in $out/layout.txt)"
fi
if [ -n "$new" ]; then
  echo "contact-sheet: layout faults not known in $known:" >&2
  echo "$new" >&2
  failed=1
fi

{
  echo '<!doctype html><html><head><meta charset="utf-8"><title>Contact sheet</title>'
  echo '<style>body{background:#0b1630;color:#eee;font-family:sans-serif}figure{display:inline-block;margin:8px}'
  echo 'img{width:568px;border:1px solid #445}figcaption{text-align:center}</style></head><body>'
  echo "<h1>Every screen ($(date -u +%Y-%m-%d))</h1>"
  for entry in "${shots[@]}"; do
    name=${entry%%|*}
    [ -f "$out/$name.png" ] && echo "<figure><a href=\"$name.png\"><img src=\"$name.png\" alt=\"$name\"></a><figcaption>$name</figcaption></figure>"
  done
  echo '</body></html>'
} >"$out/index.html"
if [ $failed -ne 0 ]; then
  echo "contact-sheet: some screens could not be drawn (above)" >&2
  exit 1
fi
echo "contact-sheet: $out/index.html"
