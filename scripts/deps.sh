#!/usr/bin/env bash
# Installs, with apt-get, whatever of the project's Debian packages is missing:
#   scripts/deps.sh build      what building the launcher and running it needs
#   scripts/deps.sh [test]     everything: the build's, and what the tests, the
#                              benchmarks, the packages and the other scripts use
#   scripts/deps.sh designer   everything, and Qt Designer to edit the window's design
# Where the packages are all there it asks for nothing; on a system without dpkg it
# names them once and goes on, and the build says what is still missing.
set -euo pipefail

BUILD_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
  # a screen's scale changed under the running application object (QHighDpiScaling)
  qt6-base-private-dev
  # held keys told apart from their auto-repeat by the X server itself; Xlib, whose own
  # end of a display that went away the launcher replaces
  libxcb1-dev libxcb-xkb-dev libx11-dev
  # the window's typeface and the caption's
  fonts-liberation fontconfig libfontconfig-dev fonts-dejavu-core
  # the window on a Wayland desktop, and on a virtual X server where there is no display
  qt6-wayland xvfb xauth
  # a Wayland output's mode beside its place in the compositor's layout: the
  # declarations of the library Qt's Wayland platform loads
  libwayland-dev
)
TEST_PACKAGES=(
  libgtest-dev libgmock-dev googletest clang-format
  xdotool x11-utils imagemagick strace procps openbox
  # GTK\'s theme for Qt, which on a GTK desktop writes to standard error for itself
  qt6-gtk-platformtheme
  # a screen that changes its size under the window: Xephyr, and xrandr to resize it
  xserver-xephyr x11-xserver-utils
  python3 python3-pefile desktop-file-utils git
  # the parsers' fuzzers: libFuzzer with AddressSanitizer and UBSan
  clang libclang-rt-14-dev
  # what starts a session bus where there is none, which the launcher must not leave running
  dbus-x11
  # a screen reader's view of the window: a session bus, the accessibility bus, its client
  dbus-daemon at-spi2-core python3-pyatspi
  # the window on a Wayland compositor: sway on its headless backend, grim for its
  # screen, wayvnc to put input into it
  sway grim wayvnc
  # GNOME's compositor, headless, whose layout counts a monitor's device pixels, its X
  # server, and gdbus to set its monitor's scale as GNOME's settings do
  mutter xwayland libglib2.0-bin
  # the Windows program and its tests under Wine; its Qt, unpacked or built from source
  g++-mingw-w64-x86-64-posix wine64 xz-utils dpkg-dev
  # benchmarks: the first frame seen through the X protocol, instructions counted
  libxcb1-dev libxcb-damage0-dev valgrind
  # a busy machine beside the tests, on which a row that races shows it
  stress-ng
  # packages: making them (debhelper), checking them (appstream: the software centres'
  # metadata), installing them on a fresh system
  debhelper lintian appstream debootstrap
)
# Wanted for one program each, without the many packages they recommend:
# hardening-check (the packaged program's hardening); an X server whose one screen is
# several monitors (Xorg's dummy driver); a desktop's settings daemon, which changes the
# DPI under running programs (xsettingsd)
LEAN_PACKAGES=(devscripts xserver-xorg-video-dummy xsettingsd)

case ${1:-test} in
build) PACKAGES=("${BUILD_PACKAGES[@]}") LEAN=() ;;
test) PACKAGES=("${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}") LEAN=("${LEAN_PACKAGES[@]}") ;;
designer) PACKAGES=("${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" designer-qt6) LEAN=("${LEAN_PACKAGES[@]}") ;;
*)
  echo "usage: $0 [build|test|designer]" >&2
  exit 2
  ;;
esac

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "Not a Debian system: make sure the equivalents of these Debian packages are installed: ${PACKAGES[*]} ${LEAN[*]}" >&2
  exit 0
fi

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
missing=() lean=()
for pkg in "${PACKAGES[@]}"; do installed "$pkg" || missing+=("$pkg"); done
for pkg in "${LEAN[@]}"; do installed "$pkg" || lean+=("$pkg"); done
[ ${#missing[@]} -eq 0 ] && [ ${#lean[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || {
    echo "Missing Debian packages; as root, run: apt-get install ${missing[*]}${lean:+ && apt-get install --no-install-recommends ${lean[*]}}" >&2
    exit 1
  }
  sudo="sudo"
fi
echo "Installing: ${missing[*]} ${lean[*]}"
$sudo apt-get update -qq
[ ${#missing[@]} -eq 0 ] || DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
[ ${#lean[@]} -eq 0 ] || DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${lean[@]}"
