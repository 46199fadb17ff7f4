#!/usr/bin/env bash
# Where the running meter's time goes, part by part, for bench/bench_running.sh to set beside the
# whole: bench_parts.exe times each probe call of a pass and each part of a frame; then it runs the
# meter's frame timer alone, with nothing to do, and, for as long, only waits for messages: the
# difference in CPU time of that program and the wineserver of its prefix over a steady stretch
# gives what a tick costs by itself (every tick is a round trip through the wineserver; the
# stretches are long because CPU time is counted in clock ticks). Writes build/bench/parts and
# prints it.
#   bench/bench_parts.sh bench_parts.exe [seconds]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
exe=$1
seconds=${2:-30}
warmup=5
run="$root/tools/wine-run.sh"
. "$root/tools/own_procs.sh"
prefix=${VANTIC_WINEPREFIX:-$root/build/wine/prefix}
results=$root/build/bench
mkdir -p "$results"
parts=$results/parts
rm -f "$parts"

"$run" "$exe" | tr -d '\r' >"$parts.new"

# CPU ticks of process $1 and of the wineserver of this prefix.
cpu_ticks() {
  local p total=0
  for p in "$1" $(prefix_pids "$prefix"); do
    [ "$p" = "$1" ] || [[ $(cat /proc/"$p"/comm 2>/dev/null) == wineserver* ]] || continue
    total=$((total + $(awk '{ print $14 + $15 }' /proc/"$p"/stat 2>/dev/null || echo 0)))
  done
  echo "$total"
}
# The CPU ticks over the steady stretch of bench_parts.exe $1 (ticks or wait).
stretch() {
  local app pid before after
  "$run" "$exe" "$1" $((warmup + seconds + 2)) >/dev/null &
  app=$!
  sleep "$warmup"
  pid=$(child_pid "$app" "$(basename "$exe")")
  [ -n "$pid" ] || { echo "parts: the timer program was not found" >&2; kill "$app"; exit 1; }
  before=$(cpu_ticks "$pid")
  sleep "$seconds"
  after=$(cpu_ticks "$pid")
  wait "$app"
  echo $((after - before))
}
waiting=$(stretch wait)
ticking=$(stretch ticks)

# The seen and locked rates of the frame timer: a frame's while seen, a pass's while locked (the
# timer then ticks once a pass).
awk -F': ' -v cpu=$((ticking - waiting)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" '
  { print }
  $2 == "composition and paint" { split($3, f, " "); seen = f[5] }
  $2 == "memory reading" { split($3, f, " "); locked = f[9] }
  END {
    if (seen > 0) printf "parts: frame timer alone: %.4f ms a call, %.2f a second seen, %.2f a second locked\n", 1000 * cpu / hz / (s * seen), seen, locked
  }' "$parts.new" | tee "$parts"
rm -f "$parts.new"
