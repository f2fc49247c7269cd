/*
 * Checks the lookups that lead from a language id or list position to codes, native names and
 * writing direction, using one table of the twenty languages. Ids and positions outside it must
 * give fixed fallback values. The remaining tests cover the set of languages and the two helpers
 * for right-to-left display: one flips a control when its state differs from the wanted direction,
 * the other wraps left-to-right text in isolate marks.
 */
#include "i18n/languages.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

namespace orv {
namespace languages_test {

// One row per language. The code and the ISO code are separate columns because they can differ by
// more than case, as with "PTBR" and "pt".
struct LanguageCase {
  TLanguageId id;
  const char* code;
  const char* iso;
  TLanguages listValue;
  const char* nativeName;
};

constexpr LanguageCase kLanguages[] = {
    {0, "EN", "en", langEN, "English"},
    {1, "DE", "de", langDE, "Deutsch"},
    {2, "DA", "da", langDA, "Dansk"},
    {3, "PTBR", "pt", langPTBR, "Portugu\u00EAs do Brasil"},
    {4, "ES", "es", langES, "Espa\u00F1ol"},
    {5, "ZHSIMP", "zh", langZHSIMP, "\u7B80\u4F53\u4E2D\u6587"},
    {6, "FR", "fr", langFR, "Fran\u00E7ais"},
    {7, "RU", "ru", langRU, "\u0420\u0443\u0441\u0441\u043A\u0438\u0439"},
    {8, "NL", "nl", langNL, "Nederlands"},
    {9, "IT", "it", langIT, "Italiano"},
    {10, "JA", "ja", langJA, "\u65E5\u672C\u8A9E"},
    {11, "SR", "sr", langSR, "\u0421\u0440\u043F\u0441\u043A\u0438"},
    {12, "PL", "pl", langPL, "Polski"},
    // With its vowel marks.
    {13, "AR", "ar", langAR, "\u0627\u064E\u0644\u0652\u0639\u064E\u0631\u064E\u0628\u0650\u064A\u064E\u0651\u0629"},
    {14, "KO", "ko", langKO, "\uD55C\uAD6D\uC5B4"},
    {15, "BG", "bg", langBG, "\u0411\u044A\u043B\u0433\u0430\u0440\u0441\u043A\u0438"},
    {16, "HU", "hu", langHU, "Magyar"},
    {17, "TR", "tr", langTR, "T\u00FCrk\u00E7e"},
    {18, "SV", "sv", langSV, "Svenska"},
    {19, "BS", "bs", langBS, "Bosanski"},
};

TEST(Languages, CodesNamesAndDirectionOfEachLanguage) {
  // Collects the ids found through the list positions; twenty distinct ones at the end mean that
  // no two positions lead to the same language.
  std::set<TLanguageId> listed;
  for (const auto& c : kLanguages) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(LanguageIdToCode(c.id), c.code);
    EXPECT_EQ(LanguageIdToIsoCode(c.id), c.iso);
    std::string upper = c.iso;
    // Plain ASCII arithmetic, valid because the ISO codes consist of a to z: 'd' becomes 'D'.
    for (char& ch : upper) ch = static_cast<char>(ch - 'a' + 'A');
    EXPECT_EQ(LanguageIdToIsoCode(c.id, true), upper);
    EXPECT_EQ(LanguageIdAtListPosition(c.listValue), c.id);
    EXPECT_EQ(LanguageNameAtListPosition(c.listValue), c.nativeName);
    // Comparing two truth values checks both directions: Arabic must be right-to-left and each
    // other row must not.
    EXPECT_EQ(IsRightToLeftLanguage(c.id), c.id == kLangIdAR);
    listed.insert(LanguageIdAtListPosition(c.listValue));
  }
  EXPECT_EQ(listed.size(), 20u);
  EXPECT_EQ(LanguageIdToIsoCode(kLangIdPTBR, true), "PT");
  EXPECT_EQ(LanguageIdToCode(kLangIdPTBR), "PTBR");
  EXPECT_EQ(LanguageIdAtListPosition(langBS), 19);
  EXPECT_EQ(LanguageNameAtListPosition(langBS), "Bosanski");
}

TEST(Languages, IdsOutsideTheTable) {
  // Ids 20 and 21 lie just past the table. The fallbacks differ: the code is empty, while the ISO
  // code is "xx" and still follows the upper-case option.
  for (TLanguageId id : {-1, 20, 21, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(LanguageIdToCode(id), "");
    EXPECT_EQ(LanguageIdToIsoCode(id), "xx");
    EXPECT_EQ(LanguageIdToIsoCode(id, true), "XX");
    EXPECT_FALSE(IsRightToLeftLanguage(id));
  }
  EXPECT_EQ(LanguageIdAtListPosition(static_cast<TLanguages>(20)), -1);
  EXPECT_EQ(LanguageNameAtListPosition(static_cast<TLanguages>(-1)), "");
}

TEST(Languages, LanguageSet) {
  TLanguageSet set{langEN, langDE, langAR};
  EXPECT_TRUE(set.Contains(langDE));
  EXPECT_FALSE(set.Contains(langBS));
  set.Exclude(langDE);
  set.Include(langBS);
  set.Include(static_cast<TLanguages>(40));  // ignored
  // The comparison also fails if the ignored value 40 left a trace in the set, which Contains for
  // valid languages would not show.
  EXPECT_EQ(set, (TLanguageSet{langEN, langAR, langBS}));
  EXPECT_TRUE(TLanguageSet().Empty());
  EXPECT_TRUE(TLanguageSet::All().Contains(langZHSIMP));
  EXPECT_FALSE(TLanguageSet::All().Contains(static_cast<TLanguages>(20)));
}

// Stands in for a windowed control: FlipChildren toggles its flipped state.
struct FakeControl {
  bool flipped = false;
  int flips = 0;
  bool lastAllLevels = false;
  bool IsFlipped() const { return flipped; }
  void FlipChildren(bool allLevels) {
    flipped = !flipped;
    ++flips;
    lastAllLevels = allLevels;
  }
};

// The result tells whether a flip took place. English leaves the form alone, Arabic flips it,
// Arabic again does nothing and German flips it back, which makes two flips. Id 99 counts as
// left-to-right, so the unflipped form stays as it is.
TEST(Languages, MirroringFollowsTheDirectionOnce) {
  FakeControl form;
  EXPECT_FALSE(ApplyLanguageDirection(form, kLangIdEN, true));
  EXPECT_TRUE(ApplyLanguageDirection(form, kLangIdAR, true));
  EXPECT_TRUE(form.flipped);
  EXPECT_TRUE(form.lastAllLevels);
  EXPECT_FALSE(ApplyLanguageDirection(form, kLangIdAR, true));
  EXPECT_TRUE(ApplyLanguageDirection(form, kLangIdDE, true));
  EXPECT_FALSE(form.flipped);
  EXPECT_EQ(form.flips, 2);
  EXPECT_FALSE(ApplyLanguageDirection(form, 99, true));

  FakeControl panel;
  EXPECT_TRUE(ApplyTextDirection(panel, true, false));
  // The last argument must arrive at FlipChildren unchanged; the form above got true, the panel
  // gets false.
  EXPECT_FALSE(panel.lastAllLevels);
  EXPECT_FALSE(ApplyTextDirection(panel, true, false));
  EXPECT_TRUE(ApplyTextDirection(panel, false, false));
  EXPECT_EQ(panel.flips, 2);
}

TEST(Languages, LeftToRightIsolateOnlyForRightToLeft) {
  // The marks U+2066 and U+2069 keep the final plus sign on the right of the name within
  // right-to-left text. Empty text stays empty, so no invisible marks end up in a blank field.
  EXPECT_EQ(IsolateLeftToRight("ASMO-449+", true), "\u2066ASMO-449+\u2069");
  EXPECT_EQ(IsolateLeftToRight("ASMO-449+", false), "ASMO-449+");
  EXPECT_EQ(IsolateLeftToRight("", true), "");
}

}  // namespace languages_test
}  // namespace orv
