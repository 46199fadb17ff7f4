#!/usr/bin/env bash
# The running meter's cost: CPU share of one core over a steady minute under Wine, at 400 x 150
# and 12 frames a second, after the start-up messages are dismissed and a warm-up; split into the
# meter's process, the wineserver and the device host of its own prefix (the rest of the prefix
# shown apart), with the meter's resident memory.
#   bench/bench_running.sh vantic.exe driver.exe [seconds] [warm-up seconds]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
exe=$1
driver=$2
seconds=${3:-60}
warmup=${4:-10}
run="$root/tools/wine-run.sh"
. "$root/tools/own_procs.sh"
prefix=${VANTIC_WINEPREFIX:-$root/build/wine/prefix}
goal=1.8

"$run" "$exe" &
app=$!
trap '"$run" "$driver" close >/dev/null 2>&1 || true; sleep 3; kill "$app" 2>/dev/null || true' EXIT
"$run" "$driver" startup 30000 >/dev/null
"$run" "$driver" resize 400 150 >/dev/null || { echo "running: the strip did not take 400 x 150" >&2; exit 1; }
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
awk -v meter="$pid" -v hz="$(getconf CLK_TCK)" -v s="$seconds" -v rss="$rss" -v goal="$goal" '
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
    printf "running: %.2f %% of one core over %d s at 400 x 150 (goal %.1f %%, ratio %.2f)\n", total, s, goal, total / goal
    printf "running:   process %.2f %%, wineserver %.2f %%, device host %.2f %%\n", ticks["process"] * share, ticks["wineserver"] * share, ticks["device host"] * share
    printf "running:   rest of the prefix %.2f %% (%s )\n", ticks["other"] * share, others
    printf "running: resident memory of the process %.1f MiB\n", rss / 1024
  }' <(echo "$before") <(echo "$after")
