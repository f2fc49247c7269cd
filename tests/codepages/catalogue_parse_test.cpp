/*
 * Checks how a free-form code page name is turned into an id. CodePageNameToId is tried on
 * hand-written spellings, on every name the catalogue itself writes, on aliases and on very long
 * texts. The normal form behind the matching is tested separately, first by fixed examples and
 * then by comparing NormaliseCodePageName with a plain step-by-step version on random texts. A
 * change to the normalising rules has to be made in both versions.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "codepages/catalogue.h"
#include "codepages/detail/catalogue_rows.h"
#include "core/primitives.h"

namespace orv {
namespace catalogue_parse_test {

// Must differ from every catalogued id, 0 included, so that a failed lookup cannot pass for ASCII.
constexpr std::int32_t kNone = -12345;  // a default that no name gives

struct ParseCase {
  const char* name;
  std::int32_t expected;
};

TEST(CodePageNameToId, Spellings) {
  const ParseCase cases[] = {
      {"windows-1252", 1252},
      {"WINDOWS-1252", 1252},
      {"win1252", 1252},
      {"CP1252", 1252},
      {" \t\r\nCP1252\x01 ", 1252},
      {"windows_1252", 1252},
      {"windows.1252", 1252},
      {"windows 1252", 1252},
      {"1252", kNone},
      {"CP00437", 437},
      {"IBM-01140", 1140},
      {"utf-8", 65001},
      {"utf8", 65001},
      {"UTF-8 BOM", 65002},
      {"UTF-8BOM", 65002},
      {"UTF-8 (BOM)", 65002},
      {"UTF-16", kNone},
      {"UTF-16LE", 1200},
      {"UTF-16LE BOM", kNone},
      {"UTF-7", 65000},
      {"utf7", 65000},
      {"UTF-7 ANSI", 64999},
      {"ANSI", 1},
      {"WINDOWS-ANSI", 2},
      {"WINDOWS ANSI", 2},
      {"auto", 3},
      {"keep", 4},
      {"binary", 6},
      {"ascii", 0},
      {"US-ASCII", 0},
      {"ebcdic038", 38},
      {"iso-ir-99", 99},
      {"ISO-IR-099", 99},
      {"asmo-449-plus", 709},
      {"ASMO-449+", 709},
      {"WINDOWS-1250 (Central European)", 1250},
      {"LATIN-3 (ISO 8859-3)", 28593},
      {"CP437 (OEM-US)", kNone},
      {"EBCDIC-BE", 20500},
      {"437G", 737},
      {"YU", 20141},
      {"JIS-X0201", 50222},
      {"NC 00-10:81", 20151},
      {"EBCDIC-DE-EURO", 1141},
      {"EBCDIC-DE-EUR", 1141},
      {"MacCentralEuropean", 10029},
      {"MAC-CENTRAL-EUROPEAN", kNone},
      {"Shift-JIS", kNone},
      {"big5", kNone},
      {"euc-kr", kNone},
      {"x-mac-roman", kNone},
      {"MIB-ENUM-3", kNone},
      {"csISOLatin1", kNone},
      {"latin1\xC3\xA9", kNone},
      {"LAT\xC4\xB0N1", kNone},
      {"", kNone},
      {"   ", kNone},
      {"\t\n", kNone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CodePageNameToId(c.name, kNone), c.expected) << '"' << c.name << '"';
  }
}

TEST(CodePageNameToId, EveryWrittenNameReadsBack) {
  for (std::int32_t id : CataloguedCodePageIds()) {
    // 64999 and 65002 share their key and ISO name with 65000 and 65001, and those shared names
    // read back as the latter. Only the short display name leads back to each id itself.
    const std::int32_t sharedWith = id == 64999 ? 65000 : id == 65002 ? 65001 : id;
    EXPECT_EQ(CodePageNameToId(GetCodePageKey(id), kNone), sharedWith) << id;
    EXPECT_EQ(CodePageNameToId(GetCodePageIsoName(id, true, true), kNone), sharedWith) << id;
    EXPECT_EQ(CodePageNameToId(GetCodePageIsoName(id, false, false), kNone), sharedWith) << id;
    EXPECT_EQ(CodePageNameToId(GetCodePageDisplayName(id, false, false), kNone), id) << id;
  }
}

TEST(CodePageNameToId, AliasesParseToTheirOwnIdOrNotAtAll) {
  // The alias list is a vocabulary of its own: an alias is read where it is also a parser
  // name, and then gives its own id, except EBCDIC-BE, which names 20500 to the parser.
  std::size_t parsed = 0;
  for (std::int32_t id : CataloguedCodePageIds()) {
    for (const auto& alias : GetCodePageAliases(id)) {
      const std::int32_t got = CodePageNameToId(alias, kNone);
      if (got == kNone) {
        continue;
      }
      ++parsed;
      if (alias == "EBCDIC-BE") {
        EXPECT_EQ(got, 20500);
      } else {
        EXPECT_EQ(got, id) << alias;
      }
      // rfind with position 0 looks only at the start, so a result of 0 means the alias begins
      // with the prefix. No such alias may parse.
      EXPECT_NE(alias.rfind("MIB-ENUM-", 0), 0u) << alias;
    }
  }
  // Out of 1810 aliases, so 692 are not parser names. A new alias or parser name can move this
  // count.
  EXPECT_EQ(parsed, 1118u);
}

TEST(CodePageNameToId, OnlyTheMarkedLongDisplayNamesParse) {
  std::size_t parsed = 0;
  for (std::int32_t id : CataloguedCodePageIds()) {
    const std::int32_t got = CodePageNameToId(GetCodePageDisplayName(id, true, false), kNone);
    if (got == kNone) continue;
    EXPECT_EQ(got, id);
    ++parsed;
  }
  EXPECT_EQ(parsed, 75u);
}

TEST(CodePageNameToId, LongTextsAreNormalisedWhole) {
  // The filler pushes the text past 300 characters while its normal form is just CP1252, so a
  // length limit applied before normalising would fail here.
  std::string spaced = "C" + std::string(300, ' ') + "P-1-2-5-2";
  EXPECT_EQ(CodePageNameToId(spaced, kNone), 1252);
  EXPECT_EQ(CodePageNameToId(std::string(300, '-') + "utf8" + std::string(300, '_'), kNone), 65001);
  EXPECT_EQ(CodePageNameToId(std::string(1000, 'A'), kNone), kNone);
  EXPECT_EQ(CodePageNameToId(std::string(5000, '0'), kNone), kNone);
}

TEST(CodePageNameToId, NormalForm) {
  // Several rows fix the order of the steps. "- EURO" loses its space first and then matches
  // "-EURO", but "-_EURO" does not, because underscores go later. "WIN_DOWS" shows that WINDOWS is
  // shortened last, and "WINDOWSDOWS" that the result is not scanned again.
  const struct {
    const char* text;
    const char* normal;
  } cases[] = {
      {"CP00437", "CP437"},
      {"IBM-01140", "IBM1140"},
      {"JIS-X0201", "JISX201"},
      {"ISO-IR-100", "ISOIR100"},
      {"CP0", "CP0"},
      {"0", "0"},
      {"007", "7"},
      {"0.05", "05"},
      {"CP 0437", "CP437"},
      {"NC 00-10:81", "NC01081"},
      {"EBCDIC-DE-EURO", "EBCDICDEEUR"},
      {"EBCDIC-DE- EURO", "EBCDICDEEUR"},
      {"EBCDIC-DE-_EURO", "EBCDICDEEURO"},
      {"--EURO", "EUR"},
      {"MAC-CENTRAL-EUROPEAN", "MACCENTRALEURPEAN"},
      {"MacCentralEuropean", "MACCENTRALEUROPEAN"},
      {"Windows-1252", "WIN1252"},
      {"WIN_DOWS", "WIN"},
      {"WINDOWSDOWS", "WINDOWS"},
      {"WINDOWSWINDOWS", "WINWIN"},
      {"a(b)c:d.e/f_g", "ABCDEFG"},
      {"ASMO-449+", "ASMO449+"},
      {" \x01x y\x7F ", "XY\x7F"},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9T\xC3\xA9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(catalogue_detail::NormaliseCodePageName(c.text), c.normal) << '"' << c.text << '"';
  }
}

// The normal form step by step, with the general text routines.
std::string ReferenceNormalise(std::string_view name) {
  while (!name.empty() && static_cast<unsigned char>(name.front()) < 33) name.remove_prefix(1);
  while (!name.empty() && static_cast<unsigned char>(name.back()) < 33) name.remove_suffix(1);
  // The trimming compares as unsigned char because bytes from 0x80 up would be negative in a
  // signed char and be cut off as if they were control characters.
  std::string text(name);
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  // Has to run while the separators still divide the digit groups: "NC 00-10:81" gives NC01081,
  // whereas joining first would make 001081 one number and lose both zeros.
  text = StripLeadingZeros(text);
  text = ReplaceAll(text, " ", "");
  // Needs the hyphen, so it must come before hyphens are removed. It also hits inside longer
  // words: "MAC-CENTRAL-EUROPEAN" becomes MACCENTRALEURPEAN and no longer matches
  // MacCentralEuropean.
  text = ReplaceAll(text, "-EURO", "EUR");
  for (const char* gone : {"-", "_", "(", ")", ":", ".", "/"}) text = ReplaceAll(text, gone, "");
  return ReplaceAll(text, "WINDOWS", "WIN");
}

TEST(CodePageNameToId, NormalFormMatchesTheStepByStepForm) {
  // The pieces can join into EURO or WINDOWS across separators, and put zeros and control
  // characters both at the ends and in the middle.
  static constexpr std::string_view kFragments[] = {"0",    "00", "1",  "9",    "-",    " ", "_",    "(",    ")", ":",
                                                    ".",    "/",  "E",  "U",    "R",    "O", "EURO", "euro", "W", "win",
                                                    "DOWS", "s",  "\t", "\x01", "\xC3", "+", "A",    "cp"};
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> fragment(0, std::size(kFragments) - 1);
  std::uniform_int_distribution<int> length(0, 12);
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += kFragments[fragment(random)];
    ASSERT_EQ(catalogue_detail::NormaliseCodePageName(text), ReferenceNormalise(text)) << '"' << text << '"';
  }
}

}  // namespace catalogue_parse_test
}  // namespace orv
