#!/usr/bin/env bash
# The released exe says who it is, read back as Windows reads it: the version block's texts, and
# the manifest's supported versions of Windows beside what it asked for before.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../e2e/lib.sh"
. "$here/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip_file" vantic.exe -d "$work"
exe="Z:${work//\//\\}\\vantic.exe"

expected="CompanyName: Brisel
FileDescription: Vantic system meter
FileVersion: $version
InternalName: vantic
LegalCopyright: Copyright \\u00a9 2026 Brisel. MIT License.
OriginalFilename: vantic.exe
ProductName: Vantic
ProductVersion: $version"
got=$(sdriver version "$exe") || fail "no version block: $got"
[ "$got" = "$expected" ] || fail "the version block reads: $got"

manifest=$(sdriver manifest "$exe") || fail "no manifest: $manifest"
# Windows 7, 8, 8.1, and 10 and 11 (one identifier for both), and nothing else.
supported=$(grep -o 'supportedOS Id="{[^}]*}"' <<<"$manifest" | sed 's/.*{\(.*\)}"/\1/' | sort | tr '\n' ' ')
[ "$supported" = "1f676c76-80e1-4239-95bb-83d0f6d0da78 35138b9a-5d96-4fbd-8e2d-a2440225f93a 4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a " ] ||
  fail "supported versions: $supported"
grep -q 'xmlns="urn:schemas-microsoft-com:compatibility.v1"' <<<"$manifest" || fail "the versions are not in a compatibility section"
grep -q 'requestedExecutionLevel level="asInvoker"' <<<"$manifest" || fail "the manifest lost asInvoker"
grep -q 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' <<<"$manifest" || fail "the manifest lost the common controls 6"
# Per-monitor v2, with the older per-monitor form for the systems before it.
grep -q '<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2</dpiAwareness>' <<<"$manifest" ||
  fail "the manifest does not declare per-monitor awareness v2"
grep -q '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>' <<<"$manifest" ||
  fail "the manifest lost the older per-monitor form"
echo "version block and manifest read back: $(grep -c . <<<"$got") texts, $(wc -w <<<"$supported") versions of Windows"
