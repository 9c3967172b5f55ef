#!/usr/bin/env bash
# Two more checks of the real game in a real window on a private X server:
#   1. the window closed while it shows an anger pose (plontrik-sim's picture of the worker's
#      head and arms at the far left): exit code 0, nothing on stderr, and no file written
#      (neither a log nor settings);
#   2. a soak of random keys for MINUTES minutes (default 10): the game stays up, and once
#      its caches have filled (the first minute, or the first half of a shorter run) its
#      own resident memory (anonymous pages, not the program file's) grows by less than 1 MB per 9 minutes: 1 MB over the rest of a
#      10-minute run, about 114 kB over the second minute of a 2-minute one. A sound game
#      grows by about 130 kB in its first minute, then by 4 to 12 kB a minute.
#
# Usage: close_and_soak.sh [BUILD_DIR [MINUTES]]
# Needs: Xvfb, xdotool, xwininfo, xwd, ImageMagick, python3 (ctypes, for the window's pixels and
# the close request).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
rw_init close_and_soak
work=$rw_work
build=$(cd "${1:-$here/../../build}" && pwd)
minutes=${2:-10}
# Some machines put another program called convert first on the PATH.
im=${IMAGEMAGICK_DIR:-/usr/bin}
fail() {
  echo "close_and_soak: FAILED: $*" >&2
  cat "$work"/*.err >&2 2>/dev/null || true
  exit 1
}
rw_need Xvfb xdotool xwininfo xwd "$im/convert" "$rw_python"

rw_start_xvfb soak
export DISPLAY=$rw_display SDL_AUDIODRIVER=dummy

start_game() {
  "$build/plontrik" --scale 1 2>"$work/$1.err" &
  game_pid=$!
  rw_track "$game_pid"
  rw_find_window "$game_pid" "$work/$1.err"
  win=$rw_win
}

# Waits for the game ($1, a child of this shell) to end; sets exit_code to its exit code, or to
# "running" after $2 seconds (a guard against a hung program, not a test of speed), and
# exit_ms to the milliseconds it took.
wait_exit() {
  local began
  began=$(now_ms)
  exit_code=running
  while (($(now_ms) - began < $2 * 1000)); do
    if ! kill -0 "$1" 2>/dev/null; then
      exit_code=0
      wait "$1" || exit_code=$?
      rw_untrack "$1"
      break
    fi
    sleep 0.02
  done
  exit_ms=$(($(now_ms) - began))
}

# The worker's head and arms where he stands at the far left, in each of the three poses of an
# anger sequence, from plontrik-sim: nothing else comes there while he stamps (a part let go
# from his hands falls below it).
anger_area=100x88+0+150
cat >"$work/anger.sim" <<END
tap Space
wait 20
tap Enter
wait 20
down Left
down Space
wait 10
up Space
wait 10
down Space
until imgMorv imgMorv_vred1 5000
shot $work/anger_1.png
until imgMorv imgMorv_vred2 200
shot $work/anger_2.png
until imgMorv imgMorv_vred3 200
shot $work/anger_3.png
END
"$build/plontrik-sim" "$work/anger.sim" >/dev/null || fail "plontrik-sim could not show the anger poses"
for n in 1 2 3; do
  "$im/convert" "$work/anger_$n.png" -crop "$anger_area" +repage -depth 8 "rgb:$work/anger_$n.rgb"
done

# Presses KEY and waits until the window's picture changes (ten seconds at most, a guard
# against a hang): the game takes keys once it has loaded what play needs, after its first frame.
key_moves_on() { # window key
  local before
  before=$(xwd -silent -id "$1" | md5sum)
  xdotool key "$2"
  for _ in $(seq 200); do
    [[ $(xwd -silent -id "$1" | md5sum) != "$before" ]] && return 0
    sleep 0.05
  done
  fail "$2 did not move the game on in ten seconds"
}

# --- 1. Close during an anger sequence --------------------------------------------------------
start_game close
key_moves_on "$win" space
key_moves_on "$win" Return
# Left held and Space held from the start: the worker stands at the far left, where a part he
# catches is let go at once beside the processor box. Caught or not, the first throw ends in a
# miss, and the anger sequence runs from about 1.5 to 2.35 s (landing) or 1.9 to 2.75 s
# (dropped) after the throw: the window is closed as soon as it shows an anger pose.
xdotool keydown Left keydown space
# The throw comes with the tick after Space is let go.
thrown=$(now_ms)
xdotool keyup space; sleep 0.01
xdotool keydown space
# Three seconds from the throw to the anger pose at most.
shown_ms=$(rw_close_on_picture "$win" "$anger_area" "$thrown" 3000 "$work"/anger_{1,2,3}.rgb) ||
  fail "no anger pose showed within 3 s of the throw"
note "an anger pose showed $shown_ms ms after the throw; the window was asked to close then"
wait_exit "$game_pid" 10
game_pid=""
[[ $exit_code == 0 ]] || fail "closing during the anger sequence gave '$exit_code', not 0"
[[ ! -s $work/close.err ]] || fail "the game printed on stderr: $(cat "$work/close.err")"
# Nothing said, nothing changed: nothing written, no log and no settings.
for folder in "$XDG_STATE_HOME" "$XDG_CONFIG_HOME"; do
  [[ ! -e $folder ]] || fail "a run with nothing to say wrote $(find "$folder")"
done
xdotool keyup Left keyup space
note "closed during an anger sequence: exit code 0 after $exit_ms ms, nothing on stderr, nothing written"

# --- 2. Soak with random keys -----------------------------------------------------------------
start_game soak
# The game's own memory: what a leak grows. The design pictures are read where they lie in the
# program file, so the pages of one first drawn late (the closing panel, an anger frame) count in
# the whole resident size without being a leak.
rss() { awk '/RssAnon/ { print $2 }' "/proc/$game_pid/status"; }
# Not Escape: the menu it opens has Quit, which a random walk reaches.
keys=(Left Right space Up Down Return j space Left Right a Tab F1 bracketleft)
began=$(now_ms)
end=$((began + minutes * 60000))
warm_up_ms=$((minutes * 60000 / 2 < 60000 ? minutes * 60000 / 2 : 60000))
rss_warm="" warm_at="" events=0 events_warm=0
RANDOM=7
while (($(now_ms) < end)); do
  kill -0 "$game_pid" 2>/dev/null || fail "the game died during the soak"
  key=${keys[RANDOM % ${#keys[@]}]}
  if ((RANDOM % 3 == 0)); then
    xdotool keydown "$key"; sleep "0.$((RANDOM % 5))"; xdotool keyup "$key"
  else
    xdotool key "$key"
  fi
  events=$((events + 1))
  if [[ -z $rss_warm ]] && (($(now_ms) - began >= warm_up_ms)); then
    rss_warm=$(rss) warm_at=$(now_ms) events_warm=$events
  fi
done
kill -0 "$game_pid" 2>/dev/null || fail "the game died during the soak"
rss_end=$(rss) end_at=$(now_ms)
[[ -n $rss_warm ]] || fail "the soak ended before its warm-up did"
growth=$((rss_end - rss_warm))
# The allowance grows with the time measured, so a short run checks the same rate of growth.
allowed=$((1024 * (end_at - warm_at) / 540000))
note "soak of $minutes min: resident memory $rss_warm kB after $((warm_up_ms / 1000)) s, $rss_end kB $(((end_at - warm_at) / 1000)) s and $((events - events_warm)) key events later (growth $growth kB, allowed under $allowed kB)"
((growth < allowed)) || fail "resident memory grew by $growth kB, $allowed kB allowed"
rw_close_window "$win"
wait_exit "$game_pid" 10
game_pid=""
[[ $exit_code == 0 ]] || fail "closing after the soak gave '$exit_code'"
note "all good"
