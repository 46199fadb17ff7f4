#!/usr/bin/env bash
# What make dist wrote, read without running it: the four files and their checksums, beside the
# package managers' manifests (which manifests.sh checks); the zip's entries, with the user guide as
# a page that links only to pictures beside it; what the installer packs: the same guide and
# license, and a picture of the program's own on its first and last pages; one spelling of "license"
# in the guide and on the installer's pages; the shipped exe stripped to at most half the size of
# the exe as built before releases existed (1,094,456 bytes), linking to its debug symbols, which
# belong to it, share its build id and hold its code and unwind tables; the exe importing at load
# time only libraries that the system keeps as known DLLs; the installer asking for no elevation and
# taking the common controls from the system's side-by-side store.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$(dirname "$here")")
fail() {
  echo "FAILED: $*"
  exit 1
}
version=$("$root/packaging/version.sh")
dist=$VANTIC_DIST_DIR
name=vantic-$version-win64
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[ "$(cd "$dist" && find . -type f | sort)" = "$(printf './%s\n' SHA256SUMS "$name.debug" "$name.zip" \
  "vantic-$version-setup.exe" scoop/vantic.json winget/Brisel.Vantic.yaml \
  winget/Brisel.Vantic.installer.yaml winget/Brisel.Vantic.locale.en-US.yaml | sort)" ] ||
  fail "dist holds: $(cd "$dist" && find . -type f)"
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match the files"
[ "$(wc -l <"$dist/SHA256SUMS")" = 3 ] || fail "SHA256SUMS lists $(wc -l <"$dist/SHA256SUMS") files"
# Each line as the guide's PowerShell line reads it: the checksum in hex, two spaces, the bare name.
sum_line=$'^[0-9a-f]{64}  ([^ /*\r]+)$'
while IFS= read -r line; do
  [[ "$line" =~ $sum_line ]] && [ -f "$dist/${BASH_REMATCH[1]}" ] ||
    fail "a SHA256SUMS line is not '<64 hex digits>  <file name>': $line"
done <"$dist/SHA256SUMS"

# The zip: these entries in this order, and nothing else.
entries=$(unzip -Z1 "$dist/$name.zip")
[ "$entries" = "$(printf '%s\n' vantic.exe LICENSE.txt guide.html strip-dark.png menu.png strip-light.png)" ] ||
  fail "the zip's entries: $entries"
unzip -q "$dist/$name.zip" -d "$work"
grep -q "MIT License" "$work/LICENSE.txt" || fail "no MIT License in the zip"

# The guide: a whole page made from docs/guide.md, its tables as tables, every picture that it
# shows beside it, and no link to a file that Windows would not open.
guide=$work/guide.html
head -c 15 "$guide" | grep -q '^<!DOCTYPE html>' || fail "the guide is not an HTML page"
grep -q '<title>Vantic user guide</title>' "$guide" || fail "the guide has no title"
[ "$(grep -c '<h2>' "$guide")" = "$(grep -c '^## ' "$root/docs/guide.md")" ] || fail "the guide's sections differ from docs/guide.md"
[ "$(grep -c '<table>' "$guide")" = "$(grep -c '^|---' "$root/docs/guide.md")" ] || fail "the guide's tables are not tables"
for picture in $(grep -o '<img src="[^"]*"' "$guide" | sed 's/<img src="//; s/"$//'); do
  [ -f "$work/$picture" ] || fail "the guide shows $picture, which the zip lacks"
done
[ "$(grep -c '<img src=' "$guide")" = 3 ] || fail "the guide shows $(grep -c '<img src=' "$guide") pictures"
! grep -q 'href="[^"]*\.md"' "$guide" || fail "the guide links to a .md file"
for topic in 'SmartScreen' 'Smart App Control' 'Unblock' 'SHA256SUMS' 'lodctr /R' 'SubKeyCount' \
  '.debug'; do
  grep -qF "$topic" "$guide" || fail "the guide says nothing of $topic"
done
# Every start-up message about the counters, as the program words it (its numbers as "0x...").
messages=$(grep -o 'L"ERROR [^"]*"' "$root/probes/counter_messages.cpp" | sed 's/^L"//; s/"$//; s/%x/.../g')
[ -n "$messages" ] &&
  [ "$(wc -l <<<"$messages")" = "$(grep -c 'Format(L"' "$root/probes/counter_messages.cpp")" ] ||
  fail "not every counter message was read from the source: $messages"
while IFS= read -r message; do
  grep -qF "$message" "$guide" || fail "the guide does not explain the message $message"
done <<<"$messages"
! grep -qi 'licence' "$guide" "$root/packaging/vantic.nsi" || fail "licence and license both spelt"

# What the installer packs, unpacked as 7-Zip reads it.
7z x -y -o"$work/setup" "$dist/vantic-$version-setup.exe" >/dev/null
for file in LICENSE.txt guide.html strip-dark.png menu.png strip-light.png; do
  cmp -s "$work/setup/$file" "$work/$file" || fail "the installer's $file is not the zip's"
done
picture=$work/setup/\$PLUGINSDIR/modern-wizard.bmp
[ "$(identify -format '%w %h' "$picture")" = "164 314" ] || fail "the pages' picture is $(identify -format '%w %h' "$picture")"
! cmp -s "$picture" /usr/share/nsis/Contrib/Graphics/Wizard/win.bmp || fail "the pages show the stock picture"
# The program's own colours: the strip's dark background and the icon's green.
[ "$(convert "$picture" -format '%[pixel:p{2,2}]' info:)" = "srgb(32,36,42)" ] || fail "the pages' picture is not the program's own"

exe=$work/vantic.exe
size=$(stat -c %s "$exe")
[ "$size" -le $((1094456 / 2)) ] || fail "the shipped exe has $size bytes, more than half of 1,094,456"
objdump=x86_64-w64-mingw32-objdump
$objdump -h "$exe" >"$work/sections"
! grep -q '\.debug_' "$work/sections" || fail "the shipped exe carries debug sections"
$objdump -t "$exe" >"$work/symbols"
! grep -q '^\[' "$work/symbols" || fail "the shipped exe carries symbols"

# The debug link: the debug file's name, then, 4-byte aligned, the CRC-32 of that file (the same
# checksum that gzip keeps at the end of its output).
x86_64-w64-mingw32-objcopy --dump-section .gnu_debuglink="$work/link" "$exe" "$work/unused.exe" \
  2>/dev/null || true
[ -s "$work/link" ] || fail "the shipped exe has no debug link"
link_name=$(head -c -4 "$work/link" | tr -d '\0')
[ "$link_name" = "$name.debug" ] || fail "the exe links to '$link_name'"
link_crc=$(tail -c 4 "$work/link" | od -An -tx1 | tr -d ' \n')
file_crc=$(gzip -c "$dist/$name.debug" | tail -c 8 | head -c 4 | od -An -tx1 | tr -d ' \n')
[ "$link_crc" = "$file_crc" ] || fail "the debug link's CRC $link_crc is not the debug file's $file_crc"
# The debug file describes this exe: the same loaded sections at the same addresses and sizes, and
# the program's own sources in its line tables.
sections() { $objdump -h "$1" | awk '$2 ~ /^\.(text|data|rdata|pdata|xdata|bss|idata|tls|rsrc)$/ { print $2, $3, $4 }'; }
[ "$(sections "$exe")" = "$(sections "$dist/$name.debug")" ] || fail "the debug file's sections differ"
$objdump --dwarf=rawline "$dist/$name.debug" >"$work/lines" 2>/dev/null
grep -q 'meter_dlg_win.cpp' "$work/lines" || fail "the debug file has no line table of the program's sources"
# Both carry the same build id, the CodeView record of the debug directory that a crash dump names,
# and the debug file holds the exe's code and unwind tables, which walk a dump's stack.
build_id() { $objdump -p "$1" | sed -n 's/.*format RSDS signature \([0-9a-f]*\) age \([0-9]*\).*/\1 \2/p'; }
exe_id=$(build_id "$exe")
[ -n "$exe_id" ] || fail "the shipped exe carries no build id"
[ "$(build_id "$dist/$name.debug")" = "$exe_id" ] || fail "the debug file's build id is not the exe's $exe_id"
for section in .text .pdata .xdata; do
  x86_64-w64-mingw32-objcopy -O binary --only-section="$section" "$exe" "$work/exe$section"
  x86_64-w64-mingw32-objcopy -O binary --only-section="$section" "$dist/$name.debug" "$work/debug$section"
  [ -s "$work/exe$section" ] && cmp -s "$work/exe$section" "$work/debug$section" ||
    fail "the debug file's $section is not the exe's"
done

# Load-time imports: only the system's known DLLs, which the loader maps from the system folder
# whatever the program's folder holds. The other libraries are imported late and loaded from the
# system folder by the program itself.
imports=$($objdump -p "$exe" | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z' | sort)
known="advapi32.dll gdi32.dll kernel32.dll msvcrt.dll shell32.dll user32.dll"
for dll in $imports; do
  [[ " $known " == *" $dll "* ]] || fail "vantic.exe imports $dll at load time"
done
for dll in pdh.dll iphlpapi.dll gdiplus.dll comctl32.dll; do
  grep -qi -a "$dll" "$exe" || fail "no late import of $dll"
done
# The memory probe reads the system's memory status, not its performance information, which counts
# every process, thread and handle of the system on each call.
$objdump -p "$exe" >"$work/imports"
! grep -qiw -e 'K32GetPerformanceInfo' -e 'GetPerformanceInfo' "$work/imports" ||
  fail "vantic.exe imports GetPerformanceInfo"
grep -qw 'GlobalMemoryStatusEx' "$work/imports" || fail "vantic.exe does not import GlobalMemoryStatusEx"

# The installer's manifest: the user's rights, and common controls 6.
setup=$dist/vantic-$version-setup.exe
manifest=$(grep -a -o '<assembly .*</assembly>' "$setup" | head -1)
grep -q 'requestedExecutionLevel level="asInvoker"' <<<"$manifest" || fail "the installer asks for elevation"
grep -q 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' <<<"$manifest" ||
  fail "the installer's manifest does not name the common controls 6"
echo "dist: 4 files, exe $size bytes, build id $exe_id, known-DLL imports only: $(echo $imports)"
