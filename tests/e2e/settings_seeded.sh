#!/usr/bin/env bash
# Stored settings come back at start-up: the strip opens at the seeded place and size, in the
# light colours, on top and with 50 % transparency (alpha 127; Xvfb has no compositor, so the
# screen shows it opaque), and closing leaves the same nine strings.
. "$(dirname "$0")/lib.sh"
trap 'stop_app; clear_settings' EXIT

clear_settings
for pair in ontop=1 light=1 x=240 y=180 cx=520 cy=200 transparency=50; do
  seed_setting "${pair%%=*}" "${pair#*=}"
done

start_app
driver startup 30000 >/dev/null || fail "the strip did not appear"
modes=$(driver modes)
[ "$modes" = "240 180 520 200 topmost=1 layered=1 clickthrough=0 alpha=127" ] ||
  fail "window modes: $modes"

sleep 1
shot=$(mktemp --suffix=.png)
capture_strip "$shot"
light_bg="233,248,250"
light_separator="132,132,132"
expect_pixel "$shot" 260 0 "$light_bg" "top border"
expect_pixel "$shot" 0 100 "$light_bg" "left border"
expect_pixel "$shot" 260 50 "$light_separator" "separator under the network band"
expect_pixel "$shot" 260 100 "$light_separator" "separator under the processor band"
ok=
for dy in 3 4 5; do [ "$(pixel "$shot" 480 $((100 + dy)))" = "$light_bg" ] && ok=1; done
[ -n "$ok" ] || fail "memory band background near (480, 103) is not light"
rm -f "$shot"

driver close >/dev/null
wait_app 10
[ "$app_status" = 0 ] || fail "exit status $app_status"
saved=$(driver settings) || fail "saved settings: $saved"
[ "$saved" = "1,1,0,240,180,520,200,50,0" ] || fail "saved settings: $saved"
echo "seeded place, size, light colours, on top and alpha 127 restored and saved again"
