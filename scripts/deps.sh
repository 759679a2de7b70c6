#!/usr/bin/env bash
# Installs, with apt-get, whatever of the project's Debian packages is missing.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libqt6opengl6-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  fonts-liberation libgtest-dev googletest
  xvfb xauth xdotool x11-utils imagemagick strace
  g++-mingw-w64-x86-64-posix wine64
  python3 python3-pefile desktop-file-utils
  libxcb-damage0-dev valgrind
  fontconfig libfontconfig-dev fonts-dejavu-core
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
