#!/usr/bin/env bash
# What a clean clone's ./test.sh costs: clones the committed tree (HEAD) into a temporary
# folder, runs ./test.sh there without the compiler cache, and prints the CPU minutes (user
# + system) and the wall time. CI may run on 2 cores: the CPU minutes / 2 are about its wall
# time. Keep the total under 40 CPU-minutes (CONTRIBUTING.md). On many cores the same work
# counts more CPU time (the cores contend); CORES=2 pins the run to two of them, as CI may be.
# Usage: tools/clean_clone_cost.sh [REV]   (default HEAD; KEEP=1 keeps the clone; CORES=N)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
rev=${1:-HEAD}
work=$(mktemp -d)
[[ "${KEEP:-0}" == 1 ]] || trap 'rm -rf "$work"' EXIT
git clone -q --no-hardlinks "$repo" "$work/clone"
git -C "$work/clone" checkout -q "$rev"
cd "$work/clone"
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
status=0
pin=()
if [[ -n "${CORES:-}" ]]; then
  first=$(($(nproc) - CORES))
  ((first >= 0)) || first=0
  pin=(taskset -c "$first-$(($(nproc) - 1))")
fi
CCACHE_DISABLE=1 "${pin[@]}" /usr/bin/time -f '%U %S %e' -o "$work/time" ./test.sh >"$work/log" 2>&1 || status=$?
read -r user sys wall <"$work/time"
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
grep -E 'tests passed|tests failed' "$work/log" || true
awk -v u="$user" -v s="$sys" -v w="$wall" -v lb="$load_before" -v la="$load_after" -v n="$("${pin[@]}" nproc)" 'BEGIN {
  printf "clean clone ./test.sh: %.1f CPU-minutes (user %.1f + system %.1f), wall %.1f min on %d cores (load %s -> %s)\n",
         (u + s) / 60, u / 60, s / 60, w / 60, n, lb, la }'
if ((status != 0)); then
  echo "./test.sh failed (exit $status); its last lines:" >&2
  tail -40 "$work/log" >&2
fi
[[ "${KEEP:-0}" == 1 ]] && echo "clone kept in $work/clone"
exit $status
