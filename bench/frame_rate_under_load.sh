#!/usr/bin/env bash
# The meter's frame rate over 30 s while busy processes of our own keep every core loaded.
#   bench/frame_rate_under_load.sh frame_rate.exe [seconds]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
exe=$1
seconds=${2:-30}
busy=()
stop_busy() { [ ${#busy[@]} -eq 0 ] || kill "${busy[@]}" 2>/dev/null || true; }
trap stop_busy EXIT

"$root/tools/wine-run.sh"  # the prefix is ready before the load starts
for _ in $(seq 1 "$(nproc)"); do
  bash -c 'while :; do :; done' &
  busy+=($!)
done
echo "frame rate under load: ${#busy[@]} busy processes on $(nproc) cores"
"$root/tools/wine-run.sh" "$exe" "$seconds" | tr -d '\r' | grep -v '^start-up message'
