# The stand-ins for the counter library and the interface table, for the scripts that script what
# the real program reads. Sourced; the caller sets root, run (tools/wine-run.sh), prefix, wineserver,
# VANTIC_EXE and VANTIC_DRIVER, and gives fail and driver (as tests/e2e/lib.sh does) and
# prefix_pids (tools/own_procs.sh).
#
# The stand-ins go into the prefix's system folder under the system libraries' names (Wine's own
# copies are kept and put back at the end); the system's interface library stays beside them as
# iphlpapi_system.dll, which the stand-in forwards what it does not script to. Only the meter's
# process is started with the override that chooses them and with the variable that names its
# script: the prefix's services are started first, by a process without either, since they would
# otherwise inherit both (the network driver host imports the interface library too).

build_dir=$(dirname "$VANTIC_EXE")
standin_dir=$build_dir/standin
system32=$prefix/drive_c/windows/system32
script_dir=$prefix/drive_c/standin
script_file=$script_dir/script.txt
script_log=$script_file.log
script_path='C:\standin\script.txt'  # the same file as the meter's process sees it
keeper_pid=

standin_install() {
  mkdir -p "$script_dir/saved"
  local name
  for name in pdh iphlpapi; do
    [ -f "$script_dir/saved/$name.dll" ] || cp "$system32/$name.dll" "$script_dir/saved/$name.dll"
  done
  cp "$script_dir/saved/iphlpapi.dll" "$system32/iphlpapi_system.dll"
  cp "$standin_dir/pdh.dll" "$standin_dir/iphlpapi.dll" "$system32/"
  rm -f "$script_dir"/gate-* "$script_log"
}

standin_remove() {
  local name
  for name in pdh iphlpapi; do
    if [ -f "$script_dir/saved/$name.dll" ]; then
      cp "$script_dir/saved/$name.dll" "$system32/$name.dll"
    fi
  done
  rm -f "$system32/iphlpapi_system.dll"
  if [ -n "$keeper_pid" ]; then kill "$keeper_pid" 2>/dev/null || true; fi
}

# Writes the script (standard input) that the next scripted start follows.
write_script() {
  cat >"$script_file"
  rm -f "$script_dir"/gate-* "$script_log"
}

# Lets the timeline go past the entry held by until=<name>.
open_gate() { : >"$script_dir/gate-$1"; }

# Starts the meter with the stand-ins, once the prefix's services run without them. Sets app_pid.
start_scripted_app() {
  scripted_services_up
  launch_scripted
}

# Brings the prefix's services up, from a process without the stand-ins.
scripted_services_up() {
  xdotool mousemove 1590 990 >/dev/null 2>&1 || true
  # The services of an earlier start end with its server; new ones must not start from the meter.
  WINEPREFIX=$prefix timeout 60 "$wineserver" -w 2>/dev/null || true
  # A driver that waits for the strip keeps a process without the override in the prefix while
  # the services come up, and until the meter is up; one that returns at once has seen them start.
  "$run" "$VANTIC_DRIVER" find-strip 120000 >/dev/null 2>&1 &
  keeper_pid=$!
  driver windows >/dev/null
  local i
  for i in $(seq 1 100); do
    prefix_services_up && break
    sleep 0.1
  done
  prefix_services_up || fail "the prefix's services did not start"
}

# Starts the meter with the stand-ins (or the command given, which starts it). Sets app_pid.
launch_scripted() {
  [ $# -gt 0 ] || set -- "$VANTIC_EXE"
  VANTIC_STANDIN_SCRIPT=$script_path WINEDLLOVERRIDES='mscoree,mshtml=;pdh,iphlpapi=n' \
    "$run" "$@" &
  app_pid=$!
}

# Whether the service manager and the desktop of this prefix run (looked up by name first, then
# by prefix, which is quicker than going through every process).
prefix_services_up() {
  local name p found
  for name in services.exe explorer.exe; do
    found=
    for p in $(pgrep -x "$name"); do
      tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$prefix" && found=1
    done
    [ -n "$found" ] || return 1
  done
}

# Fails unless the meter is the one process of the prefix that was given the stand-ins.
only_the_meter_scripted() {
  local file p name given=
  for file in $(grep -lsF VANTIC_STANDIN_SCRIPT= /proc/[0-9]*/environ); do
    p=${file#/proc/}
    p=${p%/environ}
    tr '\0' '\n' <"$file" 2>/dev/null | grep -qxF "WINEPREFIX=$prefix" || continue
    name=$(cat "/proc/$p/comm" 2>/dev/null) || continue
    case $name in *.exe | wineserver*) given="$given $name" ;; esac
  done
  [ "$given" = " $(basename "$VANTIC_EXE")" ] ||
    fail "the processes given the stand-ins were:${given:- none}"
}

# Lines of the stand-ins' call log that match the extended regular expression $1.
log_count() { grep -cE "$1" "$script_log" 2>/dev/null || true; }

# Waits up to $3 seconds until at least $2 lines of the log match $1.
wait_log() {
  local i
  for i in $(seq 1 $(($3 * 10))); do
    [ "$(log_count "$1")" -ge "$2" ] && return 0
    sleep 0.1
  done
  fail "the stand-ins' log has $(log_count "$1") lines matching '$1', not $2:
$(tail -n 12 "$script_log" 2>/dev/null)"
}

# Fails unless the script was read and no call met a script error.
script_read() {
  ! grep -q 'script error' "$script_log" 2>/dev/null || fail "$(grep 'script error' "$script_log")"
}

