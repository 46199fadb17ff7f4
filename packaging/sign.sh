#!/usr/bin/env bash
# Signs each Windows program or library named on the command line, in place, with Authenticode
# (SHA-256) and an RFC 3161 time stamp, so that the signature stays valid after the certificate
# expires. The key is one of:
#   SIGN_PFX             a PKCS#12 file with the certificate and the key; SIGN_PFX_PASSWORD
#   SIGN_PKCS11_MODULE   the PKCS#11 module of a token that holds the key, which never leaves it;
#   SIGN_PKCS11_KEY      the key as a PKCS#11 URI (pkcs11:token=...;object=...);
#   SIGN_CERTS           the certificate chain, PEM or DER; SIGN_PKCS11_PIN the token's PIN;
#                        SIGN_PKCS11_ENGINE the OpenSSL engine, by default the system's pkcs11
# SIGN_TIMESTAMP_URL names the time-stamp server; SIGN_NO_TIMESTAMP=1 signs without one.
# The certificate's key must be RSA: Smart App Control accepts no other kind of code-signing key.
# sign.sh --check only checks that the settings make sense, and says in one line why not.
set -euo pipefail

refuse() {
  echo "sign: $*" >&2
  exit 1
}

if [ -n "${SIGN_PFX:-}" ] && [ -n "${SIGN_PKCS11_MODULE:-}" ]; then
  refuse "SIGN_PFX and SIGN_PKCS11_MODULE both name a key; give one"
elif [ -n "${SIGN_PFX:-}" ]; then
  [ -r "$SIGN_PFX" ] || refuse "SIGN_PFX $SIGN_PFX cannot be read"
elif [ -n "${SIGN_PKCS11_MODULE:-}" ]; then
  [ -r "$SIGN_PKCS11_MODULE" ] || refuse "SIGN_PKCS11_MODULE $SIGN_PKCS11_MODULE cannot be read"
  [[ ${SIGN_PKCS11_KEY:-} == pkcs11:* ]] || refuse "SIGN_PKCS11_KEY must name the key as a pkcs11: URI"
  [ -r "${SIGN_CERTS:-}" ] || refuse "SIGN_CERTS must name the certificate chain of the token's key"
else
  refuse "no key: set SIGN_PFX, or SIGN_PKCS11_MODULE with SIGN_PKCS11_KEY and SIGN_CERTS"
fi
# The public-key algorithm of each certificate in the PEM text on stdin, one a line.
key_algorithms() {
  openssl crl2pkcs7 -nocrl -certfile /dev/stdin 2>/dev/null |
    openssl pkcs7 -print_certs -text -noout 2>/dev/null | sed -n 's/^ *Public Key Algorithm: //p'
}
# The certificates of the PKCS#12 file, also one made with the older ciphers that OpenSSL 3 calls
# legacy.
pfx_certificates() {
  local legacy
  for legacy in "" -legacy; do
    printf '%s\n' "${SIGN_PFX_PASSWORD:-}" |
      openssl pkcs12 $legacy -in "$SIGN_PFX" -nokeys -passin stdin 2>/dev/null && return 0
  done
  return 1
}
# Certificates that cannot be read here are left to the signing tool to judge.
if [ -n "${SIGN_PFX:-}" ]; then
  algorithms=$(pfx_certificates | key_algorithms) || true
else
  algorithms=$(key_algorithms <"$SIGN_CERTS") || true
  [ -n "$algorithms" ] || algorithms=$(openssl x509 -inform DER -in "$SIGN_CERTS" -noout -text \
    2>/dev/null | sed -n 's/^ *Public Key Algorithm: //p') || true
fi
other=$(grep -vx rsaEncryption <<<"$algorithms" | grep . | head -1) || true
[ -z "$other" ] ||
  refuse "the certificate's key is $other, not RSA: Smart App Control accepts only RSA code-signing keys"
if [ -z "${SIGN_TIMESTAMP_URL:-}" ] && [ "${SIGN_NO_TIMESTAMP:-}" != 1 ]; then
  refuse "no SIGN_TIMESTAMP_URL: a signature without a time stamp stops validating when its certificate expires (SIGN_NO_TIMESTAMP=1 signs without one all the same)"
fi
[ "${1:-}" != --check ] || exit 0

if [ -n "${SIGN_PFX:-}" ]; then
  key=(-pkcs12 "$SIGN_PFX")
  secret=${SIGN_PFX_PASSWORD:-}
else
  engine=${SIGN_PKCS11_ENGINE:-$(openssl version -e | sed -n 's/^ENGINESDIR: "\(.*\)"$/\1/p')/pkcs11.so}
  [ -r "$engine" ] || refuse "no PKCS#11 engine at $engine (Debian: libengine-pkcs11-openssl)"
  key=(-pkcs11engine "$engine" -pkcs11module "$SIGN_PKCS11_MODULE" -certs "$SIGN_CERTS"
    -key "$SIGN_PKCS11_KEY")
  secret=${SIGN_PKCS11_PIN:-}
fi
stamp=()
[ -z "${SIGN_TIMESTAMP_URL:-}" ] || stamp=(-ts "$SIGN_TIMESTAMP_URL")

# The password or PIN goes through a private file, never the command line, which every user can
# read.
pass=$(mktemp)
out=
trap 'rm -f "$pass" "$pass.log" ${out:+"$out"}' EXIT
printf '%s' "$secret" >"$pass"
for file in "$@"; do
  out=$file.signed
  osslsigncode sign "${key[@]}" -readpass "$pass" -h sha256 -n Vantic "${stamp[@]}" \
    -in "$file" -out "$out" >"$pass.log" 2>&1 || {
    tail -3 "$pass.log" >&2
    rm -f "$pass.log"
    refuse "signing $file failed"
  }
  rm -f "$pass.log"
  mv "$out" "$file"
done
