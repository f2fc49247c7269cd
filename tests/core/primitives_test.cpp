/*
 * Checks the basic list, search and text helpers, mainly at their edges: empty input, lists
 * appended to themselves, NUL bytes and malformed UTF-8. Most tests run a table of cases through
 * one function and name the failing row. The two replace functions are also compared on random
 * input with simple reference versions written here, and with each other where their results must
 * agree. Texts that may hold unprintable bytes are compared through Hex so that a failure can be
 * read.
 */
#include "core/primitives.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "common/test_util.h"
#include "platform/utf8.h"

namespace orv {
namespace primitives_test {

using test::Hex;

TEST(Appenders, ReturnIndexOfWhatTheyAdd) {
  // Starting with one element keeps the returned index apart from the number of elements added.
  TStrArray list = {"x"};
  EXPECT_EQ(AddToStrArray(list, "a"), 1);
  // The repeated form returns the new length, not an index: 2 elements plus 3 give 5, while the
  // last index is 4. A zero or negative count adds nothing and still returns the length.
  EXPECT_EQ(AddToStrArrayRepeated(list, "r", 3), 5);
  EXPECT_EQ(AddToStrArrayRepeated(list, "r", 0), 5);
  EXPECT_EQ(AddToStrArrayRepeated(list, "r", -2), 5);
  EXPECT_EQ(list, (TStrArray{"x", "a", "r", "r", "r"}));

  TIntArray ints;
  EXPECT_EQ(AddToIntArray(ints, 7), 0);
  EXPECT_EQ(AddToIntArray(ints, 8), 1);
  TFloatArray floats;
  EXPECT_EQ(AddToFloatArray(floats, 1.5L), 0);
  TIntIntArray pairs;
  EXPECT_EQ(AddToIntIntArray(pairs, 1, 2), 0);
  EXPECT_EQ(pairs[0], (TIntIntRec{1, 2}));
  TFloatFloatArray fpairs;
  AddToFloatFloatArray(fpairs, 1, 2);
  EXPECT_EQ(AddToFloatFloatArray(fpairs, 3, 4), 1);
  EXPECT_EQ(fpairs[1], (TFloatFloatRec{3, 4}));

  TStrArray2D table;
  EXPECT_EQ(AddRowToStrArray2D(table, "c"), 0);
  EXPECT_TRUE(AddStrArrayRowToStrArray2D(table, {"d", "e"}));
  EXPECT_EQ(table, (TStrArray2D{{"c"}, {"d", "e"}}));
}

TEST(Appenders, AppendingAListToItself) {
  // Source and target are the same list here. Growing a vector can move its elements, so a
  // reference into the source may go stale halfway through, and a loop up to the current size
  // would never end.
  TStrArray list = {"a", "b"};
  EXPECT_TRUE(AppendStrArray(list, list));
  EXPECT_EQ(list, (TStrArray{"a", "b", "a", "b"}));
  TIntArray ints = {1, 2};
  EXPECT_TRUE(AppendIntArray(ints, ints));
  EXPECT_EQ(ints, (TIntArray{1, 2, 1, 2}));
  TStrArray2D table = {{"row"}};
  // The row passed in lives inside the table that grows, so it has to survive a reallocation of
  // the table.
  AddStrArrayRowToStrArray2D(table, table[0]);
  EXPECT_EQ(table, (TStrArray2D{{"row"}, {"row"}}));
}

TEST(IndexOfStr, ExactContainedReverseAndCase) {
  // The order of the elements matters: "abcdef" stands before "cd", so a search for contained text
  // "cd" gives 1 while the exact search gives 2.
  const TStrArray list = {"Alpha", "abcdef", "cd", "", "\xC3\x89t\xC3\xA9"};  // last: Ete with accents
  struct {
    const char* what;
    std::string text;
    // When exact is false, an element containing the text wins. With reverse set, a second look
    // for elements contained in the text follows only if the first found none: "abcdefgh" is in no
    // element, but it contains "abcdef", which gives 1.
    bool exact, ignoreCase, reverse;
    std::int32_t expected;
  } cases[] = {
      {"exact", "cd", true, false, false, 2},
      {"exact is case-sensitive", "alpha", true, false, false, -1},
      {"exact ignoring case", "ALPHA", true, true, false, 0},
      {"exact empty finds the empty element", "", true, false, false, 3},
      {"contained", "bcd", false, false, false, 1},
      {"contained first wins", "cd", false, false, false, 1},
      {"empty text is contained in nothing", "", false, false, false, -1},
      {"empty text with reverse", "", false, false, true, -1},
      {"reverse finds cd inside the text", "xxcdxx", false, false, true, 2},
      {"reverse skips the empty element", "zzz", false, false, true, -1},
      {"reverse only when nothing contains", "abcdefgh", false, false, true, 1},
      {"non-ASCII ignoring case", "\xC3\xA9T\xC3\x89", true, true, false, 4},
      {"non-ASCII without case", "\xC3\xA9T\xC3\x89", true, false, false, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IndexOfStrInArray(c.text, c.exact, c.ignoreCase, list, c.reverse), c.expected) << c.what;
  EXPECT_EQ(IndexOfInt(5, {1, 5, 5}), 1);
  EXPECT_EQ(IndexOfInt(9, {1, 5}), -1);
  EXPECT_EQ(IndexOfInt(9, {}), -1);
}

TEST(CombiningMarks, RangeBounds) {
  // The rows sit on the edges of the ranges, so a bound that is off by one shows up: 0x0BC2 is a
  // mark and 0x0BC3 is not. The last value lies far above the highest Unicode code point and must
  // simply give false.
  struct {
    std::uint32_t cp;
    bool mark;
  } cases[] = {
      {0x02FF, false}, {0x0300, true},  {0x036F, true},  {0x0370, false}, {0x0BBD, false}, {0x0BBE, true},
      {0x0BC2, true},  {0x0BC3, false}, {0x1AB0, true},  {0x1AFF, true},  {0x1DC0, true},  {0x1DFF, true},
      {0x20D0, true},  {0x20FF, true},  {0x2100, false}, {0x2DE0, true},  {0x2DFF, true},  {0x3098, false},
      {0x3099, true},  {0x309A, true},  {0x309B, false}, {0xFE20, true},  {0xFE2F, true},  {0xFE30, false},
      {0, false},      {0x41, false},   {0xFFFFFFFF, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsCombiningMark(c.cp), c.mark) << std::hex << c.cp;
}

struct ReplaceCase {
  const char* what;
  // These are std::string rather than char pointers because one case holds NUL bytes, which would
  // end a C string early.
  std::string text, find, replace, expected;
};

TEST(ReplaceAll, Cases) {
  const ReplaceCase cases[] = {
      // Inserted text is never searched again, whatever the lengths.
      {"equal length does not rescan", "abb", "ab", "ba", "bab"},
      {"equal length chain", "aaaa", "aa", "ab", "abab"},
      {"longer replace", "abb", "ab", "xyz", "xyzb"},
      {"shorter replace, no overlap", "aaa", "aa", "b", "ba"},
      {"single byte equal", "a.b.c", ".", ",", "a,b,c"},
      {"single byte to longer", "a.b", ".", "::", "a::b"},
      {"single byte to empty", "a.b.", ".", "", "ab"},
      {"delete a word", "one two one", "one", "", " two "},
      {"find longer than text", "ab", "abc", "x", "ab"},
      {"empty find", "abc", "", "x", "abc"},
      {"empty text", "", "a", "b", ""},
      {"no match", "abc", "x", "y", "abc"},
      {"whole text", "abc", "abc", "", ""},
      {"case-sensitive", "ABC abc", "abc", "x", "ABC x"},
      {"NUL bytes", std::string("a\0b\0", 4), std::string(1, '\0'), "-", "a-b-"},
      {"replacement contains find", "aXa", "a", "aa", "aaXaa"},
      {"byte-wise inside a character", "\xC3\xA9", "\xA9", "!", "\xC3!"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(ReplaceAll(c.text, c.find, c.replace)), Hex(c.expected)) << c.what;
}

// A plain left-to-right replace that checks the fast paths on random input.
std::string NaiveReplace(const std::string& text, const std::string& find, const std::string& replace) {
  // An empty find would match at each position without moving i forward, and the loop would never
  // end.
  if (find.empty()) return text;
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    // compare shortens the piece at the end of the text, and a shorter piece is unequal to find,
    // so nothing is read past the end.
    if (text.compare(i, find.size(), find) == 0 && i + find.size() <= text.size()) {
      out += replace;
      i += find.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

TEST(ReplaceAll, AgreesWithPlainScanOnRandomInput) {
  // The fixed seed makes a failing run repeatable, since the standard defines the sequence of
  // mt19937.
  std::mt19937 rng(12345);
  auto random = [&](std::size_t maxLen) {
    std::string s(rng() % (maxLen + 1), 'a');
    // With three possible bytes, short search texts occur often and overlap. The lone lead byte
    // makes the text malformed on purpose, as ReplaceAll works on bytes.
    for (char& c : s) c = "ab\xC3"[rng() % 3];
    return s;
  };
  for (int i = 0; i < 3000; ++i) {
    // Search and replacement are 0 to 3 bytes long, so the rounds mix empty, equal, shorter and
    // longer replacements.
    std::string text = random(40), find = random(3), replace = random(3);
    ASSERT_EQ(Hex(ReplaceAll(text, find, replace)), Hex(NaiveReplace(text, find, replace)))
        << Hex(text) << " / " << Hex(find) << " / " << Hex(replace);
  }
}

TEST(ReplaceAllEx, CaseOptionAndBoundaries) {
  // These rows cover what sets this function apart from ReplaceAll: case can be ignored, and a
  // match has to begin and end on a code point boundary. Text between matches keeps its own case
  // and bytes, even where lower-casing changes its length. The Kelvin sign row shows a match that
  // is longer in the text (4 bytes) than in the search text (2 bytes).
  struct {
    const char* what;
    std::string text, find, replace;
    bool caseSensitive;
    std::string expected;
  } cases[] = {
      {"ignoring case keeps the rest", "xABCyabczAbC", "abc", "-", false, "x-y-z-"},
      {"ignoring case, upper find", "Hello hello", "HELLO", "bye", false, "bye bye"},
      {"case-sensitive", "ABC abc", "abc", "x", true, "ABC x"},
      {"empty find", "abc", "", "x", false, "abc"},
      {"no overlap", "aaa", "aa", "b", false, "ba"},
      {"no rescan", "abb", "AB", "ba", false, "bab"},
      // E-acute upper and lower; the text around keeps its case.
      {"non-ASCII", "X\xC3\x89Y\xC3\xA9Z", "\xC3\xA9", "e", false, "XeYeZ"},
      // Upper-case I with dot lowers to one byte; positions stay in step by code points.
      {"length-changing lower case", "\xC4\xB0" "ab\xC4\xB0" "AB", "ab", "_", false, "\xC4\xB0_\xC4\xB0_"},
      {"Kelvin sign (3 bytes) lowers to k", "\xE2\x84\xAA" "x", "kx", "!", false, "!"},
      // A match must start on a code point boundary.
      {"no match inside a character", "\xC3\xA9", "\xA9", "!", true, "\xC3\xA9"},
      {"malformed bytes kept", "\xFF" "ab\xFE", "AB", "-", false, "\xFF-\xFE"},
      // A find ending in a lone lead byte does not cut a character of the text in two.
      {"match must end on a boundary", "a\xC3\xA9" "b", "a\xC3", "X", true, "a\xC3\xA9" "b"},
      {"lone lead byte matches a lone lead byte", "a\xC3" "b", "a\xC3", "X", true, "Xb"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Hex(ReplaceAllEx(c.text, c.find, c.replace, c.caseSensitive)), Hex(c.expected)) << c.what;
}

TEST(ReplaceAllEx, CaseSensitiveAgreesWithReplaceAllOnValidText) {
  std::mt19937 rng(777);
  // Whole characters of one to four bytes. In valid UTF-8 a byte match of whole characters begins
  // and ends on a boundary, so the byte-wise and the boundary-aware function must give the same
  // result.
  const char* pieces[] = {"a", "b", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
  auto random = [&](std::size_t maxPieces) {
    std::string s;
    for (std::size_t n = rng() % (maxPieces + 1); n > 0; --n) s += pieces[rng() % 5];
    return s;
  };
  for (int i = 0; i < 2000; ++i) {
    std::string text = random(20), find = random(2), replace = random(2);
    ASSERT_EQ(Hex(ReplaceAllEx(text, find, replace, true)), Hex(ReplaceAll(text, find, replace)))
        << Hex(text) << " / " << Hex(find);
  }
}

// The definition itself: try a match at every code point boundary of the walk; a match
// must also end on a boundary.
std::string NaiveBoundaryReplace(const std::string& text, const std::string& find, const std::string& replace) {
  // The length comes from the same decoder for good and malformed bytes. The loops below rely on
  // it being at least 1 inside the text, or they would not move on.
  auto size = [&](std::size_t pos) { return utf8::Decode(text, pos).size; };
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (text.compare(pos, find.size(), find) == 0 && pos + find.size() <= text.size()) {
      std::size_t end = pos;
      while (end < pos + find.size()) end += size(end);
      // The walk may step past the end of the match, which means the match would cut a character.
      // For "a" + C3 A9 and the find "a" + C3 it goes 0, 1, 3 and misses 2, so the match is
      // refused.
      if (end == pos + find.size()) {
        out += replace;
        pos = end;
        continue;
      }
    }
    // A whole code point is copied, so the next attempt again starts on a boundary.
    out.append(text, pos, size(pos));
    pos += size(pos);
  }
  return out;
}

TEST(ReplaceAllEx, CaseSensitiveAgreesWithBoundaryScanOnMalformedInput) {
  std::mt19937 rng(99);
  // Loose lead and continuation bytes, which can join into complete characters by chance, next to
  // one complete character. This brings up matches that end in the middle of a character.
  const char* bytes[] = {"a", "\xC3", "\xA9", "\x80", "\xE2", "\x82", "\xAC", "\xF0", "\xC3\xA9"};
  auto random = [&](std::size_t maxPieces) {
    std::string s;
    for (std::size_t n = rng() % (maxPieces + 1); n > 0; --n) s += bytes[rng() % std::size(bytes)];
    return s;
  };
  for (int i = 0; i < 5000; ++i) {
    std::string text = random(24), find = random(3), replace = random(2);
    // NaiveBoundaryReplace does not end on an empty find: it would match, add the replacement and
    // stay at the same position.
    if (find.empty()) continue;
    ASSERT_EQ(Hex(ReplaceAllEx(text, find, replace, true)), Hex(NaiveBoundaryReplace(text, find, replace)))
        << Hex(text) << " / " << Hex(find);
  }
}

TEST(Pairs, IntAndFloat) {
  // Blanks around the numbers are accepted, and so are hexadecimal with "$" and binary with "%":
  // "$A-%11" gives 10 and 3. A missing side, a missing or empty separator, or a second separator
  // makes the split fail.
  struct {
    const char* text;
    const char* sep;
    bool ok;
    std::int32_t a, b;
  } ints[] = {
      {"3 - 5", "-", true, 3, 5},  {"3-", "-", false, 0, 0},    {"-3", "-", false, 0, 0},
      {"3..5", "..", true, 3, 5},  {"3-5-7", "-", false, 0, 0}, {"x-5", "-", false, 0, 0},
      {"35", "-", false, 0, 0},    {"$A-%11", "-", true, 10, 3}, {"3-5", "", false, 0, 0},
  };
  for (const auto& c : ints) {
    // Starting at 9 shows that a failed split writes 0 to both numbers, even for "x-5", where the
    // right side alone is valid.
    std::int32_t a = 9, b = 9;
    EXPECT_EQ(TrySplitIntPair(c.text, c.sep, a, b), c.ok) << c.text;
    EXPECT_EQ(a, c.a) << c.text;
    EXPECT_EQ(b, c.b) << c.text;
  }
  Extended f1 = 9, f2 = 9;
  // Both the comma and the point are taken as the decimal separator, whichever of the two a number
  // uses.
  EXPECT_TRUE(TrySplitFloatPair("1,5 - 2.5", "-", f1, f2));
  EXPECT_EQ(f1, 1.5L);
  EXPECT_EQ(f2, 2.5L);
  EXPECT_FALSE(TrySplitFloatPair("1,5-x", "-", f1, f2));
  EXPECT_EQ(f1, 1.5L);  // the left number may stay
  EXPECT_EQ(f2, 0);
  // Without the separator the left number is reset as well, unlike the case above, where it had
  // already been read.
  EXPECT_FALSE(TrySplitFloatPair("1,5", "-", f1, f2));
  EXPECT_EQ(f1, 0);
}

TEST(CodePointEnds, FirstAndLast) {
  // The result is one code point encoded as UTF-8. A stray byte is taken as the code point of the
  // same value, so FF becomes C3 BF, yet a text of just one byte comes back unchanged. The last
  // code point of a truncated sequence is its last byte on its own: E2 82 at the end gives U+0082,
  // written C2 82.
  struct {
    const char* what;
    std::string text, first, last;
  } cases[] = {
      {"empty", "", "", ""},
      {"one byte stays", "\xFF", "\xFF", "\xFF"},
      {"ascii", "abc", "a", "c"},
      {"multi-byte", "\xC3\xA9x\xE2\x82\xAC", "\xC3\xA9", "\xE2\x82\xAC"},
      {"stray byte becomes two-byte form", "\x80z\xFF", "\xC2\x80", "\xC3\xBF"},
      {"truncated lead at the end", "ab\xE2\x82", "a", "\xC2\x82"},
      {"overlong gives NUL", "\xC0\x80x\xC0\x80", std::string(1, '\0'), std::string(1, '\0')},
      {"above U+10FFFF gives empty", "\xF4\x90\x80\x80", "", ""},
      {"continuation run after a lead", "\xF0\x9F\x98\x80\x80", "\xF0\x9F\x98\x80", "\xC2\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Hex(FirstCodePointOf(c.text)), Hex(c.first)) << c.what;
    EXPECT_EQ(Hex(LastCodePointOf(c.text)), Hex(c.last)) << c.what;
  }
}

TEST(LeadingZeros, Cases) {
  // Zeros are dropped at the start of any run of digits, not just at the start of the text, as
  // long as a digit follows. "0.05" keeps its first zero because a point follows it, and "05"
  // becomes "5". "x000" keeps its last zero, and the zeros of "100" come after another digit.
  struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"CP0437", "CP437"}, {"007", "7"},       {"100", "100"},     {"0", "0"},
      {"0.05", "0.5"},     {"ISO-8859-01", "ISO-8859-1"}, {"abc", "abc"}, {"", ""},
      {"00", "0"},         {"a0b", "a0b"},     {"10-05", "10-5"},  {"x000", "x0"},
  };
  for (const auto& c : cases) EXPECT_EQ(StripLeadingZeros(c.text), c.expected) << c.text;
}

TEST(EqualsIgnoreAsciiCase, OnlyAsciiLettersFold) {
  EXPECT_TRUE(EqualsIgnoreAsciiCase("", ""));
  EXPECT_TRUE(EqualsIgnoreAsciiCase("InF-Az", "inf-aZ"));
  // A common beginning is not enough; the lengths have to match too.
  EXPECT_FALSE(EqualsIgnoreAsciiCase("inf", "infinity"));
  EXPECT_FALSE(EqualsIgnoreAsciiCase("[", "{"));  // 0x5B and 0x7B differ by 32 too
  EXPECT_FALSE(EqualsIgnoreAsciiCase("\xC3\x89", "\xC3\xA9"));  // É and é: not ASCII
  EXPECT_TRUE(EqualsIgnoreAsciiCase("\xC3\xA9X", "\xC3\xA9x"));
}

TEST(PlainAscii, AllowedBytes) {
  EXPECT_TRUE(IsPlainAsciiText(""));
  // Some control characters count as text, 0x7F among them, but NUL and 0x08 do not.
  EXPECT_TRUE(IsPlainAsciiText("Hello, world!\t\r\n\x0B\x0C\x15\x1A\x7F"));
  EXPECT_FALSE(IsPlainAsciiText("caf\xC3\xA9"));
  // Built with an explicit length, since a literal would end at the NUL and test the empty text,
  // which is accepted.
  EXPECT_FALSE(IsPlainAsciiText(std::string(1, '\0')));
  EXPECT_FALSE(IsPlainAsciiText("\x08"));
  EXPECT_FALSE(IsPlainAsciiText("\x80"));
}

}  // namespace primitives_test
}  // namespace orv
