#!/usr/bin/env bash
# plontrik-sim.exe under wine against the Linux plontrik-sim: the same standard output, byte for
# byte, and the same exit code, for the scenario scripts and COUNT random ones.
# usage: tests/windows/sim_dumps.sh LINUX_SIM WINDOWS_SIM_EXE [COUNT]
# Needs wine (WINEPREFIX as the caller set it) and python3. PLONTRIK_JOBS scripts run at a time
# (default: one per core): each run is mostly a wine start, which waits on the wine server.
set -euo pipefail
linux_sim=$1
windows_sim=$2
count=${3:-300}
jobs=${PLONTRIK_JOBS:-$(nproc)}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$here/random_scripts.py" 25 "$count" "$work"
cp "$here"/../scripts/*.sim "$work"/
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# One wine server for every run, so each starts warm. The one the caller's last wine program
# started may still be lingering, and a second persistent server is refused (exit 2): that one
# then serves instead.
wineserver -p 2>/dev/null || true
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT

# Compares one script; prints a line for a difference and leaves SCRIPT.differs beside it, so
# the count below does not depend on how the runs were spread.
compare_one() {
  local script=$1 seed code_linux=0 code_windows=0
  seed=$(sed -n '1s/^# seed \([0-9]*\)$/\1/p' "$script")
  seed=${seed:-1}
  "$linux_sim" --seed "$seed" "$script" >"$script.linux" 2>/dev/null || code_linux=$?
  wine "$windows_sim" --seed "$seed" "$script" >"$script.windows" 2>/dev/null ||
    code_windows=$?
  # A run that ends with nothing written at all is wine's, not the game's (seen now and then with
  # several wine programs starting at once): it gets one more try, said here and counted below.
  if [ "$code_windows" != 0 ] && [ ! -s "$script.windows" ]; then
    echo "RETRY: $(basename "$script"): wine wrote nothing (exit $code_windows), trying again"
    : >"$script.retried"
    code_windows=0
    wine "$windows_sim" --seed "$seed" "$script" >"$script.windows" 2>/dev/null ||
      code_windows=$?
  fi
  : >"$script.compared"
  if [ "$code_linux" != "$code_windows" ] || ! cmp -s "$script.linux" "$script.windows"; then
    echo "DIFFERS: $(basename "$script") (exit $code_linux on Linux, $code_windows on Windows)"
    cmp "$script.linux" "$script.windows" || true
    : >"$script.differs"
  fi
}
export -f compare_one
export linux_sim windows_sim

# shellcheck disable=SC2016  # $1 is the script's, expanded by the bash that xargs starts
find "$work" -maxdepth 1 -name '*.sim' -print0 | sort -z |
  xargs -0 -n 1 -P "$jobs" bash -c 'compare_one "$1"' _
scripts=$(find "$work" -maxdepth 1 -name '*.sim' | wc -l)
compared=$(find "$work" -maxdepth 1 -name '*.sim.compared' | wc -l)
failed=$(find "$work" -maxdepth 1 -name '*.sim.differs' | wc -l)
retried=$(find "$work" -maxdepth 1 -name '*.sim.retried' | wc -l)
echo "$compared of $scripts scripts compared, $failed differ ($retried tried twice)"
[ "$compared" -eq "$scripts" ] && [ "$scripts" -gt 0 ] && [ "$failed" -eq 0 ]
