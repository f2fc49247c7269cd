// Mac Hebrew and Mac Arabic: direction marks around runs, the marks as encoder state.
#include "codepages/mac_bidi.h"

#include <gtest/gtest.h>

#include <random>

#include "codepages/sbcs_test_support.h"
#include "platform/utf8.h"

namespace orv::sbcs::testing {
namespace sbcs_mac_bidi_test {

using namespace std::string_view_literals;

// Checks two pages on which many ASCII characters have two bytes, a low one for left-to-right text
// and a high one for right-to-left. The decoder puts direction marks around runs of such
// characters, and the encoder drops the marks but remembers the last one to choose the byte. The
// tests cover single bytes, random strings and literal cases. What must survive is the bytes, as
// several texts can lead to the same byte.
constexpr char32_t kPop = 0x202C;
constexpr char32_t kLtr = 0x202D;
constexpr char32_t kRtl = 0x202E;

std::string Byte(int b) {
  return std::string(1, static_cast<char>(b));
}

// The cell of a byte without its marks.
std::u32string Cell(std::int32_t page, int b) {
  std::u32string out;
  const std::string text = Decode(page, Byte(b));
  for (std::size_t i = 0; i < text.size();) {
    const utf8::CodePoint cp = utf8::Decode(text, i);
    i += cp.size;
    // Works as a range test because the three marks are neighbours, U+202C to U+202E.
    if (cp.value < kPop || cp.value > kRtl) out.push_back(cp.value);
  }
  return out;
}

TEST(SbcsMacBidi, PairsAndDirectionClasses) {
  for (std::int32_t page : {10005, 10004}) {
    const BidiMapperFunction mapper = page == 10005 ? &UnicodeCharToCp10005 : &UnicodeCharToCp10004;
    int pairs = 0;
    for (int b = 0x80; b < 0x100; ++b) {
      const std::u32string cell = Cell(page, b);
      // Leaves only high bytes that repeat an ASCII character. On 10005 byte 0xB1 is "1" and
      // counts; on 10004 it is U+0661 and does not.
      if (cell.size() != 1 || cell[0] >= 0x80) continue;
      ++pairs;
      // A pair: the low byte outside right-to-left runs, the high byte inside them.
      EXPECT_EQ(mapper(cell[0], false), static_cast<std::int32_t>(cell[0])) << page << " byte " << b;
      EXPECT_EQ(mapper(cell[0], true), b) << page << " byte " << b;
      const std::string high = Decode(page, Byte(b));
      EXPECT_EQ(Hex(high), Hex(Utf8(std::u32string{kRtl, cell[0], kPop}))) << page << " byte " << b;
    }
    EXPECT_EQ(pairs, page == 10005 ? 36 : 26) << page;
    // Every byte decodes to its cell, alone or inside one pair of marks.
    for (int b = 0; b < 256; ++b) {
      const std::string text = Decode(page, Byte(b));
      ASSERT_TRUE(utf8::IsValid(text)) << page << " byte " << b;
      EXPECT_EQ(Hex(Encode(page, text)), Hex(Byte(b))) << page << " byte " << b;
    }
  }
}

TEST(SbcsMacBidi, DecodingAndEncodingGivesTheBytesBack) {
  // The fixed seed gives the same strings on each run, so a failure can be repeated.
  std::mt19937 rng(5);
  for (std::int32_t page : {10005, 10004}) {
    for (int round = 0; round < 200; ++round) {
      std::string bytes(1 + rng() % 40, '\0');
      // One draw in four comes from 0x20-0x3F, which holds the space, brackets and digits, so
      // direction changes are frequent. The others come from the full byte range.
      for (char& c : bytes) c = static_cast<char>(rng() % 4 == 0 ? 0x20 + rng() % 0x20 : rng() % 256);
      const std::string text = Decode(page, bytes);
      ASSERT_TRUE(utf8::IsValid(text)) << Hex(bytes);
      ASSERT_EQ(Hex(Encode(page, text)), Hex(bytes)) << page << " decoded to " << Hex(text);
    }
  }
}

// A character that needs no mark closes an open run: in "(1)" the digit ends the first run and the
// second bracket opens another. A digit in a high byte does need U+202E, as 0xB0 followed by "0"
// shows.
const DecodeCase kDecodeCases[] = {
    {"parenthesis left to right", 10005, "\xE0\x28\xE1", U"\u05D0\u202D(\u202C\u05D1"},
    {"mirrored parenthesis right to left", 10005, "\xE0\xA8\xE1", U"\u05D0\u202E)\u202C\u05D1"},
    {"left-to-right then right-to-left", 10005, "\x20\xA0", U"\u202D \u202C\u202E \u202C"},
    {"one run for a class", 10005, "(-)", U"\u202D(-)\u202C"},
    {"run closed at the end", 10004, "a\xA0", U"a\u202E \u202C"},
    {"digits open no run", 10005, "(1)", U"\u202D(\u202C1\u202D)\u202C"},
    {"right-to-left digits", 10005, "\xB1\xB2", U"\u202E12\u202C"},
    {"Arabic-Indic digits", 10004, "\xB1\xB2", U"\u202E\u0661\u0662\u202C"},
    {"Arabic digits 0x30-0x39", 10004, "\xB0" "0", U"\u202E\u0660\u202C0"},
    {"NUL closes a run", 10004, "(\0"sv, U"\u202D(\u202C\0"sv},
    {"letter with mark", 10005, "\x81", U"\u05F2\u05B7"},
    {"cell 0xC0", 10005, "\xC0", U"\uF86A\u05DC\u05B9"},
    {"cell 0xDE", 10005, "\xDE", U"\u05C7"},
    {"shekel sign", 10005, "\xA6", U"\u202E\u20AA\u202C"},
    {"ampersand opens no run", 10005, "&", U"&"},
    {"Arabic percent sign", 10004, "\xA5", U"\u066A"},
    {"empty input", 10004, "", U""},
};

// Brackets are mirrored on 10005 only: after U+202E "(" becomes 0xA9 there, but 0xA8 on 10004.
// U+05F2 alone is also written as 0x81, although that byte decodes with its mark, and U+05C7
// shares 0xDE with an older two-part form.
const EncodeCase kEncodeCases[] = {
    {"space without marks", 10005, U" ", " "},
    {"space after U+202E", 10005, U"\u202E ", "\xA0"},
    {"space after U+202E", 10004, U"\u202E ", "\xA0"},
    {"space after U+202E and U+202C", 10004, U"\u202E \u202C ", "\xA0 "},
    {"space after U+202E and U+202D", 10005, U"\u202E \u202D ", "\xA0 "},
    {"Hebrew brackets right to left", 10005, U"\u202E()[]{|}", "\xA9\xA8\xFE\xFC\xFD\xFF\xFB"},
    {"Arabic brackets right to left", 10004, U"\u202E()[]", "\xA8\xA9\xDB\xDD"},
    {"letters ignore the state", 10005, U"\u202E\u05D0a", "\xE0" "a"},
    {"letter with mark folded", 10005, U"\u05F2\u05B7", "\x81"},
    {"letter with two marks", 10005, U"\u05F2\u05B7\u05B7", "\x81\xCC"},
    {"cell 0xC0 folded", 10005, U"\uF86A\u05DC\u05B9", "\xC0"},
    {"published form of 0xDE", 10005, U"\u05B8\uF87F", "\xDE"},
    {"qamats qatan", 10005, U"\u05C7", "\xDE"},
    {"letter alone", 10005, U"\u05F2", "\x81"},
    {"marks U+200E and U+200F are dropped", 10005, U"a\u200E\u200Fb", "ab"},
    {"embeddings are dropped and change no state", 10004, U"\u202E\u202A\u202B ", "\xA0"},
    {"NUL", 10004, U"\0"sv, "\0"sv},
    {"not stored", 10004, U"\u05D0\u20AC", ""},
};

TEST(SbcsMacBidi, Cases) {
  RunCases(kDecodeCases);
  RunCases(kEncodeCases);
}

}  // namespace sbcs_mac_bidi_test
}  // namespace orv::sbcs::testing
