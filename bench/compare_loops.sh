#!/usr/bin/env bash
# Two builds of the window's loop side by side: idle CPU on the title panel (both games at
# once on the same X server, beside the bare 10 ms sleep loop), timer lateness (the timer
# bench of each, alternating), and the start (exec to the first frame, pairs alternating).
#   bench/compare_loops.sh BASE_DIR OTHER_DIR [ROUNDS]
# Each DIR holds plontrik and bench/plontrik_{timer_bench,startup_probe,idle_loop} of one
# build (-DPLONTRIK_BENCH=ON); ROUNDS (default 3) of each measure. Needs Xvfb and xdotool.
set -euo pipefail
cd "$(dirname "$0")/.."
base=$1 other=$2 rounds=${3:-3}
build=$base
source bench/lib.sh
start_x 800x600 xvfb_pid
export SDL_AUDIODRIVER=none-here
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "== idle: 30 s on the title panel, both at once, no sound device (% of a core)"
for round in $(seq "$rounds"); do
  "$base/plontrik" 2>/dev/null &
  a=$!
  xdotool search --sync --pid $a >/dev/null
  "$other/plontrik" 2>/dev/null &
  b=$!
  xdotool search --sync --pid $b >/dev/null
  "$base/bench/plontrik_idle_loop" 35 &
  idle=$!
  sleep 2
  a0=$(cpu_ns_of $a) b0=$(cpu_ns_of $b) i0=$(cpu_ns_of $idle)
  sleep 30
  a1=$(cpu_ns_of $a) b1=$(cpu_ns_of $b) i1=$(cpu_ns_of $idle)
  kill $a $b
  wait $a $b 2>/dev/null || true
  wait $idle
  awk -v a=$((a1 - a0)) -v b=$((b1 - b0)) -v i=$((i1 - i0)) -v r="$round" 'BEGIN {
    printf "round %d: base %.3f, other %.3f (%.2f x), bare sleep loop %.3f\n", r, a / 3e8, b / 3e8,
      (a > 0 ? b / a : 0), i / 3e8 }'
done

echo "== timers: 20 s each, alternating; lateness of each timer"
for round in $(seq "$rounds"); do
  for which in $( ((round % 2)) && echo "base other" || echo "other base"); do
    dir=$base
    [[ $which == other ]] && dir=$other
    echo "round $round, $which:"
    "$dir/bench/plontrik_timer_bench" 20 | grep -E "late p50|beside|bare"
  done
done

echo "== start: exec to the first frame in the window, pairs alternating (ms)"
start_ms() {
  local t0=$EPOCHREALTIME t1
  t1=$("$1/bench/plontrik_startup_probe")
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f\n", (b / 1e9 - a) * 1000 }'
}
for i in $(seq $((rounds * 4))); do
  if ((i % 2)); then
    echo "$(start_ms "$base") $(start_ms "$other")"
  else
    o=$(start_ms "$other")
    echo "$(start_ms "$base") $o"
  fi
done >"$tmp/start"
awk '{ print $1 }' "$tmp/start" >"$tmp/a"
awk '{ print $2 }' "$tmp/start" >"$tmp/b"
awk -v a="$(median <"$tmp/a")" -v b="$(median <"$tmp/b")" -v n="$(wc -l <"$tmp/start")" \
  'BEGIN { printf "median of %d: base %.1f ms, other %.1f ms (%.2f x)\n", n, a, b, b / a }'
