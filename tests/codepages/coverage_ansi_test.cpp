// Ids 1 and 2: the test of the system ANSI page, which on Linux is the Windows ANSI page of
// the locale's language.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "codepages/coverage.h"

namespace orv {
namespace coverage_ansi_test {

TEST(CoverageAnsi, PageOfTheLocaleLanguage) {
  const struct {
    const char* locale;
    std::int32_t page;
  } cases[] = {
      {"ru_RU.UTF-8", 1251}, {"uk_UA", 1251},     {"bg", 1251},         {"sr_RS@latin", 1251}, {"mk_MK", 1251},
      {"be_BY", 1251},       {"pl_PL", 1250},     {"cs_CZ", 1250},      {"sk", 1250},          {"hu_HU", 1250},
      {"sl_SI", 1250},       {"hr_HR", 1250},     {"ro_RO", 1250},      {"bs_BA", 1250},       {"sq_AL", 1250},
      {"el_GR", 1253},       {"tr_TR", 1254},     {"az_AZ", 1254},      {"he_IL", 1255},       {"ar_EG", 1256},
      {"fa_IR", 1256},       {"ur_PK", 1256},     {"et_EE", 1257},      {"lv_LV", 1257},       {"lt_LT", 1257},
      {"vi_VN", 1258},       {"th_TH", 874},      {"ja_JP.UTF-8", 932}, {"ko_KR.EUC-KR", 949}, {"zh_CN.UTF-8", 936},
      {"zh_SG", 936},        {"zh_TW.Big5", 950}, {"zh_HK", 950},       {"zh", 1252},          {"zh_MO", 1252},
      {"de_DE.UTF-8", 1252}, {"en_US", 1252},     {"C", 1252},          {"C.UTF-8", 1252},     {"POSIX", 1252},
      {"rus", 1252},
  };
  for (const auto& c : cases) EXPECT_EQ(CoverageAnsiCodePageFor("", c.locale, "", ""), c.page) << c.locale;
}

TEST(CoverageAnsi, EnvironmentOrderAndOverride) {
  EXPECT_EQ(CoverageAnsiCodePageFor("", "ru_RU", "pl_PL", "ja_JP"), 1251);
  EXPECT_EQ(CoverageAnsiCodePageFor("", "", "pl_PL", "ja_JP"), 1250);
  EXPECT_EQ(CoverageAnsiCodePageFor("", "", "", "ja_JP"), 932);
  EXPECT_EQ(CoverageAnsiCodePageFor("", "", "", ""), 1252);
  EXPECT_EQ(CoverageAnsiCodePageFor("1251", "ja_JP", "", ""), 1251);
  EXPECT_EQ(CoverageAnsiCodePageFor("936", "", "", ""), 936);
  EXPECT_EQ(CoverageAnsiCodePageFor("874", "", "", ""), 874);
  EXPECT_EQ(CoverageAnsiCodePageFor("28593", "", "", ""), 28593);
  // Only 8-bit and double-byte pages that keep ASCII can stand for the ANSI page.
  for (const char* bad : {"65001", "1200", "2", "1", "0", "20037", "abc", "1252x", " 1252", "-1", "99999999999"})
    EXPECT_EQ(CoverageAnsiCodePageFor(bad, "el_GR", "", ""), 1253) << bad;
}

TEST(CoverageAnsi, IdsOneAndTwoTakeTheTestOfThePageOfTheEnvironment) {
  const std::int32_t page = CoverageAnsiCodePage();
  const std::string texts[] = {"",
                               "plain ASCII",
                               "caf\xC3\xA9 \xE2\x82\xAC",
                               "\xC4\x81\xC4\x81\xC4\x93",
                               "e\xCC\x81",
                               "\xE4\xB8\xAD\xE6\x96\x87",
                               "\xF0\x9F\x98\x80",
                               "\xE9\xFF"};
  for (const std::string& text : texts) {
    for (std::int32_t maxCount : {-1, 0, 1}) {
      for (bool withCodes : {false, true}) {
        TStrArray expected, one, two;
        const bool storable = CheckCodePageCoverageAsAnsi(page, text, expected, maxCount, withCodes);
        EXPECT_EQ(CheckCodePageCoverage(1, text, one, maxCount, withCodes), storable);
        EXPECT_EQ(CheckCodePageCoverage(2, text, two, maxCount, withCodes), storable);
        EXPECT_EQ(one, expected);
        EXPECT_EQ(two, expected);
        std::string viaId, viaPage;
        EXPECT_EQ(ReplaceUnstorableChars(2, text, "?", viaId), !storable);
        EXPECT_EQ(ReplaceUnstorableCharsAsAnsi(page, text, "?", viaPage), !storable);
        EXPECT_EQ(viaId, viaPage);
      }
    }
  }
  EXPECT_EQ(IsCodePointStorable(2, 0xE9), IsCodePointStorable(page, 0xE9));
  TStrArray list = {"x"};
  EXPECT_FALSE(CheckCodePageCoverageAsAnsi(2, "\xC4\x81", list, -1, false));
  EXPECT_TRUE(list.empty());
}

// The text's character groups (a code point with the combining marks after it) are
// compared with those of its round trip through the page: a group that differs is listed
// once, as its text, never with a code. A group with a combining mark the page lacks does
// not line up with its round trip: its code points are judged alone.
TEST(CoverageAnsi, GroupsOfTheTextAgainstThoseOfItsRoundTrip) {
  const std::string a = "\xC4\x81", e = "\xC4\x93";  // U+0101, U+0113: in neither page
  const std::string acute = "\xCC\x81";               // U+0301: stored by 1258, not by 1252
  const std::string macron = "\xCC\x84";              // U+0304: in neither page
  struct Case {
    const char* name;
    std::int32_t page;
    std::string text;
    std::int32_t maxCount;
    bool withCodes;
    TStrArray expected;  // empty: storable
  };
  const Case cases[] = {
      {"the empty text", 1252, "", -1, true, {}},
      {"ASCII and a question mark", 1252, "ASCII ?", -1, true, {}},
      {"characters of the page", 1252, "\xC3\xA9\xE2\x82\xAC\xC2\x81\xC2\x8D", -1, true, {}},
      {"each group once, in the order first met", 1252, a + a + e, -1, false, {a, e}},
      {"without codes whatever is asked", 1252, a + a + e, -1, true, {a, e}},
      {"a list of at most one", 1252, a + a + e, 1, true, {a}},
      {"maxCount 0 ends at the first", 1252, a + a + e, 0, true, {a}},
      {"a list of two", 1252, a + e + a, 2, true, {a, e}},
      {"groups after U+0000 are judged too", 1252, std::string("x\0", 2) + e, -1, false, {e}},
      {"a mark the page lacks splits its group: code points", 1252, "e" + acute, -1, true, {acute + " (U+0301)"}},
      {"only the group with the mark is judged by code point", 1252, a + " e" + acute, -1, true,
       {a, acute + " (U+0301)"}},
      {"a letter and a mark the page lacks, each alone", 1252, a + acute + a, -1, true,
       {a + " (U+0101)", acute + " (U+0301)", a}},
      {"a group listed whole beside one judged by code point", 1258, a + acute + " e" + macron, -1, false,
       {a + acute, macron}},
      {"a mark the page stores stays with its letter", 1258, "e" + acute, -1, true, {}},
      {"the whole group of a letter the page lacks", 1258, "x" + a + acute + "y" + a + acute, -1, true, {a + acute}},
      {"a group differs from its letter alone", 1258, a + " " + a + acute, -1, false, {a, a + acute}},
      {"a mark at the start is a group of its own", 1252, acute + "x", -1, true, {acute}},
      {"a mark neither page stores", 1258, "e" + acute + "e" + macron, -1, true, {macron + " (U+0304)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TStrArray list = {"stale"};
    EXPECT_EQ(CheckCodePageCoverageAsAnsi(c.page, c.text, list, c.maxCount, c.withCodes), c.expected.empty());
    EXPECT_EQ(list, c.expected);
  }
}

// What the test lists is what the writer replaces: a whole group, or each code point of a
// group with a mark the page lacks.
TEST(CoverageAnsi, ReplacesWhatTheTestLists) {
  const std::string a = "\xC4\x81", acute = "\xCC\x81";
  const struct {
    std::int32_t page;
    std::string text;
    std::string expected;  // empty: nothing replaced
  } cases[] = {
      {1258, "x" + a + acute + "y", "x?y"},
      {1258, "e" + acute, ""},
      {1252, "x" + a + acute + "y", "x??y"},
      {1252, "x" + a + "y", "x?y"},
      {1252, "caf\xC3\xA9", ""},
      {1258, "x" + a + acute + " e\xCC\x84", "x? e?"},
  };
  for (const auto& c : cases) {
    std::string out = "untouched";
    EXPECT_EQ(ReplaceUnstorableCharsAsAnsi(c.page, c.text, "?", out), !c.expected.empty()) << c.text;
    EXPECT_EQ(out, c.expected.empty() ? "untouched" : c.expected) << c.text;
  }
}

}  // namespace coverage_ansi_test
}  // namespace orv
