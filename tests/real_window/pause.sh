#!/usr/bin/env bash
# The pause in a real window under a window manager (openbox): in a shift, another window takes
# the focus; the game pauses (the yard dimmed under the pause panel) and its clock label stands,
# and it stays paused when the focus comes back (the player resumes when ready). P resumes it:
# the clock goes on from where it stood, not from where it would be had the shift run on.
#
# The clock is read by comparing its box with plontrik-sim's pictures of every value it can
# show (a shift in which Morv catches the first part and keeps it runs through all of them).
#
# Usage: pause.sh [BUILD_DIR [SHOT_DIR]]   (default: ../../build beside this script)
# Needs: Xvfb, openbox, xdotool, xwd, xmessage, xprop, ImageMagick, python3 (ctypes only).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
rw_init pause
work=$rw_work
build=$(cd "${1:-$here/../../build}" && pwd)
shots=${2:-$work/shots}
mkdir -p "$shots"
im=${IMAGEMAGICK_DIR:-/usr/bin}
game=$build/plontrik
sim=$build/plontrik-sim

fail() {
  echo "pause: FAILED: $*" >&2
  cp "$work"/*.log "$shots"/ 2>/dev/null || true
  [[ $shots == "$work"/* ]] || echo "pause: screenshots and logs are in $shots" >&2
  exit 1
}
[[ -x $game && -x $sim ]] || fail "no plontrik or plontrik-sim in $build (build it first)"
rw_need Xvfb openbox xdotool xwd xmessage xprop "$im/convert"


clock_box="100x28+523+395"
# Two pixels of the pause panel: its green edge and the cream just inside it. No screen of the
# game has both colours there.
edge_probe=(92 200)
inside_probe=(110 182)

# --- The clock's pictures, from the simulator -------------------------------------------------
# A two-minute shift; the first part is thrown to where Morv stands, and he keeps it, so no
# sorted part and no anger changes the count: each value from 02:00 to 00:00 shows in turn.
{
  printf 'tap Space\nwait 20\ntap Enter\nwait 20\nrandom 0.1\nrandom 0.7725\ntap Space\nwait 500\n'
  for s in $(seq 120 -1 0); do
    printf 'shot %s/clock_%03d.png\nwait 1000\n' "$work" "$s"
  done
} >"$work/refs.txt"
"$sim" "$work/refs.txt" >/dev/null || fail "plontrik-sim could not compose the clock's pictures"
declare -A value_of=()
while read -r file sig; do
  s=${file##*clock_}
  s=$((10#${s%.png}))
  value_of[$sig]=$s
done < <("$im/convert" "$work"/clock_*.png -crop "$clock_box" +repage -format '%f %#\n' info:)
((${#value_of[@]} == 121)) || fail "the simulator's clock showed ${#value_of[@]} values, not 121"

# --- The real window --------------------------------------------------------------------------
rw_start_xvfb wm
export DISPLAY=$rw_display
rw_start_openbox

SDL_AUDIODRIVER=dummy "$game" --scale 1 >"$work/game.log" 2>&1 &
game_pid=$!
rw_track "$game_pid"
rw_find_window "$game_pid" "$work/game.log"
win=$rw_win
sleep 0.5
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true

shot() { xwd -silent -id "$win" | "$im/convert" xwd:- "$shots/$1.png"; }
pixel() { "$im/convert" "$shots/$1.png" -format "%[hex:u.p{$2,$3}]" info:; }
clock_sig() { "$im/convert" "$shots/$1.png" -crop "$clock_box" +repage -format '%#' info:; }
# The seconds the clock shows in a picture, or fails.
clock_of() {
  local sig
  sig=$(clock_sig "$1")
  [[ -n ${value_of[$sig]:-} ]] || fail "$1.png: the clock shows no value the simulator showed"
  echo "${value_of[$sig]}"
}
press() {
  xdotool keydown "$1" sleep 0.06 keyup "$1"
  sleep 0.15
}
paused_look() {
  [[ $(pixel "$1" "${edge_probe[@]}") == 196633 && $(pixel "$1" "${inside_probe[@]}") == D8E1CA ]]
}

# The other window opens first, while the title panel shows (no panel pauses), so that taking
# the focus away later is one quick step after the clock is read.
rw_open_other_window +500+10
other=$rw_other
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || xdotool windowfocus --sync "$win"
sleep 0.3
shot title
paused_look title && fail "losing the focus on the title panel paused the game"

# Esc opens the menu over the title (its panel where the pause panel stands) and Esc closes it:
# the picture is the title's again, to the pixel.
# How far two pictures differ: 0 when they are the same to the pixel.
differ() {
  "$im/convert" "$shots/$1.png" "$shots/$2.png" -compose difference -composite \
    -format '%[fx:maxima.r+maxima.g+maxima.b]' info:
}
press Escape
sleep 0.3
shot menu_open
[[ $(differ title menu_open) != 0 ]] || fail "Esc showed no menu over the title (menu_open.png)"
# The menu's panel: the cream inside the pause panel's colours, where the title has none.
[[ $(pixel menu_open 70 330) == D8E1CA ]] || fail "menu_open.png shows no menu panel"
press Escape
sleep 0.3
shot menu_closed
[[ $(differ title menu_closed) == 0 ]] ||
  fail "after the menu the title differs (title.png, menu_closed.png)"
note "Esc opened the menu over the title and closed it, the title back to the pixel"

# Into a two-minute shift.
press space
press Return
press space
sleep 1.5
shot play
paused_look play && fail "play.png shows the pause panel before any pause"
before=$(clock_of play)
note "in the shift, the clock shows $before s"

# Another window takes the focus.
xdotool windowactivate --sync "$other" >/dev/null 2>&1 || xdotool windowfocus --sync "$other"
paused_at=$(now_ms)
sleep 0.5
shot focus_lost
paused_look focus_lost || fail "losing the focus in a shift did not pause it (focus_lost.png)"
# Paused, nothing is due: the game sleeps on its connection, waking for what comes on it and a
# few times a second, not for each 10 ms tick (that would be 200 wakes in 2 s).
wakes() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$game_pid/task/$game_pid/status"; }
w0=$(wakes)
sleep 2
w1=$(wakes)
((w1 - w0 < 60)) || fail "the main thread woke $((w1 - w0)) times in 2 s while paused"
sleep 3
shot focus_lost_later
[[ $(clock_sig focus_lost_later) == "$(clock_sig focus_lost)" ]] ||
  fail "the clock label moved while paused (focus_lost.png, focus_lost_later.png)"
note "the focus went away: the game paused, its clock stood for 5 s, and it slept ($((w1 - w0)) wakes in 2 s)"

# The focus comes back: still paused, until P.
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || xdotool windowfocus --sync "$win"
sleep 6
shot focus_back
paused_look focus_back || fail "the game resumed by itself when the focus came back"
[[ $(clock_sig focus_back) == "$(clock_sig focus_lost)" ]] ||
  fail "the clock label moved while paused (focus_back.png)"
press p
resumed_at=$(now_ms)
shot resumed
paused_look resumed && fail "P did not resume the game (resumed.png)"
after=$(clock_of resumed)
stood=$(((resumed_at - paused_at) / 1000))
# Unpaused, the clock would have lost at least as many seconds as the pause lasted (over 11 s);
# paused, it lost only what ticked in the moments before the focus went and after P (a second
# or three on a busy machine), and 3 s more if a part fell then.
((stood >= 11 && before - after <= 7)) ||
  fail "after a pause of $stood s the clock went from $before to $after s"
note "given back and resumed with P after $stood s: the clock went on from $after s (it showed $before s before)"
sleep 2.5
shot later
later=$(clock_of later)
((later < after)) || fail "the clock stood still after the resume ($after, then $later s)"
note "the clock goes on: $later s"

rw_close_window "$win"
for _ in $(seq 100); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.05
done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end when its window was closed"
rw_untrack "$game_pid"
note "passed"
