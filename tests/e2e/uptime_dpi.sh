#!/usr/bin/env bash
# The uptime line keeps a DPI-scaled distance from the strip's left edge: at 144 DPI it starts
# further right than at 96 DPI. The prefix's DPI is set before start-up and put back afterwards,
# since the other tests of a run share the prefix and expect 96.
. "$(dirname "$0")/lib.sh"

desktop='HKCU\Control Panel\Desktop'
saved=$("$run" reg query "$desktop" /v LogPixels 2>/dev/null | tr -d '\r' |
  awk '$1 == "LogPixels" { print $3 }' || true)
restore_dpi() {
  if [ -n "$saved" ]; then
    "$run" reg add "$desktop" /v LogPixels /t REG_DWORD /d "$saved" /f >/dev/null 2>&1 || true
  else
    "$run" reg delete "$desktop" /v LogPixels /f >/dev/null 2>&1 || true
  fi
}
trap 'stop_app; restore_dpi' EXIT

set_dpi() {
  "$run" reg add "$desktop" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null ||
    fail "setting LogPixels to $1"
}

# Leftmost column of the uptime text: the first bright pixel in the rows below the processor
# band's top (the text is white in the dark set; lines and curves there are not that bright).
uptime_left() {
  local shot x y w h n
  start_app
  driver startup 30000 >/dev/null || fail "the strip did not appear"
  driver resize 400 150 >/dev/null || fail "resizing the strip"
  read -r x y w h < <(driver rect)
  xdotool mousemove $((x + w + 50)) $((y + h + 50))
  sleep 1
  shot=$(mktemp --suffix=.png)
  capture_strip "$shot"
  n=$((h / 4))
  left=$(region_pixels "$shot" 0 $((n + 1)) 60 24 |
    awk '$3 >= 160 && $4 >= 160 && $5 >= 160 && (m == "" || $1 < m) { m = $1 } END { print m }')
  rm -f "$shot"
  driver close >/dev/null
  wait_app 10
  [ "$app_status" = 0 ] || fail "exit status $app_status"
  [ -n "$left" ] || fail "no uptime text found"
}

set_dpi 96
uptime_left
at96=$left
set_dpi 144
uptime_left
at144=$left
[ "$at144" -gt "$at96" ] || fail "the uptime text starts at x $at144 at 144 DPI, $at96 at 96 DPI"
echo "uptime text starts at x $at96 at 96 DPI and x $at144 at 144 DPI"
