#!/usr/bin/env bash
# The recording run: the release's program goes through the whole scenario with the injector
# logging every distinct stack of every call that it can fail, then runs for a while on live
# stand-in data and ends. Writes the sites that the run reached to $1 (tests/faults/sites.py).
#   record.sh <sites-file> [<seconds of running>]
. "$(dirname "$0")/../e2e/lib.sh"
. "$root/tests/faults/lib.sh"
out=$1
seconds=${2:-60}

prepare_scripted_strip
write_fault_script
start_faulted record
driver startup 30000 >/dev/null || fail "the strip did not come up"
sleep 2
scenario
phase running
sleep "$seconds"
phase exit
driver close >/dev/null
wait_app 20
[ "$app_status" = 0 ] || fail "the recording run ended with status $app_status"
python3 "$root/tests/faults/sites.py" list "$fault_log" "$VANTIC_FAULT_DEBUG" >"$out"
echo "recording: $(wc -l <"$out") sites, $(grep -c '^stack ' "$fault_log") distinct stacks"
