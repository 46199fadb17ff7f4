#!/usr/bin/env bash
# Runs a Windows program of ours under Wine in the project's private prefix:
#   tools/wine-run.sh program.exe [args...]
# The prefix is $VANTIC_WINEPREFIX (default build/wine/prefix), created once with wineboot; the
# user's own ~/.wine is never used. Without a reachable $DISPLAY a private Xvfb serves this run.
# The exit status is the program's.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
. "$here/display.sh"

export WINEPREFIX=${VANTIC_WINEPREFIX:-$root/build/wine/prefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEARCH=win64
# No Mono or Gecko prompts in a fresh prefix.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
wine=$(command -v wine64 || command -v wine || true)
[ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64
[ -n "$wine" ] || { echo "wine is not installed (make deps)" >&2; exit 127; }
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
[ -x "$wineserver" ] || wineserver=/usr/lib/wine/wineserver64

xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    "$wineserver" -k >/dev/null 2>&1 || true
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

if ! display_alive "${DISPLAY:-}"; then
  [ -z "${DISPLAY:-}" ] || echo "wine-run: display $DISPLAY does not answer; using one of its own" >&2
  start_xvfb
  xvfb_pid=$VANTIC_XVFB_PID
  DISPLAY=$VANTIC_XVFB_DISPLAY
  export DISPLAY
fi

# Create the prefix once; a lock keeps parallel first runs from racing.
mkdir -p "$(dirname "$WINEPREFIX")"
(
  flock 9
  if [ ! -f "$WINEPREFIX/.vantic-ready" ]; then
    "$wine" wineboot -i >/dev/null 2>&1
    # Stop the input-device host from polling for game controllers (about 1.5 % of a core).
    "$wine" reg add 'HKLM\System\CurrentControlSet\Services\winebus' /v 'Enable SDL' \
      /t REG_DWORD /d 0 /f >/dev/null 2>&1
    "$wineserver" -w
    touch "$WINEPREFIX/.vantic-ready"
  fi
) 9>"$WINEPREFIX.lock"

[ $# -gt 0 ] || exit 0
set +e
"$wine" "$@"
status=$?
set -e
exit $status
