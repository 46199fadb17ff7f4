#!/usr/bin/env bash
# The processor and disk bands of the real program, drawing counter readings that a stand-in for
# the counter library gives it: loads of 0 to 100 % put the newest point where the strip's layout
# puts them; the curve scrolls by 5/12 pixel a frame and 5 pixels a sample; after a step from 90
# to 5 % the upper half of the band empties sample by sample; a disk step from 1 MB/s to 100 MB/s
# moves the scale through its eased steps; failed readings show 0 and the next good one comes
# back; rates that stay 0 longer than the strip shows leave the band without curves or grid lines,
# and both come back with the rates. Disks faster than 2 GiB/s (3 and 6 GB/s) draw their curves
# at the scale they give, print their figures whole and put their grid lines on the baseline.
# Every expected row comes from the strip's own code (e2e_expect); passes are driven with frame
# ticks where only their number matters, and each scripted value is held until the check that
# needs it is done.
. "$(dirname "$0")/lib.sh"
. "$root/tests/standin/strip_checks.sh"
prepare_scripted_strip
write_script <<'EOF'
cpu 0 format=0xc0000bc6     # the first collection has no rate yet
cpu 0 until=c0
cpu 25 until=c25
cpu 50 until=c50
cpu 75 until=c75
cpu 100 until=c100
cpu 40 format=0xc0000bc6 until=cfail
cpu 40 until=c40
cpu 90 until=c90
cpu 5
disk 0 0 read=0xc0000bc6 write=0xc0000bc6
disk 1048576 524288 until=d1
disk 104857600 52428800 until=d100
disk 104857600 52428800 collect=0x800007d5 read=0xc0000bc6 write=0xc0000bc6 until=dfail
disk 104857600 52428800 until=d100b
disk 0 0 until=d0
disk 3145728 1048576 until=d3m
disk 3000000000 6000000000 until=d3g
disk 6000000000 3000000000
EOF

one_mb=1048576/524288
hundred_mb=104857600/52428800
expect_rows $W $H layout \
  cpu:0 cpu:5 cpu:25 cpu:40 cpu:50 cpu:75 cpu:90 cpu:100 disk:$one_mb disk:$one_mb,$hundred_mb \
  disk-steps:1048576:$one_mb:$one_mb,$hundred_mb disk:3145728/1048576 disk-grid:3145728/1048576 \
  disk:3000000000/6000000000 disk-text:3000000000/6000000000 disk-grid:3000000000/6000000000 \
  disk:6000000000/3000000000 disk-text:6000000000/3000000000 disk-grid:6000000000/3000000000
read -r N P M D <<<"${want[layout]}"

# Column 100 of the disk band, which shows no traffic, at the scale that rates $1 settle on: each
# grid row that the strip's code draws in the band is in the grid colour, and every other row
# between the rate line and the baseline is background. At least $2 grid rows lie in the band.
check_disk_grid() {
  local rates=$1 least=$2 top=$((M + 22)) y colour lines=0 below=0 others
  for y in ${want[disk-grid:$rates]}; do
    [ "$y" -lt "$D" ] || continue
    colour=$(driver rgb 100 "$y")
    [ "$colour" = 220,220,220 ] || fail "$rates bytes/s: grid row $y at column 100 is $colour"
    lines=$((lines + 1))
    [ "$y" -lt "$top" ] || below=$((below + 1))
  done
  [ "$lines" -ge "$least" ] || fail "$rates bytes/s: only $lines grid rows in the band: ${want[disk-grid:$rates]}"
  others=$(driver differ 233,248,250 100 "$top" 101 "$D")
  [ "$others" = "$below" ] ||
    fail "$rates bytes/s: $others pixels of column 100 (rows $top to $D) are not background, $below grid rows among them"
}

start_scripted_app
driver find-strip 30000 >/dev/null || fail "the strip did not come up (a start-up message?)"
only_the_meter_scripted
[ "$(driver rect | cut -d' ' -f3-)" = "$W $H" ] || fail "the strip is $(driver rect)"
wait_log 'pdh add q2 .*Write' 1 10
script_read
expected_adds='pdh add q1 \Processor(_Total)\% Processor Time -> 0x0
pdh add q2 \PhysicalDisk(_Total)\Disk Read Bytes/sec -> 0x0
pdh add q2 \PhysicalDisk(_Total)\Disk Write Bytes/sec -> 0x0'
[ "$(grep '^pdh add' "$script_log")" = "$expected_adds" ] ||
  fail "counters added: $(grep '^pdh add' "$script_log")"


# Sampling passes so far: the meter reads the interface table once a pass (and once at the start).
pass_count() { echo $(($(log_count '^table ') - 1)); }

# --- Processor loads, each the newest point ---
entry=2
for load in 0 25 50 75 100; do
  wait_log "collect q1 cpu entry=$entry " 1 20
  passes 5
  expect_tops cpu "${want[cpu:$load]}" $((N + 1)) "$P" 1 "a load of $load %" $right_end
  [ "$load" = 100 ] || open_gate "c$load"
  entry=$((entry + 1))
done

# --- Scrolling: the edge between the 75 and the 100 % samples, followed frame by frame on a row
# between the two levels. Its covered length grows by 5/12 pixel with every frame, also across a
# new sample (when the samples move one place and the frame offset returns to 0).
row=$(awk -v a="${want[cpu:75]}" -v b="${want[cpu:100]}" 'BEGIN { printf "%d", (a + b) / 2 }')
before=$(pass_count)
follow=$(driver follow-area cpu "$row" $((W - 150)) $((W - 4)) 3000) || fail "following the edge"
after=$(pass_count)
awk -v passes=$((after - before)) '
  { if (NR > 1) { d = $2 - last; k = int(d / (5 / 12) + 0.5)
                  if (k < 1 || d - k * 5 / 12 > 0.02 || k * 5 / 12 - d > 0.02) bad = bad " " d
                  if (k == 1) single++; total += d }
    last = $2 }
  END { if (bad != "") { print "moves that are no whole number of frames:" bad; exit 1 }
        if (single < 5) { print "only " single + 0 " moves of one frame"; exit 1 }
        if (passes < 1 || total < 5) { print "no new sample while following (" total " px)"; exit 1 }
        printf "scrolled %.2f px in %d moves, %d of one frame, across %d samples\n", total, NR - 1, single, passes }
' <<<"$follow" || fail "the curve did not scroll by whole frames of 5/12 pixel:
$follow"

# --- A formatted read that fails shows 0; the next good reading comes back ---
open_gate c100
wait_log "collect q1 cpu entry=7 " 1 20
grep -q 'pdh format cpu 40 -> 0xc0000bc6' "$script_log" || fail "the failed read was not scripted"
passes 5
expect_tops cpu "$P" $((N + 1)) "$P" 1 "after failed reads" $right_end
open_gate cfail
wait_log "collect q1 cpu entry=8 " 1 20
passes 5
expect_tops cpu "${want[cpu:40]}" $((N + 1)) "$P" 1 "the reading after the failed ones" $right_end

# --- 90 % across the strip, then 5 %: the upper half of the band empties sample by sample ---
open_gate c40
wait_log "collect q1 cpu entry=9 " 1 20
passes $((W / 5 + 4))
upper=$(((N + P) / 2))
full=$(driver count cpu 3 $((N + 1)) $((W - 3)) "$upper")
below90=$(awk -v y="${want[cpu:90]}" -v u="$upper" 'BEGIN { printf "%d", u - y }')
[ "$full" -ge $(((W - 6) * below90 * 9 / 10)) ] || fail "90 % covers $full pixels of the upper half"
open_gate c90
wait_log "collect q1 cpu entry=10 " 1 20
quarter_row=$(((N + upper) / 2 + 1))  # a row of the upper half, clear of the quarter lines
# The 90 % samples still in view cover this row; each sample that scrolls out takes 5 pixels.
measure() {
  local before after
  for _ in $(seq 1 10); do
    before=$(pass_count)
    covered=$(driver count cpu 3 "$quarter_row" $((W - 3)) $((quarter_row + 1)))
    after=$(pass_count)
    [ "$before" = "$after" ] && { at=$after; return 0; }
  done
  fail "no still moment to measure"
}
measure
first=$covered first_at=$at
passes 20
measure
drop=$((first - covered)) went=$((at - first_at))
# 5 pixels a sample, give or take the frame offset (at most 11 frames of 5/12 pixel) that the
# frame timer may have moved between the two measurements.
[ $((drop - 5 * went)) -le 5 ] && [ $((5 * went - drop)) -le 5 ] ||
  fail "after $went samples the 90 % samples cover $covered pixels of row $quarter_row, $drop fewer than the $first before"
passes $((W / 5))
left=$(driver count cpu 3 $((N + 1)) $((W - 3)) "$upper")
[ "$left" = 0 ] || fail "the upper half still holds $left pixels of the curve"
expect_tops cpu "${want[cpu:5]}" $((N + 1)) "$P" 1 "5 %" $right_end

# --- Disk: 1 MB/s read and 0.5 MB/s write, each in its colour, at the scale they give ---
expect_tops read "$(cut -d' ' -f1 <<<"${want[disk:$one_mb]}")" $((M + 1)) "$D" 1 "1 MB/s" $right_end
expect_tops write "$(cut -d' ' -f2 <<<"${want[disk:$one_mb]}")" $((M + 1)) "$D" 1 "0.5 MB/s" $right_end

# --- A step to 100 MB/s: the 1 MB/s samples sink through the eased steps of the new scale ---
steps=(${want[disk-steps:1048576:$one_mb:$one_mb,$hundred_mb]})
followed=$(mktemp)
driver follow-top read $((W - 100)) $((M + 1)) "$D" 20000 "${steps[20]}" >"$followed" &
follower=$!
sleep 0.5
open_gate d1
wait "$follower" || fail "following the scale"
awk -v steps="${steps[*]}" '
  BEGIN { n = split(steps, s, " "); for (i = 1; i <= n; i++) known[s[i]] = 1 }
  { if (!($2 in known)) { print "row " $2 " is no step of the transition"; exit 1 }
    if (NR > 1 && $2 < last) { print "the height rose again at row " $2; exit 1 }
    if (NR == 1 && $2 != s[1]) { print "it began at row " $2 ", not " s[1]; exit 1 }
    if ($2 != s[1] && $2 != s[n]) between++
    last = $2 }
  END { if (last != s[n]) { print "it ended at row " last ", not " s[n]; exit 1 }
        if (between < 1) { print "no frame between the old and the new scale"; exit 1 }
        print between " frames between the old and the new scale" }
' "$followed" || fail "the transition of the disk scale ($(tr '\n' ' ' <"$followed")), steps ${steps[*]}"
rm -f "$followed"
passes 5
expect_tops read "$(cut -d' ' -f1 <<<"${want[disk:$one_mb,$hundred_mb]}")" $((M + 1)) "$D" 1 "100 MB/s" $right_end
expect_tops write "$(cut -d' ' -f2 <<<"${want[disk:$one_mb,$hundred_mb]}")" $((M + 1)) "$D" 1 "50 MB/s" $right_end

# --- A failed collection (with its reads) shows 0; the next good reading comes back ---
open_gate d100
wait_log "collect q2 disk entry=4 -> 0x800007d5" 1 20
passes 5
expect_tops read "$D" $((M + 1)) "$D" 1 "after failed collections" $right_end
expect_tops write "$D" $((M + 1)) "$D" 1 "after failed collections" $right_end
open_gate dfail
wait_log "collect q2 disk entry=5 " 1 20
passes 5
expect_tops read "$(cut -d' ' -f1 <<<"${want[disk:$one_mb,$hundred_mb]}")" $((M + 1)) "$D" 1 "back to 100 MB/s" $right_end

# --- No disk traffic for longer than the strip shows: no curves and no grid lines ---
open_gate d100b
wait_log "collect q2 disk entry=6 " 1 20
passes $((W / 5 + 4))
for curve in read write; do
  n=$(driver count $curve 3 $((M + 1)) $((W - 3)) "$D")
  [ "$n" = 0 ] || fail "$n pixels of the $curve curve with no traffic in view"
done
others=$(driver differ 233,248,250 $((W / 2)) $((M + 20)) $((W / 2 + 1)) "$D")
[ "$others" = 0 ] || fail "$others pixels of the idle disk band's column $((W / 2)) are not background"

# --- The rates come back, and with them the scale and its grid lines ---
open_gate d0
wait_log "collect q2 disk entry=7 " 1 20
passes 5
expect_tops read "$(cut -d' ' -f1 <<<"${want[disk:3145728/1048576]}")" $((M + 1)) "$D" 1 "3 MB/s" $right_end
expect_tops write "$(cut -d' ' -f2 <<<"${want[disk:3145728/1048576]}")" $((M + 1)) "$D" 1 "1 MB/s" $right_end
check_disk_grid 3145728/1048576 2

# --- Disks faster than 2 GiB/s: 3 and 6 GB/s, then the other way round ---
entry=8
for rates in 3000000000/6000000000 6000000000/3000000000; do
  [ "$entry" = 8 ] && open_gate d3m || open_gate d3g
  wait_log "collect q2 disk entry=$entry " 1 20
  passes 5
  read -r read_row write_row <<<"${want[disk:$rates]}"
  # The scale eases on the transition timer, in real time: passes driven at once can end before
  # it has (a rate a thousand times the last one draws off the band until then).
  driver follow-top write $((W - 20)) $((M + 1)) "$D" 10000 "$write_row" >/dev/null ||
    fail "following the write curve to row $write_row"
  # The write curve is drawn over the read curve: a lower read hides under it.
  [ "$read_row" -gt "$write_row" ] ||
    expect_tops read "$read_row" $((M + 1)) "$D" 1 "$rates bytes/s" $right_end
  expect_tops write "$write_row" $((M + 1)) "$D" 1 "$rates bytes/s" $right_end
  read -r tx0 ty0 tx1 ty1 text_look <<<"${want[disk-text:$rates]}"
  [ "$(driver hash "$tx0" "$ty0" "$tx1" "$ty1")" = "$text_look" ] ||
    fail "the disk line does not read as the strip's own for $rates bytes/s"
  # A maximum past 32 bits puts every grid line on the baseline: none is drawn above it.
  check_disk_grid "$rates" 0
  entry=$((entry + 1))
done

driver close >/dev/null
wait_app 10
[ "$app_status" = 0 ] || fail "exit status $app_status"
[ "$(log_count '^pdh close q[12] -> 0x0')" = 2 ] || fail "queries closed: $(grep 'close' "$script_log")"
echo "processor and disk bands follow the scripted counters"
