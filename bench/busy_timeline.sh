#!/usr/bin/env bash
# Prints a timeline for the stand-ins (tests/standin/script.h) on which every curve of the strip
# moves and both scales keep changing, for two minutes of sampling passes: a processor load that
# swings between 5 and 95 %; disk rates that swing while they grow by 4 % a pass, so that a new
# peak, and with it an eased change of scale, comes most seconds; and network interfaces that
# come and go, more of them and faster ones as time goes on, so that the traffic swings and its
# peak rises every few seconds.
#   bench/busy_timeline.sh [passes]
set -euo pipefail
awk -v passes="${1:-120}" 'BEGIN {
  for (k = 0; k < passes; k++) printf "cpu %d\n", 50 + 45 * sin(k * 0.7)
  for (k = 0; k < passes; k++) {
    grow = 1.04 ^ k
    printf "disk %d %d\n", 1048576 * grow * (1.2 + sin(k * 0.9)), 524288 * grow * (1.2 + cos(k * 1.3))
  }
  for (k = 0; k < passes; k++) {
    print "table"
    for (j = 0; j <= 15; j++) {
      if (j <= k / 6 && (k * 7 + j * 3) % 5 != 0) {
        printf "row %d 6 1 1 %d+%d %d+%d Ethernet Adapter %d\n", j + 1, 1000 * j, 100000 * 1.25 ^ j,
               1000 * j, 40000 * 1.25 ^ j, j + 1
      }
    }
  }
}'
