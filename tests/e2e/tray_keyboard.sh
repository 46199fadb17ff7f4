#!/usr/bin/env bash
# The settings menu without a mouse: the icon's key notifications (Enter or Space, and the
# context-menu key), sent as the shell sends them, open the owner-drawn menu at the icon's anchor
# wherever the pointer is; Escape closes it with nothing chosen; the arrow keys and Enter choose
# "Light Mode", which turns the strip light and is saved, and then "Exit", which ends the program
# with its settings saved. Starts without a settings key and removes it at the end.
. "$(dirname "$0")/lib.sh"

trap 'stop_app; clear_settings' EXIT
clear_settings

setting() {
  "$run" reg query "$settings_key" /v "$1" 2>/dev/null | tr -d '\r' |
    awk -v v="$1" '$1 == v { print $3 }'
}

# Sends key notification $1 with the icon's anchor ($2, $3) and waits for the menu; sets mx my mw
# mh and border as open_menu does, and fails unless the menu stands at the anchor.
open_menu_by_key() {
  driver tray-key "$1" "$2" "$3" >/dev/null || fail "sending key notification $1"
  read -r mx my mw mh < <(driver menu 10000) || fail "key notification $1 opened no menu"
  border=$(((mh - 234) / 2))
  [ "$mx" = "$2" ] && [ "$my" = "$3" ] || fail "menu of key notification $1 at ($mx, $my), the icon at ($2, $3)"
}

# Waits until the open menu draws its item at position $1 selected.
wait_selected() {
  local y=$((my + $(menu_item_y "$1"))) i
  for i in $(seq 1 50); do
    [ "$(screen_pixel $((mx + border + 2)) "$y")" = "230,230,230" ] && return 0
    sleep 0.2
  done
  fail "the menu's item $1 was not drawn selected after the arrow keys"
}

start_app
driver startup 30000 >/dev/null || fail "the strip did not appear"
strip=$(driver find-strip 5000 | sed -n 's/^strip=//p')
read -r sx sy sw sh < <(driver rect)
# The keys go to the window under the pointer in a display without a window manager: the strip,
# away from where the menus open.
xdotool mousemove $((sx + 10)) $((sy + sh - 10))

# Shift+F10 (WM_CONTEXTMENU) at one anchor; Escape leaves it without a choice.
open_menu_by_key 123 250 180
xdotool key Escape
driver no-menu 10000 >/dev/null || fail "Escape did not close the menu"

# Enter (NIN_KEYSELECT) at another; five arrows down pass the product line and skip the separator.
open_menu_by_key 1025 200 150
xdotool key Down Down Down Down Down
wait_selected 5  # "Light Mode"
[ "$(screen_pixel $((mx + border + 2)) $((my + $(menu_item_y 4))))" = "255,255,255" ] ||
  fail "On Top is drawn selected beside Light Mode"
xdotool key Return
driver no-menu 10000 >/dev/null || fail "Enter did not close the menu"
shot=$(mktemp --suffix=.png)
for _ in $(seq 1 20); do  # a frame tick draws in the other colour set
  capture_strip "$shot"
  [ "$(pixel "$shot" $((sw / 2)) 1)" = "233,248,250" ] && break
  sleep 0.5
done
expect_pixel "$shot" $((sw / 2)) 1 "233,248,250" "the light strip's border"
rm -f "$shot"
[ "$(setting light)" = 1 ] || fail "light saved as '$(setting light)', expected 1"
[ "$(setting ontop)" = 0 ] || fail "ontop saved as '$(setting ontop)': Escape chose something"

# From no selection, the arrow up reaches the last item, "Exit".
open_menu_by_key 1025 200 150
xdotool key Up
wait_selected 8
xdotool key Return
wait_app 10
[ "$app_status" = 0 ] || fail "exit status $app_status, expected 0"
[ "$(driver settings | cut -d, -f2)" = 1 ] || fail "light not saved at exit"
[ "$(driver icon "$strip")" = absent ] || fail "the icon stayed after Exit"
echo "key notifications opened the menu at the icon; Escape chose nothing; Light Mode and Exit chosen with the keys took effect and were saved"
