#!/usr/bin/env bash
# The window on screens of any size, on private X servers:
# - the default scale on 1024 x 768, 1920 x 1080 and 3840 x 2160 screens (no window manager:
#   the whole screen is usable), and --scale 2 and 3 shown pixel for pixel as plontrik-sim's
#   picture of the same moment with every pixel repeated;
# - fullscreen under a window manager (openbox): Alt+Enter covers the screen with the frame
#   centred between black bars in whole-number blocks, on the shift-length panel without
#   moving it on; Alt+Enter again gives back the window at its size and place; F11 and
#   Alt+Minus; --fit fills the height;
# - the settings file: written after a change with those keys and used at the next start; an
#   option wins for its run and is not saved; a change that cannot be saved said in the window's
#   title for a few seconds and, with why, in the log;
# - a window within reach under openbox: --scale 3 (or scale = 3 in the file) on a 1920 x 1080
#   screen is lowered to 2, and Alt+Minus, Alt+Plus near a corner and Alt+0 each leave the
#   window, frame and title bar included, wholly on the screen;
# - English panels with --language en, and in a replay of a recording made in English, whatever
#   the option says.
#
# Usage: screen.sh [BUILD_DIR]   (default: ../../build beside this script)
# Needs: Xvfb, openbox, xdotool, xwd, xwininfo, xprop, ImageMagick, python3 (ctypes only).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
rw_init screen
work=$rw_work
build=$(cd "${1:-$here/../../build}" && pwd)
game=$build/plontrik
sim=$build/plontrik-sim
im=${IMAGEMAGICK_DIR:-/usr/bin}
settings=$XDG_CONFIG_HOME/plontrik/settings.ini

fail() {
  echo "screen: FAILED: $*" >&2
  for log in "$work"/*.log; do
    [[ -s $log ]] && { echo "--- $log" >&2; cat "$log" >&2; }
  done
  exit 1
}
[[ -x $game && -x $sim ]] || fail "no plontrik or plontrik-sim in $build (build it first)"
rw_need Xvfb openbox xdotool xwd xwininfo xprop "$im/convert" "$im/compare"


# The simulator's pictures of the title and of the shift-length panel.
printf 'shot %s\ntap Space\nwait 20\nshot %s\n' "$work/ref_title.png" "$work/ref_choose.png" |
  "$sim" >/dev/null || fail "plontrik-sim could not compose the reference pictures"
for n in 2 3; do
  "$im/convert" "$work/ref_title.png" -scale "$((n * 100))%" "$work/ref_title_$n.png"
  "$im/convert" "$work/ref_choose.png" -scale "$((n * 100))%" "$work/ref_choose_$n.png"
done

# Starts the game with the arguments given on $DISPLAY and waits for its window; sets pid, win.
launch() {
  SDL_AUDIODRIVER=dummy "$game" "$@" >"$work/game.log" 2>&1 &
  pid=$!
  rw_track "$pid"
  rw_find_window "$pid" "$work/game.log"
  win=$rw_win
}
# Closes the window as a window manager would; the game must end with code 0.
close_game() {
  local rc=0
  rw_close_window "$win"
  wait "$pid" || rc=$?
  rw_untrack "$pid"
  ((rc == 0)) || fail "the game ended with code $rc: $(cat "$work/game.log")"
}
geometry() { # window: "X Y W H" of its inside on the screen
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }'
}
# Waits up to five seconds for the window's size to be WxH.
expect_size() { # WxH what
  local until=$(($(now_ms) + 5000)) gw gh
  while :; do
    read -r _ _ gw gh <<<"$(geometry "$win")"
    [[ ${gw}x${gh} == "$1" ]] && return 0
    (($(now_ms) < until)) || fail "$2: the window is ${gw}x${gh}, not $1"
    sleep 0.05
  done
}
fullscreen_state() { xprop -id "$win" _NET_WM_STATE | grep -c _NET_WM_STATE_FULLSCREEN || true; }
shot() { xwd -silent -id "$win" | "$im/convert" xwd:- "$work/$1.png"; }
differing() { # picture crop reference
  local out
  out=$("$im/compare" -metric AE "$work/$1.png[$2]" "$3" null: 2>&1) || true
  echo "${out%% *}"
}
# Waits up to three seconds for the window to show the reference in the rectangle.
expect_shows() { # crop reference what
  local until=$(($(now_ms) + 3000)) n
  while :; do
    shot now
    n=$(differing now "$1" "$2")
    [[ $n == 0 ]] && return 0
    (($(now_ms) < until)) || { cp "$work/now.png" "$work/failed.png"; fail "$3: $n pixels differ"; }
    sleep 0.1
  done
}
# The number of pixels in a rectangle of the last shot that are not black.
lit() { # crop
  "$im/convert" -precision 12 "$work/now.png[$1]" -fill white +opaque black -fill black -opaque black \
    -format '%[fx:round(mean*w*h)]' info:
}

# --- Scales, no window manager ----------------------------------------------------------------
for case in 1024x768:640x480 1920x1080:1280x960 3840x2160:2560x1920; do
  screen_size=${case%%:*} window_size=${case##*:}
  rw_start_xvfb "bare_$screen_size" "$screen_size"
  export DISPLAY=$rw_display
  launch
  expect_size "$window_size" "the default scale on a $screen_size screen"
  note "default scale on a $screen_size screen: a $window_size window"
  close_game
  n=""
  [[ $screen_size == 1920x1080 ]] && n=2
  [[ $screen_size == 3840x2160 ]] && n=3
  if [[ -n $n ]]; then
    launch --scale "$n"
    expect_size "$((640 * n))x$((480 * n))" "--scale $n"
    expect_shows "$((640 * n))x$((480 * n))+0+0" "$work/ref_title_$n.png" \
      "--scale $n against the simulator's picture with each pixel repeated $n times"
    note "--scale $n: the window is the simulator's picture in $n x $n blocks, pixel for pixel"
    close_game
  fi
done
[[ ! -e $settings ]] || fail "the game wrote its settings though nothing was changed"

# --- English panels: --language en, and a recording made in English replayed in them -----------
printf 'language en\nshot %s\n' "$work/ref_title_en.png" | "$sim" >/dev/null ||
  fail "plontrik-sim could not compose the English title"
printf '# a session with English panels\nlanguage en\nwait 20000\n' >"$work/english.plontrik"
rw_start_xvfb english 1024x768
export DISPLAY=$rw_display
launch --language en
expect_shows 640x480+0+0 "$work/ref_title_en.png" "--language en: the English title"
note "--language en: the English title, the simulator's picture pixel for pixel"
close_game
launch --replay "$work/english.plontrik" --language da
expect_shows 640x480+0+0 "$work/ref_title_en.png" "the English recording replayed: its title"
note "a recording made in English replays with the English title, whatever --language says"
close_game

# --- A change that cannot be saved: said in the title for a few seconds, and in the log --------
# The settings folder would lie under a plain file, which no user, root included, can write
# into.
: >"$work/not_a_folder"
XDG_CONFIG_HOME=$work/not_a_folder launch
log=$XDG_STATE_HOME/plontrik/plontrik.log
[[ ! -e $log ]] || fail "a start with nothing to say wrote a log: $(cat "$log")"
xdotool key alt+0
shown=$(now_ms)
until [[ $(xdotool getwindowname "$win") == 'Plontrik - indstillingen blev ikke gemt' ]]; do
  (($(now_ms) < shown + 2000)) || fail "the title does not say the change was not saved: $(xdotool getwindowname "$win")"
  sleep 0.05
done
grep -q 'settings.ini: cannot create its folder' "$log" ||
  fail "the log does not say why the save failed: $(cat "$log")"
until [[ $(xdotool getwindowname "$win") == Plontrik ]]; do
  (($(now_ms) < shown + 7000)) || fail "the title still says: $(xdotool getwindowname "$win")"
  sleep 0.1
done
back=$(($(now_ms) - shown))
((back >= 3500)) || fail "the title said it for only $back ms"
close_game
cmp -s "$log" "$work/game.log" ||
  fail "the log is not what the game said: $(cat "$log") / $(cat "$work/game.log")"
note "a change that cannot be saved: the title says so for $back ms, the log says why"

# --- Fullscreen, with a window manager --------------------------------------------------------
rw_start_xvfb wm 1920x1080
export DISPLAY=$rw_display
rw_start_openbox

# Fullscreen on a 1920 x 1080 screen: a 2x frame at (320, 60), black bars around it.
expect_fullscreen() { # what [reference]
  expect_size 1920x1080 "$1"
  [[ $(fullscreen_state) == 1 ]] || fail "$1: _NET_WM_STATE_FULLSCREEN is not set"
  expect_shows 1280x960+320+60 "${2:-$work/ref_title_2.png}" "$1: the frame centred in 2 x 2 blocks"
  local bar
  for bar in 320x1080+0+0 320x1080+1600+0 1920x60+0+0 1920x60+0+1020; do
    [[ $(lit "$bar") == 0 ]] || fail "$1: the bar $bar is not black"
  done
}

launch
expect_size 1280x960 "the window under openbox"
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
read -r wx wy _ _ <<<"$(geometry "$win")"
xdotool key space
expect_shows 1280x960+0+0 "$work/ref_choose_2.png" "the shift-length panel"
xdotool key alt+Return
expect_fullscreen "Alt+Enter on the shift-length panel" "$work/ref_choose_2.png"
# Enter was not taken for the game's: the panel stays, past many 10 ms ticks.
sleep 0.5
expect_fullscreen "half a second later" "$work/ref_choose_2.png"
grep -qx 'fullscreen = yes' "$settings" || fail "the settings file lacks fullscreen = yes"
note "Alt+Enter: fullscreen, the frame centred in 2 x 2 blocks between black bars, the panel kept"

xdotool key alt+Return
expect_size 1280x960 "Alt+Enter again"
read -r x y _ _ <<<"$(geometry "$win")"
[[ "$x $y" == "$wx $wy" ]] || fail "the window came back at $x,$y, not at $wx,$wy"
[[ $(fullscreen_state) == 0 ]] || fail "_NET_WM_STATE_FULLSCREEN is still set"
expect_shows 1280x960+0+0 "$work/ref_choose_2.png" "the window given back"
grep -qx 'fullscreen = no' "$settings" || fail "the settings file lacks fullscreen = no"
note "Alt+Enter again: the window of before, at $x,$y"

xdotool key F11
expect_fullscreen "F11" "$work/ref_choose_2.png"
xdotool key F11
expect_size 1280x960 "F11 again"
xdotool key alt+minus
expect_size 640x480 "Alt+Minus"
expect_shows 640x480+0+0 "$work/ref_choose.png" "the window at 1x"
grep -qx 'scale = 1' "$settings" || fail "the settings file lacks scale = 1"
xdotool key alt+Return
expect_fullscreen "Alt+Enter from a 1x window" "$work/ref_choose_2.png"
note "F11 and Alt+Minus work; the settings file says: $(grep -v '^#' "$settings" | xargs)"
close_game

# The next start uses what was saved: fullscreen.
launch
expect_fullscreen "a start after fullscreen was saved"
close_game
note "the next start is in fullscreen, as saved"

# Options win for their run and are not saved.
saved=$(sha256sum <"$settings")
launch --window --scale 2
expect_size 1280x960 "--window --scale 2 over a file that says fullscreen at 1x"
xdotool key space
expect_shows 1280x960+0+0 "$work/ref_choose_2.png" "the shift-length panel at 2x"
close_game
launch --fit
expect_size 1920x1080 "--fit"
shot now
for bar in 240x1080+0+0 240x1080+1680+0; do
  [[ $(lit "$bar") == 0 ]] || fail "--fit: the bar $bar is not black"
done
[[ $(lit 1440x1080+240+0) -gt 1500000 ]] || fail "--fit: the frame does not fill 1440 x 1080"
# 1440 x 1080 is 9/4 of the frame: 9 x 9 blocks averaged over 4 x 4 give each screen pixel the
# frame pixels it covers by their share, as the game's scaling does (nearest neighbour is 0.044
# away by this measure, a plain box filter 0.027).
"$im/convert" "$work/ref_title.png" -scale 900% -filter box -resize 25% "$work/ref_fit.png"
err=$("$im/compare" -metric RMSE "$work/now.png[1440x1080+240+0]" "$work/ref_fit.png" null: 2>&1 |
  sed 's/.*(\(.*\)).*/\1/') || true
awk -v e="$err" 'BEGIN { exit !(e < 0.01) }' || fail "--fit: the frame is not the title scaled (RMSE $err)"
close_game
[[ $(sha256sum <"$settings") == "$saved" ]] || fail "an option was saved in the settings file"
note "--fit fills the height (RMSE $err against 9x blocks averaged over 4 x 4); options were not saved"

# --- A window within reach, with a window manager ---------------------------------------------
# Fails unless the window, with the frame openbox draws around it, lies wholly on the screen.
expect_on_screen() { # what
  local until=$(($(now_ms) + 3000)) x y w h l r t b
  while :; do
    read -r x y w h <<<"$(geometry "$win")"
    IFS=', ' read -r l r t b <<<"$(xprop -id "$win" _NET_FRAME_EXTENTS | sed 's/.*= //')"
    ((x - l >= 0 && y - t >= 0 && x + w + r <= 1920 && y + h + b <= 1080)) && return 0
    (($(now_ms) < until)) ||
      fail "$1: the window ${w}x${h} at $x,$y (frame $l $r $t $b) is not wholly on the screen"
    sleep 0.05
  done
}
launch --window --scale 3
expect_size 1280x960 "--scale 3 on a 1920 x 1080 screen"
expect_on_screen "--scale 3"
grep -qx 'plontrik: scale 3 does not fit the screen (1920 x 1080); using 2' "$work/game.log" ||
  fail "--scale 3 was lowered without saying so: $(cat "$work/game.log")"
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
xdotool key alt+minus
expect_size 640x480 "Alt+Minus from the lowered scale"
expect_on_screen "Alt+Minus from the lowered scale"
note "--scale 3: a 1280 x 960 window on the screen, said once; Alt+Minus keeps it there"
# Near the bottom right corner a larger window would reach past the screen's edges.
xdotool windowmove "$win" 1500 800
until=$(($(now_ms) + 3000))
until read -r x _ _ _ <<<"$(geometry "$win")" && ((x > 1400)); do
  (($(now_ms) < until)) || fail "openbox did not move the window"
  sleep 0.05
done
xdotool key alt+plus
expect_size 1280x960 "Alt+Plus near the bottom right corner"
expect_on_screen "Alt+Plus near the bottom right corner"
expect_shows 1280x960+0+0 "$work/ref_title_2.png" "the window moved back"
note "Alt+Plus at the bottom right corner: moved back onto the screen, at $(geometry "$win")"
xdotool key alt+minus
expect_size 640x480 "Alt+Minus again"
xdotool key alt+0
expect_size 1280x960 "Alt+0: the automatic size of a 1920 x 1080 screen"
expect_on_screen "Alt+0"
grep -qx 'scale = auto' "$settings" || fail "the settings file lacks scale = auto"
close_game
launch --window
expect_size 1280x960 "a start after scale = auto was saved"
close_game
# A scale too large from the file is lowered as the option's is.
sed -i 's/^scale = auto$/scale = 3/' "$settings"
launch --window
expect_size 1280x960 "scale = 3 from the settings file"
expect_on_screen "scale = 3 from the settings file"
grep -qx 'plontrik: scale 3 does not fit the screen (1920 x 1080); using 2' "$work/game.log" ||
  fail "scale = 3 from the file was lowered without saying so: $(cat "$work/game.log")"
close_game
note "Alt+0: the automatic size, saved as scale = auto and used at the next start; scale = 3 in the file is lowered too"
note "all passed"
