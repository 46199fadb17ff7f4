#!/usr/bin/env bash
# Checks the floors of the source tree: each folder includes only from the folders it stands on,
# the rasteriser includes nothing outside itself but the standard library and the SIMD
# intrinsics, and neither it nor the meter model includes a Win32 header. Prints every include
# that breaks a rule and exits non-zero if there is one.
#   tools/check_layout.sh [source-root]
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
cd "$root"

# The folders each folder may include from, itself among them.
declare -A allowed=(
  [raster]="raster"
  [model]="model raster"
  [framework]="framework"
  [probes]="probes model raster framework"
  [render]="render model raster framework"
  [tray]="tray model raster framework res"
  [menu]="menu render model raster framework"
  [app]="app tray menu render probes model raster framework res"
)

broken=0
report() {
  echo "$1: $2"
  broken=1
}

for dir in "${!allowed[@]}"; do
  [ -d "$dir" ] || { report "$dir" "folder missing"; continue; }
  for file in "$dir"/*.h "$dir"/*.cpp; do
    [ -e "$file" ] || continue
    while IFS= read -r line; do
      if [[ $line =~ ^#include\ \"([a-z_]+)/ ]]; then
        target=${BASH_REMATCH[1]}
        [[ " ${allowed[$dir]} " == *" $target "* ]] || report "$file" "$line (above or beside $dir)"
      elif [[ $line =~ ^#include\ \"[^/]+\" ]]; then
        report "$file" "$line (not rooted at a folder)"
      elif [[ $line =~ ^#include\ \<([^\>]+)\> ]]; then
        header=${BASH_REMATCH[1]}
        case $dir in
          raster)
            # Standard C++ headers have no extension; the intrinsics are the only others.
            [[ $header != *.* || $header == emmintrin.h || $header == immintrin.h ]] ||
              report "$file" "$line (not the standard library or the intrinsics)"
            ;;
          model)
            [[ $header != *.* ]] || report "$file" "$line (a platform header in the model)"
            ;;
        esac
      fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$file" | sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*/#include /')
  done
done

[ "$broken" = 0 ] && echo "layout: every include stands on its floor"
exit "$broken"
