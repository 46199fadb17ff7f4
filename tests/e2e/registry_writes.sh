#!/usr/bin/env bash
# The program writes nothing but its own settings: a run that goes through every menu command and
# ends with "Exit" changes no registry key of the prefix outside "Software\Brisel\Vantic" beyond
# those that a plain start and close changes as well, which shows what Wine rewrites by itself on
# every run (the script prints them). The registry files are compared after the wineserver has
# saved them and ended; a key counts as changed when a value or its time of last change differs.
. "$(dirname "$0")/lib.sh"

snapshots=$(mktemp -d)
trap 'stop_app; clear_settings; rm -rf "$snapshots"' EXIT

# Saves the prefix's registry, once every program of it has ended, as one line per key, per key
# time and per value: "file<TAB>[key]<TAB>detail", continuation lines joined.
snapshot() {
  local file
  WINEPREFIX=$prefix "$wineserver" -w
  for file in system.reg user.reg userdef.reg; do
    awk -v f="$file" '
      /^\[/ { key = $0; time = $NF; sub(/\] [0-9]+$/, "]", key); print f "\t" key "\t" time; next }
      /^[;#]/ || /^WINE REGISTRY/ || /^$/ { next }
      { line = $0
        while (line ~ /\\$/ && (getline more) > 0) {
          sub(/\\$/, "", line); sub(/^ +/, "", more); line = line more
        }
        print f "\t" key "\t" line }' "$prefix/$file"
  done | LC_ALL=C sort >"$snapshots/$1"
}

ours=$'user.reg\t[Software\\\\Brisel\\\\Vantic]'
# The keys that differ between snapshots $1 and $2, our own key left out.
changed_keys() {
  LC_ALL=C comm -3 "$snapshots/$1" "$snapshots/$2" | sed 's/^\t//' | cut -f1,2 |
    grep -vxF "$ours" | LC_ALL=C sort -u || true
}

# The settings menu at the pointer; chooses the item at position $1 with a click.
choose() {
  echo "choosing item $1"
  open_menu
  choose_menu_item "$1"
  driver no-menu 10000 >/dev/null || fail "choosing item $1 did not close the menu"
}

seed_setting light 0  # the key exists before both runs
snapshot before

start_app
driver startup 30000 >/dev/null || fail "the strip did not appear"
driver close >/dev/null
wait_app 10
[ "$app_status" = 0 ] || fail "exit status $app_status of the plain run"
snapshot plain

start_app
driver startup 30000 >/dev/null || fail "the strip did not appear for the menu run"
for item in 0 2 4 5 6; do choose "$item"; done  # product, Click through, On Top, Light, Renames
for id in 32783 32784 32785 32786; do           # the transparency submenu's four commands
  driver command "$id" >/dev/null || fail "posting command $id"
done
choose 8  # Exit
wait_app 10
[ "$app_status" = 0 ] || fail "exit status $app_status of the menu run"
snapshot menu

# The snapshots see the run's writes: our key changed as the commands left it.
grep -qxF "$ours"$'\t"transparency"="75"' "$snapshots/menu" ||
  fail "the registry files do not show the menu run's settings"
saved=$(driver settings) || fail "saved settings: $saved"
[ "$saved" = "1,1,1,100,100,400,150,75,1" ] || fail "saved settings after the commands: $saved"

baseline=$(changed_keys before plain)
echo "keys that Wine rewrote in the plain start and close: $(grep -c . <<<"$baseline")"
sed 's/^/  /' <<<"$baseline"
extra=$(LC_ALL=C comm -13 <(echo "$baseline") <(changed_keys plain menu))
[ -z "$extra" ] || fail "the menu run changed keys outside its own:
$extra"
echo "the menu run changed no key outside Software\\Brisel\\Vantic beyond those"
