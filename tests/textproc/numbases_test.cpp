/*
 * Checks conversion between number bases 2 to 62 at three levels: single digits, 64-bit parsing
 * and numbers of arbitrary length. Fixed tables pin how odd input is read, and a random test
 * builds the expected text by repeated division and converts it both ways. The last test drives
 * TBigNumber directly, including its state before carries are resolved.
 */
#include "textproc/numbases.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace orv {
namespace numbases_test {

// Upper case comes before lower case, so 'A' is 10 and 'a' is 36. A character that is no digit
// also gives 0, so callers can't tell it from '0' by the value.
TEST(NumberBases, DigitValueAndChar) {
  EXPECT_EQ(DigitValue('0'), 0);
  EXPECT_EQ(DigitValue('9'), 9);
  EXPECT_EQ(DigitValue('A'), 10);
  EXPECT_EQ(DigitValue('Z'), 35);
  EXPECT_EQ(DigitValue('a'), 36);
  EXPECT_EQ(DigitValue('z'), 61);
  EXPECT_EQ(DigitValue('$'), 0);
  EXPECT_EQ(DigitValue('\xC3'), 0);
  for (int v = 0; v < 62; ++v) EXPECT_EQ(DigitValue(DigitChar(v)[0]), v);
  EXPECT_EQ(DigitChar(61), "z");
  EXPECT_EQ(DigitChar(-1), "");
  EXPECT_EQ(DigitChar(62), "");
}

// Up to base 36 lower case is folded to upper case, which makes "z" 35 there and 61 in base 62.
// Letters too large for the base are skipped, while a blank or "-" holds a position as 0: "41 " is
// 4*256 + 1*16 + 0.
TEST(NumberBases, StrToIntBase) {
  struct {
    const char* text;
    int base;
    std::uint64_t expected;
  } cases[] = {
      {"", 16, 0},
      {"ff", 16, 255},
      {"FF", 16, 255},
      {"1G", 16, 1},         // G is not a base-16 digit: skipped, takes no position
      {"41 ", 16, 0x410},    // a trailing blank is the digit 0
      {"z", 62, 61},
      {"Z", 62, 35},
      {"z", 36, 35},         // folded to Z
      {"101", 2, 5},
      {"-12", 10, 12},       // "-" reads as 0 in the hundreds
      {"ffffffffffffffff", 16, 0xFFFFFFFFFFFFFFFFull},
      {"ffffffffffffffff1", 16, 0xFFFFFFFFFFFFFFF1ull},  // wraps at 2^64
      {"123", 0, 0},
      {"123", 1, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StrToIntBase(c.text, static_cast<std::uint8_t>(c.base)), c.expected) << c.text << " base " << c.base;
}

// "255" becomes "47" in base 62 because 4*62 + 7 = 255. Outer whitespace is trimmed, and "007"
// keeps its zeros when the base stays the same. A target base outside 2 to 62 gives an empty text.
TEST(NumberBases, ConvertNumberBase) {
  struct {
    const char* text;
    int from, to;
    const char* expected;
  } cases[] = {
      {"ff", 16, 10, "255"},
      {"255", 10, 16, "FF"},
      {"255", 10, 62, "47"},
      {"z", 62, 10, "61"},
      {"Z", 62, 10, "35"},
      {"z", 36, 10, "35"},
      {"", 10, 16, "0"},
      {"", 62, 2, "0"},
      {"0", 10, 10, "0"},
      {"0", 16, 2, "0"},
      {"000", 10, 16, "0"},
      {"007", 10, 10, "007"},
      {" 12 ", 10, 10, "12"},
      {"\t12\n", 10, 2, "1100"},
      {"1 2", 10, 10, "102"},   // an inner blank is a zero digit
      {"19", 8, 10, "17"},      // 9 is not checked against base 8: 1*8 + 9
      {"1A", 10, 10, "20"},     // A = 10 carried on in the same base
      {"ffffffffffffffffffffffffffffffff", 16, 10, "340282366920938463463374607431768211455"},
      {"340282366920938463463374607431768211455", 10, 16, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
      {"zzzz", 62, 62, "zzzz"},
      {"10", 2, 62, "2"},
      {"ff", 16, 1, ""},
      {"ff", 16, 63, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ConvertNumberBase(c.text, static_cast<std::uint8_t>(c.from), c.to), c.expected)
        << c.text << " " << c.from << "->" << c.to;

  // 10^29 doesn't fit in 64 bits. It contains the factor 2^29, hence the seven zero digits at the
  // end of the hex form, which must survive the way back.
  const std::string big = "1" + std::string(29, '0');
  const std::string hex = ConvertNumberBase(big, 10, 16);
  EXPECT_EQ(hex, "1431E0FAE6D7217CAA0000000");
  EXPECT_EQ(ConvertNumberBase(hex, 16, 10), big);
}

TEST(NumberBases, RoundTripsAgainst64BitArithmetic) {
  std::mt19937_64 rng(12345);
  for (int n = 0; n < 300; ++n) {
    // The random shift spreads the values over short and long numbers; without it nearly all would
    // fill the 64 bits.
    const std::uint64_t value = rng() >> (rng() % 64);
    const int base = 2 + static_cast<int>(rng() % 61);
    std::string text;
    std::uint64_t v = value;
    // The loop runs at least once so that 0 gives "0" and not an empty text.
    do {
      text.insert(text.begin(), DigitChar(static_cast<std::int32_t>(v % base))[0]);
      v /= base;
    } while (v);
    EXPECT_EQ(ConvertNumberBase(std::to_string(value), 10, base), text) << value << " base " << base;
    EXPECT_EQ(ConvertNumberBase(text, static_cast<std::uint8_t>(base), 10), std::to_string(value));
    if (base > 36 || text.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos) {
      EXPECT_EQ(StrToIntBase(text, static_cast<std::uint8_t>(base)), value) << text << " base " << base;
    }
  }
}

TEST(NumberBases, BigNumberOperations) {
  TBigNumber n(10);
  EXPECT_EQ(n.AsText(), "0");
  n.AddSmall(7);
  n.MultiplySmall(1000);
  EXPECT_EQ(n.AsText(), "7000");
  // Digits are stored lowest first, so {5, 9} is 5 + 9*10.
  n.AddDigits({5, 9});  // + 95
  EXPECT_EQ(n.AsText(), "7095");
  EXPECT_EQ(n.GetDigits(), (TIntArray{5, 9, 0, 7}));
  // Loading adds to the current value and doesn't replace it: 7095 + 5 = 7100, with a carry
  // through two digits.
  n.LoadFromText("5", 10);
  EXPECT_EQ(n.AsText(), "7100");

  TBigNumber raw(16);
  // Without automatic normalizing a digit may exceed the base, so 300 sits in one slot. Normalize
  // then carries it: 300 = 1*256 + 2*16 + 12, which reads "12C".
  raw.AutoNormalize = false;
  raw.AddSmall(300);
  EXPECT_EQ(raw.Digits, (TIntArray{300}));
  raw.Normalize();
  EXPECT_EQ(raw.AsText(), "12C");

  TBigNumber guarded(0);  // a base below 2 is taken as 2
  EXPECT_EQ(guarded.Base(), 2);
  guarded.AddSmall(5);
  EXPECT_EQ(guarded.AsText(), "101");
}

}  // namespace numbases_test
}  // namespace orv
