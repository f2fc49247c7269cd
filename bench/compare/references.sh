#!/usr/bin/env bash
# Match placeholders, whole process: 10 MB of text with 100,000 numbers, each number plus 1
# through the template '%ref:regmatch=$1>inc=1%' (orvalis-probe ref --replace) against
# perl -pe 's/(\d+)/$1+1/ge'. Prints seconds (best of RUNS), the ratio of our time to perl's
# and whether both outputs are byte-identical.
# Environment: ORVALIS_BIN (the orvalis program; the probe is found beside its build),
# PROBE (overrides the probe path), RUNS (default 3).
set -euo pipefail
probe=${PROBE:-$(dirname "${ORVALIS_BIN:-build-bench/src/orvalis}")/../tools/probe/orvalis-probe}
[[ -x "$probe" ]] || { echo "orvalis-probe not found at $probe" >&2; exit 1; }
runs=${RUNS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 100,000 numbers below 10^6 among words, LF lines, about 10 MB.
python3 - "$work/in.txt" <<'PY'
import random, sys
random.seed(44)
words = ["alpha", "beta", "gamma", "delta", "epsilon", "zeta", "theta", "kappa"]
out = []
for i in range(100000):
    out.append(" ".join(random.choice(words) for _ in range(14)) + " " + str(random.randrange(1000000)))
    if i % 4 == 3:
        out.append("\n")
    else:
        out.append(" ")
open(sys.argv[1], "w").write("".join(out))
PY

best() {
  local best=""
  for ((i = 0; i < runs; i++)); do
    local start end
    start=$(date +%s.%N)
    "$@" > /dev/null
    end=$(date +%s.%N)
    best=$(python3 -c 'import sys; t=float(sys.argv[2])-float(sys.argv[1]); b=sys.argv[3]; print(t if not b or t < float(b) else b)' "$start" "$end" "$best")
  done
  echo "$best"
}
"$probe" ref --replace '(\d+)' '%ref:regmatch=$1>inc=1%' "$work/in.txt" > "$work/ours.txt"
perl -pe 's/(\d+)/$1+1/ge' "$work/in.txt" > "$work/perl.txt"
same=no
cmp -s "$work/ours.txt" "$work/perl.txt" && same=yes
ours=$(best "$probe" ref --replace '(\d+)' '%ref:regmatch=$1>inc=1%' "$work/in.txt")
theirs=$(best perl -pe 's/(\d+)/$1+1/ge' "$work/in.txt")
printf 'size %s bytes, load %s\n' "$(stat -c %s "$work/in.txt")" "$(cut -d' ' -f1-3 /proc/loadavg)"
python3 -c 'import sys; a,b=float(sys.argv[1]),float(sys.argv[2]); print("regmatch inc  orvalis %.3fs  perl %.3fs  ratio %.2fx  identical %s" % (a, b, a/b, sys.argv[3]))' "$ours" "$theirs" "$same"
