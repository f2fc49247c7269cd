#!/usr/bin/env python3
"""Writes the split and join inputs of the compare scripts into WORK: large.txt (100 MB of
ASCII prose in LF lines) and FILES files of 4 KB, small/f00000.txt and on.
Usage: prose_files.py WORK FILES"""
import random
import sys


def prose(size, seed):
    rng = random.Random(seed)
    out, col = bytearray(), 0
    while len(out) < size:
        for _ in range(rng.randint(1, 10)):
            out.append(97 + rng.randrange(26))
        col += 8
        out.append(10 if col > 70 else 32)
        if col > 70:
            col = 0
    return bytes(out[:size - 1]) + b"\n"


work, files = sys.argv[1], int(sys.argv[2])
with open(f"{work}/large.txt", "wb") as f:
    f.write(prose(100 << 20, 7))
for i in range(files):
    with open(f"{work}/small/f{i:05d}.txt", "wb") as f:
        f.write(prose(4096, i))
