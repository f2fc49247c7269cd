/*
 * Checks the conversions between text and lists of character codes, in both directions, and three
 * helpers that work on UTF-8 text or on item data. Tables give each input with its exact output.
 * CodePointsToString accepts almost anything and skips what it can't use, while
 * TryCodePointsToString refuses a list with one bad piece; the tests tie the two together by
 * running accepted lists through both. Counts and positions are in code points, not bytes.
 */
#include "core/codepoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/utf8.h"

namespace orv {
namespace codepoints_test {

// Numbers are decimal unless marked by #, U+ or 0x, and text in quotes or percent signs is copied.
// A range continues from the last code written: "65-67-69" writes A to C, then goes on from 67 to
// 69 and adds D and E. A dash with a number on one side only is dropped, so "65-" and "-65" both
// give A.
TEST(CodePointsToString, Notation) {
  struct Case {
    const char* list;
    std::string expected;
  } const cases[] = {
      {"65,67-69", "ACDE"},
      {"65 - 70", "ABCDEF"},
      {"#0D#0A", "\r\n"},
      {"U+0041;U+0043", "AC"},
      {"U+0041-U+0043", "ABC"},
      {"u+0041", "A"},
      {"[65-70]", "[ABCDEF]"},
      {"'a,b'44", "a,b,"},
      {"%d%65", "%d%A"},
      {"65-66,70", "ABF"},
      {"abc", ""},
      {"", ""},
      {"  \t ", ""},
      {"0", ""},
      {"70-65", "FA"},   // no range backwards
      {"U+4", "+\x04"},  // too short for the U+ form
      {"''", "'"},
      {"'it''s'", "it's"},
      {"65 66", "AB"},
      {"65-", "A"},
      {"-65", "A"},
      {"65--67", "ABC"},
      {"(65)", "(A)"},
      {"$41", "$)"},  // $ is copied; 41 is then decimal
      {"0x41", "A"},  // the integer syntax takes 0x as a hexadecimal prefix
      {"65-67-69", "ABCDE"},
      {"'open", "open"},  // an open quote runs to the end
      {"%50", "%50"},     // an open percent section too
      {" 8364 ", "\xE2\x82\xAC"},
  };
  for (const auto& c : cases) EXPECT_EQ(CodePointsToString(c.list), c.expected) << c.list;
}

TEST(CodePointsToString, UnicodeLimits) {
  // Values above U+10FFFF and surrogates are tokens that do not convert.
  EXPECT_EQ(CodePointsToString("#110000"), "");
  EXPECT_EQ(CodePointsToString("U+D800"), "");
  EXPECT_EQ(CodePointsToString("#FFFFFFFF"), "");
  // 4294967297 is 2^32 + 1, so a parser that wrapped at 32 bits would write U+0001 here.
  EXPECT_EQ(CodePointsToString("4294967297"), "");
  EXPECT_EQ(CodePointsToString("U+10FFFF"), "\xF4\x8F\xBF\xBF");
  // A range to a value above the limit writes nothing and does not loop.
  EXPECT_EQ(CodePointsToString("65-2147483647"), "A");
  // A range across the surrogates skips them; the output is valid UTF-8.
  const std::string across = CodePointsToString("#D7FF-#E000");
  EXPECT_TRUE(utf8::IsValid(across));
  // Only U+D7FF and U+E000 remain of this range, as the 0x800 values between them are surrogates.
  EXPECT_EQ(utf8::Length(across), 2u);
  // The largest range fills every scalar value once.
  const std::string all = CodePointsToString("1-#10FFFF");
  EXPECT_TRUE(utf8::IsValid(all));
  // Counting from 1 gives 0x10FFFF values, less the 0x800 surrogates, which leaves 1112063
  // characters.
  EXPECT_EQ(utf8::Length(all), 0x10FFFFu - 0x800u);
}

// A list that must name characters: every piece names one, or the list is refused.
TEST(TryCodePointsToString, NamesCharactersOrNothing) {
  struct Case {
    const char* list;
    bool ok;
    std::string expected;
  } const cases[] = {
      {"13,10", true, "\r\n"},
      {" 13 10 ", true, "\r\n"},
      {"#0D#0A", true, "\r\n"},
      {"U+000D;u+000A", true, "\r\n"},
      {"U+0041-U+0043", true, "ABC"},
      {"65 - 67", true, "ABC"},
      {"133", true, "\xC2\x85"},
      {"'|',13", true, "|\r"},
      {"%tab%", true, "%tab%"},
      {"1114111", true, "\xF4\x8F\xBF\xBF"},
      {"", false, ""},
      {"   ", false, ""},
      {"abc", false, ""},
      {"13x", false, ""},
      {"1e3", false, ""},
      {"0", false, ""},
      {"1114112", false, ""},
      {"55296", false, ""},
      {"#D800", false, ""},
      {"-1", false, ""},
      {"13--10", false, ""},
      {"13-", false, ""},
      {"+13", false, ""},
      {"13,abc,10", false, ""},
      {"65-2147483647", false, ""},
      {"#", false, ""},
  };
  for (const Case& c : cases) {
    // The old text shows that a refused list leaves the output alone and doesn't clear it or write
    // a part.
    std::string chars = "untouched";
    EXPECT_EQ(TryCodePointsToString(c.list, chars), c.ok) << c.list;
    EXPECT_EQ(chars, c.ok ? c.expected : "untouched") << c.list;
    // What the list names is what CodePointsToString makes of it.
    if (c.ok) {
      // The comparison holds for accepted lists only. For "65-2147483647" CodePointsToString still
      // writes "A", while the strict form refuses the whole list.
      EXPECT_EQ(CodePointsToString(c.list), c.expected) << c.list;
    }
  }
}

TEST(StringToCodePointList, Forms) {
  // The four flags select, in this order, hexadecimal output, sorting, removal of duplicates and
  // joining of runs into ranges. The last two arguments are the separator and the prefix before
  // each code.
  EXPECT_EQ(StringToCodePointList("A\n", true, false, false, false, " ", "#"), "#41 #0A");
  EXPECT_EQ(StringToCodePointList("A\n", false, false, false, false, " ", ""), "65 10");
  // After "U+" the digits are padded to at least four and to an even number, so 41 becomes 0041
  // and 1F600 becomes 01F600. With an empty prefix 1F600 keeps its five digits.
  EXPECT_EQ(StringToCodePointList("A\xF0\x9F\x98\x80", true, false, false, false, ",", "U+"), "U+0041,U+01F600");
  EXPECT_EQ(StringToCodePointList("\xC4\xA3", true, false, false, false, ",", "U+"), "U+0123");
  EXPECT_EQ(StringToCodePointList("\xF0\x9F\x98\x80", true, false, false, false, ",", ""), "1F600");
  EXPECT_EQ(StringToCodePointList("", true, false, false, false, ",", "#"), "");
  EXPECT_EQ(StringToCodePointList("cab", false, true, false, false, ",", ""), "97,98,99");
  EXPECT_EQ(StringToCodePointList("abab", false, false, true, false, ",", ""), "97,98");
  EXPECT_EQ(StringToCodePointList("\x01\x02\x03\x05", false, false, false, true, ",", ""), "1-3,5");
  // A run of two codes is listed singly; from three on it becomes a range, as in 1-3 above.
  EXPECT_EQ(StringToCodePointList("\x01\x02", false, false, false, true, ",", ""), "1,2");
  EXPECT_EQ(StringToCodePointList("\x01\x02\x03\x04\x07\x08\x09", true, false, false, true, " ", "#"),
            "#01-#04 #07-#09");
}

// Without the sort flag, up to 74 different characters keep their order of appearance here, while
// 75 come out in ascending order. Both inputs run downwards, so the two results can be told apart.
TEST(StringToCodePointList, UniqueOrderDependsOnCount) {
  std::string desc74, desc75;
  for (int cp = 0x100 + 73; cp >= 0x100; --cp) utf8::Append(desc74, static_cast<char32_t>(cp));
  for (int cp = 0x100 + 74; cp >= 0x100; --cp) utf8::Append(desc75, static_cast<char32_t>(cp));
  auto items = [](const std::string& list) {
    std::vector<int> v;
    std::size_t start = 0;
    while (start <= list.size()) {
      // After the last comma find returns npos, which min cuts to the list's size; start then
      // moves one past the size and ends the loop.
      const std::size_t end = std::min(list.find(',', start), list.size());
      v.push_back(std::stoi(list.substr(start, end - start)));
      start = end + 1;
    }
    return v;
  };
  const auto a = items(StringToCodePointList(desc74, false, false, true, false, ",", ""));
  ASSERT_EQ(a.size(), 74u);
  // Ascending order read from the back means the list itself is descending, as in the input.
  EXPECT_TRUE(std::is_sorted(a.rbegin(), a.rend()));
  const auto b = items(StringToCodePointList(desc75, false, false, true, false, ",", ""));
  ASSERT_EQ(b.size(), 75u);
  EXPECT_TRUE(std::is_sorted(b.begin(), b.end()));
}

// The whole run of hex digits after # is taken as one code, so "#20AC" is a single character. A
// run that names no valid character stays as written, with its #.
TEST(DecodeHexCharCodes, Runs) {
  struct Case {
    std::string text, expected;
  } const cases[] = {
      {"#0D#0A", "\r\n"},
      {"#41x", "Ax"},
      {"#00", "#00"},
      {"#", "#"},
      {"##", "##"},
      {"a#", "a#"},
      {"no hash", "no hash"},
      {"#20AC", "\xE2\x82\xAC"},
      {"#1F600!", "\xF0\x9F\x98\x80!"},
      {"#41#", "A#"},
      {"#g", "#g"},
      // Surrogates and values above U+10FFFF stay as written.
      {"#D800", "#D800"},
      {"#110000", "#110000"},
      {"#FFFFFFFF", "#FFFFFFFF"},
      {"#123456789", "#123456789"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeHexCharCodes(c.text), c.expected) << c.text;
}

TEST(CaseLength, SetComesFromTheCaseTable) {
  // The characters whose lower-case form has another UTF-8 length (Unicode 15.0).
  const std::vector<char32_t> expected = {0x0130, 0x023A, 0x023E, 0x1E9E, 0x2126, 0x212A, 0x212B, 0x2C62, 0x2C64,
                                          0x2C6D, 0x2C6E, 0x2C6F, 0x2C70, 0x2C7E, 0x2C7F, 0xA78D, 0xA7AA, 0xA7AB,
                                          0xA7AC, 0xA7AD, 0xA7AE, 0xA7B0, 0xA7B1, 0xA7B2, 0xA7C5};
  std::vector<char32_t> found;
  for (char32_t cp = 1; cp <= utf8::kMaxCodePoint; ++cp) {
    // Surrogates aren't scalar values and have no valid UTF-8 form, so the scan leaves them out.
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    if (HasCaseLengthChangingChars(utf8::Encode(cp))) found.push_back(cp);
  }
  EXPECT_EQ(found, expected);
  EXPECT_FALSE(HasCaseLengthChangingChars(utf8::Encode(0xA785)));
}

TEST(CaseLength, InsideTexts) {
  EXPECT_TRUE(HasCaseLengthChangingChars("abc \xC4\xB0 def"));  // U+0130
  EXPECT_FALSE(HasCaseLengthChangingChars("plain \xC3\xA9"));
  EXPECT_FALSE(HasCaseLengthChangingChars("\xC4"));         // a text of one byte
  // E2 announces three bytes, but C4 starts a new character. The search must go on at C4 and not
  // jump over the three bytes, or it would miss U+0130.
  EXPECT_TRUE(HasCaseLengthChangingChars("\xE2\xC4\xB0"));  // after a broken lead byte
  EXPECT_FALSE(HasCaseLengthChangingChars(""));
}

TEST(ItemTextInfo, Init) {
  TItemTextInfo info;
  // Every field gets a value other than its default, so that each reset shows. Index and IsLast
  // must survive the call.
  info.Flag = 3;
  info.Created = info.Modified = info.Accessed = info.SpareDate = 45000;
  info.Size = 99;
  info.Index = 7;
  info.IsLast = true;
  InitItemTextInfo(info);
  EXPECT_EQ(info.Flag, 0);
  EXPECT_EQ(info.Created, 0);
  EXPECT_EQ(info.Modified, 0);
  EXPECT_EQ(info.Accessed, 0);
  EXPECT_EQ(info.SpareDate, 0);
  EXPECT_EQ(info.Size, 0);
  EXPECT_EQ(info.Index, 7);
  EXPECT_TRUE(info.IsLast);
}

// The position n counts the inserted text too: with n = 3 the X is the third of each group, so
// "abcdef" becomes abXcdXef. A negative n counts from the end. Without repeat there is one
// insertion, at the latest directly behind the text: for "abc" n = 4 appends and n = 5 changes
// nothing. INT32_MIN has no positive counterpart in 32 bits and must leave the text as it is.
TEST(InsertEveryNCharacters, Table) {
  struct Case {
    std::string text;
    std::int32_t n;
    bool repeat;
    std::string expected;
  } const cases[] = {
      {"abc", 1, true, "XaXbXc"},
      {"", 1, true, "X"},
      {"abc", -1, true, "aXbXcX"},
      {"", -1, true, "X"},
      {"abcdef", 3, true, "abXcdXef"},
      {"abcdefg", 3, true, "abXcdXefXg"},
      {"", 3, true, ""},
      {"abcdefg", -3, true, "aXbcXdeXfg"},
      {"abc", 2, false, "aXbc"},
      {"abc", 4, false, "abcX"},
      {"abc", 5, false, "abc"},
      {"abc", 1, false, "Xabc"},
      {"abc", -1, false, "abcX"},
      {"abc", -2, false, "abXc"},
      {"abc", -4, false, "Xabc"},
      {"abc", -5, false, "abc"},
      {"\xC3\xA9\xC3\xA9\xC3\xA9", 2, true, "\xC3\xA9X\xC3\xA9X\xC3\xA9"},
      {"e\xCC\x81"
       "a",
       2, false,
       "eX\xCC\x81"
       "a"},  // a combining mark counts as a code point
      {"abc", INT32_MIN, false, "abc"},
      {"abc", INT32_MIN, true, "abc"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    // A position outside the text still returns true; false is kept for an empty insertion or n =
    // 0, as tested below.
    EXPECT_TRUE(InsertEveryNCharacters(text, "X", c.n, c.repeat)) << c.text << " " << c.n;
    EXPECT_EQ(text, c.expected) << c.text << " " << c.n << " " << c.repeat;
  }
  std::string text = "abc";
  EXPECT_FALSE(InsertEveryNCharacters(text, "", 2, true));
  EXPECT_FALSE(InsertEveryNCharacters(text, "X", 0, true));
  EXPECT_EQ(text, "abc");
}

}  // namespace codepoints_test
}  // namespace orv
