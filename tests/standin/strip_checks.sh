# The end-to-end scripts' side of the stand-ins: the strip they start, the passes they drive and
# the rows they check. Sourced after tests/e2e/lib.sh.
. "$root/tests/standin/standin.sh"

# The strip of every scripted start: 80 samples wide, bands of 125 rows.
W=400
H=500
trap 'stop_app; standin_remove; clear_settings' EXIT
# Columns where a curve whose newest five samples are equal lies flat at their level: right of
# them it rises a little towards the next point and falls to the baseline under the border.
right_end="$((W - 25)) $((W - 20)) $((W - 15)) $((W - 9))"

# Seeds the settings of a light strip of W x H pixels and puts the stand-ins in place.
prepare_scripted_strip() {
  clear_settings
  local pair
  for pair in light=1 x=20 y=20 "cx=$W" "cy=$H"; do seed_setting "${pair%%=*}" "${pair#*=}"; done
  standin_install
}

# Sampling passes at once: twelve frame ticks each.
passes() { driver ticks $((12 * $1)) >/dev/null || fail "driving $1 sampling passes"; }

# The strip's own rows for the queries (see tests/e2e/expect_rows.cpp), for a strip of $1 x $2,
# into want[query].
declare -A want
expect_rows() {
  local query values
  while read -r query values; do
    want[$query]=$values
  done < <("$run" "$build_dir/e2e_expect.exe" "$@" | tr -d '\r')
  [ -n "${want[${3}]:-}" ] || fail "no rows from e2e_expect for $*"
}

# Fails unless, in every column given, the first row in [y0, y1) that the curve covers lies within
# <tolerance> rows of y; a curve that covers none of them stands at y1.
#   expect_tops <curve> <y> <y0> <y1> <tolerance> <what> <x>...
expect_tops() {
  local curve=$1 y=$2 y0=$3 y1=$4 tolerance=$5 what=$6 tops off
  shift 6
  tops=$(driver tops "$curve" "$y0" "$y1" "$@") || fail "reading the $curve curve"
  off=$(awk -v y="$y" -v y1="$y1" -v t="$tolerance" '
    { r = $2 < 0 ? y1 : $2; if (r - y > t || y - r > t) printf " %s:%s", $1, r }' <<<"$tops")
  [ -z "$off" ] || fail "$what: the $curve curve's top should be row $y; columns:rows off it:$off"
}
