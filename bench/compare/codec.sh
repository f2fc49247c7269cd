#!/usr/bin/env bash
# Whole-process conversions of a 100 MB text file: orvalis-probe codec against iconv, on the
# same file in the page cache. Prints seconds (best of RUNS), the ratio iconv time / our
# time (above 1.0: we are faster), whether both outputs are byte-identical, and our peak
# memory as a multiple of the input size. Also times detection over the whole file.
# Environment: ORVALIS_BIN (the orvalis program; the probe is found beside its build),
# PROBE (overrides the probe path), SIZE_MB (default 100), RUNS (default 5).
set -euo pipefail
probe=${PROBE:-$(dirname "${ORVALIS_BIN:-build-bench/src/orvalis}")/../tools/probe/orvalis-probe}
[[ -x "$probe" ]] || { echo "orvalis-probe not found at $probe" >&2; exit 1; }
size_mb=${SIZE_MB:-100}
runs=${RUNS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Western European prose in UTF-8: ASCII words with about one accented letter, euro sign or
# typographic quote in 25 characters, LF line ends.
python3 - "$work/utf8.txt" "$size_mb" <<'PY'
import random, sys
random.seed(1252)
special = "éèüöäßçàÉ€“”"
letters = "abcdefghijklmnopqrstuvwxyz"
words = []
for _ in range(5000):
    w = "".join(random.choice(special) if random.random() < 0.04 else random.choice(letters)
                for _ in range(random.randint(1, 10)))
    words.append(w)
target = int(sys.argv[2]) * 1000000
line, out, size = [], [], 0
block = []
while size < target:
    line = " ".join(random.choice(words) for _ in range(11)) + "\n"
    block.append(line)
    size += len(line.encode())
with open(sys.argv[1], "w", encoding="utf-8", newline="") as f:
    f.write("".join(block))
PY
iconv -f UTF-8 -t CP1252 "$work/utf8.txt" >"$work/cp1252.txt"
cat "$work/utf8.txt" "$work/cp1252.txt" >/dev/null  # into the page cache

best_time() {  # best wall time of RUNS runs of "$@", in seconds
  local best="" t
  for ((i = 0; i < runs; i++)); do
    local start end
    start=$(date +%s.%N)
    "$@"
    end=$(date +%s.%N)
    t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
    if [[ -z "$best" ]] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
  done
  awk -v t="$best" 'BEGIN { printf "%.3f", t }'
}

run_iconv() { iconv -f "$1" -t "$2" "$3" >"$4"; }
run_probe() { rm -f "$4"; "$probe" codec "$1" "$2" "$3" "$4"; }

echo "File: $(($(stat -c %s "$work/utf8.txt") / 1000000)) MB of UTF-8 text ($(stat -c %s "$work/cp1252.txt") bytes as windows-1252), page cache; best of ${runs} runs"
printf '%-24s %10s %10s %8s %10s %12s\n' conversion "orvalis s" "iconv s" ratio identical "peak memory"
for case in "UTF-8->UTF-16LE 65001 1200 UTF-8 UTF-16LE utf8.txt" \
            "windows-1252->UTF-8 1252 65001 CP1252 UTF-8 cp1252.txt" \
            "UTF-8->windows-1252 65001 1252 UTF-8 CP1252 utf8.txt"; do
  read -r name from to ifrom ito input <<<"$case"
  in="$work/$input"
  ours=$(best_time run_probe "$from" "$to" "$in" "$work/ours.out")
  theirs=$(best_time run_iconv "$ifrom" "$ito" "$in" "$work/iconv.out")
  ratio=$(awk -v a="$theirs" -v b="$ours" 'BEGIN { printf "%.2f", a / b }')
  same=no
  cmp -s "$work/ours.out" "$work/iconv.out" && same=yes
  rm -f "$work/ours.out"
  peak_kb=$(/usr/bin/time -f %M "$probe" codec "$from" "$to" "$in" "$work/ours.out" 2>&1 >/dev/null | tail -1)
  peak=$(awk -v k="$peak_kb" -v s="$(stat -c %s "$in")" 'BEGIN { printf "%.2fx", k * 1024 / s }')
  printf '%-24s %10s %10s %8s %10s %12s\n' "$name" "$ours" "$theirs" "$ratio" "$same" "$peak"
done
detect_quiet() { "$probe" codec detect "$1" >/dev/null; }
detect=$(best_time detect_quiet "$work/utf8.txt")
echo "Detection of the whole UTF-8 file (one pass): ${detect} s"
