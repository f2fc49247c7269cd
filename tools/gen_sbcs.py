#!/usr/bin/env python3
"""Generate the tables of the single-byte code pages of src/codepages/.

Sources: the page data in src/codepages/data/sbcs/*.txt (format: its README.md) and the
codecs of Python 3.11's encodings package that the data names as base tables.
Output: src/codepages/generated/sbcs_<data file>.cpp (pages run by the shared engines, whose
functions are generated) or sbcs_<data file>.h (tables of pages with steps of their own,
included by the source that holds their functions), and sbcs_pages.h.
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

DECODERS = {"highhalf": "HighHalfTableToUtf8", "full": "FullTableToUtf8", "sevenbit": "SevenBitTableToUtf8",
            "own": "own decoder"}
ENCODERS = {"keepascii": "Utf8ToBytesKeepAscii", "allcodepoints": "Utf8ToBytesAllCodePoints", "own": "own encoder"}
# Longest UTF-8 text of a cell in a wide decode table.
WIDE_CELL_BYTES = 7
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


def parse_cell(where, text):
    """A cell: None (empty), one code point, or a tuple of code points joined by '+'."""
    if "+" not in text:
        return parse_code_point(where, text)
    parts = [parse_code_point(where, t) for t in text.split("+")]
    if any(p is None for p in parts) or len(parts) > 3:
        fail(where, "bad cell %r" % text)
    return tuple(parts)


def utf8_length(cp):
    return 1 if cp < 0x80 else 2 if cp < 0x800 else 3 if cp < 0x10000 else 4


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
        self.sequences = None  # count of cells holding several code points
        self.marks = None  # code points that end those cells
        self.dotted = None  # code points that begin the cells of three code points
        self.classes = {}  # "ltr"/"rtl" -> bytes of that direction class
        self.cells = None  # final 256 cells once built

    @property
    def own(self):
        return self.decoder == "own" or self.encoder == "own"


class Extras:
    """Top-level data of a file besides its pages."""

    def __init__(self):
        self.combinations = None  # expected number of prefix pairs
        self.combine = []  # (where, prefix byte, base byte, code point)
        self.i8map = None  # (where, source page id, rows of I8 values)


def parse_file(path):
    source = os.path.basename(path)
    stem = os.path.splitext(source)[0]
    pages = []
    extras = Extras()
    decoder = encoder = None
    family = None
    page = None
    grid = None  # (page, first byte, rows so far, where)
    i8rows = None  # rows of the I8 byte mapping while they are read
    with open(path, encoding="ascii") as f:
        lines = f.read().split("\n")
    for number, raw in enumerate(lines, 1):
        where = "%s:%d" % (source, number)
        line = raw.split("#", 1)[0].rstrip()
        if i8rows is not None:
            if line.startswith("    ") and line.strip():
                tokens = line.split()
                if len(tokens) != 16:
                    fail(where, "a row of the I8 mapping needs 16 bytes")
                i8rows.append([parse_byte(where, t) for t in tokens])
                continue
            if len(i8rows) != 16:
                fail(where, "the I8 mapping needs 16 rows")
            i8rows = None
        if grid is not None:
            if line.startswith("    ") and line.strip():
                tokens = line.split()
                if len(tokens) != 16:
                    fail(where, "a grid row needs 16 cells")
                grid[2].append([parse_cell(where, t) for t in tokens])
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
            elif word == "combinations":
                if len(args) != 1 or not args[0].isdigit():
                    fail(where, "combinations N")
                extras.combinations = int(args[0])
            elif word == "combine":
                if len(args) < 2:
                    fail(where, "combine PP NAME BASE=XXXX ...")
                prefix = parse_byte(where, args[0])
                for tok in args[2:]:
                    base, sep, cp = tok.partition("=")
                    if not sep:
                        fail(where, "expected BASE=XXXX, got %r" % tok)
                    if len(base) == 1 and base.isascii() and base.isalpha():
                        base = ord(base)
                    else:
                        base = parse_byte(where, base)
                    cp = parse_code_point(where, cp)
                    if cp is None:
                        fail(where, "a pair stands for a code point")
                    extras.combine.append((where, prefix, base, cp))
            elif word == "i8map":
                if len(args) != 2 or args[0] != "page" or not args[1].isdigit() or extras.i8map is not None:
                    fail(where, "i8map page ID, once")
                i8rows = []
                extras.i8map = (where, int(args[1]), i8rows)
                page = None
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
                pairs.append((parse_byte(where, b), parse_cell(where, cp)))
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
            page.duplicates = (page.duplicates or set()) | pairs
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
        elif word == "sequences":
            if len(args) != 1 or not args[0].isdigit():
                fail(where, "sequences N")
            page.sequences = int(args[0])
        elif word in ("marks", "dotted"):
            setattr(page, word, {parse_code_point(where, t) for t in args})
        elif word in ("ltr", "rtl"):
            if word in page.classes:
                fail(where, "%s given twice" % word)
            page.classes[word] = parse_byte_list(where, args)
        else:
            fail(where, "unknown directive %r" % word)
    if grid is not None:
        fail(grid[3], "grid at the end of the file is not closed by an empty line")
    if i8rows is not None and len(i8rows) != 16:
        fail(source, "the I8 mapping needs 16 rows")
    kinds = {p.own for p in pages}
    if len(kinds) > 1:
        fail(source, "pages with functions of their own and generated pages share a file")
    if (extras.combine or extras.i8map) and False in kinds:
        fail(source, "prefix pairs and the I8 mapping belong with pages of their own")
    return stem, pages, extras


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
        given = set()  # bytes this page's set and grid lines fill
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
                    if cp is not None:
                        given.add(b)
            elif kind == "grid":
                first, values = payload
                for k, cp in enumerate(values):
                    cells[first + k] = cp
                    if cp is not None:
                        given.add(first + k)
            elif kind == "empty":
                for b in payload:
                    if b in given:
                        fail(where, "cell 0x%02X is given a code point above and listed empty" % b)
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
            if isinstance(cp, tuple):
                if page.encoder != "own":
                    fail(w, "cell 0x%02X holds several code points; only pages with an encoder of their own "
                         "compose them" % b)
                if b not in counted or any(c > 0xFFFF or 0xD800 <= c <= 0xDFFF or c == 0 for c in cp):
                    fail(w, "cell 0x%02X holds %s" % (b, fmt(cp)))
                if sum(utf8_length(c) for c in cp) > WIDE_CELL_BYTES:
                    fail(w, "cell 0x%02X is longer than %d bytes of UTF-8" % (b, WIDE_CELL_BYTES))
            elif cp is not None and (cp > 0xFFFF or 0xD800 <= cp <= 0xDFFF):
                fail(w, "cell 0x%02X holds %s" % (b, fmt(cp)))
        self.verify_sequences(page, cells)
        if page.family == "ebcdic":
            for b, cp in self.control.items():
                if cells[b] != cp:
                    fail(w, "cell 0x%02X is %s, the EBCDIC control area has %s" % (b, fmt(cells[b]), fmt(cp)))
        # The mapper is the inverse of every non-empty cell the page keeps (cells 0x00-0x7F of
        # a high-half page hold ASCII, which its encoder copies).
        where_cp = {}
        for b in range(256):
            if isinstance(cells[b], int):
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
            held = {cells[b] for b in counted if isinstance(cells[b], int)}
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
        self.verify_classes(page)

    def verify_sequences(self, page, cells):
        """Cells of several code points: their count, the marks that end them and the letters
        that take the dot above (U+0307) before the mark."""
        w = page.where
        seqs = [cells[b] for b in range(256) if isinstance(cells[b], tuple)]
        if seqs and page.sequences is None:
            fail(w, "a page with cells of several code points states how many (sequences N)")
        if page.sequences is not None and len(seqs) != page.sequences:
            fail(w, "%d cells hold several code points, the data says %d" % (len(seqs), page.sequences))
        if page.marks is not None:
            marks = {s[-1] for s in seqs}
            if marks != page.marks:
                fail(w, "the cells end in %s, the data says %s" % (hexlist(sorted(marks), 4),
                                                                   hexlist(sorted(page.marks), 4)))
            if 0x0307 in marks:
                fail(w, "U+0307 ends a cell")
        if page.dotted is not None:
            if any(len(s) == 3 and s[1] != 0x0307 for s in seqs):
                fail(w, "a cell of three code points has no U+0307 in the middle")
            dotted = {s[0] for s in seqs if len(s) == 3}
            if dotted != page.dotted:
                fail(w, "the dotted letters are %s, the data says %s" % (hexlist(sorted(dotted), 4),
                                                                        hexlist(sorted(page.dotted), 4)))
            # A composed letter's base is itself storable, so its byte is written before the mark.
            singles = {c for c in cells if isinstance(c, int)}
            missing = sorted({s[0] for s in seqs} - singles)
            if missing:
                fail(w, "base letters %s have no cell of their own" % hexlist(missing, 4))

    def verify_classes(self, page):
        """Direction classes: both given, disjoint; a pair's low byte is not right-to-left and its
        high byte is."""
        if not page.classes:
            return
        w = page.where
        if set(page.classes) != {"ltr", "rtl"}:
            fail(w, "give both direction classes (ltr and rtl)")
        ltr, rtl = set(page.classes["ltr"]), set(page.classes["rtl"])
        if ltr & rtl:
            fail(w, "bytes %s are in both direction classes" % hexlist(sorted(ltr & rtl)))
        for lo, hi in page.duplicates or set():
            if lo in rtl or hi not in rtl:
                fail(w, "pair %02X/%02X does not follow the direction classes" % (lo, hi))


def verify_combinations(source, pages, extras):
    """The prefix pairs: the stated count, one code point per pair and one pair per code point,
    bases 0x20 or letters, prefixes 0xC1-0xCF but 0xC9 and 0xCC, and no page cell holding a
    pair's code point (the encoder looks pairs up first)."""
    if not extras.combine:
        return
    if extras.combinations is None or len(extras.combine) != extras.combinations:
        fail(source, "%d prefix pairs, the data says %s" % (len(extras.combine), extras.combinations))
    seen_pairs, seen_cps = set(), set()
    for where, prefix, base, cp in extras.combine:
        if not 0xC1 <= prefix <= 0xCF or prefix in (0xC9, 0xCC):
            fail(where, "prefix 0x%02X" % prefix)
        if base != 0x20 and not (0x41 <= base <= 0x5A or 0x61 <= base <= 0x7A):
            fail(where, "base byte 0x%02X is neither a space nor a letter" % base)
        if (prefix, base) in seen_pairs or cp in seen_cps:
            fail(where, "pair %02X %02X or %s given twice" % (prefix, base, fmt(cp)))
        if not 0x00A8 <= cp <= 0x02DD:
            fail(where, "%s lies outside U+00A8-U+02DD" % fmt(cp))
        seen_pairs.add((prefix, base))
        seen_cps.add(cp)
    for p in pages:
        clash = sorted(seen_cps & {c for c in p.cells if isinstance(c, int)})
        if clash:
            fail(p.where, "cells hold code points of prefix pairs: %s" % hexlist(clash, 4))


def build_i8map(builder, extras):
    """The byte mapping of UTF-EBCDIC, EBCDIC byte to I8 value: I8 0x00-0x9F go to the bytes at
    which the source page holds U+0000-U+009F, with line feed and next line exchanged; I8
    0xA0-0xFF go in order to the remaining bytes in order. The data's grid must agree."""
    where, source, rows = extras.i8map
    if source not in builder.pages:
        fail(where, "page %d unknown" % source)
    cells = builder.build(builder.pages[source])
    i8_to_e = []
    for v in range(0xA0):
        want = {0x0A: 0x85, 0x85: 0x0A}.get(v, v)
        holders = [b for b in range(256) if cells[b] == want]
        if len(holders) != 1:
            fail(where, "page %d holds U+%04X in %d cells" % (source, want, len(holders)))
        i8_to_e.append(holders[0])
    rest = sorted(set(range(256)) - set(i8_to_e))
    if len(rest) != 0x60:
        fail(where, "the mapping is no permutation")
    i8_to_e += rest
    e_to_i8 = [0] * 256
    for v, e in enumerate(i8_to_e):
        e_to_i8[e] = v
    grid = [v for row in rows for v in row]
    diff = [e for e in range(256) if grid[e] != e_to_i8[e]]
    if diff:
        fail(where, "the grid differs from the rule at bytes %s" % hexlist(diff))
    return e_to_i8, i8_to_e


def fmt(cp):
    if isinstance(cp, tuple):
        return "+".join("U+%04X" % c for c in cp)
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


def emit_own(stem, pages, extras, i8):
    out = ["// Generated by tools/gen_sbcs.py from src/codepages/data/sbcs/%s.txt and Python 3.11 encodings. "
           "Do not edit." % stem,
           "// clang-format off",
           "// Tables of pages whose converters are written by hand; included by their source only.",
           "#pragma once",
           "",
           "#include <cstdint>",
           "#include <iterator>",
           "",
           '#include "codepages/detail/sbcs_handwritten.h"',
           '#include "codepages/sbcs.h"',
           "",
           "namespace orv::sbcs::detail {",
           ""]
    def cell(c):
        return "0x%04X" % c if isinstance(c, int) else "kEmptyCell"
    for p in pages:
        n = p.id
        out.append("// %d %s: %s, %s" % (n, p.label, DECODERS[p.decoder], ENCODERS[p.encoder]))
        out.append("// The cells of one code point (cells of several code points: kSequences%d)." % n
                   if any(isinstance(c, tuple) for c in p.cells) else "// The cells.")
        out.append("inline constexpr char32_t kCodePoints%d[] = {" % n)
        for row in range(0, 256, 16):
            out.append("    %s,  // 0x%02X" % (", ".join("%10s" % cell(c) for c in p.cells[row:row + 16]), row))
        out.append("};")
        out.append("static_assert(std::size(kCodePoints%d) == 256);" % n)
        seqs = [(b, c) for b, c in enumerate(p.cells) if isinstance(c, tuple)]
        if seqs:
            out.append("inline constexpr SequenceCell kSequences%d[] = {" % n)
            for b, c in seqs:
                cps = list(c) + [None] * (3 - len(c))
                out.append("    {0x%02X, {%s}}," % (b, ", ".join(cell(x) for x in cps)))
            out.append("};")
            out.append("static_assert(std::size(kSequences%d) == %d);" % (n, len(seqs)))
            out.append("inline constexpr WideDecodeTable kTable%d =" % n)
            out.append("    MakeSequenceDecodeTable(kCodePoints%d, kSequences%d);" % (n, n))
        else:
            out.append("inline constexpr DecodeTable kTable%d = MakeDecodeTable(kCodePoints%d);" % (n, n))
        mapped = "kCodePoints%d" % n
        if p.overrides:
            items = ["{0x%04X, %s}" % (cp, "-1" if b is None else "0x%02X" % b)
                     for cp, b in sorted(p.overrides.items())]
            out.append("inline constexpr MapperOverride kOverrides%d[] = {" % n)
            for row in range(0, len(items), 8):
                out.append("    %s," % ", ".join(items[row:row + 8]))
            out.append("};")
            out.append("inline constexpr auto kMapperTable%d =" % n)
            out.append("    MakeMapperTable<CountMapperBlocks(%s, kOverrides%d)>(%s, kOverrides%d);"
                       % (mapped, n, mapped, n))
        else:
            out.append("inline constexpr auto kMapperTable%d = MakeMapperTable<CountMapperBlocks(%s)>(%s);"
                       % (n, mapped, mapped))
        out.append("// The inverse of the cells of one code point%s." %
                   (" (the lower byte of a pair)" if p.duplicates else ""))
        out.append("inline constexpr CodePointMapper kMapper%d = kMapperTable%d.View();" % (n, n))
        if p.classes:
            ltr, rtl = set(p.classes["ltr"]), set(p.classes["rtl"])
            values = ["kRightToLeft" if b in rtl else "kLeftToRight" if b in ltr else "kNeutral" for b in range(256)]
            out.append("inline constexpr DirectionClass kDirection%d[] = {" % n)
            for row in range(0, 256, 8):
                out.append("    %s,  // 0x%02X" % (", ".join(values[row:row + 8]), row))
            out.append("};")
            out.append("static_assert(std::size(kDirection%d) == 256);" % n)
        out.append("")
    if extras.combine:
        out.append("// Prefix byte, base byte (a space or a letter) and the code point the pair stands for.")
        out.append("inline constexpr PrefixPair kPrefixPairs[] = {")
        for _, prefix, base, cp in extras.combine:
            out.append("    {0x%02X, 0x%02X, 0x%04X}," % (prefix, base, cp))
        out.append("};")
        out.append("static_assert(std::size(kPrefixPairs) == %d);" % len(extras.combine))
        out.append("")
    if i8 is not None:
        e_to_i8, i8_to_e = i8
        for name, values, what in (("kEbcdicToI8", e_to_i8, "EBCDIC byte to I8 value"),
                                   ("kI8ToEbcdic", i8_to_e, "I8 value to EBCDIC byte")):
            out.append("// %s." % what)
            out.append("inline constexpr std::uint8_t %s[] = {" % name)
            for row in range(0, 256, 16):
                out.append("    %s,  // 0x%02X" % (", ".join("0x%02X" % v for v in values[row:row + 16]), row))
            out.append("};")
            out.append("static_assert(std::size(%s) == 256);" % name)
        out.append("")
    out.append("}  // namespace orv::sbcs::detail")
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
    for stem, pages, _ in families:
        if not pages or pages[0].own:
            continue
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
    builder = Builder([p for _, pages, _ in families for p in pages])
    for _, pages, _ in families:
        for p in pages:
            builder.build(p)
    files = {}
    for stem, pages, extras in families:
        verify_combinations(stem + ".txt", pages, extras)
        if (pages and pages[0].own) or extras.i8map is not None:
            i8 = build_i8map(builder, extras) if extras.i8map is not None else None
            files["sbcs_%s.h" % stem] = emit_own(stem, pages, extras, i8)
        else:
            files["sbcs_%s.cpp" % stem] = emit_family(stem, pages)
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
