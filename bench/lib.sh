# shellcheck shell=bash
# Shared by the speed scripts in bench/ (sourced, not run): a scratch folder, private X
# servers, the CPU a process uses, and a shift walked with xdotool. Expects $build. Sourcing it
# makes $tmp and removes it, with every X server start_x started, on exit.
: "${build:?set build to the build folder before sourcing bench/lib.sh}"
tmp=$(mktemp -d)
x_pids=()
bench_cleanup() {
  local pid
  for pid in "${x_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap bench_cleanup EXIT

# Starts an X server of size $1 (WIDTHxHEIGHT) and sets DISPLAY to it; its pid goes to the
# variable named $2. The game's settings file stays out of every run: each run has the view
# its options give.
start_x() {
  local size=$1 pid_var=$2 file
  file=$(mktemp "$tmp/display.XXXX")
  Xvfb -displayfd 3 -screen 0 "${size}x24" -noreset 3>"$file" >/dev/null 2>&1 &
  printf -v "$pid_var" '%s' $!
  x_pids+=($!)
  for _ in $(seq 50); do [ -s "$file" ] && break; sleep 0.1; done
  DISPLAY=":$(cat "$file")"
  export DISPLAY XDG_CONFIG_HOME=$tmp/config
}

# CPU seconds (user + system) a process has used.
cpu_of() { awk '{ printf "%.2f", ($14 + $15) / 100 }' "/proc/$1/stat"; }
# Percent of one core that process $1 uses over $2 seconds.
cpu_over() {
  local a b
  a=$(cpu_of "$1"); sleep "$2"; b=$(cpu_of "$1")
  awk -v a="$a" -v b="$b" -v s="$2" 'BEGIN { printf "%.1f", 100 * (b - a) / s }'
}
# CPU nanoseconds all threads of process $1 have used (exact, unlike the 10 ms ticks of stat).
cpu_ns_of() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { print s }'; }
window_of() { xdotool search --sync --name "^$1\$" | head -n 1; }

# Starts a shift in window $1 and walks the worker right and left for 12 s in the background,
# letting go at each end; sets keys to the walker's pid.
start_walking() {
  xdotool key --window "$1" space; sleep 0.1
  xdotool key --window "$1" Return; sleep 0.1
  xdotool key --window "$1" space; sleep 0.3
  (
    for _ in 1 2 3 4 5 6; do
      xdotool keydown --window "$1" Right; sleep 1; xdotool keyup --window "$1" Right
      xdotool key --window "$1" space
      xdotool keydown --window "$1" Left; sleep 1; xdotool keyup --window "$1" Left
    done
  ) &
  keys=$!
}

# Percent of a core the game uses over 10 s of play, measured to the nanosecond: starts it
# with the options given, walks a shift, stops it.
play_cpu_exact() {
  local pid win a b
  "$build/plontrik" "$@" &
  pid=$!
  win=$(window_of Plontrik)
  sleep 1
  start_walking "$win"
  sleep 1
  a=$(cpu_ns_of $pid)
  sleep 10
  b=$(cpu_ns_of $pid)
  wait $keys || true
  kill $pid; wait $pid 2>/dev/null || true
  awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f\n", (b - a) / 1e8 }'
}

# 30 s of the game on its title panel beside the bare 10 ms sleep loop, in the environment
# given before the call; sets shares to both, "GAME IDLE" (percent of a core), and leaves the
# game running, its pid in game and its window in win.
title_beside_idle_loop() {
  local g0 g1 i0 i1 idle
  "$build/plontrik" 2>/dev/null &
  game=$!
  win=$(window_of Plontrik)
  "$build/bench/plontrik_idle_loop" 35 &
  idle=$!
  sleep 2
  g0=$(cpu_ns_of $game); i0=$(cpu_ns_of $idle)
  sleep 30
  g1=$(cpu_ns_of $game); i1=$(cpu_ns_of $idle)
  wait $idle
  # shellcheck disable=SC2034  # read by the sourcing script
  shares=$(awk -v g=$((g1 - g0)) -v i=$((i1 - i0)) 'BEGIN { printf "%.3f %.3f", g / 3e8, i / 3e8 }')
}
