# shellcheck shell=bash
# Shared by ./run, ./run-tests and .ci/run: installs missing Debian packages and builds.
# Sourced, not run.

# Installs the named Debian packages that are not installed yet (through sudo when not root).
need_packages() {
  local missing=() p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo=(sudo)
    else
      echo "These Debian packages are needed: ${missing[*]}" >&2
      echo "Install them as root (apt-get install ${missing[*]}) and run this again." >&2
      return 1
    fi
  fi
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
}

# What building the game takes on Debian 12.
# shellcheck disable=SC2034  # read by the scripts that source this
BUILD_PACKAGES=(cmake make g++ libc6-dev libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libgif-dev
  libpng-dev)
# shellcheck disable=SC2034  # read by the scripts that source this
TEST_PACKAGES=(libgtest-dev python3)

# A compiler cache, when the machine has one, makes rebuilding after a pull or a switch of branch
# cheap; nothing needs it. It counts when a build folder is first configured, and a launcher
# set by the caller stays.
if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] && command -v ccache >/dev/null 2>&1; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi

# Configures and builds into the folder $1 with the CMake options that follow.
build_into() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j"$(nproc)"
}

# What cross-building for Windows takes on Debian 12 (./build-windows): mingw-w64 (its C
# compiler builds giflib and the LZMA decoder), zlib for Windows, and the machine's own
# compiler, libpng, giflib and xz for the build step that packs the design pictures.
# shellcheck disable=SC2034  # read by the scripts that source this
WINDOWS_BUILD_PACKAGES=(cmake make g++ libpng-dev libgif-dev g++-mingw-w64-x86-64-posix
  gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev xz-utils)
# And testing the result under wine (.ci/windows.sh).
# shellcheck disable=SC2034  # read by the scripts that source this
WINDOWS_TEST_PACKAGES=(googletest wine wine64 python3)

# Makes `apt-get source` work: Debian ships no giflib for Windows, so the build compiles the few
# C files of its source package. Adds the source lines for the mirror the machine already uses.
need_deb_src() {
  # shellcheck disable=SC2016  # apt's own placeholder, not the shell's
  if apt-get indextargets --format '$(IDENTIFIER)' 2>/dev/null | grep -qx 'Sources'; then
    return 0
  fi
  local list=/etc/apt/sources.list.d/plontrik-deb-src.sources uri sudo=()
  uri=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
  [ -n "$uri" ] || uri=http://deb.debian.org/debian
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  echo "Adding Debian's source packages ($uri) to apt's lists"
  printf 'Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\nSigned-By: %s\n' \
    "$uri" /usr/share/keyrings/debian-archive-keyring.gpg | "${sudo[@]}" tee "$list" >/dev/null
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
}
