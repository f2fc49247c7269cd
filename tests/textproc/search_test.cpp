/*
 * Checks finding, filtering and replacing text, with plain and regular-expression searches going
 * through the same calls. Positions are bytes of the original UTF-8 text counted from 1, and 0
 * means no occurrence. The whole-word test IsWholeWordAt is checked by itself and also serves the
 * naive search that random inputs are compared with. Filters and ReplaceText add conditions on the
 * start, the end or the whole of the text before a result counts.
 */
#include "textproc/search.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/utf8.h"

namespace orv {
namespace search_test {

// front and back each ask for a word boundary on their side. pos and len describe the text as
// given, so their values count bytes and not characters.
struct FindCase {
  const char* text;
  const char* search;
  bool matchCase, ignoreDiacritics, front, back, isRegex;
  int pos, len;  // 0, 0 for none
};

TEST(FindText, FirstOccurrence) {
  // In "concat cat_cat cat" the "cat" at 4 fails the front boundary, and the one at 8 passes
  // because an underscore is no word character. The accented Latin letter blocks a whole word,
  // while the Chinese and Arabic letters beside "cat" do not. len can differ from the length of
  // the search text: "resume" finds eight bytes when diacritics are ignored. An empty search text
  // finds nothing in either mode.
  const FindCase cases[] = {
      {"concat cat_cat cat", "cat", true, false, true, true, false, 8, 3},
      {"aaaa", "aa", true, false, true, true, false, 0, 0},
      {"aaaa", "aa", true, false, false, false, false, 1, 2},
      {"\xC3\xA9" "cat", "cat", true, false, true, false, false, 0, 0},
      {"\xE4\xB8\xAD" "cat", "cat", true, false, true, false, false, 4, 3},
      {"\xD8\xB9" "cat", "cat", true, false, true, false, false, 3, 3},
      {"cat\xC3\xA9", "cat", true, false, false, true, false, 0, 0},
      {"cat\xE4\xB8\xAD", "cat", true, false, false, true, false, 1, 3},
      {"Hello World", "world", false, false, false, false, false, 7, 5},
      {"Hello World", "world", true, false, false, false, false, 0, 0},
      {"\xC3\x84RGER \xC3\xA4rger", "\xC3\xA4rger", false, false, true, true, false, 1, 6},
      {"r\xC3\xA9sum\xC3\xA9 resume", "RESUME", false, true, false, false, false, 1, 8},
      {"r\xC3\xA9sum\xC3\xA9 resume", "resume", true, true, true, true, false, 1, 8},
      {"a1b22", "\\d{2}", true, false, false, false, true, 4, 2},
      {"a.b", ".", true, false, false, false, false, 2, 1},
      {"abc", "", true, false, false, false, false, 0, 0},
      {"abc", "", true, false, false, false, true, 0, 0},
      {"abc", "(", true, false, false, false, true, 0, 0},
      // U+212A KELVIN SIGN lower-cases to 'k', two bytes shorter: the regular-expression
      // path keeps the positions right.
      {"\xE2\x84\xAAX", "x", false, false, false, false, false, 4, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.search);
    // Starting from -1 shows that a failed search writes 0 to both outputs.
    std::int32_t pos = -1, len = -1;
    const bool found = FindTextFirst(c.text, c.search, c.matchCase, c.ignoreDiacritics, c.front, c.back, c.isRegex,
                                     pos, len, 1);
    EXPECT_EQ(found, c.pos > 0);
    EXPECT_EQ(pos, c.pos);
    EXPECT_EQ(len, c.len);
    EXPECT_EQ(FindTextPos(c.text, c.search, c.matchCase, c.ignoreDiacritics, c.front, c.back, c.isRegex, 1), c.pos);
  }
}

TEST(FindText, StartPosAndLast) {
  std::int32_t pos = 0, len = 0;
  // The start position 2 skips the occurrence at 1, and the result 4 still counts from the
  // beginning of the text.
  ASSERT_TRUE(FindTextFirst("ab ab", "ab", true, false, false, false, false, pos, len, 2));
  EXPECT_EQ(pos, 4);
  ASSERT_TRUE(FindTextFirst("AB ab", "ab", false, false, false, false, false, pos, len, 2));
  EXPECT_EQ(pos, 4);
  ASSERT_TRUE(FindTextLast("ab ab", "ab", true, false, false, false, false, pos, len));
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(len, 2);
  // The last occurrence lies in "cats" and fails the back boundary, so the search goes on
  // backwards to 1.
  ASSERT_TRUE(FindTextLast("cat cats", "CAT", false, false, true, true, false, pos, len));
  EXPECT_EQ(pos, 1);
  EXPECT_FALSE(FindTextLast("aaaa", "aa", true, false, true, true, false, pos, len));
  EXPECT_EQ(pos, 0);
  ASSERT_TRUE(FindTextLast("x1 x22 x3", "x\\d+", true, false, false, false, true, pos, len));
  EXPECT_EQ(pos, 8);
  EXPECT_EQ(len, 2);
}

// A naive search: lower-case both texts when asked, then test every byte offset.
int NaiveFind(const std::string& text, const std::string& search, bool matchCase, bool front, bool back) {
  // Offsets in the lower-cased copy are used on the original text in IsWholeWordAt. That works
  // only while lower-casing keeps the byte length of each character, as it does for the pieces
  // used below.
  const std::string t = matchCase ? text : utf8::LowerCase(text);
  const std::string s = matchCase ? search : utf8::LowerCase(search);
  // Adding to i, instead of subtracting the sizes, keeps the unsigned arithmetic from wrapping
  // when the search text is longer than the text.
  for (std::size_t i = 0; i + s.size() <= t.size(); ++i)
    if (t.compare(i, s.size(), s) == 0 &&
        IsWholeWordAt(text, static_cast<int>(i + 1), static_cast<int>(s.size()), front, back))
      return static_cast<int>(i + 1);
  return 0;
}

TEST(FindText, PlainPathMatchesNaiveSearch) {
  // The fixed seed gives the same 3000 inputs on each run, so a failure can be repeated.
  std::mt19937 rng(12345);
  // So small a set makes hits frequent. It holds letters in both cases, separators, a digit, a
  // two-byte letter in both cases, a three-byte character and a byte that is not valid UTF-8. A
  // new piece must keep its byte length when lower-cased, or NaiveFind stops being a valid
  // reference.
  const char* pieces[] = {"a", "A", "b", "B", " ", "_", "1", "\xC3\xA9", "\xC3\x89", "\xE4\xB8\xAD", "\xFF"};
  auto make = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += pieces[rng() % std::size(pieces)];
    return s;
  };
  for (int i = 0; i < 3000; ++i) {
    const std::string text = make(static_cast<int>(rng() % 14));
    // The search text has one to three pieces and is never empty, because NaiveFind has no special
    // treatment for an empty one. The text itself may be empty.
    const std::string search = make(1 + static_cast<int>(rng() % 3));
    const bool matchCase = rng() & 1, front = rng() & 1, back = rng() & 1;
    std::int32_t pos = 0, len = 0;
    (void)FindTextFirst(text, search, matchCase, false, front, back, false, pos, len);
    // pos alone tells the outcome, since 0 stands for none in both searches. The assertion ends
    // the test at the first difference and prints the inputs.
    ASSERT_EQ(pos, NaiveFind(text, search, matchCase, front, back))
        << "text '" << text << "' search '" << search << "' case " << matchCase << " front " << front << " back "
        << back;
  }
}

TEST(WholeWord, Neighbours) {
  EXPECT_TRUE(IsWholeWordAt("a cat b", 3, 3, true, true));
  EXPECT_FALSE(IsWholeWordAt("acat b", 2, 3, true, true));
  // With front off, the "a" before the occurrence is not looked at.
  EXPECT_TRUE(IsWholeWordAt("acat b", 2, 3, false, true));
  EXPECT_TRUE(IsWholeWordAt("_cat_", 2, 3, true, true));
  // A cut-off two-byte character after the occurrence fails it at once.
  EXPECT_FALSE(IsWholeWordAt("cat\xC3", 1, 3, false, true));
  // A continuation byte forms no character.
  EXPECT_FALSE(IsWholeWordAt("\x80" "cat", 2, 3, true, false));
  EXPECT_TRUE(IsWholeWordAtWide(u"\u4E2Dcat\u0639", 2, 3, true, true));
  EXPECT_FALSE(IsWholeWordAtWide(u"\u00E9cat", 2, 3, true, false));
  // The wide form counts UTF-16 units: the first character is a surrogate pair, so "cat" starts at
  // 3.
  EXPECT_TRUE(IsWholeWordAtWide(u"\U0001F600cat", 3, 3, true, true));
  // The two ends of the text count as boundaries.
  EXPECT_TRUE(IsWholeWordAtWide(u"cat", 1, 3, true, true));
}

// The last three flags ask for a match at the start, at the end and over the whole text. The
// whole-text check looks at the first match only, so "a|ab" fails on "ab" where "ab|a" passes.
TEST(TextMatchesFilter, StartEndWholeText) {
  EXPECT_FALSE(TextMatchesFilter("ab", "a|ab", true, true, false, false, false, false, false, true));
  EXPECT_TRUE(TextMatchesFilter("ab", "ab|a", true, true, false, false, false, false, false, true));
  EXPECT_FALSE(TextMatchesFilter("x y", "x", false, true, false, false, false, false, true, false));
  EXPECT_TRUE(TextMatchesFilter("x y", "y", false, true, false, false, false, false, true, false));
  EXPECT_TRUE(TextMatchesFilter("x y", "x", false, true, false, false, false, true, false, false));
  EXPECT_FALSE(TextMatchesFilter("x y", "y", false, true, false, false, false, true, false, false));
  EXPECT_TRUE(TextMatchesFilter("Caf\xC3\xA9", "cafe", false, false, true, false, false, false, false, true));
  EXPECT_TRUE(TextMatchesFilter("report.TXT", "txt", false, false, false, false, false, false, true, false));
  // An empty filter matches no text, even with all conditions off.
  EXPECT_FALSE(TextMatchesFilter("abc", "", false, true, false, false, false, false, false, false));
}

// Empty entries are skipped in a list. With nothing left to test, the "all" form is true and the
// "any" form is false, and {"a", "", "c"} is decided by "a" and "c" alone.
TEST(TextMatchesFilter, Lists) {
  EXPECT_FALSE(TextMatchesAnyFilter("abc", false, true, {}, false, false, false, false, false, false));
  EXPECT_TRUE(TextMatchesAllFilters("abc", false, true, {}, false, false, false, false, false, false));
  EXPECT_TRUE(TextMatchesAllFilters("abc", false, true, {"", ""}, false, false, false, false, false, false));
  EXPECT_FALSE(TextMatchesAnyFilter("abc", false, true, {"", ""}, false, false, false, false, false, false));
  EXPECT_TRUE(TextMatchesAnyFilter("abc", false, true, {"x", "b"}, false, false, false, false, false, false));
  EXPECT_FALSE(TextMatchesAllFilters("abc", false, true, {"x", "b"}, false, false, false, false, false, false));
  EXPECT_TRUE(TextMatchesAllFilters("abc", false, true, {"a", "", "c"}, false, false, false, false, false, false));
}

TEST(ReplaceTextCore, Examples) {
  // Ignoring case does not make the sharp s equal to "SS", so the text stays.
  EXPECT_EQ(ReplaceTextCore("Die Stra\xC3\x9F" "e", "STRASSE", "Weg", false, false, false, false, true),
            "Die Stra\xC3\x9F" "e");
  EXPECT_EQ(ReplaceTextCore("Die Strasse", "strasse", "Weg", false, false, false, false, true), "Die Weg");
  // Ignoring diacritics leaves case alone: the capitalised word survives when case must match.
  EXPECT_EQ(ReplaceTextCore("Caf\xC3\xA9 caf\xC3\xA9", "cafe", "bar", true, true, false, false, true),
            "Caf\xC3\xA9 bar");
  EXPECT_EQ(ReplaceTextCore("Caf\xC3\xA9 caf\xC3\xA9", "cafe", "bar", false, true, false, false, true), "bar bar");
  // Without the final flag only the first occurrence is considered. It fails the whole-word test
  // here, and the second one is not tried in its place.
  EXPECT_EQ(ReplaceTextCore("cats cat", "cat", "dog", true, false, true, true, false), "cats cat");
  EXPECT_EQ(ReplaceTextCore("cats cat", "cat", "dog", true, false, true, true, true), "cats dog");
  EXPECT_EQ(ReplaceTextCore("abab", "ab", "xy", true, false, false, false, true), "xyxy");
  EXPECT_EQ(ReplaceTextCore("abab", "ab", "xy", true, false, false, false, false), "xyab");
  // Occurrences are taken from the left and do not overlap: the first two letters are used up and
  // the third remains.
  EXPECT_EQ(ReplaceTextCore("aaa", "aa", "b", true, false, false, false, true), "ba");
  EXPECT_EQ(ReplaceTextCore("abc", "", "x", true, false, false, false, true), "abc");
  // Case-insensitive over characters whose lower case is longer in bytes.
  EXPECT_EQ(ReplaceTextCore("\xC8\xBA" "x \xE2\xB1\xA5" "x", "\xE2\xB1\xA5" "X", "-", false, false, false, false, true),
            "- -");
  // The broken byte is kept, and the occurrences on both sides of it are found.
  EXPECT_EQ(ReplaceTextCore("AB\xFF" "ab", "ab", "-", false, false, false, false, true), "-\xFF-");
}

// The flags after the replacement are match case, ignore diacritics, regular expression, start,
// end, whole text, the two word boundaries and replace all. A gate that fails returns the text
// unchanged.
TEST(ReplaceText, OptionsGateAndDispatch) {
  // MatchStart only gates; the replacement then applies anywhere.
  EXPECT_EQ(ReplaceText("abcab", "ab", "X", true, false, false, true, false, false, false, false, true), "XcX");
  EXPECT_EQ(ReplaceText("cabab", "ab", "X", true, false, false, true, false, false, false, false, true), "cabab");
  EXPECT_EQ(ReplaceText("abc", "Abc", "z", false, false, false, false, false, true, false, false, true), "z");
  EXPECT_EQ(ReplaceText("abcd", "Abc", "z", false, false, false, false, false, true, false, false, true), "abcd");
  // The whole-text gate sees the first match "a", which does not span "ab", so nothing is
  // replaced.
  EXPECT_EQ(ReplaceText("ab", "a|ab", "z", true, false, true, false, false, true, false, false, true), "ab");
  EXPECT_EQ(ReplaceText("ab", "(a)(b)", "$2$1", true, false, true, false, false, true, false, false, true), "ba");
  EXPECT_EQ(ReplaceText("xAx ax", "a", "-", false, false, false, false, false, false, false, false, true), "x-x -x");
  EXPECT_EQ(ReplaceText("a1 b22", "\\d+", "#", true, false, true, false, false, false, false, false, true), "a# b#");
  EXPECT_EQ(ReplaceText("A1 a2", "a\\d", "#", false, false, true, false, false, false, false, false, false), "# a2");
  EXPECT_EQ(ReplaceText("cat cats", "cat", "dog", true, false, false, false, false, false, true, true, true),
            "dog cats");
  EXPECT_EQ(ReplaceText("x y", "y", "z", true, false, false, false, true, false, false, false, true), "x z");
  // The text does not end with "x", so the end gate stops a replacement that would otherwise be
  // made.
  EXPECT_EQ(ReplaceText("x y", "x", "z", true, false, false, false, true, false, false, false, true), "x y");
  EXPECT_EQ(ReplaceText("Caf\xC3\xA9 caf\xC3\xA9", "cafe", "bar", false, true, false, false, false, false, false, false,
                        true),
            "bar bar");
}

// The first flag of these functions means ignore case, the opposite of the match-case flag in the
// search functions above. The second ignores diacritics.
TEST(TextTests, StartsEqualsContains) {
  EXPECT_FALSE(TextStartsWithEx("abc", "", false, false, false, false));
  EXPECT_TRUE(TextStartsWithEx("Abc def", "aBC", true, false, true, true));
  EXPECT_FALSE(TextStartsWithEx("Abcdef", "abc", true, false, false, true));
  EXPECT_TRUE(TextStartsWithEx("\xC3\x89t\xC3\xA9 x", "ete", true, true, true, true));
  EXPECT_FALSE(TextStartsWithEx("abc", "abc", false, false, false, false) == false);
  // Two empty texts are equal, although an empty text counts neither as a start nor as contained.
  EXPECT_TRUE(TextEqualsEx("", "", false, false));
  EXPECT_TRUE(TextEqualsEx("\xC3\x89T\xC3\x89", "ete", true, true));
  EXPECT_FALSE(TextEqualsEx("\xC3\x89T\xC3\x89", "ete", false, true));
  EXPECT_TRUE(TextContainsEx("one Two three", "two", true, false, true, true));
  EXPECT_FALSE(TextContainsEx("one Twothree", "two", true, false, true, true));
  // The first "two" runs on into "three" and fails the word boundary, so the search must move on
  // to the second.
  EXPECT_TRUE(TextContainsEx("twothree two", "two", true, false, true, true));
  EXPECT_FALSE(TextContainsEx("abc", "", false, false, false, false));
}

}  // namespace search_test
}  // namespace orv
