# shellcheck shell=bash
# What the real-window scripts share: a work folder, private X servers, the game's window,
# closing it as a window manager would, and cleaning up whatever is left on exit.
#
# Source it, then call rw_init NAME. The sourcing script defines fail MESSAGE (it must not
# return); the functions here call it. Needs: Xvfb, xdotool, xwininfo, python3 (ctypes only).

# The python that can load libX11 through ctypes; some machines put another one first.
rw_python=${PYTHON:-}
if [[ -z $rw_python ]]; then
  if [[ -x /usr/bin/python3 ]]; then rw_python=/usr/bin/python3; else rw_python=python3; fi
fi

# Makes the work folder ($rw_work) and arranges the clean-up on exit. NAME prefixes messages.
rw_init() { # name
  rw_name=$1
  rw_work=$(mktemp -d)
  rw_pids=()
  rw_xvfb_pids=()
  trap rw_cleanup EXIT
  # The games read and write their settings and their log here, never the player's own.
  export XDG_CONFIG_HOME=$rw_work/config XDG_STATE_HOME=$rw_work/state
}

note() { echo "$rw_name: $*"; }

# Milliseconds on the wall clock.
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Fails unless every program named is there to run.
rw_need() { # program...
  local tool
  for tool in "$@"; do command -v "$tool" >/dev/null || fail "$tool is not installed"; done
}

# Processes to end on exit unless rw_untrack says they ended by themselves.
rw_track() { rw_pids+=("$@"); }
rw_untrack() { # pid
  local kept=() pid
  for pid in "${rw_pids[@]}"; do [[ $pid == "$1" ]] || kept+=("$pid"); done
  rw_pids=("${kept[@]}")
}

rw_cleanup() {
  local pid
  for pid in "${rw_pids[@]}" "${rw_xvfb_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$rw_work"
}

# Starts a private X server of 800 x 600 (or WxH) and waits until it takes clients; sets
# rw_display (":N") without exporting it. Its log is $rw_work/xvfb_NAME.log. -noreset: by default
# the server resets when its last client leaves, and a game started in that moment finds no
# display (seen once in CI between the two parts of close_and_soak.sh).
rw_start_xvfb() { # name [WxH]
  local fd_file=$rw_work/display_$1
  Xvfb -displayfd 5 -screen 0 "${2:-800x600}x24" -nolisten tcp -noreset 5>"$fd_file" 2>"$rw_work/xvfb_$1.log" &
  rw_xvfb_pids+=($!)
  for _ in $(seq 200); do
    [[ -s $fd_file ]] && break
    sleep 0.05
  done
  [[ -s $fd_file ]] || fail "Xvfb did not start: $(cat "$rw_work/xvfb_$1.log")"
  # shellcheck disable=SC2034  # read by the sourcing script
  rw_display=:$(head -n1 "$fd_file")
}

# Waits up to ten seconds for the game (process PID, writing to LOG) to show its window on
# $DISPLAY; sets rw_win. Fails if the game ends first or no window comes.
rw_find_window() { # pid log
  rw_win=""
  for _ in $(seq 200); do
    rw_win=$(xdotool search --name '^Plontrik$' 2>/dev/null | head -n1) || true
    [[ -n $rw_win ]] && return 0
    kill -0 "$1" 2>/dev/null || fail "the game ended at start: $(cat "$2")"
    sleep 0.05
  done
  xwininfo -root -tree >"$rw_work/windows.log" 2>&1 || true
  fail "no window named Plontrik appeared"
}

# Opens another small window at +X+Y on $DISPLAY, to take the focus from the game; sets
# rw_other (its window) and rw_other_pid.
rw_open_other_window() { # +X+Y
  xmessage -geometry "$1" "another window" >/dev/null 2>&1 &
  rw_other_pid=$!
  rw_track "$rw_other_pid"
  rw_other=""
  for _ in $(seq 200); do
    rw_other=$(xdotool search --name '^xmessage$' 2>/dev/null | head -n1) || true
    [[ -n $rw_other ]] && return 0
    sleep 0.05
  done
  fail "xmessage did not open a window"
}

# Asks the window to close, as a window manager's close button does (WM_DELETE_WINDOW).
rw_close_window() { # window
  "$rw_python" - "$1" <<'PY'
import ctypes, sys

x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
                ("pad", ctypes.c_long * 12)]  # the rest of an XEvent


x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                         ctypes.POINTER(ClientMessage)]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
d = x.XOpenDisplay(None)
if not d:
    sys.exit("cannot open the display")
e = ClientMessage(type=33, window=int(sys.argv[1], 0), format=32)  # 33: ClientMessage
e.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
e.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(d, e.window, 0, 0, ctypes.byref(e))
x.XFlush(d)
x.XCloseDisplay(d)
PY
}
