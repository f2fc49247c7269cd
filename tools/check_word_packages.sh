#!/bin/sh
# Has LibreOffice (headless) open the word-processing packages the writers make and convert
# each to PDF; fails on any error. Run before changing the DOCX or ODT writers is closed;
# not part of ./test.sh (slow, needs LibreOffice).
#
#   tools/check_word_packages.sh [BUILD_DIR]     (default build-test, with orvalis-probe built)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-test}
probe=$build/tools/probe/orvalis-probe
soffice=$(command -v soffice || command -v libreoffice || true)
[ -n "$soffice" ] || { echo "LibreOffice (soffice) is not installed" >&2; exit 2; }
[ -x "$probe" ] || { echo "build orvalis-probe first: $probe" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/orvalis-word-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The golden parts packed again, in their stored order, with a date in place of the marker.
python3 - "$root/tests/data/documents/word" "$work" <<'PY'
import os, sys, zipfile
golden, work = sys.argv[1], sys.argv[2]
orders = {
    'docx': ['[Content_Types].xml', '_rels/.rels', 'docProps/app.xml', 'docProps/core.xml',
             'word/_rels/document.xml.rels', 'word/document.xml', 'word/fontTable.xml', 'word/styles.xml',
             'word/header.xml', 'word/footer.xml'],
    'odt': ['mimetype', 'content.xml', 'styles.xml', 'meta.xml', 'settings.xml', 'META-INF/manifest.xml',
            'manifest.rdf'],
}
for kind, names in orders.items():
    with zipfile.ZipFile(os.path.join(work, 'golden.' + kind), 'w') as z:
        for name in names:
            data = open(os.path.join(golden, kind, name.replace('/', '_')), 'rb').read()
            data = data.replace(b'DATE', b'2024-05-06T07:08:09')
            method = zipfile.ZIP_STORED if name == 'mimetype' else zipfile.ZIP_DEFLATED
            z.writestr(zipfile.ZipInfo(name, (2024, 5, 6, 7, 8, 10)), data, compress_type=method)
PY

# Texts that must stay text: markup characters, line breaks, control characters, other scripts.
printf 'Plain line\r\na & b <c> "d" '"'"'e'"'"'\r\n</w:t></w:r>]]><!--\r\n\001\002 \357\277\276 \346\227\245\346\234\254\r\n\r\ntab\there\r\n' \
  > "$work/text.txt"
# A 64 x 48 PNG for the image paragraph.
python3 - "$work/image.png" <<'PY'
import struct, sys, zlib
w, h = 64, 48
raw = b''.join(b'\0' + b''.join(bytes((x * 4 % 256, y * 5 % 256, 128)) for x in range(w)) for y in range(h))
chunk = lambda t, d: struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d))
open(sys.argv[1], 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) +
                              chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))
PY
"$probe" office "$work/text.txt" "$work/probe.docx"
"$probe" office "$work/text.txt" "$work/image.docx" "$work/image.png"
"$probe" office "$work/text.txt" "$work/probe.odt"

status=0
for package in "$work"/*.docx "$work"/*.odt; do
  unzip -tqq "$package" >/dev/null || { echo "FAIL unzip: $package"; status=1; continue; }
  out=$work/pdf-$(basename "$package" | tr . _)
  mkdir -p "$out"
  log=$(HOME="$work/home" "$soffice" --headless --norestore --convert-to pdf --outdir "$out" "$package" 2>&1) || true
  pdf=$out/$(basename "${package%.*}").pdf
  if [ -s "$pdf" ] && ! printf '%s' "$log" | grep -qi 'error'; then
    echo "ok   $(basename "$package")"
  else
    echo "FAIL $(basename "$package"): $log"
    status=1
  fi
done
exit $status
