#!/usr/bin/env bash
# A release is reproducible: make dist in two fresh clones of the commit under test, at paths of
# different lengths, a little apart in time and with different file-creation masks, writes the
# same four files and the same four manifests byte for byte. Each archived file carries the
# commit's time, and the manifests its day as the release date. The builds are unsigned whatever
# the environment holds: a signature carries its signing time, and a signing setting could only
# make them differ or be refused.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$(dirname "$here")")
fail() {
  echo "FAILED: $*"
  exit 1
}
commit=$(git -C "$root" rev-parse HEAD)
work=$root/build/reproducible
rm -rf "$work"
mkdir -p "$work"

# Every signing setting (SIGN_*) and another output folder taken out of the builds' environment.
unset_env=(-u DIST_DIR)
for name in $(compgen -e); do
  [[ $name != SIGN_* ]] || unset_env+=(-u "$name")
done

build() {
  local dir=$1 mask=$2
  git clone -q --no-hardlinks "$root" "$dir"
  git -C "$dir" checkout -q --detach "$commit"
  (cd "$dir" && umask "$mask" && env "${unset_env[@]}" make dist >"$work/$(basename "$dir").log" 2>&1) ||
    fail "make dist in $dir: $(tail -5 "$work/$(basename "$dir").log")"
}
build "$work/a" 022
sleep 2
build "$work/the-second-clone" 077

one=$work/a/dist
two=$work/the-second-clone/dist
files() { (cd "$1" && find . -type f | sort); }
[ "$(files "$one")" = "$(files "$two")" ] || fail "the clones wrote different files: $(files "$one") / $(files "$two")"
[ "$(files "$one" | wc -l)" = 8 ] || fail "the first clone wrote $(files "$one")"
for file in $(files "$one"); do
  cmp "$one/$file" "$two/$file" || fail "$file differs between the clones"
done

# The commit's time, in UTC, on every entry of the zip.
version=$("$root/packaging/version.sh")
# unzip -Z -T prints an entry's time as its seventh field, yyyymmdd.hhmmss; zip keeps it to 2 s,
# an odd second rounded up (a commit at 21:13:59 gives its entries 21:14:00).
epoch=$(git -C "$root" log -1 --format=%ct "$commit")
expected=$(TZ=UTC date -d "@$(((epoch + 1) / 2 * 2))" +%Y%m%d.%H%M)
times=$(TZ=UTC unzip -Z -T "$one/vantic-$version-win64.zip" |
  awk '$7 ~ /^[0-9]+\.[0-9]+$/ { print substr($7, 1, 13) }' | sort -u)
[ "$times" = "$expected" ] || fail "zip entry times $times, expected the commit's $expected"
day=$(TZ=UTC date -d "@$epoch" +%Y-%m-%d)
grep -qxF "ReleaseDate: '$day'" "$one/winget/Brisel.Vantic.installer.yaml" ||
  fail "release date $(grep ReleaseDate "$one/winget/Brisel.Vantic.installer.yaml"), expected the commit's $day"
echo "two clones of $commit: $(cd "$one" && sha256sum $(files .) | cut -c1-16 | tr '\n' ' ')"
rm -rf "$work"
