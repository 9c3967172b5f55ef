#!/usr/bin/env bash
# Two more checks of the real game in a real window on a private X server:
#   1. the window closed in the middle of an anger sequence: exit code 0 at once, and nothing
#      on stderr;
#   2. a soak of random keys for MINUTES minutes (default 10): the game stays up, and its
#      resident memory grows by less than 1 MB after the first minute.
#
# Usage: close_and_soak.sh [BUILD_DIR [MINUTES]]
# Needs: Xvfb, xdotool, python3 (ctypes, for the close request).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
minutes=${2:-10}
work=$(mktemp -d)
xvfb_pid="" game_pid=""
cleanup() {
  [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "close_and_soak: FAILED: $*" >&2
  cat "$work"/*.err >&2 2>/dev/null || true
  exit 1
}
note() { echo "close_and_soak: $*"; }

Xvfb -displayfd 3 -screen 0 800x600x24 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.05; done
[[ -s $work/display ]] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")" SDL_AUDIODRIVER=dummy

# Asks the window to close, as a window manager's close button does (WM_DELETE_WINDOW).
close_window() {
  /usr/bin/python3 - "$1" <<'PY'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
d = x.XOpenDisplay(None)
win = int(sys.argv[1])
class Ev(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("pad", ctypes.c_char * 96)]
ev = Ev(type=33, window=win, message_type=x.XInternAtom(d, b"WM_PROTOCOLS", 0), format=32)
ev.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XSendEvent(d, win, 0, 0, ctypes.byref(ev))
x.XFlush(d)
PY
}

start_game() {
  "$build/plontrik" 2>"$work/$1.err" &
  game_pid=$!
  for _ in $(seq 100); do
    win=$(xdotool search --name '^Plontrik$' 2>/dev/null | head -n 1) && [[ -n $win ]] && return 0
    sleep 0.05
  done
  fail "no window appeared"
}

# Waits up to $2 seconds for the game ($1, a child of this shell) to end; sets exit_code to
# its exit code, or to "running".
wait_exit() {
  local i
  exit_code=running
  for i in $(seq $(($2 * 20))); do
    if ! kill -0 "$1" 2>/dev/null; then
      exit_code=0
      wait "$1" || exit_code=$?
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
close_window "$win"
wait_exit "$game_pid" 1
game_pid=""
[[ $exit_code == 0 ]] || fail "closing during the anger sequence gave '$exit_code', not 0"
[[ ! -s $work/close.err ]] || fail "the game printed on stderr: $(cat "$work/close.err")"
xdotool keyup Left keyup space
note "closed during an anger sequence: exit code 0, nothing on stderr"

# --- 2. Soak with random keys -----------------------------------------------------------------
start_game soak
rss() { awk '/VmRSS/ { print $2 }' "/proc/$game_pid/status"; }
keys=(Left Right space Up Down Return j space Left Right a Escape F1 bracketleft)
end=$(($(date +%s) + minutes * 60))
first_minute=$(($(date +%s) + 60))
rss_after_first=""
RANDOM=7
while (($(date +%s) < end)); do
  kill -0 "$game_pid" 2>/dev/null || fail "the game died during the soak"
  key=${keys[RANDOM % ${#keys[@]}]}
  if ((RANDOM % 3 == 0)); then
    xdotool keydown "$key"; sleep "0.$((RANDOM % 5))"; xdotool keyup "$key"
  else
    xdotool key "$key"
  fi
  if [[ -z $rss_after_first ]] && (($(date +%s) >= first_minute)); then
    rss_after_first=$(rss)
  fi
done
kill -0 "$game_pid" 2>/dev/null || fail "the game died during the soak"
rss_end=$(rss)
[[ -n $rss_after_first ]] || rss_after_first=$rss_end
growth=$((rss_end - rss_after_first))
note "soak of $minutes min: resident memory $rss_after_first kB after the first minute, $rss_end kB at the end (growth $growth kB)"
((growth < 1024)) || fail "resident memory grew by $growth kB"
close_window "$win"
wait_exit "$game_pid" 2
game_pid=""
[[ $exit_code == 0 ]] || fail "closing after the soak gave '$exit_code'"
note "all good"
