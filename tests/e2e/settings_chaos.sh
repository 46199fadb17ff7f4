#!/usr/bin/env bash
# Stored-settings chaos: before each start the nine values are replaced by pseudo-random data of
# random types and lengths. Every start must show the strip and keep it up, and a WM_CLOSE must
# end the program and leave nine well-formed decimal strings that agree with the window it showed.
#   settings_chaos.sh [starts [seed]]    3 starts and a seed from the clock by default
# Start i (from 0) draws its values from seed + i; a failed start prints its seed and values, and
# `settings_chaos.sh 1 <that seed>` (`make soak CHAOS_STARTS=1 CHAOS_SEED=<that seed>`) replays it.
. "$(dirname "$0")/lib.sh"
trap 'stop_app; clear_settings' EXIT

starts=${1:-3}
seed=${2:-$(date +%s)}

problem=
note() { problem+="  $*"$'\n'; }

# The left and top edges of the window for a stored place: the place itself when the screen (Wine
# has one of 1600 x 1000, all of it work area) shows a part of it, else at its size wholly on the
# screen, at its left or top edge on a side where it is larger. A size of 0 or less counts as 1.
shown_edge() {
  local at=$1 size=$(($2 > 1 ? $2 : 1)) area=$3
  local last=$((area - size))
  if ((last <= 0 || at < 0)); then echo 0; elif ((at > last)); then echo "$last"; else echo "$at"; fi
}
shown_place() {
  local x=$1 y=$2 w=$(($3 > 1 ? $3 : 1)) h=$(($4 > 1 ? $4 : 1))
  if ((x < 1600 && x + w > 0 && y < 1000 && y + h > 0)); then
    echo "$x $y"
  else
    echo "$(shown_edge "$x" "$3" 1600) $(shown_edge "$y" "$4" 1000)"
  fi
}

# What the saved texts must be: "%i" numbers, the four flags 0 or 1, the place and size that were
# stored (the window shows them where the screen does), and the window modes that the flags and
# the transparency give.
check_saved() {
  local saved=$1 modes=$2 ontop light renames x y cx cy transparency clickthrough expected
  [[ $saved =~ ^((0|-?[1-9][0-9]*),){8}(0|-?[1-9][0-9]*)$ ]] || {
    note "saved texts are not nine decimal numbers: $saved"
    return
  }
  IFS=, read -r ontop light renames x y cx cy transparency clickthrough <<<"$saved"
  for flag in "$ontop" "$light" "$renames" "$clickthrough"; do
    [[ $flag == [01] ]] || note "a flag saved as $flag: $saved"
  done
  # Alpha: 255 for 0, else the low 8 bits of transparency * 255 / 100 (truncated, 64-bit).
  expected="$(shown_place "$x" "$y" "$cx" "$cy") $cx $cy topmost=$ontop layered=1 clickthrough=$clickthrough"
  expected+=" alpha=$((transparency == 0 ? 255 : (transparency * 255 / 100) & 255))"
  [ "$modes" = "$expected" ] || note "window $modes, but saved $saved"
}

one_start() {
  local s=$1 values modes saved
  problem=
  values=$(driver chaos "$s") || note "storing the values failed"
  start_app
  if ! driver startup 30000 >/dev/null; then
    note "the strip did not appear"
  else
    sleep 1  # a dozen frames with these settings
    kill -0 "$app_pid" 2>/dev/null || note "the program ended by itself"
    modes=$(driver modes) || note "no strip to read the modes of"
    driver close >/dev/null || note "posting WM_CLOSE"
    wait_app 10
    [ "$app_status" = 0 ] || note "exit status $app_status after WM_CLOSE"
    if saved=$(driver settings); then
      check_saved "$saved" "$modes"
    else
      note "saved values not well-formed: $saved"
    fi
  fi
  if [ -n "$problem" ]; then
    stop_app
    for pid in $(leftover); do kill "$pid" 2>/dev/null || true; done
    echo "start with seed $s FAILED:"
    printf '%s' "$problem"
    echo "  stored values (name type bytes hex):"
    sed 's/^/    /' <<<"$values"
    return 1
  fi
  echo "start with seed $s: clean ($saved)"
}

echo "settings chaos: $starts starts from seed $seed"
clean=0
for ((i = 0; i < starts; i++)); do
  if one_start $((seed + i)); then clean=$((clean + 1)); fi
done
echo "clean starts: $clean of $starts"
[ "$clean" = "$starts" ] || fail "$((starts - clean)) starts were not clean"
