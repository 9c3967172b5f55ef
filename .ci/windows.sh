#!/usr/bin/env bash
# The Windows build: cross-built with mingw-w64, its rule tests and plontrik-sim.exe run under
# wine in a fresh prefix, the dumps and shots compared with the Linux plontrik-sim's, the zip
# written.
# usage: .ci/windows.sh LINUX_BUILD_DIR (a native build holding plontrik-sim)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
linux_build=$1
need_packages "${WINDOWS_BUILD_PACKAGES[@]}" "${WINDOWS_TEST_PACKAGES[@]}"
need_deb_src
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DPLONTRIK_WINDOWS=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLONTRIK_TESTS=ON -DPLONTRIK_WERROR=ON >/dev/null
cmake --build build-win -j"$(nproc)"

WINEPREFIX=$(mktemp -d)
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
wineboot -i >/dev/null 2>&1
ctest --test-dir build-win --output-on-failure
tests/windows/sim_dumps.sh "$linux_build/plontrik-sim" build-win/plontrik-sim.exe 300
tests/windows/sim_shots.sh "$linux_build/plontrik-sim" build-win/plontrik-sim.exe build-win/sim-shots
# The window under wine in Xvfb, played through a shift with the keyboard, judged by the Linux
# plontrik-sim.
need_packages xvfb xdotool x11-utils x11-apps imagemagick
# The programs above ran with no display; each window script starts the wine server anew, so its
# desktop gets one (tests/windows/window_lib.sh).
tests/windows/play_shift.sh build-win "$linux_build"
# Its size and fullscreen by the keys, on a screen of its own.
tests/windows/screen.sh build-win "$linux_build"
echo "plontrik-windows.zip: $(stat -c %s build-win/plontrik-windows.zip) bytes"
