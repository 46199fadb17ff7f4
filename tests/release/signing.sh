#!/usr/bin/env bash
# Signing with a throwaway certificate, no network: make dist with SIGN_PFX signs vantic.exe, the
# installer and the uninstaller that the installer writes, and each signature verifies against
# that certificate (and no other); one changed byte breaks it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$(dirname "$here")")
work=$root/build/signing
rm -rf "$work"
mkdir -p "$work"

# A certificate for code signing that nothing else trusts, and a password that needs quoting.
password='throw away: $HOME & "x"'
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Vantic test signing" \
  -addext extendedKeyUsage=codeSigning -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/sign.pfx" \
  -passout "pass:$password"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Someone else" \
  -keyout "$work/other-key.pem" -out "$work/other.pem" 2>/dev/null

SIGN_PFX=$work/sign.pfx SIGN_PFX_PASSWORD=$password DIST_DIR=$work/dist \
  "$root/packaging/dist.sh" >"$work/dist.log" 2>&1 || {
  echo "FAILED: make dist with a certificate: $(tail -5 "$work/dist.log")"
  exit 1
}
export VANTIC_DIST_DIR=$work/dist
. "$here/../e2e/lib.sh"
. "$here/lib.sh"
trap 'stop_app; rm -rf "$work"' EXIT
grep -q "signed with $work/sign.pfx" "$work/dist.log" || fail "make dist did not say that it signed"

# Verifies the signature of $1 against certificate $2.
verify() { osslsigncode verify -CAfile "$2" -in "$1" >"$work/verify.log" 2>&1; }

unzip -q "$zip_file" vantic.exe -d "$work"
verify "$work/vantic.exe" "$work/cert.pem" || fail "vantic.exe: $(tail -3 "$work/verify.log")"
verify "$setup_file" "$work/cert.pem" || fail "the installer: $(tail -3 "$work/verify.log")"
! verify "$setup_file" "$work/other.pem" || fail "the installer verifies against another certificate"

# One byte changed in the middle of the installer.
cp "$setup_file" "$work/changed.exe"
offset=$(($(stat -c %s "$work/changed.exe") / 2))
printf '\x5a' | dd of="$work/changed.exe" bs=1 seek="$offset" conv=notrunc 2>/dev/null
cmp -s "$setup_file" "$work/changed.exe" && printf '\xa5' | dd of="$work/changed.exe" bs=1 seek="$offset" conv=notrunc 2>/dev/null
! verify "$work/changed.exe" "$work/cert.pem" || fail "a changed installer still verifies"

# The uninstaller exists only once the installer has written it.
install_dir="$(user_folder USERPROFILE)\\signed-vantic"
run_setup /S /NOSTARTUP "/D=$install_dir"
[ "$setup_status" = 0 ] || fail "the signed installer: exit $setup_status"
cp "$(unix_path "$install_dir\\uninstall.exe")" "$work/uninstall.exe"
cmp -s "$work/vantic.exe" "$(unix_path "$install_dir\\vantic.exe")" || fail "the installed exe is not the signed one"
run_uninstaller "\"$install_dir\\uninstall.exe\" /S"
verify "$work/uninstall.exe" "$work/cert.pem" || fail "the uninstaller: $(tail -3 "$work/verify.log")"
echo "vantic.exe, the installer and the uninstaller signed and verified; a changed byte fails"
