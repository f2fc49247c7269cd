#!/usr/bin/env python3
"""Generate the tables of the single-byte code pages of src/codepages/.

Sources: the page data in src/codepages/data/sbcs/*.txt (format: its README.md) and the
codecs of Python 3.11's encodings package that the data names as base tables.
Output: src/codepages/generated/sbcs_<data file>.cpp and sbcs_pages.h.
Usage: gen_sbcs.py [OUTPUT_DIR]   (default: src/codepages/generated)
       gen_sbcs.py --check        (regenerate into a temporary folder and compare)
Stops on anything it does not understand and on every count or cell the data asserts.
"""
import codecs
import filecmp
import glob
import os
import re
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA_DIR = os.path.join(ROOT, "src", "codepages", "data", "sbcs")
DEFAULT_OUT = os.path.join(ROOT, "src", "codepages", "generated")
HEADER = "sbcs_pages.h"

DECODERS = {"highhalf": "HighHalfTableToUtf8", "full": "FullTableToUtf8", "sevenbit": "SevenBitTableToUtf8"}
ENCODERS = {"keepascii": "Utf8ToBytesKeepAscii", "allcodepoints": "Utf8ToBytesAllCodePoints"}
EBCDIC_CONTROL_BYTES = list(range(0x00, 0x41)) + [0xFF]


class DataError(Exception):
    pass


def fail(where, message):
    raise DataError("%s: %s" % (where, message))


def python_table(codec):
    """The 256 cells of a Python codec: one code point per byte, or None."""
    try:
        codecs.lookup(codec)
    except LookupError:
        return None
    cells = []
    for b in range(256):
        try:
            text = bytes([b]).decode(codec)
        except UnicodeDecodeError:
            cells.append(None)
            continue
        if len(text) != 1:
            raise DataError("codec %s: byte 0x%02X decodes to %d characters" % (codec, b, len(text)))
        cells.append(ord(text))
    return cells


def ebcdic_control_area():
    cp037 = python_table("cp037")
    area = {b: cp037[b] for b in EBCDIC_CONTROL_BYTES}
    # The area holds the 65 C0 and C1 controls and the space, each once.
    assert sorted(area.values()) == list(range(0x00, 0x21)) + [0x7F] + list(range(0x80, 0xA0)), area
    assert area[0x15] == 0x85 and area[0x25] == 0x0A and area[0x40] == 0x20 and area[0xFF] == 0x9F
    return area


def parse_byte(where, text):
    if not re.fullmatch(r"[0-9A-F]{2}", text):
        fail(where, "bad byte %r" % text)
    return int(text, 16)


def parse_code_point(where, text):
    if text == "-":
        return None
    if not re.fullmatch(r"[0-9A-F]{4,6}", text):
        fail(where, "bad code point %r" % text)
    return int(text, 16)


def parse_byte_list(where, tokens):
    out = []
    for tok in tokens:
        if "-" in tok:
            lo, hi = tok.split("-")
            lo, hi = parse_byte(where, lo), parse_byte(where, hi)
            if lo > hi:
                fail(where, "bad range %r" % tok)
            out.extend(range(lo, hi + 1))
        else:
            out.append(parse_byte(where, tok))
    if len(set(out)) != len(out):
        fail(where, "a byte is listed twice")
    return out


def parse_code_point_ranges(where, tokens):
    out = set()
    for tok in tokens:
        lo, _, hi = tok.partition("-")
        lo = parse_code_point(where, lo)
        hi = parse_code_point(where, hi) if hi else lo
        if lo is None or hi is None or lo > hi:
            fail(where, "bad range %r" % tok)
        out.update(range(lo, hi + 1))
    return out


class Page:
    def __init__(self, where, source, pid, label, decoder, encoder, family):
        self.where = where
        self.source = source
        self.id = pid
        self.label = label
        self.decoder = decoder
        self.encoder = encoder
        self.family = family
        self.base = None
        self.steps = []  # (where, kind, payload) in file order
        self.empty = None
        self.holds = None
        self.stores = None
        self.duplicates = None
        self.compare = None
        self.overrides = {}  # code point -> byte, or None for "not stored"
        self.cells = None  # final 256 cells once built


def parse_file(path):
    source = os.path.basename(path)
    stem = os.path.splitext(source)[0]
    pages = []
    decoder = encoder = None
    family = None
    page = None
    grid = None  # (page, first byte, rows so far, where)
    with open(path, encoding="ascii") as f:
        lines = f.read().split("\n")
    for number, raw in enumerate(lines, 1):
        where = "%s:%d" % (source, number)
        line = raw.split("#", 1)[0].rstrip()
        if grid is not None:
            if line.startswith("    ") and line.strip():
                tokens = line.split()
                if len(tokens) != 16:
                    fail(where, "a grid row needs 16 cells")
                grid[2].append([parse_code_point(where, t) for t in tokens])
                continue
            gpage, first, rows, gwhere = grid
            if not rows or first + 16 * len(rows) > 256:
                fail(gwhere, "grid has no rows or runs past 0xFF")
            gpage.steps.append((gwhere, "grid", (first, [c for row in rows for c in row])))
            grid = None
        if not line.strip():
            continue
        tokens = line.split()
        word, args = tokens[0], tokens[1:]
        indented = line.startswith("  ")
        if not indented:
            if word == "engines":
                if len(args) != 2 or args[0] not in DECODERS or args[1] not in ENCODERS:
                    fail(where, "engines DECODER ENCODER")
                decoder, encoder = args
            elif word == "family":
                if args != ["ebcdic"]:
                    fail(where, "unknown family")
                family = "ebcdic"
            elif word == "page":
                if len(args) != 2 or not args[0].isdigit():
                    fail(where, "page ID LABEL")
                if decoder is None:
                    fail(where, "no engines given")
                page = Page(where, stem, int(args[0]), args[1], decoder, encoder, family)
                pages.append(page)
            else:
                fail(where, "unknown line %r" % word)
            continue
        if page is None:
            fail(where, "directive outside a page")
        if word == "engines":
            if len(args) != 2 or args[0] not in DECODERS or args[1] not in ENCODERS:
                fail(where, "engines DECODER ENCODER")
            page.decoder, page.encoder = args
        elif word == "base":
            if page.base is not None or page.steps:
                fail(where, "base must come first, once")
            if args[:1] == ["page"] and len(args) == 2 and args[1].isdigit():
                page.base = ("page", int(args[1]))
            elif len(args) == 1:
                page.base = ("name", args[0])
            else:
                fail(where, "base SOURCE")
        elif word in ("check", "set"):
            pairs = []
            for tok in args:
                b, sep, cp = tok.partition("=")
                if not sep:
                    fail(where, "expected BB=XXXX, got %r" % tok)
                pairs.append((parse_byte(where, b), parse_code_point(where, cp)))
            page.steps.append((where, word, pairs))
        elif word == "grid":
            if len(args) != 1:
                fail(where, "grid BB")
            grid = (page, parse_byte(where, args[0]), [], where)
        elif word == "empty":
            if page.empty is not None:
                fail(where, "empty given twice")
            page.empty = [] if args == ["none"] else parse_byte_list(where, args)
            page.steps.append((where, "empty", page.empty))
        elif word == "holds":
            page.holds = parse_code_point_ranges(where, args)
        elif word == "stores":
            if len(args) != 1 or not args[0].isdigit():
                fail(where, "stores N")
            page.stores = int(args[0])
        elif word == "duplicates":
            pairs = set()
            for tok in args:
                a, sep, b = tok.partition("/")
                if not sep:
                    fail(where, "expected BB/BB")
                pairs.add((parse_byte(where, a), parse_byte(where, b)))
            page.duplicates = pairs
        elif word in ("encode", "noencode"):
            for tok in args:
                cp, sep, b = tok.partition("=")
                if (word == "encode") != bool(sep):
                    fail(where, "encode XXXX=BB or noencode XXXX")
                cp = parse_code_point(where, cp)
                if cp is None or cp in page.overrides:
                    fail(where, "bad or repeated code point in %r" % tok)
                page.overrides[cp] = parse_byte(where, b) if sep else None
        elif word == "compare":
            if len(args) != 1:
                fail(where, "compare CODEC")
            page.compare = args[0]
        else:
            fail(where, "unknown directive %r" % word)
    if grid is not None:
        fail(grid[3], "grid at the end of the file is not closed by an empty line")
    return stem, pages


def counted_bytes(decoder):
    return range(0x80, 0x100) if decoder == "highhalf" else range(0x80) if decoder == "sevenbit" else range(256)


class Builder:
    def __init__(self, pages):
        self.pages = {}
        for p in pages:
            if p.id in self.pages:
                fail(p.where, "page %d defined twice" % p.id)
            self.pages[p.id] = p
        self.control = ebcdic_control_area()
        self.building = set()

    def base_cells(self, page):
        if page.base is None:
            fail(page.where, "no base")
        kind, value = page.base
        if kind == "page":
            if value not in self.pages:
                fail(page.where, "base page %d unknown" % value)
            return list(self.build(self.pages[value]))
        if value == "ascii":
            return list(range(0x80)) + [None] * 0x80
        if value == "ebcdic":
            cells = [None] * 256
            for b, cp in self.control.items():
                cells[b] = cp
            return cells
        cells = python_table(value)
        if cells is None:
            fail(page.where, "Python has no codec %r" % value)
        return cells

    def build(self, page):
        if page.cells is not None:
            return page.cells
        if page.id in self.building:
            fail(page.where, "base pages form a cycle")
        self.building.add(page.id)
        cells = self.base_cells(page)
        for where, kind, payload in page.steps:
            if kind == "check":
                for b, cp in payload:
                    if cells[b] != cp:
                        fail(where, "base cell 0x%02X is %s, not %s" % (b, fmt(cells[b]), fmt(cp)))
            elif kind == "set":
                for b, cp in payload:
                    if cells[b] == cp:
                        fail(where, "cell 0x%02X already holds %s" % (b, fmt(cp)))
                    cells[b] = cp
            elif kind == "grid":
                first, values = payload
                for k, cp in enumerate(values):
                    cells[first + k] = cp
            elif kind == "empty":
                for b in payload:
                    cells[b] = None
        if page.decoder == "highhalf":
            cells[:0x80] = list(range(0x80))
        elif page.decoder == "sevenbit":
            cells[0x80:] = [None] * 0x80
        self.verify(page, cells)
        self.building.discard(page.id)
        page.cells = cells
        return cells

    def verify(self, page, cells):
        w = page.where
        counted = counted_bytes(page.decoder)
        if page.empty is None:
            fail(w, "every page states its empty cells (empty none)")
        empties = sorted(b for b in counted if cells[b] is None)
        if empties != sorted(page.empty):
            fail(w, "empty cells are %s, the data says %s" % (hexlist(empties), hexlist(sorted(page.empty))))
        if cells[0] != 0:
            fail(w, "byte 0x00 must hold U+0000")
        for b in range(256):
            cp = cells[b]
            if cp is not None and (cp > 0xFFFF or 0xD800 <= cp <= 0xDFFF):
                fail(w, "cell 0x%02X holds %s" % (b, fmt(cp)))
        if page.family == "ebcdic":
            for b, cp in self.control.items():
                if cells[b] != cp:
                    fail(w, "cell 0x%02X is %s, the EBCDIC control area has %s" % (b, fmt(cells[b]), fmt(cp)))
        # The mapper is the inverse of every non-empty cell the page keeps (cells 0x00-0x7F of
        # a high-half page hold ASCII, which its encoder copies).
        where_cp = {}
        for b in range(256):
            if cells[b] is not None:
                where_cp.setdefault(cells[b], []).append(b)
        dups = set()
        for cp, bs in where_cp.items():
            if len(bs) > 2:
                fail(w, "%s stands in more than two cells" % fmt(cp))
            if len(bs) == 2:
                dups.add(tuple(bs))
        if dups != (page.duplicates or set()):
            fail(w, "cells holding one code point: %s; the data says %s" %
                 (pairlist(dups), pairlist(page.duplicates or set())))
        if page.holds is not None:
            held = {cells[b] for b in counted if cells[b] is not None}
            if held != page.holds:
                fail(w, "holds %s more and lacks %s" % (hexlist(sorted(held - page.holds), 4),
                                                        hexlist(sorted(page.holds - held), 4)))
        stored = set(where_cp)
        for cp, b in page.overrides.items():
            if cp == 0 or cp > 0xFFFF or 0xD800 <= cp <= 0xDFFF:
                fail(w, "cannot override the mapper for %s" % fmt(cp))
            if b is None:
                if cp not in stored:
                    fail(w, "noencode %s: no cell holds it" % fmt(cp))
                stored.discard(cp)
            else:
                if b == 0:
                    fail(w, "encode %s=00: only U+0000 is stored as 0x00" % fmt(cp))
                if where_cp.get(cp, [None])[0] == b:
                    fail(w, "encode %s=%02X: the table gives that already" % (fmt(cp), b))
                stored.add(cp)
        if page.stores is not None and len(stored) != page.stores:
            fail(w, "stores %d code points, the data says %d" % (len(stored), page.stores))
        if page.compare is not None:
            other = python_table(page.compare)
            if other is None:
                fail(w, "Python has no codec %r" % page.compare)
            diff = [b for b in counted if other[b] != cells[b]]
            if diff:
                fail(w, "differs from %s in %s" % (page.compare, hexlist(diff)))


def fmt(cp):
    return "empty" if cp is None else "U+%04X" % cp


def hexlist(values, width=2):
    return "[" + " ".join("%0*X" % (width, v) for v in values) + "]"


def pairlist(pairs):
    return "[" + " ".join("%02X/%02X" % p for p in sorted(pairs)) + "]"


def cell_text(cp):
    return " kNone" if cp is None else "0x%04X" % cp


def emit_family(stem, pages):
    out = ["// Generated by tools/gen_sbcs.py from src/codepages/data/sbcs/%s.txt and Python 3.11 encodings. "
           "Do not edit." % stem,
           "// clang-format off",
           "#include <cstdint>",
           "#include <iterator>",
           "#include <string>",
           "#include <string_view>",
           "",
           '#include "codepages/generated/sbcs_pages.h"',
           '#include "codepages/sbcs.h"',
           "",
           "namespace orv::sbcs {",
           "namespace {",
           ""]
    if any(c is None for p in pages for c in p.cells):
        out += ["constexpr char32_t kNone = kEmptyCell;", ""]
    for p in pages:
        n = p.id
        out.append("// %d %s: %s, %s" % (n, p.label, DECODERS[p.decoder], ENCODERS[p.encoder]))
        out.append("constexpr char32_t kCodePoints%d[] = {" % n)
        for row in range(0, 256, 16):
            out.append("    %s,  // 0x%02X" % (", ".join(cell_text(c) for c in p.cells[row:row + 16]), row))
        out.append("};")
        out.append("static_assert(std::size(kCodePoints%d) == 256);" % n)
        out.append("constexpr DecodeTable kTable%d = MakeDecodeTable(kCodePoints%d);" % (n, n))
        if p.overrides:
            items = ["{0x%04X, %s}" % (cp, "-1" if b is None else "0x%02X" % b) for cp, b in sorted(p.overrides.items())]
            out.append("// Mapper results other than the inverse of the table (-1: not stored).")
            out.append("constexpr MapperOverride kOverrides%d[] = {" % n)
            for row in range(0, len(items), 8):
                out.append("    %s," % ", ".join(items[row:row + 8]))
            out.append("};")
            out.append("constexpr auto kMapperTable%d =" % n)
            out.append("    MakeMapperTable<CountMapperBlocks(kCodePoints%d, kOverrides%d)>(kCodePoints%d, kOverrides%d);"
                       % (n, n, n, n))
        else:
            out.append("constexpr auto kMapperTable%d = MakeMapperTable<CountMapperBlocks(kCodePoints%d)>(kCodePoints%d);"
                       % (n, n, n))
        out.append("constexpr CodePointMapper kMapper%d = kMapperTable%d.View();" % (n, n))
        out.append("")
    out.append("}  // namespace")
    out.append("")
    for p in pages:
        n = p.id
        out.append("std::string Cp%dToUtf8(std::string_view bytes) { return %s(bytes, kTable%d); }"
                   % (n, DECODERS[p.decoder], n))
        out.append("std::int32_t UnicodeCharToCp%d(std::uint32_t codePoint) noexcept { return kMapper%d(codePoint); }"
                   % (n, n))
        out.append("std::string Utf8ToCp%d(std::string_view text) { return %s(text, kMapper%d); }"
                   % (n, ENCODERS[p.encoder], n))
    out.append("")
    out.append("}  // namespace orv::sbcs")
    return "\n".join(out) + "\n"


def emit_header(families):
    out = ["// Generated by tools/gen_sbcs.py from src/codepages/data/sbcs/*.txt and Python 3.11 encodings. "
           "Do not edit.",
           "// clang-format off",
           "// The three functions of every table page: CpNToUtf8 decodes a byte string to UTF-8 text,",
           "// UnicodeCharToCpN is the page's code point mapper (a byte 0-255, or -1), Utf8ToCpN encodes",
           "// UTF-8 text to a byte string.",
           "#pragma once",
           "",
           "#include <cstdint>",
           "#include <string>",
           "#include <string_view>",
           "",
           "namespace orv::sbcs {",
           ""]
    for stem, pages in families:
        out.append("// %s.txt" % stem)
        for p in pages:
            n = p.id
            out.append("std::string Cp%dToUtf8(std::string_view bytes);  // %s" % (n, p.label))
            out.append("std::int32_t UnicodeCharToCp%d(std::uint32_t codePoint) noexcept;" % n)
            out.append("std::string Utf8ToCp%d(std::string_view text);" % n)
        out.append("")
    out.append("}  // namespace orv::sbcs")
    return "\n".join(out) + "\n"


def generate():
    """Returns {file name: text} of every output file."""
    if sys.version_info[:2] != (3, 11):
        sys.exit("gen_sbcs.py reads the codec tables of Python 3.11; this is Python %d.%d" % sys.version_info[:2])
    paths = sorted(glob.glob(os.path.join(DATA_DIR, "*.txt")))
    if not paths:
        sys.exit("no data files in %s" % DATA_DIR)
    families = [parse_file(p) for p in paths]
    builder = Builder([p for _, pages in families for p in pages])
    for _, pages in families:
        for p in pages:
            builder.build(p)
    files = {"sbcs_%s.cpp" % stem: emit_family(stem, pages) for stem, pages in families}
    files[HEADER] = emit_header(families)
    return files


def write(files, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    for name, text in files.items():
        with open(os.path.join(out_dir, name), "w", newline="\n") as f:
            f.write(text)


def main():
    try:
        files = generate()
    except DataError as e:
        sys.exit("gen_sbcs.py: %s" % e)
    if len(sys.argv) > 1 and sys.argv[1] == "--check":
        committed = {os.path.basename(p) for p in glob.glob(os.path.join(DEFAULT_OUT, "sbcs_*"))}
        stale = sorted(committed - set(files))
        if stale:
            sys.exit("src/codepages/generated/ holds files no data file makes: %s" % ", ".join(stale))
        with tempfile.TemporaryDirectory() as tmp:
            write(files, tmp)
            for name in sorted(files):
                mine = os.path.join(DEFAULT_OUT, name)
                if not os.path.exists(mine) or not filecmp.cmp(os.path.join(tmp, name), mine, shallow=False):
                    sys.exit("src/codepages/generated/%s is stale or edited by hand" % name)
        return
    write(files, sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUT)


if __name__ == "__main__":
    main()
