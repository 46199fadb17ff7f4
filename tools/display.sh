# Shared by the runner scripts: find or start an X display. Sourced, not run.

# True when $1 (":N") answers as an X display.
display_alive() {
  [ -n "$1" ] && DISPLAY="$1" xdotool getdisplaygeometry >/dev/null 2>&1
}

# Starts Xvfb on the first free display from :90 on; sets VANTIC_XVFB_PID and VANTIC_XVFB_DISPLAY.
start_xvfb() {
  local n=90
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
  VANTIC_XVFB_PID=$!
  local i
  for i in $(seq 1 100); do
    if display_alive ":$n"; then
      VANTIC_XVFB_DISPLAY=":$n"
      return 0
    fi
    if ! kill -0 "$VANTIC_XVFB_PID" 2>/dev/null; then break; fi
    sleep 0.1
  done
  echo "Xvfb did not start on :$n" >&2
  return 1
}
