#!/usr/bin/env bash
# Runs one fuzzer as the test command does: every seed of its corpus once, then fuzzing
# for LAUNCHER_FUZZ_SECONDS seconds (60 by default). What it finds beyond the seeds is
# kept in <work>/corpus for the next run; an input that fails is written to
# <work>/artifacts and fails the test.
#   run_fuzzer.sh <fuzzer> <seed corpus> <work folder>
set -euo pipefail
fuzzer=$1
seeds=$2
work=$3
seconds=${LAUNCHER_FUZZ_SECONDS:-60}
mkdir -p "$work/corpus" "$work/artifacts"

echo "== Seeds: $seeds"
"$fuzzer" -runs=0 -error_exitcode=1 -artifact_prefix="$work/artifacts/" "$seeds"

echo "== Fuzzing for $seconds s"
# Inputs of up to 4 KiB: a whole design (34 KiB) is read some fifty times slower than a
# page of one, and what the reader does is all there in a page. New inputs go into the
# first folder; the seeds stay as they are.
"$fuzzer" -max_total_time="$seconds" -max_len=4096 -error_exitcode=1 -timeout=30 -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" "$work/corpus" "$seeds"
