#!/usr/bin/env bash
# The Windows window's size and fullscreen under wine, on a private 2000 x 1500 X server with no
# window manager (wine places and sizes its windows itself there), with the keyboard:
# - the automatic size at the start: the largest scale within 90 % of the screen, 2 (1280 x 960
#   inside);
# - Alt+Enter and F11 on the shift-length panel: the window covers the screen and shows the
#   frame in 3 x 3 blocks centred between black bars, the panel not moved on; the same key again
#   gives back the window of before, at its size and place;
# - Alt+Plus one scale larger (3, 1920 x 1440) and no further on this screen, Alt+Minus smaller
#   down to 1 and no further, Alt+0 back to the automatic size; the keypad's plus and minus too;
# - at every size the window is plontrik-sim's picture in whole blocks (outside the label
#   boxes pixel for pixel, see same_picture.sh), every change is kept in the settings file,
#   and Alt+F4 ends the program with code 0;
# - a settings file the game cannot read (a folder in its place) is kept as it is, and a change
#   is said not to be saved in the window's title for a few seconds; the log beside the
#   settings has both, in Windows text.
#
# Usage: screen.sh WINDOWS_BUILD_DIR [BUILD_DIR [SHOT_DIR]]
#   WINDOWS_BUILD_DIR  holds plontrik.exe with img/ and lyd/ beside it
#   BUILD_DIR          the Linux build, with plontrik-sim (default: ../../build beside this)
#   SHOT_DIR           keeps the screenshots (default: a fresh temporary folder)
# WINEPREFIX: the wine prefix to use (it must hold no settings of the game; the ones the script
# makes go with it); a fresh one in the work folder when unset.
# Needs: wine, Xvfb, xdotool, xwd, xwininfo, ImageMagick.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../real_window/lib.sh"
rw_init windows_screen
source "$here/window_lib.sh"
ww_args screen.sh "$@"
rw_need wine wineserver Xvfb xdotool xwd xwininfo "$im/convert" "$im/compare" "$im/import"
source "$here/same_picture.sh"

ww_start_wine
settings_file() { find "$WINEPREFIX/drive_c/users" -path '*/Plontrik/settings.ini' 2>/dev/null; }
[[ -z $(settings_file) ]] || fail "the prefix already holds settings of the game: $(settings_file)"
stop_wine() {
  local made
  made=$(settings_file)
  [[ -z $made ]] || rm -rf "$made" "$(dirname "$made")/plontrik.log"
  ww_stop_wine
}
trap stop_wine EXIT

screen_w=2000 screen_h=1500
rw_start_xvfb main "${screen_w}x$screen_h"
export DISPLAY=$rw_display

# The shift-length panel from the simulator, as the window must show it at every size.
printf 'tap Space\nwait 20\nshot %s\n' "$work/ref_choose.png" | "$sim" >/dev/null ||
  fail "plontrik-sim could not compose the reference picture"

geometry() { # "X Y W H" of the window's inside on the screen
  xwininfo -id "$win" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }'
}
# Waits up to five seconds for the window's inside to be WxH (at X,Y when given).
expect_geometry() { # WxH[+X+Y] what
  local until=$(($(now_ms) + 5000)) x y w h
  while :; do
    read -r x y w h <<<"$(geometry)"
    [[ $1 == "${w}x$h" || $1 == "${w}x$h+$x+$y" ]] && return 0
    (($(now_ms) < until)) || fail "$2: the window is ${w}x$h at $x,$y, not $1"
    sleep 0.05
  done
}
# Succeeds when a picture of N x the frame's size is the reference in N x N blocks: every
# block one colour, and the blocks the simulator's picture (same_picture.sh).
blocks_of() { # picture n reference; prints why not
  local n=$2 d
  "$im/convert" "$1" -sample 640x480! "$work/unscaled.png"
  "$im/convert" "$work/unscaled.png" -sample "$((640 * n))x$((480 * n))!" "$work/rescaled.png"
  d=$(diff_pixels "$1" "$work/rescaled.png" "$((640 * n))x$((480 * n))+0+0") || return 1
  [[ $d == 0 ]] || {
    echo "$d pixels are not in $n x $n blocks"
    return 1
  }
  same_picture "$work/unscaled.png" "$3"
}
# Waits up to five seconds for the window to show the reference in N x N blocks.
expect_window_shows() { # n name what
  local until=$(($(now_ms) + 5000)) why
  while :; do
    xwd -silent -id "$win" | "$im/convert" xwd:- "$shots/$2.png"
    why=$(blocks_of "$shots/$2.png" "$1" "$work/ref_choose.png") && return 0
    (($(now_ms) < until)) || fail "$3: $2.png: $why"
    sleep 0.2
  done
}
# The number of pixels in a rectangle of a picture that are not black.
lit() { # picture rect
  "$im/convert" -precision 12 "$1[$2]" -fill white +opaque black -fill black -opaque black \
    -format '%[fx:round(mean*w*h)]' info:
}
# Fullscreen: the window covers the screen, and the screen shows the frame in 3 x 3 blocks at
# (40, 30), black bars around it.
expect_fullscreen() { # name what
  local until=$(($(now_ms) + 5000)) why bar
  expect_geometry "${screen_w}x$screen_h+0+0" "$2"
  while :; do
    "$im/import" -silent -window root "$shots/$1.png"
    "$im/convert" "$shots/$1.png" -crop 1920x1440+40+30 +repage "$work/middle.png"
    why=$(blocks_of "$work/middle.png" 3 "$work/ref_choose.png") && break
    (($(now_ms) < until)) || fail "$2: the middle of $1.png: $why"
    sleep 0.2
  done
  for bar in 40x1500+0+0 40x1500+1960+0 2000x30+0+0 2000x30+0+1470; do
    [[ $(lit "$shots/$1.png" "$bar") == 0 ]] || fail "$2: the bar $bar of $1.png is not black"
  done
}
expect_setting() { # line what
  grep -qx "$1" "$(settings_file)" 2>/dev/null || fail "$2: the settings file lacks '$1'"
}
press() { # key
  xdotool keydown "$1" sleep 0.06 keyup "$1"
}
alt_press() { # key
  xdotool keydown alt sleep 0.05 keydown "$1" sleep 0.06 keyup "$1" sleep 0.05 keyup alt
}

# Starts the game, its output in $work/NAME.log, and gives its window the keyboard; sets pid
# and win.
start_game() { # name
  wine "$game" >"$work/$1.log" 2>&1 &
  pid=$!
  rw_track "$pid"
  rw_find_window "$pid" "$work/$1.log"
  win=$rw_win
  ww_focus "$win"
}
# Alt+F4, and the program ends with code 0 within five seconds.
end_game() { # name
  alt_press F4
  local start rc=0
  start=$(now_ms)
  while kill -0 "$pid" 2>/dev/null; do
    (($(now_ms) - start < 5000)) || fail "the game was still running 5 s after Alt+F4"
    sleep 0.05
  done
  wait "$pid" || rc=$?
  rw_untrack "$pid"
  ((rc == 0)) || fail "the game ended with code $rc after Alt+F4: $(cat "$work/$1.log")"
}

# --- The automatic size -----------------------------------------------------------------------
start_game game
expect_geometry 1280x960 "the start on a ${screen_w}x$screen_h screen"
read -r wx wy _ _ <<<"$(geometry)"
press space
expect_window_shows 2 start "the shift-length panel at the automatic size"
note "the start: a 1280 x 960 window at $wx,$wy, the panel in 2 x 2 blocks"

# --- Fullscreen and back ----------------------------------------------------------------------
alt_press Return
expect_fullscreen alt_enter "Alt+Enter"
# Enter was not the game's: the panel stays, past many 10 ms ticks.
sleep 0.5
expect_fullscreen alt_enter_later "half a second after Alt+Enter"
expect_setting "fullscreen = yes" "Alt+Enter"
alt_press Return
expect_geometry "1280x960+$wx+$wy" "Alt+Enter again"
expect_window_shows 2 alt_enter_back "the window after Alt+Enter again"
expect_setting "fullscreen = no" "Alt+Enter again"
note "Alt+Enter: the screen covered, the frame in 3 x 3 blocks between black bars; again: the window at $wx,$wy"
press F11
expect_fullscreen f11 "F11"
press F11
expect_geometry "1280x960+$wx+$wy" "F11 again"
expect_window_shows 2 f11_back "the window after F11 again"
note "F11: the same, and back"

# --- Larger, smaller, automatic ---------------------------------------------------------------
alt_press equal
expect_geometry 1920x1440 "Alt+Plus"
expect_window_shows 3 larger "the window after Alt+Plus"
expect_setting "scale = 3" "Alt+Plus"
# A 4x window would not fit the screen.
alt_press equal
sleep 0.7
expect_geometry 1920x1440 "Alt+Plus at the largest scale the screen holds"
alt_press minus
expect_geometry 1280x960 "Alt+Minus"
alt_press minus
expect_geometry 640x480 "Alt+Minus twice"
expect_window_shows 1 smallest "the window at 1x"
expect_setting "scale = 1" "Alt+Minus"
alt_press minus
sleep 0.7
expect_geometry 640x480 "Alt+Minus at 1x"
alt_press 0
expect_geometry 1280x960 "Alt+0"
expect_window_shows 2 automatic "the window after Alt+0"
expect_setting "scale = auto" "Alt+0"
alt_press KP_Add
expect_geometry 1920x1440 "Alt and the keypad's plus"
alt_press KP_Subtract
expect_geometry 1280x960 "Alt and the keypad's minus"
note "Alt+Plus: 1920 x 1440 and no larger; Alt+Minus: 1280 x 960, 640 x 480 and no smaller; Alt+0: 1280 x 960; the keypad's too"

# --- Alt+F4 -----------------------------------------------------------------------------------
end_game game
note "Alt+F4 ended the program with code 0; the settings file says: $(grep -v '^#' "$(settings_file)" | xargs)"

# --- A settings file the game cannot read: kept, and said in the title and the log -------------
folder=$(dirname "$(settings_file)")
log=$folder/plontrik.log
# A run that said nothing wrote no log.
[[ -s $work/game.log || ! -e $log ]] || fail "a run that said nothing wrote a log: $(cat "$log")"
rm -f "$folder/settings.ini" "$log"
mkdir "$folder/settings.ini"
start_game kept
alt_press 0
shown=$(now_ms)
until [[ $(xdotool getwindowname "$win") == 'Plontrik - indstillingen blev ikke gemt' ]]; do
  (($(now_ms) < shown + 3000)) || fail "the title does not say the change was not saved: $(xdotool getwindowname "$win")"
  sleep 0.05
done
[[ -d $folder/settings.ini ]] || fail "the settings file that could not be read was written over"
grep -q 'settings.ini: a folder, not a file; .* the file is kept' "$log" ||
  fail "the log does not name the settings file: $(cat "$log" 2>&1)"
grep -q 'settings.ini: the changed settings are not saved' "$log" ||
  fail "the log does not say the change was not saved: $(cat "$log")"
! grep -q -v $'\r$' "$log" || fail "the log has lines without Windows line ends"
until [[ $(xdotool getwindowname "$win") == Plontrik ]]; do
  (($(now_ms) < shown + 7000)) || fail "the title still says: $(xdotool getwindowname "$win")"
  sleep 0.1
done
back=$(($(now_ms) - shown))
end_game kept
note "a settings file that cannot be read: kept; the title said so for $back ms; the log: $(tr -d '\r' <"$log" | tr '\n' '|')"
note "all checks passed in $SECONDS s; screenshots are in $shots"
