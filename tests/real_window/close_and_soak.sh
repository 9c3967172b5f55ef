#!/usr/bin/env bash
# Two more checks of the real game in a real window on a private X server:
#   1. the window closed in the middle of an anger sequence: exit code 0 at once, nothing
#      on stderr, and no file written (neither a log nor settings);
#   2. a soak of random keys for MINUTES minutes (default 10): the game stays up, and once
#      its caches have filled (the first minute, or the first half of a shorter run) its
#      own resident memory (anonymous pages, not the program file's) grows by less than 1 MB per 9 minutes: 1 MB over the rest of a
#      10-minute run, about 114 kB over the second minute of a 2-minute one. A sound game
#      grows by about 130 kB in its first minute, then by 4 to 12 kB a minute.
#
# Usage: close_and_soak.sh [BUILD_DIR [MINUTES]]
# Needs: Xvfb, xdotool, xwininfo, python3 (ctypes, for the close request).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
rw_init close_and_soak
work=$rw_work
build=$(cd "${1:-$here/../../build}" && pwd)
minutes=${2:-10}
fail() {
  echo "close_and_soak: FAILED: $*" >&2
  cat "$work"/*.err >&2 2>/dev/null || true
  exit 1
}

rw_start_xvfb soak
export DISPLAY=$rw_display SDL_AUDIODRIVER=dummy

start_game() {
  "$build/plontrik" 2>"$work/$1.err" &
  game_pid=$!
  rw_track "$game_pid"
  rw_find_window "$game_pid" "$work/$1.err"
  win=$rw_win
}

# Waits up to $2 seconds for the game ($1, a child of this shell) to end; sets exit_code to
# its exit code, or to "running".
wait_exit() {
  exit_code=running
  for _ in $(seq $(($2 * 20))); do
    if ! kill -0 "$1" 2>/dev/null; then
      exit_code=0
      wait "$1" || exit_code=$?
      rw_untrack "$1"
      return
    fi
    sleep 0.05
  done
}

# --- 1. Close during an anger sequence --------------------------------------------------------
start_game close
xdotool key space; sleep 0.1
xdotool key Return; sleep 0.1
# Left held and Space held from the start: the worker stands at the far left, where a part he
# catches is let go at once beside the processor box. Caught or not, the first throw ends in a
# miss, and the anger sequence runs from about 1.5 to 2.35 s (landing) or 1.9 to 2.75 s
# (dropped) after the throw: 2.1 s lies inside both.
xdotool keydown Left keydown space
xdotool keyup space; sleep 0.01
xdotool keydown space
sleep 2.1
rw_close_window "$win"
wait_exit "$game_pid" 1
game_pid=""
[[ $exit_code == 0 ]] || fail "closing during the anger sequence gave '$exit_code', not 0"
[[ ! -s $work/close.err ]] || fail "the game printed on stderr: $(cat "$work/close.err")"
# Nothing said, nothing changed: nothing written, no log and no settings.
for folder in "$XDG_STATE_HOME" "$XDG_CONFIG_HOME"; do
  [[ ! -e $folder ]] || fail "a run with nothing to say wrote $(find "$folder")"
done
xdotool keyup Left keyup space
note "closed during an anger sequence: exit code 0, nothing on stderr, nothing written"

# --- 2. Soak with random keys -----------------------------------------------------------------
start_game soak
# The game's own memory: what a leak grows. The design pictures are read where they lie in the
# program file, so the pages of one first drawn late (the closing panel, an anger frame) count in
# the whole resident size without being a leak.
rss() { awk '/RssAnon/ { print $2 }' "/proc/$game_pid/status"; }
keys=(Left Right space Up Down Return j space Left Right a Escape F1 bracketleft)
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
wait_exit "$game_pid" 2
game_pid=""
[[ $exit_code == 0 ]] || fail "closing after the soak gave '$exit_code'"
note "all good"
