#!/usr/bin/env bash
# Libraries planted beside the program, as a download folder may hold them, do not run inside it.
# Each plant, under a system library's name, leaves a marker file when it is loaded; Wine is told
# to prefer a library of the program's own over its built-in one (the override that mimics the
# system's search, which looks in the program's folder first for a library that is not a known
# DLL). A program of ours that loads those names with the standard search loads the plants, which
# shows that they work; the shipped meter, started from the plants' folder with the current
# directory in a second such folder, loads from the system the five late-imported libraries that
# it uses as it starts and draws, loads no plant and draws. The installer does the same with the
# libraries that it imports and that it loads at its start.
# Not planted: version.dll and uxtheme.dll. Wine's own user32 loads them as the process starts,
# before the program's first instruction, with the search that starts in the program's folder;
# the system's user32 does not (its libraries are known DLLs).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../e2e/lib.sh"
. "$here/lib.sh"

meter_dir="$downloads\\plant-meter"
cwd_dir="$downloads\\plant-cwd"
setup_dir="$downloads\\plant-setup"
install_dir="$downloads\\plant-install"
work=$(mktemp -d)
cleanup() {
  stop_app
  rm -rf "$work" "$(unix_path "$meter_dir")" "$(unix_path "$cwd_dir")" "$(unix_path "$setup_dir")"
}
trap cleanup EXIT
for dir in "$meter_dir" "$cwd_dir" "$setup_dir"; do
  rm -rf "$(unix_path "$dir")"
  mkdir -p "$(unix_path "$dir")"
done

# Plants the library under each name $2... in folder $1.
plant() {
  local dir=$1 name
  shift
  for name in "$@"; do cp "$VANTIC_PLANT" "$(unix_path "$dir")/$name"; done
}

# Markers that plants in folders $@ left.
markers() {
  local dir
  for dir in "$@"; do find "$(unix_path "$dir")" -name '*.loaded' -printf '%f\n'; done
}

# Wine prefers the program's own library for each name $@, falling back to its built-in one.
prefer_native() {
  local names=$*
  echo "mscoree,mshtml=;$(tr 'A-Z ' 'a-z,' <<<"${names//.dll/}" | sed 's/\.dll//g')=n,b"
}

# The positive control: our program, copied into folder $1, loads each name $2... from there.
expect_plants_work() {
  local dir=$1 out expected="" name
  shift
  cp "$VANTIC_SETUP_DRIVER" "$(unix_path "$dir")/probe.exe"
  out=$(WINEDLLOVERRIDES=$(prefer_native "$@") "$run" "$dir\\probe.exe" load "$@" | tr -d '\r') ||
    fail "the control did not load the plants: $out"
  for name in "$@"; do expected+="$dir\\$name"$'\n'; done
  [ "$out" = "${expected%$'\n'}" ] || fail "the control loaded: $out"
  [ "$(markers "$dir" | sort)" = "$(printf '%s.loaded\n' "$@" | sort)" ] ||
    fail "the control's markers: $(markers "$dir")"
  rm -f "$(unix_path "$dir")"/*.loaded "$(unix_path "$dir")/probe.exe"
}

# --- The meter ---------------------------------------------------------------------------------
meter_plants=(pdh.dll IPHLPAPI.DLL gdiplus.dll comctl32.dll dwmapi.dll)
unzip -q -o "$zip_file" vantic.exe -d "$(unix_path "$meter_dir")"
plant "$meter_dir" "${meter_plants[@]}"
plant "$cwd_dir" "${meter_plants[@]}"
expect_plants_work "$meter_dir" "${meter_plants[@]}"

xdotool mousemove 1590 990
(cd "$(unix_path "$cwd_dir")" &&
  WINEDEBUG=+loaddll WINEDLLOVERRIDES=$(prefer_native "${meter_plants[@]}") \
    exec "$run" "$meter_dir\\vantic.exe" 2>"$work/loads" >/dev/null) &
app_pid=$!
started=1
driver startup 30000 >/dev/null || started=
if [ -n "$started" ]; then
  # The pointer over the strip asks for the leave notice (common controls); a sampling pass reads
  # the interface table and asks the window manager whether the strip is cloaked once a second.
  read -r x y w h < <(driver rect)
  xdotool mousemove $((x + w / 2)) $((y + h / 2))
  sleep 2.5
  expect_strip_drawn "the meter among plants"
  driver close >/dev/null
  wait_app 10
fi
[ -z "$(markers "$meter_dir" "$cwd_dir")" ] || fail "plants loaded into the meter: $(markers "$meter_dir" "$cwd_dir")"
[ -n "$started" ] || fail "the meter among plants did not start"
# Where each late import came from, as Wine's loader reports it: the system folder, and for the
# common controls the version 6 that the manifest asks for, from the side-by-side store.
for name in "${meter_plants[@]}"; do
  from=$(sed -n 's/.*Loaded L"\(.*\)" at .*/\1/p' "$work/loads" | tr 'A-Z' 'a-z' |
    grep -F "\\\\$(tr 'A-Z' 'a-z' <<<"$name")" || true)
  [ -n "$from" ] || fail "the meter did not load $name"
  folder='c:\\windows\\system32\\'
  [ "$name" != comctl32.dll ] || folder='c:\\windows\\winsxs\\amd64_microsoft.windows.common-controls_'
  while read -r path; do
    [[ $path == "$folder"* ]] || fail "the meter loaded $name from $path"
  done <<<"$from"
done

# --- The installer -----------------------------------------------------------------------------
# The libraries it imports that are not known DLLs, and those it loads as it starts.
setup_plants=(COMCTL32.dll USERENV.dll SETUPAPI.dll APPHELP.dll PROPSYS.dll
  DWMAPI.dll CRYPTBASE.dll OLEACC.dll CLBCATQ.dll NTMARTA.dll RichEd20.dll RichEd32.dll SHFOLDER.dll)
cp "$setup_file" "$(unix_path "$setup_dir")/"
plant "$setup_dir" "${setup_plants[@]}"
expect_plants_work "$setup_dir" "${setup_plants[@]}"
out=$(WINEDLLOVERRIDES=$(prefer_native "${setup_plants[@]}") sdriver_starting run 120000 \
  "\"$setup_dir\\$(basename "$setup_file")\" /S /NOSTARTUP /D=$install_dir")
[ -z "$(markers "$setup_dir")" ] || fail "plants loaded into the installer: $(markers "$setup_dir")"
[ "$out" = "exit 0" ] || fail "the installer among plants: $out"
run_uninstaller "\"$install_dir\\uninstall.exe\" /S"
[ ! -e "$(unix_path "$install_dir")" ] || fail "the test's install was not removed"
echo "no plant loaded: meter ${meter_plants[*]}; installer ${setup_plants[*]}"
