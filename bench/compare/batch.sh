#!/usr/bin/env bash
# Whole-program batch conversions, windows-1252 -> UTF-8, all data in the page cache:
#  1. a tree of FILES files of 4 KB in 100 folders: `orvalis -batch` (sub-folders kept
#     below the output folder) against a shell loop of iconv per file, one python3 process
#     converting every file with its codecs, and `cp -r` of the same tree;
#  2. one file of BIG_MB MB: `orvalis -batch` against iconv.
# Prints seconds (best of RUNS; the iconv loop runs once), the ratios other time / our time
# (above 1.0: we are faster) and whether every output is byte-identical to iconv's.
# The trees live in a fresh folder under /tmp (BENCH_TMP overrides) and are deleted at the end.
# Environment: ORVALIS_BIN (the orvalis program), FILES (default 10000), BIG_MB (default
# 500), RUNS (default 3), LOOP_FILES (files the iconv loop converts, default all; the time
# is scaled up to all files when fewer).
set -euo pipefail
orvalis=${ORVALIS_BIN:-build-bench/src/orvalis}
[[ -x "$orvalis" ]] || { echo "orvalis not found at $orvalis" >&2; exit 1; }
files=${FILES:-10000}
big_mb=${BIG_MB:-500}
runs=${RUNS:-3}
loop_files=${LOOP_FILES:-$files}
orvalis=$(realpath "$orvalis")

base=${BENCH_TMP:-/tmp}
work=$(mktemp -d -p "$base")
trap 'rm -rf "$work"' EXIT
src="$work/src"

# Western European prose in windows-1252: words with about one accented letter, euro sign
# or typographic quote in 25 characters, CR LF line ends; 4096 bytes per file.
python3 - "$src" "$files" "$work/big.txt" "$big_mb" <<'PY'
import os, random, sys
root, count, big, big_mb = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
random.seed(1252)
special = "éèüöäßçàÉ€“”"
letters = "abcdefghijklmnopqrstuvwxyz"
words = ["".join(random.choice(special) if random.random() < 0.04 else random.choice(letters)
                 for _ in range(random.randint(1, 10))) for _ in range(5000)]
def text(size):
    out, n = [], 0
    while n < size:
        line = " ".join(random.choice(words) for _ in range(11)) + "\r\n"
        b = line.encode("cp1252")
        out.append(b)
        n += len(b)
    return b"".join(out)
block = text(1 << 20)
for i in range(count):
    d = os.path.join(root, "d%02d" % (i % 100))
    os.makedirs(d, exist_ok=True)
    start = random.randrange(0, len(block) - 4096)
    with open(os.path.join(d, "f%05d.txt" % i), "wb") as f:
        f.write(block[start:start + 4096])
with open(big, "wb") as f:
    for _ in range(big_mb):
        f.write(block[: 1000000])
PY
cat "$work/big.txt" >/dev/null
find "$src" -type f -exec cat {} + >/dev/null

best_time() {  # best wall time of RUNS runs of "$@" (a fresh output each time), in seconds
  local best="" t n=${RUNS_OVERRIDE:-$runs}
  for ((i = 0; i < n; i++)); do
    rm -rf "$work/out"
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
    if [[ -z "$best" ]] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
  done
  awk -v t="$best" 'BEGIN { printf "%.3f", t }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

run_orvalis_tree() {
  "$orvalis" -batch "$src" enc-read=windows-1252 enc=utf-8 keep-subdirs=1 "save-folder=$work/out"
}
run_iconv_loop() {
  local n=0
  for d in "$src"/*/; do
    local o="$work/out/$(basename "$d")"
    mkdir -p "$o"
    for f in "$d"*.txt; do
      ((n++ < loop_files)) || return 0
      iconv -f CP1252 -t UTF-8 "$f" >"$o/$(basename "$f")"
    done
  done
}
run_python() {
  python3 - "$src" "$work/out" <<'PY'
import os, sys
src, out = sys.argv[1], sys.argv[2]
for d, _, names in os.walk(src):
    target = os.path.join(out, os.path.relpath(d, src))
    os.makedirs(target, exist_ok=True)
    for n in names:
        with open(os.path.join(d, n), "rb") as f:
            data = f.read().decode("cp1252")
        with open(os.path.join(target, n), "wb") as f:
            f.write(data.encode("utf-8"))
PY
}
run_cp() { cp -r "$src" "$work/out"; }

echo "Tree: $files files of 4096 bytes in 100 folders (windows-1252, CR LF) under $base; best of $runs runs"
ours=$(best_time run_orvalis_tree)
# Reference outputs for the comparison, made once.
rm -rf "$work/ref" && mkdir -p "$work/ref"
for d in "$src"/*/; do
  mkdir -p "$work/ref/$(basename "$d")"
  for f in "$d"*.txt; do iconv -f CP1252 -t UTF-8 "$f" >"$work/ref/$(basename "$d")/$(basename "$f")"; done
done
rm -rf "$work/out"
run_orvalis_tree >/dev/null
same=no
diff -r -q "$work/out" "$work/ref" >/dev/null && same=yes
loop=$(RUNS_OVERRIDE=1 best_time run_iconv_loop)
if ((loop_files < files)); then loop=$(awk -v t="$loop" -v a="$files" -v b="$loop_files" 'BEGIN { printf "%.3f", t * a / b }'); fi
py=$(best_time run_python)
cp=$(best_time run_cp)
printf '%-34s %9s %9s\n' "program" "seconds" "ratio"
printf '%-34s %9s %9s\n' "orvalis -batch" "$ours" "1.00"
printf '%-34s %9s %9s\n' "iconv per file (shell loop)" "$loop" "$(ratio "$loop" "$ours")"
printf '%-34s %9s %9s\n' "python3, one process" "$py" "$(ratio "$py" "$ours")"
printf '%-34s %9s %9s\n' "cp -r (no conversion)" "$cp" "$(ratio "$cp" "$ours")"
echo "orvalis output identical to iconv's: $same; orvalis / cp -r: $(ratio "$ours" "$cp")"

echo
echo "One file: $big_mb MB of windows-1252 text; best of $runs runs"
run_orvalis_big() { "$orvalis" -batch "$work/big.txt" enc-read=windows-1252 enc=utf-8 "save-folder=$work/out"; }
run_iconv_big() { mkdir -p "$work/out" && iconv -f CP1252 -t UTF-8 "$work/big.txt" >"$work/out/big.txt"; }
ours_big=$(best_time run_orvalis_big)
iconv_big=$(best_time run_iconv_big)
iconv -f CP1252 -t UTF-8 "$work/big.txt" >"$work/big.ref"
rm -rf "$work/out"
run_orvalis_big >/dev/null
same=no
cmp -s "$work/out/big.txt" "$work/big.ref" && same=yes
peak_kb=$( { /usr/bin/time -f %M "$orvalis" -batch "$work/big.txt" enc-read=windows-1252 enc=utf-8 \
  "save-folder=$work/out" >/dev/null; } 2>&1 | tail -1)
printf '%-34s %9s %9s\n' "program" "seconds" "ratio"
printf '%-34s %9s %9s\n' "orvalis -batch" "$ours_big" "1.00"
printf '%-34s %9s %9s\n' "iconv" "$iconv_big" "$(ratio "$iconv_big" "$ours_big")"
echo "orvalis output identical to iconv's: $same; time ratio orvalis / iconv: $(ratio "$ours_big" "$iconv_big");" \
  "peak memory $(awk -v k="$peak_kb" -v s="$big_mb" 'BEGIN { printf "%.2f", k * 1024 / (s * 1000000) }')x the file"
