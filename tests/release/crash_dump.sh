#!/usr/bin/env bash
# A crash of the released program leaves a dump that the release's debug file explains. The exe of
# the zip runs with a stand-in counter library whose third processor collection reads address
# 0x10, an access violation inside the call. The meter ends as a crash does, the system's own
# handling of the exception still coming after the dump (Wine's stands for Windows Error
# Reporting); one dump lies in %LOCALAPPDATA%\Vantic\CrashDumps, the folder made with its parent.
# tools/crash_report.py, given the dump and the release's debug file, names the exception code, the
# module it happened in and the program's function that made the call, with its file and line,
# and finds the dump's build id to be the shipped exe's (in the program's own stream, and in the
# module list of a copy of the dump made as Windows writes it); given the debug file of another
# build it refuses the symbols.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../e2e/lib.sh"
. "$here/lib.sh"
. "$root/tests/standin/standin.sh"
build_exe=$VANTIC_EXE

work=$(mktemp -d)
meter_dir="$downloads\\crash-meter"
crash_key='HKCU\Software\Wine\WineDbg'
local_data=$(unix_path "$(user_folder LOCALAPPDATA)")
dumps=$local_data/Vantic/CrashDumps
cleanup() {
  stop_app
  standin_remove
  "$run" reg delete "$crash_key" /v ShowCrashDialog /f >/dev/null 2>&1 || true
  rm -rf "$work" "$(unix_path "$meter_dir")" "$local_data/Vantic"
}
trap cleanup EXIT

# The shipped exe, unpacked as a user does; the dump folder and its parent missing.
rm -rf "$(unix_path "$meter_dir")" "$local_data/Vantic"
mkdir -p "$(unix_path "$meter_dir")"
unzip -q -o "$zip_file" vantic.exe -d "$(unix_path "$meter_dir")"
shipped=$(unix_path "$meter_dir")/vantic.exe
debug_file=$VANTIC_DIST_DIR/vantic-$version-win64.debug
# The system's handling of the crash without its dialog, which would wait for a click.
"$run" reg add "$crash_key" /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null

standin_install
write_script <<'EOF'
cpu 5 x2
cpu 5 fault=0x10
EOF
VANTIC_EXE=$shipped
start_scripted_app 2>"$work/stderr"
driver find-strip 30000 >/dev/null || fail "the strip did not come up"
only_the_meter_scripted
wait_log 'pdh collect q1 cpu entry=2 reads 0x10' 1 30
wait_app 60
[ "$app_status" != timeout ] || fail "the meter still runs after its crash"
# The exception went on to the system after the dump: Wine's last-chance handler reports it.
grep -q 'Unhandled page fault on read access to 0*10 ' "$work/stderr" ||
  fail "the system did not see the crash: $(head -5 "$work/stderr")"

shopt -s nullglob
found=("$dumps"/vantic-*.dmp)
[ "${#found[@]}" = 1 ] || fail "the dump folder holds: $(ls -A "$dumps" 2>&1)"
dump=${found[0]}
[[ $(basename "$dump") =~ ^vantic-[0-9]{8}-[0-9]{6}-[0-9]+\.dmp$ ]] || fail "the dump is named $(basename "$dump")"

status=0
python3 "$root/tools/crash_report.py" "$dump" "$debug_file" >"$work/report" 2>&1 || status=$?
report=$(cat "$work/report")
[ "$status" = 0 ] || fail "crash_report.py ended with status $status:
$report"
grep -qx 'exception   0xc0000005 access violation: reading address 0x0000000000000010' \
  "$work/report" || fail "the exception as reported:
$report"
grep -qE '^  at        0x[0-9a-f]{16} in pdh\.dll ' "$work/report" ||
  fail "the faulting module as reported:
$report"
# The first frame of the program: the function that called the counter library.
first=$(grep -m1 -E '^  #[0-9]+ +0x[0-9a-f]{16}  [^ ]+\(' "$work/report" || true)
[[ $first =~ "CPUUsage::GetUsage() at "([a-z/]*/)?"probes/counters_win.cpp:"[0-9]+ ]] ||
  fail "the first frame of the program is not the counter's collection:
$report"
[[ $first == *"calls pdh.dll!PdhCollectQueryData"* ]] ||
  fail "the first frame of the program does not name the call:
$report"
# The dump's build id is the shipped exe's, as the linker wrote it.
exe_id=$(x86_64-w64-mingw32-objdump -p "$shipped" | sed -n 's/.*format RSDS signature \([0-9a-f]*\) age \([0-9]*\).*/\1 age \2/p')
[ -n "$exe_id" ] || fail "the shipped exe carries no build id"
grep -qx "  build id  $exe_id (from the program's own stream)" "$work/report" ||
  fail "the dump's build id is not the exe's ($exe_id):
$report"
grep -q '^  symbols   .*: build id '"$exe_id"', the same build$' "$work/report" ||
  fail "the debug file is not matched to the dump:
$report"

# Windows' writer also puts the program's CodeView record into the module list, which Wine's
# leaves empty: a copy of the dump with the record there, as Windows writes it, is matched by it.
python3 - "$dump" "$work/windows.dmp" <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
count, directory = struct.unpack_from("<II", data, 8)
streams = {}
for i in range(count):
    kind, size, rva = struct.unpack_from("<III", data, directory + 12 * i)
    streams.setdefault(kind, (size, rva))
record = streams[0x56540001]
modules = streams[4][1]
for i in range(struct.unpack_from("<I", data, modules)[0]):
    at = modules + 4 + 108 * i
    name_at = struct.unpack_from("<I", data, at + 20)[0]
    length = struct.unpack_from("<I", data, name_at)[0]
    if data[name_at + 4:name_at + 4 + length].decode("utf-16-le").lower().endswith("vantic.exe"):
        struct.pack_into("<II", data, at + 76, *record)
open(sys.argv[2], "wb").write(data)
PY
python3 "$root/tools/crash_report.py" "$work/windows.dmp" "$debug_file" >"$work/windows" 2>&1 ||
  fail "crash_report.py on the dump as Windows writes it: $(cat "$work/windows")"
grep -qx "  build id  $exe_id (from the module list)" "$work/windows" ||
  fail "the module list's build id was not read:
$(cat "$work/windows")"

# The symbols of another build are refused.
status=0
python3 "$root/tools/crash_report.py" "$dump" "$build_exe" >"$work/other" 2>&1 || status=$?
[ "$status" = 2 ] && grep -q 'NOT the build of the dump' "$work/other" ||
  fail "another build's symbols were taken (status $status):
$(cat "$work/other")"
! grep -q 'CPUUsage' "$work/other" || fail "another build's symbols named a function"
echo "the crash left $(basename "$dump") ($(stat -c %s "$dump") bytes): $first"
