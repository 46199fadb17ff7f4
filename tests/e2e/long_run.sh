#!/usr/bin/env bash
# The real program through thousands of frames with every kind of change (hover, light and dark,
# restart lines, resizes, transparency, click-through, the settings menu every 100 frames): its
# resident memory after the run is within 1 MB of what it was after a warm-up of the same mix.
# VANTIC_SOAK_FRAMES frames (2,000 by default; `make soak` runs 10,000).
. "$(dirname "$0")/lib.sh"
frames=${VANTIC_SOAK_FRAMES:-2000}
warmup=1000
trap 'stop_app; clear_settings' EXIT

clear_settings
start_app
driver startup 30000 >/dev/null || fail "the strip did not appear"
pid=$(child_pid "$app_pid" "$(basename "$VANTIC_EXE")")
[ -n "$pid" ] || fail "the meter's process was not found"
rss() { awk '/^VmRSS/ { print $2 }' /proc/"$pid"/status; }

driver soak "$warmup" 0 >/dev/null || fail "the warm-up"
before=$(rss)
driver soak "$frames" "$warmup" >/dev/null || fail "the run of $frames frames"
after=$(rss)
echo "long run: resident memory ${before} KiB after $warmup frames of warm-up, ${after} KiB after $frames more ($((after - before)) KiB)"
[ $((after - before)) -lt 1024 ] || fail "resident memory grew by $((after - before)) KiB"
driver close >/dev/null
wait_app 10
[ "$app_status" = 0 ] || fail "exit status $app_status"
