# Timing helpers shared by the comparison scripts (sourced). best_time reads $runs.
seconds() {  # wall time of "$@" in seconds; its output is dropped
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}
best_time() {  # best of $runs runs
  local best="" t
  for ((i = 0; i < runs; i++)); do
    t=$(seconds "$@")
    if [[ -z "$best" ]] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
  done
  echo "$best"
}
