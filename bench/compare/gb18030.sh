#!/usr/bin/env bash
# GB18030 against iconv: decoding 100 MB of GB18030 (54936) to UTF-8 and encoding the UTF-8
# back, one process per run, same bytes for both tools. Prints each tool's mean time
# (hyperfine) and iconv's time divided by ours (above 1: faster than iconv). Two inputs
# (bench/codepages/sbcs_data.h): "text", Chinese prose (two-byte codes, some ASCII, a few
# four-byte codes), and "random", code points drawn from the whole BMP and beyond (mostly
# four-byte codes); both leave out the few code points whose codes differ between editions.
# Both tools' outputs are compared first. sbcs_convert hands the converter 1 MiB blocks (cut
# after a byte that cannot belong to a longer code), as iconv streams its input.
# Environment: BENCH_BIN (from ./bench.sh), GB18030_BENCH_SIZE (bytes, default 100000000).
set -euo pipefail
convert=${BENCH_BIN:-build-bench/bench}/codepages/sbcs_convert
size=${GB18030_BENCH_SIZE:-100000000}
[[ -x "$convert" ]] || { echo "gb18030.sh: $convert is missing (run ./bench.sh)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

report() {  # hyperfine json, input file, then the label columns
  python3 - "$@" <<'PY'
import json, os, sys
runs = json.load(open(sys.argv[1]))["results"]
mb = os.path.getsize(sys.argv[2]) / 1e6
iconv, ours = runs[0]["mean"], runs[1]["mean"]
print("%-7s %-7s %9.3f %9.3f %10.0f %9.0f %6.1fx" % (*sys.argv[3:5], iconv, ours, mb / iconv, mb / ours, iconv / ours))
PY
}

printf '%-7s %-7s %9s %9s %10s %9s %7s\n' data way "iconv s" "orvalis s" "iconv MB/s" "orv MB/s" ratio
for data in text random; do
  bytes="$work/gb.bin" text="$work/gb.txt"
  "$convert" make 54936 "$size" "$bytes" "$data"
  iconv -f GB18030 -t UTF-8 -o "$text" "$bytes"
  "$convert" decode 54936 "$bytes" "$work/check"
  cmp -s "$text" "$work/check" || { echo "gb18030.sh: decoding differs from iconv" >&2; exit 1; }
  "$convert" encode 54936 "$text" "$work/check"
  cmp -s "$bytes" "$work/check" || { echo "gb18030.sh: encoding differs from iconv" >&2; exit 1; }
  rm -f "$work/check"
  hyperfine -N --warmup 1 --runs 5 --style none --export-json "$work/run.json" \
    "iconv -f GB18030 -t UTF-8 -o /dev/null $bytes" "$convert decode 54936 $bytes /dev/null" >/dev/null 2>&1
  report "$work/run.json" "$bytes" "$data" decode
  hyperfine -N --warmup 1 --runs 5 --style none --export-json "$work/run.json" \
    "iconv -f UTF-8 -t GB18030 -o /dev/null $text" "$convert encode 54936 $text /dev/null" >/dev/null 2>&1
  report "$work/run.json" "$text" "$data" encode
done
