/*
 * Checks how texts are shortened and wrapped to a pixel width, and how font sizes and a monospace
 * font are chosen. Shortening and wrapping are measured on a fixed canvas of 10 px a letter, so
 * limits one pixel apart, such as 40 and 41, give the same result on any machine. The font size
 * tests measure a real font, so they start the application first and check the sizes next to the
 * result instead of one exact number.
 */
#include "controls/canvas_text.h"

#include <gtest/gtest.h>

#include "controls/monospace.h"
#include "qt_env.h"

namespace orv {
namespace canvas_text_test {

using test::TFixedCanvas;

TEST(CanvasTextTest, ShortenTextAtEnd) {
  struct Case {
    const char* text;
    int maxWidth;
    const char* expected;
  } cases[] = {
      {"abcd", 41, "abcd"},          // strictly narrower: unchanged
      {"abcd", 40, "a..."},          // exactly as wide: shortened
      {"abcdef", 60, "abc..."},      // a candidate exactly MaxWidth wide is accepted
      {"ab cd", 50, "ab..."},        // the space before the cut is trimmed away
      {"a", 5, "a"},                 // one code point: unchanged even when too wide
      {"abcdef", 10, "a..."},        // nothing fits: the one-letter candidate
      {"\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4", 40, "\xC3\xA4..."},  // code points, never bytes
  };
  TFixedCanvas canvas;
  for (const Case& c : cases) {
    EXPECT_EQ(ShortenTextAtEnd(c.text, c.maxWidth, canvas, "..."), c.expected) << c.text << " " << c.maxWidth;
  }
}

TEST(CanvasTextTest, ShortenTextInMiddle) {
  TFixedCanvas canvas;
  EXPECT_EQ(ShortenTextInMiddle("abc", 5, canvas, "..."), "abc");  // 3 div 2 - 1 = 0
  // The search starts with 10 div 2 - 1 = 4 letters a side. That makes 110 px with the dots, so it
  // goes down to 3 a side, 90 px. A limit of 89 rules that out and leaves 2 a side, 70 px.
  EXPECT_EQ(ShortenTextInMiddle("abcdefghij", 100, canvas, "..."), "abc...hij");
  EXPECT_EQ(ShortenTextInMiddle("abcdefghij", 89, canvas, "..."), "ab...ij");
  EXPECT_EQ(ShortenTextInMiddle("abcdefghij", 70, canvas, "..."), "ab...ij");
  EXPECT_EQ(ShortenTextInMiddle("abcdefghij", 60, canvas, "..."), "a...j");
  EXPECT_EQ(ShortenTextInMiddle("abcdefghij", 200, canvas, "..."), "abcdefghij");
}

TEST(CanvasTextTest, WrapTextToWidth) {
  struct Case {
    const char* text;
    int maxWidth;
    TStrArray expected;
  } cases[] = {
      {"", 100, {}},
      {"a  b", 100, {"a  b"}},        // two spaces kept inside a line
      {"  word", 100, {"word"}},      // leading spaces vanish
      {"verylongword", 30, {"verylongword"}},
      {"aa bb cc", 50, {"aa bb", "cc"}},
      {"aa bb cc", 49, {"aa", "bb", "cc"}},
      {"a\tb c", 30, {"a\tb", "c"}},  // tabs stay inside words
  };
  TFixedCanvas canvas;
  for (const Case& c : cases) {
    // The old entry must be gone afterwards, even for an empty text. A line exactly as wide as the
    // limit still fits: "aa bb" takes 50 and breaks only at 49.
    TStrArray lines{"old"};
    WrapTextToWidth(c.text, c.maxWidth, canvas, lines);
    EXPECT_EQ(lines, c.expected) << c.text;
  }
}

TEST(CanvasTextTest, CalcFitFontSizeBounds) {
  test::App();
  gui::TCanvas canvas(QFont("DejaVu Sans"));
  EXPECT_EQ(CalcFitFontSize(canvas, "", 100, 100, 12, 6), 6);  // empty text: the minimum
  // Nothing fits into one pixel, so the minimum comes back although it is too large.
  EXPECT_EQ(CalcFitFontSize(canvas, "Wide text", 1, 1, 12, 4), 4);
  int size = CalcFitFontSize(canvas, "Wg", 200, 40, 12, 4);
  gui::TCanvas check(QFont("DejaVu Sans"));
  check.SetFontSize(size);
  EXPECT_LE(check.TextHeight("Wg"), 40);
  // The result is the largest size that fits: one step more is too high or too wide.
  check.SetFontSize(size + 1);
  EXPECT_TRUE(check.TextHeight("Wg") > 40 || check.TextWidth("Wg") > 200);
}

TEST(MonospaceTest, PicksTheFirstListedCandidate) {
  struct Case {
    std::vector<std::string> fonts;
    const char* def;
    const char* expected;
  } cases[] = {
      {{"Courier New", "Consolas"}, "x", "Consolas"},
      {{"DejaVu Sans", "Liberation Mono"}, "x", "Liberation Mono"},
      {{"Consolas"}, "x", "Consolas"},
      {{"consolas", "DejaVu Sans"}, "", ""},  // case-sensitive
      {{}, "Fallback", "Fallback"},
  };
  // Consolas wins although Courier New stands before it, so the order of the fonts passed in does
  // not decide alone. Without a match the default comes back as given.
  for (const Case& c : cases) EXPECT_EQ(GetMonospaceFontName(c.def, c.fonts), c.expected);
}

TEST(MonospaceTest, FontSizeForHeight) {
  test::App();
  EXPECT_EQ(CalcFontSizeForHeight("DejaVu Sans", 1), 1);
  int size = CalcFontSizeForHeight("DejaVu Sans", 30);
  gui::TCanvas canvas(QFont("DejaVu Sans"));
  canvas.SetFontSize(size);
  EXPECT_GE(canvas.TextHeight("Wg"), 30);
  // One size smaller misses the height, so the result is the smallest size that reaches it.
  canvas.SetFontSize(size - 1);
  EXPECT_LT(canvas.TextHeight("Wg"), 30);
  EXPECT_EQ(CalcFontSizeForHeight("DejaVu Sans", 1 << 30), kMaxFontSizeForHeight);  // stops at the cap
}

}  // namespace canvas_text_test
}  // namespace orv
