#!/usr/bin/env bash
# Wine has no disk counters, so the disk counter object reports at start-up: two message boxes,
# one after the other, before the strip exists. The processor counter resolves and shows none.
# The driver reads and dismisses each; the strip then comes up and keeps running. A second start
# meanwhile ends with 0 and leaves the first at its messages.
. "$(dirname "$0")/lib.sh"

start_app
# Started again while the first shows its messages (before its strip exists, so any dialog of it is
# a message): the second start leaves it alone and ends with 0.
for _ in $(seq 1 300); do
  driver windows | grep -q ' class #32770 visible ' && break
  sleep 0.1
done
driver windows | grep -q ' class #32770 visible ' || fail "no start-up message came up"
second_start_ends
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
