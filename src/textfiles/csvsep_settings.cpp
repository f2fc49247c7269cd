#include "textfiles/csvsep_settings.h"

#include <utility>

#include "core/arrays.h"
#include "core/codepoints.h"
#include "core/quoted.h"

namespace orv {
namespace {

std::string InitialOldFileChar(std::int32_t kind) {
  std::string chars;
  if (kind == kCsvKindFieldSeparator || kind == kCsvKindQuote) CsvParamIdToChars(kCsvAuto, kind, chars);
  return chars;
}

bool IsListType(CsvSeparatorId id) noexcept { return id == kCsvCustomStrs || id == kCsvCustomCps; }

}  // namespace

TCSVParamObj::TCSVParamObj(CsvSeparatorId paramType, std::int32_t kind, std::string_view customStr,
                           std::int32_t customInt)
    : paramType_(paramType),
      kind_(kind),
      customStr_(customStr),
      customInt_(customInt),
      oldFileChar_(InitialOldFileChar(kind)) {}

std::string TCSVParamObj::ParamStr() const {
  std::string s;
  if (!FormatCsvParamStr(paramType_, customStr_, customInt_, s)) s.clear();
  return s;
}

void TCSVParamObj::SetParamStr(std::string_view s) {
  CsvSeparatorId id = 0;
  std::string customStr;
  std::int32_t customInt = 0;
  if (!ParseCsvParamStr(s, id, customStr, customInt)) return;
  paramType_ = id;
  customStr_ = std::move(customStr);
  customInt_ = customInt;
  customList_.clear();
  if (IsListType(id)) {
    SplitQuoted(customList_, customStr_, ",", "\"");
    if (id == kCsvCustomCps)
      for (std::string& entry : customList_) entry = CodePointsToString(entry);
  }
}

std::string TCSVParamObj::GetChars() const {
  switch (paramType_) {
    case kCsvAuto:
    case kCsvKeep:
      return oldFileChar_;
    case kCsvCustomStr:
    case kCsvCustomStrs:
    case kCsvCustomCps:
      return customStr_;
    case kCsvCustomCp:
      return CodePointsToString(customStr_);
    case kCsvFixedLength:
      return {};
    default: {
      std::string chars;
      CsvParamIdToChars(paramType_, kind_, chars);
      return chars;
    }
  }
}

TCSVParamSetObj::TCSVParamSetObj(CsvSeparatorId readType, CsvSeparatorId writeType, std::int32_t kind)
    : oldFileChar_(InitialOldFileChar(kind)), read_(readType, kind, "", 0), write_(writeType, kind, "", 0) {}

void TCSVParamSetObj::SetOldFileChar(std::string_view ch) {
  if (ch == oldFileChar_) return;
  oldFileChar_.assign(ch);
  read_.oldFileChar_.assign(ch);
  write_.oldFileChar_.assign(ch);
}

const TCSVParamObj& TCSVParamSetObj::WriteSource() const noexcept {
  return (write_.ParamType() == kCsvKeep && read_.ParamType() != kCsvAuto) ? read_ : write_;
}

CsvSeparatorId TCSVParamSetObj::GetWriteType() const noexcept { return WriteSource().ParamType(); }

std::string TCSVParamSetObj::GetWriteChars() const { return WriteSource().GetChars(); }

std::string TCSVParamSetObj::GetWriteParamStr() const { return WriteSource().ParamStr(); }

CsvSeparatorId TCSVParamSetObj::GetCurrentType() const noexcept {
  return firstReadDone_ ? GetWriteType() : read_.ParamType();
}

std::string TCSVParamSetObj::GetCurrentParamStr() const {
  return firstReadDone_ ? GetWriteParamStr() : read_.ParamStr();
}

std::string TCSVParamSetObj::GetCurrentChars(bool setFirstReadDone) {
  if (firstReadDone_) return GetWriteChars();
  std::string chars = read_.GetChars();
  if (setFirstReadDone) firstReadDone_ = true;
  return chars;
}

void TCSVParamSetObj::GetCurrentCharsList(bool setFirstReadDone, TStrArray& list) {
  if (IsListType(GetCurrentType())) {
    list = read_.CustomList();
    if (setFirstReadDone) firstReadDone_ = true;
    return;
  }
  list = {GetCurrentChars(setFirstReadDone)};
}

bool TCSVParamSetObj::IsMultiType() const noexcept { return IsListType(GetCurrentType()); }

bool TCSVParamSetObj::IsSingleSeparator() const noexcept {
  const CsvSeparatorId id = firstReadDone_ ? write_.ParamType() : read_.ParamType();
  return !IsListType(id) && id != kCsvFixedLength;
}

TCSVParamSetManagerObj::TCSVParamSetManagerObj(CsvSeparatorId fieldSeparatorRead, CsvSeparatorId fieldSeparatorWrite,
                                               CsvSeparatorId quoteRead, CsvSeparatorId quoteWrite,
                                               bool shortenedDataSetRead, bool shortenedDataSetWrite,
                                               bool quoteOnlyIfNecessary)
    : QuoteOnlyIfNecessary(quoteOnlyIfNecessary),
      ShortenedDataSetRead(shortenedDataSetRead),
      ShortenedDataSetWrite(shortenedDataSetWrite),
      fieldSeparator_(fieldSeparatorRead, fieldSeparatorWrite, kCsvKindFieldSeparator),
      quoteCharacter_(quoteRead, quoteWrite, kCsvKindQuote) {}

void TStoredMixedCSVSeparatorsObj::Clear() {
  lineBreaks_.clear();
  fieldSeparators_.clear();
}

void TStoredMixedCSVSeparatorsObj::Assign(const TStrArray& lineBreaks, const TStrArray2D& fieldSeparators) {
  lineBreaks_ = lineBreaks;
  fieldSeparators_ = fieldSeparators;
}

void TStoredMixedCSVSeparatorsObj::ExplodeRows(TStrArray2D& rows, std::string_view text,
                                               const TStrArray& rowSeparators, const TStrArray& fieldSeparators,
                                               std::string_view quote) {
  Clear();
  SplitQuotedTableMultiSepKeepSeps(rows, text, quote, rowSeparators, fieldSeparators, lineBreaks_, fieldSeparators_);
}

void TStoredMixedCSVSeparatorsObj::ExplodeRowsMulti(TStrArray& lines, std::string_view text,
                                                    const TStrArray& separators, std::string_view quote) {
  Clear();
  SplitOutsideQuotesMultiSepKeepSeps(lines, text, quote, separators, lineBreaks_);
}

void TStoredMixedCSVSeparatorsObj::ExplodeFields(TStrArray2D& rows, std::string_view quote, const TStrArray& lines,
                                                 const TStrArray& separators, bool clearFirst) {
  if (clearFirst) Clear();
  for (const std::string& line : lines) {
    TStrArray fields;
    TStrArray met;
    SplitOutsideQuotesMultiSepKeepSeps(fields, line, quote, separators, met);
    rows.push_back(std::move(fields));
    fieldSeparators_.push_back(std::move(met));
  }
}

void TStoredMixedCSVSeparatorsObj::ExplodeFixedLength(TStrArray2D& rows, std::string_view text,
                                                      std::int32_t lineLength, const TStrArray& separators,
                                                      std::string_view quote) {
  Clear();
  TStrArray lines;
  SplitIntoChunks(text, lines, lineLength);
  ExplodeFields(rows, quote, lines, separators, false);
}

void TStoredMixedCSVSeparatorsObj::DeleteColumns(const TIntArray& columns) {
  for (auto column = columns.rbegin(); column != columns.rend(); ++column) {
    if (*column < 0) continue;
    const auto position = static_cast<std::size_t>(*column);
    for (TStrArray& row : fieldSeparators_)
      if (position < row.size()) row.erase(row.begin() + static_cast<std::ptrdiff_t>(position));
  }
}

void TStoredMixedCSVSeparatorsObj::MoveColumns(const TIntArray& targets, const TIntArray& sources) {
  if (targets.empty() || sources.empty()) return;
  for (TStrArray& row : fieldSeparators_) {
    // The copy of the last entry keeps the row as long as the row of cells it belongs to.
    const bool carried = !row.empty();
    if (carried) row.push_back(row.back());
    TStrArray block;
    for (std::int32_t source : sources)
      if (source >= 0 && static_cast<std::size_t>(source) < row.size()) block.push_back(row[source]);
    for (std::int32_t target : targets) InsertStrArrayIntoStrArray(row, target, true, block);
    if (carried) row.pop_back();
  }
}

}  // namespace orv
