# shellcheck shell=bash disable=SC2034,SC2154  # the variables are the sourcing script's and rw_init's
# What the scripts that play the Windows window under wine share: their arguments, a failure
# that keeps the pictures and logs, the programs they need, and a wine server of their own.
# Source it after tests/real_window/lib.sh and rw_init.

# Reads the arguments WINDOWS_BUILD_DIR [BUILD_DIR [SHOT_DIR]] and sets work, winbuild, build,
# shots, im, game (plontrik.exe) and sim (the Linux plontrik-sim).
ww_args() { # script "$@"
  local script=$1
  shift
  work=$rw_work
  [[ $# -ge 1 ]] || {
    echo "usage: $script WINDOWS_BUILD_DIR [BUILD_DIR [SHOT_DIR]]" >&2
    exit 2
  }
  winbuild=$(cd "$1" && pwd)
  build=$(cd "${2:-$here/../../build}" && pwd)
  shots=${3:-}
  if [[ -z $shots ]]; then shots=$(mktemp -d); fi
  mkdir -p "$shots"
  shots=$(cd "$shots" && pwd)
  im=${IMAGEMAGICK_DIR:-/usr/bin}
  game=$winbuild/plontrik.exe
  sim=$build/plontrik-sim
  [[ -f $game ]] || fail "no program at $game (build it first)"
  [[ -x $sim ]] || fail "no plontrik-sim at $sim (build it first)"
}

fail() {
  echo "$rw_name: FAILED: $*" >&2
  cp "$work"/*.log "$work"/*.plontrik "$work"/*.png "$shots"/ 2>/dev/null || true
  echo "$rw_name: screenshots and logs are in $shots" >&2
  exit 1
}

# A wine prefix (a fresh one in the work folder when WINEPREFIX is unset) and a wine server of
# its own that stays up between the programs. A server left by programs run on another display
# (or none) would keep its desktop there, and wine could make no window on this one: it goes
# first. ww_stop_wine ends the new one.
ww_start_wine() {
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [[ -z ${WINEPREFIX:-} ]]; then
    export WINEPREFIX=$work/wine
    note "making a wine prefix"
    wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot could not make a prefix"
  fi
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  wineserver -p 2>/dev/null || true
}
# Gives WIN the keyboard. Wine's window exists a moment before it can take the focus, so it is
# asked again for up to five seconds, then given half a second to settle.
ww_focus() { # win
  for _ in $(seq 50); do
    xdotool windowfocus --sync "$1" 2>/dev/null && break
    sleep 0.1
  done
  sleep 0.5
}
ww_stop_wine() {
  wineserver -k 2>/dev/null || true
  rw_cleanup
}
