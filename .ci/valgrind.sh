#!/usr/bin/env bash
# valgrind memcheck over a scripted 1-minute shift on the headless host: any memory error or
# any block definitely lost fails the run. Builds into build/ first, as ./run-tests does.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh

need_packages "${BUILD_PACKAGES[@]}" valgrind
build_into build -DPLONTRIK_WERROR=ON
valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
  build/plontrik-sim tests/scripts/shift.sim >/dev/null
echo "ok"
