#!/usr/bin/env bash
# The settings menu with the real pointer: choosing "Light Mode" turns the strip light on screen
# and saves the key; reopened, the menu shows a check mark on "Light Mode" only; "Exit" ends the
# program with status 0, its settings saved and its icon gone. Starts without a settings key and
# puts the key back as it was.
. "$(dirname "$0")/lib.sh"

key='HKCU\Software\Brisel\Vantic'
saved=$(mktemp --suffix=.reg)
had_key=
if reg_key_exists "$key"; then
  had_key=1
  "$run" reg export "$key" "Z:${saved//\//\\}" /y >/dev/null 2>&1 || fail "saving the settings key"
fi
restore_key() {
  "$run" reg delete "$key" /f >/dev/null 2>&1 || true
  [ -z "$had_key" ] || "$run" reg import "Z:${saved//\//\\}" >/dev/null 2>&1 || true
  rm -f "$saved"
}
trap 'stop_app; restore_key' EXIT
"$run" reg delete "$key" /f >/dev/null 2>&1 || true

# The value $1 of the settings key, or nothing.
setting() {
  "$run" reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | awk -v v="$1" '$1 == v { print $3 }'
}

# Dark pixels (any channel below 128) in the check-mark column of the menu item at position $2 of
# the menu picture $1.
column_marks() {
  local y
  y=$(menu_item_y "$2")
  region_pixels "$1" "$border" $((y - 14)) 32 28 | awk '$3 < 128 || $4 < 128 || $5 < 128' | wc -l
}

start_app
driver startup 30000 >/dev/null || fail "the strip did not appear"
strip=$(driver find-strip 5000 | sed -n 's/^strip=//p')
read -r _ _ w _ < <(driver rect)
shot=$(mktemp --suffix=.png)
# The strip is up before a frame tick has drawn it: under load the first capture can be black.
for _ in $(seq 1 20); do
  capture_strip "$shot"
  [ "$(pixel "$shot" $((w / 2)) 1)" = "61,70,80" ] && break
  sleep 0.5
done
expect_pixel "$shot" $((w / 2)) 1 "61,70,80" "the dark strip's border"

open_menu
choose_menu_item 5  # "Light Mode"
driver no-menu 10000 >/dev/null || fail "choosing Light Mode did not close the menu"
sleep 1  # a frame tick draws in the other colour set
capture_strip "$shot"
expect_pixel "$shot" $((w / 2)) 1 "233,248,250" "the light strip's border"
[ "$(setting light)" = 1 ] || fail "light saved as '$(setting light)', expected 1"

open_menu  # the pointer rests on the menu's corner, over no item
import -window root -crop "${mw}x${mh}+${mx}+${my}" +repage "$shot"
for item in 0 2 3 4 5 6 8; do
  marks=$(column_marks "$shot" "$item")
  if [ "$item" = 5 ]; then
    [ "$marks" -gt 0 ] || fail "no check mark on Light Mode"
  else
    [ "$marks" = 0 ] || fail "a mark in the check column of item $item"
  fi
done

choose_menu_item 8  # "Exit"
wait_app 10
[ "$app_status" = 0 ] || fail "exit status $app_status, expected 0"
rm -f "$shot"
values=$("$run" reg query "$key" 2>/dev/null | tr -d '\r' | grep -c REG_SZ || true)
[ "$values" = 9 ] || fail "$values settings values saved, expected 9"
[ "$(setting light)" = 1 ] || fail "light saved at exit as '$(setting light)'"
[ "$(driver icon "$strip")" = absent ] || fail "the icon stayed after Exit"
echo "Light Mode turned the strip light and was saved and checked; Exit saved and removed the icon"
