/*
 * Checks how transliteration sets are built, without applying them to text. Sets come from the
 * built-in tables, from rules added one by one, or from rule text read directly or through a
 * loader function. Rules are compared in the order source, replacement, step and position, where
 * position 0 means anywhere, 1 the word start, 2 the middle and 3 the word end. Their order in the
 * list is part of what is checked, so many tests use fixed indexes.
 */
#include "textproc/translit.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/test_util.h"

namespace orv {
namespace translit_test {

using test::Hex;

// The expected header fields of one built-in table and its number of rules.
struct TableShape {
  std::int32_t id;
  std::int32_t direction, caseMode;
  bool wordPositions;
  std::int32_t stepCount;
  std::size_t rules;
};

TEST(BuiltinTransliteration, ShapesOfEveryTable) {
  // A rule added to or removed from a table changes its last number here, and may also move the
  // fixed indexes used in the tests below.
  const TableShape shapes[] = {
      {9, 0, 0, false, 1, 269},     {100, 0, 0, true, 1, 127},    {101, 0, 0, true, 1, 122},
      {102, 0, 0, false, 1, 66},    {843, 0, 0, false, 1, 72},    {9985, 0, 0, false, 1, 79},
      {9984, 0, 1, false, 1, 38},   {259, 1, 1, true, 1, 51},     {233, 1, 1, true, 1, 33},
      {11940, 0, 1, false, 1, 88},  {15919, 0, 1, false, 1, 73},  {36020, 0, 1, false, 3, 125},
      {36021, 0, 1, false, 3, 125}, {200, 0, 0, false, 1, 271},   {201, 0, 0, false, 1, 74},
      {202, 0, 0, true, 1, 135},    {203, 0, 0, true, 1, 132},    {210, 0, 0, false, 1, 86},
      {220, 0, 1, false, 1, 39},    {230, 1, 1, true, 1, 55},     {240, 0, 1, false, 1, 93},
      {250, 0, 1, false, 1, 75},    {260, 1, 1, true, 1, 44},     {270, 0, 0, false, 1, 79},
      {280, 0, 1, false, 3, 144},   {281, 0, 1, false, 3, 144},
  };
  for (const auto& s : shapes) {
    const TTransliteration set = GetBuiltinTransliteration(s.id, false);
    EXPECT_EQ(set.Direction, s.direction) << s.id;
    EXPECT_EQ(set.CaseMode, s.caseMode) << s.id;
    EXPECT_EQ(set.UsesWordPositions, s.wordPositions) << s.id;
    EXPECT_EQ(set.StepCount, s.stepCount) << s.id;
    EXPECT_EQ(set.Rules.size(), s.rules) << s.id;
    EXPECT_FALSE(set.Reversed) << s.id;
  }
  // An unknown id gives an empty set that is still usable, with one step and not zero. The sign of
  // the id is honoured all the same, as the negative case shows.
  const TTransliteration none = GetBuiltinTransliteration(12345, false);
  EXPECT_TRUE(none.Rules.empty());
  EXPECT_EQ(none.StepCount, 1);
  EXPECT_FALSE(none.Reversed);
  EXPECT_TRUE(GetBuiltinTransliteration(-12345, false).Reversed);
  // The smallest 32-bit integer has no positive counterpart, so dropping its sign by plain
  // negation would overflow.
  EXPECT_TRUE(GetBuiltinTransliteration(INT32_MIN, false).Rules.empty());
}

TEST(BuiltinTransliteration, RulesInOrderWithStepsAndPositions) {
  const TTransliteration t9 = GetBuiltinTransliteration(9, false);
  EXPECT_EQ(t9.Rules.front(), (TTransliterationRule{"\xD0\x90", "A", 1, 0}));  // A-Cyrillic
  EXPECT_EQ(t9.Rules.back(), (TTransliterationRule{"\xCB\xAE", "\xCB\xAE", 1, 0}));  // U+02EE kept

  const TTransliteration t100 = GetBuiltinTransliteration(100, false);
  // This rule is bound to the word start, so the same letter inside a word has to be handled by
  // another rule.
  EXPECT_EQ(t100.Rules[0], (TTransliterationRule{"\xD0\x95", "Je", 1, 1}));  // word start
  EXPECT_EQ(t100.Rules.back(), (TTransliterationRule{"\xD1\x8C", "", 1, 0}));  // soft sign deleted

  const TTransliteration t259 = GetBuiltinTransliteration(259, false);
  int wordEnds = 0;
  // The comparison adds 1 for each rule bound to the word end and 0 for the others.
  for (const auto& r : t259.Rules) wordEnds += r.Position == 3;
  EXPECT_EQ(wordEnds, 5);

  const TTransliteration kana = GetBuiltinTransliteration(36020, false);
  // Rules of different steps are mixed in one list, so the index of a rule does not tell its step.
  EXPECT_EQ(kana.Rules[0].Step, 3);
  EXPECT_EQ(kana.Rules[108].Step, 1);  // n before a vowel
  EXPECT_EQ(kana.Rules[114].Step, 3);  // n alone
  EXPECT_EQ(kana.Rules[115].Step, 2);  // long vowels and doubled consonants
  EXPECT_EQ(kana.Rules[115], (TTransliterationRule{"aa", "\xC4\x81", 2, 0}));
}

TEST(BuiltinTransliteration, ReversalAndLatinInputSets) {
  const TTransliteration forward = GetBuiltinTransliteration(843, false);
  const TTransliteration reversed = GetBuiltinTransliteration(843, true);
  const TTransliteration negative = GetBuiltinTransliteration(-843, false);
  // The minus sign and the flag each reverse the set, and together they cancel out.
  const TTransliteration doubleReversed = GetBuiltinTransliteration(-843, true);
  EXPECT_TRUE(reversed.Reversed);
  EXPECT_EQ(reversed, negative);
  EXPECT_EQ(doubleReversed, forward);
  // The loops below index both lists with one counter, so the sizes must agree before they run.
  ASSERT_EQ(reversed.Rules.size(), forward.Rules.size());
  for (std::size_t k = 0; k < forward.Rules.size(); ++k) {
    // Reversal swaps the two texts within each rule and leaves the rules in their places.
    EXPECT_EQ(reversed.Rules[k].Source, forward.Rules[k].Replacement);
    EXPECT_EQ(reversed.Rules[k].Replacement, forward.Rules[k].Source);
  }

  // A Latin-input set: the reversed script table, Reversed back to false, extra rules appended.
  const TTransliteration latin = GetBuiltinTransliteration(210, false);
  EXPECT_FALSE(latin.Reversed);
  for (std::size_t k = 0; k < forward.Rules.size(); ++k) EXPECT_EQ(latin.Rules[k], reversed.Rules[k]);
  // The 72 reversed rules take indexes 0 to 71, so this is the first one appended. The table above
  // expects 86 rules for this set, which makes 14 extra ones.
  EXPECT_EQ(latin.Rules[72], (TTransliterationRule{"B", "\xCE\x92", 1, 0}));
  // A negative id reverses the Latin-input set as well, and Reversed then stays true.
  EXPECT_EQ(GetBuiltinTransliteration(-210, false).Reversed, true);

  // 270 replaces rules 3, 4, 7, 8, 9 and 10 of the reversed Armenian table.
  const TTransliteration armenian = GetBuiltinTransliteration(270, false);
  EXPECT_EQ(armenian.Rules[0], (TTransliterationRule{"T\xE2\x80\x99", "\xD4\xB9", 1, 0}));
  EXPECT_EQ(armenian.Rules[2], (TTransliterationRule{"C", "\xD5\x91", 1, 0}));
  EXPECT_EQ(armenian.Rules[3], (TTransliterationRule{"c", "\xD6\x81", 1, 0}));
  EXPECT_EQ(armenian.Rules[6], (TTransliterationRule{"Q", "\xD5\x94", 1, 0}));
  EXPECT_EQ(armenian.Rules[8], (TTransliterationRule{"U", "\xD5\x88\xD5\x92", 1, 0}));
  EXPECT_EQ(armenian.Rules[9], (TTransliterationRule{"u", "\xD5\xB8\xD6\x82", 1, 0}));

  const TTransliteration hira = GetBuiltinTransliteration(280, false);
  EXPECT_EQ(hira.Rules.back(), (TTransliterationRule{"z", "\xE3\x81\xA5", 3, 0}));
}

TEST(TransliterationSets, InitAddAndReverse) {
  TTransliteration set;
  // A step count of 0 is raised to 1. The three requested rules start with empty texts, step 1 and
  // position 0.
  InitTransliteration(1, 2, 3, true, 0, set);
  EXPECT_EQ(set.Direction, 1);
  EXPECT_EQ(set.CaseMode, 2);
  EXPECT_TRUE(set.UsesWordPositions);
  EXPECT_EQ(set.StepCount, 1);
  ASSERT_EQ(set.Rules.size(), 3u);
  EXPECT_EQ(set.Rules[2], (TTransliterationRule{"", "", 1, 0}));
  // The return value is the index of the new rule, 3 after the three blank ones.
  EXPECT_EQ(AddTransliterationRule(set, "a", "b", 2, 3), 3);
  ReverseTransliterationRules(set);
  EXPECT_TRUE(set.Reversed);
  // Step and position stay with the rule when its texts are swapped.
  EXPECT_EQ(set.Rules[3], (TTransliterationRule{"b", "a", 2, 3}));
  // A negative rule count is taken as none, and the four rules from before are dropped.
  InitTransliteration(0, 0, -5, false, 4, set);
  EXPECT_TRUE(set.Rules.empty());
  EXPECT_EQ(set.StepCount, 4);
}

TEST(TransliterationSets, GenerateMissingCaseRules) {
  TTransliteration both;
  AddTransliterationRule(both, "\xD0\xB6", "zh", 1, 0);  // zhe
  AddTransliterationRule(both, "\xD0\x96", "Zh", 1, 0);  // ZHE
  // The two flags ask for small-letter and capital rules in that order. A rule is generated only
  // where its source has none yet.
  const TTransliteration up = GenerateMissingCaseRules(both, false, true);
  EXPECT_EQ(up.Rules, both.Rules);  // the capital already has a rule

  TTransliteration lowerOnly;
  AddTransliterationRule(lowerOnly, "\xD0\xB6", "zh", 2, 1);
  AddTransliterationRule(lowerOnly, "x", "y", 1, 0);
  // Each generated rule follows the one it comes from, so "x" moves to index 2 and its capital
  // lands at 3. The sources are already in small letters, so the first flag adds nothing. Step and
  // position are copied, as the 2 and 1 of the first rule show.
  const TTransliteration generated = GenerateMissingCaseRules(lowerOnly, true, true);
  ASSERT_EQ(generated.Rules.size(), 4u);
  EXPECT_EQ(generated.Rules[1], (TTransliterationRule{"\xD0\x96", "ZH", 2, 1}));
  EXPECT_EQ(generated.Rules[3], (TTransliterationRule{"X", "Y", 1, 0}));
  EXPECT_EQ(GenerateMissingCaseRules(lowerOnly, false, false), lowerOnly);

  TTransliteration upperOnly;
  // A source in mixed case differs from both its forms and gets two new rules, the small one
  // first.
  AddTransliterationRule(upperOnly, "Ab", "Cd", 1, 0);
  const TTransliteration lower = GenerateMissingCaseRules(upperOnly, true, true);
  ASSERT_EQ(lower.Rules.size(), 3u);
  EXPECT_EQ(lower.Rules[1], (TTransliterationRule{"ab", "cd", 1, 0}));
  EXPECT_EQ(lower.Rules[2], (TTransliterationRule{"AB", "CD", 1, 0}));
}

TEST(TransliterationFiles, ParseRules) {
  // A line holds source, replacement and an optional position, separated by blanks. Windows line
  // ends must not end up in the last field.
  const TTransliteration plain = ParseTransliterationRules("\xD1\x8E ju\r\n\xD7\x9F n e\r\n", false);
  ASSERT_EQ(plain.Rules.size(), 2u);
  EXPECT_EQ(plain.Rules[0], (TTransliterationRule{"\xD1\x8E", "ju", 1, 0}));
  EXPECT_EQ(plain.Rules[1], (TTransliterationRule{"\xD7\x9F", "n", 1, 3}));
  // One rule with a position is enough to set this for the whole set.
  EXPECT_TRUE(plain.UsesWordPositions);

  // #STEP2 applies to the rule after it, while #RTL takes effect for the set even though it
  // follows the rule.
  const TTransliteration keywords = ParseTransliterationRules("#CASE_LOW\n#STEP2\nab x\n#RTL\n", false);
  EXPECT_EQ(keywords.CaseMode, 1);
  EXPECT_EQ(keywords.Direction, 1);
  EXPECT_EQ(keywords.StepCount, 2);
  EXPECT_FALSE(keywords.UsesWordPositions);
  ASSERT_EQ(keywords.Rules.size(), 1u);
  EXPECT_EQ(keywords.Rules[0], (TTransliterationRule{"ab", "x", 2, 0}));
  const TTransliteration reversed = ParseTransliterationRules("#CASE_LOW\n#STEP2\nab x\n", true);
  EXPECT_TRUE(reversed.Reversed);
  EXPECT_EQ(reversed.Rules[0], (TTransliterationRule{"x", "ab", 2, 0}));

  // The third field is searched for the letters b, m and e, so "xm" counts as m. A fourth field
  // makes the third be ignored. In "a  b" the empty field between the blanks is the replacement,
  // which leaves "b" as the position and gives 1. Quotes allow a blank inside a field or an empty
  // replacement.
  struct {
    const char* what;
    std::string line;
    TTransliterationRule expected;
  } lines[] = {
      {"b, m and e: the e wins", "a b be", {"a", "b", 1, 3}},
      {"m", "a b xm", {"a", "b", 1, 2}},
      {"third field without letters", "a b x", {"a", "b", 1, 0}},
      {"fourth field ignores the third", "a b e x", {"a", "b", 1, 0}},
      {"two blanks give an empty field", "a  b", {"a", "", 1, 1}},
      {"quoted field with a blank", "\"a b\" c", {"a b", "c", 1, 0}},
      {"quoted empty replacement", "a \"\"", {"a", "", 1, 0}},
  };
  for (const auto& c : lines) {
    const TTransliteration set = ParseTransliterationRules(c.line, false);
    // Rules[0] is read next, so the test must stop here if the line gave no rule.
    ASSERT_EQ(set.Rules.size(), 1u) << c.what;
    EXPECT_EQ(set.Rules[0], c.expected) << c.what;
  }

  // Keyword lines are case-sensitive and need their number right after #STEP.
  const TTransliteration odd = ParseTransliterationRules("#step2\n#STEPx\n#STEP\nword\n\n#CASE_UP\na b", false);
  EXPECT_EQ(odd.StepCount, 1);
  EXPECT_EQ(odd.CaseMode, 2);
  ASSERT_EQ(odd.Rules.size(), 1u);
  EXPECT_EQ(odd.Rules[0].Step, 1);
  // The step count keeps the highest step named, even when a lower one comes later.
  EXPECT_EQ(ParseTransliterationRules("#STEP3\n#STEP1\na b", false).StepCount, 3);
}

TEST(TransliterationFiles, LoadThroughTheReader) {
  std::string pattern = (std::filesystem::temp_directory_path() / "orv_translit_XXXXXX").string();
  // mkdtemp writes the unique name over the X characters, so it needs the string's own writable
  // buffer. The path is taken from pattern only afterwards.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  const std::string file = (dir / "rules.txt").string();
  {
    // The block closes the stream, so the line is on disk before the loader opens the file.
    std::ofstream out(file, std::ios::binary);
    out << "x y\n";
  }
  int calls = 0;
  // The loader counts its calls to show when LoadTransliterationFile reads at all.
  auto loader = [&](const std::string& name) {
    ++calls;
    std::ifstream in(name, std::ios::binary);
    // The empty braces give the end iterator, so the whole file is read.
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const TTransliteration set = LoadTransliterationFile(file, true, loader);
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(set.Rules.size(), 1u);
  EXPECT_EQ(set.Rules[0], (TTransliterationRule{"y", "x", 1, 0}));
  // A missing file is noticed before the loader is called, so the count stays at 1. The empty set
  // still carries the requested reversal.
  const TTransliteration missing = LoadTransliterationFile((dir / "none.txt").string(), true, loader);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(missing.Rules.empty());
  EXPECT_TRUE(missing.Reversed);
  EXPECT_TRUE(LoadTransliterationFile(dir.string(), false, loader).Rules.empty());  // a folder
  std::filesystem::remove_all(dir);
}

}  // namespace translit_test
}  // namespace orv
