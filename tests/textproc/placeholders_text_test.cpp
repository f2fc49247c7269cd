/*
 * Checks the text functions that fill placeholders with characters, words or file name parts,
 * change numbers inside a text, and cut text at separators. Each test feeds a small table or a few
 * direct calls and compares the whole resulting text, so what must stay untouched is checked along
 * with what is replaced. ReplaceFileNamePlaceholders accepts the same range and word forms that
 * the earlier tests exercise one at a time. A recurring distinction is between a placeholder that
 * becomes empty and one that is left standing.
 */
#include "textproc/placeholders_text.h"

#include <gtest/gtest.h>

#include <string>

namespace orv {
namespace placeholders_text_test {

// Positions count from 1 and include both ends; negative ones count from the end. "2,4" of
// "Holiday" is "oli". After a negative start, a positive second number is a length: "-3,2" starts
// at "d" and takes "da". An end before a positive start restarts at the first character, so "5,2"
// gives "Ho", and an end of 0 takes everything. A start past the end leaves the placeholder
// standing.
TEST(TextPlaceholders, CharacterRanges) {
  struct Case {
    const char* placeholder;
    const char* expected;
  };
  const Case cases[] = {
      {"[%name,2,4%]", "[oli]"},         {"[%name,1,0%]", "[Holiday]"},   {"[%name,5,2%]", "[Ho]"},
      {"[%name,-3,-1%]", "[day]"},       {"[%name,-3,2%]", "[da]"},       {"[%name,9,9%]", "[%name,9,9%]"},
      {"[%name,0,3%]", "[Hol]"},         {"[%name,-9,-1%]", "[Holiday]"}, {"[%name,7,99%]", "[y]"},
      {"[%name,2,-%]", "[oliday]"},      {"[%name,1-2,3%]", "[Hol]"},     {"[%name,2,4%%name,2,4%]", "[olioli]"},
      {"[%names,2,4%]", "[%names,2,4%]"}, {"[%name,x,4%]", "[%name,x,4%]"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplaceCharRangePlaceholder(c.placeholder, "name", "Holiday"), c.expected) << c.placeholder;
  // Characters, not bytes.
  EXPECT_EQ(ReplaceCharRangePlaceholder("%n,2,3%", "n", "\xC3\xA4\xC3\xB6\xC3\xBC"), "\xC3\xB6\xC3\xBC");
  // An empty value removes every such placeholder.
  EXPECT_EQ(ReplaceCharRangePlaceholder("a%name,9,9%b%name,1,2%c", "name", ""), "abc");
  EXPECT_EQ(ReplaceCharRangePlaceholder("no placeholder", "name", "x"), "no placeholder");
}

TEST(TextPlaceholders, Words) {
  // With the last argument false only whitespace splits, giving two words; with true "-", "_" and
  // "." split as well, giving "my", "holiday", "photo", "2024" and "final".
  const char* value = "my  holiday-photo_2024.final";
  // A word number beyond the last word gives an empty text, so "%w3%" vanishes.
  EXPECT_EQ(ReplaceWordPlaceholder("%w1%|%w-1%|%w3%", "w", value, false), "my|holiday-photo_2024.final|");
  EXPECT_EQ(ReplaceWordPlaceholder("%w4%|%w-1%|%w9%|%w-5%", "w", value, true), "2024|final||my");
  // Word 0 and malformed numbers are not placeholders at all and stay as written, unlike a valid
  // number that finds no word.
  EXPECT_EQ(ReplaceWordPlaceholder("%w0%|%w-%|%w1-2%", "w", value, true), "%w0%|%w-%|%w1-2%");
  // Whitespace runs collapse; a trailing run leaves an empty last word.
  EXPECT_EQ(ReplaceWordPlaceholder("[%w-1%][%w-2%]", "w", "\t a \r\n b ", false), "[][b]");
  // Adjacent separators give empty words.
  EXPECT_EQ(ReplaceWordPlaceholder("[%w2%][%w3%]", "w", "a.-b", true), "[][b]");
}

// Word ranges differ from character ranges in their edge cases. "3,2" gives an empty text and
// doesn't restart at the first word, and "1,1" and "2,-1" are left standing. After a negative
// start the second number is again a count: "-3,2" of "a b c d" starts at "b" and takes two words.
TEST(TextPlaceholders, WordRanges) {
  struct Case {
    const char* placeholder;
    const char* expected;
  };
  const Case cases[] = {
      {"[%w,2,3%]", "[b c]"},        {"[%w,-2,-1%]", "[c d]"},        {"[%w,-3,2%]", "[b c]"},
      {"[%w,3,2%]", "[]"},           {"[%w,1,1%]", "[%w,1,1%]"},      {"[%w,2,-1%]", "[%w,2,-1%]"},
      {"[%w,0,2%]", "[%w,0,2%]"},    {"[%w,1,0%]", "[%w,1,0%]"},      {"[%w,1,9%]", "[a b c d]"},
      {"[%w,9,10%]", "[]"},          {"[%w,-1,1%]", "[d]"},           {"[%w,2,3%%w,2,3%]", "[b cb c]"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplaceWordRangePlaceholder(c.placeholder, "w", "a b c d", false), c.expected) << c.placeholder;
  // The chosen words are joined with one blank, whatever separated them in the value.
  EXPECT_EQ(ReplaceWordRangePlaceholder("%w,2,3%", "w", "a_b_c", true), "b c");
}

// Folders count from the root when positive and from the file upwards when negative, so
// "%folder1%" is "Photos" and "%folder-1%" is "2024". Placeholder names match in any case and have
// aliases in other languages, which must give the same text. A folder number that doesn't exist
// gives an empty text, while an unknown name stays as written.
TEST(TextPlaceholders, FileNames) {
  const char* path = "/Photos/2024/img 01.jpg";
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"%Name%_%folder-1%.%EXT%", "img 01_2024.jpg"},
      {"%folder1%", "Photos"},
      {"%name,word2%", "01"},
      {"%name,words,1,2%|%name,worte,-1,1%", "img 01|01"},
      {"%name,wordex1%", "img"},
      {"%FilePath%|%dateipfad%", "/Photos/2024/img 01.jpg|/Photos/2024/img 01.jpg"},
      {"%filename%|%DATEINAME%", "img 01.jpg|img 01.jpg"},
      {"%path%|%pfad%|%drive%", "/Photos/2024/|/Photos/2024/|"},
      {"%name,2,4%|%ext,1,2%", "mg |jp"},
      {"%folder2%|%folder-2%|%folder3%|%folder-3%", "2024|Photos||"},
      {"%ordner1%|%carpeta-1%|%dossier2%|%DIR-2%", "Photos|2024|2024|Photos"},
      {"%folder1,2,3%|%folder-1,-2,-1%", "ho|24"},
      {"%folder-2,word1%|%ordner1,wort-1%", "Photos|Photos"},
      {"no placeholders", "no placeholders"},
      {"100% %unknown%", "100% %unknown%"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplaceFileNamePlaceholders(c.text, path), c.expected) << c.text;

  // The folder "travel-2024_summer" tells the word forms apart: wordex splits it and finds "2024"
  // as word 2, while words sees a single word without blanks and returns it whole.
  const char* deep = "/home/anna/my docs/travel-2024_summer/report final.v2.txt";
  EXPECT_EQ(ReplaceFileNamePlaceholders("%folder-1,wordex2%|%folder-1,words,1,2%|%folder3,word2%", deep),
            "2024|travel-2024_summer|docs");
  // The extension begins after the last dot, so "v2" stays in the name.
  EXPECT_EQ(ReplaceFileNamePlaceholders("%name%.%ext%", deep), "report final.v2.txt");
  // Parts the path doesn't have become empty; their placeholders don't stay in the text.
  EXPECT_EQ(ReplaceFileNamePlaceholders("[%name%][%ext%][%path%]", "noext"), "[noext][][]");
}

// What a placeholder inserts (a path, a name, a folder) is text: the placeholders it holds are
// never filled.
TEST(FileNamePlaceholders, InsertedTextIsNeverReadAgain) {
  // Folders and name parts are themselves written as placeholders. Filling one kind after another
  // over the whole text would turn "%folder2%" into "%folder1%" and then into "d"; the expected
  // result stops at "%folder1%".
  const std::string path = "/d/%folder1%/%ext%/a%name%b.%path%";
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"%filepath%", "/d/%folder1%/%ext%/a%name%b.%path%"},
      {"%filename%", "a%name%b.%path%"},
      {"%name%|%ext%", "a%name%b|%path%"},
      {"%name,1,3%|%ext,1,2%", "a%n|%p"},
      {"%path%", "/d/%folder1%/%ext%/"},
      {"%folder-1%|%folder2%|%folder-2,1,3%", "%ext%|%folder1%|%fo"},
      {"%name%%ext%%name%", "a%name%b%path%a%name%b"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReplaceFileNamePlaceholders(c.text, path), c.expected) << c.text;
  // A value that is its placeholder's own text is still a value: its closing "%" opens nothing.
  EXPECT_EQ(ReplaceFileNamePlaceholders("%name%path%|%folder-1%ext%", "/%folder-1%/%name%.x"),
            "%name%path%|%folder-1%ext%");
}

// which picks the number to change: 0 takes each one, positive counts from the left, negative from
// the right, and a number that doesn't exist changes nothing. A digit run too large for 32 bits
// isn't counted, so in "x99999999999 7" the first number is 7. With width 0 the old width is kept
// by zeros, the minus sign included: "007" less 10 is "-03". The result itself may pass the 32-bit
// limit.
TEST(TextNumbers, Increment) {
  struct Case {
    const char* text;
    std::int32_t delta, which, width;
    const char* expected;
  };
  const Case cases[] = {
      {"file009 part2 10", 1, 0, 0, "file010 part3 11"},
      {"file009 part2 10", 1, 2, 0, "file009 part3 10"},
      {"file009 part2 10", 1, -1, 0, "file009 part2 11"},
      {"file009 part2 10", 1, -3, 0, "file010 part2 10"},
      {"file009 part2 10", 1, 4, 0, "file009 part2 10"},
      {"x99999999999", 1, 0, 0, "x99999999999"},
      {"x99999999999 7", 1, 1, 0, "x99999999999 8"},  // the long run is no number
      {"099", 1, 0, 0, "100"},
      {"007", -10, 0, 0, "-03"},
      {"7", -10, 0, 0, "-3"},
      {"2147483647", 1, 0, 0, "2147483648"},
      {"a7b", 1, 0, 5, "a00008b"},
      {"a7b", 0, 0, 0, "a7b"},
      {"", 5, 0, 0, ""},
      {"no digits", 5, 0, 0, "no digits"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IncrementNumbersInText(c.text, c.delta, c.which, c.width), c.expected) << c.text << " " << c.delta;
  EXPECT_EQ(IncrementNumberKeepWidth("007", 1, 0), "008");
  EXPECT_EQ(IncrementNumberKeepWidth("0", 0, 0), "0");
}

// The third argument keeps the separator in the result. If it occurs once, it is first and last at
// the same time, so the text between is empty, or the separator once when kept. A separator that
// is missing or empty returns the whole text.
TEST(TextParts, BetweenAndBefore) {
  EXPECT_EQ(TextBetweenFirstAndLast("a[b]c[d]e", "[", false, true, false, false, false, false), "b]c");
  EXPECT_EQ(TextBetweenFirstAndLast("a[b]c[d]e", "[", true, true, false, false, false, false), "[b]c[");
  EXPECT_EQ(TextBetweenFirstAndLast("a[b", "[", false, true, false, false, false, false), "");
  EXPECT_EQ(TextBetweenFirstAndLast("a[b", "[", true, true, false, false, false, false), "[");
  EXPECT_EQ(TextBetweenFirstAndLast("abc", "x", true, true, false, false, false, false), "abc");
  EXPECT_EQ(TextBetweenFirstAndLast("abc", "", true, true, false, false, false, false), "abc");
  EXPECT_EQ(TextBeforeLast("a/b/c", "/", false, true, false, false, false, false), "a/b");
  EXPECT_EQ(TextBeforeLast("a/b/c", "/", true, true, false, false, false, false), "a/b/");
  EXPECT_EQ(TextBeforeLast("a/b/c", "|", true, true, false, false, false, false), "a/b/c");
  EXPECT_EQ(TextBeforeLast("aXbxc", "x", false, false, false, false, false, false), "aXb");
  // With the last argument true the separator is a regular expression, and its last match is the
  // full run "22". Cutting at the final digit alone would leave "a1b2".
  EXPECT_EQ(TextBeforeLast("a1b22c", "[0-9]+", false, true, false, false, false, true), "a1b");
  EXPECT_EQ(TextBetweenFirstAndLast("a1b22c", "[0-9]+", false, true, false, false, false, true), "b");
}

}  // namespace placeholders_text_test
}  // namespace orv
