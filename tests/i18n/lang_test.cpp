/*
 * Checks the text table that LoadLanguage fills and Lang reads: literal texts, entries built from
 * other entries, link markup, gaps and ids out of range. The fixture installs the program texts
 * through the global hook and then loads English, which makes the table 1212 entries long instead
 * of 1150. Some tests then switch languages, and others edit the table through MutableLangTable or
 * run a single filler on it. Table and hook are global, so each test relies on the fresh load in
 * SetUp. The last tests cover threads and the snapshots that carry texts between them.
 */
#include "i18n/lang.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "i18n/detail/text_tables.h"
#include "i18n/generated/program_texts.inc"
#include "i18n/program_texts.h"

namespace orv {
namespace lang_test {

using i18n::detail::MutableLangTable;

// Every test starts from English with the program texts installed and leaves the hook as
// it found it.
class LangTest : public ::testing::Test {
 protected:
  // The order matters: the old hook must be saved before InitProgramTexts replaces it, and the new
  // one must be in place before LoadLanguage, which calls it to append the texts from 1150 on.
  void SetUp() override {
    savedHook_ = ProgramTextsHook;
    InitProgramTexts();
    LoadLanguage(kLangIdEN);
  }
  // Puts back the hook but not the table, which may still hold another language or test marks; the
  // next SetUp loads it anew.
  void TearDown() override { ProgramTextsHook = savedHook_; }

  // Copies the texts, so the result can still be compared after a later load has overwritten the
  // table.
  static std::vector<std::string> Table() {
    std::vector<std::string> all;
    for (int id = 0; id < LangLength(); ++id) all.push_back(Lang(id));
    return all;
  }

 private:
  TProgramTextsHook savedHook_ = nullptr;
};

// An id in the table and the exact text expected there, including final blanks and line breaks.
struct TextCase {
  int id;
  const char* expected;
};

// First and last, repeated texts, tokens, search syntax, final blanks, kept misspellings,
// CR LF, non-ASCII and the plain ampersand.
constexpr TextCase kEnglishCases[] = {
    {1, "Information"},
    {2, "Confirmation"},
    {9, "Errors"},
    {21, "Refresh Preview automatically when entering Text into the Field \"<X>\""},
    {24,
     "If the automatic preview is turned off, you can click on \"Refresh Preview\" (CTRL+R) to see an updated "
     "preview."},
    {36, "Update"},
    {37, "Update"},
    {88, "Rotate by <X>\u00B0"},
    {116,
     "To apply different options to individual search terms, they can be preceded by the characters c (upper "
     "and lower case), d (diacritics), w (whole words), p (starts as word), q (ends as word), b (start), e "
     "(end), a (entire search term) as well as r (regular expression) in the following form: "
     "<cbw>Word:-<re>[0-9] (starts exactly with the \"Word\" and does not end with a digit)"},
    {117,
     "The path level to be searched can also be customized in this way for individual search terms (example: "
     "<l=2>a:<r/l=3-5>[0-9] - folder name must contain \"a\" on the second level in the path and at least one "
     "digit in the folder names on one of the levels 3, 4 or 5)"},
    {118,
     "Quotes can be used, for example, to search for a minus sign or to use a vertical bar within a regular "
     "expression (examples: \"-abc\"|\"-xyz\" or \"[a|b]+\")"},
    {208, "The File was not found. "},
    {209, "No Files where found."},
    {213, "A file with the name \"<X>\" already exists in the folder \"<Y>\"."},
    {232, "The deletion was not successfully."},
    {364, "Trailing Path Delimiter"},
    {387,
     "With the encoding <E>, the character <C> (contained in the file \"<F>\") can not be represented and "
     "would be lost during storage."},
    {388,
     "With the encoding <E>, the characters <C1> and <C2> (contained in the file \"<F>\") can not be "
     "represented and would be lost during storage."},
    {389,
     "With the encoding <E>, the characters <C> and others (contained in the file \"<F>\") can not be "
     "represented and would be lost during storage."},
    {398,
     "Your replacement for non-storable characters can itself not be saved in your chosen encoding.\r\n\r\n"
     "Please choose another replacement or another encoding."},
    {425,
     "Allows input such as 65, #41, 0x41 or U+0041 for \"A\", ranges like \"65-67\" or \"U+41 - U+43\" for "
     "\"ABC\", enumerations like \"0x41, #43-#45 88\" for \"ACDEX\" or combinations with arbitrary text using "
     "single quotes like \"65'BC'68-70\" for \"ABCDEF\"."},
    {496, "According to Occurence"},
    {522, "Separate CamelCase (AbcDe \u2192 Abc De)"},
    {523, "Replace Diacritics (\u00E4 \u2192 ae)"},
    {805, "Page <X> of <Y>"},
    {851, "Treat \u00E4/\u00F6/\u00FC/\u00DF as ae/oe/ue/ss"},
    {861, "Without leading zeros "},
    {875,
     "In addition to arbitrary characters and letters, in the field \"<X>\" also [these placeholders] can be "
     "used."},
    {893, "Do you want to save the changes on the Action List? "},
    {894, "Do you want to save the Action List? "},
    {941, "The file extension <EXT> has been associated with this program successfully."},
    {975, "Info & Help"},
    {987, "Loads the saved startup settings if available. "},
    {1019, "More information on"},
    {1026, "and"},
    {1032, "Documemtation of all Functions"},
    {1048, "Report Bug or Improvement"},
    {1050,
     "If you wish, you can also enter your e-mail address (of course, this is voluntary). Then we can answer "
     "your mail and you can quickly benefit from the modification or improvement of the software."},
    {1053, "This function is not available on your system."},
    {1135, "Encode Named Characters (\u00E4 \u2192 &auml;)"},
    {1136, "Decode Named Characters (&auml; \u2192 \u00E4)"},
    {1137, "Encode XML/HTML-Syntax Characters (<>&\"' \u2192 &lt;...)"},
    {1138, "Decode XML/HTML-Syntax Characters (&lt;... \u2192 <>&\"')"},
    {1144, "Remove double Underscores"},
    {1148, "Characters from <X> to <Y>"},
    {1149, "Words from <X> to <Y>"},
};

// Fixed entries and entries derived from the English texts.
constexpr TextCase kFixedAndDerivedCases[] = {
    {0, ""},
    {1121, "Deutsch"},
    {1122, "\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC"},
    {1123, "English"},
    {1124, "Espa\u00F1ol"},
    {1125, "Fran\u00E7ais"},
    {1126, "\u0420\u0443\u0441\u0441\u043A\u0438\u0439"},
    {1133, "URL-Encode (ab cd \u2192 ab%20cd)"},
    {1134, "URL-Decode (ab%20cd \u2192 ab cd)"},
    {525, "Capitalize Words (Abc)"},
    {526, "First Letter Capitalized (Abc)"},
    {527, "All Letters Uppercase (ABC)"},
    {528, "All Letters Lowercase (abc)"},
    {529, "All Uppercase (ABC)"},
    {530, "All Lowercase (abc)"},
    {531, "Randomly Mixed (aBc)"},
    {646, "Digits (0-9)"},
    {647, "Uppercase Latin Letters (A-Z)"},
    {648, "Lowercase Latin Letters (a-z)"},
    {649, "Uppercase Latin Diacritics (\u00C4\u00C1\u00C5...)"},
    {650, "Lowercase Latin Diacritics (\u00E4\u00E1\u00E5...)"},
    {651, "Uppercase Cyrillic Letters (\u0410-\u042F)"},
    {652, "Lowercase Cyrillic Letters (\u0430-\u044F)"},
    {653, "Uppercase Greek Letters (\u0391-\u03A9)"},
    {654, "Lowercase Greek Letters (\u03B1-\u03C9)"},
    {684, "Configure Columns..."},
    {687, "Configure Filter..."},
    {1127, "Deutsch (German)"},
    {1128, "\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC (Greek)"},
    {1129, "English"},
    {1130, "Espa\u00F1ol (Spanish)"},
    {1131, "Fran\u00E7ais (French)"},
    {1132, "\u0420\u0443\u0441\u0441\u043A\u0438\u0439 (Russian)"},
    {1145, "CodePoints To String (65,67-69 \u2192 ACDE)"},
    {1146, "String To Decimal CodePoints (ABC \u2192 65 66 67)"},
    {1147, "String To Hexadecimal CodePoints (ABC \u2192 #41 #42 #43)"},
};

TEST_F(LangTest, EnglishTextsReadAsListed) {
  for (const auto& c : kEnglishCases) EXPECT_EQ(Lang(c.id), c.expected) << "id " << c.id;
}

// Derived entries combine a stored text with a fixed part. Entry 525 is entry 513 plus " (Abc)",
// 684 is 683 plus three dots, and 1127 is the native name "Deutsch" followed by entry 579,
// "German", in parentheses. Entry 1129 stays plain "English" because both names are the same.
TEST_F(LangTest, FixedAndDerivedEntriesInEnglish) {
  for (const auto& c : kFixedAndDerivedCases) EXPECT_EQ(Lang(c.id), c.expected) << "id " << c.id;
}

// The address appears twice, as the target and as the visible text: "x/y" becomes
// "<a=x/y>x/y</a>".
std::string Link(std::string_view address) {
  return "<a=" + std::string(address) + ">" + std::string(address) + "</a>";
}

TEST_F(LangTest, LinkTextsCarryTheirMarkup) {
  using namespace i18n::detail;
  EXPECT_EQ(Lang(1049),
            "We are constantly endeavored to offer you the best software possible. Therefore, our applications are "
            "frequently updated and extended. If you should have noticed an error in the software or want to "
            "suggest any improvement or suggestion, you can always do that on the following website:<p2>" +
                Link(kAddressReportPage));
  EXPECT_EQ(Lang(1051),
            "Under circumstances, maybe a custom-made software solution is most suitable for your individual needs "
            "and can solve your individual tasks in the best manner. This need not be expensive, but you can save a "
            "lot of work and time. Such a solution can be both an individual adaptation of an existing software as "
            "well as the programming of a new application for Windows, macOS, Linux or the Web. For further "
            "information and some examples, visit the following website:<p2>" +
                Link(kAddressCustomSoftwarePage));
  // This text ends in the bare address without link markup, unlike the entries that are compared
  // with Link.
  EXPECT_EQ(Lang(1052),
            "Apparently, the program file is still located in the ZIP archive. This may cause that not all program "
            "functions can be executed correctly.\r\n\r\nPlease unzip the program from the ZIP folder and start the "
            "unpacked program again afterwards.\r\n\r\nYou can find more information about that on:\r\n" +
                std::string(kAddressZipHelpPage));
  EXPECT_TRUE(kAddressZipHelpPage.ends_with("/info/program-in-zip-folder"));
  // The two texts given by their role hold one link each, at their end.
  for (int id : {1046, 1047}) {
    const std::string& text = Lang(id);
    // Equal first and last positions mean that there is at most one link. Both searches would also
    // agree on npos when there is none, so the next check has to rule that out.
    EXPECT_EQ(text.find("<a="), text.rfind("<a=")) << id;
    EXPECT_NE(text.find("<a="), std::string::npos) << id;
    EXPECT_TRUE(text.ends_with("</a>")) << id;
  }
  EXPECT_TRUE(Lang(1046).ends_with(Link(kAddressContactPage)));
  EXPECT_TRUE(Lang(1047).ends_with(Link(kAddressPortalPage)));
  // Here the link is followed by a full stop, so the text cannot be checked by its ending in the
  // closing tag as above.
  EXPECT_EQ(Lang(1158),
            "For a detailed explanation of all functions in detail, go to " + Link(kAddressProgramPage) + ".");
}

// Which entries hold a text after a load: everything but entry 0 and the unused ids.
TEST_F(LangTest, EnglishLoadFillsEveryUsedEntry) {
  // The length is the last added text, 1211, plus one. It is asserted first because the loops
  // below take their ranges from it.
  ASSERT_EQ(LangLength(), 1212);
  std::vector<int> empty;
  // Collects the gaps instead of asserting id by id, so a failure shows the complete list of
  // differing ids at once.
  for (int id = 0; id < 1160; ++id) {
    if (Lang(id).empty()) empty.push_back(id);
  }
  // The program texts from 1200 on follow an unused stretch.
  for (int id = 1160; id < LangLength(); ++id) EXPECT_EQ(Lang(id).empty(), id < 1200) << id;
  // Built in ascending order to match the collected list. From 1054 to 1120 there are 67 ids, of
  // which seven are in use, so 60 remain; with 0 and 1016 that makes 62 empty entries.
  std::vector<int> expected = {0, 1016};
  for (int id = 1054; id <= 1120; ++id)
    if (id != 1060 && id != 1061 && (id < 1100 || id > 1104)) expected.push_back(id);
  EXPECT_EQ(empty, expected);
  // Line breaks must be complete CR LF pairs, and no other control character may occur. The two
  // branches check the pair from either end, so a lone CR and a lone LF both fail.
  for (int id = 1; id < LangLength(); ++id) {
    const std::string& text = Lang(id);
    for (std::size_t i = 0; i < text.size(); ++i) {
      // Without the cast, bytes of non-ASCII characters would be negative where char is signed and
      // would fail the test against 0x20.
      const auto c = static_cast<unsigned char>(text[i]);
      if (c == '\r') {
        // At the end of the text substr returns the CR alone, so a final CR without its LF fails
        // here without reading past the end.
        EXPECT_EQ(text.substr(i, 2), "\r\n") << "id " << id;
      } else if (c == '\n') {
        EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "id " << id;
      } else {
        EXPECT_GE(c, 0x20) << "id " << id;
      }
    }
  }
}

TEST_F(LangTest, ReadingOutsideTheTableGivesEmptyText) {
  // With 1212 entries the last valid id is 1211, so 1212 is the first one past the end. The
  // extreme values show that the range check holds for negative and very large ids too.
  for (int id : {-1, 1212, 5000, INT_MAX, INT_MIN}) EXPECT_EQ(Lang(id), "") << id;
  // Without a hook nothing is appended, so the table ends at 1149 and the ids of the program texts
  // fall out of range. They must then read as empty, not keep their text from the load in SetUp.
  ProgramTextsHook = nullptr;
  LoadLanguage(kLangIdEN);
  EXPECT_EQ(LangLength(), 1150);
  EXPECT_EQ(Lang(1150), "");
  EXPECT_EQ(Lang(1159), "");
  // An emptied table (as before the first load) still answers.
  MutableLangTable().clear();
  EXPECT_EQ(LangLength(), 0);
  EXPECT_EQ(Lang(1), "");
}

TEST_F(LangTest, SwitchingLanguagesAndBackGivesTheSameEnglishTable) {
  // Taken before the first switch, so that a text left over from any of the languages shows up as
  // a difference.
  const std::vector<std::string> english = Table();
  // Runs past the last listed language, 19, so 20 and 21 also check that an unlisted id leaves
  // nothing behind.
  for (TLanguageId id = 1; id <= 21; ++id) {
    LoadLanguage(id);
    EXPECT_EQ(CurrentLanguageId(), id);
    EXPECT_EQ(LangLength(), 1212);
    EXPECT_EQ(Lang(0), "") << id;
    LoadLanguage(kLangIdEN);
    EXPECT_EQ(CurrentLanguageId(), kLangIdEN);
    EXPECT_EQ(Table(), english) << "after language " << id;
  }
  // English is already loaded at this point, so this covers a load that does not follow another
  // language.
  LoadLanguage(kLangIdEN);
  EXPECT_EQ(Table(), english) << "loading the same language twice";
}

TEST_F(LangTest, LanguagesOutsideTheListLoadEnglishAndReachTheHook) {
  const std::vector<std::string> english = Table();
  // Static so that the lambda can reach it without a capture. It outlives the test body, hence the
  // clearing for repeated runs in one process.
  static std::vector<TLanguageId> seen;
  seen.clear();
  // Replaces the hook set by InitProgramTexts, so it has to call LoadProgramTexts itself;
  // otherwise the table would lack its program texts and differ from the English copy.
  ProgramTextsHook = [](TLanguageId id) {
    seen.push_back(id);
    LoadProgramTexts(id);
  };
  for (TLanguageId id : {20, -1, INT_MAX}) {
    LoadLanguage(id);
    // The current id stays as it was passed, even though the texts are English.
    EXPECT_EQ(CurrentLanguageId(), id);
    EXPECT_EQ(Table(), english) << id;
  }
  EXPECT_EQ(seen, (std::vector<TLanguageId>{20, -1, INT_MAX}));
}

TEST_F(LangTest, RussianUrlLabelsAreBilingualAndGoBack) {
  // The Russian load replaces both URL labels with a form that keeps the English words, and the
  // English load must then remove the Russian part again.
  LoadLanguage(kLangIdRU);
  EXPECT_EQ(Lang(1133),
            "URL-\u041A\u043E\u0434\u0438\u0440\u043E\u0432\u0430\u0442\u044C / URL-Encode (ab cd \u2192 ab%20cd)");
  EXPECT_EQ(Lang(1134),
            "URL-\u0414\u0435\u043A\u043E\u0434\u0438\u0440\u043E\u0432\u0430\u0442\u044C / URL-Decode (ab%20cd \u2192 "
            "ab cd)");
  LoadLanguage(kLangIdEN);
  EXPECT_EQ(Lang(1133), "URL-Encode (ab cd \u2192 ab%20cd)");
}

// Ids a language leaves in English read in English, also right after another language.
TEST_F(LangTest, UntranslatedIdsReadInEnglish) {
  // German translates entry 4 but Danish does not. Reading "Show Warning" after the Danish load
  // therefore shows that the English text was put back before the Danish ones were written over
  // it.
  LoadLanguage(kLangIdDE);
  EXPECT_EQ(Lang(364), "Trailing Path Delimiter");
  LoadLanguage(kLangIdDA);
  EXPECT_EQ(Lang(4), "Show Warning");
  LoadLanguage(kLangIdRU);
  LoadLanguage(kLangIdKO);
  EXPECT_EQ(Lang(4), "Show Warning");
  EXPECT_EQ(Lang(6), "Notification");
}

// Each filler writes exactly the ids its language translates: marks every entry, runs the
// filler and collects the entries it changed.
TEST_F(LangTest, EachFillerWritesExactlyItsIds) {
  // A filler, the number of ids it must write, and a name for messages that also serves as the key
  // of the results.
  struct FillerCase {
    const char* name;
    void (*fill)();
    std::size_t count;
  };
  const FillerCase cases[] = {
      {"German", FillGermanTexts, 1052},      {"Spanish", FillSpanishTexts, 1049},
      {"French", FillFrenchTexts, 1048},      {"Danish", FillDanishTexts, 520},
      {"Swedish", FillSwedishTexts, 575},     {"Brazilian Portuguese", FillBrazilianPortugueseTexts, 820},
      {"Italian", FillItalianTexts, 759},     {"Dutch", FillDutchTexts, 655},
      {"Russian", FillRussianTexts, 924},     {"Simplified Chinese", FillSimplifiedChineseTexts, 856},
      {"Japanese", FillJapaneseTexts, 765},   {"Korean", FillKoreanTexts, 243},
      {"Serbian", FillSerbianTexts, 604},     {"Bosnian", FillBosnianTexts, 430},
      {"Bulgarian", FillBulgarianTexts, 623}, {"Hungarian", FillHungarianTexts, 620},
      {"Polish", FillPolishTexts, 821},       {"Arabic", FillArabicTexts, 832},
      {"Turkish", FillTurkishTexts, 723},
  };
  // A control character that no text contains, so an entry still equal to it was not written by
  // the filler.
  const std::string mark = "\x01";
  std::set<int> english;
  // Collects the ids with an English source text. Entry 0 is left out because it is always empty.
  for (int id = 1; id < kLangGeneralLength; ++id) {
    if (!i18n::detail::EnglishText(id).empty()) english.insert(id);
  }
  ASSERT_EQ(english.size(), 1053u);
  std::map<std::string, std::set<int>> written;
  for (const auto& c : cases) {
    auto& table = MutableLangTable();
    // Starts each filler on a freshly marked table, so writes of the previous one cannot be
    // counted again.
    table.assign(1159, mark);
    c.fill();
    // The size must not change: the comparison loop below indexes up to 1158, and an added entry
    // would otherwise go unnoticed.
    ASSERT_EQ(table.size(), 1159u) << c.name;
    std::set<int> changed;
    for (int id = 0; id < 1159; ++id) {
      if (table[id] != mark) changed.insert(id);
    }
    EXPECT_EQ(changed.size(), c.count) << c.name;
    // A filler may write nothing without an English text behind it, which catches a mistyped id
    // even when the total happens to be right.
    for (int id : changed) EXPECT_TRUE(english.contains(id)) << c.name << " writes " << id;
    written[c.name] = changed;
  }
  // Spot checks on single ids, since a count alone would not notice one id swapped for another.
  // German has 1052 of the 1053 English ids, and 364 is the one it lacks.
  EXPECT_FALSE(written["German"].contains(364));
  EXPECT_TRUE(written["Korean"].contains(3));
  EXPECT_FALSE(written["Korean"].contains(4));
  EXPECT_TRUE(written["Russian"].contains(1149));
  EXPECT_TRUE(written["Hungarian"].contains(1149));
  EXPECT_TRUE(written["Danish"].contains(298));
  EXPECT_FALSE(written["Danish"].contains(4));
  EXPECT_TRUE(written["Bosnian"].contains(1052));
  EXPECT_FALSE(written["Bosnian"].contains(4));
}

// The derived entries follow whatever the language's texts hold when they are built.
TEST_F(LangTest, DerivedEntriesBuildOnTheCurrentTexts) {
  // Writes straight into the loaded table, so the derived entries are stale until
  // SetDerivedLanguageTexts runs.
  auto& table = MutableLangTable();
  table[513] = "Mots en capitales";
  table[683] = "Spalten";
  // Equal to the native name in entry 1121, so entry 1127 must come out without parentheses, while
  // "Grec" differs from the Greek native name and is added in them.
  table[579] = "Deutsch";
  table[565] = "Grec";
  table[578] = "English";
  SetDerivedLanguageTexts();
  EXPECT_EQ(Lang(525), "Mots en capitales (Abc)");
  EXPECT_EQ(Lang(684), "Spalten...");
  EXPECT_EQ(Lang(1127), "Deutsch");
  EXPECT_EQ(Lang(1128), "\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC (Grec)");
  EXPECT_EQ(Lang(1129), "English");
  // The next load builds them again from the English texts.
  LoadLanguage(kLangIdEN);
  EXPECT_EQ(Lang(525), "Capitalize Words (Abc)");
  EXPECT_EQ(Lang(1127), "Deutsch (German)");
}

TEST_F(LangTest, ReadsAreIndexedAndStable) {
  // Compares addresses, not contents: repeated reads must return the same string object and not a
  // new copy each time.
  const std::string* first = &Lang(398);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(&Lang(398), first);
}

// A worker thread that loads the table may read it; so may the main thread.
TEST_F(LangTest, TheLoadingThreadMayRead) {
  std::string seen;
  std::thread worker([&seen] {
    LoadLanguage(kLangIdEN);
    seen = Lang(1);
  });
  // The join must come before the reads below. It makes the worker's writes to seen and to the
  // table visible here and rules out a race.
  worker.join();
  EXPECT_EQ(seen, "Information");
  EXPECT_EQ(Lang(2), "Confirmation");
  LoadLanguage(kLangIdEN);
}

TEST_F(LangTest, SnapshotsCarryTextsToOtherThreads) {
  // Takes its copies while English is loaded. Id 1 is listed twice and 5000 lies outside the
  // table; neither may upset the construction.
  const TLangSnapshot snapshot{1133, 1, 398, 5000, 1};
  const std::vector<int> ids = {2, 1019};
  const TLangSnapshot fromList(ids);
  // Changes the live table after the snapshots were taken, so the worker can get English texts
  // from the copies alone.
  LoadLanguage(kLangIdRU);
  std::string url, info, crlf, outside, notTaken;
  std::thread worker([&] {
    url = snapshot.Text(1133);
    info = snapshot.Text(1);
    crlf = snapshot.Text(398);
    outside = snapshot.Text(5000);
    notTaken = snapshot.Text(2);
  });
  worker.join();
  EXPECT_EQ(url, "URL-Encode (ab cd \u2192 ab%20cd)");
  // Shows that the load really changed this entry; without it, the comparison before would also
  // pass for a snapshot that reads the live table.
  EXPECT_NE(Lang(1133), url);
  EXPECT_EQ(info, "Information");
  EXPECT_NE(crlf.find("\r\n\r\n"), std::string::npos);
  EXPECT_EQ(outside, "");
  // Entry 2 exists in the table but was not listed for this snapshot, so it reads as empty and is
  // not fetched later.
  EXPECT_EQ(notTaken, "");
  EXPECT_EQ(TLangSnapshot().Text(1), "");
  EXPECT_EQ(fromList.Text(2), "Confirmation");
  EXPECT_EQ(fromList.Text(1019), "More information on");
}

#ifndef NDEBUG
TEST_F(LangTest, ReadingOnAnotherThreadIsCaughtInDebugBuilds) {
  // The threadsafe style runs the death test in a newly started process instead of a bare fork,
  // which suits a statement that creates a thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child must die with an error output that contains "GUI thread". The table was loaded by
  // the main thread, so the worker's read is the forbidden one.
  EXPECT_DEATH(
      {
        std::thread worker([] { (void)Lang(1); });
        worker.join();
      },
      "GUI thread");
}
#endif

}  // namespace lang_test
}  // namespace orv
