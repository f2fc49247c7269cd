#!/usr/bin/env bash
# LF -> CRLF on a 100 MB UTF-8 text in the page cache: linebreaks-convert (the whole file
# loaded and written by the codec, its line break detected and converted by a line-break
# manager, as a conversion does; and the streaming converter in 1 MiB buffers) against
# unix2dos and sed 's/$/\r/'.
# Prints seconds (best of RUNS), the ratio tool time / our time (above 1.0: we are faster)
# and checks that all outputs are identical.
# Environment: BENCH_BIN (the benchmark build's bench folder), CONVERT (overrides the
# program path), SIZE_MB (default 100), RUNS (default 5).
set -euo pipefail
convert=${CONVERT:-${BENCH_BIN:-build-bench/bench}/linebreaks/linebreaks-convert}
[[ -x "$convert" ]] || { echo "linebreaks-convert not found at $convert" >&2; exit 1; }
command -v unix2dos >/dev/null || { echo "unix2dos not installed (package dos2unix)" >&2; exit 1; }
size_mb=${SIZE_MB:-100}
runs=${RUNS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file="$work/lf.txt"

# Lines of 3 to 17 words (about 60 bytes), some with accented letters, LF after each line.
awk -v size="$((size_mb * 1000000))" 'BEGIN {
  split("alpha Beta gamma D\303\251lta line \303\211psilon zeta break", w, " ")
  srand(12345); n = 0
  while (n < size) {
    k = 3 + int(rand() * 15); line = w[1 + int(rand() * 8)]
    for (i = 1; i < k; i++) line = line " " w[1 + int(rand() * 8)]
    print line; n += length(line) + 1
  }
}' LC_ALL=C >"$file"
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

# Each run writes a new file (the old output is deleted first, inside the timing for all).
run_ours() { rm -f "$work/ours.txt"; "$convert" auto crlf "$file" "$work/ours.txt"; }
run_stream() { rm -f "$work/stream.txt"; "$convert" --stream lf crlf "$file" "$work/stream.txt"; }
run_unix2dos() { rm -f "$work/unix2dos.txt"; unix2dos -q -n "$file" "$work/unix2dos.txt"; }
run_sed() { rm -f "$work/sed.txt"; sed 's/$/\r/' "$file" >"$work/sed.txt"; }

ours=$(best_time run_ours)
stream=$(best_time run_stream)
u2d=$(best_time run_unix2dos)
sedt=$(best_time run_sed)
cmp -s "$work/ours.txt" "$work/unix2dos.txt" || { echo "output differs from unix2dos" >&2; exit 1; }
cmp -s "$work/ours.txt" "$work/sed.txt" || { echo "output differs from sed" >&2; exit 1; }
cmp -s "$work/ours.txt" "$work/stream.txt" || { echo "streamed output differs" >&2; exit 1; }

echo "File: $(stat -c %s "$file") bytes, $(wc -l <"$file") LF lines, in the page cache; best of ${runs} runs"
printf '%-34s %8s %14s %14s\n' "program" "seconds" "unix2dos/this" "sed/this"
sed_label='sed '\''s/$/\r/'\'
for row in "linebreaks-convert (whole file):$ours" "linebreaks-convert --stream:$stream" \
           "unix2dos -n:$u2d" "$sed_label:$sedt"; do
  name=${row%:*}
  t=${row##*:}
  printf '%-34s %8s %14s %14s\n' "$name" "$t" \
    "$(awk -v a="$u2d" -v b="$t" 'BEGIN { printf "%.2f", a / b }')" \
    "$(awk -v a="$sedt" -v b="$t" 'BEGIN { printf "%.2f", a / b }')"
done
