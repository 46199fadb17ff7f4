#!/usr/bin/env bash
# The network band when every pass lasts well over a second of real time: the stand-in for the
# interface table answers 600 ms late, while its two interfaces move 240,000 bytes a second down
# and 120,000 up in all, counted by the system's tick count at each read (the meter's reading of
# it right after the read is the same). The strip shows exactly those rates, in its curves and in
# its text, not the bytes of a pass (which would be half as much again). Then the session is locked, as the system tells a registered window: the strip is drawn
# no more while the passes go on at their pace, and once it is unlocked it is drawn at once, every
# pass of the locked time in its curve. Every expected row and text comes from the strip's own code
# (e2e_expect).
. "$(dirname "$0")/lib.sh"
. "$root/tests/standin/strip_checks.sh"
prepare_scripted_strip

write_script <<'EOF2'
clock real
table delay=600
row 1 6 1 1 1000+200000/s 5000+100000/s Ethernet Adapter
row 2 71 1 1 0+40000/s 0+20000/s Wireless Adapter
row 3 24 1 1 0+900000/s 0+900000/s Loopback Pseudo-Interface 1
EOF2
rates=240000/120000
expect_rows $W $H layout net:$rates,$rates,$rates net-text:$rates,$rates,$rates
N=$(cut -d' ' -f1 <<<"${want[layout]}")
read -r down up <<<"${want[net:$rates,$rates,$rates]}"
read -r tx0 ty0 tx1 ty1 text_look <<<"${want[net-text:$rates,$rates,$rates]}"

start_scripted_app
driver find-strip 30000 >/dev/null || fail "the strip did not come up"
only_the_meter_scripted
script_read

# Reads of the table so far (one at the start, then one a pass), and the real time between the
# last two, by the tick counts that the stand-in logged.
reads() { log_count ' -> 0x0 rows='; }
last_gap() {
  grep -o 'ticks=[0-9]*' "$script_log" | tail -n 2 | cut -d= -f2 | paste -sd' ' | awk '{ print $2 - $1 }'
}

# --- Passes in real time, each well over 996 ms: the rates per second, not per pass ---
# Six passes: the newest five samples are equal, and the curve lies flat at their level.
wait_log ' -> 0x0 rows=' 7 30
gap=$(last_gap)
[ "$gap" -ge 1400 ] || fail "a pass took $gap ms, not well over a second"
expect_tops down "$down" 3 "$N" 0 "slow passes" $right_end
expect_tops up "$up" 3 "$N" 0 "slow passes" $right_end
look=$(driver hash "$tx0" "$ty0" "$tx1" "$ty1")
[ "$look" = "$text_look" ] || {
  capture_strip "$root/build/slow-table-strip.png" || true
  fail "the rate line does not read as the strip's own for $rates per second (see build/slow-table-strip.png)"
}

# --- Locked: nothing drawn, passes go on ---
driver session 7 >/dev/null || fail "locking"  # WTS_SESSION_LOCK
sleep 0.5
before=$(reads)
locked_look=$(driver hash 0 0 "$W" "$H")
wait_log ' -> 0x0 rows=' $((before + 2)) 10
[ "$(driver hash 0 0 "$W" "$H")" = "$locked_look" ] || fail "the strip was drawn while locked"
driver session 8 >/dev/null || fail "unlocking"  # WTS_SESSION_UNLOCK
sleep 0.5
[ "$(driver hash 0 0 "$W" "$H")" != "$locked_look" ] || fail "the strip was not drawn when unlocked"

# Every pass so far has its sample: the download curve stands at its level from the newest
# sample back to the first pass's (5 pixels a pass; checked from the second, right of where the
# curve rises from the baseline), and at the baseline left of it.
n=$(($(reads) - 1))
first=$((W - 12 - 5 * (n - 1)))
expect_tops down "$down" 3 "$N" 0 "after the lock" $(seq $((first + 11)) 5 $((W - 12)))
expect_tops down "$N" 3 "$N" 0 "left of the first pass" $(seq 5 5 $((first - 8)))

driver close >/dev/null
wait_app 10
[ "$app_status" = 0 ] || fail "exit status $app_status"
echo "slow table: $n passes of about $gap ms at $rates bytes a second; locked and unlocked"
