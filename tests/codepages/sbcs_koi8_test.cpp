// KOI8 pages.
#include <gtest/gtest.h>

#include "codepages/sbcs_test_support.h"

namespace orv::sbcs::testing {
namespace sbcs_koi8_test {

// Checks five pages that share the Cyrillic letters in 0xC0-0xFF and differ in the cells below
// them. The listed cells and the literal cases fix single values, while the last two tests compare
// pages with each other and take 878 as the reference. A comparison alone would pass if two pages
// were wrong in the same way, so it leans on the fixed values.
constexpr std::int32_t kKoi8Pages[] = {878, 1168, 1167, 1169, 1170};

// Cells listed as changes, checks or empty cells: {page, byte, code point or kEmpty}.
constexpr ListedCell kKoi8Cells[] = {
    {878, 0xA4, 0x2553},  {878, 0xA6, 0x2555},  {878, 0xA7, 0x2556},  {878, 0xAD, 0x255C},  {878, 0xB4, 0x2562},
    {878, 0xB6, 0x2564},  {878, 0xB7, 0x2565},  {878, 0xBD, 0x256B},  {1168, 0xA4, 0x0454}, {1168, 0xA6, 0x0456},
    {1168, 0xA7, 0x0457}, {1168, 0xAD, 0x0491}, {1168, 0xB4, 0x0404}, {1168, 0xB6, 0x0406}, {1168, 0xB7, 0x0407},
    {1168, 0xBD, 0x0490}, {1167, 0x93, 0x201C}, {1167, 0x96, 0x201D}, {1167, 0x97, 0x2014}, {1167, 0x98, 0x2116},
    {1167, 0x99, 0x2122}, {1167, 0x9B, 0x00BB}, {1167, 0x9C, 0x00AE}, {1167, 0x9D, 0x00AB}, {1167, 0x9F, 0x00A4},
    {1167, 0xAE, 0x045E}, {1167, 0xBE, 0x040E}, {1169, 0x80, kEmpty}, {1169, 0x81, kEmpty}, {1169, 0x82, kEmpty},
    {1169, 0x83, kEmpty}, {1169, 0x84, kEmpty}, {1169, 0x85, kEmpty}, {1169, 0x86, kEmpty}, {1169, 0x87, kEmpty},
    {1169, 0x88, kEmpty}, {1169, 0x89, kEmpty}, {1169, 0x8A, kEmpty}, {1169, 0x8B, kEmpty}, {1169, 0x8C, kEmpty},
    {1169, 0x8D, kEmpty}, {1169, 0x8E, kEmpty}, {1169, 0x8F, kEmpty}, {1169, 0x90, kEmpty}, {1169, 0x91, kEmpty},
    {1169, 0x92, kEmpty}, {1169, 0x93, kEmpty}, {1169, 0x94, kEmpty}, {1169, 0x95, kEmpty}, {1169, 0x96, kEmpty},
    {1169, 0x97, kEmpty}, {1169, 0x98, kEmpty}, {1169, 0x99, kEmpty}, {1169, 0x9A, kEmpty}, {1169, 0x9B, kEmpty},
    {1169, 0x9C, kEmpty}, {1169, 0x9D, kEmpty}, {1169, 0x9E, kEmpty}, {1169, 0x9F, kEmpty}, {1170, 0x88, kEmpty},
    {1170, 0x8F, kEmpty}, {1170, 0x98, kEmpty}, {1170, 0x9A, kEmpty}, {1170, 0x9C, kEmpty}, {1170, 0x9D, kEmpty},
    {1170, 0x9E, kEmpty}, {1170, 0x9F, kEmpty}, {1170, 0xA0, kEmpty}, {1170, 0xA8, kEmpty}, {1170, 0xA9, kEmpty},
    {1170, 0xAA, kEmpty}, {1170, 0xAF, kEmpty}, {1170, 0xB4, kEmpty}, {1170, 0xB8, kEmpty}, {1170, 0xBA, kEmpty},
    {1170, 0xBC, kEmpty}, {1170, 0xBD, kEmpty}, {1170, 0xBE, kEmpty},
};

// The first eight rows of 878 and of 1168 name the same bytes with their two readings, such as
// 0xA4 as U+2553 and as U+0454. KoiRAndKoiUDifferInEightCells relies on the same eight.
TEST(SbcsKoi8, ListedCells) {
  CheckCells(kKoi8Cells);
}

// The same code point is put to several pages, because a cell holds one character: where 0xA4 is
// the Ukrainian letter, the box drawing U+2553 has no byte, and the other way round on 878.
const EncodeCase kEncodeCases[] = {
    {"Ukrainian IE", 1168, U"\u0454", "\xA4"},
    {"Ukrainian IE", 1167, U"\u0454", "\xA4"},
    {"Ukrainian IE", 1169, U"\u0454", "\xA4"},
    {"no Ukrainian IE", 878, U"\u0454", ""},
    {"no Ukrainian IE", 1170, U"\u0454", ""},
    {"box drawing", 878, U"\u2553", "\xA4"},
    {"no box drawing", 1168, U"\u2553", ""},
    {"no box drawing", 1167, U"\u2553", ""},
    {"no box drawing", 1169, U"\u2553", ""},
    {"no box drawing", 1170, U"\u2553", ""},
    {"short U", 1167, U"\u045E\u040E", "\xAE\xBE"},
    {"no short U", 1168, U"\u045E\u040E", ""},
    {"no C1 controls", 1169, U"\u0080\u0085\u009F", ""},
    {"Tajik HA with descender", 1170, U"\u04B3", "\x8A"},
    {"no light horizontal", 1170, U"\u2500", ""},
};

const DecodeCase kDecodeCases[] = {
    {"bytes 0x80-0x9F empty", 1169, "\x80\x85\x9F", U""},
    {"empty cell", 1170, "\x88", U""},
};

TEST(SbcsKoi8, Cases) {
  RunCases(kEncodeCases);
  RunCases(kDecodeCases);
}

TEST(SbcsKoi8, RussianLettersAreTheSameOnAllPages) {
  for (std::int32_t id : kKoi8Pages) {
    // Small letters come before capitals here, the reverse of ASCII: 0xC1 is the small letter and
    // 0xE1, 0x20 higher, the capital.
    EXPECT_EQ(Decode(id, "\xC1\xE1"), Utf8(U"\u0430\u0410")) << id;
    EXPECT_EQ(Encode(id, Utf8(U"\u0430")), "\xC1") << id;
    // The counter is an int because an eight-bit one would wrap before reaching 0x100 and the loop
    // would not end.
    for (int b = 0xC0; b < 0x100; ++b) {
      const std::string byte(1, static_cast<char>(b));
      EXPECT_EQ(Decode(id, byte), Decode(878, byte)) << id << " " << Hex(byte);
    }
  }
}

TEST(SbcsKoi8, KoiRAndKoiUDifferInEightCells) {
  // Differing bytes are collected first and compared once, so a failure shows the full set. The
  // loop runs upwards, so the expected bytes must be in rising order.
  std::string differing;
  for (int b = 0x80; b < 0x100; ++b) {
    const std::string byte(1, static_cast<char>(b));
    if (Decode(878, byte) != Decode(1168, byte)) differing += byte;
  }
  EXPECT_EQ(Hex(differing), Hex("\xA4\xA6\xA7\xAD\xB4\xB6\xB7\xBD"));
}

}  // namespace sbcs_koi8_test
}  // namespace orv::sbcs::testing
