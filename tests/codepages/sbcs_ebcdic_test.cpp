// EBCDIC pages: the control area they share, the Latin-1 pages and their euro forms, the
// further Latin-script pages and the pages for other scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "codepages/sbcs_test_support.h"

namespace orv::sbcs::testing {
namespace sbcs_ebcdic_test {

// Tests single-byte EBCDIC conversions through Decode, Encode and Map from the support header. The
// four page lists feed a shared visitor for properties common to the whole family, while tables of
// single cells and short strings pin down what differs from page to page. Decoding an empty cell
// and encoding a code point that a page lacks are both expected to yield nothing, so an empty
// string is a real expectation here. Where two bytes decode to one code point, the reverse
// direction must settle on one of them. The tests share constant tables only and can run in any
// order.
constexpr std::int32_t kLatin1Pages[] = {20037, 20273, 274,   275,   20277, 20278, 20280,
                                         281,   282,   20284, 20285, 20297, 20500, 20871};
// The order matters: EuroPagesChangeOneCell pairs entry k with entry k of its own list of base
// pages, so 1140 goes with 20037 and 1149 with 20871. Inserting or moving an id here needs the
// same change there.
constexpr std::int32_t kLatin1EuroPages[] = {1140, 1141, 1142, 1143, 1144, 1145, 1146, 1147, 1148, 1149};
// Used only through ForEachEbcdicPage, so membership here subjects a page to the shared
// control-area checks and nothing else. Anything particular to a page must be stated in the cell
// or case tables.
constexpr std::int32_t kLatinPages[] = {38,   870,  20905, 20924, 1026, 1047, 1069, 1112, 1113,
                                        1122, 1130, 1153,  1155,  1156, 1157, 1164, 1175};
// These pages also pass through the control-area checks, which hold whatever script fills the
// other cells. An id belongs in just one of the four lists, since the visitor does not remove
// duplicates and a repeat would disturb the page count.
constexpr std::int32_t kOtherScriptPages[] = {20290, 20420, 20423, 20424, 20833, 20838, 875,  410,  20880,
                                              21025, 1154,  1166,  1123,  1158,  20918, 1132, 21160};

// Calls fn(id) for the ids of the four lists, list by list and in the order written. The callable
// is taken by value, so a caller that wants to accumulate something has to capture it by
// reference, as the page counter in ControlArea does.
template <class Fn>
void ForEachEbcdicPage(Fn fn) {
  using Ids = std::span<const std::int32_t>;
  // The arrays have different lengths and therefore different types. Viewing each as a span gives
  // the braced list one element type, and the spans stay valid because they refer to constants at
  // namespace scope.
  for (Ids list : {Ids(kLatin1Pages), Ids(kLatin1EuroPages), Ids(kLatinPages), Ids(kOtherScriptPages)})
    for (std::int32_t id : list) fn(id);
}

// Cells listed as changes, checks or empty cells: {page, byte, code point or kEmpty}.
constexpr ListedCell kEbcdicLatin1Cells[] = {
    {20273, 0xBC, 0x00AF}, {274, 0x44, 0x0040},   {274, 0x48, 0x005C},   {274, 0x51, 0x007B},   {274, 0x54, 0x007D},
    {274, 0x6A, 0x00F9},   {274, 0x7C, 0x00E0},   {274, 0xA1, 0x00A8},   {274, 0xBD, 0x007E},   {274, 0xC0, 0x00E9},
    {274, 0xD0, 0x00E8},   {274, 0xDD, 0x00A6},   {274, 0xE0, 0x00E7},   {275, 0x46, 0x0060},   {275, 0x48, 0x00A6},
    {275, 0x4A, 0x00C9},   {275, 0x51, 0x007D},   {275, 0x5A, 0x0024},   {275, 0x5B, 0x00C7},   {275, 0x66, 0x0040},
    {275, 0x68, 0x005D},   {275, 0x6A, 0x00E7},   {275, 0x71, 0x005B},   {275, 0x79, 0x00E3},   {275, 0x7B, 0x00D5},
    {275, 0x7C, 0x00C3},   {275, 0xC0, 0x00F5},   {275, 0xCF, 0x007B},   {275, 0xD0, 0x00E9},   {275, 0xEF, 0x0023},
    {20277, 0x47, 0x007D}, {20277, 0x4A, 0x0023}, {20277, 0x5A, 0x00A4}, {20277, 0x5B, 0x00C5}, {20277, 0x67, 0x0024},
    {20277, 0x6A, 0x00F8}, {20277, 0x70, 0x00A6}, {20277, 0x7B, 0x00C6}, {20277, 0x7C, 0x00D8}, {20277, 0x80, 0x0040},
    {20277, 0x9C, 0x007B}, {20277, 0x9E, 0x005B}, {20277, 0x9F, 0x005D}, {20277, 0xA1, 0x00FC}, {20277, 0xC0, 0x00E6},
    {20277, 0xD0, 0x00E5}, {20277, 0xDC, 0x007E}, {20278, 0x43, 0x007B}, {20278, 0x47, 0x007D}, {20278, 0x4A, 0x00A7},
    {20278, 0x51, 0x0060}, {20278, 0x5A, 0x00A4}, {20278, 0x5B, 0x00C5}, {20278, 0x63, 0x0023}, {20278, 0x67, 0x0024},
    {20278, 0x6A, 0x00F6}, {20278, 0x71, 0x005C}, {20278, 0x79, 0x00E9}, {20278, 0x7B, 0x00C4}, {20278, 0x7C, 0x00D6},
    {20278, 0x9F, 0x005D}, {20278, 0xA1, 0x00FC}, {20278, 0xB5, 0x005B}, {20278, 0xC0, 0x00E4}, {20278, 0xCC, 0x00A6},
    {20278, 0xD0, 0x00E5}, {20278, 0xDC, 0x007E}, {20278, 0xE0, 0x00C9}, {20278, 0xEC, 0x0040}, {20280, 0x44, 0x007B},
    {20280, 0x48, 0x005C}, {20280, 0x4A, 0x00B0}, {20280, 0x51, 0x005D}, {20280, 0x54, 0x007D}, {20280, 0x58, 0x007E},
    {20280, 0x5A, 0x00E9}, {20280, 0x6A, 0x00F2}, {20280, 0x79, 0x00F9}, {20280, 0x7B, 0x00A3}, {20280, 0x7C, 0x00A7},
    {20280, 0x90, 0x005B}, {20280, 0xA1, 0x00EC}, {20280, 0xB1, 0x0023}, {20280, 0xB5, 0x0040}, {20280, 0xC0, 0x00E0},
    {20280, 0xCD, 0x00A6}, {20280, 0xD0, 0x00E8}, {20280, 0xDD, 0x0060}, {20280, 0xE0, 0x00E7}, {281, 0x4A, 0x00A3},
    {281, 0x5B, 0x00A5},   {281, 0xA1, 0x00AF},   {281, 0xB0, 0x00A2},   {281, 0xB1, 0x005B},   {281, 0xB2, 0x005C},
    {281, 0xBA, 0x005E},   {281, 0xBC, 0x007E},   {281, 0xE0, 0x0024},   {282, 0x46, 0x007B},   {282, 0x48, 0x007E},
    {282, 0x66, 0x0023},   {282, 0x68, 0x005C},   {282, 0x6A, 0x00F5},   {282, 0x7B, 0x00C3},   {282, 0x7C, 0x00D5},
    {282, 0xA1, 0x00E7},   {282, 0xBE, 0x007D},   {282, 0xC0, 0x00E3},   {282, 0xCF, 0x00A6},   {282, 0xD0, 0x00B4},
    {282, 0xE0, 0x00C7},   {282, 0xEF, 0x0040},   {20284, 0x49, 0x00A6}, {20284, 0x4F, 0x007C}, {20284, 0x5F, 0x00AC},
    {20284, 0x69, 0x0023}, {20284, 0x6A, 0x00F1}, {20284, 0x7B, 0x00D1}, {20284, 0xA1, 0x00A8}, {20284, 0xBA, 0x005E},
    {20284, 0xBB, 0x0021}, {20284, 0xBD, 0x007E}, {20285, 0x4A, 0x0024}, {20285, 0x5B, 0x00A3}, {20285, 0xA1, 0x00AF},
    {20285, 0xB0, 0x00A2}, {20285, 0xB1, 0x005B}, {20285, 0xBA, 0x005E}, {20285, 0xBC, 0x007E}, {20297, 0x44, 0x0040},
    {20297, 0x48, 0x005C}, {20297, 0x4A, 0x00B0}, {20297, 0x51, 0x007B}, {20297, 0x54, 0x007D}, {20297, 0x5A, 0x00A7},
    {20297, 0x6A, 0x00F9}, {20297, 0x79, 0x00B5}, {20297, 0x7B, 0x00A3}, {20297, 0x7C, 0x00E0}, {20297, 0x90, 0x005B},
    {20297, 0xA0, 0x0060}, {20297, 0xA1, 0x00A8}, {20297, 0xB1, 0x0023}, {20297, 0xB5, 0x005D}, {20297, 0xBD, 0x007E},
    {20297, 0xC0, 0x00E9}, {20297, 0xD0, 0x00E8}, {20297, 0xDD, 0x00A6}, {20297, 0xE0, 0x00E7}, {20871, 0x4A, 0x00DE},
    {20871, 0x5A, 0x00C6}, {20871, 0x5F, 0x00D6}, {20871, 0x79, 0x00F0}, {20871, 0x7C, 0x00D0}, {20871, 0x8C, 0x0060},
    {20871, 0x8E, 0x007B}, {20871, 0x9C, 0x007D}, {20871, 0x9E, 0x005D}, {20871, 0xA1, 0x00F6}, {20871, 0xAC, 0x0040},
    {20871, 0xAE, 0x005B}, {20871, 0xBE, 0x005C}, {20871, 0xC0, 0x00FE}, {20871, 0xCC, 0x007E}, {20871, 0xD0, 0x00E6},
    {20871, 0xE0, 0x00B4}, {20871, 0xEC, 0x005E}, {1140, 0x9F, 0x20AC},  {1141, 0x9F, 0x20AC},  {1142, 0x5A, 0x20AC},
    {1143, 0x5A, 0x20AC},  {1144, 0x9F, 0x20AC},  {1145, 0x9F, 0x20AC},  {1146, 0x9F, 0x20AC},  {1147, 0x9F, 0x20AC},
    {1148, 0x9F, 0x20AC},  {1149, 0x9F, 0x20AC},
};

// Cells listed as changes, checks or empty cells: {page, byte, code point or kEmpty}.
constexpr ListedCell kEbcdicLatinCells[] = {
    {38, 0x41, kEmpty},    {38, 0x42, kEmpty},    {38, 0x43, kEmpty},    {38, 0x44, kEmpty},    {38, 0x45, kEmpty},
    {38, 0x46, kEmpty},    {38, 0x47, kEmpty},    {38, 0x48, kEmpty},    {38, 0x49, kEmpty},    {38, 0x51, kEmpty},
    {38, 0x52, kEmpty},    {38, 0x53, kEmpty},    {38, 0x54, kEmpty},    {38, 0x55, kEmpty},    {38, 0x56, kEmpty},
    {38, 0x57, kEmpty},    {38, 0x58, kEmpty},    {38, 0x59, kEmpty},    {38, 0x62, kEmpty},    {38, 0x63, kEmpty},
    {38, 0x64, kEmpty},    {38, 0x65, kEmpty},    {38, 0x66, kEmpty},    {38, 0x67, kEmpty},    {38, 0x68, kEmpty},
    {38, 0x69, kEmpty},    {38, 0x70, kEmpty},    {38, 0x71, kEmpty},    {38, 0x72, kEmpty},    {38, 0x73, kEmpty},
    {38, 0x74, kEmpty},    {38, 0x75, kEmpty},    {38, 0x76, kEmpty},    {38, 0x77, kEmpty},    {38, 0x78, kEmpty},
    {38, 0x80, kEmpty},    {38, 0x8A, kEmpty},    {38, 0x8B, kEmpty},    {38, 0x8C, kEmpty},    {38, 0x8D, kEmpty},
    {38, 0x8E, kEmpty},    {38, 0x8F, kEmpty},    {38, 0x90, kEmpty},    {38, 0x9A, kEmpty},    {38, 0x9B, kEmpty},
    {38, 0x9C, kEmpty},    {38, 0x9D, kEmpty},    {38, 0x9E, kEmpty},    {38, 0x9F, kEmpty},    {38, 0xA0, kEmpty},
    {38, 0xAA, kEmpty},    {38, 0xAB, kEmpty},    {38, 0xAC, kEmpty},    {38, 0xAD, kEmpty},    {38, 0xAE, kEmpty},
    {38, 0xAF, kEmpty},    {38, 0xB0, kEmpty},    {38, 0xB1, kEmpty},    {38, 0xB2, kEmpty},    {38, 0xB3, kEmpty},
    {38, 0xB4, kEmpty},    {38, 0xB5, kEmpty},    {38, 0xB6, kEmpty},    {38, 0xB7, kEmpty},    {38, 0xB8, kEmpty},
    {38, 0xB9, kEmpty},    {38, 0xBA, kEmpty},    {38, 0xBB, kEmpty},    {38, 0xBC, kEmpty},    {38, 0xBD, kEmpty},
    {38, 0xBE, kEmpty},    {38, 0xBF, kEmpty},    {38, 0xCA, kEmpty},    {38, 0xCB, kEmpty},    {38, 0xCC, kEmpty},
    {38, 0xCD, kEmpty},    {38, 0xCE, kEmpty},    {38, 0xCF, kEmpty},    {38, 0xDA, kEmpty},    {38, 0xDB, kEmpty},
    {38, 0xDC, kEmpty},    {38, 0xDD, kEmpty},    {38, 0xDE, kEmpty},    {38, 0xDF, kEmpty},    {38, 0xE1, kEmpty},
    {38, 0xEA, kEmpty},    {38, 0xEB, kEmpty},    {38, 0xEC, kEmpty},    {38, 0xED, kEmpty},    {38, 0xEE, kEmpty},
    {38, 0xEF, kEmpty},    {38, 0xFA, kEmpty},    {38, 0xFB, kEmpty},    {38, 0xFC, kEmpty},    {38, 0xFD, kEmpty},
    {38, 0xFE, kEmpty},    {1153, 0x9F, 0x20AC},  {1026, 0x9D, 0x00B8},  {1026, 0xBC, 0x00AF},  {1155, 0x9F, 0x20AC},
    {1175, 0x9A, 0x20BA},  {1175, 0x9F, 0x20AC},  {20905, 0x46, kEmpty}, {20905, 0x47, 0x010B}, {20905, 0x66, kEmpty},
    {20905, 0x67, 0x010A}, {20905, 0x70, kEmpty}, {20905, 0x80, 0x02D8}, {20905, 0x8A, 0x0127}, {20905, 0x8B, 0x0109},
    {20905, 0x8C, 0x015D}, {20905, 0x8D, 0x016D}, {20905, 0x8E, kEmpty}, {20905, 0x8F, 0x007C}, {20905, 0x9A, 0x0125},
    {20905, 0x9B, 0x011D}, {20905, 0x9C, 0x0135}, {20905, 0x9E, kEmpty}, {20905, 0xAA, 0x0126}, {20905, 0xAB, 0x0108},
    {20905, 0xAC, 0x015C}, {20905, 0xAD, 0x016C}, {20905, 0xAE, kEmpty}, {20905, 0xAF, 0x0040}, {20905, 0xB0, 0x02D9},
    {20905, 0xB2, 0x017C}, {20905, 0xB3, 0x007D}, {20905, 0xB4, 0x017B}, {20905, 0xB6, 0x005D}, {20905, 0xB7, 0x00B7},
    {20905, 0xB9, 0x0024}, {20905, 0xBA, 0x0124}, {20905, 0xBB, 0x011C}, {20905, 0xBC, 0x0134}, {20905, 0xCF, 0x0121},
    {20905, 0xDA, 0x0060}, {20905, 0xDF, kEmpty}, {20905, 0xEF, 0x0120}, {1047, 0x5F, 0x005E},  {1047, 0xAD, 0x005B},
    {1047, 0xB0, 0x00AC},  {1047, 0xBA, 0x00DD},  {1047, 0xBB, 0x00A8},  {1047, 0xBD, 0x005D},  {20924, 0x4A, 0x00DD},
    {20924, 0x6A, 0x0160}, {20924, 0x9D, 0x017E}, {20924, 0x9F, 0x20AC}, {20924, 0xB0, 0x00A2}, {20924, 0xB7, 0x0152},
    {20924, 0xB8, 0x0153}, {20924, 0xB9, 0x0178}, {20924, 0xBA, 0x00AC}, {20924, 0xBB, 0x0161}, {20924, 0xBE, 0x017D},
    {1156, 0x9F, 0x20AC},  {1122, 0x8C, 0x0161},  {1122, 0x8E, 0x017E},  {1122, 0xAC, 0x0160},  {1122, 0xAE, 0x017D},
    {1157, 0x5A, 0x20AC},  {1130, 0x46, 0x0103},  {1130, 0x58, 0x0303},  {1130, 0x66, 0x0102},  {1130, 0x78, 0x20AB},
    {1130, 0x8C, 0x0111},  {1130, 0x8D, 0x0309},  {1130, 0x8E, 0x0300},  {1130, 0x9D, 0x0152},  {1130, 0xAC, 0x0110},
    {1130, 0xAD, 0x0323},  {1130, 0xAE, 0x0301},  {1130, 0xBD, 0x0153},  {1130, 0xBE, 0x0178},  {1130, 0xCD, 0x01B0},
    {1130, 0xCF, 0x01A1},  {1130, 0xED, 0x01AF},  {1130, 0xEF, 0x01A0},  {1164, 0x9F, 0x20AC},
};

// Cells listed as changes, checks or empty cells: {page, byte, code point or kEmpty}.
constexpr ListedCell kEbcdicOtherCells[] = {
    {20290, 0x57, kEmpty}, {20290, 0x59, kEmpty}, {20290, 0x6A, kEmpty}, {20290, 0x9C, kEmpty}, {20290, 0xCA, kEmpty},
    {20290, 0xCB, kEmpty}, {20290, 0xCC, kEmpty}, {20290, 0xCD, kEmpty}, {20290, 0xCE, kEmpty}, {20290, 0xCF, kEmpty},
    {20290, 0xDA, kEmpty}, {20290, 0xDB, kEmpty}, {20290, 0xDC, kEmpty}, {20290, 0xDD, kEmpty}, {20290, 0xDE, kEmpty},
    {20290, 0xDF, kEmpty}, {20290, 0xEA, kEmpty}, {20290, 0xEB, kEmpty}, {20290, 0xEC, kEmpty}, {20290, 0xED, kEmpty},
    {20290, 0xEE, kEmpty}, {20290, 0xEF, kEmpty}, {20290, 0xFA, kEmpty}, {20290, 0xFB, kEmpty}, {20290, 0xFC, kEmpty},
    {20290, 0xFD, kEmpty}, {20290, 0xFE, kEmpty}, {20833, 0x41, kEmpty}, {20833, 0x51, kEmpty}, {20833, 0x71, kEmpty},
    {20833, 0x90, kEmpty}, {20833, 0xB1, kEmpty}, {20833, 0xB3, kEmpty}, {20833, 0xB4, kEmpty}, {20833, 0xB5, kEmpty},
    {20833, 0xB6, kEmpty}, {20833, 0xB7, kEmpty}, {20833, 0xB8, kEmpty}, {20833, 0xB9, kEmpty}, {20833, 0xBD, kEmpty},
    {20833, 0xBE, kEmpty}, {20833, 0xBF, kEmpty}, {20833, 0xCA, kEmpty}, {20833, 0xCB, kEmpty}, {20833, 0xCC, kEmpty},
    {20833, 0xCD, kEmpty}, {20833, 0xCE, kEmpty}, {20833, 0xCF, kEmpty}, {20833, 0xDA, kEmpty}, {20833, 0xDB, kEmpty},
    {20833, 0xDC, kEmpty}, {20833, 0xDD, kEmpty}, {20833, 0xDE, kEmpty}, {20833, 0xDF, kEmpty}, {20833, 0xE1, kEmpty},
    {20833, 0xEA, kEmpty}, {20833, 0xEB, kEmpty}, {20833, 0xEC, kEmpty}, {20833, 0xED, kEmpty}, {20833, 0xEE, kEmpty},
    {20833, 0xEF, kEmpty}, {20833, 0xFA, kEmpty}, {20833, 0xFB, kEmpty}, {20833, 0xFC, kEmpty}, {20833, 0xFD, kEmpty},
    {20833, 0xFE, kEmpty}, {20420, 0x53, kEmpty}, {20420, 0x54, kEmpty}, {20420, 0xB6, kEmpty}, {20420, 0xB7, kEmpty},
    {20420, 0xCC, kEmpty}, {20420, 0xCE, kEmpty}, {20420, 0xEC, kEmpty}, {20918, 0x48, kEmpty}, {20424, 0x9C, 0x20AC},
    {20424, 0x9E, 0x20AA}, {20424, 0xB3, 0x2022}, {20424, 0xBC, 0x203E}, {20424, 0xDB, 0x202D}, {20424, 0xDC, 0x202E},
    {20424, 0xDD, 0x202C}, {20424, 0xFB, 0x202A}, {20424, 0xFC, 0x202B}, {20424, 0xFD, 0x200E}, {20424, 0xFE, 0x200F},
    {20424, 0x70, kEmpty}, {20424, 0x72, kEmpty}, {20424, 0x73, kEmpty}, {20424, 0x75, kEmpty}, {20424, 0x76, kEmpty},
    {20424, 0x77, kEmpty}, {20424, 0x80, kEmpty}, {20424, 0x8C, kEmpty}, {20424, 0x8D, kEmpty}, {20424, 0x8E, kEmpty},
    {20424, 0x9A, kEmpty}, {20424, 0x9B, kEmpty}, {20424, 0xAA, kEmpty}, {20424, 0xAB, kEmpty}, {20424, 0xAC, kEmpty},
    {20424, 0xAD, kEmpty}, {20424, 0xAE, kEmpty}, {20424, 0xCB, kEmpty}, {20424, 0xCC, kEmpty}, {20424, 0xCD, kEmpty},
    {20424, 0xCE, kEmpty}, {20424, 0xCF, kEmpty}, {20424, 0xDE, kEmpty}, {20424, 0xDF, kEmpty}, {20424, 0xEB, kEmpty},
    {20424, 0xEC, kEmpty}, {20424, 0xED, kEmpty}, {20424, 0xEE, kEmpty}, {20424, 0xEF, kEmpty}, {875, 0xDC, kEmpty},
    {875, 0xE1, 0x20AF},   {875, 0xEC, 0x037A},   {875, 0xED, kEmpty},   {875, 0xFC, 0x20AC},   {875, 0xFD, kEmpty},
    {20423, 0x68, kEmpty}, {20423, 0x69, kEmpty}, {20423, 0x70, kEmpty}, {20423, 0xB0, kEmpty}, {20423, 0xE1, kEmpty},
    {20423, 0xFD, kEmpty}, {20423, 0xFE, kEmpty}, {21160, 0xFE, 0x20AC}, {1132, 0x51, kEmpty},  {1132, 0x71, kEmpty},
    {1132, 0x78, kEmpty},  {1132, 0x80, kEmpty},  {1132, 0x8A, kEmpty},  {1132, 0x8B, kEmpty},  {1132, 0x90, kEmpty},
    {1132, 0xA0, kEmpty},  {1132, 0xAE, kEmpty},  {1132, 0xAF, kEmpty},  {1132, 0xBA, kEmpty},  {1132, 0xCA, kEmpty},
    {1132, 0xDC, kEmpty},  {1132, 0xDF, kEmpty},  {1132, 0xE1, kEmpty},  {1132, 0xEA, kEmpty},  {1132, 0xEB, kEmpty},
    {1132, 0xEC, kEmpty},  {1132, 0xED, kEmpty},  {1132, 0xEE, kEmpty},  {1132, 0xEF, kEmpty},  {1132, 0xFA, kEmpty},
    {1132, 0xFB, kEmpty},  {1132, 0xFC, kEmpty},  {1132, 0xFD, kEmpty},  {1132, 0xFE, kEmpty},  {20880, 0xE1, 0x00A4},
    {410, 0x79, 0x00A7},   {410, 0xC0, 0x00A4},   {410, 0xD0, 0x00B2},   {410, 0xE1, 0x2007},   {1154, 0xE1, 0x20AC},
    {1123, 0x43, 0x0491},  {1123, 0x62, 0x0490},  {1158, 0x43, 0x0491},  {1158, 0x62, 0x0490},  {1158, 0xE1, 0x20AC},
    {1166, 0x42, 0x04D9},  {1166, 0x43, 0x0493},  {1166, 0x48, 0x049B},  {1166, 0x51, 0x04A3},  {1166, 0x52, 0x04E9},
    {1166, 0x53, 0x04B1},  {1166, 0x54, 0x04AF},  {1166, 0x56, 0x04BB},  {1166, 0x59, 0x04D8},  {1166, 0x62, 0x0492},
    {1166, 0x67, 0x049A},  {1166, 0x69, 0x04A2},  {1166, 0x70, 0x04E8},  {1166, 0x71, 0x04B0},  {1166, 0x72, 0x04AE},
    {1166, 0x75, 0x04BA},  {1166, 0xE1, 0x20AC},
};

// Hands the three tables to the same checker. Rows carry their own page id, so their order and
// grouping are only for the reader, and a new row can go into whichever table suits its page.
TEST(SbcsEbcdic, ListedCells) {
  // Pages 20037 and 20500 have no rows in this table. They are covered by the round trip over all
  // of Latin-1, and serve as reference pages in ControlArea and Page38FollowsPage500. The euro
  // pages contribute one row each, the cell where U+20AC sits.
  CheckCells(kEbcdicLatin1Cells);
  // The rows for page 38 are all empty cells, which guards against characters of a fuller page
  // leaking into it. Rows for other pages mostly give code points, such as 0xAD on 1047 holding
  // U+005B.
  CheckCells(kEbcdicLatinCells);
  // Empty cells matter as much as filled ones here: 20424 lists 0xFD as U+200E, while 875 and
  // 20423 list the same byte as empty.
  CheckCells(kEbcdicOtherCells);
}

// Bytes 0x00-0x3F, 0x40 and 0xFF hold the same cells on all 58 pages, the 65 C0 and C1
// controls and the space, each once; line feed at 0x25, next line at 0x15.
TEST(SbcsEbcdic, ControlArea) {
  // Builds the 66 shared bytes: 0x00 to 0x40 gives 65, and 0xFF is added by itself because the
  // bytes from 0x41 to 0xFE are left to each page.
  std::string area;
  for (int b = 0; b <= 0x40; ++b) area.push_back(static_cast<char>(b));
  area.push_back('\xFF');
  // Page 20037 supplies the reference text for the other pages. Comparing pages with it shows only
  // that they agree, so the set of code points and a few fixed positions are checked separately.
  const std::string decoded = Decode(20037, area);
  // The expected code points are appended in ascending order, because they are compared with a
  // sorted sequence. There are 32 C0 controls, the space, U+007F and 32 C1 controls, 66 in total,
  // matching the 66 bytes in the area.
  std::u32string controls;
  for (char32_t cp = 0; cp < 0x20; ++cp) controls.push_back(cp);
  controls.push_back(0x20);
  controls.push_back(0x7F);
  for (char32_t cp = 0x80; cp < 0xA0; ++cp) controls.push_back(cp);
  std::u32string seen;
  // The decoded text is UTF-8, so its bytes cannot be compared with code points directly. C0
  // controls, space and U+007F take one byte and U+0080 to U+009F take two, which is why the index
  // advances by the size of each decoded code point.
  for (std::size_t i = 0; i < decoded.size();) {
    const utf8::CodePoint cp = utf8::Decode(decoded, i);
    seen.push_back(cp.value);
    i += cp.size;
  }
  // Sorting discards the EBCDIC order but keeps repeats. With equal lengths required, a control
  // that appeared twice would push another one out and the comparison would fail, so this proves
  // that each occurs exactly once.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, controls);
  int pages = 0;
  // The lambda captures by reference both to reach the reference strings and to let the counter
  // survive the visitor's copy of the callable.
  ForEachEbcdicPage([&](std::int32_t id) {
    ++pages;
    EXPECT_EQ(Hex(Decode(id, area)), Hex(decoded)) << id;
    // The reverse direction needs its own check: a page could decode these bytes properly and
    // still encode a control to some other cell. Both sides go through Hex because raw control
    // bytes would be unreadable in a failure message.
    EXPECT_EQ(Hex(Encode(id, decoded)), Hex(area)) << id;
    // Absolute positions are fixed here, since the sorted comparison above would accept any
    // permutation of the controls. Swapping line feed and next line on every page would pass the
    // other checks and fail this one.
    EXPECT_EQ(Decode(id, "\x25\x15"), Utf8(U"\u000A\u0085")) << id;
    // Carriage return is added to the encoding check, so the three line-ending controls are tied
    // to the distinct bytes 0x25, 0x15 and 0x0D.
    EXPECT_EQ(Encode(id, Utf8(U"\u000A\u0085\u000D")), "\x25\x15\x0D") << id;
  });
  // The lists hold 14, 10, 17 and 17 ids, which makes 58. Adding or removing a page means changing
  // this number too; it also catches a visitor that skips a list, when the checks inside the
  // lambda would simply not run.
  EXPECT_EQ(pages, 58);
}

// Encodes U+0000 to U+00FF in one string and decodes the result. If two code points shared a byte,
// that byte could decode to only one of them and the round trip would differ, so 256 bytes that
// come back intact must be a permutation of all byte values.
TEST(SbcsEbcdic, Latin1PagesHoldEachLatin1CodePointOnce) {
  for (std::int32_t id : kLatin1Pages) {
    std::string all;
    for (char32_t cp = 0; cp < 0x100; ++cp) utf8::Append(all, cp);
    const std::string bytes = Encode(id, all);
    // A code point missing from the page is dropped, so a shorter result reveals it. The input
    // itself is 384 bytes of UTF-8, 128 of one byte and 128 of two. A failure here ends the whole
    // test, and later pages are not examined.
    ASSERT_EQ(bytes.size(), 256u) << id;
    EXPECT_EQ(Decode(id, bytes), all) << id;
    // These lie outside Latin-1, and two have tempting lookalikes inside it: U+203E resembles the
    // macron U+00AF, and U+0100 resembles A. The empty result requires that they be dropped, not
    // replaced by a near match.
    EXPECT_EQ(Encode(id, Utf8(U"\u20AC\u203E\u0100")), "") << id;
  }
}

// Each euro page is its base page with the cell of U+00A4 holding U+20AC.
TEST(SbcsEbcdic, EuroPagesChangeOneCell) {
  // Parallel to kLatin1EuroPages and indexed with the same k, while the loop bound comes from that
  // other array. This list must therefore have at least as many entries, in matching order, or the
  // read runs past its end.
  const std::int32_t bases[] = {20037, 20273, 20277, 20278, 20280, 20284, 20285, 20297, 20500, 20871};
  for (std::size_t k = 0; k < std::size(kLatin1EuroPages); ++k) {
    const std::int32_t euro = kLatin1EuroPages[k];
    const std::int32_t base = bases[k];
    // Pages 20277 and 20278 keep the currency sign at 0x5A and the other eight bases at 0x9F.
    // Their euro forms, 1142 and 1143, therefore have U+20AC at 0x5A.
    const std::string cell = (base == 20277 || base == 20278) ? "\x5A" : "\x9F";
    // The four encodings check the swap from both sides: the base has U+00A4 in this cell and no
    // U+20AC, and the euro page has the reverse. They also confirm the cell that the byte loop
    // below leaves out.
    EXPECT_EQ(Encode(base, Utf8(U"\u00A4")), cell) << base;
    EXPECT_EQ(Encode(base, Utf8(U"\u20AC")), "") << base;
    EXPECT_EQ(Encode(euro, Utf8(U"\u20AC")), cell) << euro;
    EXPECT_EQ(Encode(euro, Utf8(U"\u00A4")), "") << euro;
    // Decodes one byte at a time so that a mismatch names the exact cell. An int counter is needed
    // to reach 256 and stop; a char-sized one would wrap first. The other 255 cells must agree,
    // including any that decode to nothing.
    for (int b = 0; b < 256; ++b) {
      const std::string byte(1, static_cast<char>(b));
      if (byte != cell) {
        EXPECT_EQ(Decode(euro, byte), Decode(base, byte)) << euro << " " << Hex(byte);
      }
    }
  }
}

// Fields are label, page, input bytes and expected text. The NUL case gives explicit lengths
// because a view built from a plain literal would stop at the first zero. Several rows show that a
// byte means nothing without its page: 0x81 is a on 1130 but U+FF71 on 20290, and 0xE1 is a
// section sign, currency sign, figure space or euro depending on the page. The 1130 row expects a
// and U+0323 to remain two code points.
const DecodeCase kDecodeCases[] = {
    {"NUL between letters", 20037, std::string_view("\xC1\x00\xC2", 3), std::u32string_view(U"A\0B", 3)},
    {"macron, not overline", 20273, "\xBC", U"\u00AF"},
    {"backslash and E acute", 20278, "\x71\xE0", U"\\\u00C9"},
    {"capital and small thorn", 20871, "\x4A\xC0", U"\u00DE\u00FE"},
    {"no letters with diacritics", 38, "\xBB\x41\xB0", U""},
    {"Vietnamese: no composition", 1130, "\x81\xAD", U"a\u0323"},
    {"half-width Katakana", 20290, "\x81", U"\uFF71"},
    {"Thai: two cells of one tone mark", 20838, "\x51\xED", U"\u0E48\u0E48"},
    {"Thai: last cell", 20838, "\xFE", U"\u0E4C"},
    {"Thai with the euro sign", 21160, "\xFE", U"\u20AC"},
    {"Hebrew direction marks", 20424, "\xFD\xFE", U"\u200E\u200F"},
    {"Hebrew embeddings and overrides", 20424, "\xFB\xFC\xDD\xDB\xDC", U"\u202A\u202B\u202C\u202D\u202E"},
    {"section sign", 21025, "\xE1", U"\u00A7"},
    {"section sign", 1123, "\xE1", U"\u00A7"},
    {"currency sign", 20880, "\xE1", U"\u00A4"},
    {"figure space", 410, "\xE1", U"\u2007"},
    {"euro sign", 1154, "\xE1", U"\u20AC"},
    {"euro sign", 1158, "\xE1", U"\u20AC"},
    {"euro sign", 1166, "\xE1", U"\u20AC"},
    {"410 in place of grave and braces", 410, "\x79\xC0\xD0", U"\u00A7\u00A4\u00B2"},
    {"Greek: pound and section signs", 20423, "\x7B\x7C", U"\u00A3\u00A7"},
    {"Greek: empty cells", 875, "\xDC\xED\xFD", U""},
};

// The mirror of the decoding table, with text as input and bytes as the expected result. An empty
// expectation means every code point in the input is absent from the page and is dropped without a
// substitute byte. On 1130 the combining U+0323 encodes to 0xAD, yet precomposed U+1EA1 gives
// nothing, so the encoder is not expected to decompose. The cent, not and Y acute rows use one
// input for 20924 and 1047 to show the same three characters in rotated cells.
const EncodeCase kEncodeCases[] = {
    {"NUL between letters", 20037, std::u32string_view(U"A\0B", 3), std::string_view("\xC1\x00\xC2", 3)},
    {"vertical line", 38, U"|", "\x6A"},
    {"C1 controls", 38, U"\u0080\u0085\u009F", "\x20\x15\xFF"},
    {"nothing from U+00A0 up", 38, U"\u00A0\u00E9\u0100\u20AC", ""},
    {"currency sign", 870, U"\u00A4", "\x9F"},
    {"currency sign", 1026, U"\u00A4", "\x9F"},
    {"currency sign", 1112, U"\u00A4", "\x9F"},
    {"currency sign", 1130, U"\u00A4", "\x9F"},
    {"currency sign", 1122, U"\u00A4", "\x5A"},
    {"no currency sign", 1153, U"\u00A4", ""},
    {"no currency sign", 1155, U"\u00A4", ""},
    {"no currency sign", 1156, U"\u00A4", ""},
    {"no currency sign", 1157, U"\u00A4", ""},
    {"no currency sign", 1164, U"\u00A4", ""},
    {"no currency sign", 1175, U"\u00A4", ""},
    {"no feminine ordinal", 1175, U"\u00AA", ""},
    {"Turkish lira sign", 1175, U"\u20BA", "\x9A"},
    {"Latin-1 symbols replaced", 20924, U"\u00A4\u00A6\u00A8\u00B4\u00B8\u00BC\u00BD\u00BE", ""},
    {"cent, not, Y acute", 20924, U"\u00A2\u00AC\u00DD", "\xB0\xBA\x4A"},
    {"cent, not, Y acute", 1047, U"\u00A2\u00AC\u00DD", "\x4A\xB0\xBA"},
    {"brackets and circumflex", 1047, U"[]^", "\xAD\xBD\x5F"},
    {"no Icelandic letters", 1122, U"\u00D0\u00DE\u00F0\u00FE", ""},
    {"combining marks of their own", 1130, U"\u0300\u0301\u0303\u0309\u0323", "\x8E\xAE\x58\x8D\xAD"},
    {"combining marks of their own", 1164, U"\u0300\u0301\u0303\u0309\u0323", "\x8E\xAE\x58\x8D\xAD"},
    {"no precomposed letter", 1130, U"\u1EA1", ""},
    {"no division sign", 1113, U"\u00F7", ""},
    {"Latin small a", 20290, U"a", "\x62"},
    {"dollar, yen, euro", 20290, U"$\u00A5\u20AC", "\xE0\x5B\xE1"},
    {"Thai tone mark: lower cell", 20838, U"\u0E48\u0E49\u0E4A\u0E4B\u0E4C", "\x51\xCA\xE1\xFA\xFB"},
    {"no euro sign", 20838, U"\u20AC", ""},
    {"Thai with the euro sign", 21160, U"\u20AC\u0E4C", "\xFE\xFB"},
    {"Hebrew direction marks", 20424, U"\u200E\u200F\u202A\u202B\u202C\u202D\u202E", "\xFD\xFE\xFB\xFC\xDD\xDB\xDC"},
    {"grave and braces", 21025, U"`{}", "\x79\xC0\xD0"},
    {"no grave or braces", 410, U"`{}", ""},
    {"no number sign or commercial at", 20423, U"#@", ""},
    {"euro and drachma signs", 875, U"\u20AC\u20AF", "\xFC\xE1"},
    {"no Cyrillic", 875, U"\u0410", ""},
    {"no Greek", 21025, U"\u03B1", ""},
};

TEST(SbcsEbcdic, Cases) {
  RunCases(kDecodeCases);
  RunCases(kEncodeCases);
}

// The Thai cells that repeat a tone mark decode but are never produced.
TEST(SbcsEbcdic, ThaiDuplicatesEncodeToTheLowerCell) {
  // On 20838, 0xED decodes to U+0E48, which encodes to 0x51, and 0xFE decodes to U+0E4C, which
  // encodes to 0xFB. None of the five input bytes comes back.
  EXPECT_EQ(Hex(Encode(20838, Decode(20838, "\xED\xEE\xEF\xFD\xFE"))), Hex("\x51\xCA\xE1\xFA\xFB"));
  // Only the last byte differs from the page above: 0xFE holds the euro sign on 21160, so it has
  // no lower twin and returns unchanged. U+0E4C remains reachable there through 0xFB.
  EXPECT_EQ(Hex(Encode(21160, Decode(21160, "\xED\xEE\xEF\xFD\xFE"))), Hex("\x51\xCA\xE1\xFA\xFE"));
}

// Page 38 holds printable US-ASCII where IBM 500 has it, the vertical line at 0x6A.
TEST(SbcsEbcdic, Page38FollowsPage500) {
  for (char32_t cp = 0x20; cp < 0x7F; ++cp) {
    // The vertical line is the one exception and must be given literally.
    const std::int32_t expected = cp == U'|' ? 0x6A : Map(20500, cp);
    EXPECT_EQ(Map(38, cp), expected) << static_cast<char>(cp);
  }
}

}  // namespace sbcs_ebcdic_test
}  // namespace orv::sbcs::testing
