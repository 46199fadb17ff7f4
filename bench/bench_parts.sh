#!/usr/bin/env bash
# Where the running meter's time goes, part by part, for bench/bench_running.sh to set beside the
# whole: bench_parts.exe times each probe call of a pass and each part of a frame; then it runs the
# meter's frame timer alone, with nothing to do, and the CPU time of that program and of the
# wineserver of its prefix over a steady stretch gives what a tick costs by itself (every tick is
# a round trip through the wineserver; the stretch is long because CPU time comes in ticks of
# 10 ms). Writes build/bench/parts and prints it.
#   bench/bench_parts.sh bench_parts.exe [seconds]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
exe=$1
seconds=${2:-40}
warmup=5
run="$root/tools/wine-run.sh"
. "$root/tools/own_procs.sh"
prefix=${VANTIC_WINEPREFIX:-$root/build/wine/prefix}
results=$root/build/bench
mkdir -p "$results"
parts=$results/parts
rm -f "$parts"

"$run" "$exe" | tr -d '\r' >"$parts.new"

"$run" "$exe" ticks $((warmup + seconds + 5)) >/dev/null &
app=$!
trap 'kill "$app" 2>/dev/null || true' EXIT
sleep "$warmup"
pid=$(child_pid "$app" "$(basename "$exe")")
[ -n "$pid" ] || { echo "parts: the timer program was not found" >&2; exit 1; }
# CPU ticks of the program and of the wineserver of this prefix.
ticks() {
  local p total=0
  for p in "$pid" $(prefix_pids "$prefix"); do
    [ "$p" = "$pid" ] || [[ $(cat /proc/"$p"/comm 2>/dev/null) == wineserver* ]] || continue
    total=$((total + $(awk '{ print $14 + $15 }' /proc/"$p"/stat 2>/dev/null || echo 0)))
  done
  echo "$total"
}
before=$(ticks)
sleep "$seconds"
after=$(ticks)
wait "$app"
trap - EXIT

# The seen and locked rates of the frame timer: a frame's while seen, a pass's while locked (the
# timer then ticks once a pass).
awk -F': ' -v cpu=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" '
  { print }
  $2 == "composition and paint" { split($3, f, " "); seen = f[5] }
  $2 == "memory reading" { split($3, f, " "); locked = f[9] }
  END {
    if (seen > 0) printf "parts: frame timer alone: %.4f ms a call, %.2f a second seen, %.2f a second locked\n", 1000 * cpu / hz / (s * seen), seen, locked
  }' "$parts.new" | tee "$parts"
rm -f "$parts.new"
