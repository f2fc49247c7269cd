#!/usr/bin/env python3
"""Generate the decoding tables of the East Asian double-byte code pages of src/textfiles/.

Source: Python's `encodings` module (cp932, gbk, cp949, cp950), trimmed to the published
vendor mappings of the Windows code pages:
  932  cp932 without the user-defined rows 0xF0-0xF9 and without the single bytes 0x80,
       0xA0 and 0xFD-0xFF (not part of the published table);
  936  gbk plus the single byte 0x80 = U+20AC;
  949  cp949 as it is;
  950  cp950 without the rows 0xC6A1-0xC8FE (extensions outside the published table).
The encoders are the inverse of these tables; where several codes decode to one code point,
the code that Python's encoder writes is the one the table marks as preferred.

Usage: gen_dbcs_tables.py [OUTPUT_DIR]   (default: src/textfiles/generated)
       gen_dbcs_tables.py --check        (regenerate into a temporary folder and compare)
"""
import os
import sys

import genmain

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_OUT = os.path.join(ROOT, "src", "textfiles", "generated")
OUT_NAME = "dbcs_tables.inc"

# id: (codec, lead byte ranges, expected double-byte codes, expected distinct code points,
#      expected single bytes 0x80-0xFF)
PAGES = {
    932: ("cp932", [(0x81, 0x9F), (0xE0, 0xFC)], 7724, 7326, 63),
    936: ("gbk", [(0x81, 0xFE)], 21791, 21791, 1),
    949: ("cp949", [(0x81, 0xFE)], 17048, 17048, 0),
    950: ("cp950", [(0x81, 0xFE)], 13503, 13493, 0),
}
TRAIL_FIRST = 0x40  # rows hold the trail bytes 0x40-0xFF


def fail(message):
    sys.exit("gen_dbcs_tables.py: " + message)


def decode_one(codec, data):
    try:
        text = data.decode(codec)
    except UnicodeDecodeError:
        return None
    return ord(text) if len(text) == 1 else None


def page_tables(page_id):
    codec, lead_ranges, want_codes, want_cps, want_singles = PAGES[page_id]
    leads = [b for lo, hi in lead_ranges for b in range(lo, hi + 1)]

    singles = {}
    for b in range(0x80, 0x100):
        if b in leads:
            continue
        cp = decode_one(codec, bytes([b]))
        if cp is not None:
            singles[b] = cp
    if page_id == 932:
        for b in (0x80, 0xA0, 0xFD, 0xFE, 0xFF):
            singles.pop(b, None)
        if sorted(singles) != list(range(0xA1, 0xE0)):
            fail("932: single bytes are not exactly 0xA1-0xDF")
        if any(singles[b] != 0xFF61 + b - 0xA1 for b in singles):
            fail("932: single bytes 0xA1-0xDF are not the half-width katakana")
    if page_id == 936:
        if singles:
            fail("936: gbk has single bytes above 0x7F")
        singles[0x80] = 0x20AC
    if len(singles) != want_singles:
        fail("%d: %d single bytes above 0x7F, expected %d" % (page_id, len(singles), want_singles))

    doubles = {}
    for lead in range(0x81, 0x100):
        for trail in range(TRAIL_FIRST, 0x100):
            cp = decode_one(codec, bytes([lead, trail]))
            if cp is None:
                continue
            if lead not in leads:
                fail("%d: pair %02X%02X decodes although %02X is no lead byte" % (page_id, lead, trail, lead))
            code = (lead << 8) | trail
            if page_id == 932 and 0xF0 <= lead <= 0xF9:
                continue
            if page_id == 950 and 0xC6A1 <= code <= 0xC8FE:
                continue
            if cp < 0x80 or cp > 0xFFFF or 0xD800 <= cp <= 0xDFFF:
                fail("%d: pair %04X decodes to U+%04X" % (page_id, code, cp))
            if 0xE000 <= cp <= 0xF8FF:
                fail("%d: pair %04X decodes into the private use area" % (page_id, code))
            doubles[code] = cp
    if len(doubles) != want_codes:
        fail("%d: %d double-byte codes, expected %d" % (page_id, len(doubles), want_codes))
    cps = set(doubles.values())
    if len(cps) != want_cps:
        fail("%d: %d distinct code points, expected %d" % (page_id, len(cps), want_cps))
    if cps & set(singles.values()):
        fail("%d: a code point has both a single byte and a pair" % page_id)

    # Preferred codes where several codes decode to one code point: the one Python writes.
    by_cp = {}
    for code, cp in doubles.items():
        by_cp.setdefault(cp, []).append(code)
    preferred = []
    for cp, codes in sorted(by_cp.items()):
        if len(codes) == 1:
            continue
        encoded = chr(cp).encode(codec)
        if len(encoded) != 2:
            fail("%d: U+%04X encodes to %r" % (page_id, cp, encoded))
        code = (encoded[0] << 8) | encoded[1]
        if code not in codes:
            fail("%d: U+%04X encodes to %04X, not one of its codes" % (page_id, cp, code))
        preferred.append((cp, code))
    # Every code point with one code must also be what Python writes (936's 0x80 aside).
    for cp, codes in by_cp.items():
        if len(codes) == 1:
            encoded = chr(cp).encode(codec)
            if encoded != bytes([codes[0] >> 8, codes[0] & 0xFF]):
                fail("%d: U+%04X encodes to %r, decodes from %04X" % (page_id, cp, encoded, codes[0]))
    for b, cp in singles.items():
        if page_id != 936 and chr(cp).encode(codec) != bytes([b]):
            fail("%d: U+%04X does not encode to its single byte %02X" % (page_id, cp, b))
    return leads, singles, doubles, preferred


def emit_array(out, ctype, name, values, per_row=16, fmt="0x%04X", base=0):
    out.append("inline constexpr %s %s[%d] = {" % (ctype, name, len(values)))
    for i in range(0, len(values), per_row):
        row = ", ".join(fmt % v for v in values[i:i + per_row])
        out.append("    %s,  // 0x%X" % (row, base + i))
    out.append("};")


def generate(out_dir):
    lines = ["// Generated by tools/gen_dbcs_tables.py from Python 3.11 encodings (cp932, gbk, cp949, cp950)."
             " Do not edit.",
             "// clang-format off",
             "#pragma once",
             "#include <cstdint>",
             "",
             "namespace orv::textfiles::detail {",
             ""]
    for page_id in sorted(PAGES):
        leads, singles, doubles, preferred = page_tables(page_id)
        p = "kDbcs%d" % page_id
        lines.append("// Code page %d: %d double-byte codes, %d single bytes above 0x7F." %
                     (page_id, len(doubles), len(singles)))
        emit_array(lines, "char16_t", p + "Single", [singles.get(b, 0) for b in range(0x80, 0x100)], base=0x80)
        used = sorted({code >> 8 for code in doubles})
        row_of = {lead: i + 1 for i, lead in enumerate(used)}
        # 0 = not a lead byte, 0xFF = a lead byte without any mapped pair, else row + 1.
        lead_index = []
        for b in range(256):
            if b in row_of:
                lead_index.append(row_of[b])
            elif b in leads:
                lead_index.append(0xFF)
            else:
                lead_index.append(0)
        assert len(used) < 0xFF
        emit_array(lines, "std::uint8_t", p + "LeadIndex", lead_index, fmt="%d")
        cells = []
        for lead in used:
            cells.extend(doubles.get((lead << 8) | t, 0) for t in range(TRAIL_FIRST, 0x100))
        lines.append("inline constexpr int %sRowCount = %d;" % (p, len(used)))
        lines.append("inline constexpr char16_t %sRows[%d][%d] = {" % (p, len(used), 0x100 - TRAIL_FIRST))
        for i, lead in enumerate(used):
            lines.append("  {  // lead 0x%02X" % lead)
            row = cells[i * (0x100 - TRAIL_FIRST):(i + 1) * (0x100 - TRAIL_FIRST)]
            for j in range(0, len(row), 16):
                lines.append("    %s,  // 0x%02X%02X" % (", ".join("0x%04X" % v for v in row[j:j + 16]),
                                                        lead, TRAIL_FIRST + j))
            lines.append("  },")
        lines.append("};")
        lines.append("// Code points with several codes, and the code the encoder writes for them.")
        lines.append("inline constexpr std::uint32_t %sPreferred[%d][2] = {" % (p, max(len(preferred), 1)))
        for cp, code in preferred or [(0, 0)]:
            lines.append("    {0x%04X, 0x%04X}," % (cp, code))
        lines.append("};")
        lines.append("inline constexpr int %sPreferredCount = %d;" % (p, len(preferred)))
        lines.append("inline constexpr int %sCodeCount = %d;" % (p, len(doubles)))
        lines.append("")
    lines.append("}  // namespace orv::textfiles::detail")
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(out_dir, OUT_NAME), "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def main():
    genmain.run(generate, DEFAULT_OUT, [OUT_NAME])


if __name__ == "__main__":
    main()
