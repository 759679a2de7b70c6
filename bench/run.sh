#!/usr/bin/env bash
# Measures the launcher against the same window written the ordinary Qt way (the design
# as a stock Designer form, compiled by uic) and against two floors, a bare Qt window of
# the same size and the same with one line of text, all side by side in one run: time to
# the first painted frame under Xvfb, peak resident set at that frame, the cost of
# sitting idle, and the instructions to the first frame under callgrind. Prints a table
# of medians and ratios and exits 1 when a target is missed, so it serves as a check.
#
#   bench/run.sh                      # 41 start-ups of each, alternated
#   BENCH_RUNS=15 bench/run.sh        # fewer (at least 10), for a rough figure
#
# Builds into build-bench/ (BENCH_BUILD_DIR to change it); every run's raw output is
# kept in build-bench/bench-results/, the callgrind profiles with it.
set -euo pipefail

# Single start-ups spread by a tenth even on a quiet machine: medians of 21 were seen
# 0.1x apart, medians of 41 held to 0.01x.
source "$(dirname "$0")/prepare.sh" 41
idle_seconds=${BENCH_IDLE_SECONDS:-10}

cmake --build "$build" -j 2 --target bench
cmake --build "$build" -j 2 --target Project2 >"$build/project2-build.log" 2>&1 ||
  echo "Project2 does not build (see $build/project2-build.log)" >&2

watch=$build/bench/first_frame
probe=$build/bench/libpaint_probe.so
declare -A program=([bare]=$build/bench/bare_window [text]=$build/bench/text_window
                    [ordinary]=$build/bench/ordinary_window [Project2]=$build/window/Project2
                    [fitted]=$build/window/Project2 [direct]=$build/window/Project2)
# Too large at 200 % for Xvfb's 1024x768, the launcher opens at 133 %: against the same
# started at 133 %, the fit's own cost.
declare -A scale_env=([fitted]=QT_SCALE_FACTOR=2 [direct]=QT_SCALE_FACTOR=1.33)
declare -A title=([bare]="bare window" [text]="one line of text" [ordinary]="the ordinary Qt way"
                  [Project2]=Project2)
names=()
for name in bare text ordinary Project2; do
  if [[ -x ${program[$name]} ]]; then
    names+=("$name")
  else
    echo "${title[$name]} is not built: not measured" >&2
  fi
done

open_results bench-results

# The same bare environment for every program. Without a session bus address Qt would
# try to start a bus daemon through X during start-up.
mkdir -m 700 "$work/runtime"
run_env=(env -i HOME="$HOME" PATH="$PATH" LANG=C.UTF-8 XDG_RUNTIME_DIR="$work/runtime"
         DBUS_SESSION_BUS_ADDRESS=disabled:)

startup() { # name, output file, watcher options...
  local name=$1 file=$2
  shift 2
  "${run_env[@]}" DISPLAY="$display" ${scale_env[$name]:-} "$watch" "$@" -- "${program[$name]}" >"$file"
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
echo "Start-up: $runs runs of each on Xvfb $display, alternated (load average $load_before)"
# Other work on the machine slows every program by much the same milliseconds, which
# flatters the ratios: a loaded run reads nearer 1 than a quiet one.
if awk -v load="${load_before%% *}" -v cpus="$(nproc)" 'BEGIN { exit !(load > cpus / 2) }'; then
  echo "warning: the machine is busy; the start-up ratios will read nearer 1 than on a quiet one" >&2
fi

alternate_startups "$runs" "${names[@]}"
if [[ -x ${program[Project2]} ]]; then
  echo "Start-up at a fitted scale: $runs runs, against the same scale given directly"
  alternate_startups "$runs" fitted direct
fi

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
if [[ -x ${program[Project2]} ]]; then
  echo "Instructions to the first frame: callgrind on the X platform, on Xvfb"
  "${run_env[@]}" DISPLAY="$display" LD_PRELOAD="$probe" \
    valgrind --tool=callgrind --callgrind-out-file="$results/callgrind-Project2-xcb.out" \
    "${program[Project2]}" 2>"$results/callgrind-Project2-xcb.log"
fi
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

declare -A frame fastest window hwm cpu wakeups repaints hover instructions forbidden
startup_figures "${names[@]}"
for name in "${names[@]}"; do
  hwm[$name]=$(for f in "$results"/startup-"$name"-*.txt; do value vm_hwm_kib "$f"; done | median)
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
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
ms() { printf %.1f "$1"; }
mib() { awk -v a="$1" 'BEGIN { printf "%.1f", a / 1024 }'; }
millions() { awk -v a="$1" 'BEGIN { printf "%.1f", a / 1e6 }'; }
is() { [[ -v frame[$1] ]]; }
unmeasured() { result=MISSED missed=1; }
# row MEASURE FORMAT ARRAY TARGET RESULT [RATIO-OF-Project2-TO...]: one program per column,
# then Project2 against the ordinary way and against the bare window.
row() {
  local measure=$1 format=$2 target=$4 result=$5 line name
  local -n values=$3
  line="| $measure |"
  for name in bare text ordinary Project2; do
    if [[ -v values[$name] ]]; then line+=" $("$format" "${values[$name]}") |"; else line+=" not built |"; fi
  done
  for name in ordinary bare; do
    if [[ ${6:-} == ratios && -v values[Project2] && -v values[$name] ]]; then
      line+=" $(ratio "${values[Project2]}" "${values[$name]}")x |"
    else
      line+=" |"
    fi
  done
  echo "$line $target | $result |" >>"$summary"
}
plain() { echo "$1"; }

{
  echo
  echo "| Measure | bare window | one line of text | the ordinary Qt way | Project2 |" \
    "Project2 vs ordinary | Project2 vs bare | target | result |"
  echo "| --- | ---: | ---: | ---: | ---: | ---: | ---: | --- | --- |"
} >"$summary"

if is Project2 && is ordinary; then
  check le "$(ratio "${frame[Project2]}" "${frame[ordinary]}")" 0.8
else
  unmeasured
fi
row "first frame on Xvfb, median of $runs (ms)" ms frame "<= 0.8x the ordinary way" "$result" ratios
row "first frame on Xvfb, fastest (ms)" ms fastest "" "" ratios

if is Project2 && is ordinary; then
  check le "$(ratio "${instructions[Project2]}" "${instructions[ordinary]}")" 0.5
else
  unmeasured
fi
row "instructions to first frame, callgrind (M)" millions instructions "<= 0.5x the ordinary way" "$result" ratios
# A bound of its own besides the ratio: the ordinary way grows with every Qt release, and
# what the launcher adds at start (a library, a request to the server) shows here first.
if is Project2; then
  check le "${instructions[Project2]}" 60000000
else
  unmeasured
fi
echo "| instructions to first frame, callgrind, Project2 alone (M) | | | |" \
  "${instructions[Project2]:+$(millions "${instructions[Project2]}")} | | | <= 60 M | $result |" >>"$summary"

if is Project2 && is bare; then
  check le "$(awk -v a="${hwm[Project2]}" -v b="${hwm[bare]}" 'BEGIN { print (a - b) / 1024 }')" 10
else
  unmeasured
fi
row "peak resident set at first frame (MiB)" mib hwm "<= bare window + 10 MiB" "$result" ratios

if is Project2; then
  startup_figures fitted direct
  fitted_ratio=$(ratio "${frame[fitted]}" "${frame[direct]}")
  check le "$fitted_ratio" 1.05
  echo "| first frame at 200 % fitted to 133 %, against started at 133 %, median (ms) |" \
    "| | | $(ms "${frame[fitted]}") against $(ms "${frame[direct]}") | ${fitted_ratio}x | |" \
    "<= 1.05x started at that scale | $result |" >>"$summary"
  xcb_instructions=$(awk '$1 == "totals:" { print $2 }' "$results/callgrind-Project2-xcb.out")
  echo "| instructions to first frame, callgrind on Xvfb (M) | | | | $(millions "$xcb_instructions") |" \
    "| | beside $(millions "${instructions[Project2]}") offscreen | |" >>"$summary"
  # Without repaints under the pointer the sweep missed the window, and the idle figures
  # below would say nothing about a hover fade left running.
  check test "${hover[Project2]}" -gt 0
  row "repaints during the pointer sweep" plain hover "> 0" "$result"
  check lt "${cpu[Project2]}" 1
  row "idle ${idle_seconds} s: CPU time (ms)" plain cpu "< 1" "$result"
  check test "${wakeups[Project2]}" -eq 0
  row "idle ${idle_seconds} s: wake-ups, all threads" plain wakeups "0" "$result"
  check test "${repaints[Project2]}" -eq 0
  row "idle ${idle_seconds} s: repaints" plain repaints "0" "$result"
  for name in "${names[@]}"; do forbidden[$name]=${forbidden[$name]:-none}; done
  check test "${forbidden[Project2]}" = none
  row "QtQuick, QML or Designer plugins loaded" plain forbidden "none" "$result"
fi

# The launcher and the floors must be the same size, or the ratios to them mean nothing.
# The ordinary window is its design's client area: its title bar and border would be the
# window manager's, drawn by another process.
sizes=()
for name in "${names[@]}"; do sizes+=("${title[$name]} ${window[$name]%%+*}"); done
if is Project2 && is bare; then
  check test "${window[bare]%%+*}" = "${window[Project2]%%+*}"
  [[ $result == ok ]] || echo "| window size | | | | | | | same as the bare window | MISSED |" >>"$summary"
fi
{
  echo
  echo "Windows: $(printf '%s, ' "${sizes[@]}" | sed 's/, $//'); load average $load_before before," \
    "$load_after after; raw figures in $results"
} >>"$summary"
cat "$summary"
exit "$missed"
