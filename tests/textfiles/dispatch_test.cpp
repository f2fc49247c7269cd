/*
 * Checks the code page dispatch against tables of ids written out here by hand. The first test
 * compares the class and decoder answers with those tables and then looks for catalogued ids the
 * tables lack. The others run bytes and text through DecodeBytesToText and EncodeTextToBytes and
 * compare the results with the single-byte converters, between ids that convert alike, or with the
 * text that went in. The tables are shared by the tests and built on first use, so adding a page
 * means editing them together with the expected counts and sets.
 */
#include "textfiles/dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "codepages/catalogue.h"
#include "codepages/sbcs_pages.h"
#include "textfiles/ansi_codepage.h"
#include "textfiles/test_util.h"

namespace orv {
namespace dispatch_test {

using test::Hex;

// Both ends are included: {18, 18} stands for one id and {770, 778} for nine.
struct IdRange {
  std::int32_t first;
  std::int32_t last;
};

// The pages converted by the single-byte subsystem, one pair of converters each.
const std::vector<std::int32_t>& SingleBytePageIds() {
  // Built once on the first call and never changed, so the returned reference stays valid for the
  // later tests.
  static const std::vector<std::int32_t> ids = [] {
    const IdRange ranges[] = {
        {18, 18}, {19, 19}, {27, 27}, {38, 38}, {47, 47}, {99, 99}, {123, 123}, {150, 150}, {154, 154},
        {171, 171}, {181, 182}, {197, 197}, {200, 201}, {204, 206}, {209, 209}, {274, 275}, {281, 282},
        {410, 410}, {449, 449}, {617, 617}, {620, 620}, {667, 668}, {708, 709}, {720, 720}, {737, 737},
        {770, 778}, {790, 790}, {808, 808}, {848, 849}, {851, 851}, {853, 853}, {855, 865}, {867, 870},
        {872, 872}, {874, 875}, {878, 878}, {895, 895}, {902, 902}, {922, 922}, {927, 928}, {960, 960},
        {1014, 1017}, {1019, 1021}, {1026, 1026}, {1047, 1048}, {1051, 1051}, {1069, 1069}, {1100, 1103},
        {1105, 1109}, {1112, 1113}, {1116, 1117}, {1122, 1125}, {1130, 1133}, {1140, 1149}, {1153, 1158},
        {1164, 1164}, {1166, 1170}, {1175, 1175}, {1270, 1270}, {1287, 1290}, {1564, 1564}, {3021, 3021},
        {3847, 3848}, {5205, 5205}, {5427, 5428}, {5712, 5713}, {6630, 6631}, {10000, 10000}, {10004, 10007},
        {10010, 10010}, {10017, 10017}, {10021, 10021}, {10028, 10029}, {10079, 10079}, {10081, 10081},
        {10090, 10095}, {15904, 15904}, {20037, 20037}, {20091, 20092}, {20104, 20104}, {20106, 20107},
        {20110, 20110}, {20115, 20117}, {20122, 20122}, {20125, 20125}, {20141, 20141}, {20146, 20147},
        {20149, 20149}, {20151, 20151}, {20157, 20157}, {20161, 20161}, {20169, 20169}, {20186, 20186},
        {20207, 20207}, {20250, 20251}, {20261, 20261}, {20269, 20270}, {20273, 20273}, {20277, 20278},
        {20280, 20280}, {20284, 20285}, {20290, 20290}, {20297, 20297}, {20420, 20420}, {20423, 20424},
        {20500, 20500}, {20833, 20833}, {20838, 20838}, {20871, 20871}, {20880, 20880}, {20905, 20905},
        {20918, 20918}, {20924, 20924}, {21025, 21025}, {21160, 21160}, {22001, 22003}, {22009, 22009},
        {28593, 28601}, {28603, 28604}, {28606, 28606}, {34000, 34002}, {34005, 34005}, {50222, 50223},
        {54271, 54271}, {54281, 54281}, {80000, 80002},
    };
    std::vector<std::int32_t> out;
    // The comparison is <= because the last id belongs to the range: {181, 182} adds 181 and then
    // 182.
    for (const IdRange& r : ranges)
      for (std::int32_t id = r.first; id <= r.last; ++id) out.push_back(id);
    return out;
  }();
  return ids;
}

// These ids must not also appear in the single-byte ranges, since the first test reports an id
// listed twice.
constexpr std::int32_t kPlatformTableIds[] = {437,  850,  852,  866,  932,  936,  949,   950,   1250,  1251,
                                              1252, 1253, 1254, 1255, 1256, 1257, 1258, 28591, 28592, 28605};

// One class with the ids expected to answer it; a class appears here only if its ids are few
// enough to spell out.
struct ClassRow {
  CodePageClass cls;
  std::vector<std::int32_t> ids;
};

const std::vector<ClassRow>& FixedClasses() {
  static const std::vector<ClassRow> rows = {
      {CodePageClass::Utf8, {65001, 65002}},
      {CodePageClass::Utf16, {1200, 1201}},
      {CodePageClass::Ucs2, {13489, 13491}},
      {CodePageClass::Utf32, {12000, 12001, 12010, 12011}},
      {CodePageClass::Utf7, {64999, 65000}},
      {CodePageClass::Utf1, {100}},
      {CodePageClass::UtfEbcdic, {1211}},
      {CodePageClass::Gb18030, {54936}},
      {CodePageClass::Ascii, {0}},
      {CodePageClass::WinAnsi, {1, 2}},
      {CodePageClass::PassThrough, {3, 4, 6, 7, 101, 102}},
  };
  return rows;
}

// Every catalogued id sits in exactly one row of the dispatch table, and nothing else has
// a converter.
TEST(Dispatch, EveryCataloguedIdHasItsClass) {
  const std::vector<std::int32_t>& perPage = SingleBytePageIds();
  // Guards the hand-written ranges: a mistyped end would add or drop ids. The test stops here,
  // since the later checks would only repeat that mistake id by id.
  ASSERT_EQ(perPage.size(), 239u);
  std::set<std::int32_t> listed;
  // Records the id as it checks it, so the search for unlisted ids below works only after all
  // three tables have gone through here. An insert whose second is false means the id was already
  // listed.
  auto expectClass = [&](std::int32_t id, CodePageClass cls) {
    EXPECT_TRUE(listed.insert(id).second) << id << " is in two rows";
    EXPECT_EQ(GetCodePageClass(id), cls) << id;
    // PassThrough is the one class expected to have no decoder, so this answer follows from the
    // class.
    EXPECT_EQ(CodePageHasDecoder(id), cls != CodePageClass::PassThrough) << id;
  };
  for (const ClassRow& row : FixedClasses())
    for (std::int32_t id : row.ids) expectClass(id, row.cls);
  for (std::int32_t id : kPlatformTableIds) expectClass(id, CodePageClass::PlatformTable);
  for (std::int32_t id : perPage) expectClass(id, CodePageClass::SingleByte);

  // Now the other direction: a page added to the catalogue but not to the tables above ends up
  // here, and the message prints its id.
  std::vector<std::int32_t> unlisted;
  for (std::int32_t id : CataloguedCodePageIds())
    if (!listed.count(id)) unlisted.push_back(id);
  EXPECT_TRUE(unlisted.empty()) << "catalogued ids outside the dispatch table: " << ::testing::PrintToString(unlisted);
  // Values beside and far from the listed ones: 5 and 8 border the ids 3, 4, 6 and 7, 65003
  // follows 65002, and -1 and 1 << 30 check that an extreme id is answered like any unknown one.
  for (std::int32_t id : {-1, 5, 8, 99999, 65003, 1 << 30}) {
    EXPECT_EQ(GetCodePageClass(id), CodePageClass::PassThrough) << id;
    EXPECT_FALSE(CodePageHasDecoder(id)) << id;
  }
}

// The per-page ids reach their own converters (5205 those of 1019, 22002 those of 28601):
// every byte value decodes as the page's decoder has it, and that text encodes back as its
// encoder has it.
TEST(Dispatch, PerPageIdsUseTheirConverters) {
  // Built byte by byte because the first byte is zero, which would end a string made from a plain
  // literal.
  std::string allBytes;
  for (int b = 0; b < 256; ++b) allBytes.push_back(static_cast<char>(b));
  for (std::int32_t id : SingleBytePageIds()) {
    const std::int32_t converter = id == 5205 ? 1019 : id == 22002 ? 28601 : id;
    std::string expectedText, expectedBytes;
    // The expected text comes straight from the page's converter, bypassing the dispatch, so a
    // wrongly routed id shows up as different text.
    ASSERT_EQ(sbcs::SbcsToUtf8(converter, allBytes, expectedText), sbcs::SbcsStatus::kConverted) << id;
    const std::string text = DecodeBytesToText(id, allBytes);
    EXPECT_EQ(Hex(text), Hex(expectedText)) << id;
    // The encoders are compared with each other and not with allBytes, so a page need not give
    // back each byte it decoded.
    ASSERT_EQ(sbcs::Utf8ToSbcs(converter, text, expectedBytes), sbcs::SbcsStatus::kConverted) << id;
    const TByteArray bytes = EncodeTextToBytes(text, id, true);  // no mark for these pages
    EXPECT_EQ(Hex(std::string(bytes.begin(), bytes.end())), Hex(expectedBytes)) << id;
  }
}

// Two ids convert alike only where their converters are one: 1 and 2 with the system ANSI
// page, the per-page ids that share converters, and the ids of one Unicode form. Every
// catalogued pair is asked; the alike ones decode and encode a sample as one page.
TEST(Dispatch, IdsThatConvertAlike) {
  const std::int32_t ansi = GetAnsiCodePage();
  // Each pair has the smaller id first, as the loop below inserts them. The pairs with ansi depend
  // on the machine: with 1252 they are {1, 1252} and {2, 1252}.
  std::set<std::pair<std::int32_t, std::int32_t>> expected = {
      {1, 2}, {1, ansi}, {2, ansi}, {1019, 5205}, {22002, 28601}, {65001, 65002}, {12000, 12010}, {12001, 12011}};
  std::string sample;
  for (int b = 0; b < 256; ++b) sample.push_back(static_cast<char>(b));
  // The four code points take 2, 3, 3 and 4 bytes in UTF-8, so the sample goes beyond ASCII and
  // also beyond the 16-bit range.
  const std::string text = "a" + test::U8({0xE9, 0x20AC, 0x3042, 0x1F600}) + "\n";
  std::set<std::pair<std::int32_t, std::int32_t>> alike;
  const std::span<const std::int32_t> ids = CataloguedCodePageIds();
  for (const std::int32_t a : ids) {
    EXPECT_TRUE(CodePagesConvertAlike(a, a)) << a;
    for (const std::int32_t b : ids) {
      // Looks at each unordered pair once. The reversed question below is therefore put only for
      // pairs that are alike.
      if (b <= a || !CodePagesConvertAlike(a, b)) continue;
      EXPECT_TRUE(CodePagesConvertAlike(b, a)) << a << " " << b;
      alike.insert({a, b});
      // The sample is not valid in every encoding; what counts is that both ids make the same text
      // of it.
      EXPECT_EQ(Hex(DecodeBytesToText(a, sample)), Hex(DecodeBytesToText(b, sample))) << a << " " << b;
      EXPECT_EQ(EncodeTextToBytes(text, a, true), EncodeTextToBytes(text, b, true)) << a << " " << b;
    }
  }
  // Comparing whole sets reports a pair that is missing as well as one that should not be there.
  EXPECT_EQ(alike, expected);
  for (const std::int32_t id : {3, 4, 6, 7, 101, 102, 99999}) EXPECT_FALSE(CodePagesConvertAlike(id, 65001)) << id;
}

// The Unicode forms write a text they read cleanly as the bytes it was read from; UCS-2
// (supplementary characters read as "?") and UTF-7 (several forms of one text) do not.
TEST(Dispatch, PagesThatWriteCleanTextAsRead) {
  // U+1F600 needs a surrogate pair in UTF-16, and U+FEFF stands inside the text, where it has to
  // survive as a character.
  const std::string text = "a" + test::U8({0xE9, 0x20AC, 0x3042, 0x1F600, 0xFEFF}) + "\r\n";
  std::set<std::int32_t> pages;
  for (const std::int32_t id : CataloguedCodePageIds()) {
    if (!CodePageWritesCleanTextAsRead(id)) continue;
    pages.insert(id);
    // Goes from text to bytes, to text and to bytes again; both the text and the second bytes must
    // match the first.
    const TByteArray bytes = EncodeTextToBytes(text, id, false);
    const std::string read = DecodeBytesToText(id, std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(Hex(read), Hex(text)) << id;
    EXPECT_EQ(EncodeTextToBytes(read, id, false), bytes) << id;
  }
  // The loop only tests pages that claim the property, so this set is what catches a page that
  // wrongly stops claiming it.
  EXPECT_EQ(pages, (std::set<std::int32_t>{1200, 1201, 12000, 12001, 12010, 12011, 65001, 65002}));
}

}  // namespace dispatch_test
}  // namespace orv
