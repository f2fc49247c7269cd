#!/usr/bin/env bash
# Single-byte code pages against iconv: decoding 100 MB of ISO-8859-3 (28593), EBCDIC 037
# (20037) and CP858 (858) to UTF-8, and encoding the UTF-8 back, one process per run, same
# bytes and same pages for both tools. Prints each tool's mean time (hyperfine) and iconv's
# time divided by ours (above 1: faster than iconv). Two inputs per page
# (bench/codepages/sbcs_data.h): "text", words with one non-ASCII letter in ten, and
# "random", bytes drawn evenly from the page's cells. Both tools' outputs are compared
# first. sbcs_convert hands the converters 1 MiB blocks, as iconv streams its input.
# Environment: BENCH_BIN (from ./bench.sh), SBCS_BENCH_SIZE (bytes, default 100000000).
set -euo pipefail
convert=${BENCH_BIN:-build-bench/bench}/codepages/sbcs_convert
size=${SBCS_BENCH_SIZE:-100000000}
[[ -x "$convert" ]] || { echo "sbcs.sh: $convert is missing (run ./bench.sh)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

report() {  # hyperfine json, input file, then the label columns
  python3 - "$@" <<'PY'
import json, os, sys
runs = json.load(open(sys.argv[1]))["results"]
mb = os.path.getsize(sys.argv[2]) / 1e6
iconv, ours = runs[0]["mean"], runs[1]["mean"]
print("%-6s %-11s %-7s %-7s %9.3f %9.3f %10.0f %9.0f %6.1fx" %
      (*sys.argv[3:7], iconv, ours, mb / iconv, mb / ours, iconv / ours))
PY
}

printf '%-6s %-11s %-7s %-7s %9s %9s %10s %9s %7s\n' page iconv-name data way "iconv s" "orvalis s" \
  "iconv MB/s" "orv MB/s" ratio
for entry in "28593 ISO-8859-3" "20037 IBM037" "858 IBM858"; do
  read -r id name <<<"$entry"
  for data in text random; do
    bytes="$work/$id.bin" text="$work/$id.txt"
    "$convert" make "$id" "$size" "$bytes" "$data"
    iconv -f "$name" -t UTF-8 -o "$text" "$bytes"
    "$convert" decode "$id" "$bytes" "$work/check"
    cmp -s "$text" "$work/check" || { echo "sbcs.sh: decoding $id differs from iconv" >&2; exit 1; }
    "$convert" encode "$id" "$text" "$work/check"
    cmp -s "$bytes" "$work/check" || { echo "sbcs.sh: encoding $id differs from iconv" >&2; exit 1; }
    rm -f "$work/check"
    hyperfine -N --warmup 1 --runs 5 --style none --export-json "$work/run.json" \
      "iconv -f $name -t UTF-8 -o /dev/null $bytes" "$convert decode $id $bytes /dev/null" >/dev/null 2>&1
    report "$work/run.json" "$bytes" "$id" "$name" "$data" decode
    hyperfine -N --warmup 1 --runs 5 --style none --export-json "$work/run.json" \
      "iconv -f UTF-8 -t $name -o /dev/null $text" "$convert encode $id $text /dev/null" >/dev/null 2>&1
    report "$work/run.json" "$text" "$id" "$name" "$data" encode
  done
done
