// Sample texts of the Russian, Japanese, Simplified Chinese, Arabic and Bulgarian tables, read
// through Lang after LoadLanguage, with the program texts installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "i18n/lang.h"
#include "i18n/program_texts.h"

namespace orv {
namespace translated_samples_test {

class TranslatedSamplesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedHook_ = ProgramTextsHook;
    InitProgramTexts();
  }
  void TearDown() override {
    LoadLanguage(kLangIdEN);
    ProgramTextsHook = savedHook_;
  }

 private:
  TProgramTextsHook savedHook_ = nullptr;
};

struct Sample {
  TLanguageId language;
  int id;
  const char* expected;
};

// Per language: a translated caption, an id the language leaves in English, the entries
// derived from translated texts (the "(Abc)" and "..." suffixes, the language names with
// their localized names), tokens in the language's own order, the plain ampersand of 975,
// a program text, and buttons that stay English named by their English caption.
TEST_F(TranslatedSamplesTest, TextsReadAsWritten) {
  const std::vector<Sample> samples = {
      {kLangIdRU, 6, "\u0423\u0432\u0435\u0434\u043E\u043C\u043B\u0435\u043D\u0438\u0435"},
      {kLangIdRU, 179, "\u041F\u0435\u0440\u0435\u0432\u043E\u0434 \u0441\u0442\u0440\u043E\u043A\u0438"},
      {kLangIdRU, 28, "Right click to show options"},
      {kLangIdRU, 975, "\u0421\u043F\u0440\u0430\u0432\u043A\u0430"},
      {kLangIdRU, 525,
       "\u041A\u0430\u0436\u0434\u043E\u0435 \u0421\u043B\u043E\u0432\u043E \u0421 "
       "\u0417\u0430\u0433\u043B\u0430\u0432\u043D\u043E\u0439 (Abc)"},
      {kLangIdRU, 684,
       "\u041D\u0430\u0441\u0442\u0440\u043E\u0438\u0442\u044C \u0441\u0442\u043E\u043B\u0431\u0446\u044B..."},
      {kLangIdRU, 1127, "Deutsch (\u041D\u0435\u043C\u0435\u0446\u043A\u0438\u0439)"},
      {kLangIdRU, 1132, "\u0420\u0443\u0441\u0441\u043A\u0438\u0439"},
      {kLangIdRU, 1152,
       "\u0414\u043E\u0431\u0430\u0432\u044C\u0442\u0435 \u0432 \u0441\u043F\u0438\u0441\u043E\u043A "
       "\u0445\u043E\u0442\u044F \u0431\u044B \u043E\u0434\u0438\u043D \u0444\u0430\u0439\u043B."},
      {kLangIdJA, 4, "Show Warning"},
      {kLangIdJA, 241, "OK"},
      {kLangIdJA, 805, "<X> / <Y> \u30DA\u30FC\u30B8"},
      {kLangIdJA, 1129, "English (\u82F1\u8A9E)"},
      {kLangIdJA, 1152,
       "\u30EA\u30B9\u30C8\u306B\u30D5\u30A1\u30A4\u30EB\u3092 1 "
       "\u3064\u4EE5\u4E0A\u8FFD\u52A0\u3057\u3066\u304F\u3060\u3055\u3044\u3002"},
      {kLangIdZHSIMP, 179, "\u6362\u884C\u7B26"},
      {kLangIdZHSIMP, 805, "\u7B2C <X> \u9875\uFF0C\u5171 <Y> \u9875"},
      {kLangIdZHSIMP, 364, "Trailing Path Delimiter"},
      {kLangIdZHSIMP, 1145, "CodePoints To String (65,67-69 \u2192 ACDE)"},
      {kLangIdAR, 805, "\u0627\u0644\u0635\u0641\u062D\u0629 <X> \u0645\u0646 <Y>"},
      {kLangIdAR, 384,
       "BOM \u0639\u0644\u0627\u0645\u0629 \u062A\u0631\u062A\u064A\u0628 \u0627\u0644\u0628\u0627\u064A\u062A"},
      {kLangIdAR, 1149, "Words from <X> to <Y>"},
      {kLangIdAR, 1132, "\u0420\u0443\u0441\u0441\u043A\u0438\u0439 (\u0627\u0644\u0631\u0648\u0633\u064A\u0629)"},
      {kLangIdAR, 1133, "URL-Encode (ab cd \u2192 ab%20cd)"},
      {kLangIdBG, 680, "[+]"},
      {kLangIdBG, 271, "Convert"},
      {kLangIdBG, 1131, "Fran\u00E7ais (\u0424\u0440\u0435\u043D\u0441\u043A\u0438)"},
      {kLangIdBG, 1157,
       "\u0421\u043B\u0435\u0434 \u0442\u043E\u0432\u0430 \u043C\u043E\u0436\u0435 \u0434\u0430 "
       "\u0449\u0440\u0430\u043A\u043D\u0435\u0442\u0435 \u0432\u044A\u0440\u0445\u0443 "
       "\u0431\u0443\u0442\u043E\u043D\u0430 \u201EConvert\u201C, \u0437\u0430 \u0434\u0430 "
       "\u043F\u0440\u0435\u043E\u0431\u0440\u0430\u0437\u0443\u0432\u0430\u0442\u0435 "
       "\u0432\u0441\u0438\u0447\u043A\u0438 \u0437\u0430\u0440\u0435\u0434\u0435\u043D\u0438 \u0432 "
       "\u0441\u043F\u0438\u0441\u044A\u043A\u0430 \u0444\u0430\u0439\u043B\u043E\u0432\u0435 "
       "\u0441\u043F\u043E\u0440\u0435\u0434 \u0442\u0435\u043A\u0443\u0449\u0438\u0442\u0435 "
       "\u043D\u0430\u0441\u0442\u0440\u043E\u0439\u043A\u0438."},
  };
  for (const auto& s : samples) {
    SCOPED_TRACE(testing::Message() << "language " << s.language << ", id " << s.id);
    LoadLanguage(s.language);
    EXPECT_EQ(Lang(s.id), s.expected);
  }
}

// A language's texts do not survive the next load: ids the next language leaves in English
// read in English again, and the Russian-only fixed labels go back to the shared ones.
TEST_F(TranslatedSamplesTest, NothingOfThePreviousLanguageSurvives) {
  LoadLanguage(kLangIdRU);
  ASSERT_NE(Lang(4), "Show Warning");
  ASSERT_NE(Lang(1133), "URL-Encode (ab cd \u2192 ab%20cd)");
  LoadLanguage(kLangIdJA);
  EXPECT_EQ(Lang(4), "Show Warning");
  EXPECT_EQ(Lang(1133), "URL-Encode (ab cd \u2192 ab%20cd)");
  LoadLanguage(kLangIdBG);
  EXPECT_EQ(Lang(6), "Notification");  // Japanese translates it, Bulgarian does not
  const std::string bulgarianProgramText = Lang(1152);
  LoadLanguage(kLangIdAR);
  EXPECT_EQ(Lang(18), "Refresh Preview");  // Bulgarian and Arabic both leave it in English
  EXPECT_NE(Lang(1152), bulgarianProgramText);
}

// An Arabic text that holds a value (a number, a name) begins with an Arabic letter: the
// line's reading direction follows its first strong letter, and a value in front would
// turn "page 3 of 10" into "page 10 of 3" whenever the value holds no letter.
TEST_F(TranslatedSamplesTest, ArabicTextsWithValuesBeginWithArabic) {
  LoadLanguage(kLangIdEN);
  std::vector<std::string> english;
  for (int id = 0; id < kLangGeneralLength; ++id) english.push_back(Lang(id));
  LoadLanguage(kLangIdAR);
  int checked = 0;
  for (int id = 1; id < kLangGeneralLength; ++id) {
    const std::string& text = Lang(id);
    if (text == english[id]) continue;
    std::size_t firstToken = std::string::npos;
    for (const char* token : {"<X>", "<Y>", "<E>", "<C>", "<C1>", "<C2>", "<F>", "<EXT>"}) {
      firstToken = std::min(firstToken, text.find(token));
    }
    if (firstToken == std::string::npos) continue;
    SCOPED_TRACE(testing::Message() << "id " << id << ": " << text);
    std::size_t i = 0;
    while (i < firstToken) {
      const auto c = static_cast<unsigned char>(text[i]);
      if ((c < 0x80 && std::isalpha(c)) || (c >= 0xD8 && c <= 0xDB)) break;
      ++i;
    }
    ASSERT_LT(i, text.size());
    const auto first = static_cast<unsigned char>(text[i]);
    EXPECT_TRUE(first >= 0xD8 && first <= 0xDB);  // lead bytes of U+0600 to U+06FF
    ++checked;
  }
  EXPECT_GT(checked, 20);
}

}  // namespace translated_samples_test
}  // namespace orv
