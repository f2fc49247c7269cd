// ISO/IEC 8859 and ISO-IR pages, CP1124, and the engine examples on ISO-8859-3.
#include <gtest/gtest.h>

#include "codepages/sbcs_test_support.h"

namespace orv::sbcs::testing {
namespace sbcs_iso8859_test {

// Cells listed as changes, checks or empty cells: {page, byte, code point or kEmpty}.
constexpr ListedCell kIso8859Cells[] = {
    {28593, 0xA5, kEmpty}, {28593, 0xAE, kEmpty}, {28593, 0xBE, kEmpty}, {28593, 0xC3, kEmpty}, {28593, 0xD0, kEmpty},
    {28593, 0xE3, kEmpty}, {28593, 0xF0, kEmpty}, {28596, 0xA1, kEmpty}, {28596, 0xA2, kEmpty}, {28596, 0xA3, kEmpty},
    {28596, 0xA5, kEmpty}, {28596, 0xA6, kEmpty}, {28596, 0xA7, kEmpty}, {28596, 0xA8, kEmpty}, {28596, 0xA9, kEmpty},
    {28596, 0xAA, kEmpty}, {28596, 0xAB, kEmpty}, {28596, 0xAE, kEmpty}, {28596, 0xAF, kEmpty}, {28596, 0xB0, kEmpty},
    {28596, 0xB1, kEmpty}, {28596, 0xB2, kEmpty}, {28596, 0xB3, kEmpty}, {28596, 0xB4, kEmpty}, {28596, 0xB5, kEmpty},
    {28596, 0xB6, kEmpty}, {28596, 0xB7, kEmpty}, {28596, 0xB8, kEmpty}, {28596, 0xB9, kEmpty}, {28596, 0xBA, kEmpty},
    {28596, 0xBC, kEmpty}, {28596, 0xBD, kEmpty}, {28596, 0xBE, kEmpty}, {28596, 0xC0, kEmpty}, {28596, 0xDB, kEmpty},
    {28596, 0xDC, kEmpty}, {28596, 0xDD, kEmpty}, {28596, 0xDE, kEmpty}, {28596, 0xDF, kEmpty}, {28596, 0xF3, kEmpty},
    {28596, 0xF4, kEmpty}, {28596, 0xF5, kEmpty}, {28596, 0xF6, kEmpty}, {28596, 0xF7, kEmpty}, {28596, 0xF8, kEmpty},
    {28596, 0xF9, kEmpty}, {28596, 0xFA, kEmpty}, {28596, 0xFB, kEmpty}, {28596, 0xFC, kEmpty}, {28596, 0xFD, kEmpty},
    {28596, 0xFE, kEmpty}, {28596, 0xFF, kEmpty}, {28597, 0xA1, 0x2018}, {28597, 0xA2, 0x2019}, {28597, 0xA4, 0x20AC},
    {28597, 0xA5, 0x20AF}, {28597, 0xAA, 0x037A}, {28597, 0xAF, 0x2015}, {28597, 0xAE, kEmpty}, {28597, 0xD2, kEmpty},
    {28597, 0xFF, kEmpty}, {28598, 0xAF, 0x00AF}, {28598, 0xDF, 0x2017}, {28598, 0xFD, 0x200E}, {28598, 0xFE, 0x200F},
    {28598, 0xA1, kEmpty}, {28598, 0xBF, kEmpty}, {28598, 0xC0, kEmpty}, {28598, 0xC1, kEmpty}, {28598, 0xC2, kEmpty},
    {28598, 0xC3, kEmpty}, {28598, 0xC4, kEmpty}, {28598, 0xC5, kEmpty}, {28598, 0xC6, kEmpty}, {28598, 0xC7, kEmpty},
    {28598, 0xC8, kEmpty}, {28598, 0xC9, kEmpty}, {28598, 0xCA, kEmpty}, {28598, 0xCB, kEmpty}, {28598, 0xCC, kEmpty},
    {28598, 0xCD, kEmpty}, {28598, 0xCE, kEmpty}, {28598, 0xCF, kEmpty}, {28598, 0xD0, kEmpty}, {28598, 0xD1, kEmpty},
    {28598, 0xD2, kEmpty}, {28598, 0xD3, kEmpty}, {28598, 0xD4, kEmpty}, {28598, 0xD5, kEmpty}, {28598, 0xD6, kEmpty},
    {28598, 0xD7, kEmpty}, {28598, 0xD8, kEmpty}, {28598, 0xD9, kEmpty}, {28598, 0xDA, kEmpty}, {28598, 0xDB, kEmpty},
    {28598, 0xDC, kEmpty}, {28598, 0xDD, kEmpty}, {28598, 0xDE, kEmpty}, {28598, 0xFB, kEmpty}, {28598, 0xFC, kEmpty},
    {28598, 0xFF, kEmpty}, {28601, 0xA0, 0x00A0}, {28601, 0xA1, 0x0E01}, {28601, 0xDA, 0x0E3A}, {28601, 0xDF, 0x0E3F},
    {28601, 0xFB, 0x0E5B}, {28601, 0xDB, kEmpty}, {28601, 0xDC, kEmpty}, {28601, 0xDD, kEmpty}, {28601, 0xDE, kEmpty},
    {28601, 0xFC, kEmpty}, {28601, 0xFD, kEmpty}, {28601, 0xFE, kEmpty}, {28601, 0xFF, kEmpty}, {182, 0xA8, 0x1E80},
    {182, 0xAA, 0x1E82},   {182, 0xAC, 0x1EF2},   {182, 0xAF, 0x0178},   {182, 0xB8, 0x1E81},   {182, 0xBA, 0x1E83},
    {182, 0xBC, 0x1EF3},   {182, 0xBD, 0x1E84},   {182, 0xBE, 0x1E85},   {182, 0xD0, 0x0174},   {182, 0xDE, 0x0176},
    {182, 0xF0, 0x0175},   {182, 0xFE, 0x0177},   {197, 0xA1, 0x010C},   {197, 0xA2, 0x010D},   {197, 0xA3, 0x0110},
    {197, 0xA4, 0x0111},   {197, 0xA5, 0x01E4},   {197, 0xA6, 0x01E5},   {197, 0xA8, 0x01E6},   {197, 0xAA, 0x01E7},
    {197, 0xAC, 0x01E8},   {197, 0xAE, 0x01E9},   {197, 0xAF, 0x014A},   {197, 0xB1, 0x014B},   {197, 0xB2, 0x0160},
    {197, 0xB3, 0x0161},   {197, 0xB5, 0x0166},   {197, 0xB8, 0x0167},   {197, 0xB9, 0x017D},   {197, 0xBA, 0x017E},
    {197, 0xBC, 0x01B7},   {197, 0xBD, 0x0292},   {197, 0xBE, 0x01EE},   {197, 0xBF, 0x01EF},   {209, 0xAB, 0x021E},
    {209, 0xBB, 0x021F},   {200, 0xA2, 0x04C7},   {200, 0xA3, 0x04D2},   {200, 0xA4, 0x04EC},   {200, 0xA5, 0x048C},
    {200, 0xA7, 0x04E6},   {200, 0xA8, 0x048A},   {200, 0xA9, 0x04C5},   {200, 0xAA, 0x04C9},   {200, 0xAB, 0x00AB},
    {200, 0xAC, 0x04CD},   {200, 0xAE, 0x048E},   {200, 0xAF, 0x02BC},   {200, 0xF2, 0x04C8},   {200, 0xF3, 0x04D3},
    {200, 0xF4, 0x04ED},   {200, 0xF5, 0x048D},   {200, 0xF7, 0x04E7},   {200, 0xF8, 0x048B},   {200, 0xF9, 0x04C6},
    {200, 0xFA, 0x04CA},   {200, 0xFB, 0x00BB},   {200, 0xFC, 0x04CE},   {200, 0xFE, 0x048F},   {200, 0xFF, 0x02EE},
    {201, 0xA2, 0x04D0},   {201, 0xA3, 0x04D2},   {201, 0xA4, 0x04D6},   {201, 0xA5, 0x04AA},   {201, 0xA7, 0x04E6},
    {201, 0xA8, 0x04E4},   {201, 0xA9, 0x04DC},   {201, 0xAA, 0x04A4},   {201, 0xAB, 0x04F8},   {201, 0xAC, 0x04DE},
    {201, 0xAE, 0x04F0},   {201, 0xAF, 0x04F4},   {201, 0xF2, 0x04D1},   {201, 0xF3, 0x04D3},   {201, 0xF4, 0x04D7},
    {201, 0xF5, 0x04AB},   {201, 0xF7, 0x04E7},   {201, 0xF8, 0x04E5},   {201, 0xF9, 0x04DD},   {201, 0xFA, 0x04A5},
    {201, 0xFB, 0x04F9},   {201, 0xFC, 0x04DF},   {201, 0xFE, 0x04F1},   {201, 0xFF, 0x04F5},   {204, 0xA4, 0x20AC},
    {205, 0xA4, 0x20AC},   {206, 0xA4, 0x20AC},   {1124, 0xA3, 0x0490},  {1124, 0xF3, 0x0491},
};

// Each row pins one byte of one page, with the expected code point written out or kEmpty where the
// byte must have none. The page number is part of the row, so one table serves pages that differ
// from a relative in a few cells only: 209 is listed with just 0xAB and 0xBB, and 204, 205 and 206
// each with just the euro sign at 0xA4. A cell that is not listed is not tested here.
TEST(SbcsIso8859, ListedCells) {
  CheckCells(kIso8859Cells);
}

// An empty cell adds nothing and its neighbours close up, so 0x41 0xA5 0x42 on 28593 gives two
// letters from three bytes. The Thai cells lie at a fixed distance of 0xD60 from their code
// points: 0xA1 gives U+0E01 and 0xFB gives U+0E5B. The gaps 0xDB to 0xDE and 0xFC to 0xFF break
// that rule and must stay empty, which the 0xFC rows check for 28601 and for 22002.
const DecodeCase kDecodeCases[] = {
    {"empty cell between letters", 28593, "\x41\xA5\x42", U"AB"},
    {"empty cell", 28593, "\xA5", U""},
    {"C1 control", 28593, "\x85", U"\u0085"},
    {"2003 edition: euro sign", 28597, "\xA4", U"\u20AC"},
    {"empty cell", 28597, "\xAE", U""},
    {"empty cells 0xBF-0xDE", 28598, "\xBF\xC0\xD5\xDE", U""},
    {"double low line", 28598, "\xDF", U"\u2017"},
    {"Thai", 28601, "\xA1\xDA\xDF\xFB", U"\u0E01\u0E3A\u0E3F\u0E5B"},
    {"empty cell", 28601, "\xFC", U""},
    {"HP-THAI8 as ISO-8859-11", 22002, "\xA1\xFC", U"\u0E01"},
};

// A code point without a cell is left out with no substitute, so "A", the euro sign and "B" give
// "AB". Several rows come in twos to show that a cell was replaced and not added: on 204 byte 0xA4
// belongs to U+20AC, so U+00A4 has no byte left, and on 209 byte 0xAB belongs to U+021E, so the
// guillemet is gone while 197 still has it. U+0E3B would land on 0xDB by the Thai distance, but
// that cell is empty and nothing may be written.
const EncodeCase kEncodeCases[] = {
    {"unstorable euro sign left out", 28593, U"A\u20ACB", "AB"},
    {"C with circumflex", 28593, U"\u0108", "\xC6"},
    {"A with tilde not stored", 28593, U"\u00C3", ""},
    {"C1 control", 28593, U"\u0085", "\x85"},
    {"euro sign", 28597, U"\u20AC", "\xA4"},
    {"right-to-left mark", 28598, U"\u200F", "\xFE"},
    {"Thai ko kai", 28601, U"\u0E01", "\xA1"},
    {"unassigned Thai code point", 28601, U"\u0E3B", ""},
    {"HP-THAI8 as ISO-8859-11", 22002, U"\u0E01\u0E3B", "\xA1"},
    {"Finnish Romani H with caron", 209, U"\u021E", "\xAB"},
    {"no left guillemet in 209", 209, U"\u00AB", ""},
    {"left guillemet in 197", 197, U"\u00AB", "\xAB"},
    {"no H with caron in 197", 197, U"\u021E", ""},
    {"euro sign", 204, U"\u20AC", "\xA4"},
    {"currency sign replaced", 204, U"\u00A4", ""},
    {"GHE with upturn", 1124, U"\u0490", "\xA3"},
    {"GJE replaced", 1124, U"\u0403", ""},
};

// Encoder input that is not well-formed UTF-8 is read byte by byte where it breaks.
const RawEncodeCase kRawCases[] = {
    {"lone 0xE9 read as U+00E9", 28593, "\xE9\x41", "\xE9\x41"},
    {"lone 0xC3 at the end: U+00C3 not stored", 28593, "a\xC3", "a"},
    {"cut-off euro sign: U+00E2 and U+0082", 28593, "\xE2\x82", "\xE2\x82"},
    {"overlong NUL", 28593, "\xC0\x80", std::string_view("\0", 1)},
    {"surrogate", 28593, "\xED\xA0\x80", ""},
    {"above U+10FFFF", 28593, "\xF4\x90\x80\x80", ""},
};

TEST(SbcsIso8859, Cases) {
  RunCases(kDecodeCases);
  RunCases(kEncodeCases);
  // In 0xE9 0x41 the first byte opens a longer sequence that the second doesn't continue, so 0xE9
  // is read alone as U+00E9 and the "A" after it survives. A surrogate or a value above U+10FFFF
  // is dropped as a whole. Were it read byte by byte, its 0x80 bytes would come out as C1
  // controls, which 28593 stores. The NUL row gives its length explicitly, or the expected text
  // would be empty.
  RunCases(kRawCases);
}

// Cells 0x80-0x9F of every page are the C1 controls.
TEST(SbcsIso8859, C1Controls) {
  // The pages are written out by number, so a page added to the library is covered here only once
  // its number joins this list.
  for (std::int32_t id : {28593, 28594, 28595, 28596, 28597, 28598, 28599, 28600, 28601, 28603, 28604,
                          28606, 182,   197,   200,   201,   204,   205,   206,   209,   1124}) {
    // The loop stops before 0xA0, where the printable cells begin and the pages go their own ways.
    // One variable serves as byte and as code point because the two are equal in this range.
    for (char32_t cp = 0x80; cp < 0xA0; ++cp) {
      const std::string byte(1, static_cast<char>(cp));
      // The decoded text is not the input byte: 0x85 becomes U+0085, which takes the two bytes
      // 0xC2 0x85 in UTF-8.
      EXPECT_EQ(Decode(id, byte), Utf8(std::u32string(1, cp))) << id;
      // The way back is asked of the mapper for one code point, without the encoder. The cast
      // gives both sides the same signed type, as the mapper can also answer -1.
      EXPECT_EQ(Map(id, cp), static_cast<std::int32_t>(cp)) << id;
    }
  }
}

}  // namespace sbcs_iso8859_test
}  // namespace orv::sbcs::testing
