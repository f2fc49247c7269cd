#!/usr/bin/env python3
"""Generate the storable sets of the code page coverage test.

Input: src/codepages/data/coverage/*.txt (format in the README.md there) and, for the
published tables that the data names, Python's `encodings` module.
Output: src/codepages/generated/coverage_sets.inc: for every code page id its kind (every
code point storable, bounded by a highest code point, or a set of its own) and, for a set,
a two-level bit table over U+0000-U+FFFF whose 256-bit blocks are shared between pages.

The generator stops on anything it does not understand and asserts every count the data
states (sizes, codec counts, members a set must or must not hold).

Usage: gen_coverage.py [OUTPUT_DIR]   (default: src/codepages/generated)
       gen_coverage.py --check        (regenerate into a temporary folder and compare)
"""
import glob
import os
import re
import sys

import genmain

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA_DIR = os.path.join(ROOT, "src", "codepages", "data", "coverage")
DEFAULT_OUT = os.path.join(ROOT, "src", "codepages", "generated")
OUT_NAME = "coverage_sets.inc"

# Ids per kind that the data must define, as a check on the whole.
EXPECTED_ALL = 13
EXPECTED_LIMIT = 20
EXPECTED_SETS = 242
SEQUENCE_PAGES = {776, 777, 778, 1564, 15904}


class DataError(Exception):
    pass


def fail(where, message):
    raise DataError("%s: %s" % (where, message))


def parse_hex(token, where, limit=0x10FFFF):
    if not re.fullmatch(r"[0-9A-F]{2,6}", token):
        fail(where, "bad hexadecimal value %r" % token)
    value = int(token, 16)
    if value > limit:
        fail(where, "value %s out of range" % token)
    return value


class Parser:
    def __init__(self):
        self.groups = {}
        self.pages = {}  # id -> page dict
        self.order = []

    def code_points(self, tokens, where):
        """A list of code points: XXXX, XXXX-YYYY or @group."""
        out = []
        for tok in tokens:
            if tok.startswith("@"):
                if tok[1:] not in self.groups:
                    fail(where, "unknown group %s" % tok)
                out.extend(self.groups[tok[1:]])
                continue
            lo, dash, hi = tok.partition("-")
            a = parse_hex(lo, where)
            b = parse_hex(hi, where) if dash else a
            if len(lo) < 4 or (dash and len(hi) < 4) or b < a:
                fail(where, "bad code point or range %r" % tok)
            out.extend(range(a, b + 1))
        if len(set(out)) != len(out):
            fail(where, "a code point stands twice in one list")
        return out

    def byte_list(self, tokens, where):
        out = []
        for tok in tokens:
            lo, dash, hi = tok.partition("-")
            a = parse_hex(lo, where, 0xFF)
            b = parse_hex(hi, where, 0xFF) if dash else a
            if b < a:
                fail(where, "bad byte range %r" % tok)
            out.extend(range(a, b + 1))
        return out

    def parse_file(self, path):
        name = os.path.basename(path)
        page = None
        with open(path, encoding="ascii") as f:
            for number, raw in enumerate(f, 1):
                where = "%s:%d" % (name, number)
                line = raw.split("#", 1)[0].rstrip()
                if not line.strip():
                    continue
                words = line.split()
                indented = line[0] in " \t"
                if not indented:
                    if words[0] == "define":
                        if len(words) < 3 or words[1] in self.groups:
                            fail(where, "bad or repeated group")
                        self.groups[words[1]] = self.code_points(words[2:], where)
                        page = None
                    elif words[0] == "page":
                        if len(words) < 3:
                            fail(where, "page needs an id and a name")
                        pid = int(words[1])
                        if pid in self.pages:
                            fail(where, "page %d stands twice" % pid)
                        page = {"id": pid, "name": " ".join(words[2:]), "where": where, "lines": []}
                        self.pages[pid] = page
                        self.order.append(pid)
                    else:
                        fail(where, "unknown directive %r" % words[0])
                    continue
                if page is None:
                    fail(where, "indented line outside a page")
                page["lines"].append((where, words))

    # -- evaluation ---------------------------------------------------------------------

    def evaluate(self, pid, stack=()):
        page = self.pages[pid]
        if "kind" in page:
            return page
        if pid in stack:
            fail(page["where"], "pages refer to each other in a circle")
        kind = None
        members = None
        limit = None
        sevenbit = {}
        for where, words in page["lines"]:
            op, args = words[0], words[1:]
            if op == "all":
                kind = "all"
            elif op == "limit":
                kind, limit = "limit", parse_hex(args[0], where, 0xFFFF)
            elif op == "same":
                other = self.pages.get(int(args[0]))
                if other is None:
                    fail(where, "unknown page %s" % args[0])
                self.evaluate(other["id"], stack + (pid,))
                if other["kind"] != "set":
                    fail(where, "shares a page without a set")
                kind, members = "set", set(other["members"])
                page["same"] = other["id"]
            elif op == "from":
                other = self.pages.get(int(args[0]))
                if other is None:
                    fail(where, "unknown page %s" % args[0])
                self.evaluate(other["id"], stack + (pid,))
                kind, members = "set", set(other["members"])
            elif op == "codec":
                kind, members = "set", codec_set(args[0], where)
                if len(args) > 1 and len(members) != int(args[1]):
                    fail(where, "%s holds %d code points, expected %s" % (args[0], len(members), args[1]))
            elif op == "dbcs":
                kind, members = "set", dbcs_set(args[0], int(args[1]), int(args[2]), where)
            elif op == "ranges":
                if members is not None:
                    fail(where, "ranges must start the set")
                kind, members = "set", set(self.code_points(args, where))
            elif op in ("add", "remove", "has", "lacks", "size") and members is None:
                fail(where, "%s before the set is started" % op)
            elif op == "add":
                for cp in self.code_points(args, where):
                    if cp in members:
                        fail(where, "U+%04X is already in the set" % cp)
                    members.add(cp)
            elif op == "remove":
                for cp in self.code_points(args, where):
                    if cp not in members:
                        fail(where, "U+%04X is not in the set" % cp)
                    members.discard(cp)
            elif op == "has":
                missing = [cp for cp in self.code_points(args, where) if cp not in members]
                if missing:
                    fail(where, "the set lacks " + " ".join("U+%04X" % cp for cp in missing))
            elif op == "lacks":
                present = [cp for cp in self.code_points(args, where) if cp in members]
                if present:
                    fail(where, "the set holds " + " ".join("U+%04X" % cp for cp in present))
            elif op == "size":
                if kind != "set" or len(members) != int(args[0]):
                    fail(where, "%s code points, expected %s" % (len(members) if members else "no", args[0]))
            elif op == "sequences":
                if pid not in SEQUENCE_PAGES:
                    fail(where, "page %d has no letter-accent sequences" % pid)
                page["sequences"] = True
            elif op in ("bytes", "changed", "empty", "moved", "further", "asciinot"):
                if op in sevenbit:
                    fail(where, "%s given twice" % op)
                sevenbit[op] = (where, args)
                kind, members = "set", self.seven_bit(sevenbit, where)
            else:
                fail(where, "unknown directive %r" % op)
        if kind is None:
            fail(page["where"], "the page has no set")
        if kind == "set":
            if any(cp > 0xFFFF for cp in members):
                fail(page["where"], "a set holds a code point above U+FFFF")
            if 0 not in members:
                fail(page["where"], "the set lacks U+0000")
            if any(0xD800 <= cp <= 0xDFFF for cp in members):
                fail(page["where"], "the set holds a surrogate")
            if pid in SEQUENCE_PAGES and not page.get("sequences"):
                fail(page["where"], "a Lithuanian page needs its sequences line")
            if page.get("sequences") and members & {0x0300, 0x0301, 0x0303, 0x0307, 0x0326}:
                fail(page["where"], "a mark of the letter-accent sequences is a single code point")
        page["kind"] = kind
        page["members"] = members
        page["limit"] = limit
        return page

    def seven_bit(self, parts, where):
        """A 7-bit page: either `bytes BB=XXXX|BB=- ...` with `asciinot`, or `changed`,
        `empty`, `moved`, `further` with `asciinot`. Returns the set once complete."""
        if "asciinot" not in parts:
            return set()
        asciinot = set(self.code_points(parts["asciinot"][1], parts["asciinot"][0]))
        if "bytes" in parts:
            table = {b: b for b in range(0x80)}
            for tok in parts["bytes"][1]:
                b, eq, v = tok.partition("=")
                byte = parse_hex(b, where, 0x7E)
                if not eq or byte < 0x21:
                    fail(where, "bad byte cell %r" % tok)
                table[byte] = None if v == "-" else parse_hex(v, where, 0xFFFF)
            members = {v for v in table.values() if v is not None}
            if len(members) != sum(v is not None for v in table.values()):
                fail(where, "a code point stands in two cells")
            lost = set(range(0x80)) - members
            if lost != asciinot:
                fail(where, "ASCII not storable should be " + " ".join("%04X" % c for c in sorted(lost)))
            return members
        needed = ("changed", "empty", "moved", "further")
        if not all(k in parts for k in needed):
            return set()
        changed = set(self.byte_list(parts["changed"][1], where))
        empty = set(self.byte_list(parts["empty"][1], where))
        moved = set(self.code_points(parts["moved"][1], where))
        further = set(self.code_points(parts["further"][1], where))
        if changed & empty or any(b < 0x21 or b > 0x7E for b in changed | empty):
            fail(where, "changed and empty bytes overlap or leave 0x21-0x7E")
        if any(cp >= 0x80 for cp in moved) or any(cp < 0x80 for cp in further):
            fail(where, "moved must be ASCII, further above U+007F")
        lost = (changed | empty) - moved
        if lost != asciinot:
            fail(where, "ASCII not storable should be " + " ".join("%04X" % c for c in sorted(lost)))
        if len(changed) != len(further) + len(moved):
            fail(where, "%d changed bytes hold %d characters" % (len(changed), len(further) + len(moved)))
        return (set(range(0x80)) - asciinot) | further


def codec_set(codec, where):
    """The code points that the single bytes 0x00-0xFF decode to in a Python codec."""
    members = set()
    for b in range(256):
        try:
            text = bytes([b]).decode(codec)
        except UnicodeDecodeError:
            continue
        except LookupError:
            fail(where, "no codec %s" % codec)
        if len(text) != 1:
            fail(where, "%s: byte %02X gives %r" % (codec, b, text))
        members.add(ord(text))
    return members


def dbcs_set(codec, want_codes, want_cps, where):
    """U+0000-U+007F and the double-byte repertoire of a Python codec, as the published
    Windows table has it: lead bytes 0x81-0xFE, without the user-defined rows of 932 and the
    rows 0xC6A1-0xC8FE of 950."""
    codes = {}
    for lead in range(0x81, 0xFF):
        for trail in range(0x40, 0x100):
            code = (lead << 8) | trail
            if codec == "cp932" and 0xF0 <= lead <= 0xF9:
                continue
            if codec == "cp950" and 0xC6A1 <= code <= 0xC8FE:
                continue
            try:
                text = bytes([lead, trail]).decode(codec)
            except UnicodeDecodeError:
                continue
            if len(text) != 1:
                continue  # a single byte followed by another character
            codes[code] = ord(text)
    cps = set(codes.values())
    if len(codes) != want_codes or len(cps) != want_cps:
        fail(where, "%s: %d codes and %d code points, expected %d and %d" %
             (codec, len(codes), len(cps), want_codes, want_cps))
    if any(cp < 0x80 or 0xE000 <= cp <= 0xF8FF for cp in cps):
        fail(where, "%s: a double-byte code gives ASCII or a private-use code point" % codec)
    return cps | set(range(0x80))


# -- output -----------------------------------------------------------------------------

def blocks_of(members):
    """The 256 blocks of U+0000-U+FFFF as tuples of four 64-bit words."""
    words = [0] * 1024
    for cp in members:
        words[cp >> 6] |= 1 << (cp & 63)
    return [tuple(words[r * 4:r * 4 + 4]) for r in range(256)]


def generate(out_dir):
    parser = Parser()
    files = sorted(glob.glob(os.path.join(DATA_DIR, "*.txt")))
    if not files:
        raise DataError("no data files in " + DATA_DIR)
    for path in files:
        parser.parse_file(path)
    for pid in parser.order:
        parser.evaluate(pid)
    pages = [parser.pages[pid] for pid in sorted(parser.pages)]
    counts = {k: sum(p["kind"] == k for p in pages) for k in ("all", "limit", "set")}
    if counts != {"all": EXPECTED_ALL, "limit": EXPECTED_LIMIT, "set": EXPECTED_SETS}:
        raise DataError("page counts %r" % counts)

    zero = (0, 0, 0, 0)
    full = (2**64 - 1,) * 4
    pool = [zero, full]
    pool_index = {zero: 0, full: 1}
    rows = []  # concatenated row tables
    set_of = {}  # page id -> (offset, row count)
    for p in pages:
        if p["kind"] != "set" or "same" in p:
            continue
        blocks = blocks_of(p["members"])
        count = max(r for r in range(256) if blocks[r] != zero) + 1
        set_of[p["id"]] = (len(rows), count)
        for blk in blocks[:count]:
            if blk not in pool_index:
                pool_index[blk] = len(pool)
                pool.append(blk)
            rows.append(pool_index[blk])
    entries = []
    for p in pages:
        if p["kind"] != "set":
            entries.append((p, 0, 0))
        else:
            entries.append((p,) + set_of[p.get("same", p["id"])])

    out = ["// Generated by tools/gen_coverage.py from src/codepages/data/coverage/*.txt and Python 3.11 "
           "encodings. Do not edit.",
           "// clang-format off",
           "// Storable sets of the coverage test: 256-bit blocks of code points (bit n of word w of a",
           "// block is the code point block*256 + w*64 + n), the block numbers of each page's rows of",
           "// U+0000-U+FFFF, and one row per code page id, sorted by id.",
           "",
           "inline constexpr std::uint64_t kCoverageBlocks[%d][4] = {" % len(pool)]
    for i, blk in enumerate(pool):
        out.append("    {%s},  // %d" % (", ".join("0x%016X" % w for w in blk), i))
    out.append("};")
    out.append("")
    out.append("inline constexpr std::uint16_t kCoverageRows[%d] = {" % len(rows))
    for i in range(0, len(rows), 16):
        out.append("    %s,  // %d" % (", ".join("%d" % r for r in rows[i:i + 16]), i))
    out.append("};")
    out.append("")
    out.append("inline constexpr CoveragePageRow kCoveragePageRows[%d] = {" % len(entries))
    for p, offset, count in entries:
        if p["kind"] == "all":
            body = "CoverageKind::kAllStorable, 0, 0, 0, 0"
        elif p["kind"] == "limit":
            body = "CoverageKind::kBounded, 0x%04X, 0, 0, 0" % p["limit"]
        else:
            kind = "CoverageKind::kSequences" if p.get("sequences") else "CoverageKind::kOwnSet"
            body = "%s, 0, %d, %d, %d" % (kind, offset, count, len(p["members"]))
        out.append("    {%d, %s},  // %s" % (p["id"], body, p["name"]))
    out.append("};")
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(out_dir, OUT_NAME), "w", newline="\n") as f:
        f.write("\n".join(out) + "\n")


def main():
    genmain.run(generate, DEFAULT_OUT, [OUT_NAME], (DataError,))


if __name__ == "__main__":
    main()
