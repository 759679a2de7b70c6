#!/usr/bin/env bash
# Builds the Windows resources of the program into a small PE with MinGW's windres
# and reads them back: what Windows shows in the file's properties and uses for
# its icon and manifest.
set -euo pipefail
source_dir=$1 work=$2
windres=$(command -v x86_64-w64-mingw32-windres || true)
gcc=$(command -v x86_64-w64-mingw32-gcc || true)
if [ -z "$windres" ] || [ -z "$gcc" ] || ! /usr/bin/python3 -c 'import pefile' 2>/dev/null; then
  echo "MinGW-w64 or python3-pefile missing"; exit 77
fi
mkdir -p "$work"
"$windres" -I "$source_dir" "$source_dir/Project2.rc" -O coff -o "$work/Project2.res.o"
printf 'int main(void) { return 0; }\n' > "$work/empty_main.c"
"$gcc" "$work/empty_main.c" "$work/Project2.res.o" -o "$work/Project2_resources.exe"
exec /usr/bin/python3 "$(dirname "$0")/read_program_file.py" "$work/Project2_resources.exe"
