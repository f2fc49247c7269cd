#!/usr/bin/env bash
# Whole-process single-file conversions with `orvalis -batch`, against iconv (and iconv | sed
# for CR LF), all data in the page cache: the text is windows-1252 with every fourth byte
# non-ASCII and LF line ends, SIZE_MB MB; its UTF-8, UTF-16LE and Shift-JIS forms are made
# with iconv. Prints the best wall time of RUNS runs, the ratio of our time to iconv's (below
# 1.0: we are faster), our peak memory (/usr/bin/time) and whether the outputs are
# byte-identical; then `cat > /dev/null` and `cp` of the source as the page-cache limit.
# Environment: ORVALIS_BIN (the orvalis program), SIZE_MB (default 148), RUNS (default 3),
# BENCH_TMP (folder for the files, default /tmp), ROWS (a grep pattern on the row names).
set -euo pipefail
orvalis=${ORVALIS_BIN:-build-bench/src/orvalis}
[[ -x "$orvalis" ]] || { echo "orvalis not found at $orvalis" >&2; exit 1; }
orvalis=$(realpath "$orvalis")
size_mb=${SIZE_MB:-148}
runs=${RUNS:-3}
rows=${ROWS:-.}
work=$(mktemp -d -p "${BENCH_TMP:-/tmp}")
trap 'rm -rf "$work"' EXIT

python3 - "$work/cp1252.txt" "$work/sjis.txt" "$size_mb" <<'PY'
import random, sys
random.seed(26)
special = "éèüöäßçàÉ€“”".encode("cp1252")
letters = b"abcdefghijklmnopqrstuvwxyz"
block = bytearray()
col = 0
while len(block) < 1 << 20:
    r = random.random()
    if len(block) % 4 == 3:
        block.append(random.choice(special))
    elif col > 60 and r < 0.2:
        block += b"\n"
        col = 0
        continue
    else:
        block.append(b" "[0] if r < 0.15 else random.choice(letters))
    col += 1
size = int(sys.argv[3]) * 1000000
with open(sys.argv[1], "wb") as f:
    left = size - 1
    while left > 0:
        n = min(left, len(block))
        f.write(block[:n])
        left -= n
    f.write(b"\n")
kana = "".join(chr(c) for c in range(0x3041, 0x3094)) + "日本語文字列漢字変換試験"
words = ["".join(random.choice(kana) for _ in range(random.randint(1, 6))) for _ in range(3000)]
line = []
out = []
for _ in range(20000):
    out.append(" ".join(random.choice(words) + random.choice(["", "abc", "12"]) for _ in range(8)) + "\n")
sj = "".join(out).encode("cp932")
with open(sys.argv[2], "wb") as f:
    left = size
    while left > 0:
        f.write(sj[: min(left, len(sj))])
        left -= min(left, len(sj))
PY
# The Shift-JIS file may end inside a character: cut to whole lines.
python3 - "$work/sjis.txt" <<'PY'
import sys
p = sys.argv[1]
data = open(p, "rb").read()
open(p, "wb").write(data[: data.rfind(b"\n") + 1])
PY
iconv -f CP1252 -t UTF-8 "$work/cp1252.txt" >"$work/utf8.txt"
iconv -f CP1252 -t UTF-16LE "$work/cp1252.txt" >"$work/utf16le.txt"
cat "$work"/*.txt >/dev/null

best() {  # best wall time and the peak memory (KB) of that run over RUNS runs of "$@"
  local best="" mem="" t m
  for ((i = 0; i < runs; i++)); do
    rm -rf "$work/out" && mkdir -p "$work/out"
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>&1 || true
    read -r t m <"$work/time"
    if [[ -z "$best" ]] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; mem=$m; fi
  done
  echo "$best $mem"
}

printf '%-44s %8s %8s %8s %7s %6s\n' "conversion ($size_mb MB)" "orvalis" "peak MB" "iconv" "ratio" "same"
row() {  # name, source, iconv command line (writing $work/ref), orvalis keys...
  local name=$1 src=$2 ref=$3
  shift 3
  grep -q -- "$rows" <<<"$name" || return 0
  read -r t m < <(best "$orvalis" -batch "$src" "$@" "save-folder=$work/out")
  read -r ti _ < <(best bash -c "$ref")
  bash -c "$ref"
  "$orvalis" -batch "$src" "$@" "save-folder=$work/out" >/dev/null 2>&1 || true
  local same=no
  cmp -s "$work/out/$(basename "$src")" "$work/ref" && same=yes
  printf '%-44s %8s %8s %8s %7s %6s\n' "$name" "$t" "$((m / 1024))" "$ti" \
    "$(awk -v a="$t" -v b="$ti" 'BEGIN { printf "%.2f", a / b }')" "$same"
}
w=$work
row "enc-read=windows-1252 enc=utf-8" "$w/cp1252.txt" "iconv -f CP1252 -t UTF-8 $w/cp1252.txt >$w/ref" \
  enc-read=windows-1252 enc=utf-8
row "enc=utf-8 (read auto)" "$w/cp1252.txt" "iconv -f CP1252 -t UTF-8 $w/cp1252.txt >$w/ref" enc=utf-8
row "enc-read=windows-1252 enc=utf-8 lb=crlf" "$w/cp1252.txt" \
  "iconv -f CP1252 -t UTF-8 $w/cp1252.txt | sed 's/\$/\r/' >$w/ref" enc-read=windows-1252 enc=utf-8 lb=crlf
row "enc=utf-8 lb=crlf (read auto)" "$w/cp1252.txt" \
  "iconv -f CP1252 -t UTF-8 $w/cp1252.txt | sed 's/\$/\r/' >$w/ref" enc=utf-8 lb=crlf
row "enc-read=windows-1252 enc=utf-16le" "$w/cp1252.txt" "iconv -f CP1252 -t UTF-16LE $w/cp1252.txt >$w/ref" \
  enc-read=windows-1252 enc=utf-16le
row "enc-read=utf-8 enc=windows-1252" "$w/utf8.txt" "iconv -f UTF-8 -t CP1252 $w/utf8.txt >$w/ref" \
  enc-read=utf-8 enc=windows-1252
row "enc-read=utf-16le enc=utf-8" "$w/utf16le.txt" "iconv -f UTF-16LE -t UTF-8 $w/utf16le.txt >$w/ref" \
  enc-read=utf-16le enc=utf-8
row "enc-read=cp932 enc=utf-8" "$w/sjis.txt" "iconv -f CP932 -t UTF-8 $w/sjis.txt >$w/ref" \
  enc-read=cp932 enc=utf-8
read -r tc _ < <(best bash -c "cat $w/cp1252.txt >/dev/null")
read -r tp _ < <(best bash -c "cp $w/cp1252.txt $w/out/copy.txt")
echo "cat > /dev/null: $tc s; cp: $tp s (windows-1252 source)"
