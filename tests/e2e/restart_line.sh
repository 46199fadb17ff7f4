#!/usr/bin/env bash
# A restart that the update agent records before start-up shows as a red line under the uptime
# line within the first frames; without one the processor band has no red at all. The template
# leaves the processor band too low for a second line, so the strip is made 400 x 150 first.
. "$(dirname "$0")/lib.sh"

parent='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion'
created=
# Only what this script created goes again: the first of the three keys that was missing.
remove_keys() {
  if [ -n "$created" ]; then "$run" reg delete "$created" /f >/dev/null 2>&1 || true; fi
}
trap 'stop_app; remove_keys' EXIT

# Red pixels (the restart line's colour, anti-aliased edges included) in the processor band.
red_in_processor_band() {
  local shot x y w h n p
  shot=$(mktemp --suffix=.png)
  read -r x y w h < <(driver rect)
  xdotool mousemove $((x + w + 50)) $((y + h + 50))  # no hover line over the strip
  sleep 1
  capture_strip "$shot"
  n=$((h / 4))
  p=$((n + h / 4))
  region_pixels "$shot" 2 $((n + 1)) $((w - 4)) $((p - n - 1)) |
    awk '$3 >= 200 && $4 <= 60 && $5 <= 60 { red++ } END { print red + 0 }'
  rm -f "$shot"
}

run_strip() {
  start_app
  driver startup 30000 >/dev/null || fail "the strip did not appear"
  driver resize 400 150 >/dev/null || fail "resizing the strip"
  red=$(red_in_processor_band)
  driver close >/dev/null
  wait_app 10
  [ "$app_status" = 0 ] || fail "exit status $app_status"
}

reg_key_exists "$parent\\WindowsUpdate\\Auto Update\\RebootRequired" &&
  fail "the prefix already has a RebootRequired key"
run_strip
[ "$red" = 0 ] || fail "$red red pixels in the processor band without a pending restart"

for key in "$parent\\WindowsUpdate" "$parent\\WindowsUpdate\\Auto Update" \
  "$parent\\WindowsUpdate\\Auto Update\\RebootRequired"; do
  if ! reg_key_exists "$key"; then
    created=$key
    break
  fi
done
"$run" reg add "$parent\\WindowsUpdate\\Auto Update\\RebootRequired" /f >/dev/null ||
  fail "creating the RebootRequired key"
run_strip
[ "$red" -ge 20 ] || fail "only $red red pixels in the processor band with a pending restart"
echo "restart line shown in red only while a restart is pending"
