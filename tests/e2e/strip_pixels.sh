#!/usr/bin/env bash
# A second after start-up the strip on the screen shows the dark background in all four bands,
# the separator rows and the border.
. "$(dirname "$0")/lib.sh"

start_app
driver startup 30000 >/dev/null || fail "the strip did not appear"
sleep 1
shot=$(mktemp --suffix=.png)
capture_strip "$shot"
read -r _ _ w h < <(driver rect)
[ "$h" -le 512 ] || fail "unexpected strip height $h"

bg="61,70,80"
separator="200,200,200"
# Band edges as the strip lays them out: a quarter of the height each, the disk band the rest.
n=$((h / 4))
p=$((n + h / 4))
m=$((p + h / 4))
x=$((w - 40))

# A few rows below the top of each band lie above every quarter line; with no traffic yet the
# network and disk bands have no grid lines. One background pixel of three rows is enough, so
# that a grid line of early traffic cannot fail the check.
for band in "network 2" "processor $n" "memory $p" "disk $m"; do
  set -- $band
  ok=
  for dy in 3 4 5; do
    [ "$(pixel "$shot" "$x" $(($2 + dy)))" = "$bg" ] && ok=1
  done
  [ -n "$ok" ] || fail "$1 band background near ($x, $(($2 + 3))) is $(pixel "$shot" "$x" $(($2 + 3)))"
done
for y in $n $p $m; do expect_pixel "$shot" $((w / 2)) "$y" "$separator" "separator row"; done
expect_pixel "$shot" $((w / 2)) 0 "$bg" "top border"
expect_pixel "$shot" $((w / 2)) 1 "$bg" "top border"
expect_pixel "$shot" 0 $((h / 2)) "$bg" "left border"
expect_pixel "$shot" $((w - 1)) $((h / 2)) "$bg" "right border"
expect_pixel "$shot" $((w / 2)) $((h - 1)) "$bg" "bottom border"
rm -f "$shot"
driver close >/dev/null
wait_app 10
[ "$app_status" = 0 ] || fail "exit status $app_status"
echo "strip pixels as expected"
