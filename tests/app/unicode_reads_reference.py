#!/usr/bin/env python3
"""Random byte strings in UTF-8, UTF-32, UTF-7 and UTF-16, and what Python's codecs read in them.

Usage: unicode_reads_reference.py FOLDER SEED COUNT

For each form below, writes COUNT random byte strings as FOLDER/<form>/NNNN.txt, most of
them malformed somewhere, and FOLDER/<form>.expected with one line per file:
"NNNN.txt replacements output_hex". The output is the text Python's codec reads with the
"replace" error handler (each malformed part one U+FFFD; UTF-7 may give unpaired
surrogates, which count as one U+FFFD each as well) encoded in the form the program writes.
No string starts with a byte order mark or signature of its form, which the program skips.
"""
import codecs
import os
import random
import sys

# form, Python codec read, Python codec written
FORMS = [
    ("utf8", "utf-8", "utf-16-le"),
    ("utf32le", "utf-32-le", "utf-8"),
    ("utf32be", "utf-32-be", "utf-16-be"),
    ("utf7", "utf-7", "utf-8"),
    ("utf16le", "utf-16-le", "utf-8"),
    ("utf16be", "utf-16-be", "utf-32-le"),
]

replacements = 0


def counting(exc):
    global replacements
    replacements += 1
    return ("\ufffd", exc.end)


codecs.register_error("counting_replace", counting)


def random_char(rng):
    kind = rng.random()
    if kind < 0.4:
        return chr(rng.randint(0x20, 0x7E))
    if kind < 0.6:
        return chr(rng.randint(0x80, 0x7FF))
    if kind < 0.85:
        c = rng.randint(0x800, 0xFFFF)
        return chr(c) if not 0xD800 <= c <= 0xDFFF else "x"
    return chr(rng.randint(0x10000, 0x10FFFF))


def random_utf8(rng):
    out = bytearray()
    for _ in range(rng.randint(1, 12)):
        kind = rng.random()
        if kind < 0.35:
            out += random_char(rng).encode("utf-8")
        elif kind < 0.5:
            out.append(rng.randint(0x80, 0xFF))  # a stray byte
        elif kind < 0.65:
            whole = random_char(rng).encode("utf-8")
            out += whole[:rng.randint(1, max(1, len(whole) - 1))]  # cut short
        elif kind < 0.75:  # over-long forms
            out += rng.choice([bytes([0xC0 | rng.randint(0, 1), rng.randint(0x80, 0xBF)]),
                               bytes([0xE0, rng.randint(0x80, 0x9F), rng.randint(0x80, 0xBF)]),
                               bytes([0xF0, rng.randint(0x80, 0x8F), rng.randint(0x80, 0xBF), 0x80])])
        elif kind < 0.85:  # surrogates and values above U+10FFFF
            out += rng.choice([bytes([0xED, rng.randint(0xA0, 0xBF), rng.randint(0x80, 0xBF)]),
                               bytes([0xF4, rng.randint(0x90, 0xBF), 0x80, 0x80]),
                               bytes([rng.randint(0xF5, 0xFF), 0x80, 0x80, 0x80])])
        else:
            out.append(rng.randint(0, 0x7F))
    if out.startswith(b"\xef\xbb\xbf"):
        out[0:0] = b"x"
    return bytes(out)


def random_utf32(rng, byteorder):
    out = bytearray()
    for _ in range(rng.randint(1, 8)):
        kind = rng.random()
        if kind < 0.5:
            value = ord(random_char(rng))
        elif kind < 0.65:
            value = rng.randint(0xD800, 0xDFFF)
        elif kind < 0.8:
            value = rng.randint(0x110000, 0xFFFFFFFF)
        else:
            value = rng.randint(0, 0x7F)
        out += value.to_bytes(4, byteorder)
    if rng.random() < 0.4:
        out += bytes(rng.randint(0, 255) for _ in range(rng.randint(1, 3)))
    if out[:4] in (b"\xff\xfe\x00\x00", b"\x00\x00\xfe\xff"):
        out[0:4] = (0x41).to_bytes(4, byteorder)
    return bytes(out)


def random_utf16(rng, byteorder):
    out = bytearray()
    for _ in range(rng.randint(1, 8)):
        kind = rng.random()
        if kind < 0.5:
            out += random_char(rng).encode("utf-16-le" if byteorder == "little" else "utf-16-be")
        elif kind < 0.7:  # a surrogate alone
            out += rng.randint(0xD800, 0xDFFF).to_bytes(2, byteorder)
        else:
            out += rng.randint(0, 0x7F).to_bytes(2, byteorder)
    # The end cuts a unit, often after a high surrogate.
    if rng.random() < 0.5:
        if rng.random() < 0.5:
            out += rng.randint(0xD800, 0xDBFF).to_bytes(2, byteorder)
        out.append(rng.randint(0, 255))
    if out[:2] in (b"\xff\xfe", b"\xfe\xff"):
        out[0:2] = (0x41).to_bytes(2, byteorder)
    return bytes(out)


BASE64 = b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"


def random_utf7(rng):
    out = bytearray()
    for _ in range(rng.randint(1, 10)):
        kind = rng.random()
        if kind < 0.3:
            out += "".join(random_char(rng) for _ in range(rng.randint(1, 3))).encode("utf-7")
        elif kind < 0.5:  # a run of random base64
            out += b"+" + bytes(rng.choice(BASE64) for _ in range(rng.randint(0, 7)))
            if rng.random() < 0.5:
                out += rng.choice([b"-", b" ", b"\n", b"x", b".", bytes([rng.randint(0x80, 0xFF)])])
        elif kind < 0.6:  # a surrogate alone in a run
            unit = rng.randint(0xD800, 0xDFFF)
            out += b"+" + codecs.encode(unit.to_bytes(2, "big"), "base64")[:3] + rng.choice([b"-", b"", b"A-"])
        elif kind < 0.7:
            out.append(rng.randint(0x80, 0xFF))
        elif kind < 0.8:
            out += rng.choice([b"+", b"-", b"+-", b"+ ", b"++"])
        else:
            out.append(rng.randint(0, 0x7F))
    if out.startswith(b"+/v"):
        out[0:0] = b"x"
    return bytes(out)


def make(form, rng):
    if form == "utf8":
        return random_utf8(rng)
    if form == "utf32le":
        return random_utf32(rng, "little")
    if form == "utf32be":
        return random_utf32(rng, "big")
    if form == "utf16le":
        return random_utf16(rng, "little")
    if form == "utf16be":
        return random_utf16(rng, "big")
    return random_utf7(rng)


def main():
    global replacements
    folder, seed, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    rng = random.Random(seed)
    for form, read, written in FORMS:
        os.makedirs(os.path.join(folder, form), exist_ok=True)
        lines = []
        for k in range(count):
            data = make(form, rng)
            name = "%04d.txt" % k
            with open(os.path.join(folder, form, name), "wb") as f:
                f.write(data)
            replacements = 0
            text = data.decode(read, "counting_replace")
            lone = sum(1 for c in text if 0xD800 <= ord(c) <= 0xDFFF)
            text = "".join("\ufffd" if 0xD800 <= ord(c) <= 0xDFFF else c for c in text)
            lines.append("%s %d %s" % (name, replacements + lone, text.encode(written).hex()))
        with open(os.path.join(folder, form + ".expected"), "w") as f:
            f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
