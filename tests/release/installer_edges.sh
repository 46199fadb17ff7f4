#!/usr/bin/env bash
# The installer where it is less simple, in the test session's prefix:
# - into a folder whose name has spaces and characters outside ASCII (/D=): the files, the entry,
#   the Run value and the shortcut name it exactly, and the meter runs from there;
# - again into that folder while a portable meter of another folder runs: a start of the installed
#   meter ends at once (one meter a session), and the install leaves the portable one alone;
# - while another setup shows its first page: the second ends with exit code 3 and writes
#   nothing; the first, cancelled, ends with 1: the codes of installInProgress and cancelledByUser
#   in the winget manifest;
# - into a folder that cannot be used: exit code 2, and the entry is the earlier install's;
# - the uninstaller while no meter runs removes that install.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../e2e/lib.sh"
. "$here/lib.sh"

profile=$(user_folder USERPROFILE)
# The same folder as Windows names it (escapes for the driver) and as a Unix path.
install_dir="$profile\\Vantic T\\u00e9st \\u8a08\\u6e2c"
install_unix="$(unix_path "$profile")/Vantic Tést 計測"
exe="$install_dir\\vantic.exe"
portable_dir="$downloads\\portable-vantic"
blocker="$downloads\\not-a-folder"
work=$(mktemp -d)
cleanup() {
  local pid
  for pid in $(sdriver meters | cut -d' ' -f1); do driver close >/dev/null 2>&1 || true; done
  sleep 2
  rm -rf "$work" "$(unix_path "$portable_dir")" "$(unix_path "$blocker")"
  [ ! -e "$install_unix" ] || run_uninstaller "\"$install_dir\\uninstall.exe\" /S" || true
  rm -rf "$install_unix"
  clear_settings
}
trap cleanup EXIT
clear_settings

# --- A folder with spaces and characters outside ASCII -----------------------------------------
run_setup /S "/D=$install_dir"
[ "$setup_status" = 0 ] || fail "install into '$install_dir': exit $setup_status"
unzip -q -o "$zip_file" vantic.exe -d "$work"
cmp -s "$work/vantic.exe" "$install_unix/vantic.exe" || fail "no exe in $install_unix"
[ "$(reg_value "$uninstall_key" InstallLocation)" = "sz $install_dir" ] ||
  fail "InstallLocation: $(reg_value "$uninstall_key" InstallLocation)"
[ "$(reg_value "$uninstall_key" UninstallString)" = "sz \"$install_dir\\uninstall.exe\"" ] ||
  fail "UninstallString: $(reg_value "$uninstall_key" UninstallString)"
[ "$(reg_value "$run_key" Vantic)" = "sz \"$exe\"" ] || fail "Run value: $(reg_value "$run_key" Vantic)"
shortcut="$(user_folder APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs\\Vantic.lnk"
[ "$(sdriver shortcut "$shortcut")" = "$exe" ] || fail "shortcut: $(sdriver shortcut "$shortcut")"

# --- Again, beside a portable meter -------------------------------------------------------------
# One meter a session: while a portable meter runs, a start of the installed one ends with 0 (the
# portable one opens its settings menu, closed here with a click elsewhere); the install leaves the
# portable meter alone and, having closed no meter, starts none.
mkdir -p "$(unix_path "$portable_dir")"
cp "$work/vantic.exe" "$(unix_path "$portable_dir")/"
portable_pid=$(sdriver_starting start "\"$portable_dir\\vantic.exe\"") || fail "starting the portable meter"
portable_pid=${portable_pid#pid }
sdriver wait-meters 1 30000 >/dev/null || fail "the portable meter did not start"
driver startup 30000 >/dev/null || fail "the portable meter's strip did not appear"
second=$(sdriver run 15000 "\"$exe\"")
[ "$second" = "exit 0" ] || fail "a start of the installed meter beside the portable one: $second"
driver menu 10000 >/dev/null || fail "the portable meter opened no menu for the second start"
xdotool mousemove 60 900 click 1
driver no-menu 10000 || fail "the portable meter's menu did not close"
[ "$(sdriver meters)" = "$portable_pid $portable_dir\\vantic.exe" ] ||
  fail "meters before the second install: $(sdriver meters)"

run_setup /S "/D=$install_dir"
[ "$setup_status" = 0 ] || fail "second install into '$install_dir': exit $setup_status"
sleep 3  # time for a meter that the install would start
[ "$(sdriver meters)" = "$portable_pid $portable_dir\\vantic.exe" ] ||
  fail "the portable meter was touched, or a meter was started: $(sdriver meters)"
driver close >/dev/null
sdriver wait-meters 0 30000 >/dev/null || fail "the portable meter did not close"

# --- Two setups at once ------------------------------------------------------------------------
first=$(sdriver_starting start "\"$downloads\\$(basename "$setup_file")\"") || fail "starting a setup"
first=${first#pid }
sdriver wait-window "$first" 30000 || fail "the first setup shows no window"
run_setup /S "/D=$profile\\second-setup"
[ "$setup_status" = 3 ] || fail "a setup beside another: exit $setup_status, expected 3"
[ "$(winget_says "code installInProgress")" = "$setup_status" ] ||
  fail "the winget manifest gives installInProgress the code $(winget_says "code installInProgress")"
[ ! -e "$(unix_path "$profile\\second-setup")" ] || fail "the refused setup wrote its folder"
cancelled=$(sdriver cancel-setup "$first" 30000)
[ "$cancelled" = "exit 1" ] || fail "cancelling the first setup: $cancelled"
[ "exit $(winget_says "code cancelledByUser")" = "$cancelled" ] ||
  fail "the winget manifest gives cancelledByUser the code $(winget_says "code cancelledByUser")"

# --- Folders that cannot be used -----------------------------------------------------------------
# A folder under a file, which the installer's framework would quietly replace by the default one;
# a name with a character that no folder may have; and a folder whose vantic.exe is a folder.
touch "$(unix_path "$blocker")"
mkdir -p "$(unix_path "$downloads\\occupied\\vantic.exe")"
for target in "$blocker\\Vantic" "$downloads\\bad|name" "$downloads\\occupied"; do
  run_setup /S "/D=$target"
  [ "$setup_status" = 2 ] || fail "install into '$target': exit $setup_status, expected 2"
  [ "$(reg_value "$uninstall_key" InstallLocation)" = "sz $install_dir" ] ||
    fail "the failed install into '$target' changed the entry: $(reg_value "$uninstall_key" InstallLocation)"
done
[ ! -e "$(unix_path "$downloads\\occupied\\uninstall.exe")" ] || fail "the failed install wrote an uninstaller"
rm -rf "$(unix_path "$downloads\\occupied")"

# --- The uninstaller while no meter runs --------------------------------------------------------
run_uninstaller "\"$install_dir\\uninstall.exe\" /S"
[ ! -e "$install_unix" ] || fail "the folder is still there: $(ls -A "$install_unix")"
[ "$(reg_value "$uninstall_key" DisplayName)" = absent ] || fail "the entry is still there"
[ "$(reg_value "$run_key" Vantic)" = absent ] || fail "the Run value is still there"
echo "installed into '$install_dir' twice, the second time beside a portable meter; refused beside a setup; refused three unusable folders; uninstalled"
