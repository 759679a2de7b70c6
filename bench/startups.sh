# Sourced by the benchmark scripts: reading the watcher's reports, and start-ups of the
# programs alternated run by run, so that whatever the machine does meanwhile falls on
# both alike. The caller defines `startup NAME FILE` and sets $results.

value() { awk -v key="$1" '$1 == key { print $2; exit }' "$2"; }
median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# alternate_startups RUNS NAME...: one start-up of each first, to fill the page cache and
# fontconfig's caches, then RUNS of each into $results/startup-NAME-I.txt, the order
# reversed every other run.
alternate_startups() {
  local runs=$1 name i
  shift
  local names=("$@") order
  for name in "${names[@]}"; do
    startup "$name" "$results/warmup-$name.txt"
  done
  for i in $(seq "$runs"); do
    order=("${names[@]}")
    ((i % 2 == 0)) && order=($(printf '%s\n' "${names[@]}" | tac))
    for name in "${order[@]}"; do
      startup "$name" "$results/startup-$name-$i.txt"
    done
  done
}

# startup_figures NAME...: from the start-ups above, the median and the fastest first
# frame (ms) into frame[NAME] and fastest[NAME], the window's geometry into window[NAME].
startup_figures() {
  local name
  for name in "$@"; do
    frame[$name]=$(for f in "$results"/startup-"$name"-*.txt; do value first_frame_ms "$f"; done | median)
    fastest[$name]=$(for f in "$results"/startup-"$name"-*.txt; do value first_frame_ms "$f"; done | sort -g | head -n1)
    window[$name]=$(value window "$results/startup-$name-1.txt")
  done
}
