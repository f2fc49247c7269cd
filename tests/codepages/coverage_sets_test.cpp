// The storable sets, family by family: single code points where the pages differ, and whole
// texts that fit or do not, with what is listed, in which order, with codes and up to a limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "codepages/coverage.h"
#include "common/test_util.h"

namespace orv {
namespace coverage_sets_test {

using test::U8;

// One code point, or a range, and whether each page of a list stores it.
struct PointCase {
  // A row stands for every pairing of its pages with its code points: {28592, 870} with 0x80 to
  // 0x9F means 2 times 32, so 64 pairs, each held to the same answer. Pages belong in one row only
  // where they agree on the whole range.
  std::vector<std::int32_t> pages;
  std::uint32_t first;
  // The range is inclusive, so a single code point repeats itself here. With last below first the
  // loop never runs and the row passes without checking anything.
  std::uint32_t last;
  // One answer covers the whole range. Where the answer changes inside a block the block has to be
  // split, as windows-1252 needs nine rows for 0x80 to 0x9F.
  bool storable;
};

// Asks each pair twice, by two routes that must agree: the single code point query, and the text
// check on a three-character text. A table entry that only one of them honours therefore fails.
void CheckPoints(const std::vector<PointCase>& cases) {
  for (const PointCase& c : cases) {
    for (std::int32_t page : c.pages) {
      for (std::uint32_t cp = c.first; cp <= c.last; ++cp) {
        // The page goes into the message before std::hex, which stays in force for what follows,
        // so the page prints in decimal and the code point in hexadecimal.
        EXPECT_EQ(IsCodePointStorable(page, cp), c.storable) << "page " << page << " U+" << std::hex << cp;
        TStrArray list;
        // The spaces on both sides put the code point inside a text rather than at its edge. They
        // also make U+0020 a precondition: on a page that cannot store a space, every row
        // expecting true would fail here. The limit of -1 means no limit, and only the result is
        // compared, since CheckTexts looks at the lists.
        EXPECT_EQ(CheckCodePageCoverage(page, U8({0x20, cp, 0x20}), list, -1, false), c.storable)
            << "page " << page << " U+" << std::hex << cp;
      }
    }
  }
}

// A text against a page: the result and the list, with codes, with and without a limit.
struct TextCase {
  std::int32_t page;
  std::string text;
  // Each code point stands once, at the place where it is first met, even when the text repeats
  // it. The expected result is derived from this field too, so a row cannot contradict itself.
  std::vector<std::uint32_t> listed;  // in order; empty: the text fits
};

// Builds an entry as the check lists it with codes: the character, a space, and the code in
// brackets, so 0xA0 ends in " (U+00A0)". It is built here apart from the tested code, so a change
// of format there shows up as a difference.
std::string Entry(std::uint32_t cp) {
  char code[16];
  // %04X pads to at least four digits but does not cut longer values: 0x1F600 keeps its five. Even
  // eight digits need 4 + 8 + 1 characters and the terminator, 14 bytes, which fits the 16.
  std::snprintf(code, sizeof code, " (U+%04X)", static_cast<unsigned>(cp));
  return U8({cp}) + code;
}

// Runs each row without a limit and with codes first, then repeats rows with two or more entries
// under limits of 1 and 2. The same list object is passed each time, still full from the call
// before, so the comparisons also show that a call replaces old entries rather than appending to
// them.
void CheckTexts(const std::vector<TextCase>& cases) {
  for (const TextCase& c : cases) {
    TStrArray list;
    // A text fits exactly when nothing is listed, so the result and the list are tied together
    // here.
    EXPECT_EQ(CheckCodePageCoverage(c.page, c.text, list, -1, true), c.listed.empty()) << "page " << c.page;
    TStrArray expected;
    for (std::uint32_t cp : c.listed) expected.push_back(Entry(cp));
    EXPECT_EQ(list, expected) << "page " << c.page;
    // Two entries are the least that the block can use: it reads expected[1] below, and with a
    // single entry a limit of 1 would cut nothing off.
    if (c.listed.size() >= 2) {
      // The caller that shows the characters passes a limit: the scan ends there.
      EXPECT_FALSE(CheckCodePageCoverage(c.page, c.text, list, 1, false));
      // The entry is the bare character, because this call asks for no codes. The result must
      // still be false although the scan stopped early.
      EXPECT_EQ(list, TStrArray{U8({c.listed[0]})}) << "page " << c.page;
      EXPECT_FALSE(CheckCodePageCoverage(c.page, c.text, list, 2, true));
      // With three expected entries, as in the row {0x263A, 0x2022, 0x2665} of page 437, this
      // limit really drops the last one. With exactly two it shows that reaching the limit on the
      // final entry loses nothing.
      EXPECT_EQ(list, (TStrArray{expected[0], expected[1]})) << "page " << c.page;
    }
  }
}

TEST(CoverageSets, IsoWindowsAndIsoIrPages) {
  // Pages are sets of code points, not of byte values. Windows-1252 stores U+20AC but not U+0080,
  // whose byte is taken by the euro sign, while U+0081 has a byte of its own. Page 28605 shows a
  // full exchange: eight Latin-1 characters (0xA4, 0xA6, 0xA8, 0xB4, 0xB8, 0xBC to 0xBE) are out
  // and eight others are in. Look-alikes are kept apart: 28606 stores 0x218 to 0x21B but not
  // 0x15E, 0x15F, 0x162 or 0x163.
  CheckPoints({
      {{1252}, 0x81, 0x81, true},
      {{1252}, 0x8D, 0x8D, true},
      {{1252}, 0x8F, 0x90, true},
      {{1252}, 0x9D, 0x9D, true},
      {{1252}, 0x80, 0x80, false},
      {{1252}, 0x82, 0x8C, false},
      {{1252}, 0x8E, 0x8E, false},
      {{1252}, 0x91, 0x9C, false},
      {{1252}, 0x9E, 0x9F, false},
      {{1252}, 0x20AC, 0x20AC, true},
      {{1252}, 0x152, 0x152, true},
      {{1252}, 0x2122, 0x2122, true},
      {{1252}, 0x100, 0x100, false},
      {{1256}, 0x80, 0x9F, false},
      {{1256}, 0x200C, 0x200F, true},
      {{1256}, 0x6BA, 0x6BA, true},
      {{1251}, 0x98, 0x98, true},
      {{1251}, 0x80, 0x81, false},
      {{1253}, 0xAA, 0xAA, false},
      {{1253}, 0xD2, 0xD2, false},
      {{1253}, 0xFF, 0xFF, false},
      {{1253}, 0x81, 0x81, true},
      {{1253}, 0x9F, 0x9F, true},
      {{1255}, 0x5B0, 0x5C3, true},
      {{1255}, 0x5C4, 0x5C4, false},
      {{1255}, 0xD9, 0xD9, false},
      {{1257}, 0xA1, 0xA1, false},
      {{1257}, 0xA5, 0xA5, false},
      {{1257}, 0xA0, 0xA0, true},
      {{1257}, 0xA2, 0xA4, true},
      {{1257}, 0xA6, 0xA6, true},
      {{1257}, 0x8D, 0x8D, false},
      {{28592, 870}, 0x80, 0x9F, true},
      {{28592, 870}, 0x102, 0x102, true},
      {{28592, 870}, 0x100, 0x100, false},
      {{28601, 22002}, 0xE01, 0xE01, true},
      {{28601, 22002}, 0xE5B, 0xE5B, true},
      {{28601, 22002}, 0xE3B, 0xE3E, false},
      {{28601, 22002}, 0xE5C, 0xE5C, false},
      {{28593, 20905}, 0x126, 0x126, true},
      {{28593, 20905}, 0x128, 0x128, false},
      {{28593, 20905}, 0xA5, 0xA5, false},
      {{28597}, 0x37A, 0x37A, true},
      {{28597}, 0x20AC, 0x20AC, true},
      {{28597}, 0x20AF, 0x20AF, true},
      {{28598}, 0xAF, 0xAF, true},
      {{28598}, 0x2017, 0x2017, true},
      {{28598}, 0x200E, 0x200F, true},
      {{28598}, 0x203E, 0x203E, false},
      {{28605}, 0x20AC, 0x20AC, true},
      {{28605}, 0x152, 0x153, true},
      {{28605}, 0x160, 0x161, true},
      {{28605}, 0x178, 0x178, true},
      {{28605}, 0x17D, 0x17E, true},
      {{28605}, 0xA4, 0xA4, false},
      {{28605}, 0xA6, 0xA6, false},
      {{28605}, 0xA8, 0xA8, false},
      {{28605}, 0xB4, 0xB4, false},
      {{28605}, 0xB8, 0xB8, false},
      {{28605}, 0xBC, 0xBE, false},
      {{28606}, 0x218, 0x21B, true},
      {{28606}, 0x15E, 0x15F, false},
      {{28606}, 0x162, 0x163, false},
      {{204, 205, 206}, 0x20AC, 0x20AC, true},
      {{204, 205, 206}, 0xA4, 0xA4, false},
      {{123}, 0x80, 0x9F, false},
      {{123}, 0xA4, 0xA4, false},
      {{123}, 0xAF, 0xAF, false},
      {{123}, 0xA0, 0xA0, true},
      {{123}, 0xA5, 0xA5, true},
      {{123}, 0x2264, 0x2264, true},
      {{1270}, 0x80, 0x9F, false},
      {{1270}, 0x1B7, 0x1B7, true},
      {{1270}, 0x292, 0x292, true},
      {{1270}, 0x20AC, 0x20AC, true},
      {{1270}, 0xA1, 0xA1, false},
      {{197}, 0xAB, 0xAB, true},
      {{197}, 0xBB, 0xBB, true},
      {{209}, 0xAB, 0xAB, false},
      {{209}, 0xBB, 0xBB, false},
      {{197}, 0x21E, 0x21F, false},
      {{209}, 0x21E, 0x21F, true},
      {{28592, 28593, 28597, 1250, 1252, 1255, 1270, 123, 182, 204, 870, 22002}, 0x1F600, 0x1F600, false},
      {{28592, 28593, 28597, 1250, 1252, 1255, 1270, 123, 182, 204, 870, 22002}, 0xD800, 0xD800, false},
  });
  // Pages 197 and 209 differ in four code points only.
  for (std::uint32_t cp = 0; cp < 0x10000; ++cp) {
    // These four are settled by rows of the table above: 197 alone stores 0xAB and 0xBB, 209 alone
    // stores 0x21E and 0x21F. The other 65532 values must give equal answers.
    if (cp == 0xAB || cp == 0xBB || cp == 0x21E || cp == 0x21F) continue;
    // ASSERT ends the test at the first difference. If the two sets drifted apart, EXPECT could
    // report tens of thousands of lines.
    ASSERT_EQ(IsCodePointStorable(197, cp), IsCodePointStorable(209, cp)) << std::hex << cp;
  }
  // The third row repeats 0x165 around 0x10D and expects {0x165, 0x10D}, so order follows the
  // first meeting, not the code value or the last place. 0x17D in the same text is not listed
  // because windows-1252 stores it, although it lacks the other two.
  CheckTexts({
      {1252, U8({0x43, 0x61, 0x66, 0xE9, 0x20, 0x20AC, 0x2122}), {}},
      {1250, U8({0x17D, 0x6C, 0x75, 0x165, 0x6F, 0x75, 0x10D, 0x6B, 0xFD}), {}},
      {1252, U8({0x17D, 0x6C, 0x75, 0x165, 0x6F, 0x75, 0x10D, 0x6B, 0x165}), {0x165, 0x10D}},
      {28595, U8({0x41F, 0x440, 0x438, 0x432, 0x435, 0x442, 0x2116}), {}},
      {28595, U8({0x41F, 0x20AC, 0x462, 0x20AC}), {0x20AC, 0x462}},
      {200, U8({0x48A, 0xAB, 0x402, 0x2EE, 0x452}), {0x402, 0x452}},
  });
}

TEST(CoverageSets, MacKoi8HpAndPtPages) {
  // All 30 pages of this family. The rows that use the list claim something of every one of them,
  // so a page added here must store 0x00 to 0x7F and refuse U+1F600.
  const std::vector<std::int32_t> all = {10000, 10007, 10017, 10006, 10029, 10079, 10081, 10010, 10028, 10004,
                                         10005, 10021, 10090, 10093, 10095, 10091, 10094, 10092, 878,   1168,
                                         1167,  1169,  1170,  1051,  22009, 22001, 22003, 154,   171,   181};
  // Page 1170 is the one page of the list that does not store U+00A0. Its opposite answer has its
  // own row, and the other 29 are checked together.
  std::vector<std::int32_t> allButKoi8T;
  for (std::int32_t p : all)
    if (p != 1170) allButKoi8T.push_back(p);
  // Several rows come in opposed pairs that are easily mixed up. Page 10017 keeps the currency
  // sign 0xA4 where 10000 has the euro sign; 1051 and 22009 part in the same way. 10081 and 10010
  // store the Greek letter 0x3BC but not the micro sign 0xB5, and 10079 stores the letter 0x3A3
  // but not the sum sign 0x2211. On 10004 and 10005 only 0x202C to 0x202E of the direction marks
  // are storable, not 0x202A, 0x202B, 0x200E, 0x200F or the isolates from 0x2066.
  CheckPoints({
      {all, 0x00, 0x7F, true},
      {all, 0x1F600, 0x1F600, false},
      {{10000, 878, 154}, 0x85, 0x85, false},
      {{1051, 22009, 22001, 22003}, 0x80, 0x9F, true},
      {{1169}, 0x80, 0x9F, false},
      {{1170}, 0xA0, 0xA0, false},
      {allButKoi8T, 0xA0, 0xA0, true},
      {{10000, 10007}, 0x20AC, 0x20AC, true},
      {{10017}, 0x20AC, 0x20AC, false},
      {{10017}, 0xA4, 0xA4, true},
      {{22009}, 0x20AC, 0x20AC, true},
      {{1051}, 0x20AC, 0x20AC, false},
      {{1051}, 0xA4, 0xA4, true},
      {{10000}, 0x2211, 0x2211, true},
      {{10079, 10081}, 0x2211, 0x2211, false},
      {{10079, 10081}, 0x3A3, 0x3A3, true},
      {{10081, 10010}, 0xB5, 0xB5, false},
      {{10081, 10010}, 0x3BC, 0x3BC, true},
      {{1051, 22009}, 0x2014, 0x2014, false},
      {{22003}, 0x2014, 0x2014, true},
      {{1051, 22009}, 0xAD, 0xAD, true},
      {{22003}, 0xAD, 0xAD, false},
      {{10005, 10004}, 0x202C, 0x202E, true},
      {{10005, 10004}, 0x202A, 0x202B, false},
      {{10005, 10004}, 0x200E, 0x200F, false},
      {{10005, 10004}, 0x2066, 0x2069, false},
      {{10005}, 0x5B7, 0x5B9, true},
      {{10005}, 0x5F2, 0x5F2, true},
      {{10005}, 0xF86A, 0xF86A, true},
      {{10005}, 0xF87F, 0xF87F, true},
      {{10005}, 0x5C7, 0x5C7, true},
      {{10004}, 0x660, 0x669, true},
      {{10004}, 0x6F0, 0x6F9, false},
      {{1169}, 0x400, 0x400, false},
      {{1169}, 0x40D, 0x40D, false},
      {{1169}, 0x401, 0x401, true},
      {{1169}, 0x40E, 0x40E, true},
      {{10021}, 0xE4F, 0xE4F, true},
      {{10021}, 0xE4E, 0xE4E, false},
      {{10021}, 0xE5A, 0xE5B, false},
      {{22001}, 0x3CA, 0x3CB, true},
      {{22001}, 0x3AA, 0x3AB, false},
      {{22001}, 0x390, 0x390, false},
      {{22001}, 0x3B0, 0x3B0, false},
      {{10000, 10079, 10081, 10010, 10028, 10095}, 0xF8FF, 0xF8FF, true},
      {{10007, 10006, 10029, 878, 154}, 0xF8FF, 0xF8FF, false},
      {{10091}, 0x301, 0x301, true},
      {{10091}, 0x304, 0x304, true},
      {{10091}, 0x323, 0x323, true},
  });
  // The same text 0x41F, 0x456, 0x491, 0x456 is given to two pages: 878 lists 0x456 and 0x491,
  // while 1168 stores it whole. On 22001 the small letter 0x3CA fits but the capital 0x3AA does
  // not, so one case of a letter says nothing about the other.
  CheckTexts({
      {10000, "Tab\t, CR\r\n, DEL\x7F", {}},
      // Direction marks anywhere, unbalanced or nested, and the sequences of the writer.
      {10005, U8({0x202E, 0x5D0, 0x21, 0x202C, 0x202D, 0x202D, 0x5F2, 0x5B7, 0xF86A, 0x5DC, 0x5B9, 0x5B8, 0xF87F}), {}},
      {10005, U8({0x5D0, 0x202B, 0x5D1, 0x200F, 0x202B}), {0x202B, 0x200F}},
      {10004, U8({0x202E, 0x627, 0x660, 0x202C}), {}},
      {10004, U8({0x627, 0x6F1, 0x200E, 0x6F1}), {0x6F1, 0x200E}},
      {878, U8({0x41F, 0x440, 0x438, 0x432, 0x435, 0x442}), {}},
      {878, U8({0x41F, 0x456, 0x491, 0x456}), {0x456, 0x491}},
      {1168, U8({0x41F, 0x456, 0x491, 0x456}), {}},
      {22001, U8({0x391, 0x3AA, 0x3CA, 0x390}), {0x3AA, 0x390}},
  });
}

TEST(CoverageSets, DosPages) {
  // The 46 pages of this family. As 868 is among them, rows for the whole list avoid 0x25, which
  // that page does not store.
  const std::vector<std::int32_t> all = {437, 850, 858, 859, 852, 853, 857, 860,  861,  863,  865, 1116,
                                         922, 902, 667, 790, 668, 775, 773, 1117, 774,  770,  771, 772,
                                         737, 869, 851, 866, 808, 855, 872, 1125, 848,  1131, 849, 1124,
                                         862, 867, 856, 720, 708, 864, 868, 874,  1133, 1132};
  // Everything but 868, so that the other 45 pages can be checked over 0x00 to 0x7F as one range.
  // For 868 the same range is split into three rows around the percent sign.
  std::vector<std::int32_t> allBut868;
  for (std::int32_t p : all)
    if (p != 868) allBut868.push_back(p);
  CheckPoints({
      {allBut868, 0x00, 0x7F, true},
      {{868}, 0x00, 0x24, true},
      {{868}, 0x25, 0x25, false},
      {{868}, 0x26, 0x7F, true},
      {all, 0xA0, 0xA0, true},
      {all, 0x1F600, 0x1F600, false},
      {all, 0xFFFD, 0xFFFD, false},
      {{437, 874, 1133}, 0x80, 0x80, false},
      {{437, 874, 1133}, 0x9F, 0x9F, false},
      {{1124, 1132}, 0x80, 0x9F, true},
      {{437}, 0x263A, 0x263A, false},
      {{437}, 0x2022, 0x2022, false},
      {{874}, 0x2022, 0x2022, true},
      {{866, 855, 1125, 1131, 922}, 0x20AC, 0x20AC, false},
      {{808, 872, 848, 849, 902}, 0x20AC, 0x20AC, true},
      {{866, 855, 1125, 1131, 922}, 0xA4, 0xA4, true},
      {{808, 872, 848, 849, 902}, 0xA4, 0xA4, false},
      {{850}, 0x131, 0x131, true},
      {{858}, 0x131, 0x131, false},
      {{850}, 0x20AC, 0x20AC, false},
      {{858}, 0x20AC, 0x20AC, true},
      {{865}, 0x2550, 0x2550, false},
      {{865}, 0x2501, 0x2501, true},
      {{437}, 0x2550, 0x2550, true},
      {{437}, 0x2501, 0x2501, false},
      {{868}, 0x66A, 0x66A, true},
      {{720, 864}, 0x66A, 0x66A, false},
      {{864}, 0x25, 0x25, true},
      {{773}, 0x3BC, 0x3BC, true},
      {{857}, 0x20AC, 0x20AC, true},
      {{863}, 0x192, 0x192, true},
      {{1124}, 0x2116, 0x2116, true},
      {{1132, 1133}, 0x20AD, 0x20AD, true},
  });
  // Page 868 lists the ASCII percent sign but accepts the Arabic one, 0x66A, in the same text. In
  // the last row 0x80 is the code point U+0080, not the byte, so 874 refuses it although it stores
  // the euro sign.
  CheckTexts({
      {437, U8({0x48, 0xE9, 0x2550, 0x2591, 0xA0}), {}},
      {437, U8({0x263A, 0x2022, 0x263A, 0x2665}), {0x263A, 0x2022, 0x2665}},
      {866, U8({0x41F, 0x440, 0x438, 0x432, 0x435, 0x442, 0x2116}), {}},
      {868, U8({0x35, 0x25, 0x20, 0x35, 0x66A}), {0x25}},
      {874, U8({0xE01, 0xE02, 0x20AC, 0x2022}), {}},
      {874, U8({0xE01, 0x80, 0xE3B, 0x80}), {0x80, 0xE3B}},
  });
}

TEST(CoverageSets, IsoSixNineThreeSevenPages) {
  // Letters with accents count as single characters here: 0xE9 and 0x123 are storable on 20269,
  // 20261 and 99, yet no combining mark from 0x300 to 0x36F is, on any of the four. Page 617
  // refuses those letters and the spacing accents 0xA8, 0xB4 and 0x2DD as well. Near twins are
  // split between pages: 20269 has 0x110 and 0x3A9, while 20261 and 99 have 0xD0 and 0x2126. A set
  // copied from one page to another would fail on these rows.
  CheckPoints({
      {{20269, 20261, 99}, 0xE9, 0xE9, true},
      {{617}, 0xE9, 0xE9, false},
      {{20269, 20261, 99}, 0x123, 0x123, true},
      {{617}, 0x123, 0x123, false},
      {{20269, 20261, 99}, 0x102, 0x102, true},
      {{20269, 20261, 617, 99}, 0x114, 0x114, false},
      {{20269, 20261, 617, 99}, 0x1CD, 0x1CD, false},
      {{20269, 20261, 99}, 0xA8, 0xA8, true},
      {{20269, 20261, 99}, 0xB4, 0xB4, true},
      {{20269, 20261, 99}, 0x2DD, 0x2DD, true},
      {{617}, 0xA8, 0xA8, false},
      {{617}, 0xB4, 0xB4, false},
      {{617}, 0x2DD, 0x2DD, false},
      {{20269, 99}, 0x80, 0x9F, true},
      {{20261, 617}, 0x80, 0x9F, false},
      {{20269, 20261, 617, 99}, 0x7F, 0x7F, true},
      {{617}, 0x24, 0x24, false},
      {{20269, 20261, 99}, 0x24, 0x24, true},
      {{20269, 20261, 617, 99}, 0xA4, 0xA4, true},
      {{20269, 20261, 617, 99}, 0x23, 0x23, true},
      {{20261, 617}, 0x5C, 0x5C, false},
      {{20261, 617}, 0x5E, 0x5E, false},
      {{20261, 617}, 0x60, 0x60, false},
      {{20261, 617}, 0x7B, 0x7B, false},
      {{20261, 617}, 0x7D, 0x7E, false},
      {{20269, 99}, 0x5C, 0x5C, true},
      {{20269, 99}, 0x5E, 0x5E, true},
      {{20269, 99}, 0x60, 0x60, true},
      {{20269, 99}, 0x7B, 0x7B, true},
      {{20269, 99}, 0x7D, 0x7E, true},
      {{20269}, 0x110, 0x110, true},
      {{20261, 617, 99}, 0x110, 0x110, false},
      {{20261, 99}, 0xD0, 0xD0, true},
      {{20269, 617}, 0xD0, 0xD0, false},
      {{20269}, 0x3A9, 0x3A9, true},
      {{20261, 617, 99}, 0x3A9, 0x3A9, false},
      {{20261, 99}, 0x2126, 0x2126, true},
      {{20269, 617}, 0x2126, 0x2126, false},
      {{20269}, 0x20AC, 0x20AC, true},
      {{20261, 617, 99}, 0x20AC, 0x20AC, false},
      {{20269}, 0xA6, 0xA6, true},
      {{20269}, 0xAC, 0xAD, true},
      {{20269}, 0x2015, 0x2015, true},
      {{20261, 617, 99}, 0xA6, 0xA6, false},
      {{20261, 617, 99}, 0xAC, 0xAD, false},
      {{20261, 617, 99}, 0x2015, 0x2015, false},
      {{99}, 0x2014, 0x2014, true},
      {{99}, 0x2669, 0x2669, true},
      {{20269, 20261, 617}, 0x2014, 0x2014, false},
      {{20269, 20261, 617}, 0x2669, 0x2669, false},
      {{20269, 20261, 617, 99}, 0x300, 0x36F, false},
      {{20269, 20261, 617, 99}, 0x10000, 0x10000, false},
  });
  // The check does not compose: the letter 0x65 followed by 0x301 lists 0x301, although the same
  // page stores the ready-made 0xE9 that stands later in the text. The caller has to normalise
  // beforehand if it wants such a pair to fit.
  CheckTexts({
      {20269, U8({0x43, 0x61, 0x66, 0xE9, 0x20, 0x11F, 0x17E, 0x20AC}), {}},
      {20261, U8({0x65, 0x301, 0x20AC, 0xE9, 0x301}), {0x301, 0x20AC}},
      {617, U8({0x65, 0x301, 0xE9, 0x24}), {0x301, 0xE9, 0x24}},
      {99, U8({0x2571, 0x2572, 0x2669, 0x1E9E}), {0x1E9E}},
  });
}

TEST(CoverageSets, EastAsianDoubleBytePages) {
  const std::vector<std::int32_t> all = {932, 936, 949, 950};
  // Many rows pin the choice between look-alikes, where the Windows tables decide. Page 932 takes
  // 0xFF5E, 0x2225 and 0xFF0D but not 0x301C, 0x2016 or 0x2212. Other rows mark the two sides of a
  // border: 936 ends its ideographs at 0x9FA5 and refuses 0x9FA6, and 949 stores 0xD7A3 but not
  // 0xD7A4. Private use values such as 0xE000 and 0xF8FF are refused on all four pages.
  CheckPoints({
      {all, 0x41, 0x41, true},
      {all, 0x0A, 0x0A, true},
      {all, 0x7F, 0x7F, true},
      {all, 0x80, 0x80, false},
      {all, 0x9F, 0xA0, false},
      {all, 0xE000, 0xE000, false},
      {all, 0xF8FF, 0xF8FF, false},
      {all, 0xFEFF, 0xFEFF, false},
      {all, 0xFFFD, 0xFFFD, false},
      {all, 0x10000, 0x10000, false},
      {all, 0xD800, 0xD800, false},
      // 932: half-width katakana are single bytes of the published table.
      {{932}, 0xFF61, 0xFF9F, true},
      {{932}, 0x30A1, 0x30F6, true},
      {{932}, 0xFF5E, 0xFF5E, true},
      {{932}, 0x301C, 0x301C, false},
      {{932}, 0x5C, 0x5C, true},
      {{932}, 0xA5, 0xA5, false},
      {{932}, 0x2460, 0x2460, true},
      {{932}, 0x2170, 0x2170, true},
      {{932}, 0xFFE5, 0xFFE5, true},
      {{932}, 0xFFE6, 0xFFE6, false},
      {{932}, 0x2225, 0x2225, true},
      {{932}, 0x2016, 0x2016, false},
      {{932}, 0x2212, 0x2212, false},
      {{932}, 0xFF0D, 0xFF0D, true},
      // 936: the euro sign is the single byte 0x80 of the published table.
      {{936}, 0x20AC, 0x20AC, true},
      {{936}, 0x2010, 0x2010, true},
      {{936}, 0x2013, 0x2015, true},
      {{936}, 0xB7, 0xB7, true},
      {{936}, 0x30FB, 0x30FB, false},
      {{936}, 0x9FA5, 0x9FA5, true},
      {{936}, 0x9FA6, 0x9FA6, false},
      {{936}, 0x3400, 0x3400, false},
      {{936}, 0x4E00, 0x4E00, true},
      {{949}, 0xAC00, 0xAC00, true},
      {{949}, 0xD7A3, 0xD7A3, true},
      {{949}, 0xD7A4, 0xD7A4, false},
      {{949}, 0x20AC, 0x20AC, true},
      {{949}, 0xFFE6, 0xFFE6, true},
      {{949}, 0xFFE7, 0xFFE7, false},
      {{949}, 0x2015, 0x2015, true},
      {{949}, 0x2014, 0x2014, false},
      {{950}, 0x20AC, 0x20AC, true},
      {{950}, 0x2027, 0x2027, true},
      {{950}, 0x2022, 0x2022, false},
      {{950}, 0x5341, 0x5341, true},
      {{950}, 0x3041, 0x3041, false},
      {{950}, 0x30A2, 0x30A2, false},
      {{950}, 0x410, 0x410, false},
      {{950}, 0xFFE2, 0xFFE2, false},
      {{950}, 0xFFE3, 0xFFE3, true},
      {{936, 950}, 0x2014, 0x2014, true},
      {{932, 949}, 0x2014, 0x2014, false},
      {{932, 936, 950}, 0xAC00, 0xAC00, false},
      {{932, 936, 949}, 0x401, 0x401, true},
      {{950}, 0x401, 0x401, false},
  });
  // Thirteen characters that page 932 stores, kanji, kana and full-width forms. It serves as a
  // prefix too, so that in the rows built on it only the appended characters can be listed.
  const std::string japanese =
      U8({0x65E5, 0x672C, 0x8A9E, 0x306E, 0x30C6, 0x30AD, 0x30B9, 0x30C8, 0xFF08, 0xFF21, 0xFF22, 0xFF23, 0xFF09});
  // Half-width 0xFF71 fits beside the full-width text, while 0x301C and 0xA5 are listed although
  // their look-alikes 0xFF5E and 0x5C are stored. The 949 row ends with 0xD7A4, one past the last
  // Hangul syllable.
  CheckTexts({
      {932, japanese, {}},
      {932, japanese + U8({0xFF71}), {}},
      {932, japanese + U8({0x301C, 0xA5, 0x301C}), {0x301C, 0xA5}},
      {936, U8({0x4E2D, 0x6587, 0x20AC, 0xB7}), {}},
      {936, U8({0x4E2D, 0x30FB, 0x3400, 0x30FB}), {0x30FB, 0x3400}},
      {949, U8({0xD55C, 0xAD6D, 0xC5B4, 0x20AC}), {}},
      {949, U8({0xD55C, 0x2014, 0xD7A4}), {0x2014, 0xD7A4}},
      {950, U8({0x4E2D, 0x6587, 0x2027, 0x20AC}), {}},
      {950, U8({0x4E2D, 0x3041, 0x2022, 0x3041}), {0x3041, 0x2022}},
  });
}

TEST(CoverageSets, IsoSixFourSixAndNrcsPages) {
  const std::vector<std::int32_t> all = {18,    19,    27,    47,    150,   449,   709,   895,   927,   960,   1014,
                                         1015,  1016,  1017,  1019,  1020,  1021,  1101,  1102,  1103,  1105,  1106,
                                         1107,  1108,  1109,  1290,  5205,  5427,  5428,  20091, 20092, 20104, 20106,
                                         20107, 20110, 20115, 20116, 20117, 20122, 20125, 20141, 20146, 20147, 20149,
                                         20151, 20157, 20161, 20169, 20186, 20207, 20270, 34000, 34005, 50223};
  // The whole-list rows are only as strong as the list, and a page dropped from it would make them
  // pass with less. A page added on purpose needs this number raised.
  ASSERT_EQ(all.size(), 54u);
  // The other 53 pages store U+007F. Page 34005 does not, and has a row of its own for it.
  std::vector<std::int32_t> allBut34005;
  for (std::int32_t p : all)
    if (p != 34005) allBut34005.push_back(p);
  // The first row reaches up to 0x20 on every page, which CheckPoints needs for its padding; from
  // 0x21 on the pages differ. Page 18 refuses both cases of the Latin letters, 19 only the small
  // ones. Page 449 keeps brackets and the signs 0x3C and 0x3E but refuses the comma, semicolon and
  // question mark. Pages 1019 and 5205 store 0x203E in place of 0x7E. Pages 20146 and 20147 differ
  // by one letter each way, 0x402 against 0x403.
  CheckPoints({
      {all, 0x00, 0x20, true},           {allBut34005, 0x7F, 0x7F, true},  {{34005}, 0x7F, 0x7F, false},
      {all, 0x80, 0x9F, false},          {all, 0x10000, 0x10000, false},   {{20106}, 0x40, 0x40, false},
      {{20106}, 0x5B, 0x5D, false},      {{20106}, 0x7B, 0x7E, false},     {{20161}, 0x7C, 0x7C, true},
      {{20161}, 0x23, 0x23, false},      {{20161}, 0x7E, 0x7E, false},     {{20151}, 0x5B, 0x5B, true},
      {{20151}, 0x5D, 0x5D, true},       {{20151}, 0x5C, 0x5C, false},     {{1102}, 0x7C, 0x7C, true},
      {{1102}, 0x5D, 0x5D, false},       {{1019, 5205}, 0x00, 0x7D, true}, {{1019, 5205}, 0x203E, 0x203E, true},
      {{1019, 5205}, 0x7E, 0x7E, false}, {{20149}, 0x7E, 0x7E, false},     {{20250}, 0x7E, 0x7E, true},
      {{18}, 0x7E, 0x7E, true},          {{18}, 0x5F, 0x60, true},         {{18}, 0x41, 0x5A, false},
      {{18}, 0x61, 0x7A, false},         {{19}, 0x41, 0x5A, true},         {{19}, 0x61, 0x7A, false},
      {{449}, 0x28, 0x29, true},         {{449}, 0x3C, 0x3C, true},        {{449}, 0x3E, 0x3E, true},
      {{449}, 0x5B, 0x5B, true},         {{449}, 0x5D, 0x5D, true},        {{449}, 0x7B, 0x7B, true},
      {{449}, 0x7D, 0x7D, true},         {{449}, 0x41, 0x5A, false},       {{449}, 0x61, 0x7A, false},
      {{449}, 0x2C, 0x2C, false},        {{449}, 0x3B, 0x3B, false},       {{449}, 0x3F, 0x3F, false},
      {{34005}, 0x20, 0x20, true},       {{34005}, 0x28, 0x29, true},      {{34005}, 0x2C, 0x2C, true},
      {{34005}, 0x21, 0x27, false},      {{34005}, 0x2A, 0x2B, false},     {{34005}, 0x2D, 0x7E, false},
      {{50223}, 0x21, 0x7E, false},      {{50223}, 0xFF61, 0xFF9F, false}, {{50223}, 0x30A2, 0x30A2, true},
      {{20091}, 0x61, 0x7A, false},      {{20091}, 0x21, 0x21, false},     {{20091}, 0x40, 0x40, false},
      {{20092}, 0x5C, 0x5C, false},      {{20092}, 0x60, 0x60, false},     {{20092}, 0x7E, 0x7E, false},
      {{20092}, 0x21, 0x5B, true},       {{20092}, 0x5D, 0x5F, true},      {{20092}, 0x61, 0x7D, true},
      {{709}, 0xA0, 0xA0, true},         {{449}, 0xA0, 0xA0, false},       {{20146}, 0x402, 0x402, true},
      {{20147}, 0x402, 0x402, false},    {{20147}, 0x403, 0x403, true},    {{20146}, 0x403, 0x403, false},
  });
  // Pages 1019 and 5205 share one set.
  for (std::uint32_t cp = 0; cp < 0x10000; ++cp)
    ASSERT_EQ(IsCodePointStorable(1019, cp), IsCodePointStorable(5205, cp)) << std::hex << cp;
  // The German page 20106 gives up eight ASCII characters, 0x40, 0x5B to 0x5D and 0x7B to 0x7E,
  // and the first text holds the eight it has instead, among them 0xC4, 0xDF and 0xA7. Sharing a
  // shape does not help: 927 stores the Greek capital 0x391 and lists the Latin 0x41.
  CheckTexts({
      {20106, U8({0x53, 0x74, 0x72, 0x61, 0xDF, 0x65, 0x20, 0xC4, 0xD6, 0xDC, 0xE4, 0xF6, 0xFC, 0xA7}), {}},
      {20106, U8({0x61, 0x40, 0x62, 0x7B, 0x7D, 0x40}), {0x40, 0x7B, 0x7D}},
      {1290, U8({0x131, 0x11F, 0x130, 0x15E, 0x21}), {0x21}},
      {927, U8({0x391, 0x3B1, 0x20, 0x31, 0x41}), {0x41}},
  });
}

TEST(CoverageSets, OtherNationalPages) {
  // These 24 pages have little in common: only U+0000 and U+007F are claimed as storable for the
  // whole list. Wider ranges would fail, as 5712 refuses 0x01, 5713 refuses 0x02 and 0x1E, and
  // 20250 refuses 0x40.
  const std::vector<std::int32_t> all = {620,   928,   1048,  1100,  1287,  1288,  1289,  3021,
                                         3847,  3848,  5712,  5713,  6630,  6631,  20250, 20251,
                                         34001, 34002, 50222, 54271, 54281, 80000, 80001, 80002};
  // Page 5712 stores the combining marks 0x300, 0x301, 0x303, 0x309 and 0x323 but not 0x302, so a
  // range over the block would be wrong. Page 50222 is the reverse of 50223 in the test before: it
  // stores half-width katakana and refuses the full-width 0x30A2. On 80001 U+0081 stands for
  // itself, while U+0082 is refused and 0x201A is stored.
  CheckPoints({
      {all, 0x00, 0x00, true},          {all, 0x7F, 0x7F, true},          {all, 0x10000, 0x10000, false},
      {{3021}, 0x2211, 0x2211, true},   {{3021}, 0x2126, 0x2126, true},   {{3021}, 0x2208, 0x2208, true},
      {{3021}, 0x3B2, 0x3B2, true},     {{3021}, 0x3BC, 0x3BC, true},     {{1048}, 0x98, 0x98, false},
      {{5712}, 0x01, 0x01, false},      {{5712}, 0x03, 0x03, true},       {{5712}, 0x300, 0x301, true},
      {{5712}, 0x303, 0x303, true},     {{5712}, 0x309, 0x309, true},     {{5712}, 0x323, 0x323, true},
      {{5712}, 0x302, 0x302, false},    {{5713}, 0x300, 0x301, false},    {{5712}, 0x1EA0, 0x1EF9, true},
      {{5713}, 0x02, 0x02, false},      {{5713}, 0x1E, 0x1E, false},      {{5713}, 0x01, 0x01, true},
      {{5713}, 0xA0, 0xA0, false},      {{1100}, 0x85, 0x85, true},       {{1100}, 0xA0, 0xA0, false},
      {{1100}, 0xD7, 0xD7, false},      {{1288}, 0xA0, 0xA0, true},       {{1288}, 0x11E, 0x11E, true},
      {{20250}, 0x7E, 0x7E, true},      {{20250}, 0x5C, 0x5C, false},     {{20250}, 0x40, 0x40, false},
      {{20251}, 0x401, 0x401, false},   {{50222}, 0xA5, 0xA5, true},      {{50222}, 0x203E, 0x203E, true},
      {{50222}, 0xFF9F, 0xFF9F, true},  {{50222}, 0x5C, 0x5C, false},     {{50222}, 0x7E, 0x7E, false},
      {{50222}, 0x30A2, 0x30A2, false}, {{6630}, 0x00, 0x7F, true},       {{6630}, 0xA0, 0xFF, true},
      {{6630}, 0x80, 0x9F, false},      {{80001}, 0x81, 0x81, true},      {{80001}, 0x201A, 0x201A, true},
      {{80001}, 0x82, 0x82, false},     {{80001}, 0x20AC, 0x20AC, false}, {{80000}, 0x20AC, 0x20AC, true},
      {{620}, 0xA0, 0xA0, false},       {{928}, 0x20AC, 0x20AC, false},   {{54271}, 0x5B, 0x5B, true},
      {{54271}, 0x5C, 0x5C, false},     {{54281}, 0x3B, 0x3B, true},      {{54281}, 0x60, 0x60, true},
      {{54281}, 0x7E, 0x7E, true},
  });
  // The second text mixes both kinds of mark: 0x301 passes, while the control 0x01 and the mark
  // 0x302 are listed once each although both occur twice.
  CheckTexts({
      {5712, U8({0x54, 0x69, 0x1EBF, 0x6E, 0x67, 0x20, 0x56, 0x69, 0x1EC7, 0x74}), {}},
      {5712, U8({0x61, 0x301, 0x01, 0x65, 0x302, 0x01, 0x302}), {0x01, 0x302}},
      {3021, U8({0x41F, 0x2211, 0x3BC, 0x2591}), {}},
      {620, U8({0xE01, 0xA0, 0xE3B, 0xA0}), {0xA0, 0xE3B}},
  });
}

TEST(CoverageSets, EbcdicPages) {
  // These 15 pages keep the currency sign and have no euro sign. Together with the ten of the next
  // list, where the two answers are swapped, they show that the euro versions are separate sets
  // and not aliases.
  const std::vector<std::int32_t> bounded = {274,   275,   281,   282,   1047,  20037, 20273, 20277,
                                             20278, 20280, 20284, 20285, 20297, 20500, 20871};
  const std::vector<std::int32_t> euro = {1140, 1141, 1142, 1143, 1144, 1145, 1146, 1147, 1148, 1149};
  // These 27 pages share no answer on the euro sign, so each is named in one of two rows for
  // 0x20AC, 15 with it and 12 without.
  const std::vector<std::int32_t> own = {20924, 1153,  1026,  1155,  1175,  1112,  1156,  1122,  1157,
                                         1130,  1164,  21025, 1154,  20880, 410,   1123,  1158,  1166,
                                         875,   20423, 20424, 20420, 20918, 20838, 21160, 20290, 20833};
  // Joined from the three lists so that a page added to one of them is covered by the common rows
  // too: 15 + 10 + 27 pages, and 38.
  std::vector<std::int32_t> every = bounded;
  every.insert(every.end(), euro.begin(), euro.end());
  every.insert(every.end(), own.begin(), own.end());
  // Page 38 stands apart because it fits none of the three lists: it stores 0x7F to 0x9F but
  // nothing from 0xA0 to 0xFF, so the 0xA4 row for the bounded pages would fail on it.
  every.push_back(38);
  // The control range runs on from 0x7F to 0x9F, which the EBCDIC pages store, unlike many of the
  // other families. Digits and signs come in one form only: 20918 has 0x66A and 0x6F1 but refuses
  // 0x25 and 0x661. Page 875 takes 0x387 and 0xB4, not their twins 0xB7 and 0x384. The half-width
  // ranges differ as well, 0xFF61 to 0xFF9F on 20290 and 0xFFA0 to 0xFFBE on 20833.
  CheckPoints({
      {every, 0x00, 0x1F, true},
      {every, 0x7F, 0x9F, true},
      {every, 0xD800, 0xDFFF, false},
      {every, 0x10000, 0x10000, false},
      {euro, 0x20AC, 0x20AC, true},
      {euro, 0xA4, 0xA4, false},
      {bounded, 0xA4, 0xA4, true},
      {bounded, 0x20AC, 0x20AC, false},
      {{38}, 0xA0, 0xFF, false},
      {{20924, 1153, 1154, 1155, 1156, 1157, 1158, 1164, 1166, 1175, 875, 20290, 20420, 20424, 21160},
       0x20AC,
       0x20AC,
       true},
      {{1026, 1112, 1122, 1130, 21025, 20880, 410, 1123, 20423, 20838, 20833, 20918}, 0x20AC, 0x20AC, false},
      {{20918}, 0x25, 0x25, false},
      {{20918}, 0x66A, 0x66A, true},
      {{20918}, 0x661, 0x661, false},
      {{20918}, 0x6F1, 0x6F1, true},
      {{410}, 0x60, 0x60, false},
      {{410}, 0x7B, 0x7B, false},
      {{410}, 0x7D, 0x7D, false},
      {{20423}, 0x23, 0x23, false},
      {{20423}, 0x40, 0x40, false},
      {{20423}, 0x5C, 0x5C, false},
      {{20423}, 0x7B, 0x7B, false},
      {{20423}, 0x7D, 0x7E, false},
      {{20420}, 0x5B, 0x5E, false},
      {{20420}, 0x60, 0x60, false},
      {{20420}, 0x7B, 0x7B, false},
      {{20420}, 0x7D, 0x7E, false},
      {{410, 20423, 20420}, 0x41, 0x5A, true},
      {{875}, 0x387, 0x387, true},
      {{875}, 0xB4, 0xB4, true},
      {{875}, 0xB7, 0xB7, false},
      {{875}, 0x384, 0x384, false},
      {{20424}, 0x203E, 0x203E, true},
      {{20424}, 0xAF, 0xAF, false},
      {{20424}, 0x200E, 0x200F, true},
      {{20424}, 0x202A, 0x202E, true},
      {{1175}, 0x20BA, 0x20BA, true},
      {{1175}, 0xAA, 0xAA, false},
      {{1123, 1158}, 0x490, 0x491, true},
      {{1123, 1158}, 0x403, 0x403, false},
      {{1123, 1158}, 0x453, 0x453, false},
      {{20290, 20833, 38}, 0xA0, 0xA0, false},
      {{20290}, 0xFF61, 0xFF9F, true},
      {{20833}, 0xFFA0, 0xFFBE, true},
  });
  std::string latin1;
  // Starts at 1, as U+0000 is already covered for every page by the first row above. The text then
  // holds 255 characters, each once.
  for (std::uint32_t cp = 1; cp <= 0xFF; ++cp) latin1 += U8({cp});
  // The four bounded pages must take the whole Latin-1 range in one text. Page 38 passes U+0085
  // and stops at 0xA0, and 1140 lists the currency sign its euro sign has replaced, together with
  // 0x100.
  CheckTexts({
      {274, latin1, {}},
      {275, latin1, {}},
      {281, latin1, {}},
      {282, latin1, {}},
      {38, U8({0x41, 0x85, 0xA0, 0xE9, 0xA0}), {0xA0, 0xE9}},
      {1140, U8({0x20AC, 0xE9, 0xA4, 0x20AC, 0x100}), {0xA4, 0x100}},
      {20918, U8({0x66A, 0x25, 0x6F1, 0x661}), {0x25, 0x661}},
  });
}

}  // namespace coverage_sets_test
}  // namespace orv
