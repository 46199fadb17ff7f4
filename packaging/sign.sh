#!/usr/bin/env bash
# Signs the Windows program $1 in place with Authenticode (SHA-256), with the certificate and key
# of the PKCS#12 file $SIGN_PFX, whose password is $SIGN_PFX_PASSWORD, and a time stamp from
# $SIGN_TIMESTAMP_URL when one is named (no network otherwise).
set -euo pipefail
file=$1
[ -n "${SIGN_PFX:-}" ] || { echo "sign: SIGN_PFX is not set" >&2; exit 1; }
# The password goes through a private file, never the command line, which every user can read.
pass=$(mktemp)
trap 'rm -f "$pass" "$file.signed"' EXIT
printf '%s' "${SIGN_PFX_PASSWORD:-}" >"$pass"
args=(sign -pkcs12 "$SIGN_PFX" -readpass "$pass" -h sha256 -n Vantic)
[ -z "${SIGN_TIMESTAMP_URL:-}" ] || args+=(-ts "$SIGN_TIMESTAMP_URL")
osslsigncode "${args[@]}" -in "$file" -out "$file.signed" >/dev/null
mv "$file.signed" "$file"
