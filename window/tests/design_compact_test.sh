#!/usr/bin/env bash
# The build's design tool on a design the reader refuses: the build stops with the
# file, line and column in the compiler's form, and leaves no compact design behind.
# On the real design it writes the same bytes the program carries.
set -euo pipefail
tool=$1 design=$2 carried=$3 work=$4
rm -rf "$work" && mkdir -p "$work"
fail() { echo "$*"; exit 1; }

sed 's/name="fontHeight"/name="fontHieght"/' "$design" >"$work/bad.ui"
line=$(grep -n 'fontHieght' "$work/bad.ui" | head -n1 | cut -d: -f1)
status=0
"$tool" "$work/bad.ui" "$work/bad.design" 2>"$work/stderr" || status=$?
[ "$status" = 1 ] || fail "exit status $status for a refused design"
grep -qE "^$work/bad\.ui:$line:[0-9]+: error: unknown property 'fontHieght' of TForm1$" "$work/stderr" ||
  fail "not the compiler's form: $(cat "$work/stderr")"
[ ! -e "$work/bad.design" ] || fail "a refused design left a compact file"

"$tool" "$design" "$work/good.design" || fail "the real design was refused"
cmp "$work/good.design" "$carried" || fail "the program carries another compact design"
