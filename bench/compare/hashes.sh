#!/usr/bin/env bash
# MD5, SHA-1, SHA-256 and SHA-512 of a 1 GB file in the page cache: orvalis-probe against
# md5sum, sha1sum, sha256sum and sha512sum. Prints seconds (best of RUNS) and the ratio
# tool time / our time (above 1.0: we are faster).
# Environment: ORVALIS_BIN (the orvalis program; the probe is found beside its build),
# PROBE (overrides the probe path), SIZE_MB (default 1000), RUNS (default 3).
set -euo pipefail
probe=${PROBE:-$(dirname "${ORVALIS_BIN:-build-bench/src/orvalis}")/../tools/probe/orvalis-probe}
[[ -x "$probe" ]] || { echo "orvalis-probe not found at $probe" >&2; exit 1; }
size_mb=${SIZE_MB:-1000}
runs=${RUNS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file="$work/data.bin"
head -c "$((size_mb * 1000000))" /dev/urandom >"$file"
cat "$file" >/dev/null  # into the page cache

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

echo "File: ${size_mb} MB in the page cache; best of ${runs} runs"
if grep -qw sha_ni /proc/cpuinfo; then echo "CPU: SHA extensions present"; else echo "CPU: no SHA extensions"; fi
printf '%-8s %10s %10s %12s %8s\n' algo "orvalis s" "tool s" tool ratio
for pair in "5003 md5sum MD5" "7001 sha1sum SHA-1" "7003 sha256sum SHA-256" "7005 sha512sum SHA-512"; do
  read -r id tool name <<<"$pair"
  ours=$(best_time "$probe" hash "$id" "$file")
  theirs=$(best_time "$tool" "$file")
  ratio=$(awk -v a="$theirs" -v b="$ours" 'BEGIN { printf "%.2f", a / b }')
  printf '%-8s %10s %10s %12s %8s\n' "$name" "$ours" "$theirs" "$tool" "$ratio"
done
