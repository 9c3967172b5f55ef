#!/usr/bin/env bash
# Two builds of the window side by side, for a change that must not cost speed: CPU in play
# (10 s of a walked shift) and on the title panel (20 s, no sound device), ROUNDS rounds
# (default 3), which build goes first alternating so a machine growing busier favours neither.
#   bench/versus.sh OLD_BUILD NEW_BUILD [ROUNDS]   (needs Xvfb and xdotool)
set -euo pipefail
cd "$(dirname "$0")/.."
old=$1 new=$2 rounds=${3:-3}
build=$old
source bench/lib.sh
start_x 800x600 xvfb_pid
export SDL_AUDIODRIVER=dummy

play_of() { build=$1 play_cpu_exact --scale 1; }
# Percent of a core over 20 s on the title panel, to the nanosecond.
title_of() {
  local pid a b
  SDL_AUDIODRIVER=none-here "$1/plontrik" --scale 1 2>/dev/null &
  pid=$!
  window_of Plontrik >/dev/null
  sleep 2
  a=$(cpu_ns_of $pid); sleep 20; b=$(cpu_ns_of $pid)
  kill $pid; wait $pid 2>/dev/null || true
  awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f\n", (b - a) / 2e8 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b / a }'; }

for round in $(seq "$rounds"); do
  if ((round % 2)); then
    po=$(play_of "$old"); pn=$(play_of "$new"); io=$(title_of "$old"); in=$(title_of "$new")
  else
    pn=$(play_of "$new"); po=$(play_of "$old"); in=$(title_of "$new"); io=$(title_of "$old")
  fi
  echo "round $round: play old $po % new $pn % (new/old $(ratio "$po" "$pn"));" \
    "title old $io % new $in % (new/old $(ratio "$io" "$in")); load $(cut -d' ' -f1 /proc/loadavg)"
done
