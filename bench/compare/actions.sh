#!/usr/bin/env bash
# Action lists, whole process: orvalis-probe actions on LINES lines (~50 bytes each) against
# the standard tools, each pair checked for byte-identical output:
#   REPLACE a b g                                       vs  sed 's/a/b/g'
#   SELECT_LINES CONTAINING_TEXT x c + DELETE_LINES     vs  sed '/x/d'
#   PREPEND_TO_LINES ALL "> "                           vs  awk '{print "> " $0}'
#   SORT_LINES ALL UP c                                 vs  LC_ALL=C sort
# (The text ends with a line break, which ends its last line and stays at the end.)
#   CALC_IN_CELLS 2:ALL MUL 2 on a CSV of LINES rows    vs  a script on Python's csv module
# Then the same at a tenth of the lines, to show how the time grows (the ratio "x10" is
# time(LINES) / time(LINES/10); linear growth gives about 10).
# Environment: ORVALIS_BIN (the orvalis program; the probe is found beside its build),
# PROBE (overrides the probe path), LINES (default 1000000), RUNS (default 3).
set -euo pipefail
probe=${PROBE:-$(dirname "${ORVALIS_BIN:-build-bench/src/orvalis}")/../tools/probe/orvalis-probe}
[[ -x "$probe" ]] || { echo "orvalis-probe not found at $probe" >&2; exit 1; }
lines=${LINES:-1000000}
runs=${RUNS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

make_inputs() {
  python3 - "$1" "$2" <<'PY'
import random, sys
random.seed(45)
n, base = int(sys.argv[1]), sys.argv[2]
words = ["alpha", "beta", "gamma", "delta", "omega", "kappa", "sigma", "theta", "xenon"]
with open(base + ".txt", "w") as f:
    for i in range(n):
        f.write(" ".join(random.choice(words) for _ in range(7)) + " " + str(i) + "\n")
with open(base + ".csv", "w") as f:
    for i in range(n):
        f.write("%s,%d,%s\n" % (random.choice(words), random.randrange(100000), random.choice(words)))
PY
}

best() {
  local best=""
  for ((i = 0; i < runs; i++)); do
    local start end
    start=$(date +%s.%N)
    "$@" > /dev/null 2>&1
    end=$(date +%s.%N)
    best=$(python3 -c 'import sys; t=float(sys.argv[2])-float(sys.argv[1]); b=sys.argv[3]; print(t if not b or t < float(b) else b)' "$start" "$end" "$best")
  done
  echo "$best"
}

cat > "$work/calc.py" <<'PY'
import csv, sys
with open(sys.argv[1], newline="") as f, open(sys.argv[2], "w", newline="") as out:
    w = csv.writer(out, lineterminator="\n")
    for row in csv.reader(f):
        try:
            row[1] = str(int(row[1]) * 2)
        except ValueError:
            pass
        w.writerow(row)
PY
printf 'REPLACE a b c\n' > "$work/replace.list"
printf 'SELECT_LINES CONTAINING_TEXT x c\nDELETE_LINES SELECTED\n' > "$work/delete.list"
printf 'PREPEND_TO_LINES ALL "> "\n' > "$work/prepend.list"
printf 'SORT_LINES ALL UP c\n' > "$work/sort.list"
printf 'CALC_IN_CELLS 2:ALL MUL 2\n' > "$work/calc.list"

run_case() {  # name list input theirs...
  local name=$1 list=$2 input=$3
  shift 3
  "$probe" actions "$work/$list" "$input" "$work/ours.out" 2> /dev/null
  "$@" < "$input" > "$work/theirs.out"
  local same=no
  cmp -s "$work/ours.out" "$work/theirs.out" && same=yes
  local ours theirs
  ours=$(best "$probe" actions "$work/$list" "$input" "$work/ours.out")
  theirs=$(best sh -c '"$@" < "'"$input"'" > /dev/null' sh "$@")
  echo "$name $ours $theirs $same"
}

declare -A big
for size in "$lines" $((lines / 10)); do
  make_inputs "$size" "$work/in$size"
  while read -r name o t same; do
    if [[ $size == "$lines" ]]; then
      big[$name]=$o
      python3 -c 'import sys; a,b=float(sys.argv[2]),float(sys.argv[3]); print("%-8s %9s lines  orvalis %.3fs  other %.3fs  ratio %.2fx  identical %s" % (sys.argv[1], sys.argv[5], a, b, a/b, sys.argv[4]))' "$name" "$o" "$t" "$same" "$size"
    else
      python3 -c 'import sys; a,b=float(sys.argv[2]),float(sys.argv[3]); print("%-8s %9s lines  orvalis %.3fs  other %.3fs  x10 %.1f  identical %s" % (sys.argv[1], sys.argv[5], a, b, float(sys.argv[6])/a, sys.argv[4]))' "$name" "$o" "$t" "$same" "$size" "${big[$name]}"
    fi
  done < <(
    run_case replace replace.list "$work/in$size.txt" sed 's/a/b/g'
    run_case delete delete.list "$work/in$size.txt" sed '/x/d'
    run_case prepend prepend.list "$work/in$size.txt" awk '{print "> " $0}'
    run_case sort sort.list "$work/in$size.txt" sort
    run_case calc calc.list "$work/in$size.csv" python3 "$work/calc.py" /dev/stdin /dev/stdout
  )
done
echo "load $(cut -d' ' -f1-3 /proc/loadavg)"
