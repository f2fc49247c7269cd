/*
 * Drives the models behind the code page dialog and the code page combo box without opening a
 * window. The dialog tests set filters, let ApplyFilters refill ListedRows, and compare the result
 * with counts taken straight from the catalogue functions. ListedRows holds indices into Rows, so
 * a place in the shown list has to pass through it before it names a row. The combo tests check
 * which items its filters leave, which one is selected, and what ConfigureDialog hands to the
 * dialog. The loaded language is shared by the whole process, so a test that expects English text
 * depends on language 0 being loaded first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "charmap/codepage_combo_model.h"
#include "charmap/codepage_rows.h"
#include "codepages/catalogue.h"
#include "i18n/lang.h"
#include "textproc/regex.h"

namespace orv {
namespace codepage_models_test {

class CodePageDialogModelTest : public ::testing::Test {
 protected:
  // Headings and family names are compared as English text, and RowsAreBuiltOnce switches the
  // language, so each test loads language 0 for itself.
  void SetUp() override { LoadLanguage(0); }

  // The number of listed ids that pass a catalogue test.
  static std::size_t CountIds(const std::function<bool(std::int32_t)>& test) {
    // The id list holds code pages, not alias rows. A model must have its individual aliases
    // switched off before its row count can equal this one.
    TIntArray ids;
    GetCodePageIdList(false, ids);
    std::size_t n = 0;
    for (std::int32_t id : ids) n += test(id) ? 1 : 0;
    return n;
  }

  // Refills the list before counting, so ListedRows read after this call belongs to the same
  // filter state.
  static std::size_t Listed(CodePageDialogModel& model) {
    model.ApplyFilters();
    return model.ListedRows().size();
  }
};

TEST_F(CodePageDialogModelTest, FiltersGiveTheCataloguesCounts) {
  CodePageDialogModel model;
  model.SetShowAliasesIndividually(false);
  EXPECT_EQ(Listed(model), 274u);
  EXPECT_EQ(model.Heading(), "Code Pages (274)");

  model.SetFilterByteLengths("sb7");
  EXPECT_EQ(Listed(model), CountIds([](std::int32_t id) { return GetCodePageByteLength(id) == kByteLength7Bit; }));
  model.SetFilterByteLengths("mb2|mb4|mbv");
  // The comparison relies on the multi-byte classes being numbered from kByteLengthTwo upwards.
  EXPECT_EQ(Listed(model), CountIds([](std::int32_t id) { return GetCodePageByteLength(id) >= kByteLengthTwo; }));
  // Filters on different properties add up, so without a reset the next count would also be
  // limited to multi-byte pages.
  model.ResetFilters();

  model.SetFilterFamily("windows;dos");
  EXPECT_EQ(Listed(model), CountIds([](std::int32_t id) {
              return GetCodePageFamily(id) == kFamilyWindows || GetCodePageFamily(id) == kFamilyDos;
            }));
  model.ResetFilters();
  model.SetFilterAlphabets("cyrillic");
  EXPECT_EQ(Listed(model), CountIds([](std::int32_t id) { return GetCodePageAlphabet(id) == 1; }));
  model.ResetFilters();
  model.SetFilterBase("ebo");
  EXPECT_EQ(Listed(model), CountIds([](std::int32_t id) { return GetCodePageBase(id) == kBaseEbcdic; }));
  model.ResetFilters();
  model.SetFilterSupportedRanges("all");
  EXPECT_EQ(Listed(model), CountIds([](std::int32_t id) { return (GetCodePageRangeFlags(id) & kRangeAll) != 0; }));
  // Ranges combine differently from families: a page needs both bits, while a page of either
  // family passes above. A page with Basic Latin but no euro sign is left out.
  model.SetFilterSupportedRanges("blt;eur");
  EXPECT_EQ(Listed(model), CountIds([](std::int32_t id) {
              return (GetCodePageRangeFlags(id) & (kRangeBasicLatin | kRangeEuro)) == (kRangeBasicLatin | kRangeEuro);
            }));
  model.ResetFilters();

  model.FilterCharCountMinStr = "200";
  model.FilterCharCountMaxStr = "256";
  // The limits are typed text, and this call turns them into numbers, so it must follow a change
  // of either string. Both ends are inclusive: a page with exactly 200 or 256 characters is
  // listed.
  model.ParseCharCountFilters();
  EXPECT_EQ(Listed(model), CountIds([](std::int32_t id) {
              return GetCodePageCharCount(id) >= 200 && GetCodePageCharCount(id) <= 256;
            }));
  model.FilterCharCountMaxStr = "x";  // no limit
  model.ParseCharCountFilters();
  // Text that is no number gives -1, which stands for an open upper end, while the minimum of 200
  // stays in force.
  EXPECT_EQ(model.FilterCharCountMax(), -1);
  EXPECT_EQ(Listed(model), CountIds([](std::int32_t id) { return GetCodePageCharCount(id) >= 200; }));
  model.ResetFilters();

  model.FilterCharsNoStr = "\xE2\x82\xAC";  // the euro sign
  model.UpdateSupportedCharacters();
  EXPECT_EQ(Listed(model), CountIds([](std::int32_t id) { return !CanStoreText(id, "\xE2\x82\xAC"); }));
  model.FilterCharsNoStr = "\xE2\x82\xAC\xC3\x84";  // only pages with both drop out
  model.UpdateSupportedCharacters();
  // The excluded text is tested as a whole. A page that has U+00C4 but no euro sign cannot store
  // both, so it stays listed.
  EXPECT_EQ(Listed(model), CountIds([](std::int32_t id) { return !CanStoreText(id, "\xE2\x82\xAC\xC3\x84"); }));
  model.ResetFilters();
  model.FilterCharsAsCodePoints = true;
  model.FilterCharsYesStr = "#20AC";
  model.UpdateSupportedCharacters();
  // The code point notation ends up as UTF-8 text: 20AC is 0010 000010 101100 in bits, which gives
  // the bytes E2, 82 and AC.
  EXPECT_EQ(model.FilterCharsYes(), "\xE2\x82\xAC");
  EXPECT_EQ(Listed(model), CountIds([](std::int32_t id) { return CanStoreText(id, "\xE2\x82\xAC"); }));
  model.ResetFilters();

  // This field needs no update call before ApplyFilters. The expected count asks for the German
  // umlauts in both cases and the sharp s, all in one page.
  model.FilterSupportedLanguages = "de";
  EXPECT_EQ(Listed(model), CountIds([](std::int32_t id) {
              return CanStoreText(id, "\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F");
            }));
  model.ResetFilters();
  EXPECT_EQ(Listed(model), 274u);
}

TEST_F(CodePageDialogModelTest, ItemFilterLimitsTheRows) {
  for (std::int32_t f = 1; f <= 5; ++f) {
    const TCodePageFilter filter = CodePageFilterTypeFromInt(f);
    CodePageDialogModel model(filter);
    model.SetShowAliasesIndividually(false);
    TIntArray ids;
    GetFilteredCodePageIdList(false, filter, ids);
    EXPECT_EQ(Listed(model), ids.size()) << f;
    model.SetFilterByteLengths("sb8");  // 7-bit rows only, whatever the boxes say
    // The item filter decides which rows exist for the dialog, and the boxes can only narrow them.
    // 7-bit rows cut with an 8-bit box leave nothing.
    if (filter == cpfOnly7BitCodePages) {
      EXPECT_EQ(Listed(model), 0u);
    }
  }
}

TEST_F(CodePageDialogModelTest, EmptyFamilyListEmptiesTheList) {
  CodePageDialogModel model;
  // An empty list means that no family is chosen, which is not the same as "all": it hides every
  // row.
  model.SetFilterFamily("");
  EXPECT_FALSE(model.FilterFamilyAll());
  EXPECT_EQ(Listed(model), 0u);
  EXPECT_EQ(model.Heading(), "Code Pages (0)");
  EXPECT_EQ(model.CopyNamesText(-1), "");
  model.SetFilterFamily("all");
  EXPECT_TRUE(model.FilterFamilyAll());
  // Aliases are listed individually here, so the full list is compared with the number of rows and
  // not with the number of code pages.
  EXPECT_EQ(Listed(model), model.Rows().size());
}

TEST_F(CodePageDialogModelTest, AliasRows) {
  // Family is the code page's own family, and Expected is the one its alias row is listed under.
  // The start of the alias decides, and without a telling prefix the page's family stays.
  struct AliasCase {
    std::int32_t Family;
    const char* Alias;
    std::int32_t Expected;
  };
  const AliasCase cases[] = {
      {kFamilyIso646, "DIN 66003", kFamilyNationalStandard},
      {kFamilyIso646, "NRCS-DE", kFamilyNrcs},
      {kFamilyIso646, "CH7DEC", kFamilyDec},
      {kFamilyIso646, "INIS-8", kFamilyOther},
      {kFamilyIso646, "ISO-646-DE", kFamilyIso646},
      {kFamilyIso646, "din 66003", kFamilyIso646},  // prefixes are case-sensitive
      {kFamilyIso8859, "SR-14111", kFamilyNationalStandard},
      {kFamilyDos, "LST 1284", kFamilyNationalStandard},
      {kFamilyNrcs, "NL7DEC", kFamilyDec},
      {kFamilyNationalStandard, "DEC-MCS", kFamilyDec},
      {kFamilyMac, "WIN-1252", kFamilyWindows},
      {kFamilyWindows, "WIN-1252", kFamilyWindows},
      {kFamilyDos, "ISO-646-US", kFamilyIso646},
      {kFamilyEbcdic, "CP037", kFamilyEbcdic},
  };
  for (const AliasCase& c : cases) EXPECT_EQ(AliasRowFamily(c.Family, c.Alias), c.Expected) << c.Alias;

  CodePageDialogModel model;  // aliases individually by default
  std::size_t primary = 0;
  for (const TCodePageDialogCodePageInfoRec& row : model.Rows()) {
    const TStrArray aliases = GetCodePageAliases(row.Id);
    // A row counts as primary when it carries the page's first alias, or when the page has no
    // alias. It keeps the catalogue's family, while the other rows may move to the family of their
    // alias.
    if (aliases.empty() || row.Name == aliases[0]) {
      ++primary;
      EXPECT_EQ(row.Family, GetCodePageFamily(row.Id)) << row.Name;
    } else {
      EXPECT_EQ(row.Family, AliasRowFamily(GetCodePageFamily(row.Id), row.Name)) << row.Name;
    }
    EXPECT_FALSE(row.Name.empty());
  }
  // One primary row for each page: a lost page or a repeated first alias would change this sum.
  EXPECT_EQ(primary, 274u);
  EXPECT_GT(model.Rows().size(), 274u);
  // 1020's alias "CSA Z243.4-1985-1" is listed as a national standard.
  bool found = false;
  for (const TCodePageDialogCodePageInfoRec& row : model.Rows())
    if (row.Id == 1020 && row.Name == "CSA Z243.4-1985-1") found = row.FamilyName == "National Standard";
  EXPECT_TRUE(found);
}

TEST_F(CodePageDialogModelTest, NameSearch) {
  CodePageDialogModel model;
  model.SetShowAliasesIndividually(false);
  model.SetFilterName("1252");
  model.ApplyFilters();
  std::set<std::int32_t> ids;
  for (std::int32_t i : model.ListedRows()) ids.insert(model.Rows()[i].Id);
  EXPECT_TRUE(ids.count(1252));
  // With aliases joined in one row, the term may sit in any name of the page, so SearchNames is
  // checked instead of Name.
  for (std::int32_t i : model.ListedRows()) EXPECT_NE(model.Rows()[i].SearchNames.find("1252"), std::string::npos);

  model.SetShowAliasesIndividually(true);
  model.FilterNameMatchStart = true;
  model.ApplyFilters();
  EXPECT_LT(model.ListedRows().size(), ids.size());  // WIN-1252 and CP1252 do not begin with 1252
  // rfind with position 0 can match only at the very start of the string, which makes it a prefix
  // test.
  for (std::int32_t i : model.ListedRows())
    EXPECT_EQ(model.Rows()[i].Name.rfind("1252", 0), 0u) << model.Rows()[i].Name;
  model.FilterNameMatchStart = false;
  model.SetFilterName("cp125");
  model.ApplyFilters();
  const std::size_t anywhere = model.ListedRows().size();
  model.FilterNameMatchStart = true;
  model.ApplyFilters();
  // Without a listed row the prefix loop below would pass without checking anything.
  ASSERT_FALSE(model.ListedRows().empty());
  EXPECT_LE(model.ListedRows().size(), anywhere);
  for (std::int32_t i : model.ListedRows())
    EXPECT_EQ(model.Rows()[i].Name.rfind("CP125", 0), 0u) << model.Rows()[i].Name;

  // Terms are cut at "," and ";" and upper-cased; a row passes when any term matches.
  model.FilterNameMatchStart = false;
  model.SetFilterName("utf-8; ;koi8-r,");
  // A term that is a single space is kept, but the empty piece after the last comma is dropped.
  EXPECT_EQ(model.FilterNameTerms(), (TStrArray{"UTF-8", " ", "KOI8-R"}));
  model.ApplyFilters();
  // Ids left from the search for 1252 must not answer the checks that follow.
  ids.clear();
  for (std::int32_t i : model.ListedRows()) ids.insert(model.Rows()[i].Id);
  EXPECT_TRUE(ids.count(65001));
  EXPECT_TRUE(ids.count(CodePageNameToId("KOI8-R", -1)));
}

// A name or region search whose regular expression stops at the engine's step bound on a row
// has not told whether the row matches: the row stays listed. "(.+)+#" backtracks past the
// bound on the rest of a long text that starts with `stopped`, before the search reaches the
// word; on every other row it fails at once.
TEST_F(CodePageDialogModelTest, SearchStoppedAtTheStepBoundKeepsTheRow) {
  struct TCase {
    bool region;
    const char* stopped;  // the start of the rows on which the search stops
  };
  const TCase cases[] = {{false, "W"}, {true, "CYRILLIC - VOLGAIC"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.stopped);
    CodePageDialogModel model;
    // Runs one search on names or regions and returns the texts of the listed rows. In a set, rows
    // with equal text fall together, so the results are compared by text and not by row count.
    const auto listed = [&model, &c](const std::string& filter, bool regex) {
      (c.region ? model.FilterRegionIsRegEx : model.FilterNameIsRegEx) = regex;
      (c.region ? model.SetFilterRegion(filter) : model.SetFilterName(filter));
      model.ApplyFilters();
      std::set<std::string> rows;
      for (std::int32_t i : model.ListedRows())
        rows.insert(c.region ? model.Rows()[i].RegionUpper : model.Rows()[i].SearchNames);
      return rows;
    };
    const std::set<std::string> plain = listed("CYRILLIC", false);
    // At least one row must hold the word and also begin with the stopping text. Otherwise no row
    // would show whether a stopped search keeps a real match.
    ASSERT_TRUE(
        std::any_of(plain.begin(), plain.end(), [&c](const std::string& row) { return row.starts_with(c.stopped); }));
    const std::uint64_t cutShortBefore = RegexSearchesCutShort();
    // A run of n characters can be split between the nested repeats in 2^(n-1) ways, so 30
    // characters already give over 500 million tries when no "#" follows.
    const std::set<std::string> found = listed(std::string("^") + c.stopped + "(.+)+#|CYRILLIC", true);
    EXPECT_GT(RegexSearchesCutShort(), cutShortBefore) << "the pattern no longer meets the bound";
    // No row of the plain search may be lost, and an extra row is allowed only where the search
    // could have stopped.
    for (const std::string& row : plain) EXPECT_TRUE(found.count(row)) << row;
    for (const std::string& row : found) EXPECT_TRUE(plain.count(row) || row.starts_with(c.stopped)) << row;
  }
}

TEST_F(CodePageDialogModelTest, PositionsAndUtf7) {
  CodePageDialogModel model;
  model.SetShowAliasesIndividually(false);
  model.SetFilterPositions("full");
  model.ApplyFilters();
  bool utf7 = false;
  for (std::int32_t i : model.ListedRows()) utf7 |= model.Rows()[i].Id == kCodePageUtf7;
  EXPECT_TRUE(utf7);
  // Taken before the filter changes, because the next ApplyFilters refills the list. Each page is
  // either full or open, so both counts add up to the whole catalogue.
  const std::size_t full = model.ListedRows().size();
  model.SetFilterPositions("open");
  EXPECT_EQ(Listed(model) + full, 274u);
}

TEST_F(CodePageDialogModelTest, ShowSimilarAndCopy) {
  CodePageDialogModel model;
  model.SetShowAliasesIndividually(false);
  // The row's place in the list as shown (the listed rows), found anew after every refill.
  const auto listed1252 = [&model] {
    for (std::size_t i = 0; i < model.ListedRows().size(); ++i)
      if (model.Rows()[model.ListedRows()[i]].Id == 1252) return static_cast<std::int32_t>(i);
    return -1;
  };
  model.ApplyFilters();
  ASSERT_GE(listed1252(), 0);
  // The call sets the filter from the row and refills the list, so the row's place has to be
  // looked up again before the next call.
  EXPECT_TRUE(model.ShowSimilarCodePages(kSimilarFamily, listed1252()));
  EXPECT_EQ(model.FilterFamily(), "windows");
  model.ResetFilters();
  EXPECT_TRUE(model.ShowSimilarCodePages(kSimilarAlphabet, listed1252()));
  EXPECT_EQ(model.FilterAlphabets(), "latin");
  EXPECT_TRUE(model.ShowSimilarCodePages(kSimilarByteLength, listed1252()));
  EXPECT_EQ(model.FilterByteLengths(), "sb8");
  EXPECT_TRUE(model.ShowSimilarCodePages(kSimilarBase, listed1252()));
  EXPECT_EQ(model.FilterBase(), "aso");
  EXPECT_TRUE(model.ShowSimilarCodePages(kSimilarRanges, listed1252()));
  EXPECT_EQ(model.FilterSupportedRanges(), "blt;eur");
  // The calls since the last reset pile up their filters, so the remaining rows still share both
  // the alphabet and the byte length.
  for (std::int32_t i : model.ListedRows()) {
    const TCodePageDialogCodePageInfoRec& row = model.Rows()[i];
    EXPECT_EQ(row.ByteLengthClass, kByteLength8Bit);
    EXPECT_EQ(row.Alphabet, kAlphabetLatin);
  }
  // An unknown tag is refused, and so is a place one past the last listed row.
  EXPECT_FALSE(model.ShowSimilarCodePages(99, listed1252()));
  EXPECT_FALSE(model.ShowSimilarCodePages(kSimilarFamily, static_cast<std::int32_t>(model.ListedRows().size())));

  model.ResetFilters();
  model.SetFilterName("UTF-16");
  model.ApplyFilters();
  ASSERT_EQ(model.ListedRows().size(), 2u);
  // With -1 each listed name is copied and ends in a line break, the last one too. A single row is
  // copied without one.
  EXPECT_EQ(model.CopyNamesText(-1),
            model.Rows()[model.ListedRows()[0]].Name + "\r\n" + model.Rows()[model.ListedRows()[1]].Name + "\r\n");
  EXPECT_EQ(model.CopyNamesText(1), model.Rows()[model.ListedRows()[1]].Name);
}

// The list as the user sees it (filtered by a name, sorted by a column): each entry reads the
// row at that place, never the row at the same number of the whole catalogue.
TEST_F(CodePageDialogModelTest, ShowSimilarReadsTheListedRowOfAFilteredSortedList) {
  struct Case {
    const char* description;
    std::int32_t tag;
    std::function<std::string(const TCodePageDialogCodePageInfoRec&)> cell;  // the class of a row
    bool differsFromCatalogueRow;  // the class of the catalogue's row of the same number differs
  };
  const Case cases[] = {
      {"family", kSimilarFamily, [](const auto& row) { return row.FamilyName; }, true},
      {"alphabet", kSimilarAlphabet, [](const auto& row) { return row.AlphabetName; }, true},
      {"region", kSimilarRegion, [](const auto& row) { return row.Region; }, true},
      {"byte length", kSimilarByteLength, [](const auto& row) { return std::to_string(row.ByteLengthClass); }, false},
      {"base", kSimilarBase, [](const auto& row) { return std::to_string(row.Base); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    CodePageDialogModel model;
    model.SetFilterName("jis");
    model.ApplyFilters();
    model.SortListed(1, true);  // by family
    ASSERT_GT(model.ListedRows().size(), 1u);
    const std::int32_t last = static_cast<std::int32_t>(model.ListedRows().size()) - 1;
    // A copy, so the expected values do not depend on what the refill does to the list.
    const TCodePageDialogCodePageInfoRec clicked = model.Rows()[model.ListedRows()[last]];
    // If the catalogue's row at this number had the same class, reading the wrong row would go
    // unnoticed.
    if (c.differsFromCatalogueRow) {
      ASSERT_NE(c.cell(clicked), c.cell(model.Rows()[last])) << clicked.Name;
    }
    // The name filter is emptied without ApplyFilters. The list still shows the "jis" rows when
    // the clicked place is read, but the refill is no longer limited by the name.
    model.SetFilterName("");
    ASSERT_TRUE(model.ShowSimilarCodePages(c.tag, last));
    if (c.tag == kSimilarRegion) {
      // The region is a search text: its terms may match other regions too.
      EXPECT_EQ(model.FilterRegionStr(), clicked.Region);
      continue;
    }
    ASSERT_FALSE(model.ListedRows().empty());
    for (const std::int32_t i : model.ListedRows())
      EXPECT_EQ(c.cell(model.Rows()[i]), c.cell(clicked)) << model.Rows()[i].Name << " / " << clicked.Name;
  }
}

TEST_F(CodePageDialogModelTest, RowsAreBuiltOnce) {
  CodePageDialogModel first;
  CodePageDialogModel second;
  EXPECT_EQ(&first.Rows(), &second.Rows());
  // Holding this pointer keeps the old rows alive, so the rows of the other language cannot turn
  // up at the same address.
  const auto shared = SharedCodePageInfos(cpfAllCodePages, true);
  EXPECT_EQ(shared.get(), &first.Rows());
  LoadLanguage(1);  // another language gives new rows
  CodePageDialogModel german;
  EXPECT_NE(&german.Rows(), shared.get());
  LoadLanguage(0);
}

TEST(CodePageComboModel, ListsAndOrders) {
  LoadLanguage(0);
  for (bool languageAware : {false, true}) {
    CodePageComboModel combo(languageAware);
    EXPECT_EQ(combo.Items().size(), 274u);
    combo.SetItemOrder(ioLanguage);
    EXPECT_EQ(combo.Items().size(), 274u);
    EXPECT_EQ(combo.CodePage(), kCodePageUtf8);
    EXPECT_EQ(combo.Items()[combo.SelectedIndex()].Id, kCodePageUtf8);
  }
  CodePageComboModel combo(false);
  for (const CodePageComboItem& item : combo.Items())
    if (item.Id == 1252) {
      EXPECT_EQ(item.Text, "WIN-1252 (Western European)");
    }
  combo.SetItemOrder(ioName);
  std::size_t expected = 0;
  TIntArray ids;
  GetCodePageIdList(false, ids);
  // Ordered by name, each alias is an item of its own: a page with three aliases adds 3, and a
  // page without any still adds 1.
  for (std::int32_t id : ids) expected += std::max<std::size_t>(1, GetCodePageAliases(id).size());
  EXPECT_EQ(combo.Items().size(), expected);
  ASSERT_TRUE(combo.SetCodePage(28591));
  combo.FillItems();  // the item made from the first alias is the selection
  EXPECT_EQ(combo.Items()[combo.SelectedIndex()].Text, GetCodePageAliases(28591)[0]);
  EXPECT_FALSE(combo.SetCodePage(kCodePageAuto));  // no such item
  // A refused page leaves the selection as it was.
  EXPECT_EQ(combo.CodePage(), 28591);
}

TEST(CodePageComboModel, MenuFilters) {
  LoadLanguage(0);
  CodePageComboModel combo(true);
  combo.SetUserFilter(cpfOnly7BitCodePages);
  TIntArray sevenBit;
  GetFilteredCodePageIdList(false, cpfOnly7BitCodePages, sevenBit);
  EXPECT_EQ(combo.Items().size(), sevenBit.size());
  combo.SetBaseFilter(kBaseFilterEbcdic);  // no 7-bit page has an EBCDIC base
  // The two menu filters together would leave no page, so the newer one wins and the older one
  // falls back to all pages.
  EXPECT_EQ(combo.GetUserFilter(), cpfAllCodePages);
  combo.SetUserFilter(cpfOnlyMultiByteCodePages);
  {
    CodePageDialogModel dialog(combo.ItemFilter());
    // The combo's item filter goes in through the constructor, while the menu filters become
    // ordinary dialog filters that show up in its boxes.
    combo.ConfigureDialog(dialog);
    EXPECT_EQ(dialog.FilterByteLengths(), "mb2|mb4|mbv");
    EXPECT_FALSE(dialog.FilterByteLengthsAll());
    EXPECT_EQ(dialog.FilterBase(), "ebo");
    EXPECT_EQ(dialog.FilterSupportedRanges(), "");
    EXPECT_EQ(dialog.CodePage, combo.CodePage());
    dialog.ApplyFilters();
    for (std::int32_t i : dialog.ListedRows()) {
      EXPECT_GE(dialog.Rows()[i].ByteLengthClass, kByteLengthTwo);
      EXPECT_EQ(dialog.Rows()[i].Base, kBaseEbcdic);
    }
  }
  combo.SetUserFilter(cpfOnlyCodePagesSupportingAllChars);
  combo.SetBaseFilter(kBaseFilterNone);
  {
    CodePageDialogModel dialog(combo.ItemFilter());
    combo.ConfigureDialog(dialog);
    EXPECT_EQ(dialog.FilterSupportedRanges(), "all");
    EXPECT_TRUE(dialog.FilterByteLengthsAll());
    EXPECT_TRUE(dialog.FilterBaseAll());
  }
  combo.SetBaseFilter(kBaseFilterEbcdic);
  combo.SetItemFilter(cpfOnlySingleByteCodePages);  // drops the menu's filter, keeps the base filter
  EXPECT_EQ(combo.GetUserFilter(), cpfAllCodePages);
  EXPECT_EQ(combo.GetBaseFilter(), kBaseFilterEbcdic);
  combo.SetShowItems(true, true);
  // The two special items stand before the code pages, automatic first. Only now can kCodePageAuto
  // be selected.
  EXPECT_EQ(combo.Items()[0].Id, kCodePageAuto);
  EXPECT_EQ(combo.Items()[1].Id, kCodePageKeep);
  EXPECT_TRUE(combo.SetCodePage(kCodePageAuto));
  EXPECT_EQ(combo.SelectedIndex(), 0);
}

TEST(CodePageComboModel, PageChosenElsewhereClearsTheMenuFilters) {
  LoadLanguage(0);
  CodePageComboModel combo(true);
  combo.SetUserFilter(cpfOnly8BitCodePages);
  combo.SetBaseFilter(kBaseFilterAscii);
  ASSERT_TRUE(combo.SetCodePage(1252));
  // The page must be hidden by the menu filters at first, or the next call would have nothing to
  // clear.
  ASSERT_FALSE(combo.ListsCodePage(65001));
  EXPECT_TRUE(combo.ShowCodePageClearingFilters(65001));
  EXPECT_EQ(combo.GetUserFilter(), cpfAllCodePages);
  EXPECT_EQ(combo.GetBaseFilter(), kBaseFilterNone);
  EXPECT_EQ(combo.CodePage(), 65001);
  EXPECT_EQ(combo.Items()[combo.SelectedIndex()].Id, 65001);
  // A listed page keeps the filters.
  combo.SetUserFilter(cpfOnlyMultiByteCodePages);
  // 1200 passes the multi-byte filter, so it can be selected without clearing anything.
  EXPECT_TRUE(combo.ShowCodePageClearingFilters(1200));
  EXPECT_EQ(combo.GetUserFilter(), cpfOnlyMultiByteCodePages);
  // The program's fixed filter is never cleared.
  combo.SetItemFilter(cpfOnlySingleByteCodePages);
  EXPECT_FALSE(combo.ShowCodePageClearingFilters(65001));
  EXPECT_NE(combo.CodePage(), 65001);
}

}  // namespace codepage_models_test
}  // namespace orv
