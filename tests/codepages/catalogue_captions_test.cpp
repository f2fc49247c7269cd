/*
 * Checks the display texts for code pages, line breaks, CSV separators, interface languages and
 * control characters against literal expectations. Many of these texts are assembled at call time
 * from numbered entries in one process-wide language table, mixed with fixed parts that no
 * language changes. The tests therefore work in two steps: compare the English result, then
 * overwrite some entries or load another language and compare again. Because the table is shared
 * state, the fixture puts English back around each test. The control character tests compare texts
 * with plain UTF-8 encoding and with the C library's decoder instead.
 */
#include <gtest/gtest.h>
#include <locale.h>

#include <cuchar>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "codepages/catalogue.h"
#include "i18n/detail/text_tables.h"
#include "i18n/lang.h"
#include "platform/utf8.h"

namespace orv {
namespace catalogue_captions_test {

// Every test starts from the English texts.
class CatalogueCaptions : public ::testing::Test {
 protected:
  void SetUp() override { LoadLanguage(kLangIdEN); }
  // Several tests leave the table translated or in the last language of a loop. Reloading here as
  // well as in SetUp keeps that from reaching tests in the same binary that don't use this
  // fixture.
  void TearDown() override { LoadLanguage(kLangIdEN); }
};

// Writes interface texts as a translation would; reloading a language afterwards replaces
// them again. (The translations of the other languages come later; this shows that the
// captions read the table at every call.)
void Translate(std::initializer_list<std::pair<int, std::string_view>> texts) {
  // This is a reference to the live table, so the new texts take effect at once and stay until the
  // next LoadLanguage. Entries not named in the list keep their current text.
  auto& table = i18n::detail::MutableLangTable();
  for (const auto& [id, text] : texts) table.at(static_cast<std::size_t>(id)).assign(text);
}

// One id with its two detailed captions: nameFirst is expected when the last argument of
// GetCodePageCaption is false, languageFirst when it is true.
struct CaptionCase {
  std::int32_t id;
  const char* nameFirst;
  const char* languageFirst;
};

TEST_F(CatalogueCaptions, CodePageCaption_DetailedForms) {
  // Id 28591 shows the two layouts: name first puts the language inside the parentheses, language
  // first moves it before " - " and leaves only the standard's name there. Ids without a language
  // part, such as 3 or 101, read the same both ways. The bytes C2 A0 are a no-break space, so
  // spacing is part of the expectation. Where "Belarusian" follows them the literal is split,
  // because its B would otherwise be read as another hex digit of the escape.
  const CaptionCase cases[] = {
      {-1, "Unknown", "Unknown"},
      {1, "ANSI (8 Bit)", "ANSI (8 Bit)"},
      {2, "WINDOWS-ANSI (System)", "WINDOWS-ANSI (System)"},
      {3, "Auto Detect", "Auto Detect"},
      {4, "Keep", "Keep"},
      {6, "BINARY", "BINARY"},
      {7, "Unknown", "Unknown"},
      {101, "SCSU", "SCSU"},
      {102, "BOCU-1", "BOCU-1"},
      {99999, "Unknown", "Unknown"},
      {65001, "UTF-8", "Unicode - UTF-8"},
      {28591, "LATIN-1 (ISO 8859-1, Western European)", "Latin, Western European - LATIN-1 (ISO 8859-1)"},
      {28605, "LATIN-9 (ISO 8859-15, New Western European)", "Latin, Western European - LATIN-9 (ISO 8859-15)"},
      {720, "CP720 (OEM-729, DOS Arabic)", "Arabic - CP720 (DOS)"},
      {620, "TIS-620 (Thai)", "Thai - TIS-620 (WIN-10021)"},
      {20141, "ISO-646-YU (7 Bit Yugoslavian, ISO-IR-141, JUS I.B1.002, YUSCII-7)",
       "Latin, Yugoslavian (7 Bit) - ISO-646-YU (ISO-IR-141, JUS I.B1.002, YUSCII-7)"},
      {20110,
       "ISO-646-SE, ISO-646-FI (7 Bit Swedish/Finnish, ISO-IR-10, IBM-1018, ISO-IR-10, SFS 4017, SEN 850200 B/SIS 63 "
       "61 "
       "27, D47)",
       "Latin, Swedish/Finnish (7 Bit) - ISO-646-FI, ISO-646-SE (ISO-IR-10, IBM-1018, ISO-IR-10, SFS 4017, SEN 850200 "
       "B/SIS 63 61 27, D47)"},
      {10092, "MacInuit (MacInuktitut, InuitSCII)", "Inuktitut - MacInuit (MacInuktitut, InuitSCII)"},
      {54936, "GB 18030 (Chinese Unicode Transformation Format)",
       "Chinese, Chinese Unicode Transformation Format - GB 18030"},
      {34002, "ArmSCII-8\xC2\xA0(8 Bit Armenian, AST 34.002:1997, FreeDOS 65506)",
       "Armenian - ArmSCII-8\xC2\xA0(8 Bit, AST 34.002:1997, FreeDOS 65506)"},
      {6630, "DIN 66303:1986-11/DRV\xC2\xA0(8 Bit German)", "Latin, German (DIN 66303:1986-11/DRV)"},
      {6631, "DIN 66303:1986-11/ARV\xC2\xA0(8 Bit German)", "Latin, German (DIN 66303:1986-11/ARV)"},
      {1169,
       "KOI8-E (ISO-IR-111, Russian,\xC2\xA0"
       "Belarusian,\xC2\xA0Macedonian,\xC2\xA0Serbian,Ukrainian)",
       "Cyrillic - KOI8-E (ISO-IR-111, Russian,Belarusian,\xC2\xA0Macedonian,Serbian,Ukrainian)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetCodePageCaption(c.id, true, false), c.nameFirst) << c.id;
    EXPECT_EQ(GetCodePageCaption(c.id, true, true), c.languageFirst) << c.id;
  }
}

// The short form has no language part, so the languageFirst argument must make no difference: both
// calls expect the same text.
TEST_F(CatalogueCaptions, CodePageCaption_ShortForm) {
  const std::pair<std::int32_t, const char*> cases[] = {
      {3, "AUTO"}, {4, "KEEP"}, {65001, "UTF-8"}, {28591, "LATIN-1"}, {-1, "UNKOWN"}, {6, "BINARY"},
  };
  for (const auto& [id, expected] : cases) {
    EXPECT_EQ(GetCodePageCaption(id, false, false), expected) << id;
    EXPECT_EQ(GetCodePageCaption(id, false, true), expected) << id;
  }
}

// Sweeps the whole catalogue for structural damage instead of exact wording, so an id added later
// is covered without a new row here.
TEST_F(CatalogueCaptions, CodePageCaption_EveryCataloguedIdHasCompleteCaptions) {
  for (std::int32_t id : CataloguedCodePageIds()) {
    for (bool languageFirst : {false, true}) {
      const std::string caption = GetCodePageCaption(id, true, languageFirst);
      EXPECT_FALSE(caption.empty()) << id;
      EXPECT_TRUE(utf8::IsValid(caption)) << id;
      // An interface text left out would leave a doubled or dangling separator behind.
      EXPECT_EQ(caption.find(",,"), std::string::npos) << caption;
      // Empty parentheses would mean that the text meant to stand between them, such as the
      // language in a name-first caption, came out empty.
      EXPECT_EQ(caption.find("()"), std::string::npos) << caption;
      EXPECT_NE(caption.front(), ' ') << caption;
      EXPECT_NE(caption.front(), ',') << caption;
    }
  }
}

TEST_F(CatalogueCaptions, CodePageCaption_FollowsTheInterfaceLanguage) {
  // Kept as the baseline for the last check, which proves that a reload brings back the exact
  // English caption.
  const std::string english = GetCodePageCaption(28591, true, true);
  // For these captions 564 is the alphabet and 603 the language of page 28591, 931 the word in the
  // parentheses of page 2, and 361 the long text of page 3.
  Translate({{564, "Lateinisch"}, {603, "Westeurop\xC3\xA4isch"}, {931, "System (DE)"}, {361, "Automatisch"}});
  EXPECT_EQ(GetCodePageCaption(28591, true, true), "Lateinisch, Westeurop\xC3\xA4isch - LATIN-1 (ISO 8859-1)");
  EXPECT_EQ(GetCodePageCaption(28591, true, false), "LATIN-1 (ISO 8859-1, Westeurop\xC3\xA4isch)");
  // The entry is inserted as it stands, so parentheses inside a translation end up nested in those
  // of the caption.
  EXPECT_EQ(GetCodePageCaption(2, true, false), "WINDOWS-ANSI (System (DE))");
  EXPECT_EQ(GetCodePageCaption(3, true, true), "Automatisch");
  // The short form is a fixed keyword: entry 361 now reads "Automatisch", yet the result stays
  // "AUTO".
  EXPECT_EQ(GetCodePageCaption(3, false, true), "AUTO");
  EXPECT_EQ(GetCodePageCaption(65001, true, true), "Unicode - UTF-8");
  LoadLanguage(kLangIdEN);
  EXPECT_EQ(GetCodePageCaption(28591, true, true), english);
}

// In every interface language a caption is its fixed texts around the current entries.
TEST_F(CatalogueCaptions, CodePageCaption_EveryLanguage) {
  // Expected texts are put together from Lang() after each load, so the test checks which entries
  // are used and in what order without holding any translation. In English the first line below
  // gives "Latin, Western European - LATIN-1 (ISO 8859-1)".
  for (TLanguageId language = 0; language < kLanguageIdCount; ++language) {
    LoadLanguage(language);
    EXPECT_EQ(GetCodePageCaption(28591, true, true), Lang(564) + ", " + Lang(603) + " - LATIN-1 (ISO 8859-1)")
        << language;
    EXPECT_EQ(GetCodePageCaption(28605, true, false), "LATIN-9 (ISO 8859-15, " + Lang(609) + ")") << language;
    EXPECT_EQ(GetCodePageCaption(4, true, false), Lang(171)) << language;
    EXPECT_EQ(GetCodePageDescription(808), Lang(566) + " - " + Lang(587)) << language;
    EXPECT_EQ(GetCodePageDetails(28591), Lang(564) + ", " + Lang(603)) << language;
    EXPECT_EQ(GetLineBreakCaption(130, true), Lang(189) + " (" + Lang(192) + ")") << language;
    // This name is the same in every language because it isn't taken from the table, unlike the
    // name for id 1, which follows entry 579.
    EXPECT_EQ(GetUiLanguageName(3), "Brazilian Portuguese") << language;
    // Every interface text a caption, description or name is built from.
    for (int id : {171, 188, 189, 190, 191, 192, 193, 194, 195, 196, 197, 198, 199,
                   292, 361, 481, 540, 542, 543, 544, 545, 546, 547, 548, 931}) {
      // The comparisons above would still hold if an entry were empty, since both sides would lack
      // the same text. This check closes that gap.
      EXPECT_FALSE(Lang(id).empty()) << "language " << language << ", text " << id;
    }
    // Both ends belong to the range, which makes 46 entries; the alphabet and language names used
    // above, 564 to 609, lie in it.
    for (int id = 564; id <= 609; ++id) EXPECT_FALSE(Lang(id).empty()) << "language " << language << ", text " << id;
  }
}

TEST_F(CatalogueCaptions, CodePageDescription_Texts) {
  // Catalogued ids can still be "Unknown": 1, 101 and 102 give the same text as -1 and 7, which
  // are not in the catalogue. A caller can't use the description to tell whether an id exists.
  const std::pair<std::int32_t, const char*> cases[] = {
      {28591, "Western European"},
      {1252, "Western European"},
      {1251, "Cyrillic"},
      {808, "Cyrillic - Russian"},
      {2, "Varies"},
      {182, "Welsh"},
      {65001, "All"},
      {1200, "All"},
      {101, "Unknown"},
      {102, "Unknown"},
      {1, "Unknown"},
      {-1, "Unknown"},
      {7, "Unknown"},
      {123, "French - Canada"},
      {770, "Baltic - Estonian/Lithuanian/Latvian"},
      {20880, "Cyrillic - Russian, Bosnian, Bulgarian, North Macedonia, Montenegro, Serbian"},
      {1169, "Cyrillic - Russian, Belarusian,\xC2\xA0Macedonian, Serbian, Ukrainian"},
      {10007, "Cyrillic - Russian, Bulgarian, Belarusian, Macedonian, Serbian"},
  };
  for (const auto& [id, expected] : cases) EXPECT_EQ(GetCodePageDescription(id), expected) << id;
  for (std::int32_t id : CataloguedCodePageIds()) EXPECT_FALSE(GetCodePageDescription(id).empty()) << id;
}

TEST_F(CatalogueCaptions, CodePageDescription_Details) {
  // Details put the alphabet before the description, so 808 repeats itself: "Cyrillic" and then
  // "Cyrillic - Russian". A Unicode page such as 65001 gives only the alphabet name and drops
  // "All", while 65002, which has no alphabet, gives only "All".
  const std::pair<std::int32_t, const char*> cases[] = {
      {65001, "Unicode"},
      {1200, "Unicode"},
      {64999, "All"},
      {65002, "All"},
      {1, "Unknown"},
      {-1, "Unknown"},
      {28597, "Greek"},
      {28591, "Latin, Western European"},
      {808, "Cyrillic, Cyrillic - Russian"},
      {10092, "Inuit, Inuktitut"},
      {1132, "Lao"},
  };
  for (const auto& [id, expected] : cases) EXPECT_EQ(GetCodePageDetails(id), expected) << id;
}

TEST_F(CatalogueCaptions, CodePageDescription_FollowsTheInterfaceLanguage) {
  // A description can mix both sources: for page 123 entry 580 supplies the translated "French",
  // while " - Canada" is fixed and stays English. "Varies" for page 2 doesn't change either.
  Translate({{603, "Westeurop\xC3\xA4isch"}, {580, "Franz\xC3\xB6sisch"}, {292, "Unbekannt"}});
  EXPECT_EQ(GetCodePageDescription(28591), "Westeurop\xC3\xA4isch");
  EXPECT_EQ(GetCodePageDescription(123), "Franz\xC3\xB6sisch - Canada");
  EXPECT_EQ(GetCodePageDescription(2), "Varies");
  EXPECT_EQ(GetCodePageDescription(1270), "Saami, Kalo");
  EXPECT_EQ(GetCodePageDescription(-1), "Unbekannt");
}

// Numbers 0 to 13 have names; for 14 and 15 the caller's second argument comes back unchanged. The
// "-" passed for valid numbers would show up in the result if the fallback were taken by mistake.
TEST_F(CatalogueCaptions, AlphabetName_NamesAndDefault) {
  EXPECT_EQ(GetAlphabetName(0, "-"), "Latin");
  EXPECT_EQ(GetAlphabetName(1, "-"), "Cyrillic");
  EXPECT_EQ(GetAlphabetName(2, "-"), "Greek");
  EXPECT_EQ(GetAlphabetName(5, "-"), "Georgian");
  EXPECT_EQ(GetAlphabetName(7, "-"), "Inuit");
  EXPECT_EQ(GetAlphabetName(12, "-"), "Chinese");
  EXPECT_EQ(GetAlphabetName(13, "-"), "Unicode");
  EXPECT_EQ(GetAlphabetName(14, "Unknown"), "Unknown");
  EXPECT_EQ(GetAlphabetName(15, "x"), "x");
  Translate({{564, "Lat."}, {566, "Kyr."}});
  EXPECT_EQ(GetAlphabetName(0, ""), "Lat.");
  EXPECT_EQ(GetAlphabetName(1, ""), "Kyr.");
  // None of the replaced entries belongs to alphabet 8, so its name must still be the English one.
  EXPECT_EQ(GetAlphabetName(8, ""), "Lao");
}

TEST_F(CatalogueCaptions, LineBreakCaption_LongAndShortForms) {
  // Long forms are texts for display, short forms mostly fixed keywords. For real line break
  // characters such as 10, 1310 and 2029 both forms are the same full text.
  const struct {
    std::int32_t id;
    const char* longForm;
    const char* shortForm;
  } cases[] = {
      {1, "Unknown", "UNKOWN"},
      {8, "Unknown", "UNKOWN"},
      {-1, "Unknown", "UNKOWN"},
      {2, "Auto Detect", "AUTO"},
      {3, "Keep", "KEEP"},
      {4, "System Line Break", "SYSTEM"},
      {5, "BINARY", "BINARY"},
      {7, "No Character", "NO"},
      {10, "LF - Unix, Linux, macOS, Mac OS X, Android, AmigaOS, BSD (U+000A)",
       "LF - Unix, Linux, macOS, Mac OS X, Android, AmigaOS, BSD (U+000A)"},
      {111, "Line Break at each of these Characters (comma-separated)", "CUSTOM_STRS"},
      {130, "Line Break after this Number of Characters (Fixed Line Length)", "FIXED"},
      {1310, "CRLF - Windows, DOS, OS/2, CP/M, Symbian, Palm, Atari (0D 0A)",
       "CRLF - Windows, DOS, OS/2, CP/M, Symbian, Palm, Atari (0D 0A)"},
      {2029, "PS - Unicode Paragraph Separator (U+2029)", "PS - Unicode Paragraph Separator (U+2029)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetLineBreakCaption(c.id, true), c.longForm) << c.id;
    EXPECT_EQ(GetLineBreakCaption(c.id, false), c.shortForm) << c.id;
  }
  // Id 130 joins two entries, 189 and then 192 in parentheses, so both must change in the long
  // form while the keyword "FIXED" stays.
  Translate({{189, "Umbruch nach N Zeichen"}, {192, "Feste L\xC3\xA4nge"}});
  EXPECT_EQ(GetLineBreakCaption(130, true), "Umbruch nach N Zeichen (Feste L\xC3\xA4nge)");
  EXPECT_EQ(GetLineBreakCaption(130, false), "FIXED");
}

TEST_F(CatalogueCaptions, CsvSeparatorCaption_Captions) {
  // Unlike code pages and line breaks, an unassigned separator id gives an empty string, not
  // "Unknown". Id 3 shows this for a gap inside the range, 41 for a value beyond the last row
  // here.
  const std::pair<std::int32_t, const char*> cases[] = {
      {1, "Auto Detect"},
      {10, "System"},
      {13, "Vertical Bar"},
      {14, "Hyphen"},
      {16, "Tab"},
      {21, "Double Quote"},
      {33, "New Field after each of these Code Points (comma-separated)"},
      {40, "New Field after this Number of Characters (Fixed Field Length)"},
      {3, ""},
      {0, ""},
      {-1, ""},
      {41, ""},
  };
  for (const auto& [id, expected] : cases) EXPECT_EQ(GetCsvSeparatorCaption(id), expected) << id;
}

TEST_F(CatalogueCaptions, UiLanguageName_Names) {
  // Id 20 lies just past 19, the last id with a name here; like -1 it gives an empty string.
  const std::pair<std::int32_t, const char*> cases[] = {
      {0, "English"},
      {1, "German"},
      {3, "Brazilian Portuguese"},
      {5, "Simplified Chinese"},
      {13, "Arabic"},
      {19, "Bosnian"},
      {20, ""},
      {-1, ""},
  };
  for (const auto& [id, expected] : cases) EXPECT_EQ(GetUiLanguageName(id), expected) << id;
  Translate({{579, "Deutsch"}});
  EXPECT_EQ(GetUiLanguageName(1), "Deutsch");
  EXPECT_EQ(GetUiLanguageName(3), "Brazilian Portuguese");
}

TEST_F(CatalogueCaptions, ControlCharAbbreviation_TableAndFallback) {
  // A code point without an abbreviation comes back as its own UTF-8 text: 0x2065 lies between two
  // abbreviated neighbours and yields the bytes E2 81 A5. Values below 0 or above 0x10FFFF give an
  // empty string. Abbreviations aren't unique, since 5 and 0x2000 both give "ENQ", so they can't
  // be mapped back.
  const std::pair<std::int32_t, const char*> cases[] = {
      {0, "NUL"},
      {5, "ENQ"},
      {31, "US"},
      {32, "SP"},
      {127, "DEL"},
      {0x80, "PAD"},
      {0x85, "NEL"},
      {0x9F, "APC"},
      {0xA0, "NBSP"},
      {0xAD, "SHY"},
      {0x61C, "ALM"},
      {0x2000, "ENQ"},
      {0x200D, "ZWJ"},
      {0x2028, "LS"},
      {0x202F, "NNBSP"},
      {0x205F, "MMSP"},
      {0x2064, "IP"},
      {0x2066, "LRI"},
      {0x206F, "NODS"},
      {0xFFA0, "HWHF"},
      {65, "A"},
      {0x2065, "\xE2\x81\xA5"},
      {0x1F600, "\xF0\x9F\x98\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {-1, ""},
      {0x110000, ""},
  };
  for (const auto& [cp, expected] : cases) EXPECT_EQ(GetControlCharAbbreviation(cp), expected) << cp;
  int abbreviated = 0;
  for (std::int32_t cp = 0; cp <= 0xFFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;  // no characters
    // The comparison adds 1 when the text differs from the plain encoding of the character, which
    // is exactly when an abbreviation was used.
    abbreviated += GetControlCharAbbreviation(cp) != utf8::Encode(static_cast<char32_t>(cp));
  }
  EXPECT_EQ(abbreviated, 110);
}

TEST_F(CatalogueCaptions, ControlCharAbbreviation_IsAlwaysUtf8) {
  // Surrogates are no characters and have no UTF-8; noncharacters are characters UTF-8
  // carries like any other.
  const std::pair<std::int32_t, const char*> cases[] = {
      {0xD800, ""}, {0xDBFF, ""}, {0xDC00, ""}, {0xDFFF, ""},
      {0xD7FF, "\xED\x9F\xBF"}, {0xE000, "\xEE\x80\x80"}, {0xFDD0, "\xEF\xB7\x90"},
      {0xFFFE, "\xEF\xBF\xBE"}, {0x10FFFE, "\xF4\x8F\xBF\xBE"},
  };
  for (const auto& [cp, expected] : cases) EXPECT_EQ(GetControlCharAbbreviation(cp), expected) << std::hex << cp;
  // Every text it gives, read by the C library's UTF-8 decoder: one character, the code
  // point itself where it is not abbreviated.
  const locale_t utf8Locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  // newlocale returns a null locale when "C.UTF-8" isn't available. The test must stop here,
  // before the null value is passed to uselocale.
  ASSERT_NE(utf8Locale, static_cast<locale_t>(0));
  // mbrtoc32 decodes by the current LC_CTYPE, so the switch is needed before the loop. It affects
  // only the calling thread, and the returned locale is kept to be restored.
  const locale_t previous = uselocale(utf8Locale);
  std::int32_t empty = 0;
  for (std::int32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    const std::string text = GetControlCharAbbreviation(cp);
    if (text.empty()) {
      ++empty;
      continue;
    }
    // A fresh state for each text keeps an incomplete sequence in one from affecting how the next
    // is decoded.
    std::mbstate_t state{};
    char32_t decoded = 0;
    const std::size_t length = std::mbrtoc32(&decoded, text.data(), text.size(), &state);
    // mbrtoc32 reports errors as (size_t)-1, -2 or -3, which are huge unsigned values, so this one
    // comparison catches them all.
    if (length > text.size()) {
      ADD_FAILURE() << "no UTF-8 for U+" << std::hex << cp;
      // Leaves only the loop, so the locale is still restored and freed below.
      break;
    }
    // The minimum of two bytes matters: the letter "A" for code point 65 is also made of allowed
    // characters, but it must be checked as the character itself. An encoded non-ASCII character
    // can't pass as an abbreviation, because its bytes lie outside this set.
    const bool abbreviation = text.size() >= 2 && text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") ==
                                                      std::string::npos;
    if (!abbreviation) {
      // Decoding one character must use up the whole text, so nothing may follow it.
      EXPECT_EQ(length, text.size()) << std::hex << cp;
      EXPECT_EQ(static_cast<std::int32_t>(decoded), cp) << std::hex << cp;
    }
  }
  // The old locale has to be active again before the other one is freed, because freeing a locale
  // still in use is undefined.
  uselocale(previous);
  freelocale(utf8Locale);
  // Only the surrogates may be empty: 0xD800 to 0xDFFF is 0x800 code points.
  EXPECT_EQ(empty, 0x800);
}

}  // namespace catalogue_captions_test
}  // namespace orv
