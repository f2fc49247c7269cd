// The translated interface languages, read through Lang after LoadLanguage.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "i18n/detail/text_tables.h"
#include "i18n/generated/program_texts.inc"
#include "i18n/generated/texts.inc"
#include "i18n/lang.h"
#include "i18n/program_texts.h"

namespace orv {
namespace translations_test {

using i18n::detail::kLanguageProgramTexts;
using i18n::detail::kLanguageTexts;

class TranslationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedHook_ = ProgramTextsHook;
    InitProgramTexts();
    LoadLanguage(kLangIdEN);
    for (int id = 0; id < LangLength(); ++id) english_.push_back(Lang(id));
  }
  void TearDown() override {
    LoadLanguage(kLangIdEN);
    ProgramTextsHook = savedHook_;
  }

  // The languages whose texts are compiled in.
  static std::vector<TLanguageId> Translated() {
    std::vector<TLanguageId> ids;
    for (TLanguageId id = 1; id < kLanguageIdCount; ++id) {
      if (!kLanguageTexts[id].texts.empty()) ids.push_back(id);
    }
    return ids;
  }

  std::vector<std::string> english_;

 private:
  TProgramTextsHook savedHook_ = nullptr;
};

std::string S(std::string_view s) { return std::string(s); }

// The substitution tokens of a text, sorted.
std::vector<std::string> Tokens(const std::string& text) {
  static const std::vector<std::string> known = {"<X>", "<Y>", "<E>", "<C>", "<C1>", "<C2>", "<F>", "<EXT>"};
  std::vector<std::string> found;
  for (std::size_t open = text.find('<'); open != std::string::npos; open = text.find('<', open + 1)) {
    const std::size_t close = text.find('>', open);
    if (close == std::string::npos) break;
    const std::string candidate = text.substr(open, close - open + 1);
    if (std::find(known.begin(), known.end(), candidate) != known.end()) found.push_back(candidate);
  }
  std::sort(found.begin(), found.end());
  return found;
}

struct SampleCase {
  TLanguageId language;
  int id;
  std::string expected;
};

// A few texts of each language: a plain caption, a text left in English, texts the
// program quotes, the plain ampersand, tokens in the language's own order, derived entries
// built on the translation, the language names and the program texts.
const std::vector<SampleCase>& Samples() {
  static const std::vector<SampleCase> cases = {
      {kLangIdDE, 3, "Warnung"},
      {kLangIdDE, 179, "Zeilenumbruch"},
      {kLangIdDE, 364, "Trailing Path Delimiter"},
      {kLangIdDE, 805, "Seite <X> von <Y>"},
      {kLangIdDE, 975, "Info & Hilfe"},
      {kLangIdDE, 525, "W\u00f6rter gro\u00dfschreiben (Abc)"},
      {kLangIdDE, 684, "Spalten konfigurieren..."},
      {kLangIdDE, 1127, "Deutsch"},
      {kLangIdDE, 1131, "Fran\u00e7ais (Franz\u00f6sisch)"},
      {kLangIdDE, 1046,
       "Anregungen, Kritik und W\u00fcnsche sind uns jederzeit willkommen. Sie k\u00f6nnen sie uns \u00fcber das Kontaktformular "
       "auf unserer Website senden: <a=" + S(i18n::detail::kAddressContactPageDe) + ">" +
           S(i18n::detail::kAddressContactPageDe) + "</a>"},
      {kLangIdDE, 1152, "Bitte f\u00fcgen Sie mindestens eine Datei zur Liste hinzu."},
      {kLangIdES, 179, "Salto de l\u00ednea"},
      {kLangIdES, 170, "Customized"},
      {kLangIdES, 447, "Executables"},
      {kLangIdES, 975, "Informaci\u00f3n y ayuda"},
      {kLangIdES, 1130, "Espa\u00f1ol"},
      {kLangIdES, 1127, "Deutsch (Alem\u00e1n)"},
      {kLangIdES, 1047,
       "En nuestro portal encontrar\u00e1 explicaciones y respuestas a las preguntas frecuentes sobre este programa, y "
       "tambi\u00e9n puede plantear sus propias preguntas: <a=" + S(i18n::detail::kAddressPortalPage) + ">" +
           S(i18n::detail::kAddressPortalPage) + "</a>"},
      {kLangIdES, 1153, "Con la configuraci\u00f3n actual no es posible convertir los archivos a\u00f1adidos."},
      {kLangIdFR, 90, "Mirror"},
      {kLangIdFR, 179, "Saut de ligne"},
      {kLangIdFR, 975, "Info & aide"},
      {kLangIdFR, 1131, "Fran\u00e7ais"},
      {kLangIdFR, 121, "Quels dossiers voulez-vous ajouter\u00A0?"},
      {kLangIdFR, 1152, "Veuillez ajouter au moins un fichier \u00e0 la liste."},
      {kLangIdPL, 18, "Refresh Preview"},
      {kLangIdPL, 179, "Koniec wiersza"},
      {kLangIdPL, 714, "Skopiuj warto\u015b\u0107 <X> do schowka"},
      {kLangIdPL, 975, "Informacje i pomoc"},
      {kLangIdPL, 1132, "\u0420\u0443\u0441\u0441\u043a\u0438\u0439 (Rosyjski)"},
      {kLangIdPL, 1158,
       "Szczeg\u00f3\u0142owe obja\u015bnienie wszystkich funkcji znajdziesz na stronie <a=" + S(i18n::detail::kAddressProgramPage) +
           ">" + S(i18n::detail::kAddressProgramPage) + "</a>."},
      {kLangIdTR, 6, "Notification"},
      {kLangIdTR, 179, "Sat\u0131r sonu"},
      {kLangIdTR, 178, "Character Encoding"},
      {kLangIdTR, 564, "Latin"},
      {kLangIdTR, 975, "Bilgi & Yard\u0131m"},
      {kLangIdTR, 805, "Sayfa <X> / <Y>"},
      {kLangIdTR, 1128, "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac (Yunanca)"},
      {kLangIdTR, 1152, "L\u00fctfen listeye en az bir dosya ekleyin."},
  };
  return cases;
}

TEST_F(TranslationsTest, SampleTextsReadAsWritten) {
  for (const auto& c : Samples()) {
    SCOPED_TRACE(testing::Message() << "language " << c.language << ", id " << c.id);
    LoadLanguage(c.language);
    EXPECT_EQ(Lang(c.id), c.expected);
  }
}

// French writes a blank before the colon of its search example, as the search accepts it.
TEST_F(TranslationsTest, FrenchSearchExampleKeepsItsSyntax) {
  LoadLanguage(kLangIdFR);
  EXPECT_NE(Lang(116).find("\u00A0: <cbw>Mot :-<re>[0-9] (commence exactement par"), std::string::npos);
  EXPECT_NE(Lang(117).find("<l=2>a:<r/l=3-5>[0-9]"), std::string::npos);
}

// The file list turns the filter help of 110 and 113 into help on extensions by swapping
// these words, so both texts hold them as whole words (the first not inside a longer one).
TEST_F(TranslationsTest, FilterHelpHoldsTheWordsTheFileListSwaps) {
  struct SwapCase {
    TLanguageId language;
    std::string term, sample;
  };
  const SwapCase cases[] = {
      {kLangIdDE, "Begriffe", "wort1"},
      {kLangIdES, "t\u00E9rminos", "palabra1"},
      {kLangIdFR, "termes", "mot1"},
  };
  for (const auto& c : cases) {
    LoadLanguage(c.language);
    for (int id : {110, 113}) {
      const std::string& text = Lang(id);
      SCOPED_TRACE(text);
      const std::size_t at = text.find(c.term);
      ASSERT_NE(at, std::string::npos);
      EXPECT_EQ(text.find(c.term + "n"), std::string::npos);
      EXPECT_NE(text.find(c.sample), std::string::npos);
    }
  }
}

// German names the file before the character; the warning keeps every token once.
TEST_F(TranslationsTest, GermanEncodingWarningsNameTheFileFirst) {
  LoadLanguage(kLangIdDE);
  for (int id : {387, 388, 389}) {
    const std::string& text = Lang(id);
    SCOPED_TRACE(text);
    EXPECT_EQ(Tokens(text), Tokens(english_[id]));
    EXPECT_LT(text.find("<F>"), text.find("<C"));
  }
}

// Every compiled language: its listed ids differ from English in the table only where the
// data says so, keep the tokens of English, are never empty; the others read in English;
// the program texts are the language's own where it has them, English otherwise; and loading
// English afterwards restores all.
TEST_F(TranslationsTest, EachLanguageOverwritesExactlyItsIds) {
  const auto languages = Translated();
  ASSERT_EQ(languages.size(), static_cast<std::size_t>(kLanguageIdCount - 1));
  for (TLanguageId language : languages) {
    SCOPED_TRACE(testing::Message() << "language " << language);
    LoadLanguage(language);
    const auto& lang = kLanguageTexts[language];
    ASSERT_EQ(lang.ids.size(), lang.texts.size());
    std::vector<bool> listed(kLangGeneralLength, false);
    int changed = 0;
    for (std::size_t k = 0; k < lang.ids.size(); ++k) {
      const int id = lang.ids[k];
      listed[id] = true;
      EXPECT_EQ(Lang(id), lang.texts[k]) << id;
      EXPECT_FALSE(Lang(id).empty()) << id;
      changed += Lang(id) != english_[id];
    }
    // Most listed texts differ from English; a few words are the same in both.
    EXPECT_GT(changed * 10, static_cast<int>(lang.ids.size()) * 9);
    for (int id = 1; id < kLangGeneralLength; ++id) {
      if (!listed[id] && !i18n::detail::EnglishText(id).empty()) {
        EXPECT_EQ(Lang(id), english_[id]) << id;
      }
    }
    const auto& program = kLanguageProgramTexts[language];
    if (program.ownTexts) {
      ASSERT_EQ(program.texts.size(), 8u);
      for (int id = 1152; id <= 1159; ++id) {
        EXPECT_EQ(Lang(id), program.texts[id - 1152]) << id;
        EXPECT_NE(Lang(id), english_[id]) << id;
      }
    } else {
      EXPECT_TRUE(program.texts.empty());
      for (int id = 1152; id <= 1159; ++id) EXPECT_EQ(Lang(id), english_[id]) << id;
    }
  }
  LoadLanguage(kLangIdEN);
  for (int id = 0; id < LangLength(); ++id) EXPECT_EQ(Lang(id), english_[id]) << id;
}

// The languages the program does not offer in its menus: each reads its own texts where it
// has them, English elsewhere, and the program texts in English.
TEST_F(TranslationsTest, SecondGroupSampleTexts) {
  const std::vector<SampleCase> cases = {
      {kLangIdDA, 298, "Str."},
      {kLangIdDA, 4, "Show Warning"},
      {kLangIdDA, 179, "Linjeskift"},
      {kLangIdDA, 1019, "Mere information p\u00E5"},
      {kLangIdDA, 1026, "og"},
      {kLangIdDA, 525, "Stort begyndelsesbogstav i hvert ord (Abc)"},
      {kLangIdDA, 1127, "Deutsch (German)"},
      {kLangIdDA, 1152, "Please add at least one file to the list."},
      {kLangIdSV, 179, "Radbrytning"},
      {kLangIdSV, 6, "Notification"},
      {kLangIdSV, 805, "Sida <X> av <Y>"},
      {kLangIdPTBR, 179, "Quebra de linha"},
      {kLangIdPTBR, 4, "Show Warning"},
      {kLangIdPTBR, 684, "Configurar colunas..."},
      {kLangIdIT, 179, "Interruzione di riga"},
      {kLangIdIT, 213, "Nella cartella \"<Y>\" esiste gi\u00E0 un file con il nome \"<X>\"."},
      {kLangIdIT, 1149, "Words from <X> to <Y>"},
      {kLangIdNL, 179, "Regeleinde"},
      {kLangIdNL, 1131, "Fran\u00E7ais (Frans)"},
      {kLangIdNL, 28, "Right click to show options"},
      {kLangIdKO, 3, "\uACBD\uACE0"},
      {kLangIdKO, 4, "Show Warning"},
      {kLangIdKO, 241, "\uD655\uC778"},
      {kLangIdKO, 179, "Line Break"},
      {kLangIdSR, 179, "\u041F\u0440\u0435\u043B\u043E\u043C \u0440\u0435\u0434\u0430"},
      {kLangIdSR, 1132, "\u0420\u0443\u0441\u0441\u043A\u0438\u0439 (\u0420\u0443\u0441\u043A\u0438)"},
      {kLangIdSR, 4, "Show Warning"},
      {kLangIdBS, 179, "Prelom reda"},
      {kLangIdBS, 1048, "Prijavi gre\u0161ku ili pobolj\u0161anje"},
      {kLangIdBS, 4, "Show Warning"},
      {kLangIdHU, 342, "<X>. mappa neve az el\u00E9r\u00E9si \u00FAtban"},
      {kLangIdHU, 346, "<X>. mappa neve fel\u00FClr\u0151l az \u00FAtvonalban"},
      {kLangIdHU, 1026, "and"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "language " << c.language << ", id " << c.id);
    LoadLanguage(c.language);
    EXPECT_EQ(Lang(c.id), c.expected);
  }
}

// Danish has no program texts of its own: the help lines name the English pages, led in by
// its 1019 and joined by its 1026.
TEST_F(TranslationsTest, DanishHelpLinesUseItsLeadInAndJoiningWord) {
  using i18n::detail::kAddressHelpByteordermarkEn;
  using i18n::detail::kAddressHelpFileformatsEn;
  using i18n::detail::kAddressHelpNewlineEn;
  LoadLanguage(kLangIdDA);
  EXPECT_EQ(Lang(1150), "Mere information p\u00E5 " + S(kAddressHelpNewlineEn));
  EXPECT_EQ(Lang(1151),
            "Mere information p\u00E5 " + S(kAddressHelpFileformatsEn) + " og " + S(kAddressHelpByteordermarkEn));
  // Hungarian leaves 1026 in English, so its second help line joins with "and".
  LoadLanguage(kLangIdHU);
  EXPECT_EQ(Lang(1151), Lang(1019) + " " + S(kAddressHelpFileformatsEn) + " and " + S(kAddressHelpByteordermarkEn));
  EXPECT_NE(Lang(1019), "More information on");
}

// Brazilian Portuguese writes the six language names as English does, so the entries that
// join native and localized names read as in English.
TEST_F(TranslationsTest, BrazilianPortugueseLanguageNamesReadAsInEnglish) {
  LoadLanguage(kLangIdPTBR);
  for (int id = 1127; id <= 1132; ++id) EXPECT_EQ(Lang(id), english_[id]) << id;
  EXPECT_NE(Lang(179), english_[179]);
}

// The plain ampersand of 975: some languages keep it, the others write their word for and.
TEST_F(TranslationsTest, InfoAndHelpAmpersandByLanguage) {
  struct AmpersandCase {
    TLanguageId language;
    bool keepsAmpersand;
  };
  const AmpersandCase cases[] = {
      {kLangIdDE, true},  {kLangIdFR, true},  {kLangIdDA, true},  {kLangIdSV, true},   {kLangIdNL, true},
      {kLangIdKO, true},  {kLangIdTR, true},  {kLangIdES, false}, {kLangIdPTBR, false}, {kLangIdIT, false},
      {kLangIdSR, false}, {kLangIdBS, false}, {kLangIdHU, false}, {kLangIdPL, false},
  };
  for (const auto& c : cases) {
    LoadLanguage(c.language);
    SCOPED_TRACE(Lang(975));
    EXPECT_NE(Lang(975), english_[975]) << c.language;
    EXPECT_EQ(Lang(975).find(" & ") != std::string::npos, c.keepsAmpersand) << c.language;
  }
}

// Danish, Swedish, Brazilian Portuguese, Italian and Dutch link to the English pages; Italian
// ends the two <p2> paragraphs with a full stop after the link, and breaks two texts more.
TEST_F(TranslationsTest, LinksAndLineBreaksOfTheSecondGroup) {
  using i18n::detail::kAddressContactPage;
  using i18n::detail::kAddressCustomSoftwarePage;
  using i18n::detail::kAddressPortalPage;
  using i18n::detail::kAddressReportPage;
  for (TLanguageId language : {kLangIdDA, kLangIdSV, kLangIdPTBR, kLangIdIT, kLangIdNL}) {
    SCOPED_TRACE(testing::Message() << "language " << language);
    LoadLanguage(language);
    const std::pair<int, std::string_view> links[] = {
        {1046, kAddressContactPage}, {1047, kAddressPortalPage}, {1049, kAddressReportPage},
        {1051, kAddressCustomSoftwarePage}};
    for (const auto& [id, address] : links) {
      const std::string link = "<a=" + S(address) + ">" + S(address) + "</a>";
      EXPECT_NE(Lang(id), english_[id]) << id;
      EXPECT_NE(Lang(id).find(link), std::string::npos) << id;
      if (id == 1049 || id == 1051) {
        EXPECT_NE(Lang(id).find("<p2>" + link), std::string::npos) << id;
      }
      const std::string end = language == kLangIdIT && id >= 1049 ? link + "." : link;
      EXPECT_TRUE(Lang(id).ends_with(end)) << id;
    }
  }
  const auto breaks = [](const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++n;
    return n;
  };
  LoadLanguage(kLangIdIT);
  EXPECT_EQ(breaks(Lang(959)), breaks(english_[959]) + 1);
  EXPECT_EQ(breaks(Lang(1052)), breaks(english_[1052]) + 1);
  for (TLanguageId language : {kLangIdDA, kLangIdSV, kLangIdNL, kLangIdHU, kLangIdSR, kLangIdBS, kLangIdKO}) {
    LoadLanguage(language);
    EXPECT_EQ(breaks(Lang(1052)), breaks(english_[1052])) << language;
    EXPECT_EQ(breaks(Lang(959)), breaks(english_[959])) << language;
  }
}

// The languages of the third group link as the English texts do, with two exceptions: the
// Simplified Chinese ZIP warning points to the German help page, and the Japanese feedback
// paragraph has no link.
TEST_F(TranslationsTest, LinksOfTheThirdGroup) {
  using i18n::detail::kAddressContactPage;
  using i18n::detail::kAddressZipHelpPage;
  using i18n::detail::kAddressZipHelpPageDe;
  const std::string contact = "<a=" + S(kAddressContactPage) + ">" + S(kAddressContactPage) + "</a>";
  for (TLanguageId language : {kLangIdRU, kLangIdZHSIMP, kLangIdJA, kLangIdKO, kLangIdSR, kLangIdBS, kLangIdBG,
                               kLangIdHU, kLangIdPL, kLangIdAR, kLangIdTR}) {
    SCOPED_TRACE(testing::Message() << "language " << language);
    LoadLanguage(language);
    const std::string zipPage = S(language == kLangIdZHSIMP ? kAddressZipHelpPageDe : kAddressZipHelpPage);
    EXPECT_NE(Lang(1052).find(zipPage), std::string::npos);
    EXPECT_EQ(Lang(1052).find(S(kAddressZipHelpPageDe)) != std::string::npos, language == kLangIdZHSIMP);
    if (language == kLangIdJA) {
      EXPECT_NE(Lang(1046), english_[1046]);
      EXPECT_EQ(Lang(1046).find("<a="), std::string::npos);
    } else {
      EXPECT_NE(Lang(1046).find(contact), std::string::npos);
    }
  }
}

// Serbian is written in Cyrillic letters, Bosnian in Latin ones.
TEST_F(TranslationsTest, SerbianIsCyrillicAndBosnianLatin) {
  const auto hasCyrillic = [](std::string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
      const auto lead = static_cast<unsigned char>(text[i]);
      if (lead == 0xD0 || lead == 0xD1) return true;  // U+0400 to U+047F
    }
    return false;
  };
  const auto& serbian = kLanguageTexts[kLangIdSR];
  ASSERT_FALSE(serbian.texts.empty());
  for (std::string_view text : serbian.texts) EXPECT_TRUE(hasCyrillic(text)) << text;
  const auto& bosnian = kLanguageTexts[kLangIdBS];
  ASSERT_FALSE(bosnian.texts.empty());
  for (std::string_view text : bosnian.texts) EXPECT_FALSE(hasCyrillic(text)) << text;
}

}  // namespace translations_test
}  // namespace orv
