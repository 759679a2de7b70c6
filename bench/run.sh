#!/usr/bin/env bash
# Measures the launcher against a bare Qt window of the same size, side by side in one
# run: time to the first painted frame under Xvfb, peak resident set at that frame, the
# cost of sitting idle, and the instructions to the first frame under callgrind. Prints a
# table of medians and ratios and exits 1 when a target is missed, so it serves as a check.
#
#   bench/run.sh                      # 41 start-ups of each, alternated
#   BENCH_RUNS=15 bench/run.sh        # fewer (at least 10), for a rough figure
#
# Builds into build-bench/ (BENCH_BUILD_DIR to change it); every run's raw output is
# kept in build-bench/bench-results/, the callgrind profiles with it.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD_DIR:-$root/build-bench}
# Single start-ups spread by a tenth even on a quiet machine: medians of 21 were seen
# 0.1x apart, medians of 41 held to 0.01x.
runs=${BENCH_RUNS:-41}
idle_seconds=${BENCH_IDLE_SECONDS:-10}
if ((runs < 10)); then
  echo "BENCH_RUNS must be at least 10: a median of fewer start-ups is noise" >&2
  exit 2
fi

"$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j 2 --target bench
cmake --build "$build" -j 2 --target Project2 >"$build/project2-build.log" 2>&1 ||
  echo "Project2 does not build (see $build/project2-build.log)" >&2

watch=$build/bench/first_frame
probe=$build/bench/libpaint_probe.so
declare -A program=([bare]=$build/bench/bare_window [Project2]=$build/window/Project2)
names=(bare Project2)
if [[ ! -x ${program[Project2]} ]]; then
  echo "Only the bare window is measured" >&2
  names=(bare)
fi

results=$build/bench-results
rm -rf "$results"
mkdir -p "$results"
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/startups.sh"

start_xvfb "$results/xvfb.log" || exit 2

# The same bare environment for both programs. Without a session bus address Qt would
# try to start a bus daemon through X during start-up.
mkdir -m 700 "$work/runtime"
run_env=(env -i HOME="$HOME" PATH="$PATH" LANG=C.UTF-8 XDG_RUNTIME_DIR="$work/runtime"
         DBUS_SESSION_BUS_ADDRESS=disabled:)

startup() { # name, output file, watcher options...
  local name=$1 file=$2
  shift 2
  "${run_env[@]}" DISPLAY="$display" "$watch" "$@" -- "${program[$name]}" >"$file"
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
echo "Start-up: $runs runs of each on Xvfb $display, alternated (load average $load_before)"
# Other work on the machine slows both programs by much the same milliseconds, which
# flatters the ratio: a loaded run reads lower than a quiet one.
if awk -v load="${load_before%% *}" -v cpus="$(nproc)" 'BEGIN { exit !(load > cpus / 2) }'; then
  echo "warning: the machine is busy; the start-up ratio will read lower than on a quiet one" >&2
fi

alternate_startups "$runs" "${names[@]}"

echo "Idle: ${idle_seconds} s untouched after a pointer sweep over the window"
for name in "${names[@]}"; do
  startup "$name" "$results/idle-$name.txt" --idle "$idle_seconds" --hover
done

echo "Instructions to the first frame: callgrind on the offscreen platform"
for name in "${names[@]}"; do
  "${run_env[@]}" QT_QPA_PLATFORM=offscreen LD_PRELOAD="$probe" \
    BENCH_LOADED_LIBRARIES="$results/libraries-$name.txt" \
    valgrind --tool=callgrind --callgrind-out-file="$results/callgrind-$name.out" \
    "${program[$name]}" 2>"$results/callgrind-$name.log"
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

declare -A frame fastest hwm window cpu wakeups repaints hover instructions forbidden
for name in "${names[@]}"; do
  frame[$name]=$(for f in "$results"/startup-"$name"-*.txt; do value first_frame_ms "$f"; done | median)
  fastest[$name]=$(for f in "$results"/startup-"$name"-*.txt; do value first_frame_ms "$f"; done | sort -g | head -n1)
  hwm[$name]=$(for f in "$results"/startup-"$name"-*.txt; do value vm_hwm_kib "$f"; done | median)
  window[$name]=$(value window "$results/startup-$name-1.txt")
  cpu[$name]=$(value idle_cpu_ms "$results/idle-$name.txt")
  wakeups[$name]=$(value idle_wakeups "$results/idle-$name.txt")
  repaints[$name]=$(value idle_repaints "$results/idle-$name.txt")
  hover[$name]=$(value hover_repaints "$results/idle-$name.txt")
  instructions[$name]=$(awk '$1 == "totals:" { print $2 }' "$results/callgrind-$name.out")
  # QtQuick and QML arrive only with a Designer plugin; the launcher needs neither.
  forbidden[$name]=$(cat "$results"/startup-"$name"-*.txt "$results/libraries-$name.txt" |
    { grep -oE '/[^ ]*/(libQt6(Quick|Qml|Designer)[^/ ]*|plugins/designer/[^ ]+)$' || true; } | sort -u |
    xargs -r -n1 basename | paste -sd, -)
done

missed=0
summary=$results/summary.md
check() { # sets $result from whether the command holds
  if "$@"; then result=ok; else result=MISSED; missed=1; fi
}
le() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }'; }
lt() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }
mib() { awk -v a="$1" 'BEGIN { printf "%.1f", a / 1024 }'; }
row() { printf '| %s | %s | %s | %s | %s | %s |\n' "$@" >>"$summary"; }

echo >"$summary"
row "Measure" "bare window" "Project2" "Project2 vs bare" "target" "result"
row "---" "---:" "---:" "---:" "---" "---"
if [[ ${#names[@]} -eq 1 ]]; then
  row "first frame on Xvfb, median of $runs (ms)" "$(printf %.1f "${frame[bare]}")" "not built" "" "<= 1.3x" "MISSED"
  missed=1
else
  ratio=$(awk -v a="${frame[Project2]}" -v b="${frame[bare]}" 'BEGIN { printf "%.2f", a / b }')
  check le "$ratio" 1.3
  row "first frame on Xvfb, median of $runs (ms)" "$(printf %.1f "${frame[bare]}")" \
    "$(printf %.1f "${frame[Project2]}")" "${ratio}x" "<= 1.3x" "$result"

  extra=$(awk -v a="${hwm[Project2]}" -v b="${hwm[bare]}" 'BEGIN { printf "%+.1f", (a - b) / 1024 }')
  check le "$extra" 10
  row "peak resident set at first frame (MiB)" "$(mib "${hwm[bare]}")" "$(mib "${hwm[Project2]}")" \
    "$extra MiB" "<= +10 MiB" "$result"

  # Without repaints under the pointer the sweep missed the window, and the idle figures
  # below would say nothing about a hover fade left running.
  check test "${hover[Project2]}" -gt 0
  row "repaints during the pointer sweep" "${hover[bare]}" "${hover[Project2]}" "" "> 0" "$result"
  check lt "${cpu[Project2]}" 1
  row "idle ${idle_seconds} s: CPU time (ms)" "${cpu[bare]}" "${cpu[Project2]}" "" "< 1" "$result"
  check test "${wakeups[Project2]}" -eq 0
  row "idle ${idle_seconds} s: wake-ups, all threads" "${wakeups[bare]}" "${wakeups[Project2]}" "" "0" "$result"
  check test "${repaints[Project2]}" -eq 0
  row "idle ${idle_seconds} s: repaints" "${repaints[bare]}" "${repaints[Project2]}" "" "0" "$result"

  check le "${instructions[Project2]}" 110000000
  row "instructions to first frame, callgrind (M)" \
    "$(awk -v a="${instructions[bare]}" 'BEGIN { printf "%.1f", a / 1e6 }')" \
    "$(awk -v a="${instructions[Project2]}" 'BEGIN { printf "%.1f", a / 1e6 }')" \
    "$(awk -v a="${instructions[Project2]}" -v b="${instructions[bare]}" 'BEGIN { printf "%.2fx", a / b }')" \
    "<= 110 M" "$result"

  check test -z "${forbidden[Project2]}"
  row "QtQuick, QML or Designer plugins loaded" "${forbidden[bare]:-none}" "${forbidden[Project2]:-none}" "" \
    "none" "$result"

  # Both windows must be the same size, or the comparison means nothing.
  check test "${window[bare]%%+*}" = "${window[Project2]%%+*}"
  [[ $result == ok ]] || row "window size" "${window[bare]%%+*}" "${window[Project2]%%+*}" "" "same" "$result"
fi
{
  echo
  echo "Window ${window[bare]%%+*}; load average $load_before before, $load_after after; raw figures in $results"
  if [[ ${#names[@]} -eq 2 ]]; then
    echo "Fastest start-ups: bare window ${fastest[bare]} ms, Project2 ${fastest[Project2]} ms" \
      "($(awk -v a="${fastest[Project2]}" -v b="${fastest[bare]}" 'BEGIN { printf "%.2f", a / b }')x)"
  fi
} >>"$summary"
cat "$summary"
exit "$missed"
