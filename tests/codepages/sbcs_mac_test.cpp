// Mac OS pages.
#include <gtest/gtest.h>

#include "codepages/sbcs_test_support.h"

namespace orv::sbcs::testing {
namespace sbcs_mac_test {

// Cells listed as changes, checks or empty cells: {page, byte, code point or kEmpty}.
constexpr ListedCell kMacCells[] = {
    {10000, 0xB5, 0x00B5}, {10000, 0xB7, 0x2211}, {10000, 0xB8, 0x220F}, {10000, 0xBD, 0x03A9}, {10000, 0xC6, 0x2206},
    {10000, 0xDB, 0x20AC}, {10000, 0xF0, 0xF8FF}, {10079, 0xB5, 0x00B5}, {10079, 0xB7, 0x03A3}, {10079, 0xB8, 0x220F},
    {10079, 0xBD, 0x03A9}, {10079, 0xC6, 0x2206}, {10079, 0xDB, 0x20AC}, {10079, 0xF0, 0xF8FF}, {10079, 0xBB, 0xFB01},
    {10079, 0xBC, 0xFB02}, {10081, 0xB5, 0x03BC}, {10081, 0xB7, 0x03A3}, {10081, 0xB8, 0x220F}, {10081, 0xBD, 0x03A9},
    {10081, 0xC6, 0x2206}, {10081, 0xDB, 0x011F}, {10081, 0xF0, 0xF8FF}, {10081, 0xF5, kEmpty}, {10010, 0xB5, 0x03BC},
    {10010, 0xB7, 0x2211}, {10010, 0xB8, 0x03A0}, {10010, 0xBD, 0x03A9}, {10010, 0xC6, 0x2206}, {10010, 0xDB, 0x20AC},
    {10010, 0xF0, 0xF8FF}, {10010, 0xAF, 0x0218}, {10010, 0xBF, 0x0219}, {10010, 0xDE, 0x021A}, {10010, 0xDF, 0x021B},
    {10028, 0xB4, 0x2206}, {10028, 0xB5, 0x00B5}, {10028, 0xB7, 0x2211}, {10028, 0xB8, 0x03A0}, {10028, 0xBD, 0x03A9},
    {10028, 0xD8, 0xF8FF}, {10028, 0xDB, 0x20AC}, {10090, 0xDE, 0x0176}, {10090, 0xDF, 0x0177}, {10090, 0xE2, 0x1EF2},
    {10090, 0xE3, 0x1EF3}, {10090, 0xF0, 0x2618}, {10090, 0xF6, 0x00DD}, {10090, 0xF7, 0x00FD}, {10090, 0xF8, 0x0174},
    {10090, 0xF9, 0x0175}, {10090, 0xFA, 0x1E84}, {10090, 0xFB, 0x1E85}, {10090, 0xFC, 0x1E80}, {10090, 0xFD, 0x1E81},
    {10090, 0xFE, 0x1E82}, {10090, 0xFF, 0x1E83}, {10093, 0xB0, 0x1E02}, {10093, 0xB4, 0x1E03}, {10093, 0xB5, 0x010A},
    {10093, 0xB6, 0x010B}, {10093, 0xB7, 0x1E0A}, {10093, 0xB8, 0x1E0B}, {10093, 0xB9, 0x1E1E}, {10093, 0xBA, 0x1E1F},
    {10093, 0xBB, 0x0120}, {10093, 0xBC, 0x0121}, {10093, 0xBD, 0x1E40}, {10093, 0xC0, 0x1E41}, {10093, 0xC1, 0x1E56},
    {10093, 0xC2, 0x1E57}, {10093, 0xC3, 0x027C}, {10093, 0xC5, 0x017F}, {10093, 0xC6, 0x1E60}, {10093, 0xD6, 0x1E61},
    {10093, 0xD7, 0x1E9B}, {10093, 0xDA, 0x1E6A}, {10093, 0xE0, 0x1E6B}, {10093, 0xE4, 0x204A}, {10095, 0xA2, 0x010C},
    {10095, 0xB0, 0x0110}, {10095, 0xB1, 0x014A}, {10095, 0xB4, 0x0160}, {10095, 0xB5, 0x0166}, {10095, 0xB7, 0x017D},
    {10095, 0xB8, 0x010D}, {10095, 0xB9, 0x0111}, {10095, 0xBA, 0x014B}, {10095, 0xBB, 0x0161}, {10095, 0xBC, 0x0167},
    {10095, 0xBD, 0x017E}, {10095, 0xC6, 0x021E}, {10095, 0xD7, 0x021F}, {10095, 0xF6, 0x01B7}, {10095, 0xF7, 0x0292},
    {10095, 0xF8, 0x01EE}, {10095, 0xF9, 0x01EF}, {10095, 0xFA, 0x01E4}, {10095, 0xFB, 0x01E5}, {10095, 0xFC, 0x01E6},
    {10095, 0xFD, 0x01E7}, {10095, 0xFE, 0x01E8}, {10095, 0xFF, 0x01E9}, {10006, 0xFF, 0x00AD}, {10007, 0xA2, 0x0490},
    {10007, 0xB6, 0x0491}, {10007, 0xFF, 0x20AC}, {10017, 0xFF, 0x00A4}, {10021, 0x83, kEmpty}, {10021, 0x84, kEmpty},
    {10021, 0x85, kEmpty}, {10021, 0x86, kEmpty}, {10021, 0x87, kEmpty}, {10021, 0x88, kEmpty}, {10021, 0x89, kEmpty},
    {10021, 0x8A, kEmpty}, {10021, 0x8B, kEmpty}, {10021, 0x8C, kEmpty}, {10021, 0x8F, kEmpty}, {10021, 0x90, kEmpty},
    {10021, 0x92, kEmpty}, {10021, 0x93, kEmpty}, {10021, 0x94, kEmpty}, {10021, 0x95, kEmpty}, {10021, 0x96, kEmpty},
    {10021, 0x97, kEmpty}, {10021, 0x98, kEmpty}, {10021, 0x99, kEmpty}, {10021, 0x9A, kEmpty}, {10021, 0x9B, kEmpty},
    {10021, 0x9C, kEmpty}, {10021, 0x9F, kEmpty}, {10021, 0xFC, kEmpty}, {10021, 0xFD, kEmpty}, {10021, 0xFE, kEmpty},
    {10021, 0xFF, kEmpty},
};

TEST(SbcsMac, ListedCells) {
  CheckCells(kMacCells);
}

const DecodeCase kDecodeCases[] = {
    {"empty cell", 10081, "\xF5", U""},
    {"empty cells", 10021, "\x83\x8C\x8F\x90\x92\x9C\x9F\xFC\xFF", U""},
    {"combining acute alone", 10091, "\xAB", U"\u0301"},
    {"euro sign", 10007, "\xFF", U"\u20AC"},
    {"currency sign", 10017, "\xFF", U"\u00A4"},
};

const EncodeCase kEncodeCases[] = {
    {"no Apple private cell", 10081, U"\uF8A0", ""},
    {"no Thai character 0E4E", 10021, U"\u0E4E", ""},
    {"Greek mu", 10081, U"\u03BC", "\xB5"},
    {"Greek mu", 10010, U"\u03BC", "\xB5"},
    {"no micro sign", 10081, U"\u00B5", ""},
    {"no micro sign", 10010, U"\u00B5", ""},
    {"micro sign", 10000, U"\u00B5", "\xB5"},
    {"micro sign", 10079, U"\u00B5", "\xB5"},
    {"micro sign", 10028, U"\u00B5", "\xB5"},
    {"no Greek mu", 10000, U"\u03BC", ""},
    {"no Greek mu", 10079, U"\u03BC", ""},
    {"no Greek mu", 10028, U"\u03BC", ""},
    {"fi and fl ligatures", 10079, U"\uFB01\uFB02", "\xBB\xBC"},
    {"no ordinal indicators", 10079, U"\u00AA\u00BA", ""},
    {"Greek capital sigma", 10079, U"\u03A3", "\xB7"},
    {"no n-ary summation", 10079, U"\u2211", ""},
    {"no currency sign", 10007, U"\u00A4", ""},
    {"no euro sign", 10017, U"\u20AC", ""},
    {"combining acute after its letter", 10091, U"e\u0301", "e\xAB"},
    {"combining acute alone", 10091, U"\u0301", "\xAB"},
};

TEST(SbcsMac, Cases) {
  RunCases(kDecodeCases);
  RunCases(kEncodeCases);
}

}  // namespace sbcs_mac_test
}  // namespace orv::sbcs::testing
