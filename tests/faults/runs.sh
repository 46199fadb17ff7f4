# The fault runs themselves, sourced by run_sites.sh and sample.sh after tests/e2e/lib.sh and
# tests/faults/lib.sh. A run (run_one) goes through the scenario under a plan of the injector and
# then checks from outside: the program still runs; within 2 s after the faults end the strip draws
# correct frames, the icon is there exactly once and the menu opens; it ends when asked, with
# status 0 and its icon gone; the registry holds exactly the settings that the scenario chose, and
# nothing else of the user's changed. A fault first met at the end is checked at the end.
window_ms=10000
deadline_s=2

# The user's registry as Wine exports it, without the meter's own key and Wine's own records (the
# system parameters that it keeps for the session).
user_registry() {
  local file=$faults_dir/user.reg
  mkdir -p "$faults_dir"
  rm -f "$file"
  "$run" reg export HKCU 'C:\faults\user.reg' /y >/dev/null 2>&1 || return 0
  iconv -f UTF-16LE -t UTF-8 "$file" | tr -d '\r' |
    awk '/^\[/ { skip = ($0 ~ /^\[HKEY_CURRENT_USER\\Software\\(Brisel\\Vantic|Wine)[]\\]/) } !skip'
}

# Seconds since the epoch, with a fraction.
now() { date +%s.%N; }
later() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'; }

# The program's tick ($1 ms) as a time of this clock, from the tick and time of the attach.
host_time() { awk -v t="$1" -v t0="$tick0" -v h0="$host0" 'BEGIN { printf "%.3f", h0 + (t - t0) / 1000 }'; }

# Whether a call has failed in this run.
faulted() { grep -q '^fault ' "$fault_log"; }

# Waits until condition $1 holds or time $2 has passed; sets waited to the seconds from $3 until
# the attempt that found it holding began. Each attempt that fails says why on standard error.
await() {
  local start
  while :; do
    start=$(now)
    if eval "$1"; then
      waited=$(awk -v a="$start" -v b="$3" 'BEGIN { d = a - b; printf "%.1f", d < 0 ? 0 : d }')
      return 0
    fi
    echo "  not yet: $1 ${frame_problem:-}" >&2
    later "$start" "$2" && return 1
    sleep 0.2
  done
}

# The checks of a running program once a fault has ended at time $1 (or before): within 2 s of
# that, or of now if that has passed while the scenario ran, correct frames, one icon and a menu
# that opens. A fault of the counters ($2 "counters") took disk samples away: their curves lie flat
# again once five passes have come since. Sets outcome when one fails, else checked to the seconds
# the frames took.
check_running() {
  local from=$1 family=$2 deadline settle=
  later "$from" "$(now)" || from=$(now)
  deadline=$(awk -v e="$from" -v d="$deadline_s" 'BEGIN { printf "%.3f", e + d }')
  [ "$(app_state)" = running ] || { outcome="FAILED: $(app_state)$(program_said)"; return 1; }
  [[ $family != *counters* ]] || settle=moving
  await "frames_ok $settle" "$deadline" "$from" ||
    { outcome="FAILED: no correct frames within $deadline_s s: $frame_problem"; return 1; }
  checked=$waited
  if [ -n "$settle" ]; then
    await disk_curves_ok "$(awk -v e="$from" 'BEGIN { printf "%.3f", e + 7 }')" "$from" ||
      { outcome="FAILED: $frame_problem 7 s after the fault"; return 1; }
  fi
  await '[ "$(shell_icons)" = 1 ]' "$deadline" "$from" ||
    { outcome="FAILED: the shell holds $(shell_icons) icons"; return 1; }
  menu_opens 2000 || { outcome="FAILED: the menu did not open"; return 1; }
  [ -z "${reference_menu:-}" ] || [ "$menu_size" = "$reference_menu" ] ||
    { outcome="FAILED: the menu is $menu_size, not $reference_menu as without faults"; return 1; }
}

# What Wine said of the program when it stopped on an exception, if it did.
program_said() {
  local said
  said=$(grep -m1 '^wine: Unhandled' "$faults_dir/program.out" 2>/dev/null) || return 0
  echo ": $said"
}

# When every fault of the plan has ended, as a time of this clock: the latest end among its
# entries (the first failed call of each, or its time after that for a timed one); nothing while an
# entry has not failed a call yet.
fault_end() {
  local call mode begin end latest=
  while read -r _ call _ _ _ mode; do
    begin=$(awk -v c="$call" '$1 == "fault" && $2 == c { print $4; exit }' "$fault_log")
    [ -n "$begin" ] || return 0
    [ "$mode" = first ] || begin=$((begin + mode))
    end=$(host_time "$begin")
    if [ -z "$latest" ] || later "$end" "$latest"; then latest=$end; fi
  done < <(grep '^fail ' <<<"$plan")
  echo "$latest"
}

# One run under plan $1 (its lines), of sites of families $2; sets outcome.
run_one() {
  local plan=$1 family=${2:-} registry_before registry_after end expected saved changed checked
  outcome=
  prepare_scripted_strip
  write_fault_script
  registry_before=$(user_registry)
  start_faulted "$plan"
  host0=$(now)
  tick0=$(awk '$1 == "attached" { print $3; exit }' "$fault_log")
  messages=$(driver startup 20000 | sed -n 's/^box: //p' | tr '\n' ' ') || true
  if ! driver find-strip 100 >/dev/null 2>&1; then
    outcome="FAILED: no strip ($(app_state))$(program_said)"
    return 0
  fi
  strip_rows
  local x y w h
  strip_rect || { outcome="FAILED: the strip went at once ($(app_state))"; return 0; }
  w_now=$w
  # The flat disk curves need five samples of their rates: until then the strip cannot be judged.
  settled=$(awk -v t="$(now)" 'BEGIN { printf "%.3f", t + 6 }')
  if [ -z "$plan" ]; then
    # Without faults the look of the uptime line is the reference for the runs with them.
    sleep 2
    reference_box=$(uptime_box)
  fi
  # A fault that has ended by now (one of the start) is checked before the scenario goes on, once
  # the strip has had its first samples.
  end=$(fault_end)
  if [ -n "$end" ] && later "$(now)" "$end"; then
    later "$end" "$settled" || end=$settled
    while ! later "$(now)" "$end"; do sleep 0.2; done
    check_running "$end" "$family" || return 0
  fi
  scenario
  [ -n "$plan" ] || end=$(now)
  [ -n "$end" ] || end=$(fault_end)
  if [ -n "$end" ]; then
    while ! later "$(now)" "$end"; do sleep 0.2; done
    check_running "$end" "$family" || return 0
    outcome="survived (correct frames $checked s after the fault)"
  fi
  expected=$(expected_settings)
  driver close >/dev/null || true
  wait_app 20
  [ "$app_status" = 0 ] ||
    { outcome="FAILED: ended with status $app_status at the end$(program_said)"; return 0; }
  if [ -z "$end" ]; then
    faulted || { outcome="FAILED: the site was not reached"; return 0; }
    outcome="survived at the end"
  fi
  [ "$(shell_icons)" = 0 ] || { outcome="FAILED: $(shell_icons) icons left at the end"; return 0; }
  saved=$(driver settings 2>&1) || true
  [ "$saved" = "$expected" ] ||
    { outcome="FAILED: the settings saved are $saved, not $expected"; return 0; }
  registry_after=$(user_registry)
  changed=$(diff <(echo "$registry_before") <(echo "$registry_after") | grep '^[<>]' | head -n 3) ||
    true
  [ -z "$changed" ] || { outcome="FAILED: written outside the settings: $changed"; return 0; }
  [ -z "$messages" ] || outcome="$outcome; messages: $messages"
}

# Ends every program of the run, the prefix's services with them, so that nothing of one run
# (a program stopped by a fault, say) is left for the next.
end_run() {
  stop_app
  quit_shell
  WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true
  WINEPREFIX=$prefix timeout 60 "$wineserver" -w 2>/dev/null || true
}

# A program that meets an exception it does not handle ends instead of waiting in Wine's dialog.
"$run" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null

# The recording run: the whole scenario with the injector logging every distinct stack of every
# call that it can fail, then $2 seconds of running on live stand-in data, and the end. Writes the
# sites that the run reached to $1 (tests/faults/sites.py).
record_sites() {
  prepare_scripted_strip
  write_fault_script
  start_faulted record
  driver startup 30000 >/dev/null || fail "the strip did not come up"
  sleep 2
  scenario
  phase running
  sleep "$2"
  phase exit
  driver close >/dev/null
  wait_app 20
  [ "$app_status" = 0 ] || fail "the recording run ended with status $app_status"
  end_run
  python3 "$root/tests/faults/sites.py" list "$fault_log" "$VANTIC_FAULT_DEBUG" >"$1"
  echo "recording: $(wc -l <"$1") sites, $(grep -c '^stack ' "$fault_log") distinct stacks"
}

# The run without faults: it must pass, and it shows what the strip's uptime line looks like.
reference_run() {
  reference_box=
  reference_menu=
  run_one ""
  reference_menu=$menu_size
  end_run
  case $outcome in survived*) ;; *) fail "the run without faults: $outcome" ;; esac
  echo "run without faults: $outcome, the uptime line fills $reference_box, the menu $reference_menu"
}
