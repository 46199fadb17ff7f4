#!/usr/bin/env bash
# The real program's notification-area icon: present while the strip runs; its right-button-up
# callback opens the owner-drawn settings menu at the pointer, where the item under the real
# pointer turns light grey; a click elsewhere closes it; a second start opens it at the strip and
# ends; the icon leaves with the program.
. "$(dirname "$0")/lib.sh"

start_app
driver startup 30000 >/dev/null || fail "the strip did not appear"
strip=$(driver find-strip 5000 | sed -n 's/^strip=//p')
[ "$(driver icon)" = present ] || fail "no icon in the notification area"

open_menu
[ "$mx" = 300 ] && [ "$my" = 300 ] || fail "menu at ($mx, $my), the pointer at (300, 300)"
[ "$border" -ge 0 ] && [ "$border" -le 8 ] || fail "menu $mw x $mh: not 234 pixels of items"
exit_y=$(menu_item_y 8)
on_top_y=$(menu_item_y 4)
separator_y=$(menu_item_y 1)

xdotool mousemove $((mx + mw / 2)) $((my + exit_y))
sleep 1
shot=$(mktemp --suffix=.png)
import -window root -crop "${mw}x${mh}+${mx}+${my}" +repage "$shot"
expect_pixel "$shot" $((border + 2)) "$exit_y" "230,230,230" "the selected Exit item's left edge"
expect_pixel "$shot" $((mw - border - 3)) "$exit_y" "230,230,230" "the selected Exit item's right edge"
expect_pixel "$shot" $((border + 2)) "$on_top_y" "255,255,255" "the On Top item"
expect_pixel "$shot" $((border + 2)) "$separator_y" "255,255,255" "the separator's end"
rm -f "$shot"

xdotool mousemove 60 900 click 1
driver no-menu 10000 || fail "a click elsewhere did not close the menu"

# Started again while it runs: the second start ends with 0 within seconds, having asked this
# meter to open its settings menu at its strip's top-left corner, and leaves one strip and one
# icon, this meter's windows as they were.
own_windows() { driver windows | grep -v ' class #32768 ' || true; }
windows=$(own_windows)
second_start_ends
read -r mx my _ _ < <(driver menu 10000) || fail "the second start opened no settings menu"
read -r sx sy _ _ < <(driver rect)
[ "$mx $my" = "$sx $sy" ] || fail "the menu at ($mx, $my), the strip at ($sx, $sy)"
xdotool mousemove 60 900 click 1
driver no-menu 10000 || fail "a click elsewhere did not close the menu of the second start"
[ "$(own_windows)" = "$windows" ] || fail "the meter's windows after a second start:
$(own_windows)
before:
$windows"
[ "$(driver icon)" = present ] || fail "no icon after a second start"

driver close >/dev/null
wait_app 10
[ "$app_status" = 0 ] || fail "exit status $app_status"
[ "$(driver icon "$strip")" = absent ] || fail "the icon stayed after the program ended"
echo "icon present, menu at the pointer ($mw x $mh), selection drawn, icon gone at exit"
