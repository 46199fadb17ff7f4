#!/usr/bin/env bash
# Signing, with throwaway keys and no network:
# - a certificate without a time-stamp server, and one whose key is not RSA (elliptic-curve, in a
#   chain for the token and in a PKCS#12 file, the latter made with OpenSSL's legacy ciphers), are
#   refused before anything is built, each in one line;
# - make dist with a key that never leaves its token (a SoftHSM 2 token made here, through
#   PKCS#11), time-stamped by a server of this test's own on 127.0.0.1: vantic.exe, the installer,
#   every program and library inside the installer, and the uninstaller that it writes each
#   verify against that certificate (and no other) and carry a time stamp that verifies against
#   the server's certificate; one changed byte breaks the installer's signature;
# - make dist with a PKCS#12 file and SIGN_NO_TIMESTAMP=1: signed, without a time stamp.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$(dirname "$here")")
work=$root/build/signing
rm -rf "$work"
mkdir -p "$work/tokens"
tsa_pid=
end_signing() {
  [ -z "$tsa_pid" ] || kill "$tsa_pid" 2>/dev/null || true
  rm -rf "$work"  # the token with it
}
trap end_signing EXIT
early_fail() {
  echo "FAILED: $*"
  exit 1
}

# A certificate for code signing that nothing else trusts, its key in a new token.
export SOFTHSM2_CONF=$work/softhsm2.conf
printf 'directories.tokendir = %s\nobjectstore.backend = file\nlog.level = ERROR\n' "$work/tokens" \
  >"$SOFTHSM2_CONF"
pin='12 34: $HOME & "x"'  # needs quoting, like a real one may
softhsm2-util --init-token --free --label vantic-test --pin "$pin" --so-pin 5678 >/dev/null
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Vantic test signing" \
  -addext extendedKeyUsage=codeSigning -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
openssl pkcs8 -topk8 -nocrypt -in "$work/key.pem" -out "$work/key8.pem"
softhsm2-util --import "$work/key8.pem" --token vantic-test --label signing --id 01 --pin "$pin" \
  >/dev/null
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Someone else" \
  -keyout "$work/other-key.pem" -out "$work/other.pem" 2>/dev/null
# A code-signing certificate of an elliptic-curve key, after the RSA one in a chain, and alone in a
# PKCS#12 file.
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 \
  -subj "/CN=Vantic test signing, elliptic" -addext extendedKeyUsage=codeSigning \
  -keyout "$work/ec-key.pem" -out "$work/ec-cert.pem" 2>/dev/null
cat "$work/cert.pem" "$work/ec-cert.pem" >"$work/ec-chain.pem"
ec_password='ec: $HOME & "x"'
openssl pkcs12 -export -legacy -inkey "$work/ec-key.pem" -in "$work/ec-cert.pem" \
  -out "$work/ec.pfx" -passout "pass:$ec_password"

# The time-stamp server: its own certificate, OpenSSL's ts behind a few lines of HTTP.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Vantic test time stamps" \
  -addext "extendedKeyUsage=critical,timeStamping" -keyout "$work/tsa.key" -out "$work/tsa.pem" \
  2>/dev/null
echo 01 >"$work/serial"
cat >"$work/ts.cnf" <<EOF
[ tsa ]
default_tsa = stamps
[ stamps ]
serial = $work/serial
crypto_device = builtin
signer_cert = $work/tsa.pem
signer_key = $work/tsa.key
signer_digest = sha256
default_policy = 1.3.6.1.4.1.99999.1
digests = sha256, sha384, sha512
accuracy = secs:1
ordering = yes
tsa_name = no
ess_cert_id_chain = no
ess_cert_id_alg = sha256
EOF
python3 "$here/tsa_server.py" "$work/ts.cnf" "$work/port" &
tsa_pid=$!
for i in $(seq 1 50); do [ -s "$work/port" ] && break; sleep 0.1; done
[ -s "$work/port" ] || early_fail "the time-stamp server did not start"
stamps=http://127.0.0.1:$(cat "$work/port")/

pkcs11=(SIGN_PKCS11_MODULE=/usr/lib/softhsm/libsofthsm2.so
  "SIGN_PKCS11_KEY=pkcs11:token=vantic-test;object=signing" "SIGN_CERTS=$work/cert.pem"
  "SIGN_PKCS11_PIN=$pin")

# --- Settings refused before anything is built ----------------------------------------------------
# Fails unless make dist with the settings $2... refuses in one line that begins with $1, and
# writes nothing.
expect_refused() {
  local expected=$1
  shift
  if env "$@" DIST_DIR="$work/refused" "$root/packaging/dist.sh" >"$work/refused.log" 2>&1; then
    early_fail "make dist signed with $*"
  fi
  [ "$(wc -l <"$work/refused.log")" = 1 ] && [[ $(cat "$work/refused.log") == "$expected"* ]] ||
    early_fail "the refusal with $*: $(cat "$work/refused.log")"
  [ -z "$(ls -A "$work/refused" 2>/dev/null)" ] || early_fail "the refused make dist wrote $(ls "$work/refused")"
}
no_stamp='sign: no SIGN_TIMESTAMP_URL: '
not_rsa="sign: the certificate's key is id-ecPublicKey, not RSA: "
expect_refused "$no_stamp" "${pkcs11[@]}"
expect_refused "$no_stamp" "SIGN_PFX=$work/cert.pem"
expect_refused "$not_rsa" "${pkcs11[@]}" "SIGN_CERTS=$work/ec-chain.pem" "SIGN_TIMESTAMP_URL=$stamps"
expect_refused "$not_rsa" "SIGN_PFX=$work/ec.pfx" "SIGN_PFX_PASSWORD=$ec_password" \
  "SIGN_TIMESTAMP_URL=$stamps"

# --- The token, time-stamped ------------------------------------------------------------------------
env "${pkcs11[@]}" SIGN_TIMESTAMP_URL="$stamps" DIST_DIR="$work/dist" \
  "$root/packaging/dist.sh" >"$work/dist.log" 2>&1 ||
  early_fail "make dist with the token: $(tail -5 "$work/dist.log")"
export VANTIC_DIST_DIR=$work/dist
. "$here/../e2e/lib.sh"
. "$here/lib.sh"
trap 'stop_app; end_signing' EXIT
grep -q "signed with the PKCS#11 key pkcs11:token=vantic-test;object=signing, time-stamped by $stamps" \
  "$work/dist.log" || fail "make dist did not say how it signed: $(tail -6 "$work/dist.log" | head -1)"

# Verifies the signature of $1 against certificate $2, and its time stamp against the server's.
verify() {
  osslsigncode verify -CAfile "$2" -TSA-CAfile "$work/tsa.pem" -in "$1" >"$work/verify.log" 2>&1 &&
    grep -q '^Timestamp Server Signature verification: ok' "$work/verify.log"
}

unzip -q "$zip_file" vantic.exe -d "$work"
verify "$work/vantic.exe" "$work/cert.pem" || fail "vantic.exe: $(tail -3 "$work/verify.log")"
verify "$setup_file" "$work/cert.pem" || fail "the installer: $(tail -3 "$work/verify.log")"
! verify "$setup_file" "$work/other.pem" || fail "the installer verifies against another certificate"

# Every program and library inside the installer, the uninstaller that it packs among them, and
# those inside that uninstaller.
7z x -y -o"$work/unpacked" "$setup_file" >/dev/null
7z x -y -o"$work/unpacked/un" "$work/unpacked/uninstall.exe" >/dev/null
pe_files=()
while IFS= read -r -d '' file; do
  [ "$(head -c 2 "$file")" != MZ ] || pe_files+=("$file")
done < <(find "$work/unpacked" -type f -print0 | sort -z)
names=$(for file in "${pe_files[@]}"; do echo "${file#"$work/unpacked/"}"; done)
for expected in vantic.exe.new uninstall.exe '$PLUGINSDIR/start_as_user.exe' '$PLUGINSDIR/System.dll' \
  '$PLUGINSDIR/nsDialogs.dll' 'un/$PLUGINSDIR/System.dll'; do
  grep -qxF "$expected" <<<"$names" || fail "no $expected inside the installer: $names"
done
for file in "${pe_files[@]}"; do
  verify "$file" "$work/cert.pem" || fail "${file#"$work/unpacked/"}: $(tail -3 "$work/verify.log")"
done

# One byte changed in the middle of the installer.
cp "$setup_file" "$work/changed.exe"
offset=$(($(stat -c %s "$work/changed.exe") / 2))
printf '\x5a' | dd of="$work/changed.exe" bs=1 seek="$offset" conv=notrunc 2>/dev/null
cmp -s "$setup_file" "$work/changed.exe" && printf '\xa5' | dd of="$work/changed.exe" bs=1 seek="$offset" conv=notrunc 2>/dev/null
! verify "$work/changed.exe" "$work/cert.pem" || fail "a changed installer still verifies"

# The uninstaller as the installer writes it.
install_dir="$(user_folder USERPROFILE)\\signed-vantic"
run_setup /S /NOSTARTUP "/D=$install_dir"
[ "$setup_status" = 0 ] || fail "the signed installer: exit $setup_status"
cp "$(unix_path "$install_dir\\uninstall.exe")" "$work/uninstall.exe"
cmp -s "$work/vantic.exe" "$(unix_path "$install_dir\\vantic.exe")" || fail "the installed exe is not the signed one"
run_uninstaller "\"$install_dir\\uninstall.exe\" /S"
verify "$work/uninstall.exe" "$work/cert.pem" || fail "the uninstaller: $(tail -3 "$work/verify.log")"

# --- A PKCS#12 file, without a time stamp on request ----------------------------------------------
password='throw away: $HOME & "x"'
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/sign.pfx" \
  -passout "pass:$password"
SIGN_PFX=$work/sign.pfx SIGN_PFX_PASSWORD=$password SIGN_NO_TIMESTAMP=1 DIST_DIR=$work/dist-pfx \
  "$root/packaging/dist.sh" >"$work/dist-pfx.log" 2>&1 ||
  fail "make dist with SIGN_PFX: $(tail -5 "$work/dist-pfx.log")"
grep -q "signed with $work/sign.pfx, without a time stamp" "$work/dist-pfx.log" ||
  fail "make dist with SIGN_PFX did not say how it signed"
osslsigncode verify -CAfile "$work/cert.pem" -in "$work/dist-pfx/$(basename "$setup_file")" \
  >"$work/verify.log" 2>&1 || fail "the installer signed with SIGN_PFX: $(tail -3 "$work/verify.log")"
grep -q '^Timestamp is not available' "$work/verify.log" || fail "SIGN_NO_TIMESTAMP=1 still time-stamped"
echo "token and time stamp: $(echo "${pe_files[@]}" | wc -w) programs and libraries inside, vantic.exe, the installer and its uninstaller verified; refused without a time-stamp server or with an elliptic-curve certificate; a PKCS#12 file without a time stamp"
