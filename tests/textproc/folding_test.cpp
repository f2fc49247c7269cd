/*
 * Checks the text helpers that fold diacritics, spell out umlauts, build slugs, change case and
 * filter characters by sets. Inputs are UTF-8 written as byte escapes, and many cases make sure
 * that work is done on whole characters and not on bytes. The slug tests combine the other parts,
 * as a flag decides between spelling out umlauts and plain folding.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/utf8.h"
#include "textproc/case_modes.h"
#include "textproc/char_sets.h"
#include "textproc/folding.h"

namespace orv {
namespace folding_test {

struct TextCase {
  const char* input;
  const char* expected;
};

// Literals are split after some escapes because a hexadecimal escape takes in every hex digit that
// follows: "\xA9" directly before "e" would read as one number.
TEST(RemoveDiacritics, FoldsTableCharactersOnly) {
  const TextCase cases[] = {
      {"Cr\xC3\xA8me Br\xC3\xBBl\xC3\xA9" "e, \xC3\x86r\xC3\xB8, \xC5\x81\xC3\xB3" "d\xC5\xBA, stra\xC3\x9F" "e, \xC4\xB0stanbul",
       "Creme Brulee, Aro, Lodz, stra\xC3\x9F" "e, Istanbul"},
      {"e\xCC\x81", "e\xCC\x81"},  // a combining mark is in no group
      {"\xC5\x89", "n"},           // U+0149
      {"\xC6\x82", "b"},           // capital U+0182 folds to lower-case b
      {"\xE2\xB1\xA5\xC8\xBA", "aA"},
      {"\xC3\xBE\xC4\xB1\xD0\xB9\xE4\xB8\xAD", "\xC3\xBE\xC4\xB1\xD0\xB9\xE4\xB8\xAD"},  // thorn, dotless i, Cyrillic, CJK
      {"a\xFF\xC3" "b", "a\xFF\xC3" "b"},  // broken bytes stay as they are
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(RemoveDiacritics(c.input), c.expected) << c.input;
}

TEST(RemoveDiacritics, KeepsLengthInUnits) {
  // Every member of the table folds to one ASCII letter.
  std::string all;
  // The range ends far below the surrogates, so each value is a character that can be encoded.
  for (char32_t cp = 0x80; cp < 0x3000; ++cp) utf8::Append(all, cp);
  const std::string folded = RemoveDiacritics(all);
  EXPECT_EQ(utf8::Length(folded), utf8::Length(all));
  EXPECT_EQ(utf8::ToUtf16(folded).size(), utf8::ToUtf16(all).size());
  std::size_t changed = 0;
  // The texts need separate byte positions, because a folded character shrinks: e-acute takes two
  // bytes, its "e" one.
  for (std::size_t i = 0, j = 0; i < all.size();) {
    auto a = utf8::Decode(all, i), b = utf8::Decode(folded, j);
    if (a.value != b.value) {
      ++changed;
      EXPECT_LT(b.value, 0x80u);
    }
    i += a.size;
    j += b.size;
  }
  // Pins the size of the folding table within this range; a change to the table has to change this
  // number too.
  EXPECT_EQ(changed, 510u);
}

// Before a lower-case letter only the first letter of the pair is a capital; before a capital, or
// at the end, both are.
TEST(ReplaceCapitalUmlauts, CaseOfTheNextCharacterDecides) {
  EXPECT_EQ(ReplaceCapitalUmlauts("\xC3\x84pfel, \xC3\x96L, \xC3\x9C" "bel, \xC3\x84"), "Aepfel, OEL, Uebel, AE");
  EXPECT_EQ(ReplaceCapitalUmlauts("\xC3\x86" "b \xC5\x92"), "Aeb OE");
}

// The flag turns the rule above on. Without it a capital umlaut becomes two capitals everywhere,
// as in "AEpfel".
TEST(ReplaceUmlauts, SmartCapitals) {
  EXPECT_EQ(ReplaceUmlauts("\xC3\x84pfel, \xC3\x96L, \xC3\x9C" "bel, \xC3\x84", true), "Aepfel, OEL, Uebel, AE");
  EXPECT_EQ(ReplaceUmlauts("\xC3\x84pfel, \xC3\x96L, \xC3\x9C" "bel, \xC3\x84", false), "AEpfel, OEL, UEbel, AE");
  EXPECT_EQ(ReplaceUmlauts("Stra\xC3\x9F" "e", false), "Strasse");
  EXPECT_EQ(ReplaceUmlauts("\xC5\x93uvre \xC3\xA6 \xC3\xBC", true), "oeuvre ae ue");
}

TEST(TextToSlug, Examples) {
  EXPECT_EQ(TextToSlug("  Hello, World: (Test)  ", false), "hello-world-test");
  EXPECT_EQ(TextToSlug("Caf\xC3\xA9: au lait", false), "cafe-au-lait");
  EXPECT_EQ(TextToSlug("It\xE2\x80\x99s", false), "it-s");
  // With the flag set, umlauts and sharp s are spelled out. Without it u-umlaut folds to "u", and
  // sharp s stays because folding does not cover it.
  EXPECT_EQ(TextToSlug("Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln", true), "gruesse-aus-koeln");
  EXPECT_EQ(TextToSlug("Gr\xC3\xBC\xC3\x9F" "e", false), "gru\xC3\x9F" "e");
  // The blanks turn into hyphens first, which makes four in a row, and the single pass halves
  // them.
  EXPECT_EQ(TextToSlug("a -- b", false), "a--b");  // one pass of "--" to "-"
  EXPECT_EQ(TextToSlug("a\n\n\tb", false), "a\nb");
}

TEST(CaseModes, Examples) {
  // A hyphen starts a new word, the rest of a word is lowered, and a leading digit does not use up
  // the capital.
  EXPECT_EQ(UpperCaseWords("jean-luc mcDONALD 3d"), "Jean-Luc Mcdonald 3D");
  EXPECT_EQ(UpperCaseFirstChar("\xC3\xA9lan vital"), "\xC3\x89lan vital");
  EXPECT_EQ(UpperCaseFirstChar("x"), "X");
  EXPECT_EQ(UpperCaseFirstChar(""), "");
  // The separator goes before each capital except one that opens the text.
  EXPECT_EQ(SeparateCamelCase("parseHTMLFile now", " "), "parse H T M L File now");
  EXPECT_EQ(SeparateCamelCase("ABC", "_"), "A_B_C");
  EXPECT_EQ(ChangeCase("MiXed", wtLowerCase), "mixed");
  EXPECT_EQ(ChangeCase("MiXed", wtKeep), "MiXed");
  EXPECT_EQ(ChangeCase("ab cd", wtUpperCaseWords), "Ab Cd");
  EXPECT_EQ(ChangeCase("ab cd", wtUpperCaseFirstLetter), "Ab cd");
  const std::string random = ChangeCase("abcdefghij", wtRandomCase);
  // The outcome is random, so only the letters themselves can be checked.
  EXPECT_EQ(utf8::LowerCase(random), "abcdefghij");
  EXPECT_TRUE(IsLetterChar("\xC3\x9F"));
  EXPECT_TRUE(IsLetterChar("\xC3\xA9"));
  // Letters here are narrower than in Unicode, which also classes Han characters as letters.
  EXPECT_FALSE(IsLetterChar("\xE4\xB8\xAD"));
  EXPECT_FALSE(IsLetterChar("3"));
  EXPECT_FALSE(IsLetterChar(""));
}

// The capital is the single character U+1E9E and not "SS". Having an upper-case form must not make
// the small sharp s count as a capital when words are separated.
TEST(CaseModes, SharpSUpperCasesToCapitalSharpS) {
  EXPECT_EQ(SeparateCamelCase("Stra\xC3\x9F" "e", " "), "Stra\xC3\x9F" "e");
  EXPECT_EQ(ChangeCase("stra\xC3\x9F" "e", wtUpperCase), "STRA\xE1\xBA\x9E" "E");
}

TEST(CaseModes, CombineSingularPlural) {
  EXPECT_EQ(CombineSingularPlural("Second", "Seconds"), "Second(s)");
  EXPECT_EQ(CombineSingularPlural("minuto", "minuti"), "minut(o/i)");
  EXPECT_EQ(CombineSingularPlural("Day", "Tage"), "Day/Tage");
  EXPECT_EQ(CombineSingularPlural("", "Days"), "Days");
  EXPECT_EQ(CombineSingularPlural("Day", ""), "Day");
  EXPECT_EQ(CombineSingularPlural("Tag", "Tag"), "Tag");
  // Both endings begin with byte 0xC3, so comparing bytes would cut the characters in half; the
  // common part has to end at a whole character.
  EXPECT_EQ(CombineSingularPlural("Stunde\xC3\xA4", "Stunde\xC3\xB6"), "Stunde(\xC3\xA4/\xC3\xB6)");
}

TEST(CharSets, SetFunctions) {
  // A missing character is appended once, even if it occurs twice.
  EXPECT_EQ(AppendMissingChars("abc", "cdd\xC3\xA9\xC3\xA9"), "abcd\xC3\xA9");
  EXPECT_EQ(RemoveCharsOfSet("h\xC3\xA9llo", "l\xC3\xA9"), "ho");
  EXPECT_TRUE(ConsistsOfCharsOfSet("abc", "cab"));
  // The set comes first here and the text second, the reverse of RemoveCharsOfSet; an empty text
  // passes with any set.
  EXPECT_TRUE(ConsistsOfCharsOfSet("abc", ""));
  EXPECT_FALSE(ConsistsOfCharsOfSet("abc", "abd"));
  EXPECT_EQ(KeepCharsOfSet("Ann\xC3\xA9" "e 2024", "ane", true, true), "Ann\xC3\xA9" "e");
  // The flags ignore case and diacritics, in that order. Only the text is folded: its e-acute is
  // looked up as "e", which this set does not hold.
  EXPECT_EQ(KeepCharsOfSet("Ann\xC3\xA9" "e 2024", "\xC3\xA9", false, true), "");
  EXPECT_EQ(KeepCharsOfSet("Ann\xC3\xA9" "e", "an", false, false), "nn");
  EXPECT_EQ(KeepCharsOfSet("abc", "", true, true), "");
}

TEST(CharSets, RemovingCharacters) {
  EXPECT_EQ(RemoveCharArray("a-b_c-d", {'-', '_'}), "abcd");
  EXPECT_EQ(RemoveCharArray("abc", {}), "abc");
  // A combining mark stays with its letter: only the decomposed e-acute goes.
  EXPECT_EQ(DeleteEachChar("e\xCC\x81" "e x\xC3\xA9", "e\xCC\x81" "x"), "e \xC3\xA9");
  EXPECT_EQ(DeleteEachChar("abc", ""), "abc");
}

// A word counts once a delimiter follows it, so the last word of "Hello world" is left out.
// Delimiters in a row add nothing, and a tab is not one.
TEST(CharSets, CountDelimitedWords) {
  EXPECT_EQ(CountDelimitedWords("Hello world. Bye!"), 3);
  EXPECT_EQ(CountDelimitedWords("Hello world"), 1);
  EXPECT_EQ(CountDelimitedWords("a\tb c"), 1);
  EXPECT_EQ(CountDelimitedWords(""), 0);
  EXPECT_EQ(CountDelimitedWords("..a?\r\nb "), 2);
}

}  // namespace folding_test
}  // namespace orv
