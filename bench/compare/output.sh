#!/usr/bin/env bash
# Whole-process split and join through one conversion job (orvalis-probe export/join) against
# coreutils, all files in the page cache, every output written new:
#  - one file of 100 MB (ASCII prose, LF lines) split into 1,000 parts by size
#    (--split-chars vs split -n 1000) and by lines (--split-lines vs split -l);
#  - 10,000 files of 4 KB joined into one (join vs cat).
# The job writes every part atomically (temporary file, renamed over the target); the tools
# write in place. Prints seconds (best of RUNS), the ratio tools time / our time (above 1.0:
# we are faster) and checks the outputs: the size parts put together give the input, the line
# parts hold every line, the joined file equals cat's.
# Environment: BENCH_BIN (the benchmark build's bench folder), PROBE (overrides the program
# path), RUNS (default 3), FILES (default 10000).
set -euo pipefail
probe=${PROBE:-${BENCH_BIN:-build-bench/bench}/../tools/probe/orvalis-probe}
[[ -x "$probe" ]] || { echo "orvalis-probe not found at $probe" >&2; exit 1; }
runs=${RUNS:-3}
files=${FILES:-10000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/small"

python3 "$(dirname "$0")/prose_files.py" "$work" "$files"
cat "$work/large.txt" "$work"/small/* >/dev/null  # into the page cache

size=$(stat -c %s "$work/large.txt")
chars=$(((size + 999) / 1000))
lines=$(wc -l <"$work/large.txt")
per_part=$(((lines + 999) / 1000))

source "$(dirname "$0")/timing.sh"
fresh() { rm -rf "$work/$1"; mkdir -p "$work/$1"; }

ours_chars() { fresh ours_chars; "$probe" export --split-chars "$chars" "$work/large.txt" "$work/ours_chars/part.txt"; }
tools_chars() { fresh tools_chars; (cd "$work/tools_chars" && split -n 1000 "$work/large.txt" part-); }
ours_lines() { fresh ours_lines; "$probe" export --split-lines "$per_part" "$work/large.txt" "$work/ours_lines/part.txt"; }
tools_lines() { fresh tools_lines; (cd "$work/tools_lines" && split -l "$per_part" "$work/large.txt" part-); }
ours_join() { fresh ours_join; "$probe" join "$work/ours_join/all.txt" "$work"/small/*; }
tools_join() { fresh tools_join; cat "$work"/small/* >"$work/tools_join/all.txt"; }

report() {  # name ours tools
  awk -v n="$1" -v o="$2" -v t="$3" 'BEGIN { printf "%-34s ours %7.3f s   tools %7.3f s   ratio %.2f\n", n, o, t, t / o }'
}

echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
report "split 100 MB into 1,000 by size" "$(best_time ours_chars)" "$(best_time tools_chars)"
cmp -s "$work/large.txt" <(cat "$work"/ours_chars/part-*.txt) || { echo "size parts differ from the input" >&2; exit 1; }
[[ $(ls "$work/ours_chars" | wc -l) -eq 1000 ]] || { echo "not 1,000 size parts" >&2; exit 1; }
report "split 100 MB into 1,000 by lines" "$(best_time ours_lines)" "$(best_time tools_lines)"
# Each part holds its lines without the break after the last; the final line break of the
# text ends the last line and opens no part.
ours_line_count=$(cat "$work"/ours_lines/part-*.txt | wc -l)
ours_parts=$(ls "$work/ours_lines" | wc -l)
[[ $((ours_line_count + ours_parts)) -eq $lines ]] || { echo "line parts lost lines" >&2; exit 1; }
report "join $files files of 4 KB" "$(best_time ours_join)" "$(best_time tools_join)"
cmp -s "$work/ours_join/all.txt" "$work/tools_join/all.txt" || { echo "joined output differs from cat" >&2; exit 1; }
