#include "documents/separators.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "core/basic.h"
#include "core/codepoints.h"

namespace orv::docsep {

namespace {

constexpr std::string_view kCRLF = "\r\n";
constexpr std::string_view kDoubleQuote = "\"";

struct FixedLineBreak {
  LineBreakId id;
  std::string_view chars;
};

// The fixed line breaks in the order in which LineBreakCharsToId compares them.
constexpr FixedLineBreak kFixedLineBreaks[] = {
    {2029, "\xE2\x80\xA9"},
    {2028, "\xE2\x80\xA8"},
    {85, "\xC2\x85"},
    {155, "\x9B"},
    {37, "\x25"},
    {31, "\x1F"},
    {30, "\x1E"},
    {29, "\x1D"},
    {21, "\x15"},
    {1310, "\r\n"},
    {13, "\r"},
    {12, "\x0C"},
    {11, "\x0B"},
    {10, "\n"},
    {9, "\t"},
    {6, "\x06"},
};

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Splits a list value at "," outside double quotes; for code point lists every piece is read
// as code points.
TStrArray SplitCustomList(std::string_view value, bool codePoints) {
  TStrArray list;
  SplitQuoted(list, value, ",", kDoubleQuote);
  if (codePoints) {
    for (std::string& piece : list) piece = CodePointsToString(piece);
  }
  return list;
}

}  // namespace

// --- Line breaks -------------------------------------------------------------------------

std::string LineBreakIdToChars(LineBreakId id) {
  if (id == kLbNoChar || id == kLbFixedLength) return {};
  if (id == kLbSystem) return "\n";
  for (const FixedLineBreak& lb : kFixedLineBreaks) {
    if (lb.id == id) return std::string(lb.chars);
  }
  return std::string(kCRLF);
}

LineBreakId LineBreakCharsToId(std::string_view chars, LineBreakId def) {
  if (chars.empty()) return kLbNoChar;
  for (const FixedLineBreak& lb : kFixedLineBreaks) {
    if (lb.chars == chars) return lb.id;
  }
  return def;
}

LineBreakId DetectLineBreakInText(std::string_view text) {
  // CR LF, LF and CR are raw bytes. The other kinds are characters; their UTF-8 forms start
  // with a byte that no walk can swallow as a continuation byte, so a byte search finds
  // exactly the decoded characters.
  if (Contains(text, kCRLF)) return kLbCRLF;
  if (Contains(text, "\n")) return kLbLF;
  if (Contains(text, "\r")) return kLbCR;
  if (Contains(text, "\x15")) return 21;
  if (Contains(text, "\x0C")) return 12;
  if (Contains(text, "\xC2\x85")) return 85;
  if (Contains(text, "\xE2\x80\xA8")) return 2028;
  if (Contains(text, "\xE2\x80\xA9")) return 2029;
  if (Contains(text, "\x0B")) return 11;
  return kLbUnknown;
}

std::string GetTextLineBreakChars(std::string_view text) {
  return LineBreakIdToChars(DetectLineBreakInText(text));
}

std::int32_t SplitTextByOwnLineBreak(TStrArray& lines, std::string_view text) {
  return SplitString(lines, GetTextLineBreakChars(text), text);
}

TLineBreakParamObj::TLineBreakParamObj(LineBreakId type, std::string_view customStr, std::int32_t customInt)
    : LineBreakType(type), CustomStr(customStr), CustomInt(customInt) {}

void TLineBreakParamObj::SetParam(LineBreakId type, std::string_view customStr, std::int32_t customInt) {
  LineBreakType = type;
  CustomStr = customStr;
  CustomInt = customInt;
  CustomList.clear();
  if (type == kLbCustomStrs || type == kLbCustomCps) CustomList = SplitCustomList(CustomStr, type == kLbCustomCps);
}

LineBreakId TLineBreakParamObj::ResolveType(LineBreakId oldFile) const noexcept {
  return (LineBreakType == kLbAuto || LineBreakType == kLbKeep) ? oldFile : LineBreakType;
}

std::string TLineBreakParamObj::GetChars(LineBreakId oldFile) const {
  switch (LineBreakType) {
    case kLbAuto:
    case kLbKeep:
      return LineBreakIdToChars(oldFile);
    case kLbNoChar:
    case kLbFixedLength:
      return {};
    case kLbCustomStr:
    case kLbCustomStrs:
      return CustomStr;
    case kLbCustomCp:
    case kLbCustomCps:
      return CodePointsToString(CustomStr);
    default:
      return LineBreakIdToChars(LineBreakType);
  }
}

TLineBreakManagerObj::TLineBreakManagerObj(LineBreakId readType, LineBreakId writeType)
    : Read(readType), Write(writeType) {}

const TLineBreakParamObj& TLineBreakManagerObj::WriteParam() const noexcept {
  return (Write.LineBreakType == kLbKeep && Read.LineBreakType != kLbAuto) ? Read : Write;
}

LineBreakId TLineBreakManagerObj::GetWriteType() const noexcept {
  return WriteParam().ResolveType(LineBreakOldFile);
}

std::string TLineBreakManagerObj::GetWriteChars() const {
  return WriteParam().GetChars(LineBreakOldFile);
}

LineBreakId TLineBreakManagerObj::GetCurrentType() const noexcept {
  return FirstReadDone ? GetWriteType() : Read.ResolveType(LineBreakOldFile);
}

std::string TLineBreakManagerObj::GetCurrentChars(bool setFirstReadDone) {
  if (FirstReadDone) return GetWriteChars();
  std::string chars = Read.GetChars(LineBreakOldFile);
  if (setFirstReadDone) FirstReadDone = true;
  return chars;
}

void TLineBreakManagerObj::GetCurrentCharsList(bool setFirstReadDone, TStrArray& list) {
  if (IsMultiType()) {
    list = Read.CustomList;
    if (setFirstReadDone) FirstReadDone = true;
    return;
  }
  list.assign(1, GetCurrentChars(setFirstReadDone));
}

bool TLineBreakManagerObj::CanSplitLines() const noexcept {
  LineBreakId current = GetCurrentType();
  return Read.LineBreakType != kLbFixedLength && current != kLbCustomStrs && current != kLbCustomCps &&
         current != kLbFixedLength;
}

bool TLineBreakManagerObj::IsMultiType() const noexcept {
  LineBreakId current = GetCurrentType();
  return current == kLbCustomStrs || current == kLbCustomCps;
}

// --- CSV separators and quotes -----------------------------------------------------------

std::string SystemCsvSeparator() {
  // The user's numeric locale from the environment, without touching the process locale.
  bool commaDecimal = false;
  if (locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr))) {
    const char* radix = nl_langinfo_l(RADIXCHAR, loc);
    commaDecimal = radix != nullptr && std::strcmp(radix, ",") == 0;
    freelocale(loc);
  }
  return commaDecimal ? ";" : ",";
}

std::string CsvParamIdToChars(CsvSeparatorId id, std::int32_t kind) {
  switch (id) {
    case kCsvSystem:
      return SystemCsvSeparator();
    case kCsvComma:
      return ",";
    case kCsvSemicolon:
      return ";";
    case kCsvPipe:
      return "|";
    case 14:
      return "-";
    case 15:
      return " ";
    case kCsvTab:
      return "\t";
    case kCsvNoChar:
      return {};
    case kCsvSingleQuote:
      return "'";
    case kCsvDoubleQuote:
      return std::string(kDoubleQuote);
    default:
      break;
  }
  if (kind == kCsvKindFieldSeparator) return SystemCsvSeparator();
  if (kind == kCsvKindQuote) return std::string(kDoubleQuote);
  return {};
}

TCSVParamObj::TCSVParamObj(CsvSeparatorId type, std::int32_t kind, std::string_view customStr, std::int32_t customInt)
    : ParamType(type), Kind(kind), CustomStr(customStr), CustomInt(customInt) {
  if (kind == kCsvKindFieldSeparator) OldFileChar = SystemCsvSeparator();
  if (kind == kCsvKindQuote) OldFileChar.assign(1, '"');
}

void TCSVParamObj::SetParam(CsvSeparatorId type, std::string_view customStr, std::int32_t customInt) {
  ParamType = type;
  CustomStr = customStr;
  CustomInt = customInt;
  CustomList.clear();
  if (type == kCsvCustomStrs || type == kCsvCustomCps) {
    CustomList = SplitCustomList(CustomStr, type == kCsvCustomCps);
  }
}

std::string TCSVParamObj::GetChars() const {
  switch (ParamType) {
    case kCsvAuto:
    case kCsvKeep:
      return OldFileChar;
    case kCsvCustomStr:
    case kCsvCustomStrs:
    case kCsvCustomCps:
      return CustomStr;
    case kCsvCustomCp:
      return CodePointsToString(CustomStr);
    case kCsvFixedLength:
      return {};
    default:
      return CsvParamIdToChars(ParamType, Kind);
  }
}

TCSVParamSetObj::TCSVParamSetObj(CsvSeparatorId readType, CsvSeparatorId writeType, std::int32_t kind)
    : Read(readType, kind), Write(writeType, kind) {
  OldFileChar = Read.OldFileChar;
}

const TCSVParamObj& TCSVParamSetObj::WriteParam() const noexcept {
  return (Write.ParamType == kCsvKeep && Read.ParamType != kCsvAuto) ? Read : Write;
}

CsvSeparatorId TCSVParamSetObj::GetWriteType() const noexcept {
  return WriteParam().ParamType;
}

std::string TCSVParamSetObj::GetWriteChars() const {
  return WriteParam().GetChars();
}

CsvSeparatorId TCSVParamSetObj::GetCurrentType() const noexcept {
  return FirstReadDone ? GetWriteType() : Read.ParamType;
}

std::string TCSVParamSetObj::GetCurrentChars(bool setFirstReadDone) {
  if (FirstReadDone) return GetWriteChars();
  std::string chars = Read.GetChars();
  if (setFirstReadDone) FirstReadDone = true;
  return chars;
}

void TCSVParamSetObj::GetCurrentCharsList(bool setFirstReadDone, TStrArray& list) {
  if (IsMultiType()) {
    list = Read.CustomList;
    if (setFirstReadDone) FirstReadDone = true;
    return;
  }
  list.assign(1, GetCurrentChars(setFirstReadDone));
}

bool TCSVParamSetObj::IsMultiType() const noexcept {
  CsvSeparatorId current = GetCurrentType();
  return current == kCsvCustomStrs || current == kCsvCustomCps;
}

bool TCSVParamSetObj::IsSingleSeparator() const noexcept {
  CsvSeparatorId type = FirstReadDone ? Write.ParamType : Read.ParamType;
  return type != kCsvCustomStrs && type != kCsvCustomCps && type != kCsvFixedLength;
}

void TCSVParamSetObj::SetOldFileChar(std::string_view chars) {
  if (chars == OldFileChar) return;
  OldFileChar = chars;
  Read.OldFileChar = chars;
  Write.OldFileChar = chars;
}

// --- Stored separators -------------------------------------------------------------------

void TStoredMixedCSVSeparatorsObj::Clear() noexcept {
  LineBreaks.clear();
  FieldSeparators.clear();
}

void TStoredMixedCSVSeparatorsObj::Assign(const TStrArray& lineBreaks, const TStrArray2D& fieldSeparators) {
  LineBreaks = lineBreaks;
  FieldSeparators = fieldSeparators;
}

void TStoredMixedCSVSeparatorsObj::ExplodeRows(TStrArray2D& rows, std::string_view text, const TStrArray& rowSeparators,
                                               const TStrArray& fieldSeparators, std::string_view quote) {
  Clear();
  SplitQuotedTableMultiSepKeepSeps(rows, text, quote, rowSeparators, fieldSeparators, LineBreaks, FieldSeparators);
}

void TStoredMixedCSVSeparatorsObj::ExplodeRowsMulti(TStrArray& lines, std::string_view text,
                                                    const TStrArray& separators, std::string_view quote) {
  Clear();
  SplitOutsideQuotesMultiSepKeepSeps(lines, text, quote, separators, LineBreaks);
}

void TStoredMixedCSVSeparatorsObj::ExplodeFields(TStrArray2D& rows, std::string_view quote, const TStrArray& lines,
                                                 const TStrArray& separators, bool clearFirst) {
  if (clearFirst) Clear();
  for (const std::string& line : lines) {
    TStrArray fields;
    TStrArray met;
    SplitOutsideQuotesMultiSepKeepSeps(fields, line, quote, separators, met);
    rows.push_back(std::move(fields));
    FieldSeparators.push_back(std::move(met));
  }
}

void TStoredMixedCSVSeparatorsObj::ExplodeFixedLength(TStrArray2D& rows, std::string_view text, std::int32_t lineLength,
                                                      const TStrArray& separators, std::string_view quote) {
  Clear();
  TStrArray lines;
  if (!text.empty()) SplitIntoChunks(text, lines, lineLength);
  ExplodeFields(rows, quote, lines, separators, false);
}

// --- Detection ---------------------------------------------------------------------------

bool QuoteSurroundsSeparators(std::string_view text, std::string_view quoteChar, std::string_view separator) {
  const std::size_t n = text.size();
  if (n <= 6 || quoteChar.empty()) return false;
  if (!text.starts_with(quoteChar) || !text.ends_with(quoteChar)) return false;
  const char q = quoteChar.front();
  const std::size_t limit = n > 500 ? 25 : std::max<std::size_t>(n / 20, 5);
  auto isSeparator = [&](char c) {
    if (!separator.empty()) return c == separator.front();
    return c == '\t' || c == ',' || c == ';' || c == '|';
  };
  std::size_t found = 0;
  // The pattern starts at the second byte and must end before the last byte.
  for (std::size_t i = 1; i + 3 < n;) {
    if (text[i] == q && isSeparator(text[i + 1]) && text[i + 2] == q) {
      if (++found > limit) return true;
      i += 3;
    } else {
      ++i;
    }
  }
  return false;
}

namespace {

// Length of the first entry of list that matches at pos; 0 when none does.
std::size_t MatchFirst(std::string_view text, std::size_t pos, const TStrArray& list) {
  for (const std::string& s : list) {
    if (!s.empty() && text.compare(pos, s.size(), s) == 0) return s.size();
  }
  return 0;
}

bool MatchAt(std::string_view text, std::size_t pos, std::string_view part) {
  return !part.empty() && text.compare(pos, part.size(), part) == 0;
}

// The candidates in use: two or more candidates, else the given text (when not empty); one
// candidate becomes the given text.
TStrArray UseCandidates(std::string& given, const TStrArray& candidates) {
  if (candidates.size() >= 2) return candidates;
  if (candidates.size() == 1) given = candidates.front();
  if (given.empty()) return {};
  return {given};
}

// Decides between the double and the single quote by the quotes that stand next to
// separators.
void DetectQuoteByNeighbours(std::string_view text, bool detectLineBreak, bool detectFieldSeparator,
                             const TStrArray& separators, const TStrArray& lineBreaks, std::string& quote) {
  // Counters: single / double quote right after a separator, right before one.
  std::size_t singleAfter = 0, doubleAfter = 0, singleBefore = 0, doubleBefore = 0;
  const std::size_t n = text.size();
  bool afterSeparator = true;  // the start of the text counts as a separator
  bool stopAtNextSeparator = false;
  char prevQuote = 0;  // the quote at the previous position, 0 when it was none
  std::size_t lastScanned = 0;
  std::size_t pos = 0;
  while (pos < n) {
    const std::size_t before = pos;
    lastScanned = pos;
    const char c = text[pos];
    if (c == '"' || c == '\'') {
      if (afterSeparator) ++(c == '\'' ? singleAfter : doubleAfter);
      prevQuote = c;
      afterSeparator = false;
      ++pos;
    } else {
      std::size_t len = 0;
      if (detectFieldSeparator) {
        len = (c == ',' || c == ';' || c == '|') ? 1 : 0;
      } else {
        len = MatchFirst(text, pos, separators);
      }
      if (len == 0) {
        if (detectLineBreak) {
          len = (c == '\n' || c == '\r') ? 1 : 0;
        } else {
          len = MatchFirst(text, pos, lineBreaks);
        }
      }
      if (len > 0) {
        if (prevQuote != 0) ++(prevQuote == '\'' ? singleBefore : doubleBefore);
        afterSeparator = true;
        pos += len;
        lastScanned = pos - 1;
        if (stopAtNextSeparator) break;
      } else {
        afterSeparator = false;
        ++pos;
      }
      prevQuote = 0;
    }
    // Check at every position that is a multiple of 500 (positions count from 1).
    if (!stopAtNextSeparator && pos / 500 != before / 500 &&
        singleAfter + doubleAfter + singleBefore + doubleBefore > 100) {
      stopAtNextSeparator = true;
    }
  }
  // The end of the text counts as a separator.
  if (pos >= n && prevQuote != 0) ++(prevQuote == '\'' ? singleBefore : doubleBefore);
  if (singleAfter == 0 || singleBefore == 0) return;
  if (singleAfter == doubleAfter && singleBefore == doubleBefore) {
    const char last = text[lastScanned];
    if (last == '\'') ++singleBefore;
    if (last == '"') ++doubleBefore;
    const char first = text.front();
    if (first == '\'') ++singleAfter;
    if (first == '"') ++doubleAfter;
  }
  if (singleAfter > doubleAfter && singleBefore > doubleBefore) quote.assign(1, '\'');
}

std::string DetectLineBreakOutsideQuotes(std::string_view text, bool quoteInUse, std::string_view quote) {
  bool inQuotes = false;
  std::size_t lf = 0, crlf = 0, cr = 0;
  const std::size_t n = text.size();
  std::size_t pos = 0;
  while (pos < n) {
    const std::size_t before = pos;
    if (quoteInUse && MatchAt(text, pos, quote)) {
      inQuotes = !inQuotes;
      pos += quote.size();
    } else if (inQuotes) {
      ++pos;
    } else if (text[pos] == '\n') {
      ++lf;
      ++pos;
    } else if (text[pos] == '\r') {
      if (pos + 1 < n && text[pos + 1] == '\n') {
        ++crlf;
        pos += 2;
      } else {
        ++cr;
        ++pos;
      }
    } else {
      ++pos;
    }
    if (pos / 500 != before / 500 && lf + crlf + cr > 25) break;
  }
  if (crlf > 0) return "\r\n";
  if (lf > 0) return "\n";
  if (cr > 0) return "\r";
  return "\r\n";
}

constexpr int kKinds = 4;
constexpr char kKindChars[kKinds] = {',', ';', '\t', '|'};
constexpr int kMaxLines = 25;

std::string DetectFieldSeparatorOutsideQuotes(std::string_view text, bool quoteInUse, std::string_view quote,
                                              const TStrArray& lineBreaks) {
  std::array<std::array<std::size_t, kKinds>, kMaxLines> counts{};
  std::array<std::size_t, kKinds> neighbours{};
  int line = 0;
  bool inQuotes = false;
  const std::size_t n = text.size();
  std::size_t pos = 0;
  while (pos < n) {
    if (quoteInUse && MatchAt(text, pos, quote)) {
      inQuotes = !inQuotes;
      pos += quote.size();
      continue;
    }
    if (inQuotes) {
      ++pos;
      continue;
    }
    const char c = text[pos];
    const char* kind = std::find(kKindChars, kKindChars + kKinds, c);
    if (kind != kKindChars + kKinds) {
      const auto k = static_cast<std::size_t>(kind - kKindChars);
      ++counts[line][k];
      if (quoteInUse) {
        if (pos > 0 && text[pos - 1] == quote.back()) ++neighbours[k];
        if (pos + 1 < n && text[pos + 1] == quote.front()) ++neighbours[k];
      }
      ++pos;
      continue;
    }
    if (std::size_t len = MatchFirst(text, pos, lineBreaks); len > 0) {
      if (line == kMaxLines - 1) break;
      ++line;
      pos += len;
      continue;
    }
    ++pos;
  }
  const int lines = line + 1;

  std::array<int, kKinds> score{};
  auto award = [&](const std::array<bool, kKinds>& has, int one, int two) {
    int count = static_cast<int>(std::count(has.begin(), has.end(), true));
    if (count != 1 && count != 2) return;
    for (int k = 0; k < kKinds; ++k) {
      if (has[k]) score[k] += count == 1 ? one : two;
    }
  };

  std::array<bool, kKinds> inEveryLine{};
  std::array<std::size_t, kKinds> totals{};
  std::array<bool, kKinds> constant{};
  for (int k = 0; k < kKinds; ++k) {
    inEveryLine[k] = true;
    constant[k] = counts[0][k] > 0;
    for (int l = 0; l < lines; ++l) {
      if (counts[l][k] == 0) inEveryLine[k] = false;
      if (counts[l][k] != counts[0][k]) constant[k] = false;
      totals[k] += counts[l][k];
    }
  }
  award(inEveryLine, 6, 3);

  const int withNeighbours =
      static_cast<int>(std::count_if(neighbours.begin(), neighbours.end(), [](std::size_t v) { return v > 0; }));
  if (withNeighbours == 1) {
    for (int k = 0; k < kKinds; ++k) {
      if (neighbours[k] > 0) score[k] += 5;
    }
  } else {
    const std::size_t highest = *std::max_element(neighbours.begin(), neighbours.end());
    for (int k = 0; k < kKinds; ++k) {
      if (neighbours[k] == highest) score[k] += 2;
    }
  }

  for (int k = 0; k < kKinds; ++k) {
    bool greatest = true;
    for (int o = 0; o < kKinds; ++o) {
      if (o != k && totals[k] <= totals[o]) greatest = false;
    }
    if (greatest) score[k] += 4;
  }

  if (lines > 1) award(constant, 2, 1);

  const int best = *std::max_element(score.begin(), score.end());
  if (std::count(score.begin(), score.end(), best) == 1) {
    const auto k = static_cast<std::size_t>(std::find(score.begin(), score.end(), best) - score.begin());
    return std::string(1, kKindChars[k]);
  }
  if (score[0] == best || score[1] == best) return SystemCsvSeparator();
  if (score[2] == best) return "\t";
  return "|";
}

}  // namespace

bool DetectCsvSeparators(std::string_view text, bool detectLineBreak, bool detectFieldSeparator, bool detectQuote,
                         std::string& lineBreak, std::string& fieldSeparator, std::string& quote,
                         const TStrArray& lineBreakCandidates, const TStrArray& fieldSeparatorCandidates) {
  if (detectLineBreak && lineBreak.empty()) lineBreak = kCRLF;
  if (detectFieldSeparator && fieldSeparator.empty()) fieldSeparator = SystemCsvSeparator();
  if (detectQuote && quote.empty()) quote.assign(1, '"');
  if (text.empty()) return false;

  TStrArray lineBreaks = UseCandidates(lineBreak, lineBreakCandidates);
  const TStrArray separators = UseCandidates(fieldSeparator, fieldSeparatorCandidates);
  const bool quoteInUse = !quote.empty();

  if (detectQuote && Contains(text, "'")) {
    const std::string_view surroundSeparator = detectFieldSeparator ? std::string_view{} : fieldSeparator;
    if (QuoteSurroundsSeparators(text, kDoubleQuote, surroundSeparator)) {
      quote.assign(1, '"');
    } else if (QuoteSurroundsSeparators(text, "'", surroundSeparator)) {
      quote.assign(1, '\'');
    } else {
      DetectQuoteByNeighbours(text, detectLineBreak, detectFieldSeparator, separators, lineBreaks, quote);
    }
  }

  if (detectLineBreak) {
    lineBreak = DetectLineBreakOutsideQuotes(text, quoteInUse, quote);
    if (lineBreakCandidates.size() < 2) lineBreaks = {lineBreak};
  }

  if (detectFieldSeparator) fieldSeparator = DetectFieldSeparatorOutsideQuotes(text, quoteInUse, quote, lineBreaks);
  return true;
}

}  // namespace orv::docsep
