#!/usr/bin/env bash
# Line work against the tools that do it, whole process, all files in the page cache, every
# output written new; each pair checked for byte-identical output:
#   REPLACE a b c                                         vs  sed 's/a/b/g'
#   SELECT_LINES CONTAINING_TEXT x c + DELETE_LINES       vs  sed '/x/d'
#   PREPEND_TO_LINES ALL "> "                             vs  awk '{print "> " $0}'
#   line numbers on every line (line-actions-run numbers) vs  nl -ba -w7 -s' '
# on LINES lines (~50 bytes each, ending with a line break; 7 digits for 1,000,000 lines), and
#   splitting a file of 100 MB into 1,000 parts by size   vs  split -n 1000
#   splitting the same file into 1,000 parts by lines     vs  split -l
#   joining FILES files of 4 KB into one                  vs  cat
# through line-actions-run (list, numbers, split-chars, split-lines, join), which links the
# conversion engine alone (orvalis-probe loads Qt and its libraries first, about 0.3 s here).
# Outputs are removed before each run on both sides, so no run replaces an existing file
# (which the engine makes durable before it renames over it). The split parts of both sides
# put together give the input back; our line parts hold their lines without the break after
# the last.
# Prints seconds (best of RUNS), the ratio our time / the tool's time (at most 1.5 is the
# goal: "ok", above it "SLOW") and whether the outputs agree.
# Environment: BENCH_BIN (the benchmark build's bench folder), LINEACTS (overrides the
# program path), LINES (default 1000000), FILES (default 10000), RUNS (default 5).
set -euo pipefail
lineacts=${LINEACTS:-${BENCH_BIN:-build-bench/bench}/conversion/line-actions-run}
[[ -x "$lineacts" ]] || { echo "line-actions-run not found at $lineacts" >&2; exit 1; }
lines=${LINES:-1000000}
files=${FILES:-10000}
runs=${RUNS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C
mkdir -p "$work/small"

python3 - "$work" "$lines" <<'PY'
import random, sys
work, n = sys.argv[1], int(sys.argv[2])
random.seed(45)
words = ["alpha", "beta", "gamma", "delta", "omega", "kappa", "sigma", "theta", "xenon"]
with open(f"{work}/lines.txt", "w") as f:
    for i in range(n):
        f.write(" ".join(random.choice(words) for _ in range(7)) + " " + str(i) + "\n")
PY
python3 "$(dirname "$0")/prose_files.py" "$work" "$files"
cat "$work/lines.txt" "$work/large.txt" "$work"/small/* >/dev/null  # into the page cache

printf 'REPLACE a b c\n' >"$work/replace.list"
printf 'SELECT_LINES CONTAINING_TEXT x c\nDELETE_LINES SELECTED\n' >"$work/delete.list"
printf 'PREPEND_TO_LINES ALL "> "\n' >"$work/prepend.list"
size=$(stat -c %s "$work/large.txt")
chars=$(((size + 999) / 1000))
large_lines=$(wc -l <"$work/large.txt")
per_part=$(((large_lines + 999) / 1000))

source "$(dirname "$0")/timing.sh"
fresh() { rm -rf "$work/$1"; mkdir -p "$work/$1"; }

ours_replace() { rm -f "$work/ours.replace"; "$lineacts" list "$work/replace.list" "$work/lines.txt" "$work/ours.replace"; }
tool_replace() { rm -f "$work/tool.replace"; sed 's/a/b/g' "$work/lines.txt" >"$work/tool.replace"; }
ours_delete() { rm -f "$work/ours.delete"; "$lineacts" list "$work/delete.list" "$work/lines.txt" "$work/ours.delete"; }
tool_delete() { rm -f "$work/tool.delete"; sed '/x/d' "$work/lines.txt" >"$work/tool.delete"; }
ours_prepend() { rm -f "$work/ours.prepend"; "$lineacts" list "$work/prepend.list" "$work/lines.txt" "$work/ours.prepend"; }
tool_prepend() { rm -f "$work/tool.prepend"; awk '{print "> " $0}' "$work/lines.txt" >"$work/tool.prepend"; }
ours_numbers() { rm -f "$work/ours.numbers"; "$lineacts" numbers "$work/lines.txt" "$work/ours.numbers"; }
tool_numbers() { rm -f "$work/tool.numbers"; nl -ba -w7 -s' ' "$work/lines.txt" >"$work/tool.numbers"; }
ours_split_size() { fresh ours_size; "$lineacts" split-chars "$chars" "$work/large.txt" "$work/ours_size/part.txt"; }
tool_split_size() { fresh tool_size; (cd "$work/tool_size" && split -n 1000 "$work/large.txt" part-); }
ours_split_lines() { fresh ours_lines; "$lineacts" split-lines "$per_part" "$work/large.txt" "$work/ours_lines/part.txt"; }
tool_split_lines() { fresh tool_lines; (cd "$work/tool_lines" && split -l "$per_part" "$work/large.txt" part-); }
ours_join() { fresh ours_join; "$lineacts" join "$work/ours_join/all.txt" "$work"/small/*; }
tool_join() { fresh tool_join; cat "$work"/small/* >"$work/tool_join/all.txt"; }

check() {  # name: the outputs of both sides agree
  case $1 in
    split_size)
      cmp -s "$work/large.txt" <(cat "$work"/ours_size/part-*.txt) && [[ $(ls "$work/ours_size" | wc -l) -eq 1000 ]] ;;
    split_lines)
      # Each part holds its lines without the break after its last line.
      cmp -s "$work/large.txt" <(for p in "$work"/ours_lines/part-*.txt; do cat "$p"; echo; done) &&
        [[ $(ls "$work/ours_lines" | wc -l) -eq $(ls "$work/tool_lines" | wc -l) ]] ;;
    join) cmp -s "$work/ours_join/all.txt" "$work/tool_join/all.txt" ;;
    *) cmp -s "$work/ours.$1" "$work/tool.$1" ;;
  esac
}

echo "line work against the tools, whole process, page cache; best of ${runs} runs; load: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-32s %10s %10s %10s %s\n' "row" "ours" "tool" "ours/tool" "identical"
for row in replace:"REPLACE vs sed s///g" delete:"SELECT+DELETE_LINES vs sed /x/d" \
  prepend:"PREPEND_TO_LINES vs awk" numbers:"line numbers vs nl" split_size:"split 100 MB by size vs split" \
  split_lines:"split 100 MB by lines vs split" join:"join $files files vs cat"; do
  name=${row%%:*}
  o=$(best_time "ours_$name")
  t=$(best_time "tool_$name")
  same=yes
  check "$name" || same=no
  r=$(awk -v a="$o" -v b="$t" 'BEGIN { printf "%.2f", a / b }')
  mark=$(awk -v r="$r" 'BEGIN { print (r <= 1.5 ? "ok  " : "SLOW") }')
  printf '%-32s %8s s %8s s %5s %s %s\n' "${row#*:}" "$o" "$t" "$r" "$mark" "$same"
done
