#include "textfiles/linebreaks_settings.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/arrays.h"
#include "core/codepoints.h"
#include "core/quoted.h"
#include "textfiles/csvsep.h"

namespace orv {
namespace {

bool IsLineBreakListType(LineBreakId id) noexcept { return id == kLineBreakCustomStrs || id == kLineBreakCustomCps; }

// Inserts a copy of the entries at the existing source positions at every target position
// in turn, while the list carries a copy of its last entry.
void InsertCopiesWithCarriedLast(TStrArray& list, const TIntArray& targets, const TIntArray& sources) {
  if (targets.empty() || sources.empty()) return;
  const bool carried = !list.empty();
  if (carried) list.push_back(list.back());
  TStrArray block;
  for (std::int32_t source : sources)
    if (source >= 0 && static_cast<std::size_t>(source) < list.size()) block.push_back(list[source]);
  for (std::int32_t target : targets) InsertStrArrayIntoStrArray(list, target, true, block);
  if (carried) list.pop_back();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TLineBreakParamObj

TLineBreakParamObj::TLineBreakParamObj(LineBreakId lineBreakType, std::string_view customStr, std::int32_t customInt)
    : lineBreakType_(lineBreakType), customStr_(customStr), customInt_(customInt) {}

std::string TLineBreakParamObj::ParamStr() const {
  std::string s;
  if (!FormatLineBreakParamStr(lineBreakType_, customStr_, customInt_, s)) s.clear();
  return s;
}

void TLineBreakParamObj::SetParamStr(std::string_view s) {
  LineBreakId id = kLineBreakUnknown;
  std::string customStr;
  std::int32_t customInt = 0;
  if (!ParseLineBreakParamStr(s, id, customStr, customInt)) return;
  lineBreakType_ = id;
  customStr_ = std::move(customStr);
  customInt_ = customInt;
  customList_.clear();
  if (IsLineBreakListType(id)) {
    SplitQuoted(customList_, customStr_, ",", "\"");
    if (id == kLineBreakCustomCps)
      for (std::string& entry : customList_) entry = CodePointsToString(entry);
  }
  UpdateCharSet();
}

void TLineBreakParamObj::UpdateCharSet() {
  allSingleBytes_ = !customList_.empty() &&
                    std::all_of(customList_.begin(), customList_.end(), [](const std::string& e) { return e.size() == 1; });
  firstBytes_.reset();
  if (allSingleBytes_)
    for (const std::string& entry : customList_) firstBytes_.set(static_cast<unsigned char>(entry[0]));
}

LineBreakId TLineBreakParamObj::ResolveType(LineBreakId oldFile) const noexcept {
  return (lineBreakType_ == kLineBreakAuto || lineBreakType_ == kLineBreakKeep) ? oldFile : lineBreakType_;
}

std::string TLineBreakParamObj::GetChars(LineBreakId oldFile) const {
  switch (lineBreakType_) {
    case kLineBreakAuto:
    case kLineBreakKeep:
      return std::string(LineBreakIdToChars(oldFile));
    case kLineBreakNoChar:
    case kLineBreakFixedLength:
      return {};
    case kLineBreakCustomStr:
    case kLineBreakCustomStrs:
      return customStr_;
    case kLineBreakCustomCp:
    case kLineBreakCustomCps:
      return CodePointsToString(customStr_);
    default:
      return std::string(LineBreakIdToChars(lineBreakType_));
  }
}

std::string TLineBreakParamObj::GetKeyword(LineBreakId oldFile) const {
  std::string s;
  if (!FormatLineBreakParamStr(ResolveType(oldFile), customStr_, customInt_, s)) s = "system";
  return s;
}

// ---------------------------------------------------------------------------------------
// TLBMQuoteObj

void TLBMQuoteObj::DetectQuoteChar(std::string_view text, std::string_view lineBreakChars) {
  std::string lineBreak(lineBreakChars);
  std::string fieldSeparator = SepFieldsForGuess;
  std::string quote = "\"";
  const bool found = DetectCsvSeparators(text, false, SepFieldsForGuess.empty(), true, lineBreak, fieldSeparator,
                                         quote, TStrArray{}, TStrArray{});
  QuoteChar = found ? quote : "\"";
}

void TLBMQuoteObj::DetectQuoteCharMulti(std::string_view text, const TStrArray& lineBreakList) {
  std::string lineBreak;
  std::string fieldSeparator = SepFieldsForGuess;
  std::string quote = "\"";
  const bool found = DetectCsvSeparators(text, false, SepFieldsForGuess.empty(), true, lineBreak, fieldSeparator,
                                         quote, lineBreakList, TStrArray{});
  QuoteChar = found ? quote : "\"";
}

// ---------------------------------------------------------------------------------------
// TStoredMixedLineBreaksObj

void TStoredMixedLineBreaksObj::ExplodeMulti(TStrArray& lines, std::string_view text, const TStrArray& separators) {
  Clear();
  SplitStringMultiSepKeepSeps(lines, text, lineBreaks_, separators);
}

void TStoredMixedLineBreaksObj::ExplodeMultiWithQuotes(TStrArray& lines, std::string_view text,
                                                       std::string_view quoteChar, const TStrArray& separators,
                                                       const TStrArray& fieldSeparators) {
  Clear();
  (void)SplitRowsOutsideQuotes(lines, text, quoteChar, separators, fieldSeparators, &lineBreaks_);
}

std::string TStoredMixedLineBreaksObj::Implode(const TStrArray& lines) const {
  if (lines.empty()) return {};
  if (lineBreaks_.empty()) return JoinStrArray(lines, {});
  std::string text = lines[0];
  for (std::size_t i = 1; i < lines.size(); ++i) {
    text += lineBreaks_[(i - 1) % lineBreaks_.size()];
    text += lines[i];
  }
  return text;
}

void TStoredMixedLineBreaksObj::Delete(std::int32_t index) {
  if (index >= 0 && index < Count()) lineBreaks_.erase(lineBreaks_.begin() + index);
}

void TStoredMixedLineBreaksObj::DeleteIndexes(const TIntArray& indexes) {
  if (indexes.size() == 1) {
    Delete(indexes[0]);
    return;
  }
  DeleteStrArrayItems(lineBreaks_, indexes);
}

void TStoredMixedLineBreaksObj::Truncate(std::int32_t newCount) {
  if (newCount < Count()) lineBreaks_.resize(static_cast<std::size_t>(std::max(newCount, 0)));
}

void TStoredMixedLineBreaksObj::DeleteFirst(std::int32_t index) {
  if (index >= 0 && index < Count()) lineBreaks_.erase(lineBreaks_.begin(), lineBreaks_.begin() + index + 1);
}

void TStoredMixedLineBreaksObj::MoveIndexes(const TIntArray& targets, const TIntArray& sources) {
  InsertCopiesWithCarriedLast(lineBreaks_, targets, sources);
}

// ---------------------------------------------------------------------------------------
// TLineBreakManagerObj

TLineBreakManagerObj::TLineBreakManagerObj(LineBreakId readType, LineBreakId writeType)
    : read_(readType, "", 0), write_(writeType, "", 0) {}

const TLineBreakParamObj& TLineBreakManagerObj::WriteSource() const noexcept {
  return (write_.LineBreakType() == kLineBreakKeep && read_.LineBreakType() != kLineBreakAuto) ? read_ : write_;
}

LineBreakId TLineBreakManagerObj::GetCurrentType() const noexcept {
  return firstReadDone_ ? GetWriteType() : read_.ResolveType(lineBreakOldFile_);
}

LineBreakId TLineBreakManagerObj::GetWriteType() const noexcept {
  return WriteSource().ResolveType(lineBreakOldFile_);
}

std::string TLineBreakManagerObj::GetWriteChars() const { return WriteSource().GetChars(lineBreakOldFile_); }

std::string TLineBreakManagerObj::GetWriteKeyword() const { return WriteSource().GetKeyword(lineBreakOldFile_); }

std::string TLineBreakManagerObj::GetCurrentChars(bool setFirstReadDone) {
  if (firstReadDone_) return GetWriteChars();
  std::string chars = read_.GetChars(lineBreakOldFile_);
  if (setFirstReadDone) firstReadDone_ = true;
  return chars;
}

std::string TLineBreakManagerObj::GetCurrentKeyword(bool setFirstReadDone) {
  if (firstReadDone_) return GetWriteKeyword();
  std::string keyword = read_.GetKeyword(lineBreakOldFile_);
  if (setFirstReadDone) firstReadDone_ = true;
  return keyword;
}

void TLineBreakManagerObj::GetCurrentCharsList(bool setFirstReadDone, TStrArray& list) {
  if (IsLineBreakListType(GetCurrentType())) {
    list = read_.CustomList();
    if (setFirstReadDone) firstReadDone_ = true;
    return;
  }
  list = {GetCurrentChars(setFirstReadDone)};
}

bool TLineBreakManagerObj::CanSplitLines() const noexcept {
  const LineBreakId current = GetCurrentType();
  return read_.LineBreakType() != kLineBreakFixedLength && !IsLineBreakListType(current) && current != kLineBreakFixedLength;
}

bool TLineBreakManagerObj::HasWriteChars() const {
  const LineBreakId type = GetWriteType();
  if (type == kLineBreakUnknown || IsLineBreakListType(type) || type == kLineBreakFixedLength) return false;
  return !GetWriteChars().empty();
}

bool TLineBreakManagerObj::WritesNoLineBreak() const {
  const LineBreakId type = GetWriteType();
  if (type == kLineBreakNoChar || type == kLineBreakFixedLength) return true;
  if (type == kLineBreakCustomStr || type == kLineBreakCustomStrs) return GetWriteChars().empty();
  return false;
}

bool TLineBreakManagerObj::IsMultiType() const noexcept { return IsLineBreakListType(GetCurrentType()); }

bool TLineBreakManagerObj::NeedsConversion() const noexcept {
  if (firstReadDone_ || write_.LineBreakType() == kLineBreakKeep) return false;
  return !(GetCurrentType() == kLineBreakAuto && lineBreakOldFile_ == GetWriteType());
}

namespace {

// Where fields start for the quotes of cutting: the given separators, else the common ones.
const TStrArray& QuoteFieldStarts(const TLBMQuoteObj& quote) {
  static const TStrArray kCommon = {"\t", ",", ";", "|"};
  return quote.FieldSeparators.empty() ? kCommon : quote.FieldSeparators;
}

}  // namespace

bool TLineBreakManagerObj::Explode(TStrArray& lines, std::string_view text, std::int32_t groupCount) {
  const LineBreakId type = GetCurrentType();
  if (hasStoredMixedLineBreaks_) {
    hasStoredMixedLineBreaks_ = false;
    stored_.Clear();
  }
  const std::int32_t groups = std::max(groupCount, 1);
  bool result = true;
  if (IsLineBreakListType(type)) {
    const TStrArray& alternatives = read_.CustomList();
    if (quote_.Active && quote_.AutoDetect) {
      TStrArray current;
      GetCurrentCharsList(false, current);
      quote_.DetectQuoteCharMulti(text, current);
    }
    if (write_.LineBreakType() == kLineBreakKeep) {
      if (quote_.Active)
        stored_.ExplodeMultiWithQuotes(lines, text, quote_.QuoteChar, alternatives, QuoteFieldStarts(quote_));
      else
        stored_.ExplodeMulti(lines, text, alternatives);
      hasStoredMixedLineBreaks_ = true;
    } else if (quote_.Active) {
      (void)SplitRowsOutsideQuotes(lines, text, quote_.QuoteChar, alternatives, QuoteFieldStarts(quote_), nullptr);
    } else if (read_.AllSingleBytes()) {
      SplitStringByCharSet(lines, read_.FirstBytes(), text);
    } else {
      SplitStringMultiSep(lines, text, alternatives);
    }
  } else if (type == kLineBreakFixedLength) {
    if (read_.CustomInt() > 0) {
      const std::int64_t length = static_cast<std::int64_t>(groups) * read_.CustomInt();
      SplitIntoChunks(text, lines,
                      static_cast<std::int32_t>(std::min<std::int64_t>(length, std::numeric_limits<std::int32_t>::max())));
    } else {
      result = false;
    }
  } else {
    const std::string chars = GetCurrentChars(false);
    if (quote_.Active) {
      if (quote_.AutoDetect) quote_.DetectQuoteChar(text, chars);
      (void)SplitRowsOutsideQuotes(lines, text, quote_.QuoteChar, TStrArray{chars}, QuoteFieldStarts(quote_), nullptr);
    } else if (groups == 1) {
      SplitString(lines, chars, text);
    } else {
      SplitStringInGroups(lines, chars, text, groups);
    }
  }
  lastResultExplode_ = result;
  return result;
}

bool TLineBreakManagerObj::Implode(std::string& text, const TStrArray& lines) {
  if (hasStoredMixedLineBreaks_ && write_.LineBreakType() == kLineBreakKeep && stored_.Count() > 0)
    text = stored_.Implode(lines);
  else
    text = JoinStrArray(lines, GetWriteChars());
  lastResultImplode_ = true;
  return true;
}

bool TLineBreakManagerObj::ConvertText(std::string_view text, std::string& result) {
  const LineBreakId type = GetCurrentType();
  if (IsLineBreakListType(type) || type == kLineBreakFixedLength || quote_.Active) {
    TStrArray lines;
    if (!Explode(lines, text, 1)) {
      result.assign(text);
      return false;
    }
    Implode(result, lines);
    return true;
  }
  // Cutting at one line break and joining with another is replacing it: the same result
  // and the same state as Explode followed by Implode.
  if (hasStoredMixedLineBreaks_) {
    hasStoredMixedLineBreaks_ = false;
    stored_.Clear();
  }
  lastResultExplode_ = true;
  result = ConvertLineBreaks(text, GetCurrentChars(false), GetWriteChars());
  lastResultImplode_ = true;
  return true;
}

}  // namespace orv
