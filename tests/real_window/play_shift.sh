#!/usr/bin/env bash
# Plays the game in real windows on private X servers, with the keyboard as a player would.
#
# Game A: the window itself, the three start panels, a one-minute shift with walking and a drop,
# the closing panel, J back to the title, N there (which must do nothing: N counts on the
# closing panel only), and closing the window, which must end the program with code 0.
# Game B, on a second X server while A's shift runs: a one-minute shift during which the focus
# goes to another window with Right held down (the worker must stop), and N on the closing
# panel, which must end the program with code 0.
#
# Usage: play_shift.sh [BUILD_DIR [SHOT_DIR]]
#   BUILD_DIR  holds plontrik and plontrik-sim (default: ../../build beside this script)
#   SHOT_DIR   keeps the screenshots (default: a fresh temporary folder)
#
# Every screen is told apart by pixels that only it has. The expected colours are read from
# pictures that plontrik-sim composes with the same code, so new artwork does not break the
# checks; the static start panels must even agree with them pixel for pixel. Nothing depends
# on how fast the machine is: where the game must have moved, the script looks until it has.
# Needs: Xvfb, xdotool, xwd, xwininfo, xprop, xmessage, ImageMagick, python3 (ctypes only).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
rw_init play_shift
work=$rw_work
build=$(cd "${1:-$here/../../build}" && pwd)
shots=${2:-}
if [[ -z $shots ]]; then shots=$(mktemp -d); fi
mkdir -p "$shots"
shots=$(cd "$shots" && pwd)

# Some machines put another program called convert first on the PATH.
im=${IMAGEMAGICK_DIR:-/usr/bin}

fail() {
  echo "play_shift: FAILED: $*" >&2
  # What the games and X servers said goes beside the screenshots.
  cp "$work"/*.log "$shots"/ 2>/dev/null || true
  echo "play_shift: screenshots and logs are in $shots" >&2
  exit 1
}

game=$build/plontrik
sim=$build/plontrik-sim
[[ -x $game ]] || fail "no program at $game (build it first)"
[[ -x $sim ]] || fail "no plontrik-sim at $sim (build it first)"
rw_need Xvfb xdotool xwd xwininfo xprop xmessage "$im/convert" "$im/compare" "$rw_python"

declare -A display_of=() pid_of=() win_of=()


# --- Reference pictures from the simulator ----------------------------------------------------
# Key taps between the panels leave time for the 10 ms main tick to act on the latch.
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
tap Space
wait 20
shot $work/ref_play.png
down Right
wait 700
up Right
wait 20
shot $work/ref_right.png
down Left
wait 700
up Left
wait 20
shot $work/ref_left.png
wait 61000
shot $work/ref_over.png
END
"$sim" "$work/refs.txt" >/dev/null || fail "plontrik-sim could not compose the reference pictures"

pixel() { "$im/convert" "$1[1x1+$2+$3]" -format '%[pixel:p]' info:; }
# The number of differing pixels in one rectangle (WxH+X+Y) of two pictures.
# compare exits with 1 when the pictures differ and 2 when it could not compare them: a count
# it did not give fails the script, never reads as a difference.
diff_pixels() {
  local out rc=0
  out=$("$im/compare" -metric AE "$1[$3]" "$2[$3]" null: 2>&1) || rc=$?
  if ((rc > 1)) || ! [[ ${out%% *} =~ ^[0-9]+$ ]]; then
    fail "compare could not compare $1 and $2: $out"
  fi
  echo "${out%% *}"
}

# Probe points: a stroke of each panel's heading, where no other screen has that colour.
declare -A probe=(
  [title]="464 246" # the red of the big title letters
  [choose]="339 165" # the heading of the shift length panel
  [ready]="205 140" # the heading of the controls panel
  [over]="153 140" # the heading of the closing panel
)
# Two points on the panels' frame; in play the yard shows there.
frame_points=("330 106" "330 366")
clock_box="100x28+523+395"
points_box="104x34+521+432"

# A probe must tell its screen from every other, or the check would prove nothing.
for screen in title choose ready over; do
  read -r x y <<<"${probe[$screen]}"
  mine=$(pixel "$work/ref_$screen.png" "$x" "$y")
  for other in title choose ready over left; do
    [[ $other == "$screen" ]] && continue
    [[ $(pixel "$work/ref_$other.png" "$x" "$y") != "$mine" ]] ||
      fail "the probe at $x,$y no longer tells the $screen screen from the $other screen"
  done
done

# The band of the yard where the worker's head and body show, above the boxes, and the yard
# there without him: left of his right end from one picture, right of his left end from another.
band="640x140+0+185"
"$im/convert" \( "$work/ref_right.png" -crop 413x140+0+185 \) \
  \( "$work/ref_left.png" -crop 227x140+413+185 \) +append +repage "$work/yard.png"

# Where the worker stands in a picture: the first column of the band where most pixels differ
# from the bare yard (his back), or -1. A flying item is not tall enough to count, and a carried
# one is held in front of him, so it does not move his back.
locate_worker() {
  "$im/convert" \( "$1" -crop "$band" +repage \) "$work/yard.png" \
    -compose difference -composite -colorspace gray -threshold 0 -scale '640x1!' -depth 8 gray:- |
    od -An -tu1 -v | tr -s ' ' '\n' |
    awk 'BEGIN { first = -1 } NF { if ($1 >= 110 && first < 0) first = n; n++ } END { print first }'
}
# Where the worker stands at either end of his walk, and at his start.
left_end=$(locate_worker "$work/ref_left.png")
right_end=$(locate_worker "$work/ref_right.png")
start_x=$(locate_worker "$work/ref_play.png")
((left_end >= 0 && left_end + 40 < start_x && start_x + 200 < right_end)) ||
  fail "cannot find the worker in the simulator's pictures ($left_end, $start_x, $right_end)"
# Some poses reach a little further back; a step is 6 or 7 columns.
left_near=$((left_end + 4))
right_near=$((right_end - 4))

# --- X servers and games ----------------------------------------------------------------------
start_xvfb() { # name
  rw_start_xvfb "$1"
  display_of[$1]=$rw_display
}

# Sets DISPLAY, win and game_pid for the game named.
use() {
  export DISPLAY=${display_of[$1]}
  win=${win_of[$1]:-}
  game_pid=${pid_of[$1]:-}
  current=$1
}

launch_game() { # name
  use "$1"
  SDL_AUDIODRIVER=dummy "$game" >"$work/game_$1.log" 2>&1 &
  pid_of[$1]=$!
  rw_track "${pid_of[$1]}"
}

await_window() { # name
  use "$1"
  rw_find_window "${pid_of[$1]}" "$work/game_$1.log"
  win_of[$1]=$rw_win
  use "$1"
  # The first frame is presented right after the window maps.
  sleep 0.5
}

running() {
  local state
  state=$(awk '{print $3}' "/proc/$game_pid/stat" 2>/dev/null) || return 1
  [[ $state != Z ]]
}

# Fails unless the current game ends with code 0 within $1 milliseconds.
expect_exit_0() { # ms what
  local start rc=0 ms
  start=$(now_ms)
  while running; do
    ms=$(($(now_ms) - start))
    ((ms < $1)) || fail "game $current was still running $ms ms after $2"
    sleep 0.02
  done
  ms=$(($(now_ms) - start))
  wait "$game_pid" || rc=$?
  rw_untrack "$game_pid"
  pid_of[$current]=""
  ((rc == 0)) || fail "game $current ended with code $rc after $2: $(cat "$work/game_$current.log")"
  note "game $current ended with code 0, $ms ms after $2"
}

press() {
  xdotool keydown "$1" sleep 0.06 keyup "$1"
  sleep 0.1
}
shot() { xwd -silent -id "$win" | "$im/convert" xwd:- "$shots/$1.png"; }

shows() { # name screen: true if the shot has the screen's probe colour
  local x y
  read -r x y <<<"${probe[$2]}"
  [[ $(pixel "$shots/$1.png" "$x" "$y") == $(pixel "$work/ref_$2.png" "$x" "$y") ]]
}
# The start panels react on the next 10 ms tick; a busy machine may take longer to show it.
expect_screen() { # name screen
  local until=$(($(now_ms) + 3000))
  until shows "$1" "$2"; do
    (($(now_ms) < until)) || fail "$1.png does not show the $2 screen"
    sleep 0.1
    shot "$1"
  done
}
expect_same() { # name reference
  local until=$(($(now_ms) + 3000)) n
  while :; do
    n=$(diff_pixels "$shots/$1.png" "$work/ref_$2.png" 640x480+0+0)
    [[ $n == 0 ]] && break
    (($(now_ms) < until)) || fail "$1.png differs from the simulator's $2 picture in $n pixels"
    sleep 0.1
    shot "$1"
  done
}
panel_gone() {
  local x y point
  for point in "${frame_points[@]}"; do
    read -r x y <<<"$point"
    [[ $(pixel "$shots/$1.png" "$x" "$y") != $(pixel "$work/ref_title.png" "$x" "$y") ]] || return 1
  done
}
expect_no_panel() {
  local until=$(($(now_ms) + 3000))
  until panel_gone "$1"; do
    (($(now_ms) < until)) || fail "$1.png still shows a panel's frame"
    sleep 0.1
    shot "$1"
  done
}
where() { locate_worker "$shots/$1.png"; }
# Holds a key until the worker stands at a place (his back at most or at least at a column).
walk_until() { # key le|ge column shot
  local until=$(($(now_ms) + 6000)) x
  xdotool keydown "$1"
  while :; do
    shot "$4"
    x=$(where "$4")
    if [[ $2 == le ]] && ((x >= 0 && x <= $3)); then break; fi
    if [[ $2 == ge ]] && ((x >= $3)); then break; fi
    (($(now_ms) < until)) || fail "the worker did not walk with $1: he stands at $x in $4.png"
    sleep 0.1
  done
  xdotool keyup "$1"
}
# Through the start panels to a one-minute shift.
start_shift() { # prefix
  press space
  shot "$1choose_2min"
  expect_screen "$1choose_2min" choose
  press Down
  shot "$1choose_1min"
  expect_screen "$1choose_1min" choose
  expect_same "$1choose_1min" choose
  press Return
  shot "$1ready"
  expect_screen "$1ready" ready
  expect_same "$1ready" ready
  press space
}
# Waits for the closing panel of a shift that began at second $1.
wait_closing() { # began prefix
  while ((SECONDS - $1 < 70)); do
    shot "$2closing"
    shows "$2closing" over && break
    sleep 0.5
  done
  shows "$2closing" over || fail "game $current: no closing panel $((SECONDS - $1)) s after the shift began"
  note "game $current: closing panel about $((SECONDS - $1)) s after the shift began"
  local n
  n=$(diff_pixels "$shots/$2closing.png" "$work/ref_over.png" "$clock_box")
  [[ $n == 0 ]] || fail "the clock does not show 00:00 on the closing panel ($n pixels differ)"
}

start_xvfb A
start_xvfb B
note "X servers on ${display_of[A]} and ${display_of[B]}"

# --- Game A: the window, the start panels, walking -------------------------------------------
# Both games start together; B waits on its title panel until A's shift has begun.
launch_game A
# Game B checks what losing the focus does to a key held in play, so the focus loss must not
# pause its shift (pause.sh checks the pause).
mkdir -p "$work/config_b/plontrik"
echo "pause_on_focus_loss = no" >"$work/config_b/plontrik/settings.ini"
XDG_CONFIG_HOME=$work/config_b launch_game B
await_window A
geometry=$(xwininfo -id "$win")
width=$(awk '/Width:/{print $2}' <<<"$geometry")
height=$(awk '/Height:/{print $2}' <<<"$geometry")
[[ $width == 640 && $height == 480 ]] || fail "the client area is $width x $height, not 640 x 480"
[[ $(xprop -id "$win" WM_NAME) == *'"Plontrik"'* ]] || fail "the caption is not Plontrik"
hints=$(xprop -id "$win" WM_NORMAL_HINTS)
[[ $hints == *"minimum size: 640 by 480"* && $hints == *"maximum size: 640 by 480"* ]] ||
  fail "the window can be resized: $hints"
[[ $(xprop -id "$win" _NET_WM_ICON | head -n2) == *"Icon ("* ]] || fail "the window has no icon"
note "window: 640 x 480, caption Plontrik, fixed size, with an icon"

shot title
expect_screen title title
expect_same title title
# A panel that waits for its key is slept through: the game wakes for what comes on its
# connection and a few times a second, not for each 10 ms tick (that would be 200 wakes).
wakes() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/${pid_of[A]}/task/${pid_of[A]}/status"; }
w0=$(wakes)
sleep 2
w1=$(wakes)
((w1 - w0 < 60)) || fail "the main thread woke $((w1 - w0)) times in 2 s on the title panel"
note "the title panel slept: $((w1 - w0)) wakes in 2 s"
start_shift ""
began_a=$SECONDS
note "game A: the shift began at $began_a s"
shot play
expect_no_panel play
x=$(where play)
((x >= 0 && x < start_x + 30)) || fail "the worker is not at his start in play.png ($x)"

# Game B begins its shift now, so that both shifts end about together.
await_window B
shot B_title
expect_same B_title title
start_shift B_
began_b=$SECONDS
note "game B: the shift began at $began_b s"

use A
walk_until Right ge "$right_near" walk_right
walk_until Left le "$left_near" walk_left
note "the worker walks to the right end and back to the left end"
press space
shot after_drop
expect_no_panel after_drop

# --- Game B: focus lost with Right held -------------------------------------------------------
use B
rw_open_other_window +700+10
other=$rw_other other_pid=$rw_other_pid
# Right goes down, and a tenth of a second later another window takes the focus. Had the key
# stayed down for the game, the worker would reach the right end within a second. An attempt
# tells nothing if he did not get going before the focus went (an anger sequence holds him
# still for 0.9 s) or if he reached the end first (a busy machine); then it is made again.
told=""
for attempt in 1 2 3 4; do
  xdotool windowfocus --sync "$win"
  shot B_before
  x0=$(where B_before)
  if ((x0 < 0 || x0 > right_near - 150)); then
    walk_until Left le "$left_near" B_before
    x0=$(where B_before)
  fi
  xdotool keydown Right sleep 0.1 windowfocus --sync "$other"
  sleep 2
  shot B_focus_lost
  xdotool keyup Right
  x=$(where B_focus_lost)
  if ((x > x0 + 3 && x < right_near)); then
    told=yes
    break
  fi
  note "game B: attempt $attempt tells nothing: the worker went from $x0 to $x"
done
[[ -n $told ]] || fail "after 4 attempts the worker had either not walked with Right held or walked on to the end"
sleep 1
shot B_focus_later
x2=$(where B_focus_later)
# A change of pose may move his back by a column or two; one step is 6 or 7.
((x2 >= x - 3 && x2 <= x + 3)) || fail "the worker walked on after the window lost the focus ($x, then $x2)"
note "game B: the worker stopped at $x when another window took the focus"
kill "$other_pid" 2>/dev/null || true
wait "$other_pid" 2>/dev/null || true
rw_untrack "$other_pid"
xdotool windowfocus --sync "$win"

# --- Game A: the end of the shift -------------------------------------------------------------
use A
wait_closing "$began_a" ""
press j
shot title_again
expect_screen title_again title
# The earnings label keeps the finished shift's text until the next shift's first play tick;
# everything else is the title panel as at start.
for rect in 640x430+0+0 520x50+0+430 "$points_box"; do
  ref=$work/ref_title.png
  [[ $rect == "$points_box" ]] && ref=$shots/closing.png
  n=$(diff_pixels "$shots/title_again.png" "$ref" "$rect")
  [[ $n == 0 ]] || fail "title_again.png differs from $(basename "$ref") in $n pixels of $rect"
done
# N counts on the closing panel only; on the title it must change nothing.
press n
sleep 0.2
running || fail "N on the title panel ended the game"
shot title_after_n
n=$(diff_pixels "$shots/title_after_n.png" "$shots/title_again.png" 640x480+0+0)
[[ $n == 0 ]] || fail "N on the title panel changed $n pixels"
rw_close_window "$win" || fail "could not ask the window to close"
# Only the code counts here; the time limit just keeps a hung program from stalling the run.
expect_exit_0 3000 "the window was asked to close"

# --- Game B: N on the closing panel -----------------------------------------------------------
use B
wait_closing "$began_b" B_
xdotool keydown n sleep 0.06 keyup n
# The time limit only keeps a hung program from stalling the run; the note says how long it took.
expect_exit_0 10000 "N on the closing panel"
note "all checks passed in $SECONDS s; screenshots are in $shots"
