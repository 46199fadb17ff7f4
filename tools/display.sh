# Shared by the runner scripts: find or start an X display. Sourced, not run.

# True when $1 (":N") answers as an X display.
display_alive() {
  [ -n "$1" ] && DISPLAY="$1" xdotool getdisplaygeometry >/dev/null 2>&1
}

# Starts Xvfb on the first free display from :90 on; sets VANTIC_XVFB_PID and VANTIC_XVFB_DISPLAY.
# Two runs that start at once may pick the same number: the loser's Xvfb exits, and it tries the
# next one.
start_xvfb() {
  local n=90 i
  while [ "$n" -lt 190 ]; do
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    # A session of its own: Ctrl-C on the script that started it must not end the display before
    # that script has closed the programs on it. No reset when its last client goes: a reset
    # refuses the connections that come meanwhile, such as the next program's.
    setsid Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    VANTIC_XVFB_PID=$!
    for i in $(seq 1 100); do
      if ! kill -0 "$VANTIC_XVFB_PID" 2>/dev/null; then break; fi
      # The display must answer and still be ours a moment later (not a racing run's).
      if display_alive ":$n" && sleep 0.2 && kill -0 "$VANTIC_XVFB_PID" 2>/dev/null; then
        VANTIC_XVFB_DISPLAY=":$n"
        return 0
      fi
      sleep 0.1
    done
    kill "$VANTIC_XVFB_PID" 2>/dev/null || true
    wait "$VANTIC_XVFB_PID" 2>/dev/null || true
    n=$((n + 1))
  done
  echo "Xvfb did not start on any display from :90 on" >&2
  return 1
}
