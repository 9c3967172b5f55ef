#!/usr/bin/env bash
# plontrik-sim.exe's shots against the Linux plontrik-sim's: the start panels, the yard after a
# sort (the clock and the earnings), ten seconds on, the clock run out in an anger sequence, and
# the closing panel with its final earnings, from the shift of tests/scripts/shift.sim. Equal pixel for pixel outside the label
# boxes, and nearly inside them with as much text (same_picture.sh): Windows draws the labels
# with GDI from the built-in font, as its window does.
# usage: tests/windows/sim_shots.sh LINUX_SIM WINDOWS_SIM_EXE [SHOT_DIR]
# Needs wine (WINEPREFIX as the caller set it), ImageMagick.
set -euo pipefail
linux_sim=$(realpath "$1")
windows_sim=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shots=${3:-$work}
mkdir -p "$shots/linux" "$shots/windows"
im=${IMAGEMAGICK_DIR:-/usr/bin}
source "$here/same_picture.sh"

# The shift with a shot before each of the first three keys and in place of each dump on the
# way (after the sort, ten seconds on, the clock run out), then on the closing panel instead of
# N, which would end the game and every shot after it.
awk '
  /^tap N/ { exit }
  /^tap / && taps < 3 { print "shot " ++n ".png"; taps++ }
  /^dump$/ { print "shot " ++n ".png"; next }
  { print }
  END { print "until panels.imgAfslutbox.Visible true 30000"; print "shot " ++n ".png" }
' "$here/../scripts/shift.sim" >"$work/shots.sim"
[[ $(grep -c '^shot ' "$work/shots.sim") == 7 ]] || {
  echo "sim_shots: shift.sim no longer has the three start keys and three dumps" >&2
  exit 1
}

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
(cd "$shots/linux" && "$linux_sim" "$work/shots.sim" >/dev/null)
(cd "$shots/windows" && wine "$windows_sim" "$work/shots.sim" >/dev/null)

failed=0
for n in 1 2 3 4 5 6 7; do
  if why=$(same_picture "$shots/windows/$n.png" "$shots/linux/$n.png"); then
    echo "sim_shots: shot $n: the same picture"
  else
    echo "sim_shots: shot $n differs: $why" >&2
    failed=1
  fi
done
exit "$failed"
