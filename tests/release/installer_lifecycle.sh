#!/usr/bin/env bash
# The installer's life in a fresh prefix of its own, silent throughout, as a user or an
# administrator's script runs it:
# - an install puts the exe, the uninstaller, the user guide as HTML with its pictures and the
#   license, the Start-menu shortcut, the "Apps & features" entry (whose help and read-me are the
#   installed guide) and the quoted Run value where they belong, and the Run value starts a meter
#   that draws; run with the winget manifest's silent switch, it writes the entry (key, name,
#   publisher, version) and the folder that the manifest declares;
# - a second install while that meter runs, moved with the pointer: the meter ends as after
#   "Exit", so its new place is in the settings, the exe is replaced, and a meter runs again there;
# - the uninstaller ends that meter, removes all that the install wrote and keeps the settings: the
#   current user's registry differs from before the install in the settings key alone;
# - with /NOSTARTUP there is no Run value, and an update keeps it so; with /PURGE the uninstaller
#   removes the settings too, and the registry is as before the install.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export VANTIC_WINEPREFIX=$(dirname "$(dirname "$here")")/build/wine/install
# Whatever an interrupted run of this test left in its prefix goes with the prefix.
[ ! -d "$VANTIC_WINEPREFIX" ] ||
  WINEPREFIX=$VANTIC_WINEPREFIX "$(command -v wineserver || echo /usr/lib/wine/wineserver64)" -k \
    2>/dev/null || true
rm -rf "$VANTIC_WINEPREFIX" "$VANTIC_WINEPREFIX.lock"
echo "Preparing the fresh prefix $VANTIC_WINEPREFIX"
. "$here/../e2e/lib.sh"
. "$here/lib.sh"

work=$(mktemp -d)
meter_pid=
# The prefix is this test's alone: whatever still runs in it at the end, after a failure, ends.
end_prefix() {
  [ -z "$meter_pid" ] || driver close >/dev/null 2>&1 || true
  WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true
  rm -rf "$work"
}
trap end_prefix EXIT

local_app_data=$(user_folder LOCALAPPDATA)
app_data=$(user_folder APPDATA)
install_dir="$local_app_data\\Programs\\Vantic"
exe="$install_dir\\vantic.exe"
shortcut="$app_data\\Microsoft\\Windows\\Start Menu\\Programs\\Vantic.lnk"
unzip -q -o "$zip_file" -d "$work"

# The current user's registry as text, for comparing the state before the install with the one
# after the uninstall.
export_user_registry() {
  "$run" reg export HKCU 'C:\user-registry.reg' /y >/dev/null || fail "exporting HKCU"
  iconv -f UTF-16 -t UTF-8 "$prefix/drive_c/user-registry.reg" | tr -d '\r' >"$1"
}

# The registry keys in which exports $1 and $2 differ, one a line: keys that only one has, and
# keys with a value that differs. Wine's record of the menu shortcuts that its menu builder has
# seen is left out: that process writes it on its own time after a shortcut is made, sometimes
# after the uninstall has run; Windows has no such key.
differing_keys() {
  local flat='/^\[/ { key = $0; print key; next } NF { print key " " $0 }'
  { diff <(awk "$flat" "$1") <(awk "$flat" "$2") || true; } |
    sed -n 's/^[<>] \(\[[^]]*\]\).*/\1/p' |
    grep -vxF '[HKEY_CURRENT_USER\Software\Wine\MenuFiles]' | sort -u || true
}

export_user_registry "$work/before.reg"

# --- Install -----------------------------------------------------------------------------------
# With the silent switch that the winget manifest gives.
silent=$(winget_says silent) || fail "no silent switch in the winget manifest"
run_setup "$silent"
[ "$setup_status" = 0 ] || fail "silent install ($silent): exit $setup_status"
cmp -s "$work/vantic.exe" "$(unix_path "$exe")" || fail "the installed exe is not the released one"
[ -f "$(unix_path "$install_dir\\uninstall.exe")" ] || fail "no uninstaller"
for doc in LICENSE.txt guide.html strip-dark.png menu.png strip-light.png; do
  cmp -s "$work/$doc" "$(unix_path "$install_dir\\$doc")" || fail "the install folder's $doc is not the zip's"
done
[ "$(ls "$(unix_path "$install_dir")" | sort | tr '\n' ' ')" = "LICENSE.txt guide.html menu.png strip-dark.png strip-light.png uninstall.exe vantic.exe " ] ||
  fail "the install folder holds: $(ls "$(unix_path "$install_dir")")"
[ "$(sdriver shortcut "$shortcut")" = "$exe" ] || fail "Start-menu shortcut: $(sdriver shortcut "$shortcut")"
expect_value() {
  local got
  got=$(reg_value "$1" "$2")
  [ "$got" = "$3" ] || fail "$1 $2 is '$got', expected '$3'"
}
expect_value "$uninstall_key" DisplayName "sz Vantic"
expect_value "$uninstall_key" DisplayVersion "sz $version"
expect_value "$uninstall_key" Publisher "sz Brisel"
expect_value "$uninstall_key" DisplayIcon "sz $exe,0"
expect_value "$uninstall_key" InstallLocation "sz $install_dir"
expect_value "$uninstall_key" UninstallString "sz \"$install_dir\\uninstall.exe\""
expect_value "$uninstall_key" QuietUninstallString "sz \"$install_dir\\uninstall.exe\" /S"
# The entry by which winget knows the package is installed, as its manifest declares it.
for name in DisplayName Publisher DisplayVersion; do
  declared=$(winget_says "arp $name") || fail "no $name in the winget manifest's Apps & features entry"
  expect_value "$uninstall_key" "$name" "sz $declared"
done
[ "$(winget_says "arp ProductCode")" = "${uninstall_key##*\\}" ] ||
  fail "the winget manifest's ProductCode $(winget_says "arp ProductCode") is not the entry's key"
location=$(winget_says location)
[ "${location/\%LocalAppData\%/$local_app_data}" = "$install_dir" ] ||
  fail "the winget manifest's install folder $location is not $install_dir"
expect_value "$uninstall_key" NoModify "dword 1"
expect_value "$uninstall_key" NoRepair "dword 1"
expect_value "$uninstall_key" ModifyPath "absent"
expect_value "$uninstall_key" HelpLink "sz $install_dir\\guide.html"
expect_value "$uninstall_key" Readme "sz $install_dir\\guide.html"
# The size in KiB of the files installed, rounded up.
files_kib=$(du -k --apparent-size -c "$(unix_path "$install_dir")"/* | tail -1 | cut -f1)
estimated=$(reg_value "$uninstall_key" EstimatedSize)
[ "${estimated#dword }" -ge $((files_kib - 7)) ] && [ "${estimated#dword }" -le $((files_kib + 2)) ] ||
  fail "EstimatedSize $estimated for $files_kib KiB of files"
expect_value "$run_key" Vantic "sz \"$exe\""
"$run" reg export HKLM 'C:\machine.reg' /y >/dev/null || fail "exporting HKLM"
iconv -f UTF-16 -t UTF-8 "$prefix/drive_c/machine.reg" >"$work/machine.reg"
! grep -qi 'vantic' "$work/machine.reg" || fail "the per-user install wrote to HKEY_LOCAL_MACHINE"

# A byte more at the end of the installed exe (Windows does not mind) shows below whether the
# second install replaced it.
printf 'x' >>"$(unix_path "$exe")"

# The Run value as a command line, as the shell runs it at sign-in.
meter_pid=$(sdriver_starting start-run-value) || fail "starting the Run value: $meter_pid"
meter_pid=${meter_pid#pid }
driver startup 30000 >/dev/null || fail "the installed meter's strip did not appear"
sleep 1
expect_strip_drawn "the installed meter"
[ "$(sdriver meters)" = "$meter_pid $exe" ] || fail "meters: $(sdriver meters)"

# --- Install again over the running meter --------------------------------------------------
drag() {
  local i
  xdotool mousemove "$1" "$2"
  sleep 0.3
  xdotool mousedown 1
  sleep 0.3
  for i in $(seq 1 8); do
    xdotool mousemove $(($1 + ($3 - $1) * i / 8)) $(($2 + ($4 - $2) * i / 8))
    sleep 0.1
  done
  sleep 0.3
  xdotool mouseup 1
  sleep 0.5
}
drag 300 175 370 225
[ "$(driver rect)" = "170 150 400 150" ] || fail "after the drag: $(driver rect)"
# The end of the drag saved the place; only the meter's own closing can save it again.
clear_settings

run_setup /S
[ "$setup_status" = 0 ] || fail "second silent install: exit $setup_status"
[ "$(driver settings)" = "0,0,0,170,150,400,150,0,0" ] ||
  fail "settings after the second install: $(driver settings)"
cmp -s "$work/vantic.exe" "$(unix_path "$exe")" || fail "the second install did not replace the exe"
driver startup 30000 >/dev/null || fail "no meter after the second install"
meters=$(sdriver meters)
[ "$(wc -l <<<"$meters")" = 1 ] && [ "${meters#* }" = "$exe" ] && [ "${meters%% *}" != "$meter_pid" ] ||
  fail "meters after the second install: $meters (the first was $meter_pid)"
meter_pid=${meters%% *}
[ "$(driver rect)" = "170 150 400 150" ] || fail "the restarted meter at $(driver rect)"
expect_strip_drawn "the restarted meter"

# --- Uninstall, keeping the settings ------------------------------------------------------
run_uninstaller "$(reg_value "$uninstall_key" QuietUninstallString | sed 's/^sz //')"
meter_pid=
[ -z "$(sdriver meters)" ] || fail "a meter runs after the uninstall: $(sdriver meters)"
[ ! -e "$(unix_path "$install_dir")" ] || fail "the folder is still there: $(ls -A "$(unix_path "$install_dir")")"
[ ! -e "$(unix_path "$shortcut")" ] || fail "the shortcut is still there"
export_user_registry "$work/after.reg"
changed=$(differing_keys "$work/before.reg" "$work/after.reg")
settings_keys=$(printf '%s\n' '[HKEY_CURRENT_USER\Software\Brisel]' \
  '[HKEY_CURRENT_USER\Software\Brisel\Vantic]' | sort -u)
[ "$changed" = "$settings_keys" ] ||
  fail "after the uninstall the registry differs in: $changed"
[ "$(driver settings)" = "0,0,0,170,150,400,150,0,0" ] || fail "the settings kept: $(driver settings)"

# --- Without the start-up entry; then purged -------------------------------------------------
run_setup /S /NOSTARTUP
[ "$setup_status" = 0 ] || fail "install with /NOSTARTUP: exit $setup_status"
expect_value "$run_key" Vantic "absent"
expect_value "$uninstall_key" DisplayName "sz Vantic"
run_setup /S
[ "$setup_status" = 0 ] || fail "update: exit $setup_status"
expect_value "$run_key" Vantic "absent"
[ -z "$(sdriver meters)" ] || fail "a silent install started a meter: $(sdriver meters)"
run_uninstaller "\"$install_dir\\uninstall.exe\" /S /PURGE"
export_user_registry "$work/purged.reg"
changed=$(differing_keys "$work/before.reg" "$work/purged.reg")
[ -z "$changed" ] || fail "after the uninstall with /PURGE the registry differs in: $changed"
[ ! -e "$(unix_path "$install_dir")" ] || fail "the folder is still there after the second uninstall"
echo "installed, updated over a running meter, uninstalled; with /NOSTARTUP and /PURGE"
