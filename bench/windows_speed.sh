#!/usr/bin/env bash
# The Windows window's speed under wine, each figure beside its baseline in the same run:
# - exec to the first frame: the game's start (plontrik_win_startup_probe.exe, which starts as
#   plontrik.exe does) against plontrik_bare_win32.exe showing one 640 x 480 DIB, in pairs,
#   from the shell's clock before `wine` to the wall clock each program reads as its first
#   frame is drawn;
# - CPU in play: plontrik.exe in a shift against the bare program drawing a whole new frame
#   every 10 ms, over the same number of seconds;
# - CPU idle on a panel: plontrik.exe on the title panel against the bare program waiting for
#   messages.
# CPU is the program's own process (user and system time from /proc), with the wine server's
# and the X server's beside it: messages go through the one, and the pixels wine sends to the
# window are copied to the screen by the other (on Windows that copy is the system's, in the
# program's own time).
#
# Usage: windows_speed.sh WINDOWS_BUILD_DIR [PAIRS [SECONDS]]   (10 pairs, 20 s by default)
# WINEPREFIX: the wine prefix; a fresh one in a temporary folder when unset.
# Needs: wine, Xvfb, xdotool, python3.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../tests/real_window/lib.sh"
rw_init windows_speed
fail() {
  echo "windows_speed: FAILED: $*" >&2
  exit 1
}
[[ $# -ge 1 ]] || fail "usage: windows_speed.sh WINDOWS_BUILD_DIR [PAIRS [SECONDS]]"
winbuild=$(cd "$1" && pwd)
pairs=${2:-10}
seconds=${3:-20}
for exe in plontrik.exe plontrik_bare_win32.exe plontrik_win_startup_probe.exe; do
  [[ -f $winbuild/$exe ]] || fail "no $exe in $winbuild"
done
rw_need wine wineserver Xvfb xdotool

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [[ -z ${WINEPREFIX:-} ]]; then
  export WINEPREFIX=$rw_work/wine
  wineboot -i >/dev/null 2>&1 || fail "wineboot could not make a prefix"
fi
# Programs started with no display leave wine's desktop unable to make windows: a server that
# ran any (wineboot does) goes first, and the one kept for the figures starts with the display.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
trap 'wineserver -k 2>/dev/null || true; rw_cleanup' EXIT
rw_start_xvfb speed
export DISPLAY=$rw_display
xvfb=${rw_xvfb_pids[-1]}
wineserver -p 2>/dev/null || true

# --- Exec to the first frame ------------------------------------------------------------------
first_frame_ms() { # exe
  local t0 t1
  t0=$(date +%s%N)
  t1=$(wine "$winbuild/$1" first | tr -d '\r')
  echo $(((t1 - t0) / 1000000))
}
# One start of each first, so the pairs find wine's files in the cache.
first_frame_ms plontrik_bare_win32.exe >/dev/null
first_frame_ms plontrik_win_startup_probe.exe >/dev/null
bare=() game=()
for _ in $(seq "$pairs"); do
  bare+=("$(first_frame_ms plontrik_bare_win32.exe)")
  game+=("$(first_frame_ms plontrik_win_startup_probe.exe)")
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
mb=$(median "${bare[@]}")
mg=$(median "${game[@]}")
note "exec to the first frame, medians of $pairs pairs: game $mg ms, bare $mb ms" \
  "($(awk -v g="$mg" -v b="$mb" 'BEGIN { printf "%.2f", g / b }') x)"
note "  game: ${game[*]}"
note "  bare: ${bare[*]}"

# --- CPU --------------------------------------------------------------------------------------
# Clock ticks of user and system time of a process.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# The wine server of this prefix: the one started with it in its environment.
server_pid() {
  local pid
  for pid in $(pgrep -u "$(id -u)" wineserver); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
      echo "$pid"
      return
    fi
  done
  fail "no wine server for $WINEPREFIX"
}
# Starts a program, finds its window's process, and measures it and the wine server over
# $seconds, after running `prepare` (keys that bring the game where it is to be measured).
measure() { # title exe args... -- prepare
  local title=$1 exe=$2 win pid s0 s1 w0 w1 x0 x1 server
  shift 2
  local args=()
  while [[ $1 != -- ]]; do
    args+=("$1")
    shift
  done
  shift
  # wine becomes the Windows program in the same process.
  wine "$winbuild/$exe" "${args[@]}" >/dev/null 2>&1 &
  pid=$!
  rw_track "$pid"
  win=""
  for _ in $(seq 600); do
    win=$(xdotool search --name "^$title\$" 2>/dev/null | head -n1) || true
    [[ -n $win ]] && break
    sleep 0.05
  done
  [[ -n $win ]] || fail "no window named $title"
  for _ in $(seq 50); do
    xdotool windowfocus --sync "$win" 2>/dev/null && break
    sleep 0.1
  done
  sleep 1
  "$@"
  server=$(server_pid)
  s0=$(cpu_ticks "$server")
  x0=$(cpu_ticks "$xvfb")
  w0=$(cpu_ticks "$pid")
  sleep "$seconds"
  w1=$(cpu_ticks "$pid")
  x1=$(cpu_ticks "$xvfb")
  s1=$(cpu_ticks "$server")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rw_untrack "$pid"
  local hz
  hz=$(getconf CLK_TCK)
  echo "$(((w1 - w0) * 1000 / hz)) $(((s1 - s0) * 1000 / hz)) $(((x1 - x0) * 1000 / hz))"
}
nothing() { :; }
into_shift() {
  local k
  # Five minutes, so the shift outlasts the measurement.
  for k in space Up Up Up Return space; do
    xdotool keydown "$k" sleep 0.05 keyup "$k" sleep 0.2
  done
}
read -r play_ms play_server play_x < <(measure Plontrik plontrik.exe -- into_shift)
read -r naive_ms naive_server naive_x < <(measure bare plontrik_bare_win32.exe naive $((seconds + 5)) -- nothing)
note "CPU in play over $seconds s: game $play_ms ms (wine server $play_server ms, X server" \
  "$play_x ms), naive loop $naive_ms ms (wine server $naive_server ms, X server $naive_x ms):" \
  "$(awk -v g="$((play_ms + play_server + play_x))" -v b="$((naive_ms + naive_server + naive_x))" \
    'BEGIN { printf "%.3f", g / b }') of it, all three counted;" \
  "$(awk -v g="$play_ms" -v b="$naive_ms" 'BEGIN { printf "%.3f", g / b }') the programs alone"
read -r idle_ms idle_server idle_x < <(measure Plontrik plontrik.exe -- nothing)
read -r bidle_ms bidle_server bidle_x < <(measure bare plontrik_bare_win32.exe idle $((seconds + 5)) -- nothing)
note "CPU on the title panel over $seconds s: game $idle_ms ms (wine server $idle_server ms," \
  "X server $idle_x ms), bare program waiting for messages $bidle_ms ms (wine server" \
  "$bidle_server ms, X server $bidle_x ms)"
