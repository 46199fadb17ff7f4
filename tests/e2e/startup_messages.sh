#!/usr/bin/env bash
# Wine has no disk counters, so the disk counter object reports at start-up: two message boxes,
# one after the other, before the strip exists. The processor counter resolves and shows none.
# The driver reads and dismisses each; the strip then comes up and keeps running.
. "$(dirname "$0")/lib.sh"

start_app
boxes=$(driver boxes 2 30000) || fail "message boxes: $boxes"
expected="box: ERROR adding read counter to DiskUsage object: 0xc0000bb9
box: ERROR adding write counter to DiskUsage object: 0xc0000bb9"
[ "$boxes" = "$expected" ] || fail "message texts were:
$boxes"
driver find-strip 30000 >/dev/null ||
  fail "the strip did not come up after the messages; the meter's windows:
$(driver windows)"
sleep 3
kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
driver find-strip 1000 >/dev/null || fail "the strip went away"
driver close >/dev/null
wait_app 10
[ "$app_status" = 0 ] || fail "exit status $app_status"
echo "two start-up messages, then the strip"
