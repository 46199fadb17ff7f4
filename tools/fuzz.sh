#!/usr/bin/env bash
# Runs every fuzzer of a fuzz build tree from its committed seeds for a bounded number of
# executions and prints, per fuzzer, the executions run and whether a finding was made.
#   tools/fuzz.sh BUILD_DIR short   the run of make test: fixed seed, a fresh corpus each time
#   tools/fuzz.sh BUILD_DIR soak    the run of make soak: many more executions, random seed, the
#                                   corpus grown under BUILD_DIR/corpus kept from run to run
# A finding (a sanitizer report, a failed property, a crash, a leak or a hang) fails the run; the
# input that caused it is kept under BUILD_DIR/findings, each fuzzer's output under BUILD_DIR/logs.
set -uo pipefail

tree=${1:?usage: tools/fuzz.sh BUILD_DIR short|soak}
mode=${2:?usage: tools/fuzz.sh BUILD_DIR short|soak}
root=$(cd "$(dirname "$0")/.." && pwd)
seeds=$root/tests/fuzz/corpus

# Executions per fuzzer in the short run, about ten seconds each at most on an idle machine: one
# input of frame composition drives up to two hundred frames, one of the rate text formats one
# number.
declare -A short_runs=([format_rate]=200000 [memory_figures]=200000 [settings_reader]=50000
  [interface_rows]=50000 [pending_restart]=30000 [strip_compose]=6000)
default_short=20000
soak_factor=50

mkdir -p "$tree/findings" "$tree/logs"
failed=0
total=0
shopt -s nullglob
fuzzers=("$tree"/*_fuzz)
if [ ${#fuzzers[@]} -eq 0 ]; then
  echo "fuzz: no fuzzer in $tree" >&2
  exit 1
fi
for fuzzer in "${fuzzers[@]}"; do
  name=$(basename "$fuzzer" _fuzz)
  if [ ! -d "$seeds/$name" ]; then
    echo "fuzz $name: no seeds in tests/fuzz/corpus/$name" >&2
    failed=1
    continue
  fi
  runs=${short_runs[$name]:-$default_short}
  if [ "$mode" = soak ]; then
    runs=$((runs * soak_factor))
    work=$tree/corpus/$name
    seed_flag=()
  else
    work=$(mktemp -d)
    seed_flag=(-seed=1)
  fi
  mkdir -p "$work"
  log=$tree/logs/$name.log
  "$fuzzer" "$work" "$seeds/$name" -runs="$runs" "${seed_flag[@]}" -timeout=10 \
    -artifact_prefix="$tree/findings/$name-" -print_final_stats=1 >"$log" 2>&1
  status=$?
  [ "$mode" = soak ] || rm -rf "$work"
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if [ $status -eq 0 ]; then
    echo "fuzz $name: ${executions:-?} executions, no finding"
    total=$((total + ${executions:-0}))
  else
    echo "fuzz $name: FINDING after ${executions:-?} executions (exit $status); log $log:" >&2
    grep -E 'ERROR|property failed|runtime error|SUMMARY|Test unit written|Timeout|crash' "$log" |
      head -n 20 >&2
    failed=1
  fi
done
echo "fuzz: $total executions over ${#fuzzers[@]} fuzzers"
exit $failed
