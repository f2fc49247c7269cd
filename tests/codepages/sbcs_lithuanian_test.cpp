// Lithuanian pages with accented letters: decoding to letter + marks, the composing encoder.
#include "codepages/lithuanian.h"

#include <gtest/gtest.h>

#include <set>

#include "codepages/sbcs_test_support.h"
#include "platform/utf8.h"

namespace orv::sbcs::testing {
namespace sbcs_lithuanian_test {

// Checks five pages on which one byte can stand for a letter with one or two marks. Decoding
// spreads such a byte into several code points, and the encoder has to gather them into the same
// byte again. The mapper sees one code point at a time, so it can answer only for cells of a
// single one. The tests go from fixed sequences to the 256 bytes of each page, then to the code
// points up to U+FFFF, and end with literal cases for marks that do not compose.
constexpr std::int32_t kPages[] = {1564, 15904, 776, 777, 778};

std::string Byte(int b) {
  return std::string(1, static_cast<char>(b));
}

// Page 778 is reached through the default, so an unlisted page number would silently use its
// mapper.
std::int32_t Mapper(std::int32_t page, char32_t cp) {
  switch (page) {
    case 1564:
      return UnicodeCharToCp1564(cp);
    case 15904:
      return UnicodeCharToCp15904(cp);
    case 776:
      return UnicodeCharToCp776(cp);
    case 777:
      return UnicodeCharToCp777(cp);
    default:
      return UnicodeCharToCp778(cp);
  }
}

// Steps by the size the decoder reports: U+0105 U+0301 is 0xC4 0x85 0xCC 0x81, read as two steps
// of two bytes. Empty text gives an empty result.
std::u32string CodePoints(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const utf8::CodePoint cp = utf8::Decode(text, i);
    out.push_back(cp.value);
    i += cp.size;
  }
  return out;
}

// Cells of several code points: {page, byte, code points}.
struct SequenceCase {
  std::int32_t page;
  std::uint8_t byte;
  // Letter first, then U+0307 if there is one, then the accent or comma below. The encoder is
  // tested with this order.
  std::u32string_view text;
};

// The byte for a sequence depends on the page: i with dot and tilde is 0xA4 on 15904 and 0x8C on
// 776, while 0x8C on 777 carries the acute.
constexpr SequenceCase kSequences[] = {
    {15904, 0xA1, U"\u0104\u0303"}, {15904, 0xA4, U"i\u0307\u0303"}, {15904, 0xB7, U"j\u0307\u0303"},
    {15904, 0xEF, U"\u012F\u0307\u0301"}, {15904, 0xF1, U"\u012F\u0307\u0303"}, {15904, 0xFF, U"\u0173\u0303"},
    {15904, 0xE7, U"\u0105\u0301"}, {15904, 0xB1, U"\u0105\u0303"}, {1564, 0xA4, U"i\u0307\u0303"},
    {1564, 0xB7, U"j\u0307\u0303"}, {776, 0x8C, U"i\u0307\u0303"}, {776, 0x9B, U"m\u0303"}, {776, 0xF9, U"m\u0326"},
    {776, 0xDF, U"i\u0307\u0300"}, {776, 0xE4, U"\u012F\u0307\u0303"}, {777, 0x8C, U"i\u0307\u0301"},
    {777, 0xE9, U"i\u0307\u0300"}, {777, 0xEB, U"\u012F\u0307\u0301"}, {778, 0xFE, U"j\u0307\u0303"},
    {778, 0xF1, U"\u0105\u0303"}, {778, 0xF5, U"m\u0303"},
};

TEST(SbcsLithuanian, SequenceCells) {
  for (const SequenceCase& c : kSequences) {
    // The braces around the byte turn it into an int, as the stream would print an eight-bit value
    // as a character.
    EXPECT_EQ(Hex(Decode(c.page, Byte(c.byte))), Hex(Utf8(c.text))) << c.page << " byte " << int{c.byte};
    EXPECT_EQ(Hex(Encode(c.page, Utf8(c.text))), Hex(Byte(c.byte))) << c.page << " byte " << int{c.byte};
  }
}

// Each byte with a cell decodes and encodes back to itself; the cells of several code points
// are a letter the page stores and one or two marks; their counts.
TEST(SbcsLithuanian, EveryCellRoundTrips) {
  for (std::int32_t page : kPages) {
    int sequences = 0;
    for (int b = 0; b < 256; ++b) {
      const std::string text = Decode(page, Byte(b));
      if (b < 0x80) {
        EXPECT_EQ(text, Byte(b)) << page;
      }
      if (text.empty()) continue;
      ASSERT_TRUE(utf8::IsValid(text)) << page << " byte " << b;
      // The encoder must wait for the marks: writing "i" as soon as it is seen would fail for 0xA4
      // on 15904.
      EXPECT_EQ(Hex(Encode(page, text)), Hex(Byte(b))) << page << " byte " << b << " decodes to " << Hex(text);
      const std::u32string cps = CodePoints(text);
      if (cps.size() == 1) {
        if (b >= 0x80) {
          EXPECT_EQ(Mapper(page, cps[0]), b) << page << " byte " << b;
        }
        continue;
      }
      ++sequences;
      ASSERT_LE(cps.size(), 3u);
      // The letter needs a cell of its own, since it is what remains when the marks after it do
      // not compose.
      EXPECT_GE(Mapper(page, cps[0]), 0) << page << " byte " << b;
      // U+0307 is not accepted as the last mark; it occurs only between the letter and an accent.
      EXPECT_TRUE(cps.back() == 0x0300 || cps.back() == 0x0301 || cps.back() == 0x0303 || cps.back() == 0x0326);
      if (cps.size() == 3) {
        EXPECT_EQ(cps[1], 0x0307u);
      }
    }
    // Empty cells are skipped above without complaint, so this count is what notices a sequence
    // that was lost.
    EXPECT_EQ(sequences, page == 777 ? 33 : 34) << page;
  }
}

// The mapper stores exactly the code points of the cells of one code point; the encoder
// drops every other code point, and marks and U+0307 that compose with nothing.
TEST(SbcsLithuanian, OtherCodePointsAreDropped) {
  for (std::int32_t page : kPages) {
    std::set<char32_t> held;
    for (int b = 0; b < 256; ++b) {
      const std::u32string cps = CodePoints(Decode(page, Byte(b)));
      if (cps.size() == 1) held.insert(cps[0]);
    }
    std::string all;
    std::string expected;
    for (char32_t cp = 0; cp <= 0xFFFF; ++cp) {
      if (cp >= 0xD800 && cp <= 0xDFFF) continue;
      const std::int32_t m = Mapper(page, cp);
      ASSERT_EQ(m >= 0, held.count(cp) != 0) << page << " U+" << std::hex << +cp;
      // The marks go into the input too, though they must add nothing to the output.
      utf8::Append(all, cp);
      if (cp >= 0x0300 && cp <= 0x036F) {
        ASSERT_EQ(m, -1) << page;
      } else if (m >= 0) {
        expected.push_back(static_cast<char>(m));
      }
    }
    EXPECT_TRUE(Encode(page, all) == expected) << page;
    // Values the loop leaves out. A mapper that cut its argument to 16 bits would take 0x10000 for
    // U+0000 and find a cell.
    for (std::uint32_t cp : {0xD800u, 0x10000u, 0x10FFFFu, 0x110000u}) EXPECT_EQ(Mapper(page, cp), -1) << page;
  }
}

const DecodeCase kDecodeCases[] = {
    {"i with dot and tilde", 15904, "\xA4", U"i\u0307\u0303"},
    {"LST1564 has no cells 0x80-0x9F", 1564, "\x80\x82\x9F", U""},
    {"euro sign", 15904, "\x80", U"\u20AC"},
    {"empty cell", 15904, "a\x81" "b", U"ab"},
    {"ASCII copied", 776, "Ab", U"Ab"},
};

// A later accent replaces an earlier one: U+0105 with acute would be 0xE7, but the tilde after it
// makes 0xB1. A mark that does not fit blocks the ones behind it, so m with comma below and tilde
// ends as "m". The next letter starts afresh.
const EncodeCase kEncodeCases[] = {
    {"i, dot and tilde", 15904, U"i\u0307\u0303", "\xA4"},
    {"dot alone is dropped", 15904, U"i\u0307", "i"},
    {"no i with tilde without dot", 15904, U"i\u0303", "i"},
    {"j, dot and tilde", 15904, U"j\u0307\u0303", "\xB7"},
    {"j, dot and tilde", 1564, U"j\u0307\u0303", "\xB7"},
    {"no j, dot and acute", 15904, U"j\u0307\u0301", "j"},
    {"no j, dot and acute", 1564, U"j\u0307\u0301", "j"},
    {"j takes no dot on CP777", 777, U"j\u0307\u0303", "j"},
    {"j, dot and tilde", 778, U"j\u0307\u0303", "\xFE"},
    {"m with comma below", 776, U"m\u0326", "\xF9"},
    {"m with tilde", 776, U"m\u0303", "\x9B"},
    {"comma below blocks the tilde", 15904, U"m\u0326\u0303", "m"},
    {"comma below blocks the tilde", 1564, U"m\u0326\u0303", "m"},
    {"comma below blocks the tilde", 777, U"m\u0326\u0303", "m"},
    {"comma below blocks the tilde", 778, U"m\u0326\u0303", "m"},
    {"mark at the start", 15904, U"\u0301", ""},
    {"mark after a letter without such a cell", 15904, U"A\u0301", "A"},
    {"a with ogonek, acute, tilde: the last mark wins", 15904, U"\u0105\u0301\u0303", "\xB1"},
    {"a with ogonek and acute", 15904, U"\u0105\u0301", "\xE7"},
    {"a with ogonek", 15904, U"\u0105", "\xE0"},
    {"ogonek mark blocks the accent", 15904, U"a\u0328\u0301", "a"},
    {"no decomposed E with dot", 15904, U"E\u0307", "E"},
    {"euro sign", 15904, U"\u20AC", "\x80"},
    {"no euro sign", 1564, U"\u20AC", ""},
    {"dot after a letter that takes none", 15904, U"a\u0307\u0303", "a"},
    {"two letters with accents", 15904, U"\u0105\u0303\u0119\u0301", "\xB1\xB2"},
};

TEST(SbcsLithuanian, Cases) {
  RunCases(kDecodeCases);
  RunCases(kEncodeCases);
}

}  // namespace sbcs_lithuanian_test
}  // namespace orv::sbcs::testing
