#!/usr/bin/env bash
# CPU in play with --record against without, side by side: ROUNDS rounds (default 3), each
# playing 10 s of a shift without recording and 10 s with, walking as bench/measure.sh
# does. Prints each pair and the ratio.
#   bench/record_cpu.sh [BUILD_DIR [ROUNDS]]   (needs Xvfb and xdotool)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
rounds=${2:-3}
source bench/lib.sh
start_x 800x600 xvfb_pid
export SDL_AUDIODRIVER=dummy
play_cpu() { play_cpu_exact --scale 1 "$@"; }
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
