/*
 * Checks colour values as text, reading that text with a fallback, and choosing contrasting or
 * shifted colours. A colour keeps red in its low byte and blue in bits 16 to 23, while the text
 * puts red first; bits above 23 are ignored.
 */
#include "textproc/colors.h"

#include <gtest/gtest.h>

#include <string>

namespace orv {
namespace colors_test {

// Channels must be 0 to 255, since nothing masks them. Rgb(255, 0, 0) is 0x0000FF, yet its text is
// "FF0000".
constexpr TColor Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

TEST(Colors, HexTextRedFirstHighByteDropped) {
  EXPECT_EQ(ColorToHexStr(Rgb(255, 0, 0)), "FF0000");
  EXPECT_EQ(ColorToHexStr(Rgb(0, 0, 255)), "0000FF");
  EXPECT_EQ(ColorToHexStr(Rgb(0x56, 0x34, 0x12)), "563412");
  EXPECT_EQ(ColorToHexStr(static_cast<TColor>(0x8000000F)), "0F0000");
  EXPECT_EQ(ColorToHexStr(-1), "FFFFFF");
}

// Exactly six hexadecimal digits, with at most one leading "#", are accepted.
TEST(Colors, ReadingWithDefault) {
  const TColor def = Rgb(1, 2, 3);
  struct {
    const char* text;
    TColor expected;
  } cases[] = {
      {"FF0000", Rgb(255, 0, 0)}, {"#ff0000", Rgb(255, 0, 0)}, {"563412", Rgb(0x56, 0x34, 0x12)},
      {"aBcDeF", Rgb(0xAB, 0xCD, 0xEF)}, {"#FF00", def}, {"FF00001", def}, {"#GG0000", def},
      {"FF#000", def}, {"", def}, {" FF0000", def}, {"##FF000", def},
  };
  for (const auto& c : cases) EXPECT_EQ(HexStrToColorDef(c.text, def), c.expected) << c.text;
  // Round trip of every channel value.
  for (int v = 0; v < 256; ++v) {
    const TColor color = Rgb(v, 255 - v, v ^ 0x5A);
    EXPECT_EQ(HexStrToColorDef(ColorToHexStr(color), def), color);
    EXPECT_EQ(HexStrToColor("#" + ColorToHexStr(color)), color);
  }
}

// The brightness is red / 4 + green * 5 / 8 + blue / 8, and only a value above 128 gets black:
// (129, 128, 128) gives 32.25 + 80 + 16 = 128.25.
TEST(Colors, ContrastAndShift) {
  const TColor black = Rgb(0, 0, 0), white = Rgb(255, 255, 255);
  EXPECT_EQ(ContrastColor(white), black);
  EXPECT_EQ(ContrastColor(Rgb(0, 255, 0)), black);    // 159.375
  EXPECT_EQ(ContrastColor(Rgb(255, 255, 0)), black);  // 223.125
  EXPECT_EQ(ContrastColor(black), white);
  EXPECT_EQ(ContrastColor(Rgb(255, 0, 0)), white);        // 63.75
  EXPECT_EQ(ContrastColor(Rgb(0, 0, 255)), white);        // 31.875
  EXPECT_EQ(ContrastColor(Rgb(128, 128, 128)), white);    // exactly 128
  EXPECT_EQ(ContrastColor(Rgb(129, 128, 128)), black);    // 128.25
  EXPECT_EQ(ContrastColor(Rgb(0, 0, 0) | 0x7F000000), white);

  EXPECT_EQ(ShiftColor(black), Rgb(50, 50, 50));
  EXPECT_EQ(ShiftColor(white), Rgb(205, 205, 205));
  // A channel up to 50 rises by 50 and a higher one falls by 50, so 50 becomes 100 but 51 becomes
  // 1.
  EXPECT_EQ(ShiftColor(Rgb(50, 51, 100)), Rgb(100, 1, 50));
  EXPECT_EQ(ShiftColor(static_cast<TColor>(0xFF000000)), Rgb(50, 50, 50));
}

}  // namespace colors_test
}  // namespace orv
