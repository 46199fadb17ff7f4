#!/usr/bin/env bash
# The package managers' manifests that make dist wrote, and the step that writes them (no Wine):
# - all four valid against the published schemas (../shared/schemas beside the clone), their hashes
#   those of the release's files and of SHA256SUMS (check_manifests.py);
# - the check fails, naming the manifest and the field, on copies spoilt as a release goes wrong: a
#   wrong hash, an installer rebuilt after its manifest, a required field missing, an exit-code
#   meaning misspelt, an automatic update to another address, a shim for a program that has no
#   console;
# - the download addresses are the release address given to make dist followed by the file's name,
#   and an address that is not https:// is refused by name, by make dist before it builds.
# What the installer does with them (its silent switch, its "Apps & features" entry, its exit
# codes) is checked where the installer tests run it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$(dirname "$here")")
fail() {
  echo "FAILED: $*"
  exit 1
}
schemas=$(cd "$root/.." && pwd)/shared/schemas
[ -d "$schemas/winget-1.10.0" ] && [ -f "$schemas/scoop/schema.json" ] ||
  fail "no winget-1.10.0 and scoop schemas in $schemas"
version=$("$root/packaging/version.sh")
dist=$VANTIC_DIST_DIR
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$here/check_manifests.py" "$dist" "$schemas" >"$work/out" 2>&1 ||
  fail "the manifests of $dist: $(cat "$work/out")"
summary=$(cat "$work/out")

installer=winget/Brisel.Vantic.installer.yaml
locale=winget/Brisel.Vantic.locale.en-US.yaml
wrong=$(printf 'deadbeef%.0s' 1 2 3 4 5 6 7 8)
# What the check must print | what spoils the copy (run in it).
spoilt=(
  "$installer: Installers[0].InstallerSha256: is ${wrong^^}|sed -i 's/^\(  InstallerSha256: \).*/\1${wrong^^}/' $installer"
  "$installer: Installers[0].InstallerSha256: is |printf x >>vantic-$version-setup.exe"
  "$locale: (top): 'License' is a required property|sed -i '/^License:/d' $locale"
  "winget/Brisel.Vantic.yaml: (top): 'PackageVersion' is a required property|sed -i '/^PackageVersion:/d' winget/Brisel.Vantic.yaml"
  "$installer: ExpectedReturnCodes[2].ReturnResponse: 'packageInuse' is not one of|sed -i 's/packageInUse/packageInuse/' $installer"
  "scoop/vantic.json: architecture.64bit.hash: is $wrong|sed -i 's/\"hash\": \"[0-9a-f]*\"/\"hash\": \"$wrong\"/' scoop/vantic.json"
  "scoop/vantic.json: (top): 'license' is a required property|sed -i '/\"license\":/d' scoop/vantic.json"
  "scoop/vantic.json: autoupdate.architecture.64bit.url: gives|sed -i 's/-\$version-win64.zip/-win64.zip/' scoop/vantic.json"
  "scoop/vantic.json: bin: is there|sed -i 's/^    \"shortcuts\": \[/    \"bin\": \"vantic.exe\",\n&/' scoop/vantic.json"
)
for row in "${spoilt[@]}"; do
  expected=${row%%|*}
  spoil=${row#*|}
  rm -rf "$work/copy"
  cp -r "$dist" "$work/copy"
  (cd "$work/copy" && bash -c "$spoil")
  ! diff -rq "$dist" "$work/copy" >/dev/null || fail "'$spoil' spoilt nothing"
  status=0
  python3 "$here/check_manifests.py" "$work/copy" "$schemas" >"$work/out" 2>&1 || status=$?
  [ "$status" = 1 ] && ! grep -q Traceback "$work/out" ||
    fail "after '$spoil' the check ended with $status: $(cat "$work/out")"
  grep -qF "$expected" "$work/out" || fail "after '$spoil' the check did not say '$expected': $(cat "$work/out")"
done

# The release address as make dist is given it, with or without its last slash.
rm -rf "$work/copy"
mkdir "$work/copy"
cp "$dist/vantic-$version-setup.exe" "$dist/vantic-$version-win64.zip" "$work/copy/"
address=https://downloads.example.org/vantic/$version
python3 "$root/packaging/manifests.py" "$work/copy" "$version" 2026-01-02 "$address/" \
  https://example.org/vantic >"$work/out" 2>&1 || fail "manifests for $address/: $(cat "$work/out")"
grep -qxF "  InstallerUrl: $address/vantic-$version-setup.exe" "$work/copy/$installer" ||
  fail "the installer's address for $address/: $(grep InstallerUrl "$work/copy/$installer")"
grep -qxF "            \"url\": \"$address/vantic-$version-win64.zip\"," "$work/copy/scoop/vantic.json" ||
  fail "the zip's address for $address/: $(grep '"url"' "$work/copy/scoop/vantic.json")"
grep -qxF "ReleaseDate: '2026-01-02'" "$work/copy/$installer" || fail "the release date: $(grep ReleaseDate "$work/copy/$installer")"
status=0
python3 "$root/packaging/manifests.py" "$work/copy" "$version" 2026-01-02 "http://downloads.example.org/v" \
  https://example.org/vantic >"$work/out" 2>&1 || status=$?
[ "$status" = 1 ] && grep -qF "RELEASE_URL must be an https:// address" "$work/out" ||
  fail "an http:// release address: exit $status, $(cat "$work/out")"
# make dist refuses it before it builds anything.
status=0
env -u SIGN_PFX -u SIGN_PKCS11_MODULE DIST_DIR="$work/refused" RELEASE_URL=http://downloads.example.org/v \
  "$root/packaging/dist.sh" >"$work/out" 2>&1 || status=$?
[ "$status" = 1 ] && [ "$(cat "$work/out")" = "dist: RELEASE_URL must be an https:// address, not 'http://downloads.example.org/v'" ] &&
  [ -z "$(ls -A "$work/refused")" ] || fail "make dist with an http:// release address: exit $status, $(cat "$work/out")"
echo "$summary; ${#spoilt[@]} spoilt copies refused by field"
