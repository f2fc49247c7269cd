// The code page catalogue: every code page id the program knows, with its names, aliases,
// name parsing, the fixed orders and filters of the code page choosers, the classification
// of each page, and the captions and descriptions shown for code pages, line breaks, CSV
// separators, interface languages and control characters.
//
// Everything here is constant data: no function keeps state or fails. Ids outside the
// catalogue (negative ids included) get the fixed "unknown" names and the "none" classes.
// The functions may run on any thread, except those marked "reads Lang": they read the
// interface text table at every call (so they follow the interface language without being
// rebuilt) and belong to the GUI thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/types.h"

namespace orv {

// ---------------------------------------------------------------------------------------
// Ids and names

// Ids of the program's own (the others are Windows, IBM CCSID or ISO-IR numbers).
inline constexpr std::int32_t kCodePageUnknown = -1;  // undetermined encoding
inline constexpr std::int32_t kCodePageAscii = 0;     // US-ASCII, 7 bit
inline constexpr std::int32_t kCodePageAnsi = 1;      // the system ANSI page, resolved to 2
inline constexpr std::int32_t kCodePageWinAnsi = 2;   // the Windows ANSI page of the locale
inline constexpr std::int32_t kCodePageAuto = 3;      // detect automatically
inline constexpr std::int32_t kCodePageKeep = 4;      // keep the detected encoding
inline constexpr std::int32_t kCodePageBinary = 6;    // binary
inline constexpr std::int32_t kCodePageUtf7Ansi = 64999;
inline constexpr std::int32_t kCodePageUtf7 = 65000;
inline constexpr std::int32_t kCodePageUtf8 = 65001;
inline constexpr std::int32_t kCodePageUtf8Bom = 65002;  // UTF-8 with byte order mark

// The 282 catalogued ids in ascending order.
std::span<const std::int32_t> CataloguedCodePageIds() noexcept;
bool IsCataloguedCodePage(std::int32_t codePage) noexcept;

// The long display name ("WINDOWS-1252 (Western European)") when detailed is on, else the
// short display name ("WINDOWS-1252"); "Unknown" / "UNKOWN" outside the catalogue.
// languageFirst has no effect: the argument list is that of GetCodePageCaption, so either
// can serve as a code page chooser's caption function.
std::string GetCodePageDisplayName(std::int32_t codePage, bool detailed, bool languageFirst);

// The key written into settings files ("win1252"); "unknown" outside the catalogue.
std::string GetCodePageKey(std::int32_t codePage);

// The ISO-style name ("ISO-8859-1"; "UNKOWN" outside the catalogue), ASCII letters lowered
// when inUpperCase is off and every "-" removed when withHyphens is off ("iso88591").
std::string GetCodePageIsoName(std::int32_t codePage, bool inUpperCase, bool withHyphens);

// GetCodePageIsoName followed, when withBom is on, by " BOM" (upper case) or " bom".
std::string GetCodePageIsoNameWithBom(std::int32_t codePage, bool withBom, bool inUpperCase, bool withHyphens);

// The names under which the page is known outside the program, primary name first; empty
// for ids without aliases (1, 2, 3, 4, 6, 101, 102, 64999, 65002 and ids outside).
TStrArray GetCodePageAliases(std::int32_t codePage);

// The id of a key, ISO-style name, short display name or further accepted spelling of a
// code page, after normalising the text (ASCII upper case, no blanks or punctuation, no
// leading zeros in numbers, "WINDOWS" read as "WIN"); defaultId when nothing matches, an
// empty or blank name included. "utf7" and "utf8" give 65000 and 65001.
[[nodiscard]] std::int32_t CodePageNameToId(std::string_view name, std::int32_t defaultId);

// ---------------------------------------------------------------------------------------
// Lists and filters of the code page choosers

// Filter kinds of the code page choosers.
enum TCodePageFilter : std::int32_t {
  cpfAllCodePages = 0,
  cpfOnly7BitCodePages = 1,                // IsSevenBitCodePage
  cpfOnly8BitCodePages = 2,                // IsEightBitCodePage
  cpfOnlySingleByteCodePages = 3,          // not IsMultiByteCodePage
  cpfOnlyMultiByteCodePages = 4,           // IsMultiByteCodePage
  cpfOnlyCodePagesSupportingAllChars = 5,  // IsUnicodeCodePage(id, true)
};

// Empties list and fills it with the 274 listed ids (the catalogue without 1, 3, 4, 6, 101,
// 102, 64999 and 65002), grouped by language when byLanguage is on, else by family.
void GetCodePageIdList(bool byLanguage, TIntArray& list);
// The same order, keeping the ids that pass CodePageMatchesFilter.
void GetFilteredCodePageIdList(bool byLanguage, TCodePageFilter filter, TIntArray& list);
// 1 to 5 as that filter kind, anything else cpfAllCodePages.
TCodePageFilter CodePageFilterTypeFromInt(std::int32_t value) noexcept;
bool CodePageMatchesFilter(std::int32_t codePage, TCodePageFilter filter) noexcept;

// ---------------------------------------------------------------------------------------
// Classification

bool IsMultiByteCodePage(std::int32_t codePage) noexcept;
// True for the 7-bit sets that the 7-bit filter lists (617, 34000 and 50223 have byte
// length class 0 but are not among them).
bool IsSevenBitCodePage(std::int32_t codePage) noexcept;
// Neither multi-byte nor 7-bit: also true for ids outside the catalogue.
bool IsEightBitCodePage(std::int32_t codePage) noexcept;
// A Unicode form; with allCharsOnly on only the forms that store every character (UCS-2
// 13489 and 13491 and UTF-7 65000 drop out). False for 64999 either way.
bool IsUnicodeCodePage(std::int32_t codePage, bool allCharsOnly) noexcept;

// Families: the last value means none.
inline constexpr std::int32_t kFamilyIso646 = 0;
inline constexpr std::int32_t kFamilyIso8859 = 1;
inline constexpr std::int32_t kFamilyWindows = 2;
inline constexpr std::int32_t kFamilyMac = 3;
inline constexpr std::int32_t kFamilyDos = 4;
inline constexpr std::int32_t kFamilyEbcdic = 5;
inline constexpr std::int32_t kFamilyKoi = 6;
inline constexpr std::int32_t kFamilyNrcs = 7;
inline constexpr std::int32_t kFamilyDec = 8;
inline constexpr std::int32_t kFamilyNationalStandard = 9;
inline constexpr std::int32_t kFamilyUnicode = 10;
inline constexpr std::int32_t kFamilyOther = 11;
inline constexpr std::int32_t kFamilyNone = 12;
std::int32_t GetCodePageFamily(std::int32_t codePage) noexcept;
// "ISO 646" ... "Other" for 0 to 11 (the same in every language), defaultName otherwise.
std::string GetCodePageFamilyName(std::int32_t family, std::string_view defaultName);

// Alphabets: 0 Latin, 1 Cyrillic, 2 Greek, 3 Hebrew, 4 Arabic, 5 Georgian, 6 Armenian,
// 7 Inuit, 8 Lao, 9 Thai, 10 Japanese, 11 Korean, 12 Chinese, 13 Unicode, 14 none.
inline constexpr std::int32_t kAlphabetLatin = 0;
inline constexpr std::int32_t kAlphabetUnicode = 13;
inline constexpr std::int32_t kAlphabetNone = 14;
std::int32_t GetCodePageAlphabet(std::int32_t codePage) noexcept;
// The alphabet's name in the interface language, "Inuit", "Lao" and "Unicode" fixed,
// defaultName for 14 and any other value. Reads Lang.
std::string GetAlphabetName(std::int32_t alphabet, std::string_view defaultName);

// Byte length classes: 0 single byte with 7 bits, 1 single byte with 8 bits, 2 two bytes
// per character, 3 four bytes per character, 4 a variable number of bytes, 5 none.
inline constexpr std::int32_t kByteLength7Bit = 0;
inline constexpr std::int32_t kByteLength8Bit = 1;
inline constexpr std::int32_t kByteLengthTwo = 2;
inline constexpr std::int32_t kByteLengthFour = 3;
inline constexpr std::int32_t kByteLengthVariable = 4;
inline constexpr std::int32_t kByteLengthNone = 5;
std::int32_t GetCodePageByteLength(std::int32_t codePage) noexcept;

// Bases: 0 the Basic Latin block at the US-ASCII positions, 1 mostly so, 2 the Latin subset
// of EBCDIC at its EBCDIC positions, 3 mostly so, 4 neither, 5 none.
inline constexpr std::int32_t kBaseAscii = 0;
inline constexpr std::int32_t kBaseAsciiModified = 1;
inline constexpr std::int32_t kBaseEbcdic = 2;
inline constexpr std::int32_t kBaseEbcdicModified = 3;
inline constexpr std::int32_t kBaseOther = 4;
inline constexpr std::int32_t kBaseNone = 5;
std::int32_t GetCodePageBase(std::int32_t codePage) noexcept;

// Supported ranges.
inline constexpr std::uint8_t kRangeBasicLatin = 0x01;  // BLT: every code point U+0000-U+007F
inline constexpr std::uint8_t kRangeEuro = 0x02;        // EUR: the euro sign U+20AC
inline constexpr std::uint8_t kRangeCombining = 0x04;   // CDM: some combining mark U+0300-U+036F
inline constexpr std::uint8_t kRangeBmp = 0x40;         // BMP: every code point U+0000-U+FFFF
inline constexpr std::uint8_t kRangeAll = 0x80;         // ALL: every code point
std::uint8_t GetCodePageRangeFlags(std::int32_t codePage) noexcept;
// Empties names, then appends "BLT", "EUR", "CDM", "BMP", "ALL" for the flags set, in order.
void RangeFlagsToNames(std::uint8_t flags, TStrArray& names);

// The number of Unicode characters the page can store; -1 where none is given.
std::int64_t GetCodePageCharCount(std::int32_t codePage) noexcept;

// True when every character of text can be stored in the code page (the coverage test).
bool CanStoreText(std::int32_t codePage, std::string_view text);

// ---------------------------------------------------------------------------------------
// Captions and descriptions (all but GetControlCharAbbreviation read Lang)

// The caption of a code page in the language-aware choosers: the short display name when
// detailed is off ("AUTO" and "KEEP" for 3 and 4); otherwise the name-first caption
// ("LATIN-1 (ISO 8859-1, Western European)") or, with languageFirst, the language-first
// caption ("Latin, Western European - LATIN-1 (ISO 8859-1)"); the long display name for
// ids without a caption (6, 101, 102, ids outside the catalogue).
std::string GetCodePageCaption(std::int32_t codePage, bool detailed, bool languageFirst);

// The region, script or languages the page serves ("Cyrillic - Russian"); "Unknown" in the
// interface language for ids without a description.
std::string GetCodePageDescription(std::int32_t codePage);
// The alphabet name and the description joined ("Latin, Western European"); "Unicode" for
// the Unicode forms.
std::string GetCodePageDetails(std::int32_t codePage);

// The caption of a line-break id: long (translated) or short form; "Unknown" / "UNKOWN"
// for ids without one. Same arguments as the built-in line-break display name.
std::string GetLineBreakCaption(std::int32_t lineBreak, bool longForm);
// The caption of a CSV separator id; empty for ids without one.
std::string GetCsvSeparatorCaption(std::int32_t separator);
// The name of an interface language (TLanguageId 0 to 19) in the interface language;
// empty for any other id.
std::string GetUiLanguageName(std::int32_t language);

// The abbreviation of a control, format or space character ("NUL", "NBSP", "ZWJ"); any
// other code point up to U+10FFFF as its UTF-8 character; empty beyond or below and for the
// surrogates U+D800-DFFF, which UTF-8 cannot carry. No Lang.
std::string GetControlCharAbbreviation(std::int32_t codePoint);

}  // namespace orv
