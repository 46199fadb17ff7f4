# Shared by the test and benchmark scripts: find processes by what they belong to, never by name
# alone, so that a meter of another prefix (a `make run` beside a test run) is left alone.
# Sourced, not run.

# Processes of Wine prefix $1 (by the WINEPREFIX in their environment), optionally only those
# whose process name is $2.
prefix_pids() {
  local prefix=$1 name=${2:-} p env
  for p in /proc/[0-9]*; do
    env=$( (tr '\0' '\n' <"$p/environ") 2>/dev/null) || continue
    grep -qxF "WINEPREFIX=$prefix" <<<"$env" || continue
    [ -z "$name" ] || [ "$(cat "$p/comm" 2>/dev/null)" = "$name" ] || continue
    echo "${p#/proc/}"
  done
}

# The child of process $1 whose process name is $2 (a program that the runner started), if any.
child_pid() {
  local p
  for p in $(pgrep -P "$1" 2>/dev/null); do
    [ "$(cat /proc/"$p"/comm 2>/dev/null)" = "$2" ] && echo "$p"
  done
  return 0
}
