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

TEST(CoverageAnsi, IdsOneAndTwoTakeTheTestOfThatPage) {
  const std::int32_t page = CoverageAnsiCodePage();
  const std::string texts[] = {"",
                               "plain ASCII",
                               "caf\xC3\xA9 \xE2\x82\xAC",
                               "\xC4\x81\xC4\x81\xC4\x93",
                               "\xE4\xB8\xAD\xE6\x96\x87",
                               "\xF0\x9F\x98\x80",
                               "\xE9\xFF"};
  for (const std::string& text : texts) {
    for (std::int32_t maxCount : {-1, 0, 1}) {
      for (bool withCodes : {false, true}) {
        TStrArray own, one, two;
        const bool expected = CheckCodePageCoverage(page, text, own, maxCount, withCodes);
        EXPECT_EQ(CheckCodePageCoverage(1, text, one, maxCount, withCodes), expected);
        EXPECT_EQ(CheckCodePageCoverage(2, text, two, maxCount, withCodes), expected);
        EXPECT_EQ(one, own);
        EXPECT_EQ(two, own);
      }
    }
  }
  EXPECT_EQ(IsCodePointStorable(2, 0xE9), IsCodePointStorable(page, 0xE9));
}

TEST(CoverageAnsi, WindowsLatinOne) {
  if (CoverageAnsiCodePage() != 1252) GTEST_SKIP() << "the ANSI page of this environment is not 1252";
  TStrArray list;
  EXPECT_TRUE(CheckCodePageCoverage(2, "", list, -1, false));
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(CheckCodePageCoverage(2, "ASCII ?", list, -1, false));
  EXPECT_TRUE(CheckCodePageCoverage(2, "\xC3\xA9\xE2\x82\xAC", list, -1, false));
  const std::string a = "\xC4\x81", e = "\xC4\x93";
  EXPECT_FALSE(CheckCodePageCoverage(2, a + e + a, list, -1, false));
  EXPECT_EQ(list, (TStrArray{a, e}));
  EXPECT_FALSE(CheckCodePageCoverage(1, a + e + a, list, -1, true));
  EXPECT_EQ(list, (TStrArray{a + " (U+0101)", e + " (U+0113)"}));
  for (std::int32_t maxCount : {0, 1}) {
    EXPECT_FALSE(CheckCodePageCoverage(2, a + a + e, list, maxCount, false));
    EXPECT_EQ(list, TStrArray{a});
  }
  EXPECT_FALSE(CheckCodePageCoverage(2, a + a + e, list, 2, false));
  EXPECT_EQ(list, (TStrArray{a, e}));
  // A combining mark is judged on its own: the letter before it stays.
  EXPECT_FALSE(CheckCodePageCoverage(2, "e\xCC\x81", list, -1, true));
  EXPECT_EQ(list, TStrArray{"\xCC\x81 (U+0301)"});
  // The C1 controls of the bytes that the published table leaves unassigned.
  EXPECT_TRUE(CheckCodePageCoverage(2, "\xC2\x81\xC2\x8D", list, -1, false));
}

}  // namespace coverage_ansi_test
}  // namespace orv
