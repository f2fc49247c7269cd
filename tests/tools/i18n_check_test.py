#!/usr/bin/env python3
"""The language-file rules of gen_i18n_tables.py: a small German file that sets a handful of
ids is accepted, and each fault in it stops the generator with a message naming it."""
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import gen_i18n_tables as gen  # noqa: E402

IDS = (3, 21, 116, 398, 864, 975, 1046)
GOOD = {
    3: "Warnung",
    21: "Vorschau beim Eingeben in das Feld \"<X>\" aktualisieren",
    116: "Beispiel: <cbw>Wort:-<re>[0-9]",
    398: "Nicht speicherbar.\\r\\n\\r\\nBitte anders w\u00e4hlen.",
    864: "Mit %tab% geben Sie einen Tabulator ein.",
    975: "Info & Hilfe",
    1046: "Schreiben Sie uns: <a=\\{contact_page_de}>\\{contact_page_de}</a>",
}
GOOD_PROGRAM = {
    1152: "Bitte f\u00fcgen Sie mindestens eine Datei hinzu.",
    1153: "Nicht m\u00f6glich.",
    1154: "Bitte eine Option w\u00e4hlen.",
    1155: "Einleitung.",
    1156: "Platzhalter wie %name% oder %yyyy% sind erlaubt.",
    1157: "Danach \"Konvertieren\".",
    1158: "Mehr unter <a=\\{program_page_de}>\\{program_page_de}</a>.",
    1159: "\u00dcbersprungen - Bin\u00e4rdatei",
}


class LanguageFileCheck(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.data = os.path.join(self.tmp, "data")
        shutil.copytree(gen.DATA, self.data)
        for name in ("de.txt", "program_de.txt"):  # the fixture's German files stand in
            os.remove(os.path.join(self.data, name))
        path = os.path.join(self.data, "translated_ids.txt")
        with open(path, encoding="utf-8") as f:
            rows = [r for r in f.read().split("\n") if not r.startswith("DE\t")]
        rows.insert(0, "DE\tids\t%d\tsets\t%s" % (len(IDS), ", ".join(map(str, IDS))))
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write("\n".join(rows))
        self.saved = gen.DATA
        gen.DATA = self.data

    def tearDown(self):
        gen.DATA = self.saved
        shutil.rmtree(self.tmp)

    def write(self, name, texts):
        with open(os.path.join(self.data, name), "w", encoding="utf-8", newline="") as f:
            f.write("".join("%d\t%s\n" % (k, v) for k, v in sorted(texts.items())))

    def generate(self, texts, program=None):
        self.write("de.txt", texts)
        self.write("program_de.txt", program or GOOD_PROGRAM)
        gen.generate(os.path.join(self.tmp, "out"))
        with open(os.path.join(self.tmp, "out", "texts.inc"), encoding="ascii") as f:
            return f.read()

    def test_a_faithful_file_is_compiled_in(self):
        out = self.generate(GOOD)
        self.assertIn("kTranslatedTextsDE[7]", out)
        self.assertIn('"Warnung"', out)
        self.assertIn("de.orvalis.example/contact", out)

    def test_each_fault_stops_the_check(self):
        cases = [
            ("missing id", {k: v for k, v in GOOD.items() if k != 975}, "ids differ"),
            ("id outside the list", {**GOOD, 4: "Warnung zeigen"}, "ids differ"),
            ("empty text", {**GOOD, 3: "\\e"}, "empty text"),
            ("token dropped", {**GOOD, 21: "Vorschau aktualisieren"}, "tokens"),
            ("token spelt in lower case", {**GOOD, 21: "Feld \"<x>\""}, "tokens"),
            ("line break dropped", {**GOOD, 398: "Nicht speicherbar. Bitte anders w\u00e4hlen."},
             "line breaks"),
            ("bare line feed", {**GOOD, 398: "A\\n\\r\\nB"}, "line feed without"),
            ("wildcard translated", {**GOOD, 864: "Mit %tabulator% einen Tabulator."}, "placeholders"),
            ("search syntax translated", {**GOOD, 116: "Beispiel: <gbw>Wort:-<re>[0-9]"}, "placeholders"),
            ("link dropped", {**GOOD, 1046: "Schreiben Sie uns: \\{contact_page_de}"}, "placeholders"),
            ("link to another page", {**GOOD, 1046: "Uns: <a=\\{report_page_de}>\\{report_page_de}</a>"},
             "addresses"),
            ("link to another language's page",
             {**GOOD, 1046: "Uns: <a=\\{contact_page_fr}>\\{contact_page_fr}</a>"}, "addresses"),
            ("link label differs",
             {**GOOD, 1046: "Uns: <a=\\{contact_page_de}>Kontakt \\{contact_page_de}</a>"}, "label"),
            ("accelerator added", {**GOOD, 3: "&Warnung"}, "accelerators"),
            ("not NFC", {**GOOD, 3: "Warnu\u0308ng"}, "NFC"),
            ("control character", {**GOOD, 3: "Warnung\u0085"}, "control"),
            ("trailing blank", {**GOOD, 3: "Warnung "}, "blank"),
            ("unknown escape", {**GOOD, 3: "Warnung\\x"}, "escape"),
        ]
        for name, texts, message in cases:
            with self.subTest(name):
                with self.assertRaisesRegex(gen.DataError, message):
                    self.generate(texts)

    def test_a_listed_exception_lets_a_text_differ(self):
        no_link = {**GOOD, 1046: "Schreiben Sie uns."}
        with self.assertRaisesRegex(gen.DataError, "placeholders"):
            self.generate(no_link)
        path = os.path.join(self.data, "translated_ids.txt")
        with open(path, "a", encoding="utf-8") as f:
            f.write("\nDE\tlinks\t1046\nDE\ttokens\t21\n")
        self.generate({**no_link, 21: "Vorschau aktualisieren"})

    def test_interface_and_program_texts_come_together(self):
        self.write("de.txt", GOOD)
        with self.assertRaisesRegex(gen.DataError, "program_de.txt: a language with program texts"):
            gen.generate(os.path.join(self.tmp, "out"))

    def test_every_language_has_its_interface_texts(self):
        self.write("program_de.txt", GOOD_PROGRAM)
        with self.assertRaisesRegex(gen.DataError, "de.txt: every language but English needs its interface texts"):
            gen.generate(os.path.join(self.tmp, "out"))
        self.write("de.txt", GOOD)
        os.remove(os.path.join(self.data, "ko.txt"))
        with self.assertRaisesRegex(gen.DataError, "ko.txt: every language but English"):
            gen.generate(os.path.join(self.tmp, "out"))

    def test_only_languages_with_program_texts_have_a_program_file(self):
        self.write("program_da.txt", GOOD_PROGRAM)
        with self.assertRaisesRegex(gen.DataError, "language DA has no program texts of its own"):
            self.generate(GOOD)

    def test_program_texts_keep_wildcards_and_links(self):
        cases = [
            ("wildcard dropped", {1156: "Platzhalter wie %name% sind erlaubt."}, "placeholders"),
            ("link dropped", {1158: "Mehr unter \\{program_page_de}."}, "placeholders"),
            ("empty text", {1153: "\\e"}, "empty text"),
        ]
        for name, change, message in cases:
            with self.subTest(name):
                with self.assertRaisesRegex(gen.DataError, message):
                    self.generate(GOOD, {**GOOD_PROGRAM, **change})

    def test_added_program_texts_have_every_language(self):
        path = os.path.join(self.data, "program_added.txt")
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        first = [k for k, line in enumerate(lines) if line.startswith("1200\t")]
        de = next(k for k in first if lines[k].startswith("1200\tDE\t"))
        en = first[0]
        cases = [
            ("a language missing", lambda ls: ls[:de] + ls[de + 1:], "no text in DE"),
            ("a language twice", lambda ls: ls[:de] + [ls[de]] + ls[de:], "repeated language"),
            ("English not first", lambda ls: ls[:en] + [ls[de], ls[en]] + ls[de + 1:], "English line"),
            ("an unknown language", lambda ls: ls[:de] + ["1200\tXX\tx"] + ls[de + 1:], "unknown language"),
            ("a gap in the ids", lambda ls: [l.replace("1200\t", "1199\t", 1) for l in ls], "without gaps"),
            ("an accelerator added", lambda ls: ls[:de] + ["1200\tDE\t&Lesen"] + ls[de + 1:], "accelerators"),
        ]
        for name, change, message in cases:
            with self.subTest(name):
                with open(path, "w", encoding="utf-8", newline="") as f:
                    f.write("\n".join(change(lines)))
                with self.assertRaisesRegex(gen.DataError, message):
                    self.generate(GOOD)
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write("\n".join(lines))
        self.generate(GOOD)


if __name__ == "__main__":
    unittest.main()
