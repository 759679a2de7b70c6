#!/usr/bin/env bash
# Checks that the benchmark's tools report what they claim: first_frame sees a real
# window through to its whole first frame and reads its memory and idle state, fails
# clearly on a program that shows none, and the probe ends a program at its first frame;
# each other window measured against shows whole, at its size.
# Nothing here is timed beyond generous time-outs.
#   tools_test.sh FIRST_FRAME BARE_WINDOW PAINT_PROBE [WINDOW=WIDTHxHEIGHT]...
set -uo pipefail
watch=$1 bare=$2 probe=$3
shift 3

source "$(dirname "$0")/xvfb.sh"

start_xvfb /dev/null || exit 1
mkdir -m 700 "$work/runtime"
run_env=(env -i HOME="$HOME" PATH="$PATH" LANG=C.UTF-8 XDG_RUNTIME_DIR="$work/runtime"
         DBUS_SESSION_BUS_ADDRESS=disabled: DISPLAY="$display")

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
value() { awk -v key="$1" '$1 == key { print $2; exit }' "$2"; }
# Holds when awk finds the expression true for the watcher's output.
holds() { awk "$1 { found = 1 } END { exit !found }" "$2"; }

# --- first_frame on a window that shows: what it reports, and that it is consistent.
"${run_env[@]}" "$watch" --idle 1 --hover -- "$bare" >"$work/bare.out" 2>"$work/bare.err" ||
  fail "first_frame on the bare window: $(cat "$work/bare.err")"
checks=(
  "window is the bare window's size|\$1 == \"window\" && \$2 ~ /^617x577\\+/"
  "mapped before drawn into|\$1 == \"map_ms\" { m = \$2 } \$1 == \"first_damage_ms\" && \$2 >= m && m > 0"
  "whole frame after its first damage|\$1 == \"first_damage_ms\" { d = \$2 } \$1 == \"first_frame_ms\" && \$2 >= d"
  "peak resident set read|\$1 == \"vm_hwm_kib\" && \$2 > 10000"
  "no QtQuick in a bare window|\$1 == \"forbidden_libraries\" && \$2 == 0"
  "idle CPU reported|\$1 == \"idle_cpu_ms\" && \$2 ~ /^[0-9.]+\$/"
  "idle wake-ups reported|\$1 == \"idle_wakeups\" && \$2 ~ /^[0-9]+\$/"
  "sweep repaints reported|\$1 == \"hover_repaints\" && \$2 ~ /^[0-9]+\$/"
  "program's threads seen|\$1 == \"idle_threads\" && \$2 >= 1"
)
for check in "${checks[@]}"; do
  holds "${check#*|}" "$work/bare.out" || fail "bare window: ${check%%|*}"
done

# --- the other windows the launcher is measured against.
for other in "$@"; do
  program=${other%=*} size=${other##*=}
  "${run_env[@]}" "$watch" -- "$program" >"$work/other.out" 2>"$work/other.err" ||
    fail "first_frame on ${program##*/}: $(cat "$work/other.err")"
  holds "\$1 == \"window\" && \$2 ~ /^${size}\\+/" "$work/other.out" ||
    fail "${program##*/}: not a window of $size: $(grep -h '^window' "$work/other.out")"
done

# --- programs that never show a window: a clear failure, and nothing left running.
cases=(
  "ends at once|2|ended before it showed a window|true"
  "never shows a window|2|no window was shown|sleep 31.$$"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name status message command <<<"$case"
  read -r -a argv <<<"$command"
  "${run_env[@]}" "$watch" --timeout 1 -- "$(type -P "${argv[0]}")" "${argv[@]:1}" \
    >"$work/case.out" 2>"$work/case.err"
  actual=$?
  [[ $actual == "$status" ]] || fail "$name: exit status $actual, expected $status"
  grep -q "$message" "$work/case.err" || fail "$name: no \"$message\" in: $(cat "$work/case.err")"
done
# The script's own number in the program's argument: another run of this check, or a
# test root sharing the machine's processes, has a sleep of its own.
pgrep -f -x ".*/sleep 31\.$$" >/dev/null && fail "never shows a window: the program was left running"

# --- the probe ends the program at its first frame and lists what it had loaded.
timeout 60 "${run_env[@]}" QT_QPA_PLATFORM=offscreen LD_PRELOAD="$probe" \
  BENCH_LOADED_LIBRARIES="$work/libraries.txt" "$bare"
status=$?
[[ $status == 0 ]] || fail "probe: the bare window ended with status $status, not at its first frame"
grep -q '/libQt6Widgets\.so' "$work/libraries.txt" 2>/dev/null || fail "probe: no library list written"

if ((failures)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
