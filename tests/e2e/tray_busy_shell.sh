#!/usr/bin/env bash
# The icon when the shell is busy at the meter's start: a notification area of the test's own
# (tests/e2e/shell_standin.cpp) refuses every call until the test lets it take them, and never
# announces itself ("TaskbarCreated" never comes). The meter's first add fails; within one retry
# period (2 s) of the shell taking calls the icon is up, once, with the flags that show the
# standard tooltip and then the callback version; when the meter ends, one delete takes it away.
. "$(dirname "$0")/lib.sh"
shell_dir=$prefix/drive_c/busy-shell
rm -rf "$shell_dir"
mkdir -p "$shell_dir"
calls=$shell_dir/calls.log
shell_pid=
quit_shell() {
  : >"$shell_dir/quit"
  [ -z "$shell_pid" ] || wait "$shell_pid" 2>/dev/null || true
}
trap 'stop_app; quit_shell' EXIT

"$run" "$(dirname "$VANTIC_EXE")/e2e_shell.exe" 'C:\busy-shell\calls.log' 'C:\busy-shell\accept' \
  'C:\busy-shell\quit' 150000 &
shell_pid=$!
# The prefix's services come up with the first program: that takes a while.
for _ in $(seq 1 600); do
  grep -q ' ready$' "$calls" 2>/dev/null && break
  sleep 0.1
done
grep -q ' ready$' "$calls" 2>/dev/null || fail "the stand-in shell did not come up"

clear_settings
start_app
driver startup 30000 >/dev/null || fail "the strip did not come up"
strip=$(driver find-strip 5000 | sed -n 's/^strip=0*//p' | tr 'A-Z' 'a-z')
[ -n "$strip" ] || fail "no strip"
# Calls on the meter's icon only (the shell's log has no other, but a test must not assume so).
ours() { grep -E " hwnd=$strip id=130 " "$calls" || true; }

for _ in $(seq 1 100); do
  ours | grep -q '^[0-9]* add .* -> 0' && break
  sleep 0.1
done
ours | grep -q '^[0-9]* add .* -> 0' || fail "the meter made no add for the busy shell to refuse:
$(cat "$calls")"
sleep 1
: >"$shell_dir/accept"
for _ in $(seq 1 60); do
  ours | grep -q ' add .* -> 1 ' && break
  sleep 0.1
done
added=$(ours | grep -m1 ' add .* -> 1 ') || fail "no icon within 6 s of the shell taking calls:
$(cat "$calls")"
opened=$(awk '$2 == "accepting" { print $1; exit }' "$calls")
waited=$(($(cut -d' ' -f1 <<<"$added") - opened))
[ "$waited" -le 2500 ] || fail "the icon came $waited ms after the shell took calls, not within a retry period"
# Looked for first (a time-out may have put it up), then added; never added twice.
ours | awk -v t="$opened" '$1 >= t' | grep -qE ' modify .* -> 0 ' ||
  fail "the retry did not look for the icon before adding it: $(ours)"
[ "$(ours | grep -c ' add .* -> 1 ')" = 1 ] || fail "more than one add went through: $(ours)"
# The callback version is set on the icon that the add put up, never after an add that failed.
at=$(cut -d' ' -f1 <<<"$added")
early=$(ours | awk -v t="$at" '$1 < t && $2 == "version"') || true
[ -z "$early" ] || fail "the version was set before an add worked: $early"
ours | awk -v t="$at" '$1 >= t && $2 == "version"' | grep -q ' -> 1' ||
  fail "no version set on the icon that was added: $(ours)"
# Every add asks for the standard tooltip (NIF_SHOWTIP, 0x80) besides message, icon and tip.
bad=$(ours | grep ' add ' | grep -v 'flags=0x87 ') || true
[ -z "$bad" ] || fail "adds without the tooltip flags: $bad"
# The retry timer stops once the icon is up: no call on it for longer than a retry period.
sleep 2.5
later=$(ours | awk -v t="$(cut -d' ' -f1 <<<"$added")" '$1 > t && $2 != "version"') || true
[ -z "$later" ] || fail "calls went on after the icon was up: $later"

driver close >/dev/null
wait_app 15
[ "$app_status" = 0 ] || fail "exit status $app_status"
[ "$(ours | grep -c ' delete .* -> 1 ')" = 1 ] || fail "the icon was not deleted once at the end: $(ours)"
tail -n 1 "$calls" | grep -q ' icons=0$' || fail "the shell still holds an icon: $(tail -n 3 "$calls")"
echo "busy shell: the icon came $waited ms after the shell took calls; one delete at the end"
