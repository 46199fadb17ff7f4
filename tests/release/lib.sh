# Helpers for the release tests, sourced after tests/e2e/lib.sh. VANTIC_DIST_DIR holds what make
# dist wrote; VANTIC_SETUP_DRIVER and VANTIC_PLANT are the test programs of this folder.
version=$("$root/packaging/version.sh")
setup_file=$VANTIC_DIST_DIR/vantic-$version-setup.exe
zip_file=$VANTIC_DIST_DIR/vantic-$version-win64.zip
[ -f "$setup_file" ] && [ -f "$zip_file" ] || fail "no release in $VANTIC_DIST_DIR: run make dist"

sdriver() { "$run" "$VANTIC_SETUP_DRIVER" "$@" | tr -d '\r'; }
# The same for commands that start a meter, which would hold a pipe open for as long as it runs
# (Wine hands a program's output on to the programs it starts): the output goes through a file.
sdriver_starting() {
  local out status=0
  out=$(mktemp)
  "$run" "$VANTIC_SETUP_DRIVER" "$@" >"$out" 2>&1 </dev/null || status=$?
  tr -d '\r' <"$out"
  rm -f "$out"
  return $status
}

# A Windows path of this test's prefix (C:\...), as a Unix path.
unix_path() {
  local path=${1#[Cc]:}
  echo "$prefix/drive_c${path//\\//}"
}

# A folder of the prefix's user, such as LOCALAPPDATA, as Windows names it.
user_folder() { "$run" cmd /c echo "%$1%" | tr -d '\r'; }

uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantic'
run_key='Software\Microsoft\Windows\CurrentVersion\Run'

# The current user's value $2 of key $1 as setup_driver prints it ("sz text", "dword n"), or
# "absent".
reg_value() { sdriver reg "$1" "$2" || true; }

# The pixels that show that the strip is drawn: the separator rows between its four bands, with the
# pointer away from the strip (its hover line would cross them).
expect_strip_drawn() {
  local shot w h y
  xdotool mousemove 1590 990
  sleep 1
  shot=$(mktemp --suffix=.png)
  capture_strip "$shot"
  read -r _ _ w h < <(driver rect)
  for y in $((h / 4)) $((h / 4 * 2)) $((h / 4 * 3)); do
    expect_pixel "$shot" $((w / 2)) "$y" "200,200,200" "$1: the separator row"
  done
  rm -f "$shot"
}

# A folder of the prefix's user that stands for the one that downloads go to. Not Downloads itself:
# Wine links that to the Unix user's home, which the tests leave alone.
downloads="$(user_folder USERPROFILE)\\Vantic downloads"
mkdir -p "$(unix_path "$downloads")"

# Runs the installer that the release holds, copied into the downloads folder as a user does, with
# the arguments $* (escapes allowed); sets setup_status to its exit code.
setup_status=
run_setup() {
  local out
  cp "$setup_file" "$(unix_path "$downloads")/"
  out=$(sdriver_starting run 300000 "\"$downloads\\$(basename "$setup_file")\" $*") ||
    fail "setup $*: $out"
  setup_status=${out#exit }
}

# Runs the command line $1 of an uninstaller (as Apps & features does) and waits until every
# program of the prefix has ended: the uninstaller goes on in a copy of itself and ends later.
run_uninstaller() {
  local out
  out=$(sdriver run 120000 "$1") || fail "uninstall $1: $out"
  [ "$out" = "exit 0" ] || fail "uninstall $1: $out"
  WINEPREFIX=$prefix timeout 120 "$wineserver" -w || fail "programs still running after $1"
}

# What the winget installer manifest that make dist wrote says of the installer: "silent" (its
# silent switch), "arp <value>" (a value of its "Apps & features" entry), "location" (the default
# install folder) or "code <meaning>" (the exit code of that meaning, such as packageInUse).
winget_says() {
  python3 - "$VANTIC_DIST_DIR/winget/Brisel.Vantic.installer.yaml" "$1" <<'PY'
import sys, yaml
manifest = yaml.safe_load(open(sys.argv[1], encoding="utf-8"))
what, _, name = sys.argv[2].partition(" ")
answers = {
    "silent": lambda: manifest["InstallerSwitches"]["Silent"],
    "arp": lambda: manifest["AppsAndFeaturesEntries"][0][name],
    "location": lambda: manifest["InstallationMetadata"]["DefaultInstallLocation"],
    "code": lambda: next(c["InstallerReturnCode"] for c in manifest["ExpectedReturnCodes"]
                         if c["ReturnResponse"] == name),
}
print(answers[what]())
PY
}
