#!/usr/bin/env bash
# Table and tree actions, whole process. A CSV table of ROWS rows x 10 cells (default
# 1,000,000) through one action at a time (table_actions_run) against a script on Python's
# csv module doing the same; then the same action on a tenth of the rows, to see how the cost
# grows. XHTML of about 10 MB (and 1 MB) through replace, trim and delete in inner texts.
# Prints seconds (best of RUNS), our time over Python's, whether both outputs are identical,
# and the ratio of the large to the small run (ten times the input).
# Environment: BENCH_BIN (the benchmark build's bench folder), RUNNER (overrides the runner
# path), ROWS, RUNS (default 1), ACTIONS (the table actions to run, default all; "none"
# leaves only the XHTML runs).
set -euo pipefail
runner=${RUNNER:-${BENCH_BIN:-build-bench/bench}/table_actions/table_actions_run}
[[ -x "$runner" ]] || { echo "table_actions_run not found at $runner" >&2; exit 1; }
rows=${ROWS:-1000000}
runs=${RUNS:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" "$rows" <<'PY'
import csv, random, sys
work, rows = sys.argv[1], int(sys.argv[2])
random.seed(47)
words = ["alpha", "beta", "gamma", "delta", "kappa", "lambda", "omega", "sigma", "tau", "zeta"]
def table(n):
    out = []
    for _ in range(n):
        out.append([random.choice(words), random.choice(words) + " " + random.choice(words),
                    str(random.randrange(100000)), "%d.%d" % (random.randrange(1000), random.randrange(10)),
                    random.choice(words), str(random.randrange(10)), random.choice(words),
                    random.choice(words) + "a", str(random.randrange(1000000)), random.choice(words)])
    return out
for name, n in (("big", rows), ("small", rows // 10)):
    t = table(n)
    with open("%s/%s.csv" % (work, name), "w", newline="") as f:
        csv.writer(f, lineterminator="\n").writerows(t)
    with open("%s/%s_h.csv" % (work, name), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["c%d" % (i + 1) for i in range(10)])
        w.writerows(t)
row = '<div class="row"><p>  alpha beta %d  </p><span>gamma</span><b> delta </b></div>\n'
for name, size in (("big", 10 << 20), ("small", 1 << 20)):
    parts, total, i = ["<html><body>\n"], 0, 0
    while total < size:
        parts.append(row % i)
        total += len(parts[-1])
        i += 1
    parts.append("</body></html>\n")
    open("%s/%s.xhtml" % (work, name), "w").write("".join(parts))
PY

cat > "$work/py.py" <<'PY'
import csv, sys
action, src, dst = sys.argv[1:4]
with open(src, newline="") as f:
    rows = list(csv.reader(f))
def num(v):
    return str(int(v)) if v == int(v) else repr(v)
if action == "replace":
    rows = [[c.replace("a", "xy") for c in r] for r in rows]
elif action == "calc":
    rows = [r[:2] + [num(float(r[2]) * 2)] + r[3:] for r in rows]
elif action == "numformat":
    rows = [r[:3] + ["%.2f" % float(r[3])] + r[4:] for r in rows]
elif action == "delete":
    rows = [[c for i, c in enumerate(r) if i not in (1, 3)] for r in rows]
elif action == "copy":
    rows = [[r[0]] + r for r in rows]
elif action == "reorder":
    rows = [r[::-1] for r in rows]
elif action == "sort":
    rows.sort(key=lambda r: r[1].encode())
with open(dst, "w", newline="") as f:
    if action == "html":
        f.write("<table>\n")
        for r in rows:
            f.write("<tr>" + "".join("<td>%s</td>" % c for c in r) + "</tr>\n")
        f.write("</table>")
    elif action == "sql":
        names = ", ".join(rows[0])
        for r in rows[1:]:
            f.write("INSERT INTO table (%s) VALUES (%s);\n" % (names, ", ".join(
                '"%s"' % c.replace("\\", "\\\\").replace('"', '""') for c in r)))
    else:
        csv.writer(f, lineterminator="\n").writerows(rows)
PY

best() {
  local best=""
  for ((i = 0; i < runs; i++)); do
    local start end
    start=$(date +%s.%N)
    "$@" > /dev/null || true
    end=$(date +%s.%N)
    best=$(python3 -c 'import sys; t=float(sys.argv[2])-float(sys.argv[1]); b=sys.argv[3]; print(t if not b or t < float(b) else b)' "$start" "$end" "$best")
  done
  echo "$best"
}

printf 'rows %s x 10 cells (%s bytes), load %s\n' "$rows" "$(stat -c %s "$work/big.csv")" "$(cut -d' ' -f1-3 /proc/loadavg)"
for action in ${ACTIONS:-replace calc numformat delete copy reorder sort html sql}; do
  [[ $action == none ]] && continue
  input=big
  [[ $action == sql ]] && input=big_h
  small=${input/big/small}
  ours=$(best "$runner" "$action" "$work/$input.csv" "$work/ours.txt")
  theirs=$(best python3 "$work/py.py" "$action" "$work/$input.csv" "$work/py.txt")
  same=no
  cmp -s "$work/ours.txt" "$work/py.txt" && same=yes
  tenth=$(best "$runner" "$action" "$work/$small.csv" "$work/small_out.txt")
  python3 -c 'import sys; a,b,c=map(float,sys.argv[2:5]); print("%-10s orvalis %.2fs  python csv %.2fs  ratio %.2fx  identical %s  x10 input: %.1fx time" % (sys.argv[1], a, b, a/b, sys.argv[5], a/c))' \
    "$action" "$ours" "$theirs" "$tenth" "$same"
done

printf 'xhtml %s bytes, load %s\n' "$(stat -c %s "$work/big.xhtml")" "$(cut -d' ' -f1-3 /proc/loadavg)"
for action in xml-replace xml-trim xml-delete; do
  big=$(best "$runner" "$action" "$work/big.xhtml" "$work/ours.txt")
  small=$(best "$runner" "$action" "$work/small.xhtml" "$work/small_out.txt")
  python3 -c 'import sys; a,b=map(float,sys.argv[2:4]); print("%-11s 10 MB %.2fs  1 MB %.2fs  x10 input: %.1fx time" % (sys.argv[1], a, b, a/b))' \
    "$action" "$big" "$small"
done
