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

# The sites come on a descriptor of their own: a program of a run that reads its standard input
# would take the rest of the list, and the runs would stop there without a word.
while IFS=$'\t' read -r -u 3 call depths lo hi family phase function place; do
  for mode in first $window_ms; do
    case $modes in both) ;; first) [ "$mode" = first ] || continue ;; 10s) [ "$mode" = first ] && continue ;; esac
    run_one "fail $call $depths $lo $hi $mode" "$family" 3<&-
    end_run 3<&-
    fault=$([ "$mode" = first ] && echo "first call" || echo "10 s")
    row="$call @ $function ($place) [$family, $phase] | $fault | $outcome"
    echo "$row"
    echo "$row" >>"$table"
  done
done 3<"$sites_file"
