#!/usr/bin/env bash
# With a busy process running, the processor band's curve rises above its baseline within a few
# seconds. The processor counter must resolve for that: a counter that cannot be added leaves
# every reading at 0 and the curve on the baseline. (Wine's processor counter reports a fixed
# 5 % whatever the load, so under Wine the check shows that the counter is read, not how much
# load there is.) The strip is made 400 x 500 so that 5 % is 6 pixels of the band.
. "$(dirname "$0")/lib.sh"
busy_pid=
stop_busy() {
  if [ -n "$busy_pid" ]; then kill "$busy_pid" 2>/dev/null || true; fi
}
trap 'stop_busy; stop_app; clear_settings' EXIT

# Pixels of the processor curve's colour (dark set: 0, 148, 255, anti-aliased over the band's
# 61, 70, 80) in the strip image $1, rows $2 to $3.
curve_pixels() {
  region_pixels "$1" 2 "$2" 396 $(($3 - $2 + 1)) |
    awk '$3 <= 50 && $4 >= 100 && $5 >= 150 { n++ } END { print n + 0 }'
}

clear_settings
bash -c 'while :; do :; done' &
busy_pid=$!
start_app
driver startup 30000 >/dev/null || fail "the strip did not appear"
driver resize 400 500 >/dev/null || fail "resizing the strip"
xdotool mousemove 1500 950  # no hover line over the strip
# Band edges at h = 500: network 2..125, processor 125..250. The baseline row 250 and the row
# above it carry a flat curve's outline; rows 230 to 247 lie above that.
shot=$(mktemp --suffix=.png)
risen=0
for _ in $(seq 1 15); do
  sleep 1
  capture_strip "$shot"
  risen=$(curve_pixels "$shot" 230 247)
  [ "$risen" -ge 10 ] && break
done
rm -f "$shot"
[ "$risen" -ge 10 ] || fail "the processor curve stayed on its baseline ($risen pixels above it)"
driver close >/dev/null
wait_app 10
[ "$app_status" = 0 ] || fail "exit status $app_status"
echo "processor curve above its baseline ($risen pixels)"
