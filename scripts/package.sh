#!/usr/bin/env bash
# Makes a package of the launcher into out/ and prints its path:
#   scripts/package.sh deb   the Debian package, from the same build the tests check (build/)
#   scripts/package.sh zip   the Windows archive, from the Windows build
# Installs missing Debian packages first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/out

case ${1:-} in
deb)
  "$root/scripts/deps.sh"
  build=$root/build
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLAUNCHER_WERROR=ON >/dev/null
  cmake --build "$build" -j "$(nproc)"
  generator=DEB
  ;;
zip)
  "$root/scripts/deps.sh"
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLAUNCHER_WERROR=ON >/dev/null
  # The test build cross-builds Project2.exe into build/windows when it finds the Qt for Windows.
  cmake --build "$root/build" -j "$(nproc)" --target project2_windows ||
    { echo "no Windows program: scripts/build-windows-qt.sh builds the Qt for Windows once" >&2; exit 1; }
  build=$root/build/windows
  generator=ZIP
  ;;
*)
  echo "usage: scripts/package.sh deb|zip" >&2
  exit 2
  ;;
esac

mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -G "$generator" -B "$out" >"$build/cpack.log" ||
  { cat "$build/cpack.log" >&2; exit 1; }
rm -rf "$out/_CPack_Packages"
sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' "$build/cpack.log"
