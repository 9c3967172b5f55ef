#!/usr/bin/env bash
# CPU in play with --record against without, side by side: ROUNDS rounds (default 3), each
# playing 10 s of a shift without recording and 10 s with, walking as bench/measure.sh
# does. Prints each pair and the ratio.
#   bench/record_cpu.sh [BUILD_DIR [ROUNDS]]   (needs Xvfb and xdotool)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
rounds=${2:-3}
tmp=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 800x600x24 -noreset 3>"$tmp/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$tmp/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$tmp/display")" SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=$tmp/config

# CPU nanoseconds all threads of process $1 have used.
cpu_ns_of() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { print s }'; }
# Percent of a core the game uses over 10 s of play, started with the options given.
play_cpu() {
  local pid win a b keys
  "$build/plontrik" --scale 1 "$@" &
  pid=$!
  win=$(xdotool search --sync --name '^Plontrik$' | head -n 1)
  sleep 1
  xdotool key --window "$win" space; sleep 0.1
  xdotool key --window "$win" Return; sleep 0.1
  xdotool key --window "$win" space; sleep 0.3
  (
    for _ in 1 2 3 4 5 6; do
      xdotool keydown --window "$win" Right; sleep 1; xdotool keyup --window "$win" Right
      xdotool key --window "$win" space
      xdotool keydown --window "$win" Left; sleep 1; xdotool keyup --window "$win" Left
    done
  ) &
  keys=$!
  sleep 1
  a=$(cpu_ns_of $pid); sleep 10; b=$(cpu_ns_of $pid)
  wait $keys || true
  kill $pid; wait $pid 2>/dev/null || true
  awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", (b - a) / 1e8 }'
}
for round in $(seq "$rounds"); do
  # Which goes first alternates, so a machine growing busier favours neither.
  if ((round % 2)); then
    without=$(play_cpu)
    with=$(play_cpu --record "$tmp/r$round.plontrik")
  else
    with=$(play_cpu --record "$tmp/r$round.plontrik")
    without=$(play_cpu)
  fi
  echo "round $round: without $without %, with --record $with % ($(wc -l <"$tmp/r$round.plontrik") lines)," \
    "ratio $(awk -v a="$without" -v b="$with" 'BEGIN { printf "%.2f", b / a }')"
done
