#!/usr/bin/env bash
# A text file of LINES lines (default 100,000, about 10 MB) written as DOCX and ODT, one
# paragraph per line: orvalis-probe office against LibreOffice headless converting the same
# file. Prints wall seconds and peak memory per run; the half-size run shows whether time
# and memory grow linearly.
# Environment: PROBE (default build-rel/tools/probe/orvalis-probe), LINES, SKIP_LO=1 to
# leave LibreOffice out (a run takes about a minute per format).
set -euo pipefail
probe=${PROBE:-build-rel/tools/probe/orvalis-probe}
[[ -x "$probe" ]] || { echo "orvalis-probe not found at $probe" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is needed (package time)" >&2; exit 1; }
lines=${LINES:-100000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_text() {  # make_text COUNT FILE: lines of about 100 bytes with markup characters and other scripts
  awk -v count="$1" 'BEGIN {
    split("alpha beta gamma <tag> a&b Stra\303\237e \346\227\245\346\234\254\350\252\236 delta epsilon", w, " ")
    srand(12345)
    for (n = 0; n < count; n++) {
      line = w[1 + int(rand() * 9)]
      while (length(line) < 90) line = line " " w[1 + int(rand() * 9)]
      printf "%s %d\r\n", line, n
    }
  }' >"$2"
}
make_text "$lines" "$work/full.txt"
make_text "$((lines / 2))" "$work/half.txt"

measure() {  # measure LABEL COMMAND...: one run, wall seconds and peak KB
  /usr/bin/time -f "%e %M" -o "$work/time" "${@:2}" >/dev/null 2>&1
  read -r seconds kb <"$work/time"
  printf '%-28s %8s s %10s KB\n' "$1" "$seconds" "$kb"
}

echo "Input: $(stat -c %s "$work/full.txt") bytes, $lines lines; load: $(cut -d' ' -f1-3 /proc/loadavg)"
for ext in docx odt; do
  measure "orvalis $ext (half)" "$probe" office "$work/half.txt" "$work/half.$ext"
  measure "orvalis $ext" "$probe" office "$work/full.txt" "$work/full.$ext"
  if [[ "${SKIP_LO:-0}" != 1 ]] && command -v soffice >/dev/null; then
    mkdir -p "$work/lo"
    measure "LibreOffice $ext" env HOME="$work/home" soffice --headless --norestore --convert-to "$ext" \
      --outdir "$work/lo" "$work/full.txt"
  fi
done
