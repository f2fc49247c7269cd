/*
 * Runs the conversions between numbers and texts through tables of inputs and expected results.
 * One integer table drives the 32-bit and the 64-bit checks together, so the syntax is held equal
 * and only the range may differ. The strict parsers store 0 on failure, and the tables check that
 * value as well as the returned flag. Other conversions report failure through a default given by
 * the caller, and rounding clamps to the 32-bit range instead of failing.
 */
#include "core/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace orv {
namespace numbers_test {

struct IntCase {
  const char* what;
  // A std::string and not a char pointer, because one case carries a NUL inside the text.
  std::string text;
  bool ok32;
  // Also checked when ok32 is false; it is then the 0 that a failed parse stores.
  std::int32_t value32;
  bool ok64;
};

// Decimal numbers are bound by the signed range, while hex digits may fill all bits: $FFFFFFFF is
// -1 in 32 bits, and 2147483648 is refused there. Length counts too: 200 zeros and a 9 pass, a
// text of 256 bytes does not.
TEST(IntegerText, SyntaxAndRanges) {
  const IntCase cases[] = {
      {"empty", "", false, 0, false},
      {"plain", "12", true, 12, true},
      {"leading blanks", " \t12", true, 12, true},
      {"trailing blank", "12 ", false, 0, false},
      {"plus", "+7", true, 7, true},
      {"minus", "-7", true, -7, true},
      {"sign alone", "-", false, 0, false},
      {"blank after sign", "- 7", false, 0, false},
      {"dollar hex", "$FF", true, 255, true},
      {"x hex lower", "xff", true, 255, true},
      {"X hex", "X1F", true, 31, true},
      {"0x hex", "0x10", true, 16, true},
      {"0X hex", "0X10", true, 16, true},
      {"prefix alone", "0x", false, 0, false},
      {"dollar alone", "$", false, 0, false},
      {"binary", "%101", true, 5, true},
      {"binary bad digit", "%102", false, 0, false},
      {"octal", "&17", true, 15, true},
      {"octal bad digit", "&8", false, 0, false},
      {"negative hex", "-$10", true, -16, true},
      {"max 32", "2147483647", true, 2147483647, true},
      {"above max 32", "2147483648", false, 0, true},
      {"min 32", "-2147483648", true, std::numeric_limits<std::int32_t>::min(), true},
      {"below min 32", "-2147483649", false, 0, true},
      {"hex all bits is -1", "$FFFFFFFF", true, -1, true},
      {"hex 33 bits", "$1FFFFFFFF", false, 0, true},
      {"hex 0x80000000", "$80000000", true, std::numeric_limits<std::int32_t>::min(), true},
      {"NUL ends the text", std::string("12\0xyz", 6), true, 12, true},
      {"letters", "12a", false, 0, false},
      {"decimal point", "1.0", false, 0, false},
      {"many leading zeros", std::string(200, '0') + "9", true, 9, true},
      {"256 bytes", std::string(255, '0') + "9", false, 0, false},
      {"above max 64", "9223372036854775808", false, 0, false},
      {"min 64", "-9223372036854775808", false, 0, true},
  };
  for (const auto& c : cases) {
    // Starts at a value no case expects, so a parser that leaves its output alone on failure is
    // noticed.
    std::int32_t v = 99;
    EXPECT_EQ(TryStrToIntStrict(c.text, v), c.ok32) << c.what;
    EXPECT_EQ(v, c.value32) << c.what;
    EXPECT_EQ(IsIntegerStr(c.text), c.ok32) << c.what;
    EXPECT_EQ(IsInt64Str(c.text), c.ok64) << c.what;
  }
  std::int64_t v64 = 0;
  // The same rule in 64 bits: sixteen F digits set all bits and give -1.
  EXPECT_TRUE(TryStrToInt64Strict("$FFFFFFFFFFFFFFFF", v64));
  EXPECT_EQ(v64, -1);
  EXPECT_TRUE(TryStrToInt64Strict("-9223372036854775808", v64));
  EXPECT_EQ(v64, std::numeric_limits<std::int64_t>::min());
}

// A leading # needs the flag and at least one digit after it; an empty text is not hex.
TEST(HexText, HashOnlyFirstAndWithFlag) {
  struct {
    const char* text;
    bool allowHash;
    bool expected;
  } cases[] = {
      {"#AB", true, true},  {"#AB", false, false}, {"#", true, false},  {"#", false, false},
      {"A#", true, false},  {"", true, false},     {"09afAF", false, true}, {"0g", false, false},
      {"##A", true, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsHexStr(c.text, c.allowHash), c.expected) << c.text << " " << c.allowHash;
}

struct FloatCase {
  const char* text;
  bool ok;
  Extended value;
};

// Comma and point both work as the decimal sign, but only one may occur: "1,234.5" is refused, not
// read with a thousands separator. A value too large for Extended fails, while one too small
// becomes 0 and succeeds.
TEST(FloatText, EitherDecimalPoint) {
  const FloatCase cases[] = {
      {" 1,5 ", true, 1.5L},
      {"1.5", true, 1.5L},
      {"-0,25", true, -0.25L},
      {"+.5", true, 0.5L},
      {"5.", true, 5.0L},
      {"1e3", true, 1000.0L},
      {"1,5E-2", true, 0.015L},
      {"1,234.5", false, 0},
      {"1.2.3", false, 0},
      {"1e", false, 0},
      {"e5", false, 0},
      {".", false, 0},
      {"", false, 0},
      {"nan", false, 0},
      {"NaN", false, 0},
      {"infinity", false, 0},
      {"0x10", false, 0},
      {"1 000", false, 0},
      {"1e5000", false, 0},
      {"1e-5000", true, 0},
  };
  for (const auto& c : cases) {
    Extended v = 99;
    EXPECT_EQ(TryStrToFloatAnySep(c.text, v), c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  Extended v = 0;
  // The signed short form is accepted in any case, although "infinity" and "nan" are refused
  // above.
  ASSERT_TRUE(TryStrToFloatAnySep("-inf", v));
  EXPECT_TRUE(std::isinf(v) && v < 0);
  ASSERT_TRUE(TryStrToFloatAnySep("+InF", v));
  EXPECT_TRUE(std::isinf(v) && v > 0);
  // Extended precision: 0.1 keeps the 64-bit significand.
  ASSERT_TRUE(TryStrToFloatAnySep("0.1", v));
  // Fails if the value passes through a double on the way, since 0.1 as a double differs from
  // 0.1L.
  EXPECT_EQ(v, 0.1L);
}

// The default passed is -1, so an expected -1 means refused: a zero divisor, a second slash, a
// missing numerator or fractions switched off. Both sides may use integer prefixes: $10/4 is 16 /
// 4 = 4.
TEST(FloatText, FractionsAndDefaults) {
  struct {
    const char* text;
    bool allowFraction;
    Extended expected;
  } cases[] = {
      {"3 / 4", true, 0.75L}, {"-3/4", true, -0.75L}, {"3/4", false, -1},  {"3/0", true, -1},
      {"abc", true, -1},      {"2,5", true, 2.5L},    {"1/2/3", true, -1}, {"/4", true, -1},
      {"$10/4", true, 4.0L},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToFloatOrFraction(c.text, c.allowFraction, -1), c.expected) << c.text;
}

TEST(SizeKeys, ExactKeysOnly) {
  // In the order of the enum values, since the loop uses the index as the unit.
  const char* keys[] = {"BestUnit", "Byte", "KB", "MB", "GB", "TB"};
  for (int i = 0; i <= sizeTypeTB; ++i) {
    EXPECT_EQ(SizeTypeToStr(static_cast<TSizeType>(i)), keys[i]);
    EXPECT_EQ(StrToSizeType(keys[i], sizeTypeTB), static_cast<TSizeType>(i));
  }
  EXPECT_EQ(StrToSizeType("kb", sizeTypeMB), sizeTypeMB);
  EXPECT_EQ(StrToSizeType("", sizeTypeGB), sizeTypeGB);
  EXPECT_EQ(StrToSizeType("KB ", sizeTypeGB), sizeTypeGB);
}

// 0.49999999999999994 must give 0; adding 0.5 in double precision and cutting would give 1. Values
// beyond 32 bits stop at the nearest limit.
TEST(Rounding, HalfAwayFromZero) {
  struct {
    Extended value;
    std::int32_t expected;
  } cases[] = {
      {0.5L, 1},   {-0.5L, -1}, {-0.4L, 0}, {2.5L, 3},  {-2.5L, -3},
      {2.4999L, 2}, {0.49999999999999994L, 0}, {0, 0}, {1e12L, std::numeric_limits<std::int32_t>::max()},
      {-1e12L, std::numeric_limits<std::int32_t>::min()},
  };
  // The cast to double serves only the failure message; the call gets the full value.
  for (const auto& c : cases) EXPECT_EQ(RoundHalfAwayFromZero(c.value), c.expected) << static_cast<double>(c.value);
  EXPECT_EQ(RoundHalfAwayFromZero(std::numeric_limits<Extended>::quiet_NaN()), 0);
}

TEST(SmallTexts, BooleansAndDigits) {
  EXPECT_EQ(BoolToInt(true), 1);
  EXPECT_EQ(BoolToInt(false), 0);
  EXPECT_EQ(BoolToStr01(true), "1");
  EXPECT_EQ(BoolToStr01(false), "0");
  // Only ASCII digits are kept; the two bytes above 0x7F are dropped.
  EXPECT_EQ(KeepDigits("a1b2\xC2\xB3"), "12");
  EXPECT_EQ(KeepDigits(""), "");
}

}  // namespace numbers_test
}  // namespace orv
