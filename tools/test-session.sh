#!/usr/bin/env bash
# Runs a command with a fresh Wine prefix and a virtual X display of its own, for one test run:
#   tools/test-session.sh ctest --test-dir build/win
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
. "$here/display.sh"

export VANTIC_WINEPREFIX=$root/build/wine/test
# For the tests that run a second meter beside the test's own; created by the first that needs it.
export VANTIC_SECOND_WINEPREFIX=$root/build/wine/test-second
rm -rf "$VANTIC_WINEPREFIX" "$VANTIC_WINEPREFIX.lock"
rm -rf "$VANTIC_SECOND_WINEPREFIX" "$VANTIC_SECOND_WINEPREFIX.lock"

start_xvfb
export DISPLAY=$VANTIC_XVFB_DISPLAY
cleanup() {
  WINEPREFIX=$VANTIC_WINEPREFIX wineserver -k >/dev/null 2>&1 || true
  [ ! -d "$VANTIC_SECOND_WINEPREFIX" ] || WINEPREFIX=$VANTIC_SECOND_WINEPREFIX wineserver -k >/dev/null 2>&1 || true
  kill "$VANTIC_XVFB_PID" 2>/dev/null || true
  wait "$VANTIC_XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT

echo "Preparing the Wine prefix $VANTIC_WINEPREFIX on display $DISPLAY"
"$here/wine-run.sh"
"$@"
