#!/usr/bin/env bash
# Whole-process line actions on 1,000,000 lines (and 100,000 lines for the growth check):
# line-actions-run (one conversion job: load, one line action, write) against
#  - duplicate removal: awk '!seen[$0]++'
#  - sort: LC_ALL=C sort
#  - line numbers on every line: nl -ba -w7 -s' '
#  - white space trimmed at both ends: sed 's/^[ \t]*//; s/[ \t]*$//'
#  - a counter over 100,000 markers "%c%" (no tool does this; growth only).
# Lines are lower-case ASCII words, some with blanks around them, one in three repeated;
# the files end without a line break so that every tool sees the same lines. Prints the
# best of RUNS seconds, the ratio tool / ours (above 1.0: we are faster), the growth from
# 100,000 to 1,000,000 lines (at most 12 for ten times the input), and checks that the
# outputs are identical (trailing line breaks aside).
# Environment: BENCH_BIN (the benchmark build's bench folder), RUN (overrides the program
# path), RUNS (default 5).
set -euo pipefail
run=${RUN:-${BENCH_BIN:-build-bench/bench}/conversion/line-actions-run}
[[ -x "$run" ]] || { echo "line-actions-run not found at $run" >&2; exit 1; }
runs=${RUNS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import random, sys
work = sys.argv[1]
def lines(count, seed, markers):
    rng = random.Random(seed)
    seen, out = [], []
    every = count // markers if markers else 0
    for i in range(count):
        if seen and rng.randrange(3) == 0:
            line = rng.choice(seen)
        else:
            words = [''.join(chr(97 + rng.randrange(26)) for _ in range(rng.randint(2, 9)))
                     for _ in range(rng.randint(1, 6))]
            line = ' '.join(words)
            if rng.randrange(4) == 0:
                line = ' ' * rng.randint(1, 3) + line + '\t' * rng.randint(0, 2)
            if len(seen) < 50000:
                seen.append(line)
        if every and i % every == 0:
            line += ' %c%'
        out.append(line)
    return '\n'.join(out)
for count in (100000, 1000000):
    with open(f"{work}/plain{count}.txt", "w") as f:
        f.write(lines(count, count, 0))
    with open(f"{work}/marked{count}.txt", "w") as f:
        f.write(lines(count, count + 1, count // 10))
PY
cat "$work"/*.txt >/dev/null  # into the page cache

source "$(dirname "$0")/timing.sh"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
same() {  # the two files hold the same lines
  python3 - "$1" "$2" <<'PY' || { echo "outputs differ: $3" >&2; exit 1; }
import sys
a, b = (open(p, 'rb').read().rstrip(b'\n') for p in sys.argv[1:3])
sys.exit(a != b)
PY
}

ours() { "$run" "$1" "$work/$2" "$work/ours.$1"; }
tool() {
  case $1 in
    dedupe) awk '!seen[$0]++' "$work/$2" >"$work/tool.$1" ;;
    sort) LC_ALL=C sort "$work/$2" >"$work/tool.$1" ;;
    numbers) nl -ba -w7 -s' ' "$work/$2" >"$work/tool.$1" ;;
    trim) sed 's/^[ \t]*//; s/[ \t]*$//' "$work/$2" >"$work/tool.$1" ;;
  esac
}

echo "line actions, whole process, page cache; best of ${runs} runs; load: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-10s %12s %12s %8s %16s\n' "action" "ours 1M" "tool 1M" "ratio" "growth 100k->1M"
for action in dedupe sort numbers trim counter; do
  input=plain; [[ $action == counter ]] && input=marked
  small=$(best_time ours "$action" "${input}100000.txt")
  large=$(best_time ours "$action" "${input}1000000.txt")
  if [[ $action == counter ]]; then
    t="-"; r="-"
    [[ $(grep -o '%c%' "$work/ours.counter" | wc -l) -eq 0 ]] || { echo "markers left: counter" >&2; exit 1; }
  else
    t=$(best_time tool "$action" "${input}1000000.txt")
    r=$(ratio "$t" "$large")
    # nl's width is fixed at 7; ours follows the line count (7 digits for 1,000,000 lines).
    same "$work/ours.$action" "$work/tool.$action" "$action"
  fi
  printf '%-10s %10s s %10s s %8s %16s\n' "$action" "$large" "$t" "$r" "$(ratio "$large" "$small")"
done
