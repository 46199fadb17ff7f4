#!/usr/bin/env bash
# Stored values of foreign types, without a terminating null, too long, or out of range start
# the strip cleanly with the values that the reading rules give, and closing rewrites all nine as
# well-formed strings.
. "$(dirname "$0")/lib.sh"
trap 'stop_app; clear_settings' EXIT

clear_settings
driver reg-set ontop dword 01000000 >/dev/null                  # the code unit 1: reads 0
driver reg-set light binary "$(utf16_hex 11111111)" >/dev/null  # 16 bytes, no null: absent
driver reg-set renames multi 31000000300000000000 >/dev/null    # "1", "0": reads "1"
driver reg-set x sz "$(utf16_hex 12345678)" >/dev/null          # 16 bytes, no null: absent
driver reg-set y sz 3100320030 >/dev/null                       # odd length: "12"
seed_setting cx 12345678                                          # 18 bytes: absent
driver reg-set cy expand "$(utf16_hex 200)0000" >/dev/null      # the type is not asked: 200
seed_setting transparency 9999999                                 # alpha (9999999 * 255 / 100) & 255
driver reg-set clickthrough dword 31000000 >/dev/null           # the code of 1: on

start_app
driver startup 30000 >/dev/null || fail "the strip did not appear"
sleep 2
kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
modes=$(driver modes)
[ "$modes" = "100 12 400 200 topmost=0 layered=1 clickthrough=1 alpha=93" ] ||
  fail "window modes: $modes"
driver close >/dev/null
wait_app 10
[ "$app_status" = 0 ] || fail "exit status $app_status"
saved=$(driver settings) || fail "saved settings: $saved"
[ "$saved" = "0,0,1,100,12,400,200,9999999,1" ] || fail "saved settings: $saved"
echo "hostile stored values read by the rules; nine well-formed strings saved"
