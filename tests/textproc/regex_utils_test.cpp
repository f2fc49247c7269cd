/*
 * Runs the regular-expression helpers through both their engines, an 8-bit one and a wide one, and
 * expects the same results from either. NeedsWideRegexEngine decides from the pattern and the
 * program-wide wide defaults which patterns the 8-bit engine may take, and the replacement table
 * uses it as its guard. Positions and lengths are bytes of the UTF-8 text with the first byte at
 * 1, even when the wide engine did the matching. A pattern that does not compile, such as "(",
 * gives the result of no match.
 */
#include "textproc/regex_utils.h"

#include <gtest/gtest.h>

#include "textproc/regex.h"

namespace orv {
namespace regex_utils_test {

// Sets program-wide wide-engine defaults for one test and restores them afterwards.
class ScopedWideDefaults {
 public:
  // saved_ takes the defaults in force before the body overwrites them, so the destructor can put
  // them back.
  explicit ScopedWideDefaults(const TRegexDefaultsW& d) : saved_(TRegexEngineW::Defaults()) {
    TRegexEngineW::SetDefaults(d);
  }
  ~ScopedWideDefaults() { TRegexEngineW::SetDefaults(saved_); }

 private:
  TRegexDefaultsW saved_;
};

TEST(RegexEngineChoice, NeedsWideRegexEngine) {
  EXPECT_FALSE(NeedsWideRegexEngine("abc"));
  // Metacharacters, a class, an escaped dot and even a raw tab stay with the 8-bit engine, while
  // the control character \x01 further down does not.
  EXPECT_FALSE(NeedsWideRegexEngine("a.c|[x-z]+\\.\t"));
  EXPECT_TRUE(NeedsWideRegexEngine("a\\dc"));
  EXPECT_TRUE(NeedsWideRegexEngine("\\S"));
  EXPECT_TRUE(NeedsWideRegexEngine("\xC3\xA4"));
  EXPECT_TRUE(NeedsWideRegexEngine("a\x01"));
  EXPECT_TRUE(NeedsWideRegexEngine("^a"));
  EXPECT_TRUE(NeedsWideRegexEngine("(?i)a"));
  // A hexadecimal escape stays narrow, unlike the class escapes \d and \S above.
  EXPECT_FALSE(NeedsWideRegexEngine("\\x41"));
  TRegexDefaultsW d;
  // "abc" needs nothing special by itself, so a true result inside the two blocks comes from the
  // defaults alone.
  d.DefaultModifierD = true;
  {
    ScopedWideDefaults scoped(d);
    EXPECT_TRUE(NeedsWideRegexEngine("abc"));
  }
  // D is cleared again so that the second block depends on G alone.
  d.DefaultModifierD = false;
  d.DefaultModifierG = false;
  {
    ScopedWideDefaults scoped(d);
    EXPECT_TRUE(NeedsWideRegexEngine("abc"));
  }
  // Both scopes have ended, so this also shows that the old defaults came back.
  EXPECT_FALSE(NeedsWideRegexEngine("abc"));
}

// A pattern whose last character is "[" leaves the text alone in either engine, even when a
// backslash escapes the bracket and "a\[" would otherwise match the start of "a[b".
TEST(RegexReplace, FinalBracketIsNeverRun) {
  EXPECT_EQ(RegexReplaceAll("a[b", "a[", "x"), "a[b");
  EXPECT_EQ(RegexReplaceAll("a[b", "a\\[", "x"), "a[b");
  EXPECT_EQ(RegexReplaceAllWide("a[b", "a\\[", "x"), "a[b");
  EXPECT_EQ(RegexReplaceEx("a[b", "a\\[", "x", true, false, false, false, true), "a[b");
}

// One replacement for all entry points. front and back demand a word boundary on that side of the
// match, and all chooses between every match and the first one.
struct ReplaceCase {
  const char* text;
  const char* pattern;
  const char* tmpl;
  bool matchCase, front, back, all;
  const char* expected;
};

TEST(RegexReplace, BothEnginesAgree) {
  // Without all, only the first match is considered: in "cats cat" it fails the back boundary and
  // nothing is replaced, though the second would pass. A match missed through case does not count,
  // so "Cat cat" still becomes "Cat dog". An underscore is a word boundary and a digit is not. The
  // pattern "x*" matches empty at each of the four places in "abc", giving "-a-b-c-".
  const ReplaceCase cases[] = {
      {"cats cat", "cat", "dog", true, false, true, false, "cats cat"},
      {"cats cat", "cat", "dog", true, false, true, true, "cats dog"},
      {"Cat cat", "cat", "dog", false, false, false, true, "dog dog"},
      {"Cat cat", "cat", "dog", true, false, false, false, "Cat dog"},
      {"ab ab", "(a)(b)", "$2$1", true, false, false, true, "ba ba"},
      {"abc", "x*", "-", true, false, false, true, "-a-b-c-"},
      {"one two", "(\\w+) (\\w+)", "$2 $1", true, false, false, true, "two one"},
      {"a_cat cat", "cat", "X", true, true, false, true, "a_X X"},
      {"1cat cat", "cat", "X", true, true, false, true, "1cat X"},
      {"no match", "zzz", "X", true, false, false, true, "no match"},
      {"bad (", "(", "X", true, false, false, true, "bad ("},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
    EXPECT_EQ(RegexReplaceExWide(c.text, c.pattern, c.tmpl, c.matchCase, false, c.front, c.back, c.all), c.expected);
    // The 8-bit form is compared only on patterns it can take. It has no argument for ignoring
    // diacritics, which the other two calls pass as false.
    if (!NeedsWideRegexEngine(c.pattern)) {
      EXPECT_EQ(RegexReplaceEx8Bit(c.text, c.pattern, c.tmpl, c.matchCase, c.front, c.back, c.all), c.expected);
    }
    EXPECT_EQ(RegexReplaceEx(c.text, c.pattern, c.tmpl, c.matchCase, false, c.front, c.back, c.all), c.expected);
  }
}

TEST(RegexReplace, WideKeepsBytesOutsideMatches) {
  // Characters around the match, broken bytes included, come through unchanged.
  EXPECT_EQ(RegexReplaceEx("\xC3\xA9t\xC3\xA9 \xFF x", "x", "\xE2\x82\xAC", true, false, false, false, true),
            "\xC3\xA9t\xC3\xA9 \xFF \xE2\x82\xAC");
  // The match covers all five bytes of the accented word, so no stray byte of its last letter is
  // left behind "bar".
  EXPECT_EQ(RegexReplaceEx("caf\xC3\xA9 cafe", "cafe", "bar", true, true, false, false, true), "bar bar");
  EXPECT_EQ(RegexReplaceEx("CAF\xC3\x89", "cafe", "bar", false, true, false, false, true), "bar");
  // Whole words on the wide form: the neighbour \xC3\xA9 is a letter.
  EXPECT_EQ(RegexReplaceEx("\xC3\xA9" "cat cat", "cat", "X", true, false, true, false, true),
            "\xC3\xA9" "cat X");
}

// The first flag puts the delimiter at the start of the piece after it, the second at the end of
// the piece before it. With both set it appears twice, as in "a,", ",b,", ",c". Each call replaces
// the old contents of pieces and returns their number.
TEST(RegexSplit, DelimiterPlacement) {
  TStrArray pieces;
  EXPECT_EQ(RegexSplit(pieces, ",", "a,b,c", false, false), 3);
  EXPECT_EQ(pieces, (TStrArray{"a", "b", "c"}));
  RegexSplit(pieces, ",", "a,b,c", false, true);
  EXPECT_EQ(pieces, (TStrArray{"a,", "b,", "c"}));
  RegexSplit(pieces, ",", "a,b,c", true, false);
  EXPECT_EQ(pieces, (TStrArray{"a", ",b", ",c"}));
  RegexSplit(pieces, ",", "a,b,c", true, true);
  EXPECT_EQ(pieces, (TStrArray{"a,", ",b,", ",c"}));
  EXPECT_EQ(RegexSplitWide(pieces, "\\s*;\\s*", "x ; \xC3\xA9;z", false, false), 3);
  EXPECT_EQ(pieces, (TStrArray{"x", "\xC3\xA9", "z"}));
  // With no match, or with a broken pattern, the whole text is the single piece.
  EXPECT_EQ(RegexSplit(pieces, "q", "abc", false, false), 1);
  EXPECT_EQ(pieces, (TStrArray{"abc"}));
  EXPECT_EQ(RegexSplit(pieces, "(", "abc", false, false), 1);
  EXPECT_EQ(pieces, (TStrArray{"abc"}));
}

TEST(RegexLists, MatchesAndGroups) {
  TStrArray list;
  RegexMatchAll("a1b22c333", "\\d+", list);
  EXPECT_EQ(list, (TStrArray{"1", "22", "333"}));
  RegexMatchAll8Bit("x-y-z", "[a-z]", list);
  EXPECT_EQ(list, (TStrArray{"x", "y", "z"}));
  // The list still holds three entries from the call before, so a broken pattern must empty it.
  RegexMatchAll("abc", "(", list);
  EXPECT_TRUE(list.empty());

  RegexGroupsAll("a", "(a)(b)?", true, list);
  EXPECT_EQ(list, (TStrArray{"a"}));
  // The optional group (b) takes no part in the match and adds no entry.
  RegexGroupsAll("a", "(a)(b)?", false, list);
  EXPECT_EQ(list, (TStrArray{"a"}));
  RegexGroupsAll("k1=v1;k2=v2", "(\\w+)=(\\w+)", false, list);
  EXPECT_EQ(list, (TStrArray{"k1", "v1", "k2", "v2"}));
  // The second match has no "x" before its "a", and its group still adds an empty string.
  RegexGroupsAll8Bit("xa ya", "(x)?a", true, list);
  EXPECT_EQ(list, (TStrArray{"x", ""}));

  EXPECT_EQ(RegexFirstMatch("abc123", "\\d+"), "123");
  EXPECT_EQ(RegexFirstMatch8Bit("abc", "z"), "");
}

TEST(RegexPositions, BytePositionsFromBothEngines) {
  EXPECT_EQ(RegexPos("\xC3\xA4" "b", "b"), 3);
  EXPECT_EQ(RegexPosWide("\xC3\xA4" "b", "b"), 3);
  EXPECT_EQ(RegexPos8Bit("\xC3\xA4" "b", "b"), 3);
  // The first character takes four bytes but two UTF-16 units, so the wide engine's own offset has
  // to be converted to reach byte 5.
  EXPECT_EQ(RegexPosWide("\xF0\x9F\x98\x80" "b", "b"), 5);
  EXPECT_EQ(RegexPos("abc", "z"), 0);

  std::int32_t pos = -1, len = -1;
  ASSERT_TRUE(RegexFindFrom("a,b,c", ",", 3, pos, len));
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(len, 1);
  ASSERT_TRUE(RegexFindFromWide("a,b,c", ",", 3, pos, len));
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(len, 1);
  // The commas are bytes 3 and 6, as each letter takes two bytes. Starting at 4 skips the first
  // one.
  ASSERT_TRUE(RegexFindFromWide("\xC3\xA4,\xC3\xA4,", ",", 4, pos, len));
  EXPECT_EQ(pos, 6);
  pos = len = 77;
  EXPECT_FALSE(RegexFindFrom("a,b", ",", 3, pos, len));
  EXPECT_EQ(pos, 77);  // untouched without a match

  ASSERT_TRUE(RegexFindFirstEx("x \xC3\xA9t\xC3\xA9 ete", "ete", true, true, true, true, pos, len));
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(len, 5);
  // The last "ab" starts "abc" and fails the back boundary, so the search settles on the one at 4.
  ASSERT_TRUE(RegexFindLastEx("ab ab abc", "ab", true, false, true, true, pos, len));
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(len, 2);
  // Here a failure sets both outputs to 0, while RegexFindFrom above leaves them as they were.
  EXPECT_FALSE(RegexFindFirstEx("abc", "(", true, false, false, false, pos, len));
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(RegexPosEx("cats CAT", "cat", false, false, true, true), 6);
  EXPECT_EQ(RegexPosExFolded("caf\xC3\xA9s CAF\xC3\x89", "cafe", false, true, true), 8);
  // A character above U+FFFF is one character: "." takes its four bytes.
  ASSERT_TRUE(RegexFindFirstExWide("\xF0\x9F\x98\x80", ".", true, false, false, pos, len));
  EXPECT_EQ(pos, 1);
  EXPECT_EQ(len, 4);
}

// Alternatives are tried from the left, so "a|ab" matches just "a" in "ab" and the longer
// alternative is not tried afterwards. Written as "ab|a" the same pattern spans the text.
TEST(RegexWholeText, FirstMatchMustSpanTheText) {
  EXPECT_FALSE(RegexMatchesWholeText("ab", "a|ab", true, false));
  EXPECT_TRUE(RegexMatchesWholeText("ab", "ab|a", true, false));
  EXPECT_TRUE(RegexMatchesWholeText("AB", "ab", false, false));
  EXPECT_FALSE(RegexMatchesWholeText("AB", "ab", true, false));
  EXPECT_TRUE(RegexMatchesWholeText("R\xC3\xA9sum\xC3\xA9", "resume", false, true));
  EXPECT_FALSE(RegexMatchesWholeText("abc", "(", true, false));
}

TEST(RegexQuote, Utf8) {
  EXPECT_EQ(QuoteRegexMetaCharsUtf8("1+1=2? \xC3\xA9[x]"), "1\\+1=2\\? \xC3\xA9\\[x\\]");
}

}  // namespace regex_utils_test
}  // namespace orv
