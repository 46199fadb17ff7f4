#!/usr/bin/env bash
# The running meter's cost: CPU share of one core and resident memory over a steady minute
# under Wine, after the start-up messages are dismissed and the strip has settled.
#   tools/bench_running.sh vantic.exe driver.exe [seconds]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
exe=$1
driver=$2
seconds=${3:-60}
run="$here/wine-run.sh"
. "$here/own_procs.sh"

"$run" "$exe" &
app=$!
trap '"$run" "$driver" close >/dev/null 2>&1 || true; sleep 3; kill "$app" 2>/dev/null || true' EXIT
"$run" "$driver" startup 30000 >/dev/null
sleep 5

# The meter that this script started: the runner's child, not any other meter on the machine.
pid=$(child_pid "$app" "$(basename "$exe")")
[ -n "$pid" ] || { echo "running: the meter's process was not found" >&2; exit 1; }
ticks() { awk '{print $14 + $15}' /proc/"$pid"/stat; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep "$seconds"
after=$(ticks)
rss=$(awk '/^VmRSS/ {print $2}' /proc/"$pid"/status)
awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" -v rss="$rss" 'BEGIN {
  printf "running: %.2f %% of one core over %d s, resident memory %.1f MiB\n", 100 * t / hz / s, s, rss / 1024
}'
