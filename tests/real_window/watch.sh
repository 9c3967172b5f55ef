#!/usr/bin/env bash
# Watches a recording in the window: `plontrik --replay` opened, paused with P, sent to the
# start with Home, jumped forward twice and back once, and left until the bar has hidden; the
# window's picture must then be plontrik-sim's shot of a straight replay cut at that moment,
# pixel for pixel.
#
# Usage: watch.sh [BUILD_DIR]   (default: ../../build beside this script)
# Needs: Xvfb, xdotool, xwd, xwininfo, ImageMagick, python3 (ctypes only).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
rw_init watch
work=$rw_work
build=$(cd "${1:-$here/../../build}" && pwd)
game=$build/plontrik
sim=$build/plontrik-sim
im=${IMAGEMAGICK_DIR:-/usr/bin}

fail() {
  echo "watch: FAILED: $*" >&2
  [[ -s $work/game.log ]] && { echo "--- game.log" >&2; cat "$work/game.log" >&2; }
  exit 1
}
[[ -x $game && -x $sim ]] || fail "no plontrik or plontrik-sim in $build (build it first)"
rw_need Xvfb xdotool xwd xwininfo "$im/convert" "$im/compare"

# The recording: five minutes of busy play, without the lines only a script may hold.
grep -v -e '^until ' -e '^dump' "$here/../scripts/five_minutes.sim" >"$work/five.plontrik"
# Where the jumps land: the start, +5 s, +5 s, -5 s.
at=5000
awk -v t="$at" -v shot="$work/ref.png" '
  /^wait / { if (done + $2 >= t) { print "wait " (t - done); print "shot " shot; exit }
             done += $2 }
  { print }' "$work/five.plontrik" | "$sim" >/dev/null ||
  fail "plontrik-sim could not replay the recording up to ${at} ms"

rw_start_xvfb main
export DISPLAY=$rw_display
SDL_AUDIODRIVER=dummy "$game" --scale 1 --replay "$work/five.plontrik" >"$work/game.log" 2>&1 &
pid=$!
rw_track "$pid"
rw_find_window "$pid" "$work/game.log"
win=$rw_win
sleep 0.5
for key in p Home Right Right Left; do
  xdotool key --window "$win" "$key"
  sleep 0.2
done

# The bar hides two seconds after the last key; then the window holds the replay's frame.
until=$(($(now_ms) + 6000))
while :; do
  xwd -silent -id "$win" | "$im/convert" xwd:- "$work/now.png"
  n=$("$im/compare" -metric AE "$work/now.png" "$work/ref.png" null: 2>&1) || true
  n=${n%% *}
  [[ $n == 0 ]] && break
  (($(now_ms) < until)) || { cp "$work/now.png" "${WATCH_KEEP:-$work}/failed.png" 2>/dev/null || true
    fail "the window differs from the replay at ${at} ms in $n pixels"; }
  sleep 0.2
done
rw_close_window "$win"
rc=0
wait "$pid" || rc=$?
rw_untrack "$pid"
((rc == 0)) || fail "the game ended with code $rc"
echo "watch: the window shows the replay's frame at ${at} ms after P, Home and three jumps"
