# Helpers for the end-to-end scripts. Sourced with VANTIC_EXE and VANTIC_DRIVER set.
set -euo pipefail
# A command that ends a script through set -e says which one it was, since its own output may have
# gone to /dev/null.
trap 'failed_status=$?; echo "FAILED: ${BASH_SOURCE[0]##*/} line $LINENO: $BASH_COMMAND (status $failed_status)" >&2' ERR
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
run="$root/tools/wine-run.sh"
. "$root/tools/own_procs.sh"
# The prefix that the runner uses for this test run; only its processes are ours.
prefix=${VANTIC_WINEPREFIX:-$root/build/wine/prefix}
app_pid=
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)

# A test begins once the programs of the one before it have ended and the prefix's wineserver with
# them, so that no program of this test starts while that server is shutting the prefix down.
WINEPREFIX=$prefix timeout 60 "$wineserver" -w 2>/dev/null || true

driver() { "$run" "$VANTIC_DRIVER" "$@" | tr -d '\r'; }

# Each program starts with the pointer in the screen's far corner, away from every strip and menu,
# so that no hover readout from where an earlier test left the pointer shows in its pixels.
start_app() {
  xdotool mousemove 1590 990 >/dev/null 2>&1 || true
  "$run" "$VANTIC_EXE" &
  app_pid=$!
}

# Waits up to $1 seconds for the program to end; sets app_status to its exit status.
app_status=
wait_app() {
  local i
  app_status=timeout
  for i in $(seq 1 $(($1 * 10))); do
    if ! kill -0 "$app_pid" 2>/dev/null; then
      app_status=0
      wait "$app_pid" || app_status=$?
      app_pid=
      return 0
    fi
    sleep 0.1
  done
}

# Meter processes of this test's prefix still running.
leftover() { prefix_pids "$prefix" "$(basename "$VANTIC_EXE")"; }

# Closes the program as a user would and waits for it to end before what comes after (such as
# taking the stand-in libraries away from under it, which would make it crash) can run.
stop_app() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
    driver close >/dev/null 2>&1 || true
    wait_app 10
    [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null || true
  fi
}
trap stop_app EXIT

# Whether the program that start_app started still runs, or how it ended.
app_state() {
  local status=0
  if kill -0 "$app_pid" 2>/dev/null; then
    echo "running"
  else
    wait "$app_pid" 2>/dev/null || status=$?
    echo "ended with status $status"
  fi
}

fail() {
  echo "FAILED: $*"
  if [ -n "$app_pid" ]; then
    printf 'the meter: '
    app_state  # not in a subshell, which could not wait for it
  fi
  exit 1
}

# Captures the strip window's pixels into $1 (a PNG), wherever the window is on the screen.
capture_strip() {
  read -r sx sy sw sh < <(driver rect)
  import -window root -crop "${sw}x${sh}+${sx}+${sy}" +repage "$1"
}

# The colour of pixel (x, y) of a captured image, as "r,g,b".
pixel() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}

# Fails unless pixel (x, y) of image $1 has colour $4 ("r,g,b"); $5 names the place.
expect_pixel() {
  local got
  got=$(pixel "$1" "$2" "$3")
  [ "$got" = "$4" ] || fail "$5 at ($2, $3) is $got, expected $4"
}

# The pixels of the region (x, y, width, height) of image $1, one "x y r g b" line each, in the
# image's coordinates.
region_pixels() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -depth 8 txt:- |
    awk -v ox="$2" -v oy="$3" -F'[,:() ]+' '!/^#/ { print $1 + ox, $2 + oy, $3, $4, $5 }'
}

# Whether registry key $1 exists in the prefix.
reg_key_exists() { "$run" reg query "$1" >/dev/null 2>&1; }

# The meter's settings key. A script that depends on stored settings seeds or removes them
# itself and removes them again at its end, so that the order of scripts never matters.
settings_key='HKCU\Software\Brisel\Vantic'
clear_settings() { "$run" reg delete "$settings_key" /f >/dev/null 2>&1 || true; }

# Text $1 as UTF-16LE hex bytes, without a terminating null.
utf16_hex() { printf '%s' "$1" | iconv -t UTF-16LE | od -An -tx1 | tr -d ' \n'; }

# Stores text $2 as the REG_SZ settings value $1, its terminating null included.
seed_setting() { driver reg-set "$1" sz "$(utf16_hex "$2")0000" >/dev/null; }

# The settings menu, opened as a right click on the icon does with the pointer at (300, 300): sets
# mx my mw mh (its window rectangle) and border (its frame around 234 pixels of items at 96 DPI).
open_menu() {
  xdotool mousemove 300 300
  driver tray 517 >/dev/null || fail "posting the icon's right-button-up callback"  # WM_RBUTTONUP
  read -r mx my mw mh < <(driver menu 10000) || fail "the settings menu did not open"
  border=$(((mh - 234) / 2))
}

# The colour of screen pixel (x, y), as "r,g,b".
screen_pixel() {
  local shot colour
  shot=$(mktemp --suffix=.png)
  import -window root -crop "1x1+$1+$2" +repage "$shot"
  colour=$(pixel "$shot" 0 0)
  rm -f "$shot"
  echo "$colour"
}

# Chooses the open menu's item at 0-based position $1 with the real pointer, as a user does: the
# pointer goes onto the item, and clicks once the menu draws that item selected. That shows that
# the menu is on the screen and takes the pointer; a click before it lands on whatever lay there.
choose_menu_item() {
  local x=$((mx + mw / 2)) y=$((my + $(menu_item_y "$1"))) i
  for i in $(seq 1 50); do
    xdotool mousemove $((x + i % 2)) "$y"  # a move of one pixel each time, so that the menu sees it
    if [ "$(screen_pixel $((mx + border + 2)) "$y")" = "230,230,230" ]; then
      xdotool click 1
      return 0
    fi
    sleep 0.2
  done
  fail "the menu's item $1 was not drawn selected under the pointer"
}

# The vertical middle of the open menu's item at 0-based position $1, in menu coordinates: seven
# text items of 30 pixels and two separators of 12 at 96 DPI.
menu_item_y() {
  local heights=(30 12 30 30 30 30 30 12 30) y=$border i
  for ((i = 0; i < $1; i++)); do y=$((y + heights[i])); done
  echo $((y + heights[$1] / 2))
}

# Presses the left button at screen point ($1, $2), moves in steps to ($3, $4), and releases.
drag() {
  local i steps=8
  xdotool mousemove "$1" "$2"
  sleep 0.3
  xdotool mousedown 1
  sleep 0.3
  for i in $(seq 1 $steps); do
    xdotool mousemove $(($1 + ($3 - $1) * i / steps)) $(($2 + ($4 - $2) * i / steps))
    sleep 0.1
  done
  sleep 0.3
  xdotool mouseup 1
  sleep 0.5
}

# Starts the program again beside the one that start_app started; fails unless that start ends
# within 10 s, with exit status 0.
second_start_ends() {
  local second status=0
  "$run" "$VANTIC_EXE" &
  second=$!
  for _ in $(seq 1 100); do
    kill -0 "$second" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$second" 2>/dev/null; then
    kill "$second"
    fail "the second start still ran after 10 s"
  fi
  wait "$second" || status=$?
  [ "$status" = 0 ] || fail "the second start's exit status: $status"
}
