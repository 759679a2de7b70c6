#!/usr/bin/env bash
# Installs the program into a scratch prefix and checks what a Linux desktop needs:
# the program, a valid .desktop entry named like the window, and its icons.
set -euo pipefail
build_dir=$1 prefix=$2
rm -rf "$prefix"
cmake --install "$build_dir" --prefix "$prefix" >/dev/null

fail() { echo "$*"; exit 1; }
[ -x "$prefix/bin/Project2" ] || fail "no program in bin/"
entry="$prefix/share/applications/ru.kavorin.zumtrix.desktop"
[ -f "$entry" ] || fail "no desktop entry"
desktop-file-validate "$entry" || fail "desktop entry does not validate"
grep -qx 'Name=KAVORIN Zumtrix Бесплатная 1.2' "$entry" || fail "entry not named like the window"
grep -qx 'Icon=kavorin-zumtrix' "$entry" || fail "entry does not name the program icon"
for size in 16 24 32 48 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/kavorin-zumtrix.png"
  [ -f "$icon" ] || fail "no ${size}px icon"
  identify -format '%wx%h' "$icon" | grep -qx "${size}x${size}" || fail "${size}px icon has another size"
done
echo "installed program, desktop entry and icons as expected"
