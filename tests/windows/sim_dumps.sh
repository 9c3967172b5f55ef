#!/usr/bin/env bash
# plontrik-sim.exe under wine against the Linux plontrik-sim: the same standard output, byte for
# byte, and the same exit code, for the scenario scripts and COUNT random ones.
# usage: tests/windows/sim_dumps.sh LINUX_SIM WINDOWS_SIM_EXE [COUNT]
# Needs wine (WINEPREFIX as the caller set it) and python3.
set -euo pipefail
linux_sim=$1
windows_sim=$2
count=${3:-300}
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

failed=0
compared=0
for script in "$work"/*.sim; do
  seed=$(sed -n '1s/^# seed \([0-9]*\)$/\1/p' "$script")
  seed=${seed:-1}
  code_linux=0
  "$linux_sim" --seed "$seed" "$script" >"$script.linux" 2>/dev/null || code_linux=$?
  code_windows=0
  wine "$windows_sim" --seed "$seed" "$script" >"$script.windows" 2>/dev/null ||
    code_windows=$?
  compared=$((compared + 1))
  if [ "$code_linux" != "$code_windows" ] || ! cmp -s "$script.linux" "$script.windows"; then
    failed=$((failed + 1))
    echo "DIFFERS: $(basename "$script") (exit $code_linux on Linux, $code_windows on Windows)"
    cmp "$script.linux" "$script.windows" || true
  fi
done
echo "$compared scripts, $failed differ"
[ "$failed" -eq 0 ]
