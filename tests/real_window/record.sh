#!/usr/bin/env bash
# Records a real session in the window and proves the recording exact.
#
# A player driven with xdotool goes from the title through the shift length to a one-minute
# shift with catches, sorts and misses (each miss an anger sequence) and a pause by P with a
# part in the air, to the closing panel, J, and a second shift that ends by closing the window,
# with `plontrik --record A`. Then: plontrik-sim runs A with every `expect` holding; the cues the
# window's mixer started (PLONTRIK_CUE_LOG) are the ones the rules start over A, each at its
# time, each sounding alone and cutting off the one still sounding (cues.py --one-voice); and
# `plontrik --replay A --record B --force` in the window writes B, over an older file, with A's
# lines but the first.
#
# The player reads the recording as it is written (every line is flushed): the random values
# of a throw say where the part will come down, and plontrik-sim run over the lines so far says
# where Morv stands and what he holds. Some throws are left to fall, for the misses.
#
# Usage: record.sh [BUILD_DIR]   (default: ../../build beside this script)
# Needs: Xvfb, xdotool, xwininfo, python3.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
rw_init record
work=$rw_work
build=$(cd "${1:-$here/../../build}" && pwd)
game=$build/plontrik
sim=$build/plontrik-sim

fail() {
  echo "record: FAILED: $*" >&2
  # The recordings stay for a look (RECORD_KEEP=DIR).
  [[ -n ${RECORD_KEEP:-} ]] && cp "$work"/*.plontrik "$work"/cues.txt "$RECORD_KEEP"/ 2>/dev/null
  for log in "$work"/*.log; do
    [[ -f $log ]] && { echo "--- $log" >&2; tail -n 20 "$log" >&2; }
  done
  exit 1
}
[[ -x $game ]] || fail "no program at $game (build it first)"
[[ -x $sim ]] || fail "no plontrik-sim at $sim (build it first)"
rw_need Xvfb xdotool xwininfo "$rw_python"

rw_start_xvfb main
export DISPLAY=$rw_display

# Starts the game with ARGS; sets pid and win.
launch() { # log args...
  local log=$1
  shift
  SDL_AUDIODRIVER=dummy "$game" --scale 1 "$@" >"$log" 2>&1 &
  pid=$!
  rw_track "$pid"
  rw_find_window "$pid" "$log"
  win=$rw_win
  sleep 0.5
}
# Closes the window and waits for the program to end with code 0.
close_and_wait() { # what
  local rc=0
  rw_close_window "$win"
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  wait "$pid" || rc=$?
  rw_untrack "$pid"
  ((rc == 0)) || fail "$1 ended with code $rc"
}

# --- The session ------------------------------------------------------------------------------
PLONTRIK_CUE_LOG=$work/cues.txt launch "$work/game_a.log" --record "$work/a.plontrik"
SIM=$sim REC=$work/a.plontrik PLAYER_DIR=$here/.. "$rw_python" - <<'PY' || fail "the player could not play the session"
import os, sys, time

# No compiled copy left in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.environ["PLAYER_DIR"])
from shift_player import play, press, throws, wait_for

press("space")  # the title
press("Down")  # a one-minute shift
press("Return")
seen = len(throws())
press("space")  # the controls panel
wait_for(lambda s: s["gameState"] == 3, 5)
play(70, seen, pause_at=2)
wait_for(lambda s: s["gameState"] == 5, 15)
time.sleep(0.5)
press("j")
# J leads to the title; a Space let go of in the last moment of the shift may take it on.
if wait_for(lambda s: s["gameState"] in (0, 1), 5)["gameState"] == 0:
    press("space")
press("Return")
seen = len(throws())
press("space")
wait_for(lambda s: s["gameState"] == 3, 5)
play(4, seen)
PY
close_and_wait "the recorded game"
lines=$(wc -l <"$work/a.plontrik")
note "recorded $lines lines"

# --- What the session held --------------------------------------------------------------------
# Score changes between the checks each second: up for a sort, down for a miss.
read -r sorts misses < <(awk '$1 == "expect" && $2 == "score" {
    if (n++ && $3 > last) up++; if (n > 1 && $3 < last) down++; last = $3 }
  END { print up + 0, down + 0 }' "$work/a.plontrik")
note "score went up $sorts times and down $misses times"
((sorts >= 1)) || fail "the session sorted no part"
((misses >= 1)) || fail "the session missed no part"
grep -qx 'down 74' "$work/a.plontrik" || fail "J is not in the recording"
grep -qx 'expect gameState 5' "$work/a.plontrik" || fail "the shift's end is not in the recording"
[[ $(tail -n1 "$work/a.plontrik") == expect\ lblTid.Caption* ]] ||
  fail "the recording does not end with the state's checks: $(tail -n1 "$work/a.plontrik")"

# --- plontrik-sim runs it ---------------------------------------------------------------------
"$sim" --seed 12345 "$work/a.plontrik" >"$work/sim.log" 2>&1 || fail "plontrik-sim did not run the recording"
note "plontrik-sim ran the recording with every expect holding"
# The misses and the shift's end are the session's for sure; a sort depends on the player's luck.
"$rw_python" "$here/cues.py" "$sim" "$work/a.plontrik" "$work/cues.txt" --need=argh.wav,ching.wav \
  --one-voice >"$work/cues.log" ||
  fail "the cues were not the rules' cues, sounding one at a time"
note "$(cat "$work/cues.log")"

# --- The window replays it --------------------------------------------------------------------
# B holds an older recording longer than A, and no line end: written over and not emptied
# first, a tail of it would stay.
head -c 1000000 /dev/zero | tr '\0' x >"$work/b.plontrik"
launch "$work/game_b.log" --replay "$work/a.plontrik" --record "$work/b.plontrik" --force
# The replay takes as long as the session; B is whole when its line count reaches A's.
for _ in $(seq 1200); do
  [[ $(wc -l <"$work/b.plontrik") -ge $lines ]] && break
  kill -0 "$pid" 2>/dev/null || fail "the replaying game ended early"
  sleep 0.1
done
sleep 0.3
close_and_wait "the replaying game"
if grep -q 'went apart' "$work/game_b.log"; then fail "$(cat "$work/game_b.log")"; fi
diff <(tail -n +2 "$work/a.plontrik") <(tail -n +2 "$work/b.plontrik") >"$work/diff.log" ||
  fail "the replay's recording differs from the session's: $(head -n 5 "$work/diff.log")"
note "--replay A --record B --force wrote A's lines again, over an older B"
note "passed"
