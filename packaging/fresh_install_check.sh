#!/usr/bin/env bash
# Installs the Debian package the way a user does, on a fresh Debian 12 system in a
# root of its own: apt-get pulls in what it needs; the program, started the way the
# desktop menu starts it (its entry's Exec, as a new user, in that user's home folder),
# shows its window on an X server of ours and starts ~/KAVORIN's program for a click
# on "Лайки"; apt-get remove then leaves no file of the package behind.
#
# usage (as root): packaging/fresh_install_check.sh <package.deb> <build folder> [<output folder>]
# The build folder gives the click point (its tests/control_geometry); the screenshot
# and the logs go to the output folder (default: out/fresh-install). The base system,
# debootstrap's minimal Debian 12, is cached in /var/cache/fresh-debian/bookworm.tar
# and made on the first run (a few minutes).
set -euo pipefail
[[ $(id -u) == 0 ]] || { echo "run as root"; exit 2; }
[[ $# -ge 2 ]] || { sed -n '9p' "$0"; exit 2; }
deb=$(realpath "$1")
geometry=$(realpath "$2")/tests/control_geometry
repo=$(cd "$(dirname "$0")/.." && pwd)
output=$(realpath -m "${3:-$repo/out/fresh-install}")
[[ -f $deb ]] || { echo "no package $deb"; exit 2; }
[[ -x $geometry ]] || { echo "no $geometry: build the project's tests first"; exit 2; }
for tool in debootstrap Xvfb xdotool xwininfo import; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/deps.sh installs it"; exit 2; }
done

cache=/var/cache/fresh-debian
tarball=$cache/bookworm.tar
caption="KAVORIN Zumtrix Бесплатная 1.2"
mkdir -p "$cache" "$output"
rm -f "$output"/*
log=$output/fresh-install.log
say() { printf '%s\n' "$*" | tee -a "$log"; }
fail() { say "FAILED: $*"; exit 1; }

if [[ ! -f $tarball ]]; then
  mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
  [[ -n $mirror ]] || mirror=http://deb.debian.org/debian
  base=$(mktemp -d /var/tmp/bookworm-base.XXXXXX)
  echo "making the base system once (debootstrap, a few minutes)..."
  debootstrap --variant=minbase --include=ca-certificates,git,sudo bookworm "$base" "$mirror" \
    >"$cache/debootstrap.log" 2>&1 || { rm -rf --one-file-system "$base"; fail "debootstrap: $cache/debootstrap.log"; }
  tar -C "$base" -cf "$tarball.part" . && mv "$tarball.part" "$tarball"
  rm -rf --one-file-system "$base"
fi

root=$(mktemp -d /var/tmp/fresh-install.XXXXXX)
mounts=(proc sys dev dev/pts)
xvfb_pid="" launcher_pid=""
cleanup() {
  [[ -n $launcher_pid ]] && kill "$launcher_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount "$root/${mounts[i]}" 2>/dev/null || umount -l "$root/${mounts[i]}"; done
  # Never delete through a mount that is still there.
  if grep -q " $root/" /proc/self/mountinfo; then
    echo "left $root in place: something is still mounted in it"
  else
    rm -rf --one-file-system "$root"
  fi
}
trap cleanup EXIT
tar -C "$root" -xf "$tarball"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp /etc/apt/sources.list.d/debian.sources "$root/etc/apt/sources.list.d/" 2>/dev/null || true
for m in "${mounts[@]}"; do mount --bind "/$m" "$root/$m"; done
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }

say "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
in_root apt-get update -qq >>"$log" 2>&1 || fail "apt-get update"
in_root dpkg-query -W -f '${Package}\n' | sort >"$output/packages-before"
touch "$root/var/tmp/before-install"
cp "$deb" "$root/root/"
say "== apt-get install ./$(basename "$deb")"
# Without the recommended packages: what the package depends on must be enough.
in_root env -C /root apt-get install -y --no-install-recommends "./$(basename "$deb")" \
  >"$output/apt-install.log" 2>&1 || { cat "$output/apt-install.log" >>"$log"; fail "apt-get install"; }
grep -E '^[0-9]+ upgraded, [0-9]+ newly installed' "$output/apt-install.log" | tee -a "$log"
in_root dpkg-query -W -f '${Package}\n' | sort >"$output/packages-after"
comm -13 "$output/packages-before" "$output/packages-after" >"$output/packages-pulled-in"
say "pulled in $(($(wc -l <"$output/packages-pulled-in") - 1)) packages besides ours, among them:" \
  "$(grep -xE 'libqt6(core|gui|widgets)6|fonts-.*|fontconfig' "$output/packages-pulled-in" | tr '\n' ' ')"
in_root ldd /usr/bin/Project2 | grep -q 'not found' && fail "a library of Project2 is missing"
in_root dpkg -L kavorin-zumtrix | sort >"$output/files-of-package"

say "== the program as the desktop menu starts it, as a new user in the home folder"
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/ru.kavorin.zumtrix.desktop")
[[ $exec_line =~ ^[A-Za-z0-9_]+$ ]] || fail "unexpected Exec line: $exec_line"
in_root useradd --create-home --shell /bin/sh tester
home=$root/home/tester
mkdir -p "$home/KAVORIN"
for task in like group hubrid; do
  for speed in "" _slow; do
    program=$home/KAVORIN/Zumtrix_${task}_KAVORIN$speed.exe
    printf '#!/bin/sh\necho "$0 in $(pwd)" >"$HOME/started"\n' >"$program"
    chmod 755 "$program"
  done
done
chroot "$root" chown -R tester:tester /home/tester

# Xvfb listens on an abstract socket as well, which the root shares with the host.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$output/display" >"$output/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do grep -q '^[0-9]' "$output/display" 2>/dev/null && break; sleep 0.1; done
number=$(head -n 1 "$output/display")
[[ $number =~ ^[0-9]+$ ]] || fail "Xvfb gave no display"
display=:$number
chroot "$root" /usr/sbin/runuser -u tester -- /usr/bin/env -i -C /home/tester HOME=/home/tester \
  DISPLAY="$display" PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 "$exec_line" \
  >"$output/launcher.log" 2>&1 &
launcher_pid=$!

window=""
for _ in $(seq 150); do
  window=$(DISPLAY=$display xdotool search --onlyvisible --name '^KAVORIN Zumtrix' 2>/dev/null | head -n 1) || true
  [[ -n $window ]] && break
  kill -0 "$launcher_pid" 2>/dev/null || break
  sleep 0.2
done
[[ -n $window ]] || { cat "$output/launcher.log" >>"$log"; fail "no window of the launcher"; }
title=$(DISPLAY=$display LANG=C.UTF-8 xprop -id "$window" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')
[[ $title == "$caption" ]] || fail "the window is named \"$title\""
info=$(DISPLAY=$display xwininfo -id "$window")
num() { sed -n "s/^ *$1 *//p" <<<"$info"; }
wx=$(num 'Absolute upper-left X:') wy=$(num 'Absolute upper-left Y:')
say "window \"$caption\" shown at $wx,$wy, $(num 'Width:')x$(num 'Height:')"

# With no more than the package's dependencies, the window is the design pixel for pixel:
# the home page as it first shows, the pointer away from it, against the real-window
# tests' reference picture.
DISPLAY=$display xdotool mousemove 0 0
differing=""
for _ in $(seq 50); do
  DISPLAY=$display import -window "$window" "$output/home-page.png" 2>>"$output/geometry.log"
  differing=$(compare -metric AE "$output/home-page.png" "$repo/tests/reference/home_page.png" null: 2>&1) || true
  [[ $differing == 0 ]] && break
  sleep 0.2
done
[[ $differing == 0 ]] || fail "the window differs from tests/reference/home_page.png in $differing pixels ($output/home-page.png)"
say "the window is tests/reference/home_page.png pixel for pixel"

QT_QPA_PLATFORM=offscreen "$geometry" >"$output/geometry" 2>>"$output/geometry.log" || fail "control_geometry"
read -r _ fx fy _ < <(grep '^form ' "$output/geometry")
read -r _ _ _ _ _ _ _ cx cy < <(grep '^control sButton1 ' "$output/geometry")
DISPLAY=$display xdotool mousemove $((wx + fx + cx)) $((wy + fy + cy)) click 1
for _ in $(seq 100); do [[ -s $home/started ]] && break; sleep 0.1; done
[[ -s $home/started ]] || fail "a click on \"Лайки\" started nothing"
say "a click on \"Лайки\" started: $(cat "$home/started" | sed 's|/home/tester|~|g')"
DISPLAY=$display import -window root "$output/window.png"
say "screenshot: $output/window.png"
kill "$launcher_pid"
wait "$launcher_pid" 2>/dev/null || true
launcher_pid=""

say "== apt-get remove kavorin-zumtrix"
in_root apt-get remove -y kavorin-zumtrix >"$output/apt-remove.log" 2>&1 || fail "apt-get remove"
grep -E '^[0-9]+ upgraded, .* [0-9]+ to remove' "$output/apt-remove.log" | tee -a "$log"
left=$(while read -r path; do
  [[ $path == /. || ! -e $root$path ]] && continue
  # A folder stays when another package also owns it.
  [[ -d $root$path ]] && in_root dpkg-query -S "$path" >/dev/null 2>&1 && continue
  echo "$path"
done <"$output/files-of-package")
[[ -z $left ]] || fail "left behind: $left"
# Nor anything the package made on its way: a new file that no package owns (the
# dependencies' caches, made by their own scripts) must not name the package.
cat "$root"/var/lib/dpkg/info/*.list | sed -E 's#^/(bin|sbin|lib[^/]*)/#/usr/\1/#' | sort -u >"$output/owned"
(cd "$root" && find . -xdev -newer var/tmp/before-install ! -type d \
  ! -path './proc/*' ! -path './sys/*' ! -path './dev/*' ! -path './tmp/*' ! -path './home/*' \
  ! -path './var/lib/apt/lists/*' ! -path './var/cache/apt/*' ! -path './var/log/*' ! -path './var/lib/dpkg/*' \
  ! -path './root/*' | sed 's#^\.##' | sort) | comm -23 - "$output/owned" >"$output/new-unowned"
strays=$(while read -r path; do
  if [[ $path == *kavorin* || $path == *Project2* ]] || grep -qs -e kavorin -e Project2 "$root$path"; then echo "$path"; fi
done <"$output/new-unowned")
[[ -z $strays ]] || fail "left behind: $strays"
say "new files of no package, none naming ours: $(grep -c . "$output/new-unowned") (the dependencies' caches)"
say "removed: none of the package's $(grep -c . "$output/files-of-package") paths and no other new file is left"
say "PASSED"
