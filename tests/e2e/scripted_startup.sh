#!/usr/bin/env bash
# Start-up messages of the real program when the counter library refuses its calls, as a stand-in
# for it is scripted to: each failing call gives its message, worded exactly and with the status
# in lower-case hexadecimal, in the order of the calls, before the strip exists; then the strip
# comes up, draws the bands whose counters work and shows no further message. Two starts: one
# where the processor's query cannot be opened and the disk's write counter cannot be added (the
# read counter still gives its readings), one where the processor's counter cannot be added and
# the disk's query cannot be opened. (Wine's own library refuses both disk counters: see
# startup_messages.sh.)
. "$(dirname "$0")/lib.sh"
. "$root/tests/standin/strip_checks.sh"
prepare_scripted_strip
expect_rows $W $H layout \
  net:1000000/250000 disk:2097152/0
read -r N P M D <<<"${want[layout]}"

# Starts the meter on the script of standard input; $1 and $2 are the messages expected.
start_with_messages() {
  write_script
  start_scripted_app
  local boxes
  boxes=$(driver boxes 2 30000) || fail "message boxes: $boxes"
  [ "$boxes" = "box: $1
box: $2" ] || fail "the messages were:
$boxes"
  driver find-strip 30000 >/dev/null || fail "the strip did not come up after the messages"
  only_the_meter_scripted
  script_read
  # A few samples, each newest at its band's level.
  wait_log '^table ' 3 20
  passes 6
}

# Closes the meter and compares the queries it closed with $1.
close_expecting() {
  ! driver boxes 1 1000 >/dev/null || fail "a message box came up after the strip"
  driver close >/dev/null
  wait_app 10
  [ "$app_status" = 0 ] || fail "exit status $app_status"
  [ "$(grep '^pdh close' "$script_log")" = "$1" ] ||
    fail "closed: $(grep '^pdh close' "$script_log")"
}

# A second of the meter's tick count between two reads, so that a figure is the bytes of a pass.
network='clock 1000
table
row 1 6 1 1 0+1000000 0+250000 Ethernet Adapter'

# --- The processor's query and the disk's write counter fail ---
start_with_messages 'ERROR creating query for CPUUsage object: 0x800007d0' \
  'ERROR adding write counter to DiskUsage object: 0xc0000bc0' <<EOF
open 0x800007d0
add write 0xc0000bc0
disk 2097152 3000000
$network
EOF
read -r down _ <<<"${want[net:1000000/250000]}"
expect_tops down "$down" 3 "$N" 0 "network" $right_end
expect_tops cpu "$P" $((N + 1)) "$P" 0 "processor without a query" $right_end
expect_tops read "$(cut -d' ' -f1 <<<"${want[disk:2097152/0]}")" $((M + 1)) "$D" 0 "disk read" $right_end
[ "$(driver count write 3 $((M + 1)) $((W - 3)) "$D")" = 0 ] || fail "a write curve without its counter"
close_expecting 'pdh close q1 -> 0x0'

# --- The processor's counter and the disk's query fail ---
start_with_messages 'ERROR adding counter to CPUUsage object: 0xc0000bb9' \
  'ERROR creating queries for DiskUsage object: 0xc0000bbc / 0xc0000bbc' <<EOF
add cpu 0xc0000bb9
open 0
open 0xc0000bbc
cpu 80
$network
EOF
expect_tops down "$down" 3 "$N" 0 "network" $right_end
expect_tops cpu "$P" $((N + 1)) "$P" 0 "processor without its counter" $right_end
[ "$(driver count read 3 $((M + 1)) $((W - 3)) "$D")" = 0 ] || fail "a read curve without a query"
[ "$(driver count write 3 $((M + 1)) $((W - 3)) "$D")" = 0 ] || fail "a write curve without a query"
close_expecting 'pdh close q1 -> 0x0'
echo "start-up messages in order, then the bands that work"
