#!/usr/bin/env python3
"""Generate the built-in transliteration tables of src/textproc/.

Source: src/textproc/data/translit/<id>.txt, one file per table, UTF-8, LF line ends.
  A script table:            A Latin-input set (built from a reversed script table):
    # title                    # title
    id 9                       id 200
    direction 0|1              from 9
    casemode 0|1|2             replace N<TAB>source<TAB>replacement   (rule N, 1-based)
    wordpositions 0|1          count 2                                (appended rules)
    steps N                    [step N]
    count N                    source<TAB>replacement
    [step N]
    source<TAB>replacement[<TAB>start|inside|end]
  "" stands for the empty text. "step N" sets the step of the rules that follow (1 at first).
Usage: gen_translit_tables.py [OUTPUT_DIR]   (default: src/textproc/generated)
       gen_translit_tables.py --check        (regenerate into a temporary folder and compare)
"""
import os
import re
import sys

import genmain

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "src", "textproc", "data", "translit")
DEFAULT_OUT = os.path.join(ROOT, "src", "textproc", "generated")
OUT_NAME = "translit_tables.inc"

# id: rule count of every script table.
SCRIPT_TABLES = {9: 269, 100: 127, 101: 122, 102: 66, 843: 72, 9985: 79, 9984: 38, 259: 51, 233: 33,
                 11940: 88, 15919: 73, 36020: 125, 36021: 125}
# id: (script table, appended rules, replaced rules) of every Latin-input set.
LATIN_SETS = {200: (9, 2, 0), 201: (102, 8, 0), 202: (100, 8, 0), 203: (101, 10, 0), 210: (843, 14, 0),
              220: (9984, 1, 0), 230: (259, 4, 0), 240: (11940, 5, 0), 250: (15919, 2, 0), 260: (233, 11, 0),
              270: (9985, 0, 6), 280: (36020, 19, 0), 281: (36021, 19, 0)}
POSITIONS = {"start": 1, "inside": 2, "end": 3}


def fail(path, lineno, message):
    sys.exit("%s:%d: %s" % (path, lineno, message))


def text_field(path, lineno, field):
    if field == '""':
        return ""
    if not field or any(c.isspace() for c in field) or '"' in field:
        fail(path, lineno, "bad text %r" % field)
    return field


def read_table(path):
    t = {"rules": [], "edits": [], "step": 1}
    header = {}
    with open(path, encoding="utf-8", newline="") as f:
        content = f.read()
    if "\r" in content:
        sys.exit("%s: CR in file" % path)
    for lineno, line in enumerate(content.split("\n"), 1):
        if not line or line.startswith("#"):
            continue
        fields = line.split("\t")
        if len(fields) == 1:
            m = re.fullmatch(r"(id|direction|casemode|wordpositions|steps|count|from|step) (\d+)", line)
            if not m:
                fail(path, lineno, "unknown line %r" % line)
            key, value = m.group(1), int(m.group(2))
            if key == "step":
                t["step"] = value
            elif key in header:
                fail(path, lineno, "repeated %s" % key)
            else:
                header[key] = value
            continue
        if fields[0].startswith("replace "):
            m = re.fullmatch(r"replace (\d+)", fields[0])
            if not m or len(fields) != 3:
                fail(path, lineno, "bad replace line")
            t["edits"].append((int(m.group(1)), text_field(path, lineno, fields[1]),
                               text_field(path, lineno, fields[2])))
            continue
        if len(fields) not in (2, 3):
            fail(path, lineno, "expected source, replacement and an optional position")
        position = 0
        if len(fields) == 3:
            if fields[2] not in POSITIONS:
                fail(path, lineno, "unknown position %r" % fields[2])
            position = POSITIONS[fields[2]]
        t["rules"].append((text_field(path, lineno, fields[0]), text_field(path, lineno, fields[1]), t["step"],
                           position))
    t.update(header)
    return t


def read_tables():
    tables = {}
    for name in sorted(os.listdir(DATA)):
        if not name.endswith(".txt"):
            sys.exit("unexpected file %s in %s" % (name, DATA))
        t = read_table(os.path.join(DATA, name))
        if "id" not in t or name != "%d.txt" % t["id"]:
            sys.exit("%s: the id must match the file name" % name)
        tables[t["id"]] = t
    if set(tables) != set(SCRIPT_TABLES) | set(LATIN_SETS):
        sys.exit("expected tables %s, found %s" % (sorted(set(SCRIPT_TABLES) | set(LATIN_SETS)), sorted(tables)))
    for tid, count in SCRIPT_TABLES.items():
        t = tables[tid]
        for key in ("direction", "casemode", "wordpositions", "steps", "count"):
            if key not in t:
                sys.exit("table %d: missing %s" % (tid, key))
        if t["count"] != count or len(t["rules"]) != count or t["edits"] or "from" in t:
            sys.exit("table %d: expected %d rules, found %d" % (tid, count, len(t["rules"])))
        if t["direction"] > 1 or t["casemode"] > 2 or t["wordpositions"] > 1 or t["steps"] < 1:
            sys.exit("table %d: field out of range" % tid)
        if max(r[2] for r in t["rules"]) != t["steps"] or min(r[2] for r in t["rules"]) < 1:
            sys.exit("table %d: steps of the rules do not match steps %d" % (tid, t["steps"]))
        if any(r[3] for r in t["rules"]) and not t["wordpositions"]:
            sys.exit("table %d: positioned rules without word positions" % tid)
    for tid, (base, appended, replaced) in LATIN_SETS.items():
        t = tables[tid]
        if t.get("from") != base or len(t["rules"]) != appended or len(t["edits"]) != replaced:
            sys.exit("set %d: expected table %d, %d appended and %d replaced rules" % (tid, base, appended, replaced))
        if appended and t.get("count") != appended:
            sys.exit("set %d: count does not match" % tid)
        for key in ("direction", "casemode", "wordpositions", "steps"):
            if key in t:
                sys.exit("set %d: %s belongs to its script table" % (tid, key))
        for n, _, _ in t["edits"]:
            if not 1 <= n <= SCRIPT_TABLES[base]:
                sys.exit("set %d: rule %d does not exist" % (tid, n))
    return tables


def c_string(text):
    out = '"'
    for b in text.encode("utf-8"):
        if b < 0x20 or b >= 0x7F or b in (0x22, 0x5C, 0x3F):
            out += "\\%03o" % b
        else:
            out += chr(b)
    return out + '"'


def code_points(text):
    return " ".join("%04X" % ord(c) for c in text) or "-"


def render(tables):
    out = ["// Generated by tools/gen_translit_tables.py from src/textproc/data/translit/*.txt; do not edit.",
           "// clang-format off",
           "#pragma once",
           "#include <cstdint>",
           "#include <span>",
           "#include <string_view>",
           "namespace orv::detail {",
           "",
           "struct TranslitRuleData {",
           "  std::string_view source;",
           "  std::string_view replacement;",
           "  std::int8_t step;",
           "  std::int8_t position;  // 0 anywhere, 1 word start, 2 inside a word, 3 word end",
           "};",
           "",
           "// Rule number index (1-based) of the reversed script table gets a new source and replacement.",
           "struct TranslitEditData {",
           "  std::int32_t index;",
           "  std::string_view source;",
           "  std::string_view replacement;",
           "};",
           "",
           "struct TranslitTableData {",
           "  std::int32_t id;",
           "  std::int32_t fromId;  // 0: a script table; else the script table a Latin-input set is made from",
           "  std::int32_t direction;",
           "  std::int32_t caseMode;",
           "  bool usesWordPositions;",
           "  std::int32_t stepCount;",
           "  std::span<const TranslitRuleData> rules;  // script rules, or the rules appended to the reversed table",
           "  std::span<const TranslitEditData> edits;",
           "};",
           ""]
    for tid in sorted(tables):
        t = tables[tid]
        if t["rules"]:
            out.append("inline constexpr TranslitRuleData kTranslitRules%d[%d] = {" % (tid, len(t["rules"])))
            for s, r, step, pos in t["rules"]:
                out.append("  {%s, %s, %d, %d},  // %s -> %s" % (c_string(s), c_string(r), step, pos, code_points(s),
                                                              code_points(r)))
            out.append("};")
        if t["edits"]:
            out.append("inline constexpr TranslitEditData kTranslitEdits%d[%d] = {" % (tid, len(t["edits"])))
            for n, s, r in t["edits"]:
                out.append("  {%d, %s, %s},  // %s -> %s" % (n, c_string(s), c_string(r), code_points(s),
                                                          code_points(r)))
            out.append("};")
        out.append("")
    out.append("inline constexpr TranslitTableData kTranslitTables[%d] = {" % len(tables))
    for tid in sorted(tables):
        t = tables[tid]
        rules = "kTranslitRules%d" % tid if t["rules"] else "{}"
        edits = "kTranslitEdits%d" % tid if t["edits"] else "{}"
        if "from" in t:
            out.append("  {%d, %d, 0, 0, false, 1, %s, %s}," % (tid, t["from"], rules, edits))
        else:
            out.append("  {%d, 0, %d, %d, %s, %d, %s, %s}," % (tid, t["direction"], t["casemode"],
                                                              "true" if t["wordpositions"] else "false", t["steps"],
                                                              rules, edits))
    out.append("};")
    out.append("")
    out.append("}  // namespace orv::detail")
    return "\n".join(out) + "\n"


def generate(out_dir):
    text = render(read_tables())
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(out_dir, OUT_NAME), "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main():
    genmain.run(generate, DEFAULT_OUT, [OUT_NAME])


if __name__ == "__main__":
    main()
