#!/usr/bin/env bash
# The network band of the real program, drawing what a stand-in for the interface table gives it.
# Two interfaces carry steady traffic (1.5 MB/s down, 0.3 MB/s up in all) while their 64-bit
# counts pass 2^32; a loopback, a tunnel, a row that is down, one the administrator took down and
# one whose description ends in "0000" carry much more and never count; an interface that starts
# counting with 3 GB, stops, goes and comes back with 4.5 GB more, and another that appears with
# 1.5 GB, leave the curves and the scale (the grid lines, at fixed byte rates) exactly where the
# steady traffic puts them. A table read that fails shows no traffic for its pass, and the next
# read the traffic since the last good one over the time since then: the steady rate again, not a
# spike of three passes' bytes. A physical adapter alone shows its own rate; beside it a VPN's
# adapter and a filter row, both of Ethernet type and carrying the same bytes, add nothing, and a
# mobile-broadband adapter adds its own, in the curves and the rate line. A 25-gigabit adapter
# moving 3 GB a second draws and prints 3 GB/s, and when its counts start again from 0 (a reset)
# the scale stays where 3 GB/s put it: no spike. Every table handed out is given back. Every
# expected row comes from the strip's own code (e2e_expect).
. "$(dirname "$0")/lib.sh"
. "$root/tests/standin/strip_checks.sh"
prepare_scripted_strip

# index type oper admin in[+step] out[+step] [hw=0] [filter=1] description (oper and admin 1: up);
# the counts of the two that count pass 2^32 at the third and fourth reads.
steady='row 1 6 1 1 4292467296+1000000 4294667296+100000 Ethernet Adapter
row 9 71 1 1 100000000+500000 4294267296+200000 Wireless Adapter 1000
row 2 24 1 1 0+50000000 0+40000000 hw=0 Loopback Pseudo-Interface 1
row 3 131 1 1 0+20000000 0+10000000 hw=0 Tunnel Adapter
row 4 6 2 1 0+7000000 0+6000000 Ethernet Adapter #2
row 5 71 1 2 0+5000000 0+2000000 Wireless Adapter #2
row 6 6 1 1 0+3000000 0+1000000 Virtual Adapter 0000'
wifi='row 7 71 1 1 3000000000 3100000000 Wireless Adapter #3'
wifi_down='row 7 71 2 1 3000000000 3100000000 Wireless Adapter #3'
wifi_back='row 7 71 1 1 7500000000 3100000000 Wireless Adapter #3'  # 4.5 GB more counted
usb='row 8 6 1 1 1500000000 1500000000 USB Ethernet Adapter'
all="$steady
$wifi_back
$usb"
# A physical adapter, then beside it a VPN's adapter and a filter row of Ethernet type that see
# the same bytes, and a mobile-broadband adapter with traffic of its own.
physical='row 21 6 1 1 1000+2000000 1000+400000 Ethernet Adapter #5'
beside='row 22 6 1 1 0+2000000 0+400000 hw=0 VPN Client Adapter
row 23 6 1 1 1000+2000000 1000+400000 filter=1 Ethernet Adapter #5-QoS Packet Scheduler
row 24 243 1 1 0+500000 0+100000 Mobile Broadband Adapter'
# A 25-gigabit adapter at 3 GB/s; then its counts start again from 0 and stand at 500,000.
fast='row 25 6 1 1 0+3000000000 0+1500000000 25GbE Adapter'
reset='row 25 6 1 1 500000 250000 25GbE Adapter'
# Each read of the table is a second after the one before it, by the meter's own tick count, which
# the stand-in gives it: every figure is the bytes of one pass.
write_script <<EOF
clock 1000
table x3
$steady
table
$steady
$wifi
table x2
$steady
$wifi
table x2
$steady
$wifi_down
table
$steady
table
$all
table until=n1
$all
table status=0x1f x2
table
$all
table until=n2
$all
table until=n3
$physical
table until=n4
$physical
$beside
table until=n5
$fast
table
$reset
EOF

step=1500000/300000
after_failure=$step,0/0,$step,$step
alone=2000000/400000
with_mobile=2500000/500000
fast_rate=3000000000/1500000000
after_reset=$fast_rate,500000/250000,0/0
expect_rows $W $H layout \
  net:$step net-grid:$step net:$after_failure net-grid:$after_failure \
  net:$alone net:$with_mobile net-text:$with_mobile net:$fast_rate net-text:$fast_rate \
  net-text:$after_reset
N=$(cut -d' ' -f1 <<<"${want[layout]}")

start_scripted_app
driver find-strip 30000 >/dev/null || fail "the strip did not come up"
only_the_meter_scripted
[ "$(driver rect | cut -d' ' -f3-)" = "$W $H" ] || fail "the strip is $(driver rect)"
wait_log '^table ' 2 10
script_read

# The table reads so far, each "<read> <entry> <result>", one call each. Read 0 is the one at
# start-up; read p belongs to sampling pass p.
reads() {
  awk '/^table / { entry = $2; sub("entry=", "", entry); print n++, entry, $4 }' "$script_log"
}
pass_count() { echo $(($(reads | wc -l) - 1)); }
# The first pass whose read touched entry $1.
pass_of_entry() { reads | awk -v e="$1" '$2 == e { print $1; exit }'; }
# Drives passes until entry $1 has served $2 reads.
run_until() {
  local i
  for i in $(seq 1 60); do
    [ "$(reads | awk -v e="$1" '$2 == e && $3 == "0x0"' | wc -l)" -ge "$2" ] && return 0
    passes 1
  done
  fail "entry $1 did not serve $2 reads: $(tail -n 5 "$script_log")"
}

# The grid lines at fixed byte rates show the scale: each of the rows the strip's code gives lies
# across column 150, left of every sample so far.
expect_grid() {
  local y colour
  for y in $1; do
    [ "$y" -ge 2 ] && [ "$y" -lt "$N" ] || continue
    colour=$(driver rgb 150 "$y")
    [ "$colour" = 220,220,220 ] || fail "$2: grid row $y at column 150 is $colour (rows: $1)"
  done
}

# A column right of the sample of pass $2 when pass $1 is the newest.
right_of_pass() { echo $((W - 7 - 5 * ($1 - $2) + 1)); }

# --- Steady traffic through wraps, rows that never count, and interfaces that come and go ---
run_until 7 3
n=$(pass_count)
[ "$n" -le 40 ] || fail "too many passes ($n) to see them all"
read -r down up <<<"${want[net:$step]}"
expect_tops down "$down" 3 "$N" 0 "steady traffic" $(seq "$(right_of_pass "$n" 2)" 2 $((W - 9)))
expect_tops up "$up" 3 "$N" 0 "steady traffic" $(seq "$(right_of_pass "$n" 2)" 2 $((W - 9)))
expect_grid "${want[net-grid:$step]}" "steady traffic"

# --- A table read that fails: no traffic for its pass, then the traffic since the last good read
# over the time since then (two failed calls and one good one: three steps of the counts in three
# seconds) ---
open_gate n1
run_until 10 6
n=$(pass_count)
failed=$(pass_of_entry 8)
[ "$(reads | awk -v p="$failed" '$1 == p { print $3 }')" = 0x1f ] || fail "pass $failed did not fail: $(reads | tail -n 8)"
read -r down up <<<"${want[net:$after_failure]}"
expect_tops down "$down" 3 "$N" 0 "after the failed read" $(seq $((W - 25)) 2 $((W - 9)))
expect_tops up "$up" 3 "$N" 0 "after the failed read" $(seq $((W - 25)) 2 $((W - 9)))
expect_grid "${want[net-grid:$after_failure]}" "after the failed read"

# The sample of pass p lies 5 (n - p) pixels left of the newest (pass n), which lies 7 to 11.6
# pixels left of the right edge: somewhere in that span the download curve comes down to its
# baseline. The passes are counted before and after the screen is read, until none came between.
reaches_baseline() {
  local p=$1 what=$2 n before tops
  for _ in $(seq 1 10); do
    n=$(pass_count)
    tops=$(driver tops down 3 "$N" $(seq $((W - 13 - 5 * (n - p))) $((W - 5 - 5 * (n - p)))))
    [ "$(pass_count)" = "$n" ] || continue
    awk -v b="$N" '$2 < 0 || $2 >= b - 3 { ok = 1 } END { exit !ok }' <<<"$tops" && return 0
    fail "$what: the download curve does not come down to its baseline near pass $p's sample:" $tops
  done
  fail "$what: no still moment to read the screen"
}
reaches_baseline "$failed" "the failed read"

# The download and upload curves where the strip's own code puts them for history $1, flat over
# the newest samples. The scale eases on the transition timer, in real time, and passes driven at
# once can end before it has: the download curve is followed until it stands at its row.
expect_net() {
  local down up
  read -r down up <<<"${want[net:$1]}"
  driver follow-top down $((W - 20)) 3 "$N" 10000 "$down" >/dev/null ||
    fail "$2: following the download curve to row $down"
  expect_tops down "$down" 3 "$N" 0 "$2" $right_end
  expect_tops up "$up" 3 "$N" 0 "$2" $right_end
}

# The rate line as the strip's own code draws it for history $1.
expect_text() {
  local tx0 ty0 tx1 ty1 look
  read -r tx0 ty0 tx1 ty1 look <<<"${want[net-text:$1]}"
  [ "$(driver hash "$tx0" "$ty0" "$tx1" "$ty1")" = "$look" ] ||
    fail "$2: the network line does not read as the strip's own for $1"
}

# --- A physical adapter alone, then with a VPN's adapter, a filter row and mobile broadband ---
open_gate n2
run_until 11 6
expect_net "$alone" "the physical adapter alone"
open_gate n3
run_until 12 6
what="beside a VPN, a filter row and mobile broadband"
expect_net "$with_mobile" "$what"
expect_text "$with_mobile" "$what"

# --- A 25-gigabit link at 3 GB/s, then its counts start again from 0 ---
open_gate n4
run_until 13 6
expect_net "$fast_rate" "3 GB/s"
expect_text "$fast_rate" "3 GB/s"
open_gate n5
run_until 14 4
n=$(pass_count)
reaches_baseline "$(pass_of_entry 14)" "the reset"
# The scale is still the one of 3 GB/s: the reset added its 500,000 bytes, not a wrap.
expect_text "$after_reset" "after the reset"

driver close >/dev/null
wait_app 10
[ "$app_status" = 0 ] || fail "exit status $app_status"
# Every table handed out was given back.
[ "$(log_count '^free')" = "$(log_count '^table .* -> 0x0 ')" ] ||
  fail "$(log_count '^free') tables given back of $(log_count '^table .* -> 0x0 ')"
echo "network band follows the scripted interface table ($n passes)"
