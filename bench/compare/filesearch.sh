#!/usr/bin/env bash
# Folder search of a generated tree of 1,000,000 files (1,000 folders of 1,000 files, five
# extensions): orvalis-probe find against GNU find with the equivalent options, once with an
# extension filter and once with a regular expression on the file name. Prints seconds (best
# of RUNS, output to /dev/null) and the ratio our time / find's time (goal: at most 1.5).
# The tree lives in a tmpfs mounted for the run when possible, else under /dev/shm or
# /tmp; it is deleted at the end.
# Environment: ORVALIS_BIN (the orvalis program; the probe is found beside its build),
# PROBE (overrides the probe path), FILES_PER_FOLDER (default 1000), RUNS (default 3).
set -euo pipefail
probe=${PROBE:-$(dirname "${ORVALIS_BIN:-build-bench/src/orvalis}")/../tools/probe/orvalis-probe}
[[ -x "$probe" ]] || { echo "orvalis-probe not found at $probe" >&2; exit 1; }
per_folder=${FILES_PER_FOLDER:-1000}
runs=${RUNS:-3}

work=$(mktemp -d)
mounted=""
cleanup() {
  if [[ -n "$mounted" ]]; then umount "$work" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
if mount -t tmpfs -o size=4g,nr_inodes=2000000 tmpfs "$work" 2>/dev/null; then
  mounted=1
  where="tmpfs mounted for the run"
elif [[ -d /dev/shm && -w /dev/shm ]]; then
  rmdir "$work"
  work=$(mktemp -d -p /dev/shm)
  where="/dev/shm"
else
  where="$(df --output=fstype "$work" | tail -1) under /tmp"
fi
tree="$work/tree"

python3 - "$tree" "$per_folder" <<'PY'
import os, sys
root, per = sys.argv[1], int(sys.argv[2])
exts = ("txt", "log", "md", "c", "dat")
n = 0
for a in range(10):
    for b in range(10):
        for c in range(10):
            d = os.path.join(root, "a%d" % a, "b%d" % b, "c%d" % c)
            os.makedirs(d)
            for _ in range(per):
                fd = os.open(os.path.join(d, "file%07d.%s" % (n, exts[n % 5])), os.O_CREAT | os.O_WRONLY, 0o644)
                os.close(fd)
                n += 1
PY
files=$(find "$tree" -type f | wc -l)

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

same_count() {  # both commands print the same number of paths
  local ours theirs
  ours=$(eval "$1" | wc -l)
  theirs=$(eval "$2" | wc -l)
  [[ "$ours" == "$theirs" ]] || { echo "result counts differ: $ours against $theirs" >&2; exit 1; }
  echo "$ours"
}

echo "Tree: $files files in 1,000 folders ($where); best of $runs runs"
printf '%-28s %8s %10s %8s %8s\n' search found "orvalis s" "find s" ratio
run() {  # label, our command, find command
  local found ours theirs ratio
  found=$(same_count "$2" "$3")
  ours=$(best_time bash -c "$2")
  theirs=$(best_time bash -c "$3")
  ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.2f", a / b }')
  printf '%-28s %8s %10s %8s %8s\n' "$1" "$found" "$ours" "$theirs" "$ratio"
}
run "extension txt" "'$probe' find '$tree' --ext txt" "find '$tree' -type f -iname '*.txt'"
# Every accepted file is stat'ed (its size and time are kept); find -type f needs no stat,
# find -printf '%s' does.
run "all files" "'$probe' find '$tree'" "find '$tree' -type f"
run "all files, find with sizes" "'$probe' find '$tree'" "find '$tree' -type f -printf '%s %p\\n'"
run "name regex 7\$" "'$probe' find '$tree' --regex --name '7\$'" \
  "find '$tree' -type f -regextype posix-extended -iregex '.*/[^/]*7\.[^./]*'"
