#!/usr/bin/env python3
"""Reference facts of every code point below U+10000 for the character name checks.

Reads lines "XXXX NAME" (the character map's names) from the file given as argument and
prints, for each code point 0000-FFFF, one line
    XXXX|Python name|Python category|ICU name|ICU unassigned (1/0)|code point of NAME
where the last field is the code point Python's unicodedata.lookup finds for the name the
file gives (names and their aliases), empty when none. Python's unicodedata knows an older
Unicode than ICU 72 (Unicode 15.0); both are given.
"""
import ctypes
import sys
import unicodedata

ICU_MAJOR = 72


def main():
    lib = ctypes.CDLL("libicuuc.so.%d" % ICU_MAJOR)
    char_type = getattr(lib, "u_charType_%d" % ICU_MAJOR)
    char_type.restype = ctypes.c_int8
    char_type.argtypes = [ctypes.c_int32]
    char_name = getattr(lib, "u_charName_%d" % ICU_MAJOR)
    char_name.restype = ctypes.c_int32
    char_name.argtypes = [ctypes.c_int32, ctypes.c_int, ctypes.c_char_p, ctypes.c_int32,
                          ctypes.POINTER(ctypes.c_int)]

    def icu_name(cp):
        buf = ctypes.create_string_buffer(256)
        err = ctypes.c_int(0)
        char_name(cp, 0, buf, 256, ctypes.byref(err))
        return buf.value.decode("ascii") if err.value <= 0 else ""

    ours = {}
    with open(sys.argv[1], encoding="ascii") as f:
        for line in f:
            code, _, name = line.rstrip("\n").partition(" ")
            ours[int(code, 16)] = name
    out = []
    for cp in range(0x10000):
        found = ""
        if cp in ours:
            try:
                found = "%04X" % ord(unicodedata.lookup(ours[cp]))
            except KeyError:
                pass
        out.append("%04X|%s|%s|%s|%d|%s" % (cp, unicodedata.name(chr(cp), ""), unicodedata.category(chr(cp)),
                                            icu_name(cp), 1 if char_type(cp) == 0 else 0, found))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
