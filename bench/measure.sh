#!/usr/bin/env bash
# Speed figures of the game, each beside its baseline in the same run.
#   bench/measure.sh [BUILD_DIR [scaled]]   (a Release build with -DPLONTRIK_BENCH=ON; default
#   build-bench; `scaled` measures only the scaled window and fullscreen, section 6)
# Needs xvfb, xdotool, hyperfine and openbox; starts its own X servers.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
source bench/lib.sh
xvfb_pid=
start_x 800x600 xvfb_pid
export SDL_AUDIODRIVER=dummy
# Median of the numbers on standard input.
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

if [ "${2:-}" != scaled ]; then
echo "== 1. frame composition (Google Benchmark, CPU time)"
"$build/bench/plontrik_frame_bench" --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true 2>/dev/null | grep -E "_median"

echo "== 2. timers in real time (20 s, four timers, frames presented as in play)"
"$build/bench/plontrik_timer_bench" 20
"$build/bench/plontrik_timer_bench" --shift

echo "== 3. CPU, 10 s each, same run"
"$build/bench/plontrik_naive_present" 14 &
naive=$!
sleep 2
echo "naive full-frame present every 10 ms: $(cpu_over $naive 10) % of a core"
wait $naive

# Without a sound device first (the game's own loop), then with SDL's dummy one, whose mixing
# thread runs while the device is open.
SDL_AUDIODRIVER=none-here title_beside_idle_loop
read -r g i <<<"$shares"
echo "30 s on the title panel, no sound device: game $g % of a core, bare 10 ms sleep loop beside it $i %"
kill $game
wait $game 2>/dev/null || true

title_beside_idle_loop
read -r g i <<<"$shares"
echo "30 s on the title panel, dummy sound device: game $g % of a core, bare 10 ms sleep loop beside it $i %"
start_walking "$win"
sleep 1
x0=$(cpu_ns_of "$xvfb_pid")
echo "game playing (walking, items flying): $(cpu_over $game 10) % of a core," \
  "the X server showing its frames $(awk -v a="$x0" -v b="$(cpu_ns_of "$xvfb_pid")" 'BEGIN { printf "%.1f", (b - a) / 1e8 }') %"
wait $keys || true
echo "game peak resident memory: $(awk '/VmHWM/ { print $2 / 1024 " MB" }' /proc/$game/status)"
kill $game; wait $game 2>/dev/null || true

echo "== 4. start: exec to the first frame in the window, 10 pairs (bare SDL window, game)"
# Milliseconds from exec to the wall clock the program prints when its frame is in the window.
start_ms() {
  local t0=$EPOCHREALTIME t1
  t1=$("$1")
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f\n", (b / 1e9 - a) * 1000 }'
}
for i in $(seq 10); do
  echo "$(start_ms "$build/bench/plontrik_bare_window") $(start_ms "$build/bench/plontrik_startup_probe")"
done >"$tmp/start"
bare=$(awk '{ print $1 }' "$tmp/start" | median)
game=$(awk '{ print $2 }' "$tmp/start" | median)
awk -v b="$bare" -v g="$game" 'BEGIN { printf "median: bare window %.1f ms, game %.1f ms (%.2f x)\n", b, g, g / b }'

echo "== 5. headless: a scripted five-minute shift"
"$build/plontrik-sim" tests/scripts/five_minutes.sim > /dev/null
hyperfine -N --warmup 2 --runs 10 "$build/plontrik-sim tests/scripts/five_minutes.sim" \
  --export-json "$tmp/h.json" >/dev/null
awk -F: '/"median"/ { gsub(/[ ,]/, "", $2); printf "median %.3f s for 300 s of play: %.0f times real time\n", $2, 300 / $2; exit }' "$tmp/h.json"

fi

echo "== 6. scaled: CPU in play at 2x in a window and in fullscreen on a 1920 x 1080 screen"
# A second X server of 1920 x 1080 with a window manager, as fullscreen needs one.
start_x 1920x1080 xvfb2_pid
openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
sleep 1
# Percent of a core the game uses in play over 10 s, started with the options given.
play_cpu() { play_cpu_exact "$@" | awk '{ printf "%.1f", $1 }'; }
naive_cpu() {
  "$build/bench/plontrik_naive_present" 14 "$@" &
  local naive=$!
  sleep 2
  cpu_over $naive 10
  wait $naive
}
for round in 1 2; do
  n=$(naive_cpu 1280 960); g=$(play_cpu --scale 2 --window)
  awk -v n="$n" -v g="$g" -v r=$round 'BEGIN { printf "round %d, 2x window: game %.1f %%, naive 1280 x 960 full frames every 10 ms %.1f %% (ratio %.2f)\n", r, g, n, g / n }'
  n=$(naive_cpu fullscreen); g=$(play_cpu --fullscreen)
  awk -v n="$n" -v g="$g" -v r=$round 'BEGIN { printf "round %d, fullscreen 1920 x 1080 (2x): game %.1f %%, naive 1920 x 1080 %.1f %% (ratio %.2f)\n", r, g, n, g / n }'
  g=$(play_cpu --fullscreen --fit)
  awk -v n="$n" -v g="$g" -v r=$round 'BEGIN { printf "round %d, fullscreen --fit (1440 x 1080): game %.1f %% (ratio %.2f)\n", r, g, g / n }'
done
echo "timers with the window at 2x and in fullscreen (20 s each)"
"$build/bench/plontrik_timer_bench" 20 --scale 2
"$build/bench/plontrik_timer_bench" 20 --fullscreen
"$build/bench/plontrik_timer_bench" 20 --fit
kill $wm_pid 2>/dev/null || true
