#!/usr/bin/env bash
# The running meter's cost: CPU share of one core over a steady minute under Wine, at 400 x 150
# and 12 frames a second, after the start-up messages are dismissed and a warm-up; split into the
# meter's process, the wineserver and the device host of its own prefix (the rest of the prefix
# shown apart), with the meter's resident memory. On idle data the meter reads what Wine gives
# (a flat processor load, no disk counters, the machine's own traffic); on busy data it reads
# stand-ins for the counter library and the interface table that follow bench/busy_timeline.sh:
# every curve moves and both scales keep changing. On locked data the meter reads what Wine gives,
# as on idle data, but its session is locked (the system's message, as Wine sends none): it draws
# nothing and samples once a second; its cost is set beside that of the last idle run, with the
# goal of at most a quarter of it. On idle and locked data, when bench_parts has written its
# figures to build/bench/parts (make bench does), the cost is set beside its parts: each probe call
# of a pass and, when frames are drawn, each part of a frame, as a share of the whole.
#   bench/bench_running.sh vantic.exe driver.exe [idle|busy|locked] [seconds] [warm-up seconds]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
exe=$1
driver=$2
data=${3:-idle}
seconds=${4:-60}
warmup=${5:-10}
run="$root/tools/wine-run.sh"
. "$root/tools/own_procs.sh"
prefix=${VANTIC_WINEPREFIX:-$root/build/wine/prefix}
goal=1.8
results=$root/build/bench
mkdir -p "$results"

fail() {
  echo "running: $*" >&2
  exit 1
}
case $data in
  idle | locked)
    "$run" "$exe" &
    app=$!
    trap '"$run" "$driver" close >/dev/null 2>&1 || true; sleep 3; kill "$app" 2>/dev/null || true' EXIT
    "$run" "$driver" startup 30000 >/dev/null
    ;;
  busy)
    driver() { "$run" "$VANTIC_DRIVER" "$@" | tr -d '\r'; }
    wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
    VANTIC_EXE=$exe VANTIC_DRIVER=$driver
    . "$root/tests/standin/standin.sh"
    standin_install
    "$here/busy_timeline.sh" $((seconds + warmup + 60)) | write_script
    start_scripted_app
    app=$app_pid
    trap '"$run" "$driver" close >/dev/null 2>&1 || true; sleep 3; kill "$app" 2>/dev/null || true
          standin_remove' EXIT
    "$run" "$driver" find-strip 30000 >/dev/null || fail "the strip did not come up"
    ;;
  *) fail "data is idle, busy or locked, not $data" ;;
esac
"$run" "$driver" resize 400 150 >/dev/null || fail "the strip did not take 400 x 150"
if [ "$data" = locked ]; then
  "$run" "$driver" session 7 >/dev/null || fail "locking the session"  # WTS_SESSION_LOCK
fi
sleep "$warmup"

# The meter that this script started: the runner's child, not any other meter on the machine.
pid=$(child_pid "$app" "$(basename "$exe")")
[ -n "$pid" ] || { echo "running: the meter's process was not found" >&2; exit 1; }

# CPU ticks of every process of this prefix, one "pid name ticks" line each.
snapshot() {
  local p
  for p in $(prefix_pids "$prefix"); do
    awk -v p="$p" -v name="$(cat /proc/"$p"/comm 2>/dev/null)" \
      '{ print p, name, $14 + $15 }' /proc/"$p"/stat 2>/dev/null || true
  done
}
before=$(snapshot)
sleep "$seconds"
after=$(snapshot)
rss=$(awk '/^VmRSS/ {print $2}' /proc/"$pid"/status)

# Processes present at both ends; each is counted as the meter, the wineserver, a device host or
# the rest of the prefix.
awk -v meter="$pid" -v hz="$(getconf CLK_TCK)" -v s="$seconds" -v rss="$rss" -v goal="$goal" \
  -v data="$data" '
  NR == FNR { start[$1] = $3; next }
  ($1 in start) {
    t = $3 - start[$1]
    if ($1 == meter) part = "process"
    else if ($2 ~ /^wineserver/) part = "wineserver"
    else if ($2 == "winedevice.exe") part = "device host"
    else { part = "other"; others = others " " $2 }
    ticks[part] += t
  }
  END {
    share = 100 / hz / s
    total = (ticks["process"] + ticks["wineserver"] + ticks["device host"]) * share
    printf "running, %s data: %.2f %% of one core over %d s at 400 x 150 (goal %.1f %%, ratio %.2f)\n", data, total, s, goal, total / goal
    printf "running, %s data:   process %.2f %%, wineserver %.2f %%, device host %.2f %%\n", data, ticks["process"] * share, ticks["wineserver"] * share, ticks["device host"] * share
    printf "running, %s data:   rest of the prefix %.2f %% (%s )\n", data, ticks["other"] * share, others
    printf "running, %s data: resident memory of the process %.1f MiB\n", data, rss / 1024
    printf "%.4f\n", total > (results "/running-" data)
    printf "%.4f\n", ticks["device host"] * share > (results "/running-" data ".device")
  }' results="$results" <(echo "$before") <(echo "$after")
if [ "$data" = locked ] && [ -f "$results/running-idle" ]; then
  awk -v locked="$(cat "$results/running-locked")" -v seen="$(cat "$results/running-idle")" 'BEGIN {
    printf "running, locked: %.2f %% of one core against %.2f %% seen (idle data): %.2f of it (goal at most 0.25)\n", locked, seen, (seen > 0 ? locked / seen : 0) }'
fi

# Where it goes: each part's median time a call, times the calls a second of the running meter,
# seen or locked; the device host of the prefix polls on its own.
parts=$results/parts
if [ "$data" != busy ] && [ -f "$parts" ]; then
  awk -F': ' -v data="$data" -v whole="$(cat "$results/running-$data")" \
    -v device="$(cat "$results/running-$data.device")" '
    function line(name, text, cost) {
      sum += cost
      lines[++n] = sprintf("running, %s data:   %-22s %-34s = %.3f %% of one core, %4.1f %% of the whole", data, name, text, cost, (whole > 0 ? 100 * cost / whole : 0))
    }
    NF >= 3 {
      split($3, f, " ")
      rate = data == "locked" ? f[9] : f[5]
      if (rate > 0) line($2, sprintf("%7.4f ms x %5.2f a second", f[1], rate), f[1] * rate / 10)
    }
    END {
      if (n == 0) exit
      line("device host", " on its own", device)
      printf "running, %s data: where the %.2f %% goes (bench_parts.sh: median wall time a call under Wine)\n", data, whole
      for (i = 1; i <= n; ++i) print lines[i]
      printf "running, %s data:   these parts %.3f %% of one core, %.1f %% of the whole; the rest %.3f %%\n", data, sum, (whole > 0 ? 100 * sum / whole : 0), whole - sum
    }' "$parts"
fi
