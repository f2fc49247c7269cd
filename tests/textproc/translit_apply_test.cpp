/*
 * Applies transliteration sets to whole texts and compares the results byte for byte. The sets
 * come from the built-in tables, from rules added by hand or from the text of a rule file. Word
 * positions, several steps and case changes are seen here only through their effect on the output.
 * The flags of ApplyTransliteration add work on top of the rules: rules for missing capitals,
 * umlaut spelling and removal of diacritics.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/test_util.h"
#include "textproc/translit.h"

namespace orv {
namespace translit_apply_test {

using test::Hex;

// id and reverse select the table, and what names the row in a failure message.
struct ApplyCase {
  const char* what;
  std::int32_t id;
  bool reverse;
  std::string input;
  std::string expected;
};

TEST(ApplyTransliteration, ExamplesOfTheBuiltinTables) {
  // When two rules share a source, the first in the table wins. Rules bound to a word position
  // also see punctuation as a word edge: the letter after "(" counts as a word start, and a Hebrew
  // final letter before a full stop as a word end. A final letter inside a word has no rule and
  // stays. A negative id acts like reverse. The way back can lose letters: "Yeltsin" returns
  // without the soft sign, which left no trace in the Latin form.
  const ApplyCase cases[] = {
      // Cyrillic
      {"9: Shchuka i Yozh", 9, false, "\xD0\xA9\xD1\x83\xD0\xBA\xD0\xB0 \xD0\xB8 \xD0\x81\xD0\xB6",
       "\xC5\x9Cuka i \xC3\x8B\xC5\xBE"},
      {"9: Zhuk", 9, false, "\xD0\x96\xD1\x83\xD0\xBA", "\xC5\xBDuk"},
      {"9: first of two rules for Che with descender", 9, false, "\xD2\xB6", "C\xCC\xA6"},
      {"101: Moskva", 101, false, "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", "Moskva"},
      {"101: Yolka", 101, false, "\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0", "Yolka"},
      {"100: Moskwa", 100, false, "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", "Moskwa"},
      {"102: Moskva", 102, false, "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", "Moskva"},
      {"101: Yeltsin", 101, false, "\xD0\x95\xD0\xBB\xD1\x8C\xD1\x86\xD0\xB8\xD0\xBD", "Yeltsin"},
      {"100: Jelzin", 100, false, "\xD0\x95\xD0\xBB\xD1\x8C\xD1\x86\xD0\xB8\xD0\xBD", "Jelzin"},
      {"100: Jeda", 100, false, "\xD0\x95\xD0\xB4\xD0\xB0", "Jeda"},
      {"100: deda (e inside the word)", 100, false, "\xD0\xB4\xD0\xB5\xD0\xB4\xD0\xB0", "deda"},
      {"100: Medwedew", 100, false, "\xD0\x9C\xD0\xB5\xD0\xB4\xD0\xB2\xD0\xB5\xD0\xB4\xD0\xB5\xD0\xB2", "Medwedew"},
      {"100: word start after punctuation", 100, false, "(\xD0\xB5\xD0\xB4\xD0\xB0)", "(jeda)"},
      // Hebrew, with word positions
      {"259: shalom", 259, false, "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "s\xCC\x80lwm"},
      {"259: final letters at the word end", 259, false, "\xD7\x9A \xD7\x9D. \xD7\x9F! \xD7\xA3 \xD7\xA5",
       "k m. n! p \xE1\xB9\xA3"},
      {"259: final letters elsewhere stay", 259, false, "\xD7\x9A\xD7\x90", "\xD7\x9A\xCA\xBE"},
      // Arabic: dotted circles left over are deleted
      {"233: dotted circle", 233, false, "\xD8\xA8\xE2\x97\x8C", "b"},
      {"233: hamza above with circle", 233, false, "\xD9\x94\xE2\x97\x8C", "\xCB\x88"},
      // Thai: tone marks deleted
      {"11940: tone marks", 11940, false, "\xE0\xB8\x81\xE0\xB9\x88\xE0\xB8\x82\xE0\xB9\x89",
       "k\x6B\xCC\x84h"},
      // Greek
      {"843: Athina", 843, false, "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1", "Ath\xC4\xAB\xCC\x81na"},
      // Kana
      {"36020: kyo-u joined", 36020, false, "\xE3\x81\x8D\xE3\x82\x87\xE3\x81\x86", "ky\xC5\x8D"},
      {"36020: hiragana", 36020, false, "\xE3\x81\xB2\xE3\x82\x89\xE3\x81\x8C\xE3\x81\xAA", "hiragana"},
      {"36020 reversed: kyouto", 36020, true, "kyouto", "\xE3\x81\x8D\xE3\x82\x87\xE3\x81\x86\xE3\x81\xA8"},
      {"-36020: kyouto", -36020, false, "kyouto", "\xE3\x81\x8D\xE3\x82\x87\xE3\x81\x86\xE3\x81\xA8"},
      {"36020 reversed: long o", 36020, true, "ky\xC5\x8Dto", "\xE3\x81\x8D\xE3\x82\x87\xE3\x81\x86\xE3\x81\xA8"},
      {"280 in list order: kyouto", 280, false, "kyouto", "\xE3\x81\x8D\xE3\x82\x87\xE3\x81\x86\xE3\x81\xA8"},
      {"280 in list order: kitte", 280, false, "kitte", "\xE3\x81\x8D\xE3\x81\xA4\xE3\x81\xA6"},
      // Latin input
      {"200: x typed", 200, false, "x", "\xD1\x85"},
      {"203: Yeltsin back", 203, false, "Yeltsin", "\xD0\x95\xD0\xBB\xD1\x86\xD0\xB8\xD0\xBD"},
      {"unknown id leaves the text", 4242, false, "abc", "abc"},
  };
  for (const auto& c : cases) {
    const TTransliteration set = GetBuiltinTransliteration(c.id, c.reverse);
    // All four flags are off, so the output shows the work of the table alone.
    EXPECT_EQ(Hex(ApplyTransliteration(c.input, set, false, false, false, false)), Hex(c.expected)) << c.what;
  }
}

TEST(ApplyTransliteration, CaseUmlautAndDiacriticSteps) {
  TTransliteration lower;
  AddTransliterationRule(lower, "\xD0\xB6", "zh", 1, 0);
  // The only rule is for the small letter. The second flag supplies one for the capital, with the
  // whole replacement in capitals: "ZH", not "Zh".
  EXPECT_EQ(ApplyTransliteration("\xD0\x96\xD0\xB6", lower, false, true, false, false), "ZHzh");
  EXPECT_EQ(ApplyTransliteration("\xD0\x96\xD0\xB6", lower, false, false, false, false), "\xD0\x96zh");

  // A set without rules still runs the optional steps and the case change, which lets each be seen
  // by itself.
  TTransliteration none;
  // The umlaut step spells out the capital as "Ae" and leaves the acute accents, which only the
  // last flag removes.
  EXPECT_EQ(ApplyTransliteration("\xC3\x84pfel \xC3\xA9t\xC3\xA9", none, false, false, true, false), "Aepfel \xC3\xA9t\xC3\xA9");
  EXPECT_EQ(ApplyTransliteration("\xC3\xA9t\xC3\xA9", none, false, false, false, true), "ete");
  // CaseMode 2 turns the text to capitals, accented letters included, and 1 to small letters.
  none.CaseMode = 2;
  EXPECT_EQ(ApplyTransliteration("abc\xC3\xA9", none, false, false, false, false), "ABC\xC3\x89");
  none.CaseMode = 1;
  EXPECT_EQ(ApplyTransliteration("ABC", none, false, false, false, false), "abc");
}

TEST(ApplyTransliteration, RuleFiles) {
  const std::string file = "#CASE_LOW\n#STEP2\nab x\n";
  // The case change comes before the rules: "ABab" becomes "abab", and the rule for "ab" then
  // applies twice.
  EXPECT_EQ(ApplyTransliteration("ABab", ParseTransliterationRules(file, false), false, false, false, false), "xx");
  // Reversed, the rule turns "x" into "ab". "XxA" is lowered to "xxa" and gives "ab", "ab" and
  // "a".
  EXPECT_EQ(ApplyTransliteration("XxA", ParseTransliterationRules(file, true), false, false, false, false),
            "ababa");

  // Word positions from a file; replacements that begin with a digit stay literal.
  const TTransliteration positions = ParseTransliterationRules("x 1 b\ny 2 e\nq 3 m\n", false);
  // b, e and m tie a rule to the beginning, end or middle of a word. In "xax" just the first "x"
  // changes, the "x" inside "axa" stays, and only the middle one of three "q" is replaced.
  EXPECT_EQ(ApplyTransliteration("xax axa qqq", positions, false, false, false, false), "1ax axa q3q");
  EXPECT_EQ(ApplyTransliteration("ay yy.", positions, false, false, false, false), "a2 y2.");
  // Regular-expression characters in rules are literal.
  const TTransliteration meta = ParseTransliterationRules("a.b $1 b\n", false);
  // The dot does not match the "x" of "axb", and "$1" is written out instead of standing for a
  // group.
  EXPECT_EQ(ApplyTransliteration("a.b axb", meta, false, false, false, false), "$1 axb");
  // A huge step number does not make the passes run for ever.
  const TTransliteration steps = ParseTransliterationRules("#STEP2000000000\na b\n", true);
  // Reversed, the rule turns "b" into "a". It is declared for that huge step and must still take
  // effect.
  EXPECT_EQ(ApplyTransliteration("bb", steps, false, false, false, false), "aa");
}

}  // namespace translit_apply_test
}  // namespace orv
