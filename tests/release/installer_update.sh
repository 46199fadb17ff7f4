#!/usr/bin/env bash
# Updates that never stall, in the test session's prefix, where every meter waits at its start-up
# messages (Wine has no disk counters) and so has no notification icon. Under Wine every program
# runs with a full elevated token, as an installer that the user ran as administrator does, so
# every meter that an installer starts must come from the desktop's shell of this prefix (the
# process that owns its desktop window), handed there by the installer's helper. Wine has no
# integrity levels: what shows is the route through the shell, not the level it gives.
# - a silent update over such a meter ends with exit 0, the meter closed as a user would (its
#   messages answered, then Exit) and a new one running, started by the shell;
# - the same interactively: the last page offers no "Start Vantic now" and says that Vantic starts
#   again; no meter runs while that page shows, so that none covers it; Finish starts it;
# - a program of the folder's image that shows no window and does not end is named in Vantic's
#   own words, with Retry and Cancel; Retry while it runs looks again and names it again; once it
#   has ended, Retry looks again, finds and closes a meter that was started meanwhile and waits at
#   its start-up messages, and the update completes; no stock file-error box shows at any point;
# - another program that holds the program's file open, sharing neither writes nor deletion: a
#   silent update ends with exit 4 (the winget manifest's packageInUse) and leaves the old
#   program; interactively the box names it in Vantic's own words, Retry while it holds the file
#   brings the box again, Cancel ends with exit 4 and leaves the old program, and Retry once it
#   has let go completes the update;
# - the installer's helper, run on its own, starts the meter through the desktop's shell;
# - the uninstaller, run twice as a user does: its first page says what goes and shows no space
#   figure; left as it is, it keeps the settings and its last page says so; with "My settings"
#   ticked, they go and its last page says that;
# - every page that the test saw spells "license" one way.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../e2e/lib.sh"
. "$here/lib.sh"

install_dir="$(user_folder USERPROFILE)\\Vantic update"
exe="$install_dir\\vantic.exe"
work=$(mktemp -d)
started=()
cleanup() {
  local pid
  for pid in "${started[@]}" $(sdriver images "$exe" | cut -d' ' -f1); do
    sdriver end "$pid" >/dev/null 2>&1 || true
  done
  [ ! -e "$(unix_path "$install_dir")" ] ||
    run_uninstaller "\"$install_dir\\uninstall.exe\" /S /PURGE" >/dev/null 2>&1 || true
  rm -rf "$work" "$(unix_path "$install_dir")"
  clear_settings
}
trap cleanup EXIT
clear_settings

# The processes of the installed exe, "<pid> <parent pid>" a line.
meters_of_folder() { sdriver images "$exe"; }

# Starts the installed meter as a user does and waits until it shows its first start-up message.
start_waiting_meter() {
  local pid
  pid=$(sdriver_starting start "\"$exe\"") || fail "starting the meter: $pid"
  pid=${pid#pid }
  started+=("$pid")
  sdriver wait-window "$pid" 30000 >/dev/null || fail "the meter shows no start-up message"
  [ "$(meters_of_folder | cut -d' ' -f1)" = "$pid" ] || fail "processes of the folder: $(meters_of_folder)"
  [ -z "$(sdriver meters)" ] || fail "the waiting meter has a notification icon: $(sdriver meters)"
  echo "$pid"
}

# Waits until exactly one process of the installed exe runs, other than $1; prints "<pid> <parent>".
wait_new_meter() {
  local i list
  for i in $(seq 1 100); do
    list=$(meters_of_folder)
    if [ -n "$list" ] && [ "$(wc -l <<<"$list")" = 1 ] && [ "${list%% *}" != "$1" ]; then
      echo "$list"
      return 0
    fi
    sleep 0.3
  done
  fail "no new meter of the folder (was $1): $list"
}

# The premise: this prefix's programs are elevated. Without it the helper starts the meter directly
# and the route through the shell goes untested.
elevation=$(sdriver elevation)
[ "$elevation" = full ] || fail "programs of this prefix have a $elevation token, not a full elevated one"
read -r shell shell_image < <(sdriver shell) || fail "no desktop shell"
[ "${shell_image,,}" = "$(user_folder SystemRoot | tr 'A-Z' 'a-z')\\system32\\explorer.exe" ] ||
  fail "the desktop window belongs to process $shell, $shell_image, not the prefix's shell"

# Fails unless process $1 (a meter's parent) is the desktop's shell; $2 says which meter.
expect_started_by_shell() {
  [ "$1" = "$shell" ] || fail "$2 was started by process $1, not by the desktop's shell (process $shell)"
}

run_setup /S /NOSTARTUP "/D=$install_dir"
[ "$setup_status" = 0 ] || fail "first install: exit $setup_status"

# --- Silent, over a meter at its start-up messages --------------------------------------------
waiting=$(start_waiting_meter)
run_setup /S /NOSTARTUP "/D=$install_dir"
[ "$setup_status" = 0 ] || fail "silent update over a waiting meter: exit $setup_status"
read -r meter parent < <(wait_new_meter "$waiting")
started+=("$meter")
expect_started_by_shell "$parent" "the meter that the silent update restarted"
unzip -q -o "$zip_file" vantic.exe -d "$work"
cmp -s "$work/vantic.exe" "$(unix_path "$exe")" || fail "the update did not replace the exe"

# --- Interactive, over the meter that the silent update started -------------------------------
sdriver wait-window "$meter" 30000 >/dev/null || fail "the restarted meter shows no start-up message"
setup=$(sdriver_starting start "\"$downloads\\$(basename "$setup_file")\" /NOSTARTUP /D=$install_dir") ||
  fail "starting the setup: $setup"
setup=${setup#pid }
started+=("$setup")
# License, components, folder: Next, Next, Install; then the files and the last page.
for page in license components folder; do
  sdriver page "$setup" 30000 >"$work/$page.txt" || fail "no $page page"
  sdriver press "$setup" 1 30000 || fail "pressing Next on the $page page"
  sleep 1
done
finish=
for i in $(seq 1 120); do
  sdriver page "$setup" 30000 >"$work/finish.txt"
  if grep -q 'Finish' "$work/finish.txt" && grep -q 'starts again' "$work/finish.txt"; then
    finish=1
    break
  fi
  [ -z "$(sdriver box "$setup" 0 2>/dev/null | grep -v FAILED)" ] || fail "a message box: $(sdriver box "$setup" 0)"
  sleep 0.5
done
[ -n "$finish" ] || fail "the last page after an update: $(cat "$work/finish.txt")"
! grep -q 'Start Vantic now' "$work/finish.txt" || fail "the last page offers to start Vantic: $(cat "$work/finish.txt")"
[ -z "$(meters_of_folder)" ] || fail "a meter runs while the last page shows: $(meters_of_folder)"
sdriver press "$setup" 1 30000 || fail "pressing Finish"
read -r meter2 parent2 < <(wait_new_meter "$meter")
started+=("$meter2")
expect_started_by_shell "$parent2" "the meter that Finish restarted"

# Starts the setup interactively and goes on to the files; sets setup to its process.
start_setup_to_files() {
  setup=$(sdriver_starting start "\"$downloads\\$(basename "$setup_file")\" /NOSTARTUP /D=$install_dir") ||
    fail "starting the setup: $setup"
  setup=${setup#pid }
  started+=("$setup")
  for page in license components folder; do
    sdriver press "$setup" 1 30000 >/dev/null || fail "pressing Next on the $page page"
    sleep 1
  done
}

# --- A program of the folder's image that does not close --------------------------------------
for pid in $(meters_of_folder | cut -d' ' -f1); do sdriver end "$pid" >/dev/null; done
cp "$VANTIC_SETUP_DRIVER" "$(unix_path "$exe")"
holder=$(sdriver_starting start "\"$exe\" sleep 300000") || fail "starting the holder: $holder"
holder=${holder#pid }
started+=("$holder")
start_setup_to_files
holder_box="Vantic (process $holder) runs from $install_dir and did not close, so its files cannot be replaced. Close it from its icon's menu (Exit), or end it in Task Manager, then choose Retry."
box=$(sdriver box "$setup" 90000) || fail "no message about the holder: $box"
[ "$box" = "$holder_box" ] || fail "the message about the holder: $box"
# Retry while it still runs: the box closes, and after another look the same one comes again.
sdriver answer "$setup" 4 10000 >/dev/null || fail "choosing Retry while the holder runs"  # IDRETRY
box=$(sdriver box "$setup" 90000) || fail "no message after Retry while the holder runs: $box"
[ "$box" = "$holder_box" ] || fail "the message after Retry while the holder runs: $box"
# The holder ends, and a meter of the folder starts meanwhile (the real program, put in under the
# holder's running image) and waits at its start-up messages: Retry closes it and the update ends.
rm "$(unix_path "$exe")"
cp "$work/vantic.exe" "$(unix_path "$exe")"
sdriver end "$holder" >/dev/null || fail "ending the holder"
waiting=$(sdriver_starting start "\"$exe\"") || fail "starting the meter: $waiting"
waiting=${waiting#pid }
started+=("$waiting")
sdriver wait-window "$waiting" 30000 >/dev/null || fail "the meter shows no start-up message"
sdriver answer "$setup" 4 10000 >/dev/null || fail "choosing Retry"
for i in $(seq 1 120); do
  sdriver page "$setup" 30000 >"$work/finish.txt"
  grep -q 'starts again' "$work/finish.txt" && break
  [ -z "$(sdriver box "$setup" 0 2>/dev/null | grep -v FAILED)" ] || fail "a message box after Retry: $(sdriver box "$setup" 0)"
  sleep 0.5
done
grep -q 'starts again' "$work/finish.txt" || fail "no last page after Retry: $(cat "$work/finish.txt")"
[ -z "$(meters_of_folder)" ] || fail "Retry did not close the waiting meter: $(meters_of_folder)"
sdriver press "$setup" 1 30000 || fail "pressing Finish"
read -r meter4 parent4 < <(wait_new_meter "$waiting")
started+=("$meter4")
expect_started_by_shell "$parent4" "the meter that Finish restarted after Retry"
sdriver end "$meter4" >/dev/null

# --- Another program that holds the program's file -----------------------------------------------
# An old program that the update must replace: any file but the release's exe.
cp "$VANTIC_SETUP_DRIVER" "$(unix_path "$exe")"
expect_old_program() {
  cmp -s "$VANTIC_SETUP_DRIVER" "$(unix_path "$exe")" || fail "$1: the program was replaced"
  [ ! -e "$(unix_path "$exe").new" ] || fail "$1: the unpacked program was left beside the old one"
}
# Starts a program that holds the installed exe open (for at most five minutes); sets file_holder
# to its process.
file_holder=
hold_file() {
  local i
  "$run" "$VANTIC_SETUP_DRIVER" hold "$exe" 300000 >"$work/hold.out" 2>&1 </dev/null &
  for i in $(seq 1 100); do
    file_holder=$(tr -d '\r' <"$work/hold.out" | sed -n 's/^held //p')
    if [ -n "$file_holder" ]; then
      started+=("$file_holder")
      return 0
    fi
    sleep 0.2
  done
  fail "the program's file was not held: $(cat "$work/hold.out")"
}
file_box="Another program holds $exe, so Vantic cannot be replaced. Close it, then choose Retry."

hold_file
run_setup /S /NOSTARTUP "/D=$install_dir"
[ "$setup_status" = 4 ] || fail "silent update while another program holds the file: exit $setup_status"
[ "$(winget_says "code packageInUse")" = "$setup_status" ] ||
  fail "the winget manifest gives packageInUse the code $(winget_says "code packageInUse")"
expect_old_program "the silent update while the file was held"

start_setup_to_files
box=$(sdriver box "$setup" 90000) || fail "no message about the file's holder: $box"
[ "$box" = "$file_box" ] || fail "the message about the file's holder: $box"
sdriver answer "$setup" 4 10000 >/dev/null || fail "choosing Retry while the file is held"  # IDRETRY
box=$(sdriver box "$setup" 90000) || fail "no message after Retry while the file is held: $box"
[ "$box" = "$file_box" ] || fail "the message after Retry while the file is held: $box"
status=$(sdriver answer-exit "$setup" 2 30000) || fail "choosing Cancel: $status"  # IDCANCEL
[ "$status" = "exit 4" ] || fail "the setup cancelled while the file is held: $status"
expect_old_program "the setup cancelled while the file was held"

start_setup_to_files
box=$(sdriver box "$setup" 90000) || fail "no message about the file's holder: $box"
[ "$box" = "$file_box" ] || fail "the message about the file's holder: $box"
sdriver release "$file_holder" >/dev/null || fail "letting the file go"
sdriver answer "$setup" 4 10000 >/dev/null || fail "choosing Retry once the file is free"
for i in $(seq 1 120); do
  sdriver page "$setup" 30000 >"$work/finish.txt"
  grep -q 'Start Vantic now' "$work/finish.txt" && break
  [ -z "$(sdriver box "$setup" 0 2>/dev/null | grep -v FAILED)" ] || fail "a message box after Retry: $(sdriver box "$setup" 0)"
  sleep 0.5
done
grep -q 'Start Vantic now' "$work/finish.txt" || fail "no last page once the file is free: $(cat "$work/finish.txt")"
cmp -s "$work/vantic.exe" "$(unix_path "$exe")" || fail "once the file was free the exe was not replaced"
sdriver press "$setup" 1 30000 || fail "pressing Finish"
read -r meter5 _ < <(wait_new_meter "")
started+=("$meter5")
sdriver end "$meter5" >/dev/null
# The setup ends after its last page; an uninstaller started while it runs is refused.
for i in $(seq 1 100); do
  [ -n "$(sdriver images "$downloads\\$(basename "$setup_file")")" ] || break
  sleep 0.3
done
[ -z "$(sdriver images "$downloads\\$(basename "$setup_file")")" ] ||
  fail "the setup still runs 30 s after Finish: $(sdriver images "$downloads\\$(basename "$setup_file")")"

# --- The helper on its own ----------------------------------------------------------------------
7z x -y -o"$work/setup" "$setup_file" '$PLUGINSDIR/start_as_user.exe' >/dev/null
helper="$install_dir\\start_as_user.exe"
cp "$work/setup/\$PLUGINSDIR/start_as_user.exe" "$(unix_path "$helper")"
[ "$(sdriver run 30000 "\"$helper\" \"$exe\"")" = "exit 0" ] || fail "the helper did not start the meter"
read -r meter3 parent3 < <(wait_new_meter "")
started+=("$meter3")
expect_started_by_shell "$parent3" "the meter that the helper started"
rm -f "$(unix_path "$helper")"
sdriver end "$meter3" >/dev/null

# --- The uninstaller's pages ----------------------------------------------------------------------
# Uninstalls as a user does, with "My settings" left as it is ($1 = kept) or ticked ($1 = ticked),
# over settings seeded for it; the last page must say $2. The pages go to $work/*-$1.txt.
uninstall_interactively() {
  local how=$1 said=$2 first uninstaller i
  seed_setting x 150
  first=$(sdriver_starting start "\"$install_dir\\uninstall.exe\"") || fail "starting the uninstaller: $first"
  first=${first#pid }
  uninstaller=$(sdriver child "$first" 30000) || fail "no uninstaller window: $uninstaller"
  started+=("$uninstaller")
  sdriver page "$uninstaller" 30000 >"$work/first-$how.txt"
  grep -qF "Vantic is removed from $install_dir: the program, its user guide and license" "$work/first-$how.txt" ||
    fail "the uninstaller's first page: $(cat "$work/first-$how.txt")"
  ! grep -q 'Space required' "$work/first-$how.txt" ||
    fail "the uninstaller's first page shows the space: $(cat "$work/first-$how.txt")"
  if [ "$how" = ticked ]; then
    sdriver tick "$uninstaller" 1 30000 >/dev/null || fail "ticking My settings"
  fi
  sdriver press "$uninstaller" 1 30000 || fail "pressing Uninstall"
  for i in $(seq 1 120); do
    sdriver page "$uninstaller" 30000 >"$work/last-$how.txt" || break
    grep -qF "$said" "$work/last-$how.txt" && break
    sleep 0.5
  done
  grep -q 'Vantic has been removed' "$work/last-$how.txt" && grep -qF "$said" "$work/last-$how.txt" ||
    fail "the uninstaller's last page, settings $how: $(cat "$work/last-$how.txt")"
  sdriver press "$uninstaller" 1 30000 || fail "pressing Finish"
  WINEPREFIX=$prefix timeout 60 "$wineserver" -w || true
  [ ! -e "$(unix_path "$install_dir")" ] || fail "the folder is still there: $(ls "$(unix_path "$install_dir")")"
}
uninstall_interactively kept "Vantic has been removed from this computer. Your settings were kept"
reg_key_exists "$settings_key" || fail "the uninstaller removed the settings that it kept"
run_setup /S /NOSTARTUP "/D=$install_dir"
[ "$setup_status" = 0 ] || fail "installing again: exit $setup_status"
uninstall_interactively ticked "Vantic and your settings have been removed from this computer."
! reg_key_exists "$settings_key" || fail "the settings are still there after they were ticked"

# One spelling on the pages, the license page's own.
grep -qi 'license' "$work"/*.txt || fail "no page that the test saw says license"
! grep -qi 'licence' "$work"/*.txt || fail "pages spell licence: $(grep -il 'licence' "$work"/*.txt)"
echo "updates over a waiting meter, silent and interactive, each restarted meter from the desktop's shell; a running holder and a file's holder named and retried; the helper alone; the uninstaller's pages, settings kept and removed"
