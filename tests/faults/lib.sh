# The fault runs' side of the end-to-end helpers: the release's program (VANTIC_FAULT_EXE, as
# make dist ships it, with its debug file VANTIC_FAULT_DEBUG) started with the fault injector
# inside it (fault_inject.dll, by fault_launch.exe, both beside VANTIC_EXE), on stand-in counters
# and interface table and under a notification area of the test's own, driven through one
# scenario a user could go through. Sourced after tests/e2e/lib.sh.
. "$root/tests/standin/strip_checks.sh"

faults_dir=$prefix/drive_c/faults
fault_log=$faults_dir/log.txt
fault_plan=$faults_dir/plan.txt
shell_dir=$faults_dir/shell
shell_log=$shell_dir/calls.log
shell_pid=
injector=$build_dir/fault_inject.dll
launcher=$build_dir/fault_launch.exe

# A Unix path as a program in the prefix names it.
win_path() { echo "Z:${1//\//\\}"; }

trap 'stop_app; quit_shell; standin_remove; clear_settings' EXIT

# The settings the scenario starts from and those it leaves: a light strip of W x H at (20, 20)
# that the scenario turns on top, pending renames on, half transparent, click-through on and off,
# then moves and widens.
expected_flags="1,1,1"
expected_transparency="50,0"

# The disk rates hold still, so that their curves lie flat where the strip's own code puts them;
# the processor load and the interface's traffic go up and down from one sample to the next, so
# that their curves move with every frame.
write_fault_script() {
  {
    local i received=0 sent=0
    for i in $(seq 1 150); do printf 'cpu 30\ncpu 50\n'; done
    printf 'disk 1048576 524288\n'
    for i in $(seq 1 300); do
      received=$((received + (i % 2 ? 100000 : 300000)))
      sent=$((sent + 50000))
      printf 'table\nrow 1 6 1 1 %d %d Ethernet Adapter\n' "$received" "$sent"
    done
  } | write_script
}

# A notification area of the test's own that holds each icon once and logs every call, and
# restarts when the file "restart" beside its log appears.
start_shell() {
  rm -rf "$shell_dir"
  mkdir -p "$shell_dir"
  : >"$shell_dir/accept"
  "$run" "$build_dir/e2e_shell.exe" 'C:\faults\shell\calls.log' 'C:\faults\shell\accept' \
    'C:\faults\shell\quit' 3600000 'C:\faults\shell\restart' &
  shell_pid=$!
  local i
  for i in $(seq 1 600); do
    grep -q ' ready$' "$shell_log" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "the stand-in shell did not come up"
}

quit_shell() {
  [ -n "$shell_pid" ] || return 0
  : >"$shell_dir/quit"
  wait "$shell_pid" 2>/dev/null || true
  shell_pid=
}

# The number of icons the shell holds now.
shell_icons() { sed -n 's/.* icons=\([0-9]*\)$/\1/p' "$shell_log" | tail -n 1; }

# Starts the program under the plan $1 (its lines), with the injector; sets app_pid.
start_faulted() {
  mkdir -p "$faults_dir"
  printf '%s\n' "$1" >"$fault_plan"
  rm -f "$fault_log"
  scripted_services_up
  start_shell
  export VANTIC_FAULT_PLAN='C:\faults\plan.txt' VANTIC_FAULT_LOG='C:\faults\log.txt'
  # What Wine says of the program (an exception it did not handle) goes to a file of the run.
  launch_scripted "$launcher" "$(win_path "$injector")" "$(win_path "$VANTIC_FAULT_EXE")" \
    >"$faults_dir/program.out" 2>&1
  unset VANTIC_FAULT_PLAN VANTIC_FAULT_LOG
  local i
  for i in $(seq 1 300); do
    grep -q '^attached ' "$fault_log" 2>/dev/null && return 0
    [ "$(app_state)" = running ] || break
    sleep 0.1
  done
  fail "the injector did not attach: $(cat "$fault_log" 2>/dev/null)"
}

# Marks the scenario's step in the log, so that a site is known by when it is first reached.
phase() { echo "phase $1" >>"$fault_log"; }

# Opens the settings menu as a right click on the icon does; whether it opened (and was closed).
# Sets menu_size to its size.
menu_opens() {
  local menu
  driver tray 517 >/dev/null || return 1  # WM_RBUTTONUP
  menu=$(driver menu "${1:-3000}") || return 1
  # Over an item, then a click outside closes it.
  read -r mx my mw mh <<<"$menu"
  menu_size="${mw}x$mh"
  xdotool mousemove $((mx + mw / 2)) $((my + mh / 2))
  sleep 0.3
  xdotool mousemove 60 900 click 1
  driver no-menu 5000 >/dev/null
}

# The scenario up to its end: every menu command, a drag and a resize with the pointer, and a
# restart of the shell. Each step is what a user does; one that a fault makes fail is not an
# error of the run, what is left afterwards is (see the checks).
scenario() {
  phase menu
  menu_opens 5000 || true
  phase commands
  local id
  # On Top, Light Mode twice, Pending Renames, the four transparencies ending at 50 %, and
  # Click through on and off.
  for id in 32778 32779 32779 32781 32783 32784 32786 32785 32787 32787; do
    driver command $id >/dev/null || true
    sleep 0.3
  done
  phase drag
  local x y w h
  if strip_rect; then drag $((x + w / 2)) $((y + h / 2)) $((x + w / 2 + 40)) $((y + h / 2 + 30)); fi
  phase resize
  if strip_rect; then drag $((x + w - 1)) $((y + h / 2)) $((x + w + 39)) $((y + h / 2)); fi
  xdotool mousemove 1590 990
  phase shell
  : >"$shell_dir/restart"
  sleep 1.5
  phase steady
}

# The strip's window rectangle into x y w h; fails when there is no strip.
strip_rect() {
  local rect
  rect=$(driver rect) || return 1
  read -r x y w h <<<"$rect"
}

# The nine values the scenario leaves, with the window's place and size as they are now.
expected_settings() {
  local x y w h
  strip_rect || return 0
  echo "$expected_flags,$x,$y,$w,$h,$expected_transparency"
}

# --- What a fault run checks from outside ---

# The rows of the strip's bands and of its flat disk curves (the strip's own code, e2e_expect).
strip_rows() {
  expect_rows "$W" "$H" layout disk:1048576/524288
  read -r N P M D <<<"${want[layout]}"
  read -r read_row write_row <<<"${want[disk:1048576/524288]}"
}

# Where the uptime line's text lies and how tall it is (height + left + top of the box it fills):
# the strip's font at its place gives the same whatever the time and the load, which only change
# the box's width.
uptime_box() {
  local shot box
  shot=$(mktemp --suffix=.png)
  capture_strip "$shot"
  box=$(convert "$shot" -crop "$((w_now - 4))x20+2+$((N + 2))" +repage -fuzz 10% -format '%@' info:)
  rm -f "$shot"
  echo "${box#*x}"
}

# Whether the disk curves lie flat at their rows, where the strip's own code puts them, unless the
# disk counters showed their start-up message (messages holds the texts of the boxes that the start
# showed), after which they draw nothing, as they should. Sets frame_problem when not.
disk_curves_ok() {
  local columns="$((w_now - 25)) $((w_now - 20)) $((w_now - 15)) $((w_now - 9))" curve row tops bad
  frame_problem=
  [[ ${messages:-} != *DiskUsage* ]] || return 0
  for curve in read write; do
    row=$read_row
    [ "$curve" = read ] || row=$write_row
    tops=$(driver tops "$curve" $((M + 1)) "$D" $columns 2>/dev/null) || tops=
    bad=$(awk -v y="$row" -v y1="$D" '{ r = $2 < 0 ? y1 : $2; if (r - y > 1 || y - r > 1) n++ }
      END { print n + 0 }' <<<"$tops")
    [ -n "$tops" ] && [ "$bad" = 0 ] ||
      frame_problem="the $curve curve is not at row $row: $(tr '\n' ' ' <<<"$tops")"
  done
  [ -z "$frame_problem" ]
}

# Whether the strip shows correct frames now: drawn in the light colours, the uptime line in the
# strip's font at its place, processor and network curves that move from frame to frame (but a
# processor counter that showed its start-up message, which draws nothing of its own) and, unless
# $1 is "moving", the disk curves at their rows. Sets frame_problem when not.
frames_ok() {
  local x y w h shot1 shot2 moved box band name rows
  frame_problem=
  strip_rect || { frame_problem="no strip"; return 1; }
  w_now=$w
  if [ "${1:-}" != moving ]; then disk_curves_ok || return 1; fi
  shot1=$(mktemp --suffix=.png)
  shot2=$(mktemp --suffix=.png)
  capture_strip "$shot1"
  for y in $((N + 25)) $((P + 25)) $((M + 30)); do
    if [ "$(pixel "$shot1" $((w_now / 3)) "$y")" != "233,248,250" ]; then
      frame_problem="the background at ($((w_now / 3)), $y) is $(pixel "$shot1" $((w_now / 3)) "$y")"
    fi
  done
  box=$(uptime_box)
  [ "$box" = "$reference_box" ] ||
    frame_problem="the uptime line fills a box of height $box, not $reference_box as without faults"
  sleep 0.3
  capture_strip "$shot2"
  # The processor band below its text, and the network band below its rate line.
  for band in processor network; do
    rows="$((P - N - 30))+0+$((N + 30))"
    name="processor curve"
    if [ "$band" = network ]; then
      rows="$((N - 20))+0+20"
      name="network curves"
    elif [[ ${messages:-} == *CPUUsage* ]]; then
      continue
    fi
    convert "$shot1" -crop "${w_now}x$rows" +repage "$shot1.$band.png"
    convert "$shot2" -crop "${w_now}x$rows" +repage "$shot2.$band.png"
    moved=$(compare -metric AE "$shot1.$band.png" "$shot2.$band.png" null: 2>&1) || true
    [ "${moved%% *}" != 0 ] || frame_problem="the $name did not move in 0.3 s"
    rm -f "$shot1.$band.png" "$shot2.$band.png"
  done
  rm -f "$shot1" "$shot2"
  [ -z "$frame_problem" ]
}
