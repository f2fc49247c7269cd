#include "textfiles/ansi_codepage.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(AnsiCodePage, ByLocaleLanguage) {
  const struct {
    const char* locale;
    std::int32_t page;
  } cases[] = {
      {"ru_RU.UTF-8", 1251}, {"uk_UA", 1251}, {"bg", 1251}, {"sr_RS@latin", 1251}, {"mk_MK", 1251}, {"be_BY", 1251},
      {"pl_PL.UTF-8", 1250}, {"cs_CZ", 1250}, {"sk", 1250}, {"hu_HU", 1250}, {"sl_SI", 1250}, {"hr_HR", 1250},
      {"ro_RO", 1250}, {"bs_BA", 1250}, {"sq_AL", 1250}, {"el_GR.UTF-8", 1253}, {"tr_TR", 1254}, {"az_AZ", 1254},
      {"he_IL", 1255}, {"ar_EG.UTF-8", 1256}, {"fa_IR", 1256}, {"ur_PK", 1256}, {"et_EE", 1257}, {"lv_LV", 1257},
      {"lt_LT", 1257}, {"vi_VN", 1258}, {"th_TH", 874}, {"ja_JP.UTF-8", 932}, {"ko_KR.EUC-KR", 949},
      {"zh_CN.UTF-8", 936}, {"zh_SG", 936}, {"zh_TW.Big5", 950}, {"zh_HK", 950}, {"zh", 1252}, {"zh_MO", 1252},
      {"de_DE.UTF-8", 1252}, {"en_US", 1252}, {"C", 1252}, {"C.UTF-8", 1252}, {"POSIX", 1252}, {"", 1252},
      {"rus", 1252},
  };
  for (const auto& c : cases) EXPECT_EQ(AnsiCodePageForLocale(c.locale), c.page) << c.locale;
}

TEST(AnsiCodePage, EnvironmentOrderAndOverride) {
  EXPECT_EQ(AnsiCodePageFromEnvironment("", "ru_RU", "pl_PL", "ja_JP"), 1251);
  EXPECT_EQ(AnsiCodePageFromEnvironment("", "", "pl_PL", "ja_JP"), 1250);
  EXPECT_EQ(AnsiCodePageFromEnvironment("", "", "", "ja_JP"), 932);
  EXPECT_EQ(AnsiCodePageFromEnvironment("", "", "", ""), 1252);
  EXPECT_EQ(AnsiCodePageFromEnvironment("1251", "ja_JP", "", ""), 1251);
  EXPECT_EQ(AnsiCodePageFromEnvironment("936", "", "", ""), 936);
  EXPECT_EQ(AnsiCodePageFromEnvironment("874", "", "", ""), 874);
  EXPECT_EQ(AnsiCodePageFromEnvironment("28593", "", "", ""), 28593);
  // Only 8-bit and double-byte pages the codec converts are taken.
  for (const char* bad : {"65001", "1200", "2", "1", "0", "20037", "abc", "1252x", " 1252", "-1", "99999999999"})
    EXPECT_EQ(AnsiCodePageFromEnvironment(bad, "el_GR", "", ""), 1253) << bad;
}

}  // namespace
}  // namespace orv
