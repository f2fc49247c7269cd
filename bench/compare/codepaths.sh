#!/usr/bin/env bash
# Whole-process conversions of one large file in the page cache: `orvalis -batch` (the
# processor's vector kernels, and again with ORVALIS_ISA=portable) against iconv and against
# `cp` of the same file (the page-cache limit):
#   windows-1252 -> UTF-8, UTF-8 -> windows-1252, UTF-8 -> UTF-16LE, UTF-16LE -> UTF-8,
#   932 (Shift-JIS) -> UTF-8.
# The Western text has about every fourth character non-ASCII, LF line ends; the source page
# is given (enc-read), no byte order mark is written. Prints seconds (best of RUNS), the
# ratios our time / iconv's and our time / cp's, our peak memory and whether our output is
# byte-identical to iconv's. The machine's load is printed before and after.
# Environment: ORVALIS_BIN, SIZE_MB (default 200), RUNS (default 3), BENCH_TMP (default /tmp).
set -euo pipefail
orvalis=${ORVALIS_BIN:-build-bench/src/orvalis}
[[ -x "$orvalis" ]] || { echo "orvalis not found at $orvalis" >&2; exit 1; }
orvalis=$(realpath "$orvalis")
size_mb=${SIZE_MB:-200}
runs=${RUNS:-3}
work=$(mktemp -d -p "${BENCH_TMP:-/tmp}")
trap 'rm -rf "$work"' EXIT

python3 - "$work" "$size_mb" <<'PY'
import random, sys
work, size = sys.argv[1], int(sys.argv[2]) * 1000000
random.seed(26)
special = "éèüöäßçàÉ€“”"
letters = "abcdefghijklmnopqrstuvwxyz"
def word():
    return "".join(random.choice(special) if random.random() < 0.25 else random.choice(letters)
                   for _ in range(random.randint(1, 10)))
words = [word() for _ in range(5000)]
lines = []
n = 0
while n < 1 << 20:
    line = " ".join(random.choice(words) for _ in range(11)) + "\n"
    lines.append(line)
    n += len(line.encode("cp1252"))
block = "".join(lines)
def write(name, text, codec):
    data = text.encode(codec)
    # Whole repeats of the block (at least size bytes), so that every character is complete.
    with open(f"{work}/{name}", "wb") as f:
        for _ in range(-(-size // len(data))):
            f.write(data)
write("w1252.txt", block, "cp1252")
write("utf8.txt", block, "utf-8")
write("utf16le.txt", block, "utf-16-le")
kana = "日本語のテキストです。漢字とかなとカナ、そしてabc 123。東京大阪京都文字列変換"
jp = "".join(random.choice(kana) + ("\n" if random.random() < 0.02 else "") for _ in range(1 << 19))
write("sjis.txt", jp, "cp932")
PY
for f in "$work"/*.txt; do cat "$f" >/dev/null; done

best_time() {  # best wall time of RUNS runs of "$@", in seconds
  local best="" t start end
  for ((i = 0; i < runs; i++)); do
    rm -rf "$work/out" && mkdir -p "$work/out"
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
    if [[ -z "$best" ]] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
  done
  awk -v t="$best" 'BEGIN { printf "%.3f", t }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

run_orvalis() { "$orvalis" -batch "$work/$1" "enc-read=$2" "enc=$3" bom=no "save-folder=$work/out"; }
run_portable() { ORVALIS_ISA=portable run_orvalis "$@"; }
run_iconv() { iconv -f "$4" -t "$5" "$work/$1" >"$work/out/$1"; }
run_cp() { cp "$work/$1" "$work/out/$1"; }

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) processors; best of $runs runs"
printf '%-26s %8s %8s %8s %8s %10s %8s %8s %6s\n' conversion orvalis portable iconv cp "ours/iconv" "ours/cp" "peak MB" same
convert() {  # file, our source and target names, iconv's source and target names
  local file=$1 ours portable iconv cp peak same=no
  ours=$(best_time run_orvalis "$@")
  portable=$(best_time run_portable "$@")
  iconv=$(best_time run_iconv "$@")
  cp=$(best_time run_cp "$@")
  rm -rf "$work/out" && mkdir -p "$work/out" "$work/ref"
  iconv -f "$4" -t "$5" "$work/$file" >"$work/ref/$file"
  /usr/bin/time -f %M -o "$work/peak" "$orvalis" -batch "$work/$file" "enc-read=$2" "enc=$3" bom=no \
    "save-folder=$work/out" >/dev/null 2>&1
  peak=$(tail -1 "$work/peak")
  cmp -s "$work/out/$file" "$work/ref/$file" && same=yes
  printf '%-26s %8s %8s %8s %8s %10s %8s %8s %6s\n' "$2 -> $3" "$ours" "$portable" "$iconv" "$cp" \
    "$(ratio "$ours" "$iconv")" "$(ratio "$ours" "$cp")" "$(awk -v k="$peak" 'BEGIN { printf "%.1f", k / 1024 }')" "$same"
}
convert w1252.txt windows-1252 utf-8 CP1252 UTF-8
convert utf8.txt utf-8 windows-1252 UTF-8 CP1252
convert utf8.txt utf-8 utf-16le UTF-8 UTF-16LE
convert utf16le.txt utf-16le utf-8 UTF-16LE UTF-8
convert sjis.txt cp932 utf-8 CP932 UTF-8
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
