#!/usr/bin/env bash
# Takes the README's pictures from the real program under Wine, in a fresh prefix and a virtual
# display of their own, so that it can run beside a test run and be run again whenever the strip
# or the menu changes:
#   tools/pictures.sh vantic.exe driver.exe out-dir
# writes out-dir/strip-dark.png, out-dir/menu.png and out-dir/strip-light.png, in that order; the
# light picture is taken after choosing "Light Mode" on the menu with the pointer, as a user does.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
. "$here/display.sh"
export VANTIC_EXE=$1 VANTIC_DRIVER=$2
out=$3
mkdir -p "$out"

export VANTIC_WINEPREFIX=$root/build/wine/pictures
rm -rf "$VANTIC_WINEPREFIX" "$VANTIC_WINEPREFIX.lock"
start_xvfb
export DISPLAY=$VANTIC_XVFB_DISPLAY
# The end-to-end helpers: starting, driving and capturing the program.
. "$root/tests/e2e/lib.sh"
cleanup() {
  stop_app
  WINEPREFIX=$VANTIC_WINEPREFIX wineserver -k >/dev/null 2>&1 || true
  kill "$VANTIC_XVFB_PID" 2>/dev/null || true
  wait "$VANTIC_XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT

echo "Preparing the Wine prefix $VANTIC_WINEPREFIX on display $DISPLAY"
"$run"
start_app
driver startup 30000 >/dev/null || fail "the strip did not appear"
driver resize 400 150 >/dev/null || fail "resizing the strip"
xdotool mousemove 900 900
# A dozen sampling passes, so that the curves have something to show: where the machine reaches
# Debian's archive, downloads at a changing rate give the network band some traffic to draw (the
# processor reading under Wine is a fixed figure, and Wine has no disk counters).
for rate in 400k 150k 600k 250k 800k 100k 500k 300k 700k 200k 450k 350k; do
  curl -s -o /dev/null --max-time 1 --limit-rate "$rate" \
    http://deb.debian.org/debian/dists/bookworm/main/Contents-amd64.gz || true
done
capture_strip "$out/strip-dark.png"
echo "wrote $out/strip-dark.png"

open_menu
xdotool mousemove $((mx + mw / 2)) $((my + $(menu_item_y 4)))  # "On Top", selected
sleep 1
import -window root -crop "${mw}x${mh}+${mx}+${my}" +repage "$out/menu.png"
echo "wrote $out/menu.png"
choose_menu_item 5  # "Light Mode"
driver no-menu 10000 >/dev/null || fail "the menu did not close"
sleep 1
shot=$(mktemp --suffix=.png)
capture_strip "$shot"
bg=$(pixel "$shot" 200 1)
[ "$bg" = "233,248,250" ] || { rm -f "$shot"; fail "choosing Light Mode left the strip at $bg"; }
chmod 644 "$shot"
mv "$shot" "$out/strip-light.png"
echo "wrote $out/strip-light.png"

driver close >/dev/null
wait_app 10
