// ISO 6937 and T.61 pages: prefix pairs, the page tables, the prefix decoder and encoder.
#include "codepages/iso6937.h"

#include <gtest/gtest.h>

#include <set>

#include "codepages/sbcs_test_support.h"
#include "platform/utf8.h"

namespace orv::sbcs::testing {
namespace sbcs_iso6937_test {

using namespace std::string_view_literals;

// Checks pages 20269, 20261, 99 and 617 in both directions, with kPairs as the shared reference
// for letters that take two bytes. PrefixPairs sends each row through the decoder, the encoder and
// the one-byte mapper. TablesRoundTrip first learns from the decoder which code points sit in
// single bytes, then holds the mapper and the encoder to that set over U+0000 to U+FFFF, with the
// pairs taken out. Cases adds literal input for what the rows can't show, such as broken pairs and
// malformed UTF-8.
struct Pair {
  // First byte of the pair. The rows use 0xC1 to 0xCF without 0xC9 and 0xCC, which combine with
  // nothing.
  std::uint8_t prefix;
  // A letter, or a space for the spacing form of the accent: 0xC2 with a space is U+00B4.
  char base;
  // The precomposed letter as one code point. It has to be unique in the table, because the
  // encoder is expected to give back exactly this row's bytes.
  char32_t codePoint;
};

// The accent groups are not quite regular: small g with cedilla stands under 0xC2, while capital G
// with cedilla stands under 0xCB. A new row also changes the count that PrefixPairs asserts.
constexpr Pair kPairs[] = {
    {0xC1, 'A', 0x00C0}, {0xC1, 'E', 0x00C8}, {0xC1, 'I', 0x00CC}, {0xC1, 'O', 0x00D2}, {0xC1, 'U', 0x00D9},
    {0xC1, 'a', 0x00E0}, {0xC1, 'e', 0x00E8}, {0xC1, 'i', 0x00EC}, {0xC1, 'o', 0x00F2}, {0xC1, 'u', 0x00F9},
    {0xC2, ' ', 0x00B4}, {0xC2, 'A', 0x00C1}, {0xC2, 'C', 0x0106}, {0xC2, 'E', 0x00C9}, {0xC2, 'I', 0x00CD},
    {0xC2, 'L', 0x0139}, {0xC2, 'N', 0x0143}, {0xC2, 'O', 0x00D3}, {0xC2, 'R', 0x0154}, {0xC2, 'S', 0x015A},
    {0xC2, 'U', 0x00DA}, {0xC2, 'Y', 0x00DD}, {0xC2, 'Z', 0x0179}, {0xC2, 'a', 0x00E1}, {0xC2, 'c', 0x0107},
    {0xC2, 'e', 0x00E9}, {0xC2, 'g', 0x0123}, {0xC2, 'i', 0x00ED}, {0xC2, 'l', 0x013A}, {0xC2, 'n', 0x0144},
    {0xC2, 'o', 0x00F3}, {0xC2, 'r', 0x0155}, {0xC2, 's', 0x015B}, {0xC2, 'u', 0x00FA}, {0xC2, 'y', 0x00FD},
    {0xC2, 'z', 0x017A}, {0xC3, 'A', 0x00C2}, {0xC3, 'C', 0x0108}, {0xC3, 'E', 0x00CA}, {0xC3, 'G', 0x011C},
    {0xC3, 'H', 0x0124}, {0xC3, 'I', 0x00CE}, {0xC3, 'J', 0x0134}, {0xC3, 'O', 0x00D4}, {0xC3, 'S', 0x015C},
    {0xC3, 'U', 0x00DB}, {0xC3, 'W', 0x0174}, {0xC3, 'Y', 0x0176}, {0xC3, 'a', 0x00E2}, {0xC3, 'c', 0x0109},
    {0xC3, 'e', 0x00EA}, {0xC3, 'g', 0x011D}, {0xC3, 'h', 0x0125}, {0xC3, 'i', 0x00EE}, {0xC3, 'j', 0x0135},
    {0xC3, 'o', 0x00F4}, {0xC3, 's', 0x015D}, {0xC3, 'u', 0x00FB}, {0xC3, 'w', 0x0175}, {0xC3, 'y', 0x0177},
    {0xC4, 'A', 0x00C3}, {0xC4, 'I', 0x0128}, {0xC4, 'N', 0x00D1}, {0xC4, 'O', 0x00D5}, {0xC4, 'U', 0x0168},
    {0xC4, 'a', 0x00E3}, {0xC4, 'i', 0x0129}, {0xC4, 'n', 0x00F1}, {0xC4, 'o', 0x00F5}, {0xC4, 'u', 0x0169},
    {0xC5, ' ', 0x00AF}, {0xC5, 'A', 0x0100}, {0xC5, 'E', 0x0112}, {0xC5, 'I', 0x012A}, {0xC5, 'O', 0x014C},
    {0xC5, 'U', 0x016A}, {0xC5, 'a', 0x0101}, {0xC5, 'e', 0x0113}, {0xC5, 'i', 0x012B}, {0xC5, 'o', 0x014D},
    {0xC5, 'u', 0x016B}, {0xC6, ' ', 0x02D8}, {0xC6, 'A', 0x0102}, {0xC6, 'G', 0x011E}, {0xC6, 'U', 0x016C},
    {0xC6, 'a', 0x0103}, {0xC6, 'g', 0x011F}, {0xC6, 'u', 0x016D}, {0xC7, ' ', 0x02D9}, {0xC7, 'C', 0x010A},
    {0xC7, 'E', 0x0116}, {0xC7, 'G', 0x0120}, {0xC7, 'I', 0x0130}, {0xC7, 'Z', 0x017B}, {0xC7, 'c', 0x010B},
    {0xC7, 'e', 0x0117}, {0xC7, 'g', 0x0121}, {0xC7, 'z', 0x017C}, {0xC8, ' ', 0x00A8}, {0xC8, 'A', 0x00C4},
    {0xC8, 'E', 0x00CB}, {0xC8, 'I', 0x00CF}, {0xC8, 'O', 0x00D6}, {0xC8, 'U', 0x00DC}, {0xC8, 'Y', 0x0178},
    {0xC8, 'a', 0x00E4}, {0xC8, 'e', 0x00EB}, {0xC8, 'i', 0x00EF}, {0xC8, 'o', 0x00F6}, {0xC8, 'u', 0x00FC},
    {0xC8, 'y', 0x00FF}, {0xCA, ' ', 0x02DA}, {0xCA, 'A', 0x00C5}, {0xCA, 'U', 0x016E}, {0xCA, 'a', 0x00E5},
    {0xCA, 'u', 0x016F}, {0xCB, ' ', 0x00B8}, {0xCB, 'C', 0x00C7}, {0xCB, 'G', 0x0122}, {0xCB, 'K', 0x0136},
    {0xCB, 'L', 0x013B}, {0xCB, 'N', 0x0145}, {0xCB, 'R', 0x0156}, {0xCB, 'S', 0x015E}, {0xCB, 'T', 0x0162},
    {0xCB, 'c', 0x00E7}, {0xCB, 'k', 0x0137}, {0xCB, 'l', 0x013C}, {0xCB, 'n', 0x0146}, {0xCB, 'r', 0x0157},
    {0xCB, 's', 0x015F}, {0xCB, 't', 0x0163}, {0xCD, ' ', 0x02DD}, {0xCD, 'O', 0x0150}, {0xCD, 'U', 0x0170},
    {0xCD, 'o', 0x0151}, {0xCD, 'u', 0x0171}, {0xCE, ' ', 0x02DB}, {0xCE, 'A', 0x0104}, {0xCE, 'E', 0x0118},
    {0xCE, 'I', 0x012E}, {0xCE, 'U', 0x0172}, {0xCE, 'a', 0x0105}, {0xCE, 'e', 0x0119}, {0xCE, 'i', 0x012F},
    {0xCE, 'u', 0x0173}, {0xCF, ' ', 0x02C7}, {0xCF, 'C', 0x010C}, {0xCF, 'D', 0x010E}, {0xCF, 'E', 0x011A},
    {0xCF, 'L', 0x013D}, {0xCF, 'N', 0x0147}, {0xCF, 'R', 0x0158}, {0xCF, 'S', 0x0160}, {0xCF, 'T', 0x0164},
    {0xCF, 'Z', 0x017D}, {0xCF, 'c', 0x010D}, {0xCF, 'd', 0x010F}, {0xCF, 'e', 0x011B}, {0xCF, 'l', 0x013E},
    {0xCF, 'n', 0x0148}, {0xCF, 'r', 0x0159}, {0xCF, 's', 0x0161}, {0xCF, 't', 0x0165}, {0xCF, 'z', 0x017E},
};

// The count form keeps Byte(0) a string of one NUL; built from a C string it would be empty.
std::string Byte(int b) {
  return std::string(1, static_cast<char>(b));
}

// The braces make a list of two characters. With parentheses the prefix would be taken as a repeat
// count for the base.
std::string PairBytes(const Pair& p) {
  return std::string{static_cast<char>(p.prefix), p.base};
}

// Page 617 is reached through the default, so a page number without its own case would be tested
// against the mapper of 617.
MapperFunction Mapper(std::int32_t page) {
  switch (page) {
    case 20269:
      return &UnicodeCharToCp20269;
    case 20261:
      return &UnicodeCharToCp20261;
    case 99:
      return &UnicodeCharToCp99;
    default:
      return &UnicodeCharToCp617;
  }
}

TEST(SbcsIso6937, PrefixPairs) {
  // The loop below passes on whatever rows there are, so the count is what notices a lost or
  // doubled one.
  ASSERT_EQ(std::size(kPairs), 165u);
  for (const Pair& p : kPairs) {
    const std::string text = Utf8(std::u32string(1, p.codePoint));
    for (std::int32_t page : {20269, 20261, 99}) {
      EXPECT_EQ(Hex(Decode(page, PairBytes(p))), Hex(text)) << page << " " << Hex(PairBytes(p));
      EXPECT_EQ(Hex(Encode(page, text)), Hex(PairBytes(p))) << page << " " << Hex(text);
      // The mapper answers for single bytes only. A letter that needs a prefix counts as not
      // stored there, and the pair has to come from the encoder.
      EXPECT_EQ(Mapper(page)(p.codePoint), -1) << page;
    }
    // The 7-bit page writes the pair too and reads back the base alone.
    EXPECT_EQ(Hex(Encode(617, text)), Hex(PairBytes(p))) << Hex(text);
    // The round trip loses the accent on this page: U+00E9 is written as 0xC2 0x65 and read back
    // as "e".
    EXPECT_EQ(Decode(617, PairBytes(p)), std::string(1, p.base));
  }
}

// Each byte with a cell decodes to one code point and encodes back; the mapper stores exactly
// the code points of the cells, and the encoder writes nothing for the others but pairs.
TEST(SbcsIso6937, TablesRoundTrip) {
  std::set<char32_t> paired;
  for (const Pair& p : kPairs) paired.insert(p.codePoint);
  for (std::int32_t page : {20269, 20261, 99, 617}) {
    // Filled from the decoder afresh for each page, so the mapper is compared with what the page
    // really decodes to.
    std::set<char32_t> held;
    for (int b = 0; b < 256; ++b) {
      const std::string text = Decode(page, Byte(b));
      // A prefix with no byte after it leaves no text. The range takes in 0xC9 and 0xCC, which are
      // prefixes too although they have no rows in kPairs.
      if (b >= 0xC1 && b <= 0xCF) {
        EXPECT_EQ(text, "") << page << " prefix " << b;
      }
      if (page == 617 && b >= 0x80) {
        EXPECT_EQ(text, "") << b;
      }
      if (text.empty()) continue;
      // Has to stop the test on failure, as the next line reads only the first code point and
      // would ignore the rest.
      ASSERT_EQ(utf8::Length(text), 1u) << page << " byte " << b;
      const char32_t cp = utf8::Decode(text, 0).value;
      held.insert(cp);
      // A code point is stored either in one byte or as a pair, not both; otherwise the encoder
      // would have two answers.
      EXPECT_EQ(paired.count(cp), 0u) << page << " byte " << b;
      // This also rules out two bytes with the same code point on one page, since the mapper can
      // return only one of them.
      EXPECT_EQ(Mapper(page)(cp), b) << page << " byte " << b;
      EXPECT_EQ(Hex(Encode(page, text)), Hex(Byte(b))) << page << " byte " << b;
    }
    std::string all;
    std::string expected;
    for (char32_t cp = 0; cp <= 0xFFFF; ++cp) {
      // Surrogates have no well-formed UTF-8, and the encoder input built here is meant to be
      // well-formed.
      if (cp >= 0xD800 && cp <= 0xDFFF) continue;
      const std::int32_t m = Mapper(page)(cp);
      // Tests both directions: a cell the mapper misses and a code point it wrongly accepts. The
      // plus sign turns the character type into a plain integer, so that the stream prints a
      // number.
      ASSERT_EQ(m >= 0, held.count(cp) != 0) << page << " U+" << std::hex << +cp;
      // Pairs are left out of the long string but not out of the check above, which demands -1 for
      // them because no single byte holds them.
      if (paired.count(cp) != 0) continue;
      utf8::Append(all, cp);
      // Up to U+0022 the same byte is expected without asking the mapper. From U+0023 on the page
      // decides: 20261 turns "#" into 0xA6.
      if (cp <= 0x22)
        expected.push_back(static_cast<char>(cp));
      else if (m >= 0)
        expected.push_back(static_cast<char>(m));
    }
    // Compared as a plain truth value, since a failed EXPECT_EQ would print both very long
    // strings.
    EXPECT_TRUE(Encode(page, all) == expected) << page;
  }
}

// A waiting prefix is replaced by a later one: in 0xC1 0xC2 0x65 the 0xC1 is lost and 0xC2 0x65
// gives U+00E9. The literal with "b" is split because a hex escape would otherwise swallow the
// letter as another digit.
const DecodeCase kDecodeCases[] = {
    {"e with acute", 20269, "\xC2\x65", U"\u00E9"},
    {"spacing diaeresis", 20269, "\xC8\x20", U"\u00A8"},
    {"g with cedilla from the acute prefix", 20269, "\xC2\x67", U"\u0123"},
    {"G with cedilla", 20269, "\xCB\x47", U"\u0122"},
    {"dotted capital I", 20269, "\xC7\x49", U"\u0130"},
    {"no dotted small i", 20269, "\xC7\x69", U"i"},
    // A prefix that forms no pair with the next byte is dropped; the byte is kept.
    {"no acute x: the x is kept", 20269, "\xC2\x78", U"x"},
    {"line break after a prefix is kept", 20269, "a\xC2\x0A" "b", U"a\nb"},
    {"line break after a prefix is kept", 20261, "\xC8\x0D\x0A", U"\r\n"},
    {"prefix 0xC9 combines with nothing", 20269, "\xC9\x61", U"a"},
    {"prefix 0xCC combines with nothing", 99, "\xCC\x61", U"a"},
    {"no spacing grave", 20269, "\xC1\x20", U" "},
    {"prefix before a high byte", 20269, "\xC2\xB0", U"\u00B0"},
    {"only the last of several prefixes counts", 20269, "\xC1\xC2\x65", U"\u00E9"},
    {"prefix at the end", 20269, "ab\xC8", U"ab"},
    {"grave accent", 20269, "\x60", U"`"},
    {"grave accent", 99, "\x60", U"`"},
    {"no grave accent", 20261, "\x60", U""},
    {"euro sign", 20269, "\xA4", U"\u20AC"},
    {"dollar sign", 99, "\xA4", U"$"},
    {"number and dollar signs empty", 20261, "\x23\x24", U""},
    {"C1 controls", 20269, "\x80\x9F", U"\u0080\u009F"},
    {"pairs do not reach the next call", 20269, "\xC2", U""},
    {"7-bit page drops the prefix", 617, "\xC2\x65", U"e"},
    {"currency sign", 617, "\x24", U"\u00A4"},
};

// Only the precomposed letter becomes a pair; "e" followed by U+0301 gives a bare "e". The NUL row
// needs the sv suffix, as a view made from a plain literal would end at the NUL and be empty.
const EncodeCase kEncodeCases[] = {
    {"e with acute", 20269, U"\u00E9", "\xC2\x65"},
    {"spacing acute", 20269, U"\u00B4", "\xC2\x20"},
    {"number and dollar signs", 20269, U"#$", "#$"},
    {"number and dollar signs", 20261, U"#$", "\xA6\xA4"},
    {"number and dollar signs", 99, U"#$", "\xA6\xA4"},
    {"euro sign", 20269, U"\u20AC", "\xA4"},
    {"decomposed letter keeps its base", 20269, U"e\u0301", "e"},
    {"decomposed letter keeps its base", 20261, U"e\u0301", "e"},
    {"decomposed letter keeps its base", 99, U"e\u0301", "e"},
    {"decomposed letter keeps its base", 617, U"e\u0301", "e"},
    {"7-bit page writes the pair", 617, U"\u00E9", "\xC2\x65"},
    {"7-bit page cannot store the dollar sign", 617, U"$\u00A4", "\x24"},
    {"controls and quotation mark copied", 617, U"\u0001\"", "\x01\""},
    {"C1 controls", 20261, U"\u0080\u009F", "\x80\x9F"},
    {"ISO 6937 has C1 controls", 20269, U"\u0080", "\x80"},
    {"NUL", 99, U"\0"sv, "\0"sv},
};

// Input is given as bytes, since malformed UTF-8 can't be written as code points. Output can be
// longer than input: five stray 0xE9 bytes become ten, so a buffer sized to the input would be too
// small.
const RawEncodeCase kRawCases[] = {
    {"a stray byte read as U+00E9 gives two bytes", 20269, "\xE9", "\xC2\x65"},
    {"a stray byte read as U+00E9 gives two bytes", 20261, "\xE9", "\xC2\x65"},
    {"a stray byte read as U+00E9 gives two bytes", 99, "\xE9", "\xC2\x65"},
    {"a stray byte read as U+00E9 gives two bytes", 617, "\xE9", "\xC2\x65"},
    {"many stray bytes", 20269, "\xE9\xE9\xE9\xE9\xE9", "\xC2\x65\xC2\x65\xC2\x65\xC2\x65\xC2\x65"},
    {"overlong NUL", 20269, "\xC0\x80", "\0"sv},
    {"surrogate", 20269, "\xED\xA0\x80", ""},
};

TEST(SbcsIso6937, Cases) {
  RunCases(kDecodeCases);
  RunCases(kEncodeCases);
  RunCases(kRawCases);
}

}  // namespace sbcs_iso6937_test
}  // namespace orv::sbcs::testing
