#include "core/split.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "common/test_util.h"

namespace orv {
namespace split_test {

using test::Hex;

struct SplitCase {
  const char* what;
  std::string separator;
  std::string text;
  TStrArray expected;
  std::int32_t result;  // on a list that held one element before
};

TEST(SplitString, PiecesAndResults) {
  const SplitCase cases[] = {
      {"empty text", ",", "", {""}, 1},
      {"empty separator", "", "abc", {"abc"}, 1},
      {"both empty", "", "", {""}, 1},
      {"empty pieces kept", ",", "a,,b,", {"a", "", "b", ""}, 5},
      {"leading separator", ",", ",a", {"", "a"}, 3},
      {"no separator", ",", "abc", {"abc"}, 2},
      {"non-overlapping", "aa", "aaa", {"", "a"}, 3},
      {"two bytes", "\r\n", "a\r\n\r\nb", {"a", "", "b"}, 4},
      {"two bytes odd run", "--", "a---b", {"a", "-b"}, 3},
      {"separator not inside text", "---", "a-", {"a-"}, 2},
      {"separator at end", "---", "x---", {"x", ""}, 3},
      {"whole text is the separator", "ab", "ab", {"", ""}, 3},
      {"three-byte separator", "\xE2\x80\xA8", "a\xE2\x80\xA8" "b", {"a", "b"}, 3},
      {"NUL separator", std::string(1, '\0'), std::string("a\0b", 3), {"a", "b"}, 3},
  };
  for (const auto& c : cases) {
    TStrArray list = {"before"};
    std::int32_t r = SplitString(list, c.separator, c.text);
    TStrArray expected = {"before"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(Hex(list), Hex(expected)) << c.what;
    EXPECT_EQ(r, c.result) << c.what;
  }
}

// Byte occurrences of the separator found left to right, the reference for every path.
TStrArray NaiveSplit(const std::string& text, const std::string& sep) {
  TStrArray out;
  std::size_t start = 0, i = 0;
  while (i + sep.size() <= text.size()) {
    if (text.compare(i, sep.size(), sep) == 0) {
      out.push_back(text.substr(start, i - start));
      i += sep.size();
      start = i;
    } else {
      ++i;
    }
  }
  out.push_back(text.substr(start));
  return out;
}

TEST(SplitString, LongTextsWithMalformedBytesMatchByteOccurrences) {
  // Texts of 30000 bytes with NUL and malformed bytes, split at one-, two- and three-byte
  // separators and at a two-code-point separator.
  std::mt19937 rng(42);
  const std::string alphabet[] = {"a", std::string(1, '\0'), "\xE2", "\x80", "\xA8", "\xE2\x80\xA8", "\xC3",
                                  "\xA9", "\xFF", "\r", "\n"};
  std::string text;
  while (text.size() < 30000) text += alphabet[rng() % std::size(alphabet)];
  for (std::string sep : {std::string("\xE2\x80\xA8"), std::string("a"), std::string("\r\n"),
                          std::string("a\xE2\x80\xA8"), std::string("\x80\xA8\xE2")}) {
    TStrArray list;
    std::int32_t r = SplitString(list, sep, text);
    TStrArray expected = NaiveSplit(text, sep);
    ASSERT_EQ(list.size(), expected.size()) << Hex(sep);
    EXPECT_TRUE(list == expected) << Hex(sep);
    EXPECT_EQ(r, static_cast<std::int32_t>(list.size()));
  }
}

TEST(SplitString, TextViewingAnElementOfTheList) {
  TStrArray list = {"a,b,c"};
  SplitString(list, ",", list[0]);
  EXPECT_EQ(list, (TStrArray{"a,b,c", "a", "b", "c"}));
  TStrArray lines = {"x\ny\nz"};
  SplitLines(lines, lines[0]);
  EXPECT_EQ(lines, (TStrArray{"x\ny\nz", "x", "y", "z"}));
}

TEST(SplitStringBy, CharAndTwoChars) {
  TStrArray list;
  EXPECT_EQ(SplitStringByChar(list, ',', ""), 0);
  EXPECT_EQ(SplitStringByChar(list, ',', "a,b"), 3);
  EXPECT_EQ(list, (TStrArray{"", "a", "b"}));
  list.clear();
  EXPECT_EQ(SplitStringByTwoChars(list, "::", "a:::b::"), 3);
  EXPECT_EQ(list, (TStrArray{"a", ":b", ""}));
  list.clear();
  EXPECT_EQ(SplitStringByTwoChars(list, "-", "a-b"), 2);  // not two bytes: as SplitString
  EXPECT_EQ(list, (TStrArray{"a", "b"}));
}

TEST(SplitLines, BreakKinds) {
  struct {
    const char* what;
    std::string text;
    TStrArray expected;
    std::int32_t result;
  } cases[] = {
      {"empty", "", {""}, 0},
      {"no break", "abc", {"abc"}, 0},
      {"CR LF wins, lone LF stays", "a\r\nb\nc", {"a", "b\nc"}, 2},
      {"LF", "a\nb", {"a", "b"}, 2},
      {"LF at end", "a\n", {"a", ""}, 2},
      {"CR only", "a\rb\r", {"a", "b", ""}, 3},
      {"LF before CR", "a\n\rb", {"a", "\rb"}, 2},
      {"CR LF with lone CR", "a\rb\r\nc", {"a\rb", "c"}, 2},
  };
  for (const auto& c : cases) {
    TStrArray list;
    EXPECT_EQ(SplitLines(list, c.text), c.result) << c.what;
    EXPECT_EQ(Hex(list), Hex(c.expected)) << c.what;
  }
}

TByteSet Set(std::string_view bytes) {
  TByteSet set;
  for (char c : bytes) set.set(static_cast<unsigned char>(c));
  return set;
}

TEST(SplitByCharSet, Plain) {
  TStrArray list;
  EXPECT_EQ(SplitStringByCharSet(list, Set(" ,"), ""), 0);
  EXPECT_EQ(SplitStringByCharSet(list, Set(" ,"), "a b,,c"), 5);
  EXPECT_EQ(list, (TStrArray{"", "a", "b", "", "c"}));
  list.clear();
  EXPECT_EQ(SplitStringByCharSet(list, Set("\xFF"), "a\xFF" "b"), 2);
  EXPECT_EQ(list, (TStrArray{"a", "b"}));
}

TEST(SplitByCharSet, SkipEmptyAndLimit) {
  struct {
    const char* what;
    TStrArray before;
    std::string text;
    bool skipEmpty;
    std::int32_t limit;
    TStrArray appended;
    std::int32_t result;
  } cases[] = {
      {"skip empty", {}, " a  b ", true, 0, {"a", "b"}, 2},
      {"keep empty", {}, " a  b ", false, 0, {"", "a", "", "b", ""}, 5},
      {"limit 2", {}, "a b c d", true, 2, {"a", "b c d"}, 2},
      {"limit keeps separators of the rest", {}, "a  b  c ", true, 2, {"a", "b  c "}, 2},
      {"limit counts earlier elements", {"x", "y"}, "a b", true, 3, {"a b"}, 3},
      {"list already at the limit", {"x", "y", "z"}, "a b", true, 3, {"a b"}, 4},
      {"limit not reached", {}, "a b", true, 5, {"a", "b"}, 2},
      {"limit 1", {}, "a b", false, 1, {"a b"}, 1},
      {"empty text, skip", {"x"}, "", true, 0, {}, 1},
      {"empty text, keep", {"x"}, "", false, 0, {""}, 1},
      {"only separators, skip", {}, "   ", true, 0, {}, 0},
  };
  for (const auto& c : cases) {
    TStrArray list = c.before;
    std::int32_t r = SplitStringByCharSetEx(list, Set(" "), c.text, c.skipEmpty, c.limit);
    TStrArray expected = c.before;
    expected.insert(expected.end(), c.appended.begin(), c.appended.end());
    EXPECT_EQ(list, expected) << c.what;
    EXPECT_EQ(r, c.result) << c.what;
  }
}

TEST(SplitInGroups, Groups) {
  struct {
    std::string text;
    std::int32_t size;
    TStrArray expected;
  } cases[] = {
      {"a,b,c,d,e", 2, {"a,b", "c,d", "e"}},
      {"a,b,c,d", 2, {"a,b", "c,d"}},
      {"a", 3, {"a"}},
      {"a,b", 0, {"a", "b"}},
      {"a,b", -5, {"a", "b"}},
      {"", 2, {""}},
      {"a,,b", 2, {"a,", "b"}},
  };
  for (const auto& c : cases) {
    TStrArray list = {"pre"};
    std::int32_t r = SplitStringInGroups(list, ",", c.text, c.size);
    TStrArray expected = {"pre"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(list, expected) << c.text;
    EXPECT_EQ(r, static_cast<std::int32_t>(list.size()) - 1) << c.text;
  }
}

TEST(SplitIntList, SkipsNonIntegers) {
  TIntArray list = {9};
  EXPECT_EQ(SplitIntList(list, ",", " 4, x ,-2,"), 2);
  EXPECT_EQ(list, (TIntArray{9, 4, -2}));
  EXPECT_EQ(SplitIntList(list, ",", ""), 0);
  EXPECT_EQ(SplitIntList(list, ";", "$10;2147483648;\t7\n"), 2);
  EXPECT_EQ(list, (TIntArray{9, 4, -2, 16, 7}));
}

TEST(SplitCharacters, WalkAndMarks) {
  const std::string eAcute = "e\xCC\x81";  // e + U+0301
  struct {
    const char* what;
    std::string text;
    bool keepMarks;
    TStrArray expected;
    std::int32_t result;
  } cases[] = {
      {"empty", "", false, {""}, 0},
      {"ascii", "ab", false, {"a", "b"}, 2},
      {"marks apart", eAcute + "x", false, {"e", "\xCC\x81", "x"}, 3},
      {"marks kept with base", eAcute + "x", true, {eAcute, "x"}, 2},
      {"two marks", eAcute + "\xCC\x82", true, {eAcute + "\xCC\x82"}, 1},
      {"leading mark alone", "\xCC\x81" "a", true, {"\xCC\x81", "a"}, 2},
      {"stray bytes become two-byte forms", "\x80\xFF", false, {"\xC2\x80", "\xC3\xBF"}, 2},
      {"NUL ends the walk", std::string("a\0b", 3), false, {"a"}, 1},
      {"overlong ends the walk", "a\xC0\x80" "b", false, {"a"}, 1},
      {"above U+10FFFF ends the walk", "a\xF4\x90\x80\x80" "b", false, {"a"}, 1},
      {"four bytes", "\xF0\x9F\x98\x80", false, {"\xF0\x9F\x98\x80"}, 1},
  };
  for (const auto& c : cases) {
    TStrArray list;
    EXPECT_EQ(SplitCharacters(list, c.text, c.keepMarks), c.result) << c.what;
    EXPECT_EQ(Hex(list), Hex(c.expected)) << c.what;
  }
  // Marks join only elements appended by this call.
  TStrArray list = {"base"};
  EXPECT_EQ(SplitCharacters(list, "\xCC\x81", true), 1);
  EXPECT_EQ(list, (TStrArray{"base", "\xCC\x81"}));
}

TEST(StrToCodePoints, EndsAtZero) {
  struct {
    std::string text;
    TIntArray expected;
  } cases[] = {
      {"", {}},
      {std::string("A\0B", 3), {65}},
      {"A\xC3\xA9\xFF", {65, 0xE9, 0xFF}},
      {"\xF4\x90\x80\x80", {0x110000}},
      {"x\xC0\x80y", {120}},
  };
  for (const auto& c : cases) {
    TIntArray list;
    EXPECT_EQ(StrToCodePoints(list, c.text), static_cast<std::int32_t>(c.expected.size())) << Hex(c.text);
    EXPECT_EQ(list, c.expected) << Hex(c.text);
  }
}

TEST(SplitMultiSep, FirstListedWins) {
  struct {
    const char* what;
    std::string text;
    TStrArray separators;
    TStrArray pieces;
    TStrArray met;
  } cases[] = {
      {"two separators", "a;b,c", {",", ";"}, {"a", "b", "c"}, {";", ","}},
      {"first listed, not longest", "a,,b", {",", ",,"}, {"a", "", "b"}, {",", ","}},
      {"longer listed first", "a,,b,c", {",,", ","}, {"a", "b", "c"}, {",,", ","}},
      {"empty text", "", {","}, {""}, {}},
      {"no usable separator", "a,b", {"", ""}, {"a,b"}, {}},
      {"separator at end", "a;", {";"}, {"a", ""}, {";"}},
      {"separator not inside text", "a-", {"--"}, {"a-"}, {}},
  };
  for (const auto& c : cases) {
    TStrArray list = {"pre"};
    std::int32_t r = SplitStringMultiSep(list, c.text, c.separators);
    TStrArray expected = {"pre"};
    expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
    EXPECT_EQ(list, expected) << c.what;
    EXPECT_EQ(r, static_cast<std::int32_t>(list.size()) - 1) << c.what;

    TStrArray kept;
    TStrArray met = {"stale"};
    SplitStringMultiSepKeepSeps(kept, c.text, met, c.separators);
    EXPECT_EQ(kept, c.pieces) << c.what;
    EXPECT_EQ(met, c.met) << c.what;
  }
}

}  // namespace split_test
}  // namespace orv
