#!/usr/bin/env bash
# Natural sort of 100,000 generated file names: our natural order (SortStrArrayRange with
# saNatural, bench/textproc2/natsort_lines) against GNU sort -V on the same file, whole
# processes with output to /dev/null. Prints seconds (best of RUNS) and the ratio
# sort time / our time (above 1.0: we are faster).
# Environment: BENCH_BIN (the benchmark build's bench folder), COUNT (default 100000),
# RUNS (default 5).
set -euo pipefail
bin=${BENCH_BIN:-build-bench/bench}/textproc2
[[ -x "$bin/natsort_lines" && -x "$bin/names_file" ]] || { echo "natsort_lines not found in $bin" >&2; exit 1; }
count=${COUNT:-100000}
runs=${RUNS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
names="$work/names.txt"
"$bin/names_file" "$count" >"$names"

best_time() {  # best wall time of RUNS runs of "$@", in seconds
  local best="" t
  for ((i = 0; i < runs; i++)); do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
    if [[ -z "$best" ]] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
  done
  awk -v t="$best" 'BEGIN { printf "%.3f", t }'
}

# Both must produce every line once.
[[ $("$bin/natsort_lines" "$names" | wc -l) -eq $count ]] || { echo "natsort_lines lost lines" >&2; exit 1; }

echo "Input: $count file names ($(wc -c <"$names") bytes); best of $runs runs"
ours=$(best_time "$bin/natsort_lines" "$names")
theirs_c=$(LC_ALL=C best_time sort -V "$names")
theirs_utf8=$(LC_ALL=C.UTF-8 best_time sort -V "$names")
printf '%-28s %10s\n' "natsort_lines (saNatural)" "$ours"
printf '%-28s %10s  ratio %s\n' "sort -V, LC_ALL=C" "$theirs_c" "$(awk -v a="$theirs_c" -v b="$ours" 'BEGIN { printf "%.2f", a / b }')"
printf '%-28s %10s  ratio %s\n' "sort -V, LC_ALL=C.UTF-8" "$theirs_utf8" "$(awk -v a="$theirs_utf8" -v b="$ours" 'BEGIN { printf "%.2f", a / b }')"
