#!/usr/bin/env bash
# Shows the meter under Wine: on the current X display when there is one, otherwise in a
# virtual display whose screenshot is refreshed every few seconds. Ctrl-C closes the meter
# the way a user would (so it saves its settings), then the virtual display.
#   tools/run.sh vantic.exe driver.exe
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
. "$here/display.sh"
exe=$1
driver=$2
export VANTIC_WINEPREFIX=${VANTIC_WINEPREFIX:-$root/build/wine/prefix}

xvfb_pid=
if ! display_alive "${DISPLAY:-}"; then
  start_xvfb
  xvfb_pid=$VANTIC_XVFB_PID
  export DISPLAY=$VANTIC_XVFB_DISPLAY
  echo "No X display: running in Xvfb on $DISPLAY"
fi

"$here/wine-run.sh"  # prepare the prefix first
# Its own session, so that Ctrl-C reaches this script and not the meter.
setsid "$here/wine-run.sh" "$exe" &
app=$!

stop() {
  echo "Closing the meter..."
  "$here/wine-run.sh" "$driver" close >/dev/null 2>&1 || true
  for _ in $(seq 1 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then
    WINEPREFIX=$VANTIC_WINEPREFIX wineserver -k >/dev/null 2>&1 || true
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  echo "Stopped."
}
interrupted=
trap 'interrupted=1' INT TERM

if [ -n "$xvfb_pid" ]; then
  # Nobody can click in the virtual display: read out and dismiss any start-up message.
  "$here/wine-run.sh" "$driver" startup 30000 | tr -d '\r' | sed 's/^box: /Start-up message: /' || true
  shot=$root/build/run/screen.png
  mkdir -p "$(dirname "$shot")"
  echo "Screenshot of the virtual display, refreshed every 3 s: $shot (Ctrl-C to stop)"
  while [ -z "$interrupted" ] && kill -0 "$app" 2>/dev/null; do
    import -window root "$shot.tmp.png" 2>/dev/null && mv "$shot.tmp.png" "$shot" || true
    sleep 3 &
    wait $! || true
  done
else
  echo "The meter runs on $DISPLAY (Ctrl-C to stop)"
  while [ -z "$interrupted" ] && kill -0 "$app" 2>/dev/null; do
    sleep 1 &
    wait $! || true
  done
fi
stop
