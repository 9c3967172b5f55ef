#!/usr/bin/env bash
# Plays the Windows build under wine in a private X server, with the keyboard as a player would.
#
# From the title through the shift length to a one-minute shift, recorded with --record: P
# pauses and resumes, another window taking the focus pauses and the game stays paused when it
# comes back, then a player catches parts, sorts them and leaves some to fall (each miss an
# anger sequence), to the closing panel and N, which must end the program with code 0. Then:
# - every screen shot in the window equals plontrik-sim's picture of the same moment, pixel for
#   pixel outside the clock's and the earnings' label boxes and nearly inside them (the window
#   draws its labels with GDI, the simulator with its own text library);
# - the cues kasse, argh and ching were started when the rules start them (the host logs them
#   when PLONTRIK_CUE_LOG names a file: wine has no sound device here);
# - the recording replays in the Linux plontrik-sim with every expect holding;
# - before all that, the host's pause on its real clock with no recording (the test program's
#   WinHostClock test, in a window on this display).
#
# Usage: play_shift.sh WINDOWS_BUILD_DIR [BUILD_DIR [SHOT_DIR]]
#   WINDOWS_BUILD_DIR  holds plontrik.exe with img/ and lyd/ beside it
#   BUILD_DIR          the Linux build, with plontrik-sim (default: ../../build beside this)
#   SHOT_DIR           keeps the screenshots (default: a fresh temporary folder)
# WINEPREFIX: the wine prefix to use; a fresh one in the work folder when unset.
# Needs: wine, Xvfb, xdotool, xwd, xwininfo, xprop, xmessage, ImageMagick, python3.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../real_window/lib.sh"
rw_init windows_play_shift
source "$here/window_lib.sh"
ww_args play_shift.sh "$@"
rw_need wine wineserver Xvfb xdotool xwd xwininfo xprop xmessage "$im/convert" "$im/compare" \
  "$rw_python"
ww_start_wine
trap ww_stop_wine EXIT

rw_start_xvfb main
export DISPLAY=$rw_display

# --- The pause on the real clock, with no recording --------------------------------------------
# The window below records, and a recording's rule for a stall stands the clock still through a
# resume that forgot the pause: the host's own loop is tested without one, in the test program
# (tests/windows/real_clock_pause_test.cpp), which needs this display for its window.
tests_exe=$winbuild/plontrik_tests.exe
[[ -f $tests_exe ]] || fail "no plontrik_tests.exe in $winbuild (build it with the tests)"
wine "$tests_exe" --gtest_filter='WinHostClock.*' >"$work/clock.log" 2>&1 ||
  fail "the pause on the real clock: $(tail -n 20 "$work/clock.log")"
if ! grep -aq '^\[  PASSED  \] 1 test' "$work/clock.log" || grep -aq 'SKIPPED' "$work/clock.log"; then
  fail "the pause on the real clock did not run: $(tail -n 20 "$work/clock.log")"
fi
note "the pause on the real clock: $(grep -a '^paused for' "$work/clock.log" | tr -d '\r')"

# --- The start panels from the simulator ------------------------------------------------------
cat >"$work/refs.txt" <<END
shot $work/ref_title.png
tap Space
wait 20
tap Down
wait 20
shot $work/ref_choose.png
tap Enter
wait 20
shot $work/ref_ready.png
END
"$sim" "$work/refs.txt" >/dev/null || fail "plontrik-sim could not compose the reference pictures"

source "$here/same_picture.sh"
pixel() { "$im/convert" "$1[1x1+$2+$3]" -format '%[pixel:p]' info:; }

# Two pixels of the pause panel: its green edge and the cream just inside it.
pause_probe=("92 200" "110 182")

# --- The window -------------------------------------------------------------------------------
PLONTRIK_CUE_LOG=$work/cues.log wine "$game" --record "$work/a.plontrik" >"$work/game.log" 2>&1 &
pid=$!
rw_track "$pid"
rw_find_window "$pid" "$work/game.log"
win=$rw_win
ww_focus "$win"
# Wine draws the window's frame itself, around an X window that is the client area.
geometry=$(xwininfo -id "$win")
width=$(awk '/Width:/{print $2}' <<<"$geometry")
height=$(awk '/Height:/{print $2}' <<<"$geometry")
[[ $width == 640 && $height == 480 ]] || fail "the client area is $width x $height, not 640 x 480"
[[ $(xprop -id "$win" WM_NAME) == *'"Plontrik"'* ]] || fail "the caption is not Plontrik"
[[ $(xprop -id "$win" _NET_WM_ICON | head -n2) == *"Icon ("* ]] || fail "the window has no icon"
note "window: 640 x 480, caption Plontrik, with an icon"

shot() { xwd -silent -id "$win" | "$im/convert" xwd:- "$shots/$1.png"; }
press() {
  xdotool keydown "$1" sleep 0.06 keyup "$1"
  sleep 0.1
}
# The window shows the reference, waiting a little for the game to get there.
expect_same() { # name reference
  local until=$(($(now_ms) + 5000)) why
  while :; do
    shot "$1"
    why=$(same_picture "$shots/$1.png" "$2") && break
    (($(now_ms) < until)) || fail "$1.png is not the simulator's $(basename "$2"): $why"
    sleep 0.2
  done
}
paused_look() { # name
  local p x y
  for p in "${pause_probe[@]}"; do
    read -r x y <<<"$p"
    [[ $(pixel "$shots/$1.png" "$x" "$y") == $(pixel "$work/ref_paused.png" "$x" "$y") ]] ||
      return 1
  done
}

expect_same title "$work/ref_title.png"
press space
press Down
expect_same choose "$work/ref_choose.png"
press Return
expect_same ready "$work/ref_ready.png"
note "the title, the shift length and the controls panel are the simulator's, pixel for pixel"

# --- The pause --------------------------------------------------------------------------------
press space
sleep 0.5
shot play
press p
sleep 0.3
shot paused
# The first pause's panel is the look of every later one; its colours are not the yard's.
cp "$shots/paused.png" "$work/ref_paused.png"
for p in "${pause_probe[@]}"; do
  read -r x y <<<"$p"
  [[ $(pixel "$shots/paused.png" "$x" "$y") != $(pixel "$shots/play.png" "$x" "$y") ]] ||
    fail "P did not pause: paused.png shows the yard at $x,$y as play.png does"
done
sleep 1.5
shot paused_later
n=$(diff_pixels "$shots/paused.png" "$shots/paused_later.png" 640x480+0+0)
[[ $n == 0 ]] || fail "the window changed by $n pixels in 1.5 s of pause"
press p
sleep 1.2
shot resumed
n=$(diff_pixels "$shots/paused.png" "$shots/resumed.png" "$clock_box")
[[ $n != 0 ]] || fail "P did not resume: the clock stood"
paused_look resumed && fail "the pause panel stayed after P"
note "P paused (the window stood for 1.5 s) and P resumed"

rw_open_other_window +700+10
xdotool windowfocus --sync "$rw_other"
sleep 0.5
shot focus_lost
paused_look focus_lost || fail "losing the focus in a shift did not pause it"
xdotool windowfocus --sync "$win"
sleep 0.5
shot focus_back
paused_look focus_back || fail "the game resumed by itself when the focus came back"
kill "$rw_other_pid" 2>/dev/null || true
wait "$rw_other_pid" 2>/dev/null || true
rw_untrack "$rw_other_pid"
# Without a window manager, wine makes its window the active one again only on a click (the
# game takes no mouse input): the X focus alone leaves the keys with nobody.
sleep 0.5
xdotool windowfocus --sync "$win"
xdotool mousemove --window "$win" 320 440 click 1
sleep 0.5
press p
sleep 0.5
shot focus_resumed
paused_look focus_resumed && fail "P did not resume the shift paused by the focus loss"
note "losing the focus paused the shift, and it stayed paused until P"

# --- The shift --------------------------------------------------------------------------------
SIM=$sim REC=$work/a.plontrik "$rw_python" "$here/player.py" || fail "the player could not play the shift"
shot closing
"$rw_python" - "$work/a.plontrik" "$work/closing.txt" "$work/ref_closing.png" <<'PY' || fail "cannot cut the recording"
import sys

# The recording so far, on the closing panel, and the simulator's picture there: nothing
# moves on the closing panel, so any moment of it is the same picture. The recorder writes a
# wait only when something follows it, so the file may still end in the last anger sequence:
# the simulator waits on until the panel has come, with no key, as the window did.
text = open(sys.argv[1]).read()
lines = text[: text.rfind("\n") + 1].splitlines()
with open(sys.argv[2], "w") as f:
    f.write("\n".join(lines) + "\nwait 5000\nshot " + sys.argv[3] + "\n")
PY
"$sim" "$work/closing.txt" >"$work/sim_closing.log" 2>&1 || fail "plontrik-sim could not run the recording to the shift's end"
expect_same closing "$work/ref_closing.png"
note "the closing panel over the yard is the simulator's, pixel for pixel"

# --- N ends the program -----------------------------------------------------------------------
xdotool keydown n sleep 0.06 keyup n
start=$(now_ms)
rc=0
while kill -0 "$pid" 2>/dev/null; do
  (($(now_ms) - start < 3000)) || fail "the game was still running 3 s after N on the closing panel"
  sleep 0.05
done
wait "$pid" || rc=$?
rw_untrack "$pid"
((rc == 0)) || fail "the game ended with code $rc after N: $(cat "$work/game.log")"
note "N on the closing panel ended the program with code 0 in $(($(now_ms) - start)) ms"

# --- What the recording says ------------------------------------------------------------------
read -r sorts misses < <(awk '$1 == "expect" && $2 == "score" {
    if (n++ && $3 > last) up++; if (n > 1 && $3 < last) down++; last = $3 }
  END { print up + 0, down + 0 }' "$work/a.plontrik")
((sorts >= 1)) || fail "the session sorted no part"
((misses >= 1)) || fail "the session missed no part"
"$sim" --seed 12345 "$work/a.plontrik" >"$work/sim.log" 2>&1 ||
  fail "plontrik-sim did not run the Windows recording: $(head -n 3 "$work/sim.log")"
note "plontrik-sim ran the Windows recording with every expect holding ($sorts sorts, $misses misses)"

# --- The cues ---------------------------------------------------------------------------------
"$rw_python" "$here/../real_window/cues.py" "$sim" "$work/a.plontrik" "$work/cues.log" \
  --need=kasse.wav,argh.wav,ching.wav >"$work/cues_check.log" ||
  fail "the cues were not the rules' cues"
note "$(cat "$work/cues_check.log")"
note "all checks passed in $SECONDS s; screenshots are in $shots"
