#!/usr/bin/env python3
"""What Python's codecs make of the conversions of a batch codec table.

Usage: codec_rows_reference.py ROWS OUTPUT

ROWS holds one conversion a line: "READ WRITE FROM TO INPUT_HEX", READ and WRITE Python codec
names, FROM and TO the line break replaced and the one written (UTF-8 bytes in hex, "-" for
no line-break step). OUTPUT gets one line for each: "REPLACEMENTS OUTPUT_HEX", the number of
U+FFFD the read with "replace" put (each malformed or undefined byte sequence one) and the
bytes written with "replace" (each character the write codec cannot store "?").
"""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import unicode_reads_reference as reads  # noqa: E402  (registers "counting_replace")


def main():
    rows, output = sys.argv[1], sys.argv[2]
    lines = []
    with open(rows) as f:
        for line in f:
            read, write, lb_from, lb_to, data = line.split()
            reads.replacements = 0
            text = bytes.fromhex(data).decode(read, "counting_replace")
            if lb_from != "-":
                text = text.replace(bytes.fromhex(lb_from).decode("utf-8"), bytes.fromhex(lb_to).decode("utf-8"))
            lines.append("%d %s" % (reads.replacements, text.encode(write, "replace").hex()))
    with open(output, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
