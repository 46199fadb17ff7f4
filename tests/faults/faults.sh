#!/usr/bin/env bash
# The systematic fault run (make faults): the release's program from dist/ (as the zip holds it)
# and its debug file; a recording run lists every site that the scenario and a minute of running
# reach, then each site is failed on its first call and for 10 s (tests/faults/run_sites.sh).
# Writes build/faults/sites.txt and build/faults/table.txt and prints the table with a summary.
#   faults.sh <dist-dir> [<sites-file>]   a sites file given is run instead of a recording's
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dist=$1
version=$("$root/packaging/version.sh")
out=$root/build/faults
mkdir -p "$out/program"
unzip -q -o "$dist/vantic-$version-win64.zip" vantic.exe -d "$out/program"
export VANTIC_FAULT_EXE=$out/program/vantic.exe
export VANTIC_FAULT_DEBUG=$dist/vantic-$version-win64.debug
export VANTIC_EXE=$root/build/win/vantic.exe VANTIC_DRIVER=$root/build/win/e2e_driver.exe
sites=${2:-$out/sites.txt}
if [ $# -lt 2 ]; then
  "$root/tools/test-session.sh" bash "$root/tests/faults/record.sh" "$sites" 60
fi
rm -f "$out/table.txt"
"$root/tools/test-session.sh" bash "$root/tests/faults/run_sites.sh" "$sites" "$out/table.txt"
echo
echo "Fault runs of $(wc -l <"$sites") sites ($out/table.txt):"
awk -F' [|] ' '{ n++; if ($3 ~ /^survived/) s++; else print "  " $0 } END {
  printf "%d runs, %d survived, %d did not\n", n, s, n - s }' "$out/table.txt"
# Two runs a site, or the table is not the whole run.
runs=$(wc -l <"$out/table.txt")
[ "$runs" = $((2 * $(wc -l <"$sites"))) ] || { echo "only $runs runs for $(wc -l <"$sites") sites" >&2; exit 1; }
