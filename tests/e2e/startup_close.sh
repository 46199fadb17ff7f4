#!/usr/bin/env bash
# The real program starts, shows its strip with the template's styles, and a WM_CLOSE posted
# from outside ends it with status 0, leaving no process behind.
. "$(dirname "$0")/lib.sh"

start_app
driver startup 30000 || fail "the strip did not appear"
driver check-strip || fail "the strip's styles"
driver close || fail "posting WM_CLOSE"
wait_app 10
[ "$app_status" = 0 ] || fail "exit status $app_status, expected 0"
sleep 1
[ -z "$(leftover)" ] || fail "processes left: $(leftover)"
echo "strip came up and closed cleanly"
