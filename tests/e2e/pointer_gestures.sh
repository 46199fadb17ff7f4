#!/usr/bin/env bash
# The real X pointer moves and resizes the strip: a drag from the middle moves it, a drag of the
# bottom-right corner far out stops at 1280 x 512 with the top-left corner fixed, each release
# saves the new geometry, and the next start opens there. While the pointer rests over the
# strip a red column marks its place; it goes when the pointer leaves. A stored place on no
# monitor opens on the screen and stays stored until a drag.
. "$(dirname "$0")/lib.sh"
trap 'stop_app; clear_settings' EXIT

# Whether column $2 of the strip image $1 is the hover line's red over the memory band, the
# rows $3 to $4.
red_column() {
  local y
  for y in $(seq "$3" 4 "$4"); do [ "$(pixel "$1" "$2" "$y")" = "255,0,0" ] || return 1; done
}

expect_saved() {
  local saved
  saved=$(driver settings) || fail "saved settings: $saved"
  [ "$saved" = "$1" ] || fail "saved settings after $2: $saved"
}

clear_settings
start_app
driver startup 30000 >/dev/null || fail "the strip did not appear"
[ "$(driver rect)" = "100 100 400 150" ] || fail "default geometry: $(driver rect)"

drag 300 175 360 215
[ "$(driver rect)" = "160 140 400 150" ] || fail "after the drag: $(driver rect)"
expect_saved "0,0,0,160,140,400,150,0,0" "the drag"

# Hover: the pointer at client x = 250 over the memory band (rows 75 to 111).
shot=$(mktemp --suffix=.png)
xdotool mousemove $((160 + 250)) $((140 + 90))
sleep 1
capture_strip "$shot"
red_column "$shot" 250 78 108 || fail "no red hover column at x = 250"
red_column "$shot" 200 78 108 && fail "a red column where the pointer is not"
xdotool mousemove $((160 + 120)) $((140 + 90))
sleep 1
capture_strip "$shot"
red_column "$shot" 120 78 108 || fail "the hover column did not follow the pointer to x = 120"
red_column "$shot" 250 78 108 && fail "the hover column stayed at x = 250"
xdotool mousemove 1500 950
gone=
for _ in $(seq 1 20); do
  sleep 0.5
  capture_strip "$shot"
  if ! red_column "$shot" 120 78 108; then gone=1 && break; fi
done
[ -n "$gone" ] || fail "the hover column stayed after the pointer left"

# The bottom-right corner (client 395, 145) dragged far beyond 1280 x 512.
drag $((160 + 395)) $((140 + 145)) 1590 990
[ "$(driver rect)" = "160 140 1280 512" ] || fail "after the corner drag: $(driver rect)"
expect_saved "0,0,0,160,140,1280,512,0,0" "the corner drag"
rm -f "$shot"
driver close >/dev/null
wait_app 10
[ "$app_status" = 0 ] || fail "exit status $app_status"

start_app
driver startup 30000 >/dev/null || fail "the strip did not appear the second time"
[ "$(driver rect)" = "160 140 1280 512" ] || fail "second start: $(driver rect)"
driver close >/dev/null
wait_app 10
[ "$app_status" = 0 ] || fail "exit status $app_status"

# A place that no monitor shows, as a monitor that has gone leaves it: the strip opens at its size
# wholly on the screen, and the stored place stays in the key through a command until a drag.
seed_setting x -3000
start_app
driver startup 30000 >/dev/null || fail "the strip did not appear the third time"
read -r sx sy sw sh < <(driver rect)
[ "$sy $sw $sh" = "140 1280 512" ] && [ "$sx" -ge 0 ] && [ $((sx + sw)) -le 1600 ] ||
  fail "a place on no monitor opened at $sx $sy $sw $sh"
driver command 32779 >/dev/null  # Light Mode
for _ in $(seq 1 50); do
  [ "$(driver settings)" = "0,1,0,-3000,140,1280,512,0,0" ] && break
  sleep 0.1
done
expect_saved "0,1,0,-3000,140,1280,512,0,0" "a command on a strip shown elsewhere"
drag $((sx + 600)) 440 $((sx + 660)) 480
[ "$(driver rect)" = "$((sx + 60)) 180 1280 512" ] || fail "after the drag: $(driver rect)"
expect_saved "0,1,0,$((sx + 60)),180,1280,512,0,0" "the drag of a strip shown elsewhere"
driver close >/dev/null
wait_app 10
[ "$app_status" = 0 ] || fail "exit status $app_status"
echo "drag, corner resize to the limits, saves, restore, hover column and a place on no monitor as expected"
