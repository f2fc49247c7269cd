#!/usr/bin/env bash
# Times searches through 100 MiB of generated text against GNU grep on the same file, in
# one run, and prints the ratios (our time / grep's time). Each side counts matching lines:
#   literal      FindTextFirst, case-sensitive        vs  grep -c -F
#   word, no case FindTextFirst, whole words, no case  vs  grep -c -i -w -F
#   alternation  TRegexEngineA                        vs  grep -c -E
# Environment: BENCH_BIN (build-bench/bench), REGEX_BENCH_MIB (size, default 100),
# REGEX_BENCH_DIR (where the text is kept, default a fresh temporary folder). The output goes
# to a pipe: GNU grep stops at the first match when its output is /dev/null.
set -euo pipefail
BENCH_BIN=${BENCH_BIN:-build-bench/bench}
probe="$BENCH_BIN/textproc/regex_probe"
[[ -x "$probe" ]] || { echo "regex_probe not built ($probe)" >&2; exit 1; }
command -v hyperfine > /dev/null || { echo "hyperfine is missing (tools/packages-bench.txt)" >&2; exit 1; }
mib=${REGEX_BENCH_MIB:-100}
dir=${REGEX_BENCH_DIR:-}
if [[ -z "$dir" ]]; then
  dir=$(mktemp -d)
  trap 'rm -rf "$dir"' EXIT
fi
text="$dir/search-$mib.txt"
[[ -f "$text" ]] || "$probe" gen "$text" "$mib"
export LC_ALL=C.UTF-8

printf '%-16s %10s %10s %8s %s\n' "search" "orvalis" "grep" "ratio" "lines"
run_case() {
  local name=$1 mode=$2 pattern=$3 grep_opts=$4 grep_pattern=$5
  local ours theirs
  ours=$("$probe" "$mode" "$text" "$pattern")
  # shellcheck disable=SC2086
  theirs=$(grep -c $grep_opts -- "$grep_pattern" "$text")
  [[ "$ours" == "$theirs" ]] || { echo "$name: line counts differ ($ours vs $theirs)" >&2; exit 1; }
  local json="$dir/hyperfine.json"
  # shellcheck disable=SC2086
  hyperfine --style none --output=pipe --warmup 1 --runs 5 --export-json "$json" \
    "'$probe' '$mode' '$text' '$pattern'" "grep -c $grep_opts -- '$grep_pattern' '$text'" > /dev/null
  read -r t1 t2 < <(python3 -c 'import json,sys; r=json.load(open(sys.argv[1]))["results"]; print(r[0]["median"], r[1]["median"])' "$json")
  python3 -c 'import sys; a,b=float(sys.argv[1]),float(sys.argv[2]); print("%-16s %9.3fs %9.3fs %7.2fx %s" % (sys.argv[3], a, b, a/b, sys.argv[4]))' \
    "$t1" "$t2" "$name" "$ours"
}
run_case "literal" literal "needle" "-F" "needle"
run_case "word, no case" iword "word" "-i -w -F" "word"
run_case "alternation" regex "foo|baz|needle" "-E" "foo|baz|needle"
