#!/usr/bin/env python3
"""Generate the Unicode character name table of src/charmap/.

Source: src/charmap/data/unicode_names.txt (ranges and names of our own) and the character
names of ICU 72 (Unicode 15.0), read through ctypes from the installed libicuuc.
The names share their words: the table holds a word list, the word numbers of every name
and one (code point, first word number) entry per name, sorted by code point.
Usage: gen_unicode_names.py [OUTPUT_DIR]   (default: src/charmap/generated)
       gen_unicode_names.py --check        (regenerate into a temporary folder and compare)
"""
import ctypes
import os
import re
import sys

import genmain

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "src", "charmap", "data", "unicode_names.txt")
DEFAULT_OUT = os.path.join(ROOT, "src", "charmap", "generated")
OUT_NAME = "unicode_names.inc"
ICU_MAJOR = 72

EXPECTED_RANGES = 45
EXPECTED_OWN = 72       # 65 control characters and 7 further entries
EXPECTED_TOTAL = 5338   # names in the table
MAX_CODE_POINT = 0xFFFD


class DataError(Exception):
    pass


def load_icu():
    lib = ctypes.CDLL("libicuuc.so.%d" % ICU_MAJOR)
    version = (ctypes.c_uint8 * 4)()
    getattr(lib, "u_getUnicodeVersion_%d" % ICU_MAJOR)(version)
    if tuple(version[:2]) != (15, 0):
        sys.exit("expected Unicode 15.0 from ICU %d, got %d.%d" % (ICU_MAJOR, version[0], version[1]))
    char_type = getattr(lib, "u_charType_%d" % ICU_MAJOR)
    char_type.restype = ctypes.c_int8
    char_type.argtypes = [ctypes.c_int32]
    char_name = getattr(lib, "u_charName_%d" % ICU_MAJOR)
    char_name.restype = ctypes.c_int32
    char_name.argtypes = [ctypes.c_int32, ctypes.c_int, ctypes.c_char_p, ctypes.c_int32,
                          ctypes.POINTER(ctypes.c_int)]

    def name(cp):
        buf = ctypes.create_string_buffer(256)
        err = ctypes.c_int(0)
        char_name(cp, 0, buf, 256, ctypes.byref(err))  # 0: U_UNICODE_CHAR_NAME
        if err.value > 0:
            sys.exit("ICU u_charName failed for U+%04X (error %d)" % (cp, err.value))
        return buf.value.decode("ascii")

    def unassigned(cp):
        return char_type(cp) == 0  # U_UNASSIGNED (general category Cn)
    return name, unassigned


def read_data(path):
    ranges, own = [], {}
    with open(path, encoding="ascii") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            m = re.fullmatch(r"range ([0-9A-F]{4})-([0-9A-F]{4})", line)
            if m:
                first, last = int(m.group(1), 16), int(m.group(2), 16)
                if first > last:
                    raise DataError("line %d: reversed range" % number)
                ranges.append((first, last))
                continue
            m = re.fullmatch(r"([0-9A-F]{4}) ([A-Z0-9][A-Z0-9 -]*[A-Z0-9])", line)
            if not m:
                raise DataError("line %d: unreadable: %r" % (number, line))
            cp = int(m.group(1), 16)
            if cp in own:
                raise DataError("line %d: U+%04X named twice" % (number, cp))
            own[cp] = m.group(2)
    if len(ranges) != EXPECTED_RANGES:
        raise DataError("expected %d ranges, found %d" % (EXPECTED_RANGES, len(ranges)))
    if len(own) != EXPECTED_OWN:
        raise DataError("expected %d names of our own, found %d" % (EXPECTED_OWN, len(own)))
    return ranges, own


def collect(ranges, own, icu):
    icu_name, unassigned = icu
    names = {}
    for first, last in ranges:
        for cp in range(first, last + 1):
            if cp in names:
                raise DataError("U+%04X lies in two ranges" % cp)
            name = icu_name(cp)
            if name:
                names[cp] = name
    for cp in own:
        # A name of our own is for a character: a control, a private use character or one
        # named otherwise; Unicode has no character at an unassigned code point to name.
        if unassigned(cp):
            raise DataError("U+%04X is unassigned in Unicode 15.0: no name" % cp)
    names.update(own)
    if len(names) != EXPECTED_TOTAL:
        raise DataError("expected %d names, found %d" % (EXPECTED_TOTAL, len(names)))
    if max(names) != MAX_CODE_POINT:
        raise DataError("expected U+%04X as the highest entry, found U+%04X" % (MAX_CODE_POINT, max(names)))
    for cp, name in names.items():
        if not re.fullmatch(r"[A-Z0-9 -]+", name) or "  " in name:
            raise DataError("U+%04X: unexpected name %r" % (cp, name))
        if name.startswith("CJK UNIFIED IDEOGRAPH-") or name.startswith("HANGUL SYLLABLE "):
            raise DataError("U+%04X: algorithmic name %r" % (cp, name))
    return names


def emit(names):
    # Words ordered by frequency, so that the most common ones come first in the list.
    counts = {}
    for name in names.values():
        for word in name.split(" "):
            counts[word] = counts.get(word, 0) + 1
    words = sorted(counts, key=lambda w: (-counts[w], w))
    number = {w: i for i, w in enumerate(words)}
    refs, entries = [], []
    for cp in sorted(names):
        entries.append((cp, len(refs)))
        refs.extend(number[w] for w in names[cp].split(" "))
    if len(words) > 0xFFFF or len(refs) > 0xFFFF or sum(len(w) for w in words) > 0xFFFF:
        raise DataError("table too large for 16-bit numbers")
    text = "".join(words)
    offsets, pos = [], 0
    for w in words:
        offsets.append(pos)
        pos += len(w)
    offsets.append(pos)

    out = ["// Generated by tools/gen_unicode_names.py from src/charmap/data/unicode_names.txt and the",
           "// character names of ICU 72 (Unicode 15.0). Do not edit.",
           "// %d names, %d words, %d word references." % (len(names), len(words), len(refs)),
           ""]
    out.append("inline constexpr char kNameWordText[] =")
    for i in range(0, len(text), 100):
        out.append('    "%s"' % text[i:i + 100])
    out[-1] += ";"
    out.append("inline constexpr std::uint16_t kNameWordOffsets[%d] = {" % len(offsets))
    for i in range(0, len(offsets), 16):
        out.append("    " + ", ".join(str(v) for v in offsets[i:i + 16]) + ",")
    out.append("};")
    out.append("inline constexpr std::uint16_t kNameWordRefs[%d] = {" % len(refs))
    for i in range(0, len(refs), 20):
        out.append("    " + ", ".join(str(v) for v in refs[i:i + 20]) + ",")
    out.append("};")
    out.append("// Code point and number of its first word reference; the last one ends the list.")
    out.append("inline constexpr UnicodeNameEntry kNameEntries[%d] = {" % (len(entries) + 1))
    for i in range(0, len(entries), 8):
        out.append("    " + " ".join("{0x%04X, %d}," % e for e in entries[i:i + 8]))
    out.append("    {0xFFFF, %d}," % len(refs))
    out.append("};")
    return "\n".join(out) + "\n"


def generate(out_dir):
    ranges, own = read_data(DATA)
    names = collect(ranges, own, load_icu())
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(out_dir, OUT_NAME), "w", encoding="ascii", newline="\n") as f:
        f.write(emit(names))


if __name__ == "__main__":
    genmain.run(generate, DEFAULT_OUT, [OUT_NAME], (DataError,))
