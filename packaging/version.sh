#!/usr/bin/env bash
# Prints the program's version as its version block in res/vantic.rc holds it, the one place
# that names it: the ProductVersion text, such as 1.2.2.
set -euo pipefail
rc="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/res/vantic.rc"
version=$(sed -n 's/^ *VALUE "ProductVersion", "\([0-9][0-9.]*\)".*/\1/p' "$rc")
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "no ProductVersion in $rc" >&2; exit 1; }
echo "$version"
