#!/usr/bin/env bash
# Makes a release (make dist) into $DIST_DIR (default dist/):
#   vantic-<version>-win64.zip     the portable program: vantic.exe, LICENSE.txt, the user guide as
#                                  HTML with its pictures
#   vantic-<version>-setup.exe     the per-user installer
#   vantic-<version>-win64.debug   the debug symbols of vantic.exe, which links to them by name and
#                                  shares their build id (a crash dump names it)
#   SHA256SUMS                     the checksums of the three
#   winget/, scoop/                the package managers' manifests of the installer and the zip
#                                  (packaging/manifests.py), for the files published at
#                                  $RELEASE_URL, the project's page being $RELEASE_HOMEPAGE
# Reproducible: the build time is the commit's ($SOURCE_DATE_EPOCH), so two runs from clones of
# the same commit give the same bytes. With a key (packaging/sign.sh: $SIGN_PFX, or a PKCS#11 token
# with $SIGN_PKCS11_MODULE) every program and library that the release holds is signed and
# time-stamped: vantic.exe, the installer, its uninstaller and each one that the installer unpacks.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

version=$(packaging/version.sh)
dist=$(mkdir -p "${DIST_DIR:-dist}" && cd "${DIST_DIR:-dist}" && pwd)
build=$root/build/release
tools=x86_64-w64-mingw32
name=vantic-$version-win64
setup=vantic-$version-setup.exe
debug=$name.debug

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct) ||
    { echo "dist: not a git checkout; set SOURCE_DATE_EPOCH" >&2; exit 1; }
fi
export SOURCE_DATE_EPOCH
# Whatever the machine: times in archives in UTC, sorting and messages in C, files readable by all.
export TZ=UTC LC_ALL=C
umask 022

# Where the release's files are published, and the project's page, as the manifests give them.
homepage=${RELEASE_HOMEPAGE:-https://github.com/brisel/vantic}
homepage=${homepage%/}
release_url=${RELEASE_URL:-$homepage/releases/download/v$version}
release_url=${release_url%/}
# The day of the commit, not of the build.
release_date=$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%d)
for url in "RELEASE_URL=$release_url" "RELEASE_HOMEPAGE=$homepage"; do
  [[ ${url#*=} =~ ^https://[^[:space:]/]+(/[^[:space:]]*)?$ ]] ||
    { echo "dist: ${url%%=*} must be an https:// address, not '${url#*=}'" >&2; exit 1; }
done

if [ -n "${SIGN_PFX:-}${SIGN_PKCS11_MODULE:-}" ]; then
  sign=$root/packaging/sign.sh
  # Refused before anything is built, in one line.
  "$sign" --check || exit 1
  signing="signed with ${SIGN_PFX:-the PKCS#11 key $SIGN_PKCS11_KEY}"
  if [ -n "${SIGN_TIMESTAMP_URL:-}" ]; then
    signing+=", time-stamped by $SIGN_TIMESTAMP_URL"
  else
    signing+=", without a time stamp (SIGN_NO_TIMESTAMP=1)"
  fi
else
  sign=
  signing="unsigned: no SIGN_PFX or SIGN_PKCS11_MODULE given"
fi

# The program as the tests build it (Release), with debug information to keep beside it.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_CXX_FLAGS=-g >/dev/null
cmake --build "$build" --target vantic start_as_user -j "${JOBS:-$(nproc)}"

stage=$(mktemp -d "$root/build/dist-stage.XXXXXX")
trap 'rm -rf "$stage"' EXIT
# The debug file is the program as linked: besides the debug information, its code and unwind
# tables let tools/crash_report.py walk the stack of a crash dump. It shares the build id.
cp "$build/vantic.exe" "$stage/$debug"
"$tools-strip" --strip-all -o "$stage/vantic.exe" "$build/vantic.exe"
(cd "$stage" && "$tools-objcopy" --add-gnu-debuglink="$debug" vantic.exe)
cp "$build/start_as_user.exe" "$stage/"
[ -z "$sign" ] || "$sign" "$stage/vantic.exe" "$stage/start_as_user.exe"

# Text files for Windows get CRLF line ends.
sed 's/$/\r/' LICENSE >"$stage/LICENSE.txt"
# The user guide as a page that Windows opens, which it does with no .md file.
packaging/guide_html.sh docs/guide.md >"$stage/guide.html"
cp docs/strip-dark.png docs/menu.png docs/strip-light.png "$build/res/vantic.ico" \
  "$build/res/setup-picture.bmp" "$stage/"
chmod 0644 "$stage"/*
# The installer and the zip keep each file's time: the commit's.
touch -d "@$SOURCE_DATE_EPOCH" "$stage"/*

# The installer's own libraries, which it unpacks at run time, signed before they are packed.
plugins=
if [ -n "$sign" ]; then
  plugins=$stage/plugins
  mkdir "$plugins"
  cp /usr/share/nsis/Plugins/amd64-unicode/*.dll "$plugins/"
  chmod 0644 "$plugins"/*
  "$sign" "$plugins"/*.dll
fi

rm -f "$dist"/vantic-*-win64.zip "$dist"/vantic-*-setup.exe "$dist"/vantic-*-win64.debug \
  "$dist/SHA256SUMS" "$dist"/winget/Brisel.Vantic*.yaml "$dist/scoop/vantic.json"
makensis -V2 -INPUTCHARSET UTF8 "-DVERSION=$version" "-DSOURCE=$root" "-DSTAGE=$stage" \
  "-DOUTFILE=$dist/$setup" ${sign:+"-DSIGN=$sign"} ${plugins:+"-DPLUGINS=$plugins"} \
  packaging/vantic.nsi
# Entries in a fixed order, without the extra fields that hold the owner and more times.
(cd "$stage" && zip -q -X -D -9 "$dist/$name.zip" vantic.exe LICENSE.txt guide.html \
  strip-dark.png menu.png strip-light.png)
cp "$stage/$debug" "$dist/"
touch -d "@$SOURCE_DATE_EPOCH" "$dist/$name.zip" "$dist/$setup" "$dist/$debug"
(cd "$dist" && sha256sum "$name.zip" "$setup" "$debug" >SHA256SUMS)
python3 packaging/manifests.py "$dist" "$version" "$release_date" "$release_url" "$homepage"

echo "dist: Vantic $version in $dist, $signing"
printf '  %-28s %10s bytes\n' "vantic.exe (in the zip)" "$(stat -c %s "$stage/vantic.exe")"
for f in "$name.zip" "$setup" "$debug" SHA256SUMS; do
  printf '  %-28s %10s bytes\n' "$f" "$(stat -c %s "$dist/$f")"
done
echo "  manifests for $release_url/: winget/ (Brisel.Vantic, $release_date), scoop/vantic.json"
