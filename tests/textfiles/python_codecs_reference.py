#!/usr/bin/env python3
"""Expected results of the double-byte pages and GB18030 from Python's codecs.

Usage: python_codecs_reference.py OUTPUT SEED COUNT

Writes, for each page, COUNT random byte strings with their text as Python's codec decodes
them (each malformed or undefined byte sequence replaced by U+FFFD) and COUNT random texts
with the bytes Python's codec encodes them to ("?" for characters the page cannot store).
Lines: "D page count_of_replacements input_hex text_utf8_hex" and
"E page text_utf8_hex bytes_hex".

Where the program's tables differ from Python's codecs on purpose, the random data stays
out of the difference:
  932  Python decodes 0x80, 0xA0, 0xFD-0xFF and the user-defined rows 0xF0-0xF9, which are
       no part of the page's published table: no byte string holds those bytes, and their
       characters are not encoded.
  936  the page is Python's gbk plus the single byte 0x80 = U+20AC: no byte string holds
       0x80, and U+20AC is not encoded.
  950  the rows 0xC6A1-0xC8FE of Python's cp950 lie outside the published table: no byte
       string holds 0xC7, 0xC8 or 0xC6 followed by 0xA1-0xFE, and their characters are not
       encoded.
One rule differs: where the data ends inside what cannot be a four-byte GB18030 code (81 30
41, 80 30), Python replaces all remaining bytes at once; the program replaces the first
byte alone and reads the rest again, so an ASCII byte is never lost.
The error handler below follows that rule and otherwise takes Python's choice.
"""
import codecs
import random
import sys

PAGES = [(932, "cp932"), (936, "gbk"), (949, "cp949"), (950, "cp950"), (54936, "gb18030")]

replacements = 0


def handler(exc):
    global replacements
    replacements += 1
    data = exc.object[exc.start:exc.end]
    if exc.reason.startswith("incomplete") and len(data) > 1:
        lead = 0x81 <= data[0] <= 0xFE
        start_of_code = lead and 0x30 <= data[1] <= 0x39 and (len(data) == 2 or 0x81 <= data[2] <= 0xFE)
        if not start_of_code:
            return ("\ufffd", exc.start + 1)
    return ("\ufffd", exc.end)


codecs.register_error("orvalis_reference", handler)


def excluded_bytes(page):
    if page == 932:
        return {0x80, 0xA0, 0xFD, 0xFE, 0xFF} | set(range(0xF0, 0xFA))
    if page == 936:
        return {0x80}
    if page == 950:
        return {0xC7, 0xC8}
    return set()


def excluded_code(page, code):
    """The bytes of one character are outside the program's table."""
    if page == 932:
        return code[0] in excluded_bytes(932)
    if page == 950:
        return len(code) == 2 and 0xC6A1 <= (code[0] << 8 | code[1]) <= 0xC8FE
    return False


def repertoire(page, codec):
    chars = []
    for lead in range(0x81, 0x100):
        for trail in range(0x40, 0x100):
            code = bytes([lead, trail])
            if excluded_code(page, code):
                continue
            try:
                text = code.decode(codec)
            except UnicodeDecodeError:
                continue
            if len(text) == 1:
                chars.append(text)
    for b in range(0x80, 0x100):
        if b in excluded_bytes(page):
            continue
        try:
            text = bytes([b]).decode(codec)
        except UnicodeDecodeError:
            continue
        chars.append(text)
    return chars


def random_bytes(rng, page, codec, chars, alphabet, leads):
    allowed = set(alphabet)
    out = bytearray()
    for _ in range(rng.randint(1, 24)):
        kind = rng.random()
        if kind < 0.3:
            out += chars[rng.randrange(len(chars))].encode(codec)
        elif kind < 0.55:
            out.append(rng.choice(leads))
        elif kind < 0.7 and page == 54936:
            out += bytes([rng.choice(leads), rng.randint(0x30, 0x39), rng.choice(leads), rng.randint(0x30, 0x39)])
        else:
            out.append(rng.choice(alphabet))
    # A left-out byte can come in as the second byte of a character and be read as a first
    # byte after a broken pair: such strings are drawn again.
    if any(b not in allowed for b in out) or (page == 950 and any(
            out[i] == 0xC6 and out[i + 1] >= 0xA1 for i in range(len(out) - 1))):
        return random_bytes(rng, page, codec, chars, alphabet, leads)
    return bytes(out)


def random_text(rng, page, codec, chars):
    text = []
    for _ in range(rng.randint(1, 16)):
        kind = rng.random()
        if kind < 0.4:
            c = chars[rng.randrange(len(chars))]
        elif kind < 0.6:
            c = chr(rng.randint(0x20, 0x7E))
        elif kind < 0.85:
            c = chr(rng.randint(0x80, 0xFFFF))
        else:
            c = chr(rng.randint(0x10000, 0x10FFFF))
        if 0xD800 <= ord(c) <= 0xDFFF:
            continue
        try:
            code = c.encode(codec)
        except UnicodeEncodeError:
            text.append(c)  # a character the page cannot store
            continue
        if page == 936 and c == "\u20ac":
            continue
        if excluded_code(page, code) or code.decode(codec) != c:
            continue
        text.append(c)
    return "".join(text)


def main():
    global replacements
    output, seed, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    rng = random.Random(seed)
    lines = []
    for page, codec in PAGES:
        chars = repertoire(page, codec)
        excluded = excluded_bytes(page)
        alphabet = [b for b in range(256) if b not in excluded]
        leads = [b for b in alphabet if b >= 0x81]
        for _ in range(count):
            data = random_bytes(rng, page, codec, chars, alphabet, leads)
            replacements = 0
            text = data.decode(codec, "orvalis_reference")
            lines.append("D %d %d %s %s" % (page, replacements, data.hex(), text.encode("utf-8").hex()))
        for _ in range(count):
            text = random_text(rng, page, codec, chars)
            lines.append("E %d %s %s" % (page, text.encode("utf-8").hex(), text.encode(codec, "replace").hex()))
    with open(output, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
