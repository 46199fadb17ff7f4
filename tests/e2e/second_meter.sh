#!/usr/bin/env bash
# Two meters on one desktop: while a second meter of another Wine prefix runs on the same display
# (its own wineserver, registry and notification area, but the same screen and pointer), the
# cases startup_close and tray_settings pass. The second meter stays up undisturbed until they
# have ended: the same process, strip, place, modes, icon and light colours on the screen. Then
# this script closes it, and its own settings come back as it was started with.
. "$(dirname "$0")/lib.sh"

# Created once per test run (the test session removes it first) and shared within the run.
second_prefix=${VANTIC_SECOND_WINEPREFIX:-$root/build/wine/second}
[ "$second_prefix" != "$prefix" ] || fail "the second prefix is the test's own"
second() { VANTIC_WINEPREFIX=$second_prefix "$@"; }
second_driver() { second "$run" "$VANTIC_DRIVER" "$@" | tr -d '\r'; }
second_setting() { second_driver reg-set "$1" sz "$(utf16_hex "$2")0000" >/dev/null; }
second_meters() { prefix_pids "$second_prefix" "$(basename "$VANTIC_EXE")"; }

second_pid=
stop_second() {
  if [ -n "$second_pid" ] && kill -0 "$second_pid" 2>/dev/null; then
    second_driver close >/dev/null 2>&1 || true
    sleep 2
    for pid in $(second_meters); do kill "$pid" 2>/dev/null || true; done
    kill "$second_pid" 2>/dev/null || true
  fi
}
trap stop_second EXIT

# Every state of the second meter that the cases must leave alone, as one text.
second_state() {
  local x y w h shot
  echo "processes: $(second_meters | tr '\n' ' ')"
  second_driver find-strip 5000
  second_driver modes
  echo "icon: $(second_driver icon)"
  read -r x y w h < <(second_driver rect)
  shot=$(mktemp --suffix=.png)
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$shot"
  echo "border: $(pixel "$shot" $((w / 2)) 1)"
  rm -f "$shot"
}

second "$run" || fail "preparing the second prefix"
for pair in ontop=0 light=1 x=1100 y=700 cx=400 cy=150 transparency=0; do
  second_setting "${pair%%=*}" "${pair#*=}" || fail "seeding the second meter's settings"
done
second "$run" "$VANTIC_EXE" &
second_pid=$!
second_driver startup 30000 >/dev/null || fail "the second meter's strip did not appear"
for _ in $(seq 1 20); do  # until a frame tick has drawn it
  before=$(second_state)
  grep -qx 'border: 233,248,250' <<<"$before" && break
  sleep 0.5
done
grep -q '^1100 700 400 150 ' <<<"$before" || fail "the second meter is not where it was seeded:
$before"
grep -qx 'border: 233,248,250' <<<"$before" || fail "the second strip is not drawn light:
$before"

for case in startup_close tray_settings; do
  echo "-- $case, with the second meter up"
  bash "$(dirname "$0")/$case.sh" || fail "$case failed while the second meter was up"
done

after=$(second_state)
[ "$after" = "$before" ] || fail "the second meter changed while the cases ran:
before:
$before
after:
$after"
second_driver close >/dev/null || fail "posting WM_CLOSE to the second meter"
app_pid=$second_pid wait_app 10  # the wait for this script's own meter, on the second one
[ "$app_status" = timeout ] || second_pid=
[ "$app_status" = 0 ] || fail "the second meter's exit status: $app_status"
saved=$(second_driver settings) || fail "the second meter's settings: $saved"
[ "$saved" = "0,1,0,1100,700,400,150,0,0" ] || fail "the second meter's settings: $saved"
echo "both cases passed beside a second meter, which stayed undisturbed and closed cleanly"
