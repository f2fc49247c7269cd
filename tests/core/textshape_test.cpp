/*
 * Exercises the text helpers of textshape: counting, padding, trimming, collapsing, filtering,
 * splitting, placeholder scanning, escaping and wrapping. Inputs mix ASCII with multi-byte,
 * invalid and NUL-bearing text, because a helper that works byte by byte would pass on ASCII
 * alone. Larger groups loop over a table of cases and print a label or the input on failure.
 * Output lists and strings are often preloaded or reused between calls, which makes a missing
 * reset visible.
 */
#include "core/textshape.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/utf8.h"

namespace orv {
namespace textshape_test {

// The cast matters where char is signed: byte 0xC3 would otherwise arrive as -61 and turn into an
// index far outside the set.
TByteSet SetOf(std::string_view bytes) {
  TByteSet set;
  for (char c : bytes) set.set(static_cast<unsigned char>(c));
  return set;
}

const std::string kAcute = "\xCC\x81";      // U+0301
const std::string kEAcute = "\xC3\xA9";     // U+00E9
const std::string kCopyright = "\xC2\xA9";  // U+00A9, same last byte as U+00E9

// A combining mark adds nothing to the character before it, but a mark with no base still counts
// as one. Bytes that do not decode add one each instead of being skipped. The walk stops at a NUL,
// even one spelled as the overlong pair C0 80, so "ab\0cd" gives 2.
TEST(CountCharacters, MarksAndWalkEnd) {
  struct Case {
    const char* what;
    std::string text;
    std::int64_t count;
  } const cases[] = {
      {"empty", "", 0},
      {"e and a mark", "e" + kAcute, 1},
      {"mark alone", kAcute, 1},
      {"two marks after a base", "e" + kAcute + kAcute, 1},
      {"four-byte character", "\xF0\x9F\x98\x80", 1},
      {"invalid bytes count one each", "\xFF\xFE", 2},
      {"walk ends at NUL", std::string("ab\0cd", 5), 2},
      {"walk ends at an overlong NUL",
       "a\xC0\x80"
       "b",
       1},
      {"U+02FF is no mark", "a\xCB\xBF", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(CountCharacters(c.text), c.count) << c.what;
}

TEST(PadLeftToCharacters, Widths) {
  // The gap of 5 - 2 takes three pad characters. Width is measured in characters, so the accented
  // e further down counts as one and width 3 adds two spaces. A text already wide enough is not
  // cut.
  EXPECT_EQ(PadLeftToCharacters("ab", '0', 5), "000ab");
  EXPECT_EQ(PadLeftToCharacters("ab", '0', 1), "ab");
  EXPECT_EQ(PadLeftToCharacters("e" + kAcute, ' ', 3), "  e" + kAcute);
  EXPECT_EQ(PadLeftToCharacters("", 'x', -4), "");
}

TEST(Trimming, SidesAndSets) {
  EXPECT_EQ(TrimSides(" \t a \r\n", true, true), "a");
  EXPECT_EQ(TrimSides(" a ", true, false), "a ");
  EXPECT_EQ(TrimSides(" a ", false, true), " a");
  EXPECT_EQ(TrimSides(" a ", false, false), " a ");
  EXPECT_EQ(TrimSides(std::string("\0a\x01", 3), true, true), "a");
  EXPECT_EQ(TrimCharSet("xyaxy", SetOf("xy")), "a");
  EXPECT_EQ(TrimCharSet("xyxy", SetOf("xy")), "");
  EXPECT_EQ(TrimRightCharSet("xyaxy", SetOf("xy")), "xya");
  // The view form keeps pointing into the text.
  const std::string text(" \t\x01" "a b\r\n ");
  const std::string_view trimmed = TrimBlanksView(text);
  EXPECT_EQ(trimmed, "a b");
  // Space, tab and 0x01 are the three bytes skipped, so the view starts at offset 3. It dangles
  // once text is gone.
  EXPECT_EQ(trimmed.data(), text.data() + 3);
  EXPECT_EQ(TrimBlanksView(" \x80 "), "\x80");
  EXPECT_EQ(TrimBlanksView("\x20\x1F"), "");
}

TEST(Trimming, ListedCharacters) {
  struct Case {
    const char* what;
    std::string text, chars;
    bool left, right;
    std::string expected;
  } const cases[] = {
      {"both", "xxaxx", "x", true, true, "a"},
      {"right only", "xxaxx", "x", false, true, "xxa"},
      {"left only", "xxaxx", "x", true, false, "axx"},
      {"empty list", "xxa", "", true, true, "xxa"},
      {"empty text", "", "x", true, true, ""},
      {"everything", "xyx", "yx", true, true, ""},
      {"non-ASCII list", kEAcute + kEAcute + "a" + kEAcute, kEAcute, true, true, "a"},
      {"last byte alone does not match", "a" + kEAcute, kCopyright, true, true, "a" + kEAcute},
      {"mark stays with its base", "a" + std::string("e") + kAcute + "e", "e" + kAcute, true, true,
       "a" + std::string("e") + kAcute + "e"},
      {"base and mark removed together", "ae" + kAcute, "e" + kAcute + kEAcute, false, true, "a"},
      {"several list entries, repeated passes", kEAcute + "a" + kEAcute + "-" + kEAcute, kEAcute + "-", false, true,
       kEAcute + "a"},
  };
  // The list is read as whole characters. In "mark stays with its base" the entry is e plus its
  // mark, so the bare e at the right end does not match and the trim stops at once. In "several
  // list entries" the right end loses the accented e, the dash and the accented e again, until a
  // stops it.
  for (const auto& c : cases) EXPECT_EQ(TrimChars(c.text, c.chars, c.left, c.right), c.expected) << c.what;
}

TEST(Collapsing, Whitespace) {
  EXPECT_EQ(CollapseWhitespace("  a\t\nb "), "a b ");
  // The literals are split before b because b is a hex digit: \x0Cb would be read as one escape.
  EXPECT_EQ(CollapseWhitespace("a\x0B\x0C"
                               "b"),
            "a\x0B\x0C"
            "b");
  EXPECT_EQ(CollapseWhitespace(""), "");
  EXPECT_EQ(CollapseSpaces("a   b  c d"), "a b c d");
  EXPECT_EQ(CollapseSpaces("a\t\tb"), "a\t\tb");
  EXPECT_EQ(CollapseCharRuns("--a---b-", '-'), "-a-b-");
}

// The flags stand for breaks, spaces and tabs. With the three on, "a \r\n\r\n b" keeps the space
// before the break, folds two CRLF pairs into one and drops the space behind it. With breaks off,
// line breaks are copied as they are and the space after them survives, as in "a \n\n b".
TEST(Collapsing, WhitespaceRuns) {
  struct Case {
    const char* what;
    std::string text;
    bool breaks, spaces, tabs;
    std::string expected;
  } const cases[] = {
      {"CRLF text", "a \r\n\r\n b", true, true, true, "a \r\nb"},
      {"LF text", "\n\na\n\n\nb", true, true, true, "a\nb"},
      {"lone CR kind", "a\r\rb", true, false, false, "a\rb"},
      {"mixed blank run keeps its first byte", "a \t \tb", true, true, true, "a b"},
      {"tab first", "a\t  b", true, true, true, "a\tb"},
      {"spaces only", "  a  \n\n b", false, true, false, "a \n\n b"},
      {"tabs off copies them", "a\t\t b", false, true, false, "a\t\t b"},
      {"nothing set", "  a  ", false, false, false, "  a  "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CollapseWhitespaceRuns(c.text, c.breaks, c.spaces, c.tabs), c.expected) << c.what;
}

TEST(Filtering, CodePointsAbove) {
  EXPECT_EQ(ReplaceCodePointsAbove("abc", 0x7F, "?"), "abc");
  EXPECT_EQ(ReplaceCodePointsAbove("a" + kEAcute + "b\xF0\x9F\x98\x80", 0xFF, "?"), "a" + kEAcute + "b?");
  EXPECT_EQ(ReplaceCodePointsAbove("a" + kEAcute + "b", 0x7F, "[]"), "a[]b");
  // After the first replacement an invalid byte is written as the UTF-8 form of its value.
  EXPECT_EQ(ReplaceCodePointsAbove("\xE2\x82\xAC\xFF", 0xFF, "?"), "?\xC3\xBF");
  // Before it the text is not touched.
  EXPECT_EQ(ReplaceCodePointsAbove("\xFF\xE2\x82\xAC", 0xFF, "?"), "\xFF?");
  // The walk ends at a NUL; the rest is kept, not lost.
  EXPECT_EQ(ReplaceCodePointsAbove(std::string("\xC3\xA9\0\xC3\xA9", 5), 0x7F, "?"), std::string("?\0\xC3\xA9", 4));
}

TEST(Filtering, Digits) {
  EXPECT_EQ(RemoveDigits("a1b22c"), "abc");
  EXPECT_EQ(KeepOrRemoveDigits("a1b22c", false), "122");
  EXPECT_EQ(KeepOrRemoveDigits("a1b22c", true), "abc");
  EXPECT_EQ(FirstDigitRun("ab12c34"), "12");
  EXPECT_EQ(FirstDigitRun("abc"), "");
  EXPECT_EQ(FilterAlphanumeric("aB3-" + kEAcute, true, true, true, false), "aB3");
  // The third flag lets lower-case letters through and the fourth then converts them, so of "aB3-"
  // just the a survives and comes out as A.
  EXPECT_EQ(FilterAlphanumeric("aB3-", false, false, true, true), "A");
  EXPECT_EQ(FilterAlphanumeric("aB3-", true, true, false, false), "B3");
  EXPECT_EQ(RemoveCharSet("a-b_c", SetOf("-_")), "abc");
}

TEST(RemoveEnclosedText, MarkersInOrder) {
  EXPECT_EQ(RemoveEnclosedText("a (b) c", "(", ")", true), "a c");
  EXPECT_EQ(RemoveEnclosedText("a (b) c", "(", ")", false), "a  c");
  EXPECT_EQ(RemoveEnclosedText("a   (b) c", "(", ")", true), "a  c");  // one pass: four spaces become two
  EXPECT_EQ(RemoveEnclosedText("a (b c", "(", ")", true), "a (b c");
  // The end marker is looked for after the start marker.
  EXPECT_EQ(RemoveEnclosedText("x) a (b) c", "(", ")", false), "x) a  c");
  EXPECT_EQ(RemoveEnclosedText("x) a (b", "(", ")", false), "x) a (b");
  EXPECT_EQ(RemoveEnclosedText("a <!--x--> b", "<!--", "-->", false), "a  b");
  EXPECT_EQ(RemoveEnclosedText("a**b**c", "**", "**", false), "ac");
  EXPECT_EQ(RemoveEnclosedText("abc", "", "c", false), "abc");
}

TEST(Splitting, ByCharSetTrimmed) {
  TStrArray list = {"old"};
  // The first flag trims the whole text before the cut, the second trims the parts, and the third
  // drops empty ones. With the three off, the empty part between the two semicolons stays in the
  // list.
  SplitStringByCharSetTrimmed(" a ; b;;c ", true, true, true, SetOf(";"), list);
  EXPECT_EQ(list, (TStrArray{"a", "b", "c"}));
  SplitStringByCharSetTrimmed(" a ; b;;c ", false, false, false, SetOf(";"), list);
  EXPECT_EQ(list, (TStrArray{" a ", " b", "", "c "}));
  SplitStringByCharSetTrimmed("   ", true, false, false, SetOf(";"), list);
  EXPECT_TRUE(list.empty());
  SplitStringByCharSetTrimmed("a; ;b", false, true, false, SetOf(";"), list);
  EXPECT_EQ(list, (TStrArray{"a", "", "b"}));
}

TEST(Splitting, InTwo) {
  std::string l = "x", r = "y";
  EXPECT_TRUE(SplitInTwo(" 1 - 5 ", "-", l, r, true));
  EXPECT_EQ(l, "1");
  EXPECT_EQ(r, "5");
  EXPECT_TRUE(SplitInTwo("a=b=c", "=", l, r, false));
  EXPECT_EQ(l, "a");
  EXPECT_EQ(r, "b=c");
  // l and r still hold "a" and "b=c" here, so the empty strings prove that a failed split clears
  // both.
  EXPECT_FALSE(SplitInTwo("abc", "-", l, r, true));
  EXPECT_EQ(l, "");
  EXPECT_EQ(r, "");
  EXPECT_FALSE(SplitInTwo("abc", "", l, r, true));
}

TEST(Splitting, AtEnclosure) {
  std::string b, m, a;
  EXPECT_TRUE(SplitAtEnclosure("x\"y\"z", "\"", "\"", b, m, a, false));
  EXPECT_EQ(b + "|" + m + "|" + a, "x|y|z");
  EXPECT_TRUE(SplitAtEnclosure(" a ( b ) c ", "(", ")", b, m, a, true));
  EXPECT_EQ(b + "|" + m + "|" + a, "a|b|c");
  EXPECT_FALSE(SplitAtEnclosure("x)y(z", "(", ")", b, m, a, false));
  EXPECT_EQ(b + m + a, "");
  EXPECT_FALSE(SplitAtEnclosure("x\"y", "\"", "\"", b, m, a, false));
  EXPECT_TRUE(SplitAtEnclosure("[[]]", "[[", "]]", b, m, a, false));
  EXPECT_EQ(b + "|" + m + "|" + a, "||");
  // Overlapping markers: the closing marker inside the opening one gives an empty middle.
  EXPECT_TRUE(SplitAtEnclosure("xaby", "ab", "b", b, m, a, false));
  // The opening marker covers bytes 1 and 2 and the closing b is found at byte 2, so the text
  // after the enclosure begins at byte 3.
  EXPECT_EQ(b + "|" + m + "|" + a, "x||y");
}

TEST(Placeholders, CollectTokens) {
  TStrArray list = {"old"};
  CollectPlaceholders("a%##%b%#%c", '%', '#', '%', false, list);
  EXPECT_EQ(list, (TStrArray{"%##%", "%#%"}));
  // The second % ends the attempt begun by the first and is not tried as a new start, so the %#%
  // inside goes unfound.
  CollectPlaceholders("%%#%", '%', '#', '%', false, list);
  EXPECT_TRUE(list.empty());
  CollectPlaceholders("%#%%#%", '%', '#', '%', true, list);
  EXPECT_EQ(list, (TStrArray{"%#%"}));
  CollectPlaceholders("%#%%#%", '%', '#', '%', false, list);
  EXPECT_EQ(list, (TStrArray{"%#%", "%#%"}));
  CollectPlaceholders("%#", '%', '#', '%', false, list);
  EXPECT_TRUE(list.empty());

  // The repeated %00num% is dropped because the fifth argument is true. %num% lacks a fill
  // character and %0nu% breaks off before the full ending, so two tokens remain, in order of first
  // appearance.
  CollectPlaceholdersEx("x%00num% %0num%-%00num% %num% %0nu%", '%', '0', "num%", true, list);
  EXPECT_EQ(list, (TStrArray{"%00num%", "%0num%"}));
  CollectPlaceholdersEx("%0num%%0num%", '%', '0', "num%", false, list);
  EXPECT_EQ(list, (TStrArray{"%0num%", "%0num%"}));
  CollectPlaceholdersEx("%0num%", '%', '0', "", false, list);
  EXPECT_TRUE(list.empty());
  CollectPlaceholdersEx("a%##%b", '%', '#', "%", false, list);
  EXPECT_EQ(list, (TStrArray{"%##%"}));
}

TEST(Escapes, LineBreaks) {
  EXPECT_EQ(EscapeLineBreaks("a\r\nb"), "a\\r\\nb");
  EXPECT_EQ(EscapeLineBreaks("\\n"), "\\\\n");
  EXPECT_EQ(EscapeLineBreaks("C:\\temp"), "C:\\temp");
  EXPECT_EQ(EscapeLineBreaks(""), "");
  struct Case {
    std::string text, expected;
  } const cases[] = {
      {"a\\lb", "a\r\nb"},     {"a\\qb", "a\\qb"}, {"a\\\\n", "a\\n"}, {"ab\\", "ab"},
      {"\\t\\r\\n", "\t\r\n"}, {"plain", "plain"}, {"\\\\\\", "\\"},
  };
  // \l expands to CR and LF, an unknown escape such as \q keeps its backslash, and a single
  // backslash at the end is dropped. Three backslashes therefore give one: the first two form a
  // pair and the third has no partner.
  for (const auto& c : cases) EXPECT_EQ(UnescapeText(c.text), c.expected) << c.text;
  // What EscapeLineBreaks writes for line breaks reads back.
  EXPECT_EQ(UnescapeText(EscapeLineBreaks("x\r\ny\nz")), "x\r\ny\nz");
}

TEST(Wrapping, WrapText) {
  const TByteSet space = SetOf(" ");
  EXPECT_EQ(WrapText("abc def", 4, space, "|"), "abc|def");
  EXPECT_EQ(WrapText("abcdefghi", 4, TByteSet(), "|"), "abcd|efgh|i");
  EXPECT_EQ(WrapText("", 4, space, "|"), "");
  EXPECT_EQ(WrapText("a b c d", 3, space, "|"), "a|b|c d");  // the last break of each window
  EXPECT_EQ(WrapText(" abc", 2, space, "|"), "a|bc");        // the first byte of a window is never the break
  EXPECT_EQ(WrapText("abc", 0, space, "|"), "a|b|c");        // a width below 1 counts as 1
  EXPECT_EQ(WrapText("abc", 10, space, "|"), "abc");
}

TEST(Wrapping, NeverSplitsACharacter) {
  // Six two-byte characters with width 4: cut after four characters, not four bytes.
  const std::string six = kEAcute + kEAcute + kEAcute + kEAcute + kEAcute + kEAcute;
  const std::string out = WrapText(six, 4, TByteSet(), "\n");
  EXPECT_EQ(out, kEAcute + kEAcute + kEAcute + kEAcute + "\n" + kEAcute + kEAcute);
  EXPECT_TRUE(utf8::IsValid(out));
  // A combining mark stays with its base.
  EXPECT_EQ(WrapText("ae" + kAcute + "b", 2, TByteSet(), "|"), "ae" + kAcute + "|b");
  // Four-byte characters and a break set byte that is not ASCII never cut a sequence.
  const std::string emoji = "\xF0\x9F\x98\x80";
  // 0x98 is the third byte of the emoji, so matching the set against single bytes would cut inside
  // a sequence.
  EXPECT_EQ(WrapText(emoji + emoji + emoji, 2, SetOf("\x98"), "|"), emoji + emoji + "|" + emoji);
}

TEST(Wrapping, WrapLines) {
  const TByteSet space = SetOf(" ");
  std::string eight, twelve;
  for (int i = 0; i < 8; ++i) eight += kEAcute;
  for (int i = 0; i < 12; ++i) twelve += kEAcute;
  TStrArray result = {"old"};
  WrapLines(10, space, {eight, twelve, "a\r\nb", "short words here and there"}, result);
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += kEAcute;
  // Breaks are looked for inside the ten-character window. "short word" breaks at its space.
  // "words here" fills the window exactly, yet it still breaks at its inner space because more
  // text follows. "here and t" then breaks at the later of its two spaces, which leaves "there" as
  // the rest.
  EXPECT_EQ(result, (TStrArray{eight, ten, kEAcute + kEAcute, "a", "b", "short", "words", "here and", "there"}));
  for (const auto& line : result) EXPECT_TRUE(utf8::IsValid(line)) << line;
  // The input and the result may be the same list.
  TStrArray same = {"abc def"};
  WrapLines(4, space, same, same);
  EXPECT_EQ(same, (TStrArray{"abc", "def"}));
}

}  // namespace textshape_test
}  // namespace orv
