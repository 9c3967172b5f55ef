#!/usr/bin/env bash
# Builds the .deb, installs it on this machine, starts the installed game under Xvfb for a few
# seconds and removes the package again, checking that it leaves nothing behind.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh

APP_ID=dk.plontrik.Plontrik
BUILD=build-pkg

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}
fail() {
  echo "package.sh: $*" >&2
  exit 1
}
installed() {
  dpkg-query -W -f='${Status}' plontrik 2>/dev/null | grep -qv "not-installed"
}
validate_desktop() {
  # desktop-file-validate passes files with hints and warnings; here any remark is a failure.
  local out
  out=$(desktop-file-validate "$1" 2>&1) || fail "desktop-file-validate: $out"
  [ -z "$out" ] || fail "desktop-file-validate: $out"
  echo "desktop-file-validate $1: no remarks"
}

tmp=$(mktemp -d)
game_pid=
xvfb_pid=
we_installed=
cleanup() {
  if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  # A failed run should not leave the package on the machine.
  if [ -n "$we_installed" ] && installed; then
    as_root env DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -qq plontrik >/dev/null ||
      true
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT

echo "== packaging tools"
# dpkg-dev and file: CPack's shlibdeps; lintian judges the .deb as Debian would; the rest
# validate and start the installed game.
need_packages "${BUILD_PACKAGES[@]}" dpkg-dev file lintian desktop-file-utils appstream xvfb \
  x11-utils x11-apps xdotool

echo "== desktop entry and metainfo"
validate_desktop "packaging/$APP_ID.desktop"
# --no-net: CI need not reach the web. Pedantic remarks are shown; only a warning or an error
# fails (the one pedantic remark is the capital P of the application id, which stays).
appstreamcli validate --pedantic --no-net "packaging/$APP_ID.metainfo.xml"

echo "== build and package"
# Debian puts games in /usr/games and builds them with its hardening flags.
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DPLONTRIK_TESTS=OFF -DPLONTRIK_BENCH=OFF \
  -DPLONTRIK_WERROR=ON -DPLONTRIK_HARDENING=ON -DCMAKE_INSTALL_BINDIR=games >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
rm -f "$BUILD"/plontrik_*.deb
(cd "$BUILD" && cpack)
debs=("$BUILD"/plontrik_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  fail "expected one .deb in $BUILD, got: ${debs[*]}"
fi
deb=${debs[0]}
dpkg-deb --field "$deb"
depends=$(dpkg-deb --field "$deb" Depends)
for lib in libc6 libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libgif7 libpng16-16; do
  grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
version=$(dpkg-deb --field "$deb" Version)
logged=$(dpkg-parsechangelog -l packaging/changelog -S Version)
[ "$version" = "$logged" ] || fail "the package is $version, packaging/changelog says $logged"

echo "== lintian"
# Every tag is shown, down to the pedantic ones, and the package's own overrides with their
# reasons (packaging/lintian-overrides); an error or a warning fails, and so does a missing
# hardening flag, which lintian only reports as information.
lintian --pedantic --display-info --show-overrides --fail-on none "$deb" >"$tmp/lintian" \
  2>"$tmp/lintian.err" || fail "lintian did not run: $(cat "$tmp/lintian.err")"
cat "$tmp/lintian"
if grep -E '^[EW]: |^[IP]: .*hardening-no-' "$tmp/lintian" >/dev/null; then
  fail "lintian has errors, warnings or missing hardening above"
fi
# lintian tells fortified programs by their checked calls, and the game has none to check (see
# the override); so the flag is checked where it is given instead.
commands=$(grep -c '"command":' "$BUILD/compile_commands.json" || true)
fortified=$(grep '"command":' "$BUILD/compile_commands.json" | grep -c -- '-D_FORTIFY_SOURCE=2' ||
  true)
if [ "$commands" -eq 0 ] || [ "$commands" -ne "$fortified" ]; then
  fail "only $fortified of $commands compile commands have -D_FORTIFY_SOURCE=2"
fi
echo "ok: lintian has no errors or warnings; $fortified of $commands files fortified"

echo "== an install under any prefix can be moved"
cmake --install "$BUILD" --prefix "$tmp/first" >/dev/null
mv "$tmp/first" "$tmp/moved"
script='tap Space\nwait 10\ntap Enter\nwait 10\ntap Space\nwait 100\ndump\n'
# Started from / so the working folder cannot help: only the program's own place counts.
(cd / && printf '%b' "$script" | "$tmp/moved/games/plontrik-sim") >"$tmp/sim.out" 2>"$tmp/sim.err"
[ ! -s "$tmp/sim.err" ] || fail "the moved install complained: $(cat "$tmp/sim.err")"
grep -q '"gameState":3' "$tmp/sim.out" || fail "the moved install did not play: $(cat "$tmp/sim.out")"
grep -q 'obj_...\.gif' "$tmp/sim.out" || fail "no part was thrown: $(cat "$tmp/sim.out")"
[ -f "$tmp/moved/share/man/man6/plontrik.6.gz" ] || fail "no man page in the install"
# The package's changelog and lintian's overrides are for the .deb alone.
if [ -e "$tmp/moved/share/lintian" ] ||
  [ -e "$tmp/moved/share/doc/plontrik/changelog.Debian.gz" ]; then
  fail "an install by hand got the .deb's own files"
fi
echo "ok"

echo "== install the package"
if installed; then
  echo "removing an earlier plontrik first"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -qq plontrik >/dev/null
fi
we_installed=1
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y "./$deb"
files=(
  /usr/games/plontrik
  /usr/games/plontrik-sim
  "/usr/share/applications/$APP_ID.desktop"
  "/usr/share/metainfo/$APP_ID.metainfo.xml"
  "/usr/share/icons/hicolor/32x32/apps/$APP_ID.png"
  "/usr/share/icons/hicolor/64x64/apps/$APP_ID.png"
  "/usr/share/icons/hicolor/scalable/apps/$APP_ID.svg"
  /usr/share/doc/plontrik/copyright
  /usr/share/doc/plontrik/changelog.Debian.gz
  /usr/share/man/man6/plontrik.6.gz
  /usr/share/man/man6/plontrik-sim.6.gz
)
# The run-time files, from the build's one list of them.
[ -s "$BUILD/run_time_files.txt" ] || fail "the build wrote no list of the run-time files"
while read -r f; do
  files+=("/usr/share/plontrik/$f")
done <"$BUILD/run_time_files.txt"
for f in "${files[@]}"; do
  [ -f "$f" ] || fail "the package did not install $f"
done
validate_desktop "/usr/share/applications/$APP_ID.desktop"
# The menu starts the game through PATH, which has /usr/games on Debian.
exec_line=$(sed -n 's/^Exec=//p' "/usr/share/applications/$APP_ID.desktop")
[ -x "/usr/games/${exec_line%% *}" ] || fail "the menu entry runs '$exec_line', not in /usr/games"
appstreamcli validate --no-net "/usr/share/metainfo/$APP_ID.metainfo.xml" >/dev/null
dpkg -L plontrik >"$tmp/files"
echo "ok: ${#files[@]} files checked, $(wc -l <"$tmp/files") paths in the package"

echo "== start the installed game under Xvfb"
# Xvfb picks a free display itself and writes its number once it accepts clients.
exec {display_fd}>"$tmp/display"
Xvfb -displayfd "$display_fd" -screen 0 800x600x24 -nolisten tcp -noreset >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
exec {display_fd}>&-
for _ in $(seq 100); do
  [ -s "$tmp/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
  sleep 0.1
done
[ -s "$tmp/display" ] || fail "Xvfb gave no display number"
display=":$(tr -d '[:space:]' <"$tmp/display")"
echo "Xvfb on $display"
(cd / && DISPLAY=$display SDL_AUDIODRIVER=dummy exec /usr/games/plontrik) 2>"$tmp/game.err" &
game_pid=$!
# Waits for the state, with a time limit only as a guard against a hang; the game ending first
# fails at once.
running() {
  kill -0 "$game_pid" 2>/dev/null && return 0
  wait "$game_pid" || true
  fail "the installed game stopped: $(cat "$tmp/game.err")"
}
win=
for _ in $(seq 300); do
  running
  win=$(DISPLAY=$display xdotool search --name '^Plontrik$' 2>/dev/null | head -n1) || true
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || fail "the installed game shows no window after 30 seconds"
# The game loads the sounds and pictures of play after the first frame and takes keys only then:
# Space moving the title on says all is loaded, and every warning about it said.
title=$(DISPLAY=$display xwd -silent -id "$win" | md5sum)
DISPLAY=$display xdotool key space
for _ in $(seq 300); do
  running
  [ "$(DISPLAY=$display xwd -silent -id "$win" | md5sum)" != "$title" ] && break
  sleep 0.1
done
[ "$(DISPLAY=$display xwd -silent -id "$win" | md5sum)" != "$title" ] ||
  fail "the installed game did not answer Space in 30 seconds"
# Every warning of the game (a missing picture, sound or folder) starts with "plontrik:".
if grep -q '^plontrik:' "$tmp/game.err"; then
  fail "the installed game warned: $(cat "$tmp/game.err")"
fi
kill "$game_pid"
wait "$game_pid" || true
game_pid=
kill "$xvfb_pid"
wait "$xvfb_pid" || true
xvfb_pid=
echo "ok: a window that took a key, no warnings"

echo "== remove the package"
as_root env DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y plontrik
we_installed=
installed && fail "plontrik is still known to dpkg: $(dpkg -l plontrik | tail -1)"
left=()
while IFS= read -r path; do
  if [ -d "$path" ]; then
    # A folder may stay when another package owns it too, never empty and ours alone.
    if [ -z "$(ls -A "$path")" ] && ! dpkg -S "$path" >/dev/null 2>&1; then left+=("$path"); fi
  elif [ -e "$path" ] || [ -L "$path" ]; then
    left+=("$path")
  fi
done <"$tmp/files"
[ ${#left[@]} -eq 0 ] || fail "left behind after removal: ${left[*]}"
[ ! -e /usr/share/plontrik ] || fail "/usr/share/plontrik is still there"
[ ! -e /usr/share/doc/plontrik ] || fail "/usr/share/doc/plontrik is still there"
echo "ok: nothing left of $(wc -l <"$tmp/files") paths"
echo "package.sh: all good"
