#!/usr/bin/env bash
# The uptime line keeps a DPI-scaled distance from the strip's left edge and a font of the DPI: at
# 144 DPI it starts further right and is taller than at 96 DPI, whether the meter starts at 144 DPI
# or its monitor changes to 144 DPI while it runs (then at the same size in pixels). The prefix's
# DPI is set before start-up and put back afterwards, since the other tests of a run share the
# prefix and expect 96.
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

# The uptime text in a capture of the strip: its leftmost column and the number of rows it covers
# (the first bright pixels in the rows below the processor band's top: the text is white in the
# dark set; lines and curves there are not that bright).
measure_uptime() {
  local shot x y w h n
  read -r x y w h < <(driver rect)
  xdotool mousemove $((x + w + 50)) $((y + h + 50))
  sleep 1
  shot=$(mktemp --suffix=.png)
  capture_strip "$shot"
  n=$((h / 4))
  read -r left rows < <(region_pixels "$shot" 0 $((n + 1)) 60 24 |
    awk '$3 >= 160 && $4 >= 160 && $5 >= 160 {
           if (m == "" || $1 < m) m = $1
           if (!($2 in seen)) { seen[$2] = 1; rows++ }
         }
         END { print m, rows + 0 }')
  rm -f "$shot"
  [ -n "$left" ] || fail "no uptime text found"
}

start_strip() {
  start_app
  driver startup 30000 >/dev/null || fail "the strip did not appear"
  driver resize 400 150 >/dev/null || fail "resizing the strip"
}

close_strip() {
  driver close >/dev/null
  wait_app 10
  [ "$app_status" = 0 ] || fail "exit status $app_status"
}

set_dpi 96
start_strip
measure_uptime
at96=$left rows96=$rows
# The strip's monitor changes to 144 DPI while it runs: the message comes into the meter's own
# process, as the system sends it, with a rectangle 1.5 times the strip's size. The strip keeps
# its size and place, stores nothing, and draws its texts at 144 DPI.
rect_before=$(driver rect)
settings_before=$(driver settings || true)
driver dpi 144 >/dev/null || fail "WM_DPICHANGED was not handled"
rect_after=$(driver rect)
[ "$rect_after" = "$rect_before" ] || fail "the strip went from $rect_before to $rect_after"
[ "$(driver settings || true)" = "$settings_before" ] || fail "the DPI change stored settings"
measure_uptime
changed=$left rows_changed=$rows
close_strip

set_dpi 144
start_strip
measure_uptime
at144=$left rows144=$rows
close_strip

[ "$at144" -gt "$at96" ] || fail "the uptime text starts at x $at144 at 144 DPI, $at96 at 96 DPI"
[ "$rows144" -gt "$rows96" ] || fail "the uptime text is $rows144 rows high at 144 DPI, $rows96 at 96"
[ "$changed" = "$at144" ] && [ "$rows_changed" = "$rows144" ] ||
  fail "after the change to 144 DPI the uptime text starts at x $changed and is $rows_changed rows high; started at 144 DPI, x $at144 and $rows144 rows"
echo "uptime text at x $at96, $rows96 rows at 96 DPI; x $at144, $rows144 rows at 144 DPI;" \
  "x $changed, $rows_changed rows after a change from 96 to 144 DPI at the same size ($rect_after)"
