// The line-break and field-separator model that the documents use: line-break ids and their
// characters, the line break of a text, the CSV separator and quote settings of a table, the
// separators met while a text with several alternative separators was split, and the guess
// of a text's line break, field separator and quote character.
//
// These are the documents' own stand-ins for the codec's line-break and CSV settings
// objects, limited to what the INI document and the CSV table call; the names and meanings
// are the codec's, so the codec's classes can take their place unchanged. Settings are set
// by id and value (SetParam), not by parameter text.
//
// Ids: line breaks 1 unknown, 2 auto-detect, 3 keep, 4 system (LF on this platform), 6 RNL,
// 7 no character, 9 tab, 10 LF, 11 VT, 12 FF, 13 CR, 21 NL, 29 GS, 30 RS, 31 US, 37 EBCDIC LF,
// 85 NEL, 155 ATASCII EOL, 1310 CRLF, 2028 LS, 2029 PS, 110 one custom text, 111 several
// custom texts, 120 custom code points, 121 several code-point groups, 130 fixed line length.
// CSV separators and quotes: 1 auto-detect, 2 keep, 10 system, 11 comma, 12 semicolon,
// 13 pipe, 14 hyphen, 15 space, 16 tab, 17 no character, 20 single quote, 21 double quote,
// 30 one custom text, 31 several custom texts, 32 custom code points, 33 several code-point
// groups, 40 fixed field length.
//
// Objects are plain values used by one thread at a time; the free functions are stateless.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/types.h"

namespace orv::docsep {

using LineBreakId = std::uint32_t;
using CsvSeparatorId = std::uint32_t;

inline constexpr LineBreakId kLbUnknown = 1;
inline constexpr LineBreakId kLbAuto = 2;
inline constexpr LineBreakId kLbKeep = 3;
inline constexpr LineBreakId kLbSystem = 4;
inline constexpr LineBreakId kLbNoChar = 7;
inline constexpr LineBreakId kLbLF = 10;
inline constexpr LineBreakId kLbCR = 13;
inline constexpr LineBreakId kLbCRLF = 1310;
inline constexpr LineBreakId kLbCustomStr = 110;
inline constexpr LineBreakId kLbCustomStrs = 111;
inline constexpr LineBreakId kLbCustomCp = 120;
inline constexpr LineBreakId kLbCustomCps = 121;
inline constexpr LineBreakId kLbFixedLength = 130;

inline constexpr CsvSeparatorId kCsvAuto = 1;
inline constexpr CsvSeparatorId kCsvKeep = 2;
inline constexpr CsvSeparatorId kCsvSystem = 10;
inline constexpr CsvSeparatorId kCsvComma = 11;
inline constexpr CsvSeparatorId kCsvSemicolon = 12;
inline constexpr CsvSeparatorId kCsvPipe = 13;
inline constexpr CsvSeparatorId kCsvTab = 16;
inline constexpr CsvSeparatorId kCsvNoChar = 17;
inline constexpr CsvSeparatorId kCsvSingleQuote = 20;
inline constexpr CsvSeparatorId kCsvDoubleQuote = 21;
inline constexpr CsvSeparatorId kCsvCustomStr = 30;
inline constexpr CsvSeparatorId kCsvCustomStrs = 31;
inline constexpr CsvSeparatorId kCsvCustomCp = 32;
inline constexpr CsvSeparatorId kCsvCustomCps = 33;
inline constexpr CsvSeparatorId kCsvFixedLength = 40;

// Kinds of a CSV setting.
inline constexpr std::int32_t kCsvKindFieldSeparator = 0;
inline constexpr std::int32_t kCsvKindQuote = 1;

// --- Line breaks -------------------------------------------------------------------------

// The characters of an id: 7 and 130 give ""; ids without characters of their own (1, 2, 3,
// 5, 110 to 121, unknown ids) give CR LF; 4 gives the platform's line break (LF).
std::string LineBreakIdToChars(LineBreakId id);
// The id whose characters equal chars exactly among the fixed line breaks; "" gives 7; any
// other text gives def.
LineBreakId LineBreakCharsToId(std::string_view chars, LineBreakId def);
// The first kind found by priority (not position): CR LF, LF, CR, NL (0x15), FF, NEL, LS, PS,
// VT; 1 when the text has none of them.
LineBreakId DetectLineBreakInText(std::string_view text);
// LineBreakIdToChars of the detected id (CR LF for a text without line break).
std::string GetTextLineBreakChars(std::string_view text);
// Appends the text cut at every occurrence of its own line break (GetTextLineBreakChars);
// other kinds of line break stay inside the lines. Returns the new length of lines.
std::int32_t SplitTextByOwnLineBreak(TStrArray& lines, std::string_view text);

// One line-break setting: an id with its custom text, number and list.
class TLineBreakParamObj {
 public:
  explicit TLineBreakParamObj(LineBreakId type, std::string_view customStr = {}, std::int32_t customInt = 0);

  // Sets id and value; for 111 the list is the value split at "," outside double quotes
  // (quotes removed), for 121 every piece is then read as code points.
  void SetParam(LineBreakId type, std::string_view customStr = {}, std::int32_t customInt = 0);
  bool AutoDetect() const noexcept { return LineBreakType == kLbAuto; }
  bool Keep() const noexcept { return LineBreakType == kLbKeep; }
  // oldFile for auto and keep, else the setting's own id.
  LineBreakId ResolveType(LineBreakId oldFile) const noexcept;
  // The characters of the setting; auto and keep give those of oldFile.
  std::string GetChars(LineBreakId oldFile) const;

  LineBreakId LineBreakType;
  std::string CustomStr;
  std::int32_t CustomInt;
  TStrArray CustomList;  // the alternatives of 111 and 121
};

// The read and write line-break settings of a text, and the line break found in it.
class TLineBreakManagerObj {
 public:
  TLineBreakManagerObj(LineBreakId readType, LineBreakId writeType);

  // The read setting resolved against the file before the first read, else the write type.
  LineBreakId GetCurrentType() const noexcept;
  // Keep on writing hands over to a given read setting; otherwise the write setting, auto
  // and keep resolved against the file.
  LineBreakId GetWriteType() const noexcept;
  std::string GetWriteChars() const;
  // The characters of the current setting; setFirstReadDone switches to the write form.
  std::string GetCurrentChars(bool setFirstReadDone);
  // The alternatives of a current 111 or 121 setting, else the one current text.
  void GetCurrentCharsList(bool setFirstReadDone, TStrArray& list);
  // False when the read setting cuts by length or the current setting is 111, 121 or 130.
  bool CanSplitLines() const noexcept;
  bool IsMultiType() const noexcept;

  TLineBreakParamObj Read;
  TLineBreakParamObj Write;
  LineBreakId LineBreakOldFile = kLbUnknown;
  bool FirstReadDone = false;

 private:
  const TLineBreakParamObj& WriteParam() const noexcept;
};

// --- CSV separators and quotes -----------------------------------------------------------

// The system's field separator: ";" when the user's locale writes decimals with a comma,
// else ",".
std::string SystemCsvSeparator();
// The characters of an id for the kind; ids without characters of their own give the system
// separator (kind 0) or the double quote (kind 1).
std::string CsvParamIdToChars(CsvSeparatorId id, std::int32_t kind);

// One separator or quote setting.
class TCSVParamObj {
 public:
  TCSVParamObj(CsvSeparatorId type, std::int32_t kind, std::string_view customStr = {}, std::int32_t customInt = 0);

  // Sets id and value; 31 and 33 build their lists as the line-break settings do.
  void SetParam(CsvSeparatorId type, std::string_view customStr = {}, std::int32_t customInt = 0);
  bool AutoDetect() const noexcept { return ParamType == kCsvAuto; }
  bool Keep() const noexcept { return ParamType == kCsvKeep; }
  // Auto and keep give OldFileChar; 30, 31 and 33 the raw value; 32 its code points; 40 "".
  std::string GetChars() const;

  CsvSeparatorId ParamType;
  std::int32_t Kind;
  std::string CustomStr;
  std::int32_t CustomInt;
  std::string OldFileChar;
  TStrArray CustomList;  // the alternatives of 31 and 33
};

// The read and write settings of one kind and the character found in the text read.
class TCSVParamSetObj {
 public:
  TCSVParamSetObj(CsvSeparatorId readType, CsvSeparatorId writeType, std::int32_t kind);

  CsvSeparatorId GetWriteType() const noexcept;
  std::string GetWriteChars() const;
  CsvSeparatorId GetCurrentType() const noexcept;
  std::string GetCurrentChars(bool setFirstReadDone);
  void GetCurrentCharsList(bool setFirstReadDone, TStrArray& list);
  bool IsMultiType() const noexcept;
  bool IsSingleSeparator() const noexcept;
  // Stores a found character in the set and in both settings (nothing when unchanged).
  void SetOldFileChar(std::string_view chars);

  std::string OldFileChar;
  TCSVParamObj Read;
  TCSVParamObj Write;
  bool FirstReadDone = false;

 private:
  const TCSVParamObj& WriteParam() const noexcept;
};

// The separators met while a text was split at several alternatives, so that the table can
// be written back with them: the row separator that ended each row, and for each row the
// separator that followed each field.
class TStoredMixedCSVSeparatorsObj {
 public:
  bool HasSeparators() const noexcept { return !LineBreaks.empty() || !FieldSeparators.empty(); }
  void Clear() noexcept;
  void Assign(const TStrArray& lineBreaks, const TStrArray2D& fieldSeparators);

  // Clears; rows at any row separator and fields at any field separator, both outside
  // quotes, quotes removed; records what was met.
  void ExplodeRows(TStrArray2D& rows, std::string_view text, const TStrArray& rowSeparators,
                   const TStrArray& fieldSeparators, std::string_view quote);
  // Clears; lines at any separator outside quotes (quotes kept); records the line breaks.
  void ExplodeRowsMulti(TStrArray& lines, std::string_view text, const TStrArray& separators, std::string_view quote);
  // One row per line, fields at any separator outside quotes (quotes kept), recording the
  // separators of each row; clearFirst empties the store first.
  void ExplodeFields(TStrArray2D& rows, std::string_view quote, const TStrArray& lines, const TStrArray& separators,
                     bool clearFirst);
  // Clears; lines of lineLength characters, then fields as ExplodeFields.
  void ExplodeFixedLength(TStrArray2D& rows, std::string_view text, std::int32_t lineLength,
                          const TStrArray& separators, std::string_view quote);

  TStrArray LineBreaks;
  TStrArray2D FieldSeparators;
};

// --- Detection ---------------------------------------------------------------------------

// True when the text (over 6 bytes) begins and ends with the quote and holds more than
// d = (length > 500 ? 25 : max(length / 20, 5)) patterns quote, separator, quote. The
// separator is the first byte of separator, or any of tab "," ";" "|" when it is empty.
bool QuoteSurroundsSeparators(std::string_view text, std::string_view quoteChar, std::string_view separator);

// Guesses by counting the line break, the field separator (",", ";", tab or "|") and the
// quote character of CSV-like text, each only when its flag is set. The three texts carry the
// given values in and the results out; two or more candidates replace a given line break or
// field separator while the text is scanned. Reads at most the first 25 lines for the
// separator. False for an empty text (defaults still filled in), else true.
bool DetectCsvSeparators(std::string_view text, bool detectLineBreak, bool detectFieldSeparator, bool detectQuote,
                         std::string& lineBreak, std::string& fieldSeparator, std::string& quote,
                         const TStrArray& lineBreakCandidates, const TStrArray& fieldSeparatorCandidates);

}  // namespace orv::docsep
