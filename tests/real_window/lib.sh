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

# Starts openbox on $DISPLAY and waits up to five seconds until it manages the screen (the root
# window names it). Its log is $rw_work/openbox.log.
rw_start_openbox() {
  openbox --sm-disable >"$rw_work/openbox.log" 2>&1 &
  rw_track $!
  local until=$(($(now_ms) + 5000))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    (($(now_ms) < until)) || fail "openbox did not start: $(cat "$rw_work/openbox.log")"
    sleep 0.05
  done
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

# Watches the rectangle WxH+X+Y of the window until SINCE_MS + LIMIT_MS on the now_ms clock and
# asks the window to close (as rw_close_window does) the moment it shows one of the pictures
# REF... (raw RGB files of the rectangle's size, as ImageMagick's rgb: writes them); prints the
# milliseconds from SINCE_MS to then. Fails (status 1) when none showed in time. One process looks every few milliseconds: a
# screenshot tool and ImageMagick for each look take a second on a busy machine.
rw_close_on_picture() { # window rect since_ms limit_ms ref...
  "$rw_python" - "$@" <<'PY'
import ctypes, re, sys, time

win = int(sys.argv[1], 0)
w, h, x0, y0 = map(int, re.fullmatch(r"(\d+)x(\d+)\+(\d+)\+(\d+)", sys.argv[2]).groups())
since, limit = int(sys.argv[3]), int(sys.argv[4])
refs = [open(f, "rb").read() for f in sys.argv[5:]]
for ref in refs:
    if len(ref) != w * h * 3:
        sys.exit("a reference is not %d x %d RGB" % (w, h))
# Each reference's red, green and blue planes, as the image's are compared.
planes = [(r[0::3], r[1::3], r[2::3]) for r in refs]

x = ctypes.CDLL("libX11.so.6")


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong),
                ("blue_mask", ctypes.c_ulong)]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
                ("pad", ctypes.c_long * 12)]


x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XGetImage.restype = ctypes.POINTER(XImage)
x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                        ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                         ctypes.POINTER(ClientMessage)]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
# A failed XGetImage (the window not yet mapped) is a look that found nothing, not the end.
handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
x.XSetErrorHandler(handler)
d = x.XOpenDisplay(None)
if not d:
    sys.exit("cannot open the display")
now_ms = lambda: time.time_ns() // 1000000
while now_ms() < since + limit:
    img = x.XGetImage(d, win, x0, y0, w, h, 0xFFFFFFFF, 2)  # all planes, ZPixmap
    if img:
        i = img.contents
        if i.bits_per_pixel != 32 or i.red_mask != 0xFF0000 or i.blue_mask != 0xFF:
            sys.exit("the window's pixels are not 32-bit RGB")
        raw = ctypes.string_at(i.data, i.bytes_per_line * h)
        x.XDestroyImage(img)
        rows = b"".join(raw[r * i.bytes_per_line:r * i.bytes_per_line + 4 * w] for r in range(h))
        if (rows[2::4], rows[1::4], rows[0::4]) in planes:
            e = ClientMessage(type=33, window=win, format=32)  # 33: ClientMessage
            e.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
            e.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
            x.XSendEvent(d, win, 0, 0, ctypes.byref(e))
            x.XFlush(d)
            print(now_ms() - since)
            sys.exit(0)
    time.sleep(0.005)
sys.exit(1)
PY
}
