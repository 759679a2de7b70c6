#!/usr/bin/env bash
# Builds, once, the Qt for Windows that Project2.exe is linked against: a minimal static
# Qt 6.4.2 (Core, Gui, Widgets, the Windows platform plugin) cross-built with Debian's
# MinGW-w64 from Debian's own source package qt6-base, of the same version as the Linux
# Qt here, whose tools it uses. 30 minutes on a quiet 2-core machine, 50 under load.
#
#   scripts/build-windows-qt.sh [PREFIX]
#   scripts/build-windows-qt.sh --stamp   # prints the stamp it would write, builds nothing
#
# PREFIX defaults to ~/.cache/kavorin-zumtrix/qt-6.4.2-mingw-w64-static (or below
# $XDG_CACHE_HOME), outside the clone, where the build looks for it. The sources and
# the build tree go beside it. A stamp in PREFIX names the source version, compiler and
# configure switches; when it matches, nothing is built again. The last line printed is
# PREFIX. The result is not relocatable: keep it where it was built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
only_stamp=false
if [ "${1:-}" = "--stamp" ]; then
  only_stamp=true
  shift
fi
cache=${XDG_CACHE_HOME:-$HOME/.cache}/kavorin-zumtrix
prefix=${1:-$cache/qt-6.4.2-mingw-w64-static}
work=$(dirname "$prefix")/qt-6.4.2-mingw-w64-work
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
step() { printf '== %s  %s\n' "$(date +%H:%M:%S)" "$*"; }

$only_stamp || "$root/scripts/deps.sh"
# The host tools must be the very version of the sources.
version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
# Debian's posix compilers answer "12-posix"; the stamp names the threads once either way.
compiler=$(x86_64-w64-mingw32-g++-posix -dumpversion)
compiler=${compiler%-posix}

# Direct2D off needs DirectWrite off too in 6.4.2 (else the platform plugin misses
# QWindowsDirectWriteFontDatabase at link time); GDI text is 6.4's default anyway.
# No MIME database: the launcher uses no MIME type, and Qt Core would carry the whole
# freedesktop.org database (GPL-2.0-or-later data) in the program.
switches=(
  -static -release -optimize-size
  -qt-host-path /usr -nomake examples -nomake tests -nomake benchmarks
  -no-opengl -no-dbus -no-icu -no-glib -no-feature-vulkan
  -no-feature-sql -no-feature-network -no-feature-concurrent -no-feature-xml
  -no-feature-testlib -no-feature-printsupport -no-feature-androiddeployqt
  -no-feature-tabletevent
  -no-feature-direct2d -no-feature-directwrite -no-feature-directwrite3
  -no-feature-textodfwriter -no-feature-textmarkdownreader -no-feature-textmarkdownwriter
  -qt-zlib -qt-libpng -no-libjpeg -no-gif -qt-pcre -qt-harfbuzz -no-freetype
  -qt-doubleconversion -no-feature-zstd -no-feature-mimetype-database
)
stamp="qt6-base $version static, mingw-w64 $compiler-posix
configure ${switches[*]}"
if $only_stamp; then
  printf '%s\n' "$stamp"
  exit 0
fi

if [ -f "$prefix/.stamp" ] && [ "$(cat "$prefix/.stamp")" = "$stamp" ]; then
  step "Qt for Windows is already built in $prefix"
  echo "$prefix"
  exit 0
fi

if ! apt-get source --print-uris "qt6-base=$version" >/dev/null 2>&1; then
  step "Adding a deb-src entry for bookworm main ($mirror)"
  printf 'Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\nSigned-By: %s\n' "$mirror" \
    /usr/share/keyrings/debian-archive-keyring.gpg |
    $sudo tee /etc/apt/sources.list.d/kavorin-zumtrix-sources.sources >/dev/null
  $sudo apt-get update -qq
fi

mkdir -p "$work"
cd "$work"
if [ ! -d "qt6-base-${version%-*}" ]; then
  step "Fetching the sources of qt6-base $version into $work"
  apt-get source "qt6-base=$version"
fi

# Only a folder of ours (built, or a build that was cut short), or an empty one, is
# ever emptied.
if [ -d "$prefix" ] && [ ! -f "$prefix/.stamp" ] && [ ! -f "$prefix/.building" ] &&
  [ -n "$(ls -A "$prefix")" ]; then
  echo "$prefix holds something else; give an empty or new folder" >&2
  exit 2
fi
step "Configuring for x86_64-w64-mingw32 into $prefix"
rm -rf "$prefix" build
mkdir -p "$prefix" build
touch "$prefix/.building"
# Qt's installed toolchain file chains to this one by absolute path: it lives in the prefix.
cat >"$prefix/mingw-w64.cmake" <<'TOOLCHAIN'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TOOLCHAIN
cd build
"../qt6-base-${version%-*}/configure" -prefix "$prefix" "${switches[@]}" \
  -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-w64.cmake" \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake

step "Building (ninja shows its progress as [done/all])"
ninja -j "$(nproc)"
step "Installing into $prefix"
cmake --install . >/dev/null
printf '%s\n' "$stamp" >"$prefix/.stamp"
rm -f "$prefix/.building"
cd /
rm -rf "$work/build"
step "Qt for Windows built"
echo "$prefix"
