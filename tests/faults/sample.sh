#!/usr/bin/env bash
# The short form of the fault runs, in make test: a fixed sample of sites that covers every family
# of calls the injector can fail, each named by the program's function it is made from, failed on
# its first call or for 10 s. A short recording run finds the sites; the sample then takes three
# runs of three faults each (a run's checks come once all of its faults have ended), after a run
# without faults. The release's program and debug file come from VANTIC_DIST_DIR; the full form is
# make faults.
. "$(dirname "$0")/../e2e/lib.sh"
. "$root/tests/faults/lib.sh"
. "$root/tests/faults/runs.sh"
version=$("$root/packaging/version.sh")
sites=$root/build/faults/sample/sites.txt
mkdir -p "$root/build/faults/sample"
unzip -q -o "$VANTIC_DIST_DIR/vantic-$version-win64.zip" vantic.exe -d "$root/build/faults/sample"
VANTIC_FAULT_EXE=$root/build/faults/sample/vantic.exe
VANTIC_FAULT_DEBUG=$VANTIC_DIST_DIR/vantic-$version-win64.debug

# Each run: faults of "call@function mode", separated by "|"; mode "first" or milliseconds.
runs=(
  "CreateFontIndirectW@CreatePointFont first|PdhCollectQueryData@CPUUsage::GetUsage 10000|RegSetValueExW@RegistryValueStore::WriteText 10000"
  "GetProcAddress@InterfaceTableReader::Read 10000|malloc@DrawList::Next first|Shell_NotifyIconW@CSystemTray::ShellNotify first"
  "TrackPopupMenu@CSystemTray::TrackMenu 10000|SetTimer@CMeterDlg::StartTimers first|CreateCompatibleDC@FrameSurface::FrameSurface first"
)

record_sites "$sites" 0
reference_run
failures=0
for faults in "${runs[@]}"; do
  plan=
  families=
  IFS='|' read -ra entries <<<"$faults"
  for entry in "${entries[@]}"; do
    site=$(python3 "$root/tests/faults/sites.py" pick "$sites" "${entry% *}") ||
      fail "no site $entry"
    IFS=$'\t' read -r call depths lo hi family _ <<<"$site"
    plan+="fail $call $depths $lo $hi ${entry##* }"$'\n'
    families+=" $family"
  done
  run_one "$plan" "$families"
  end_run
  echo "${faults//|/, } | $outcome"
  case $outcome in survived*) ;; *) failures=$((failures + 1)) ;; esac
done
[ "$failures" = 0 ] || fail "$failures of ${#runs[@]} runs with faults did not survive"
