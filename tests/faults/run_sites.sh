#!/usr/bin/env bash
# The systematic fault runs. First a run without faults, which every check must pass and whose
# uptime line gives the look that the others are held to; then, for each site of a sites file
# (tests/faults/sites.py), a run whose fault is the site's first call failing and one whose fault is
# every call of the site failing for 10 s, each checked as tests/faults/runs.sh says.
#   run_sites.sh <sites-file> <table-file> [first|10s|both]
# Prints a row a run, "call @ function (place) | fault | outcome", and appends it to the table.
. "$(dirname "$0")/../e2e/lib.sh"
. "$root/tests/faults/lib.sh"
. "$root/tests/faults/runs.sh"
sites_file=$1
table=$2
modes=${3:-both}
reference_run

while IFS=$'\t' read -r call depths lo hi family phase function place; do
  for mode in first $window_ms; do
    case $modes in both) ;; first) [ "$mode" = first ] || continue ;; 10s) [ "$mode" = first ] && continue ;; esac
    run_one "fail $call $depths $lo $hi $mode" "$family"
    end_run
    fault=$([ "$mode" = first ] && echo "first call" || echo "10 s")
    row="$call @ $function ($place) [$family, $phase] | $fault | $outcome"
    echo "$row"
    echo "$row" >>"$table"
  done
done <"$sites_file"
