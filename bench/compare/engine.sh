#!/usr/bin/env bash
# Whole-process conversions, windows-1252 -> UTF-8 with LF -> CRLF, as a run converts files:
# engine-convert (one conversion job: load with detection, line-break step, write to a
# temporary file renamed over the target) against iconv piped into sed 's/$/\r/', on
#  - one file of 100 MB, and
#  - 10,000 files of 4 KB (the tools run once per file, as a shell loop must call them; two
#    processes per file take tens of milliseconds, so the loop runs over the first
#    TOOL_FILES files once and its time is given per file),
# all in the page cache, every output written new. cp of the same files is the floor of
# plain file copying. Prints seconds (best of RUNS), the ratio tools time / our time per
# file (above 1.0: we are faster) and checks that the outputs are identical.
# Environment: BENCH_BIN (the benchmark build's bench folder), CONVERT (overrides the program
# path), RUNS (default 5), FILES (default 10000), TOOL_FILES (default 1000).
set -euo pipefail
convert=${CONVERT:-${BENCH_BIN:-build-bench/bench}/conversion/engine-convert}
[[ -x "$convert" ]] || { echo "engine-convert not found at $convert" >&2; exit 1; }
runs=${RUNS:-5}
files=${FILES:-10000}
tool_files=${TOOL_FILES:-1000}
((tool_files > files)) && tool_files=$files
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/small" "$work/large"

# Western European prose in windows-1252: ASCII words with about one accented letter, euro
# sign or typographic quote in 25 characters, LF line ends.
python3 - "$work" "$files" <<'PY'
import random, sys
work, files = sys.argv[1], int(sys.argv[2])
special = bytes([0xE9, 0xE8, 0xFC, 0xF6, 0xE4, 0xDF, 0xE7, 0xE0, 0x80, 0x93, 0x94, 0xC9])
def prose(size, seed):
    rng = random.Random(seed)
    out, col = bytearray(), 0
    while len(out) < size:
        for _ in range(rng.randint(1, 10)):
            out.append(special[rng.randrange(12)] if rng.randrange(25) == 0 else 97 + rng.randrange(26))
        col += 8
        out.append(10 if col > 70 else 32)
        if col > 70:
            col = 0
    return bytes(out[:size - 1]) + b"\n"
with open(f"{work}/large/large.txt", "wb") as f:
    f.write(prose(100 << 20, 1252))
for i in range(files):
    with open(f"{work}/small/f{i:05d}.txt", "wb") as f:
        f.write(prose(4096, i))
PY
cat "$work/large/large.txt" "$work"/small/* >/dev/null  # into the page cache

source "$(dirname "$0")/timing.sh"
fresh() { rm -rf "$work/$1"; mkdir -p "$work/$1"; }

ours_large() { fresh ours_large; "$convert" 1252 65001 crlf "$work/large/large.txt" "$work/ours_large"; }
tools_large() {
  fresh tools_large
  iconv -f CP1252 -t UTF-8 "$work/large/large.txt" | sed 's/$/\r/' >"$work/tools_large/large.txt"
}
cp_large() { fresh cp_large; cp "$work/large/large.txt" "$work/cp_large/"; }
ours_small() { fresh ours_small; "$convert" 1252 65001 crlf "$work/small" "$work/ours_small"; }
tools_small() {
  fresh tools_small
  local n=0
  for f in "$work"/small/*; do
    ((n++ < tool_files)) || break
    iconv -f CP1252 -t UTF-8 "$f" | sed 's/$/\r/' >"$work/tools_small/${f##*/}"
  done
}
cp_small() { fresh cp_small; cp -r "$work/small/." "$work/cp_small/"; }

ol=$(best_time ours_large)
tl=$(best_time tools_large)
cl=$(best_time cp_large)
os=$(best_time ours_small)
ts=$(seconds tools_small)
cs=$(best_time cp_small)
cmp -s "$work/ours_large/large.txt" "$work/tools_large/large.txt" || { echo "100 MB output differs" >&2; exit 1; }
for f in "$work"/tools_small/*; do
  cmp -s "$f" "$work/ours_small/${f##*/}" || { echo "4 KB output ${f##*/} differs" >&2; exit 1; }
done

per_file() { awk -v t="$1" -v n="$2" 'BEGIN { printf "%.1f", t / n * 1e6 }'; }
echo "windows-1252 -> UTF-8, LF -> CRLF; page cache; best of ${runs} runs (tool loop: one run over ${tool_files} files)"
printf '%-24s %14s %14s %8s %10s\n' "case" "engine" "iconv|sed" "ratio" "cp"
printf '%-24s %12s s %12s s %8s %8s s\n' "1 file of 100 MB" "$ol" "$tl" \
  "$(awk -v a="$tl" -v b="$ol" 'BEGIN { printf "%.2f", a / b }')" "$cl"
printf '%-24s %11s us %11s us %8s %7s us\n' "$files files of 4 KB" "$(per_file "$os" "$files")" \
  "$(per_file "$ts" "$tool_files")" \
  "$(awk -v a="$ts" -v m="$tool_files" -v b="$os" -v n="$files" 'BEGIN { printf "%.1f", (a / m) / (b / n) }')" \
  "$(per_file "$cs" "$files")"
echo "(4 KB rows: time per file; engine and cp over all ${files} files)"
