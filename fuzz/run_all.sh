#!/usr/bin/env bash
# Runs fuzz targets one after another, a single process each for a bounded
# time, keeping each target's corpus in CORPUS/<target> (put seeds there
# first) and what it finds in CORPUS/findings; prints executions, corpus
# size and findings per target.
#
#   fuzz/run_all.sh BUILD_DIR SECONDS CORPUS [TARGET...]   (default: every target)
set -uo pipefail

build=${1:?usage: run_all.sh BUILD_DIR SECONDS CORPUS [TARGET...]}
seconds=${2:?usage: run_all.sh BUILD_DIR SECONDS CORPUS [TARGET...]}
corpus=${3:?usage: run_all.sh BUILD_DIR SECONDS CORPUS [TARGET...]}
shift 3
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in "$build"/fuzz/*_fuzz; do targets+=("$(basename "$t" _fuzz)"); done
fi
mkdir -p "$corpus/findings" "$corpus/logs"

printf '%-14s %12s %8s %10s %s\n' target executions files bytes findings
for t in "${targets[@]}"; do
  mkdir -p "$corpus/$t"
  log=$corpus/logs/$t.log
  "$build/fuzz/${t}_fuzz" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=4096 \
    -artifact_prefix="$corpus/findings/$t-" -print_final_stats=1 "$corpus/$t" > "$log" 2>&1
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -n 1)
  files=$(find "$corpus/$t" -type f | wc -l)
  bytes=$(du -sb "$corpus/$t" | cut -f1)
  found=$(find "$corpus/findings" -name "$t-*" | wc -l)
  printf '%-14s %12s %8s %10s %s\n' "$t" "${runs:-?}" "$files" "$bytes" "$found"
done
