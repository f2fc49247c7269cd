/*
 * Pins the exact texts the catalogue gives for a code page id: key, ISO-style name, short and long
 * display names, and alias list. Tables of chosen ids check the individual forms, while loops over
 * CataloguedCodePageIds() check what must hold across the whole catalogue, such as unique short
 * names and aliases. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "codepages/catalogue.h"

namespace orv {
namespace catalogue_names_test {

TEST(CatalogueNames, CatalogueHoldsTheKnownIds) {
  const auto ids = CataloguedCodePageIds();
  ASSERT_EQ(ids.size(), 282u);
  EXPECT_EQ(ids.front(), 0);
  EXPECT_EQ(ids.back(), 80002);
  for (std::int32_t outside : {-1, 5, 7, 20127, 65003}) {
    EXPECT_FALSE(IsCataloguedCodePage(outside)) << outside;
  }
  // Short display names must not repeat, because they tell apart ids that share a key and ISO
  // name: 65000 is "UTF-7" and 64999 is "UTF-7 ANSI", both with the key "utf7".
  std::set<std::string> shortNames;
  for (std::int32_t id : ids) {
    EXPECT_TRUE(IsCataloguedCodePage(id)) << id;
    EXPECT_NE(GetCodePageKey(id), "unknown") << id;
    EXPECT_TRUE(shortNames.insert(GetCodePageDisplayName(id, false, false)).second) << id;
  }
}

TEST(CatalogueNames, IdsOutsideTheCatalogueGetTheFixedNames) {
  // 5 and 7 lie between the first id, 0, and the last, 80002, yet are not catalogued, so a range
  // check alone could not replace the lookup.
  for (std::int32_t id : {-1, -5, 5, 7, 100000, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(GetCodePageDisplayName(id, true, false), "Unknown") << id;
    EXPECT_EQ(GetCodePageDisplayName(id, false, false), "UNKOWN") << id;
    EXPECT_EQ(GetCodePageIsoName(id, true, true), "UNKOWN") << id;
    EXPECT_EQ(GetCodePageKey(id), "unknown") << id;
  }
  // The fallback text follows the upper-case switch just as a real name does.
  EXPECT_EQ(GetCodePageIsoName(-1, false, true), "unkown");
}

struct NamesCase {
  std::int32_t id;
  const char* key;
  const char* iso;
  const char* shortName;
  const char* longName;
};

TEST(CatalogueNames, FourNamesPerId) {
  // The literal for 960 is split after \x93 because a hex escape runs on through following hex
  // digits and would otherwise take in the 7.
  const NamesCase cases[] = {
      {0, "ascii", "US-ASCII", "ASCII", "ASCII (7 BIT)"},
      {2, "win-ansi", "WIN-ANSI", "WINDOWS ANSI", "WINDOWS-ANSI"},
      {3, "auto", "AUTO", "AUTO", "Auto Detect"},
      {204, "iso-ir-204", "ISO-IR-204", "ISO-IR-204", "ISO-IR-204 (LATIN-1 with Euro, FreeDOS-61235)"},
      {206, "isoir206", "ISO-IR-206", "ISO-IR-206", "ISO-IR-206 (LATIN-7 with Euro, FreeDOS-901)"},
      {708, "cp708", "CP708", "ASMO708", "CP708 (ASMO-708, Arabic)"},
      {932, "win932", "WIN-932", "WINDOWS-932", "CP932 (MS932, CP943C, WIN-31J, Shift-JIS-MS, Windows Japanese)"},
      {950, "win950", "WIN-950", "WINDOWS-950", "CP950 (MS950, BIG5-MS, Windows Traditional Chinese)"},
      {960, "si-960", "SI-960", "SI-960",
       "SI-960 (HEBREW\xE2\x80\x93"
       "7, DEC-HEBREW)"},
      {1252, "win1252", "WIN-1252", "WINDOWS-1252", "WINDOWS-1252 (Western European)"},
      {6630, "din-66303:1986-11-drv8", "DIN-66303:1986-11-DRV8", "DIN-66303:1986-11-DRV8", "DIN-66303:1986-11 DRV8"},
      {20110, "iso-ir-10", "ISO-IR-10", "ISO-IR-10",
       "ISO-646-SE, ISO-646-FI (ISO-IR-10, IBM-1018, SFS 4017, SEN 850200 B/SIS 63 61 27, D47)"},
      {28591, "latin1", "ISO-8859-1", "LATIN-1", "LATIN-1 (ISO 8859-1)"},
      {64999, "utf7", "UTF-7", "UTF-7 ANSI", "UTF-7 ANSI"},
      {65000, "utf7", "UTF-7", "UTF-7", "UTF-7"},
      {65001, "utf8", "UTF-8", "UTF-8", "UTF-8"},
      {65002, "utf8", "UTF-8", "UTF-8 BOM", "UTF-8 BOM"},
      {80002, "georgianacademy", "GEORGIAN-ACADEMY", "GEORGIAN-ACADEMY", "GEORGIAN-ACADEMY"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetCodePageKey(c.id), c.key) << c.id;
    EXPECT_EQ(GetCodePageIsoName(c.id, true, true), c.iso) << c.id;
    EXPECT_EQ(GetCodePageDisplayName(c.id, false, false), c.shortName) << c.id;
    EXPECT_EQ(GetCodePageDisplayName(c.id, true, false), c.longName) << c.id;
  }
}

TEST(CatalogueNames, LanguageFirstChangesNothing) {
  for (std::int32_t id : CataloguedCodePageIds()) {
    for (bool detailed : {false, true}) {
      EXPECT_EQ(GetCodePageDisplayName(id, detailed, true), GetCodePageDisplayName(id, detailed, false)) << id;
    }
  }
}

struct IsoCase {
  std::int32_t id;
  bool withBom;
  bool upper;
  bool hyphens;
  const char* expected;
};

TEST(CatalogueNames, IsoStyleNameForms) {
  // Dropping hyphens leaves other punctuation alone: DIN-66303:1986-11-DRV8 becomes
  // din66303:198611drv8 with its colon. The BOM suffix follows the case switch but keeps its space
  // even without hyphens, and the fallback name takes it too.
  const IsoCase cases[] = {
      {28591, false, true, true, "ISO-8859-1"},
      {28591, false, false, false, "iso88591"},
      {28591, false, false, true, "iso-8859-1"},
      {28591, false, true, false, "ISO88591"},
      {65001, true, true, true, "UTF-8 BOM"},
      {65001, true, false, false, "utf8 bom"},
      {65001, true, true, false, "UTF8 BOM"},
      {65001, false, false, false, "utf8"},
      {6630, false, false, false, "din66303:198611drv8"},
      {-1, true, false, false, "unkown bom"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetCodePageIsoNameWithBom(c.id, c.withBom, c.upper, c.hyphens), c.expected) << c.id;
    // Without the BOM suffix both functions must agree, so these rows serve for each of them.
    if (!c.withBom) {
      EXPECT_EQ(GetCodePageIsoName(c.id, c.upper, c.hyphens), c.expected) << c.id;
    }
  }
}

TEST(CatalogueAliases, Lists) {
  const TStrArray ascii = GetCodePageAliases(0);
  ASSERT_EQ(ascii.size(), 13u);
  EXPECT_EQ(ascii.front(), "US-ASCII");
  EXPECT_EQ(ascii.back(), "csASCII");
  const TStrArray ebcdic = GetCodePageAliases(20037);
  ASSERT_EQ(ebcdic.size(), 17u);
  EXPECT_EQ(ebcdic.front(), "EBCDIC-037");
  EXPECT_EQ(ebcdic.back(), "csIBM037");
  const TStrArray utf8 = GetCodePageAliases(65001);
  ASSERT_EQ(utf8.size(), 9u);
  EXPECT_EQ(utf8.front(), "UTF-8");
  EXPECT_EQ(GetCodePageAliases(1200).front(), "UTF-16 LE");
  EXPECT_EQ(GetCodePageAliases(99)[3], "NAPLPS");
  // Held in a variable because begin() and end() must come from the same list; two separate calls
  // could return two different arrays.
  const TStrArray cyrillic = GetCodePageAliases(1251);
  EXPECT_NE(std::find(cyrillic.begin(), cyrillic.end(), "WindowsCyrillicStandart"), cyrillic.end());
  EXPECT_EQ(GetCodePageAliases(80000), TStrArray{"GEOSTD8"});
}

TEST(CatalogueAliases, IdsWithoutAliasesGiveAnEmptyList) {
  for (std::int32_t id : {1, 2, 3, 4, 6, 101, 102, 64999, 65002, 20127, -1, 7}) {
    EXPECT_TRUE(GetCodePageAliases(id).empty()) << id;
  }
}

TEST(CatalogueAliases, WholeTable) {
  std::size_t total = 0;
  std::size_t withAliases = 0;
  std::size_t single = 0;
  // Shared by all ids, so an alias that turns up under two pages fails as well as one repeated
  // within a page. The comparison is case-sensitive.
  std::set<std::string> seen;
  for (std::int32_t id : CataloguedCodePageIds()) {
    const TStrArray names = GetCodePageAliases(id);
    total += names.size();
    withAliases += names.empty() ? 0 : 1;
    single += names.size() == 1 ? 1 : 0;
    for (const auto& name : names) EXPECT_TRUE(seen.insert(name).second) << name;
  }
  // Adding or removing an alias means updating these counts. With 282 ids in the catalogue, 273
  // with aliases leaves 9 that have none.
  EXPECT_EQ(total, 1810u);
  EXPECT_EQ(withAliases, 273u);
  EXPECT_EQ(single, 11u);
}

}  // namespace catalogue_names_test
}  // namespace orv
