// CSV separator types: the ids that name a field-separator or quote-character setting,
// their keywords, captions and characters, the parameter strings through which a setting is
// stored as one text, the item lists of the choosers, and the detection of the line break,
// field separator and quote character of CSV-like text.
//
// Texts are UTF-8 byte strings. The system separator is ";" where the decimal separator is
// "," and "," otherwise; the program writes numbers with the fixed kDecimalSeparator of
// core/paths.h (".") whatever the locale, so it is ",". Everything here is stateless and may be called from any thread; nothing fails on bad
// input (parsers return false, detection gives the defaults).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace orv {

// A field-separator or quote-character setting; a parameter object knows by its kind which
// of the two it describes.
using CsvSeparatorId = std::uint32_t;

inline constexpr CsvSeparatorId kCsvAuto = 1;          // read: detect; write: take the detected one
inline constexpr CsvSeparatorId kCsvKeep = 2;          // keep the character found in the file
inline constexpr CsvSeparatorId kCsvSystem = 10;       // the system separator
inline constexpr CsvSeparatorId kCsvComma = 11;        // ","
inline constexpr CsvSeparatorId kCsvSemicolon = 12;    // ";"
inline constexpr CsvSeparatorId kCsvPipe = 13;         // "|"
inline constexpr CsvSeparatorId kCsvHyphen = 14;       // "-"
inline constexpr CsvSeparatorId kCsvSpace = 15;        // " "
inline constexpr CsvSeparatorId kCsvTab = 16;          // TAB
inline constexpr CsvSeparatorId kCsvNoChar = 17;       // no character
inline constexpr CsvSeparatorId kCsvSingleQuote = 20;  // "'"
inline constexpr CsvSeparatorId kCsvDoubleQuote = 21;  // '"'
inline constexpr CsvSeparatorId kCsvCustomStr = 30;    // "customstr-" text
inline constexpr CsvSeparatorId kCsvCustomStrs = 31;   // "customstrs-" list: any listed text
inline constexpr CsvSeparatorId kCsvCustomCp = 32;     // "customcp-" code points
inline constexpr CsvSeparatorId kCsvCustomCps = 33;    // "customcps-" list of code-point groups
inline constexpr CsvSeparatorId kCsvFixedLength = 40;  // "fixedlength-" N: fields of N characters

// The kind of a CSV parameter.
inline constexpr std::int32_t kCsvKindFieldSeparator = 0;
inline constexpr std::int32_t kCsvKindQuote = 1;

// One entry of a CSV parameter chooser.
struct TCSVParamItem {
  CsvSeparatorId ID = 0;
  std::string Key;          // keyword, or the prefix of a value form ("customstr-")
  std::string Caption;      // default caption
  std::string Chars;        // the characters of a fixed entry; empty for the others
  bool NeedsValue = false;  // the user types a value after the key (30 to 33, 40)
};
using TCSVParamArray = std::vector<TCSVParamItem>;

// "," (see the header comment).
std::string_view GetSystemCsvSeparator() noexcept;

// Reads a parameter string: a keyword compared in ASCII lower case without trimming
// ("comma", "%tab%" ...), or a prefix ending in "-" (matched in lower case) followed by a
// value that keeps its case: "customstr-", "customstrs-", "customcp-", "customcps-" (value
// in customStr) or "fixedlength-" (value read as a decimal integer into customInt, 0 when
// it is none). False, with id 0, for anything else. The outputs are reset first.
[[nodiscard]] bool ParseCsvParamStr(std::string_view s, CsvSeparatorId& id, std::string& customStr,
                                    std::int32_t& customInt);

// Writes a parameter string: the keyword of 1, 2, 10 to 17, 20, 21; prefix and customStr
// for 30 to 33; "fixedlength-" and customInt for 40. False with the empty text otherwise.
[[nodiscard]] bool FormatCsvParamStr(CsvSeparatorId id, std::string_view customStr, std::int32_t customInt,
                                     std::string& s);

// The characters of the id: the system separator for 10, the fixed characters of 11 to 16,
// 20 and 21, the empty text for 17, 30 to 33 and 40 (their characters come with their
// value). For 1, 2 and unlisted ids: the system separator for kind 0, the double quote for
// kind 1; chars is left unchanged for any other kind.
void CsvParamIdToChars(CsvSeparatorId id, std::int32_t kind, std::string& chars);

// Replaces items with the entries whose flag is set, in this order: auto, keep, system,
// the separators (11 to 16), the quotes (21, then 20), custom string (30), custom code
// point (32), custom strings (31), custom code points (33), fixed length (40), no
// character (17).
void GetCsvSeparatorParamItems(bool autoDetect, bool keep, bool system, bool separators, bool quotes,
                               bool customStr, bool customStrs, bool customCp, bool customCps, bool fixedLength,
                               bool noChar, TCSVParamArray& items);

// Guesses the line break, the field separator and the quote character of the text by
// counting: each of the three texts carries the given value in and the detected one out
// (an empty one starts as CRLF, the system separator and the double quote when its
// detection is on). A list of two or more candidates replaces a given line break or field
// separator for matching; a single candidate becomes the value. The quote is detected only
// when the text holds a single quote, the line break from the whole text (stopping early
// on long texts), the field separator from the first 25 lines. False only for the empty
// text (the defaults are set). Allocates only fixed counters.
bool DetectCsvSeparators(std::string_view text, bool detectLineBreak, bool detectFieldSeparator, bool detectQuote,
                         std::string& lineBreak, std::string& fieldSeparator, std::string& quote,
                         const TStrArray& lineBreakCandidates, const TStrArray& fieldSeparatorCandidates);

// True when the text is longer than 6 bytes, begins and ends with the quote character and
// holds more than d patterns quote-separator-quote (d = 25 above 500 bytes, else the byte
// length / 20 but at least 5). The separator is the first byte of separator, or any of TAB
// "," ";" "|" when it is empty. Patterns do not overlap and never touch the first or the
// last byte.
bool QuoteSurroundsSeparators(std::string_view text, std::string_view quoteChar, std::string_view separator);

// The line break that ends the rows of a table: CR LF when it occurs outside quotes anywhere
// in the text, else LF, else CR (the priority of the text's own line break), counting no
// line break inside a quoted field; "" when every line break lies inside quotes or there is
// none. A quote opens quoting only at the start of a field, after one of the field
// separators (the four common ones when the list is empty) or a line break; an empty quote
// quotes nothing. One pass over the whole text.
std::string DetectCsvRowLineBreak(std::string_view text, std::string_view quote, const TStrArray& fieldSeparators);

}  // namespace orv
