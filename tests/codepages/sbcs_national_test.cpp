// National and vendor pages: HP, PT, Greek, Hebrew, Japanese, Thai, Georgian, Arabic,
// Vietnamese, Cyrillic, Armenian, German, Brazilian, INIS and DEC sets.
#include <gtest/gtest.h>

#include "codepages/sbcs_test_support.h"

namespace orv::sbcs::testing {
namespace sbcs_national_test {

using namespace std::string_view_literals;

// Cells that differ from the page's reference table: {page, byte, code point}.
constexpr ListedCell kChangedCells[] = {
    {1051, 0xF6, 0x00AD}, {22009, 0xBA, 0x20AC}, {22009, 0xF6, 0x00AD}, {22003, 0xA1, 0x00C7}, {22003, 0xA2, 0x011E}, {22003, 0xF6, 0x2014},
    {22003, 0xDB, 0x0130}, {22003, 0xDC, 0x00D6}, {22003, 0xDD, 0x015E}, {22003, 0xDE, 0x00DC}, {22003, 0xDF, 0x00E7},
    {22003, 0xE0, 0x011F}, {22003, 0xFB, 0x0131}, {22003, 0xFC, 0x00F6}, {22003, 0xFD, 0x015F}, {22003, 0xFE, 0x00FC},
    {1289, 0xA1, 0x00A1}, {1289, 0xA8, 0x00A4}, {1289, 0xAA, 0x00AA}, {1289, 0xBA, 0x00BA}, {1289, 0xBF, 0x00BF},
    {1100, 0xA8, 0x00A4}, {1100, 0xD7, 0x0152}, {1100, 0xDD, 0x0178}, {1100, 0xF7, 0x0153}, {1100, 0xFD, 0x00FF},
    {1288, 0xA8, 0x00A4}, {1288, 0xAE, 0x0130}, {1288, 0xBE, 0x0131}, {1288, 0xD7, 0x0152}, {1288, 0xDD, 0x0178},
    {1288, 0xF7, 0x0153}, {1288, 0xFD, 0x00FF}, {50222, 0x5C, 0x00A5}, {50222, 0x7E, 0x203E}, {709, 0x75, 0x00A0},
    {709, 0x76, 0xFE73}, {709, 0x77, 0xFEF5}, {709, 0x78, 0xFEF7}, {709, 0x79, 0xFEF9}, {709, 0x7A, 0xFEFB},
    {20147, 0x5C, 0x0403}, {20147, 0x5D, 0x040C}, {20147, 0x7C, 0x0453}, {20147, 0x7D, 0x045C}, {6630, 0x40, 0x00A7},
    {6630, 0x5B, 0x00C4}, {6630, 0x5C, 0x00D6}, {6630, 0x5D, 0x00DC}, {6630, 0x7B, 0x00E4}, {6630, 0x7C, 0x00F6},
    {6630, 0x7D, 0x00FC}, {6630, 0x7E, 0x00DF}, {6630, 0xA7, 0x0040}, {6630, 0xC4, 0x005B}, {6630, 0xD6, 0x005C},
    {6630, 0xDC, 0x005D}, {6630, 0xDF, 0x007E}, {6630, 0xE4, 0x007B}, {6630, 0xF6, 0x007C}, {6630, 0xFC, 0x007D},
    {6631, 0xC4, 0x00C4}, {6631, 0xD6, 0x00D6}, {6631, 0xDC, 0x00DC}, {6631, 0xDF, 0x00DF}, {6631, 0xE4, 0x00E4},
    {6631, 0xF6, 0x00F6}, {6631, 0xFC, 0x00FC}, {3847, 0xB5, 0x03BC}, {3847, 0xD7, 0x0152}, {3847, 0xF7, 0x0153},
    // Cells of pages given as grids, and of the published tables they are built on.
    {1051, 0x80, 0x0080}, {1051, 0xA1, 0x00C0}, {1051, 0xAF, 0x20A4}, {1051, 0xFE, 0x00B1}, {22001, 0xBC, 0x03CA},
    {22001, 0xDB, 0x03AC}, {22001, 0xFE, 0x03F3}, {154, 0x80, 0x0496}, {154, 0xB9, 0x2116}, {154, 0xFF, 0x044F},
    {171, 0x82, 0x201A}, {171, 0xA1, 0x0531}, {171, 0xF8, 0x0589}, {181, 0x80, 0x10C2}, {181, 0xB3, 0x2160},
    {181, 0xFF, 0x10EF}, {123, 0xA8, 0x207D}, {123, 0xDE, 0x00B0}, {123, 0xFF, 0x25A0}, {928, 0xA1, 0x2018},
    {928, 0xB4, 0x0384}, {928, 0xFE, 0x03CE}, {1287, 0x9F, 0x009F}, {1287, 0xA8, 0x00A4}, {1287, 0xC0, 0x03CA},
    {1287, 0xFD, 0x0384}, {1289, 0xE0, 0x05D0}, {1289, 0xFA, 0x05EA}, {620, 0xA1, 0x0E01}, {620, 0xDA, 0x0E3A},
    {620, 0xDF, 0x0E3F}, {620, 0xFB, 0x0E5B}, {80000, 0x80, 0x20AC}, {80000, 0xC7, 0x10F1}, {80000, 0xFD, 0x2116},
    {80001, 0x8A, 0x0160}, {80001, 0xE6, 0x00E6}, {80002, 0xE6, 0x10F6}, {80002, 0xE7, 0x00E7}, {80002, 0x9F, 0x0178},
    {3021, 0x80, 0x0410}, {3021, 0xE1, 0x00DF}, {3021, 0xFF, 0x00A0}, {1048, 0x80, 0x0402}, {1048, 0xA1, 0x04B0},
    {1048, 0xBD, 0x04A2}, {34002, 0xA1, 0x058E}, {34002, 0xFE, 0x055A}, {34001, 0x80, 0x0531}, {34001, 0xDC, 0x058E},
    {34001, 0xFF, 0x00A0}, {3848, 0xA1, 0x00C0}, {3848, 0xB5, 0x0152}, {3848, 0xDF, 0x00B1}, {1100, 0xA1, 0x00A1},
    {960, 0x60, 0x05D0}, {960, 0x7A, 0x05EA}, {927, 0x24, 0x00A4}, {927, 0x41, 0x0391}, {927, 0x7E, 0x203E},
    {50223, 0x21, 0x3002}, {50223, 0x5F, 0x309C}, {449, 0x28, 0x0029}, {449, 0x29, 0x0028}, {449, 0x2C, 0x060C},
    {449, 0x3F, 0x061F}, {449, 0x7B, 0x007D}, {449, 0x7D, 0x007B}, {709, 0x72, 0x0652}, {20146, 0x22, 0x00BB},
    {20146, 0x40, 0x0416}, {20146, 0x7E, 0x0447}, {5427, 0x40, 0x044E}, {5427, 0x7E, 0x0427}, {34000, 0x21, 0x0531},
    {34000, 0x4D, 0x002C}, {34000, 0x7A, 0x2033}, {34005, 0x21, 0x058E}, {34005, 0x24, 0x0029}, {34005, 0x25, 0x0028},
    {34005, 0x2B, 0x002C}, {34005, 0x7E, 0x055A}, {50222, 0xA1, 0xFF61}, {50222, 0xDF, 0xFF9F}, {54281, 0xA1, 0x0060},
    {54281, 0xA4, 0x007E}, {54281, 0xBF, 0x003B}, {54281, 0xF1, 0x03BF}, {54281, 0xF2, 0x03BE}, {54271, 0xC0, 0x0491},
    {54271, 0xDB, 0x005B}, {54271, 0xF3, 0x046A}, {20250, 0xBA, 0x03B1}, {20250, 0xDF, 0x222B}, {20250, 0xFE, 0x03C0},
    {20251, 0xAC, 0x221A}, {20251, 0xC0, 0x044E}, {20251, 0xFE, 0x0427}, {5712, 0x01, 0x00DA}, {5712, 0x80, 0x00C0},
    {5712, 0xFF, 0x1ED0}, {5713, 0x02, 0x1EB2}, {5713, 0x80, 0x1EA0}, {5713, 0xFF, 0x1EEE},
};

// Empty cells: {page, first byte, last byte}.
struct EmptyRange {
  std::int32_t page;
  std::uint8_t first;
  std::uint8_t last;
};
constexpr EmptyRange kEmptyCells[] = {
    {22003, 0xB0, 0xB0}, {22003, 0xB4, 0xB5}, {22003, 0xC0, 0xC0}, {22003, 0xC3, 0xC3}, {22003, 0xCE, 0xCF},
    {22003, 0xDA, 0xDA}, {928, 0x80, 0x9F}, {928, 0xA4, 0xA5}, {928, 0xAA, 0xAA}, {54281, 0x3B, 0x3B},
    {54281, 0x60, 0x60}, {54281, 0x7E, 0x7E}, {54281, 0x80, 0x9F}, {1289, 0xA0, 0xA0}, {1289, 0xA4, 0xA4},
    {1289, 0xA6, 0xA6}, {1289, 0xAC, 0xAF}, {1289, 0xB4, 0xB4}, {1289, 0xB8, 0xB8}, {1289, 0xBE, 0xBE},
    {1289, 0xDF, 0xDF}, {1289, 0xFD, 0xFE}, {1100, 0xA0, 0xA0}, {1100, 0xA4, 0xA4}, {1100, 0xA6, 0xA6},
    {1100, 0xAC, 0xAF}, {1100, 0xB4, 0xB4}, {1100, 0xB8, 0xB8}, {1100, 0xBE, 0xBE}, {1100, 0xD0, 0xD0},
    {1100, 0xDE, 0xDE}, {1100, 0xF0, 0xF0}, {1100, 0xFE, 0xFF}, {1288, 0xA4, 0xA4}, {1288, 0xA6, 0xA6},
    {1288, 0xAC, 0xAD}, {1288, 0xAF, 0xAF}, {1288, 0xB4, 0xB4}, {1288, 0xB8, 0xB8}, {1288, 0xFF, 0xFF},
    {50222, 0x80, 0xA0}, {50222, 0xE0, 0xFF}, {6630, 0x80, 0x9F}, {3847, 0x80, 0x9F},
    {1051, 0xFF, 0xFF}, {22009, 0xFF, 0xFF}, {620, 0x80, 0xA0}, {620, 0xDB, 0xDE}, {620, 0xFC, 0xFF},
    {6631, 0x80, 0xC3}, {6631, 0xFD, 0xFF}, {3848, 0x80, 0x9F}, {3848, 0xE0, 0xFF}, {34002, 0x80, 0x9F},
    {34002, 0xFF, 0xFF}, {34001, 0xB0, 0xDB}, {123, 0x80, 0x9F}, {1048, 0x98, 0x98}, {20250, 0x80, 0xB9},
    {20251, 0x80, 0xAB}, {54271, 0x80, 0xBF}, {50223, 0x60, 0x7E}, {449, 0x73, 0x7A}, {709, 0x73, 0x74},
    {34005, 0x7F, 0x7F}, {54281, 0xFF, 0xFF},
};

TEST(SbcsNational, ListedCells) {
  CheckCells(kChangedCells);
  for (const EmptyRange& r : kEmptyCells)
    for (int b = r.first; b <= r.last; ++b)
      EXPECT_EQ(Hex(Decode(r.page, std::string(1, static_cast<char>(b)))), Hex(""))
          << "page " << r.page << " byte " << b;
}

TEST(SbcsNational, SevenBitPagesDropTheHighHalfAndMovedAscii) {
  for (std::int32_t page : {960, 927, 50223, 449, 709, 20146, 20147, 34000, 34005, 5427}) {
    std::string high;
    for (int b = 0x80; b < 0x100; ++b) high.push_back(static_cast<char>(b));
    EXPECT_EQ(Decode(page, high), "") << page;
    // A US-ASCII character whose byte holds another character cannot be stored.
    for (int b = 0x20; b < 0x7F; ++b) {
      const std::string byte(1, static_cast<char>(b));
      if (Decode(page, byte) != byte) {
        const std::string stored = Encode(page, byte);
        EXPECT_NE(stored, byte) << page << " U+" << std::hex << b;
        if (!stored.empty()) {
          EXPECT_EQ(Decode(page, stored), byte) << page << " U+" << std::hex << b;
        }
      }
    }
  }
}

const DecodeCase kDecodeCases[] = {
    {"Greek alpha", 927, "\x41", U"\u0391"},
    {"high half gives nothing", 927, "A\xC1" "B", U"\u0391\u0392"},
    {"yen and overline", 50222, "\x5C\x7E", U"\u00A5\u203E"},
    {"last katakana, then nothing", 50222, "\xDF\xE0", U"\uFF9F"},
    {"INIS drops", 20250, "\x21\x40\x7B" "a", U"a"},
    {"INIS-CYRILLIC drops", 20251, "\x21\x40\x7B" "a", U"a"},
    {"NUL", 34005, "\0"sv, U"\0"sv},
    {"ARMSCII-7 has no DEL", 34005, "\x7F\x80", U""},
    {"ARMSCII-8 parentheses and comma", 34002, "\xA5\xA4\xAB", U"(),"},
    {"MIK byte of beta", 3021, "\xE1", U"\u00DF"},
    {"VSCII acute", 5712, "\xB3", U"\u0301"},
    {"VSCII letter in C0", 5712, "\x01", U"\u00DA"},
    {"DRV8 exchanged pair", 6630, "\x40\xA7", U"\u00A7@"},
    {"omicron before xi", 54281, "\xF1\xF2", U"\u03BF\u03BE"},
    {"soft hyphen", 1051, "\xF6", U"\u00AD"},
    {"euro sign", 22009, "\xBA", U"\u20AC"},
    {"currency sign", 1051, "\xBA", U"\u00A4"},
};

const EncodeCase kEncodeCases[] = {
    {"Greek alpha", 927, U"\u0391", "\x41"},
    {"Latin A cannot be stored", 927, U"A", ""},
    {"yen and overline", 50222, U"\u00A5\u203E", "\x5C\x7E"},
    {"backslash and tilde cannot be stored", 50222, U"\\~", ""},
    {"INIS drops", 20250, U"!@{a", "a"},
    {"INIS-CYRILLIC drops", 20251, U"!@{a", "a"},
    {"NUL", 50223, U"\0"sv, "\0"sv},
    {"ARMSCII-8 writes ASCII", 34002, U"(),", "(),"},
    {"ARMSCII-7 parentheses and comma", 34005, U"(),", "\x25\x24\x2B"},
    {"ARMSCII-7 cannot store DEL", 34005, U"a\u007Fb", ""},
    {"MIK beta", 3021, U"\u03B2", "\xE1"},
    {"MIK micro", 3021, U"\u03BC\u00B5", "\xE6\xE6"},
    {"MIK ohm", 3021, U"\u2126\u03A9", "\xEA\xEA"},
    {"MIK element of", 3021, U"\u2208\u03B5", "\xEE\xEE"},
    {"MIK n-ary sum", 3021, U"\u2211\u03A3", "\xE4\xE4"},
    {"DRV8 exchanged pair", 6630, U"@\u00A7", "\xA7\x40"},
    {"omicron before xi", 54281, U"\u03BF\u03BE", "\xF1\xF2"},
    {"no em dash", 1051, U"\u2014", ""},
    {"euro sign", 22009, U"\u20AC", "\xBA"},
    {"no euro sign", 1051, U"\u20AC", ""},
    {"ELOT-928 has no euro sign", 928, U"\u20AC\u20AF\u037A", ""},
    {"VSCII tone marks", 5712, U"a\u0300\u0309\u0303\u0301\u0323", "a\xB0\xB1\xB2\xB3\xB4"},
    {"VSCII letters in C0", 5712, U"\u00DA\u1EE4", "\x01\x02"},
    {"VSCII controls under letters are not stored", 5712, U"\u0001\u0002\u0003\u0004\u0005\u0006\u0011\u0017\u0018",
     "\x03\x18"},
    {"VISCII controls under letters are not stored", 5713, U"\u0001\u0002\u0005\u0006\u0014\u0019\u001E\u001F",
     "\x01\x1F"},
};

TEST(SbcsNational, Cases) {
  RunCases(kDecodeCases);
  RunCases(kEncodeCases);
}

// A VSCII or VISCII text keeps what it holds when written back: tone marks and the letters
// in the C0 range alike.
TEST(SbcsNational, VietnameseBytesSurviveARoundTrip) {
  for (std::int32_t page : {5712, 5713}) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(Hex(Encode(page, Decode(page, all))), Hex(all)) << page;
  }
}

}  // namespace sbcs_national_test
}  // namespace orv::sbcs::testing
