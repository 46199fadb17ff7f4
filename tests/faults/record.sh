#!/usr/bin/env bash
# The recording run of make faults (tests/faults/runs.sh): the scenario, then a while of running.
#   record.sh <sites-file> [<seconds of running>]
. "$(dirname "$0")/../e2e/lib.sh"
. "$root/tests/faults/lib.sh"
. "$root/tests/faults/runs.sh"
record_sites "$1" "${2:-60}"
