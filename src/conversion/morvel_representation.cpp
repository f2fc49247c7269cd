// The working representations of the job and the action run.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "codepages/catalogue.h"
#include "codepages/coverage.h"
#include "conversion/morvel.h"
#include "core/split.h"
#include "textfiles/csvsep.h"
#include "textfiles/detail/file_io.h"
#include "textfiles/linebreaks.h"
#include "textfiles/textfile.h"
#include "textproc/regex.h"
#include "textproc/regex_utils.h"

namespace orv {

namespace {

// The rows of a table end at line breaks outside quotes: a CR LF inside a quoted cell must
// not make CR LF the line break of a file whose rows end in LF. Before the first read, a
// detected CR LF, LF or CR (or none: the joined text of files without one) is taken again
// from the text as its table reads it.
void AdoptTableLineBreak(std::string_view text, TLineBreakManagerObj& lineBreaks, TCSVParamSetManagerObj& csv) {
  if (lineBreaks.FirstReadDone() || !lineBreaks.Read().AutoDetect()) return;
  const LineBreakId own = lineBreaks.LineBreakOldFile();
  if (own != kLineBreakCrLf && own != kLineBreakLf && own != kLineBreakCr && own != kLineBreakUnknown) return;
  if (own != kLineBreakUnknown && text.find_first_of("\"'") == std::string_view::npos &&
      csv.QuoteCharacter().GetCurrentType() == kCsvAuto) {
    return;  // nothing is quoted: the file's own line break stands
  }
  TCSVParamSetObj& field = csv.FieldSeparator();
  TCSVParamSetObj& quote = csv.QuoteCharacter();
  const bool detectField = field.GetCurrentType() == kCsvAuto;
  const bool detectQuote = quote.GetCurrentType() == kCsvAuto;
  std::string lineBreak, separator, quoteChars;
  TStrArray separators;
  if (!detectField) {
    if (field.IsMultiType())
      field.GetCurrentCharsList(false, separators);
    else
      separator = field.GetCurrentChars(false);
  }
  if (!detectQuote) quoteChars = quote.GetCurrentChars(false);
  if (detectField || detectQuote) {
    (void)DetectCsvSeparators(text.substr(0, std::min<std::size_t>(text.size(), 1 << 20)), false, detectField,
                              detectQuote, lineBreak, separator, quoteChars, {}, separators);
  }
  if (separators.empty() && !separator.empty()) separators.push_back(separator);
  const std::string rows = DetectCsvRowLineBreak(text, quoteChars, separators);
  if (!rows.empty()) lineBreaks.SetLineBreakOldFile(LineBreakCharsToId(rows, own));
}

}  // namespace

std::string_view TMorvelObj::WorkingText() noexcept {
  ReadDeferredText();
  return workingIsLoaded_ ? std::string_view(loadedText_) : std::string_view(workingText_);
}

std::string& TMorvelObj::MutableWorkingText() {
  MaterializeLines();  // deferred lines are cut from the text holder
  if (workingIsLoaded_) {
    workingText_ = loadedText_;
    workingIsLoaded_ = false;
  }
  return workingText_;
}

void TMorvelObj::SetWorkingText(std::string text) {
  ReadDeferredText();  // the loaded text stays to compare with
  MaterializeLines();
  workingText_ = std::move(text);
  workingIsLoaded_ = false;
}

const TStrArray& TMorvelObj::WorkingLines() {
  MaterializeLines();
  return workingLines_;
}

namespace {

// No proper prefix of the line break is also its suffix: lines cut at it and joined with it
// again, in any order, are cut the same way.
bool IsBorderFreeLineBreak(std::string_view chars) {
  for (std::size_t k = 1; k < chars.size(); ++k)
    if (chars.substr(0, k) == chars.substr(chars.size() - k)) return false;
  return !chars.empty();
}

}  // namespace

std::string_view TMorvelObj::DeferredLinesText() noexcept {
  std::string_view text = WorkingText();
  if (linesNone_) return {};
  if (linesFinalBreak_) text.remove_suffix(linesCutChars_.size());
  return text;
}

void TMorvelObj::MaterializeLines() {
  if (!linesDeferred_) return;
  // The cut that the line-break settings' Explode makes for a single line break without
  // quotes, from the text and characters of the switch.
  workingLines_.clear();
  if (!linesNone_) SplitString(workingLines_, linesCutChars_, DeferredLinesText());
  linesDeferred_ = false;
  linesNone_ = false;
  linesJoined_.clear();
  linesJoined_.shrink_to_fit();
}

std::size_t TMorvelObj::FindLineBreak(std::string_view text, std::string_view cut, std::size_t from) noexcept {
  if (cut.size() != 1) return text.find(cut, from);
  if (from >= text.size()) return std::string_view::npos;
  const auto* hit = static_cast<const char*>(std::memchr(text.data() + from, cut[0], text.size() - from));
  return hit == nullptr ? std::string_view::npos : static_cast<std::size_t>(hit - text.data());
}

std::size_t TMorvelObj::CountLineBreaks(std::string_view text, std::string_view cut) noexcept {
  std::size_t count = 0;
  if (cut.size() == 1) return static_cast<std::size_t>(std::count(text.begin(), text.end(), cut[0]));
  for (std::size_t at = text.find(cut); at != std::string_view::npos; at = text.find(cut, at + cut.size())) ++count;
  return count;
}

void TMorvelObj::LineViews(std::vector<std::string_view>& views) {
  views.clear();
  if (!linesDeferred_) {
    views.assign(workingLines_.begin(), workingLines_.end());
    return;
  }
  if (linesNone_) return;
  const std::string_view text = DeferredLinesText();
  const std::string_view cut = linesCutChars_;
  views.reserve(CountLineBreaks(text, cut) + 1);
  std::size_t start = 0;
  for (std::size_t at = FindLineBreak(text, cut, 0); at != std::string_view::npos;
       at = FindLineBreak(text, cut, start)) {
    views.push_back(text.substr(start, at - start));
    start = at + cut.size();
  }
  views.push_back(text.substr(start));
}

bool TMorvelObj::MayEditDeferredLines(std::string_view inserted) const noexcept {
  return linesDeferred_ && inserted.find_first_of(linesCutChars_) == std::string_view::npos;
}

void TMorvelObj::SetDeferredLines(std::string text, bool finalBreak, bool none) {
  workingText_ = std::move(text);
  workingIsLoaded_ = false;
  linesFinalBreak_ = finalBreak;  // kept without lines too: a line added later ends with it
  linesNone_ = none;
  if (!linesJoinedIsText_) linesJoined_ = ConvertLineBreaks(workingText_, linesCutChars_, linesJoinChars_);
}

bool TMorvelObj::ExplodeWorkingText(bool mayDefer) {
  workingLines_.clear();
  linesDeferred_ = false;
  linesFinalBreak_ = false;
  linesNone_ = false;
  linesJoined_.clear();
  const bool singleBreak =
      mayDefer && !lineBreaks_.IsMultiType() && lineBreaks_.GetCurrentType() != kLineBreakFixedLength &&
      !lineBreaks_.ExplodeWithQuotes().Active && IsBorderFreeLineBreak(lineBreaks_.GetCurrentChars(false));
  if (!singleBreak) {
    const bool cut = lineBreaks_.Explode(workingLines_, WorkingText(), 1);
    if (cut && lineBreaks_.GetCurrentType() != kLineBreakFixedLength) TakeFinalLineBreak();
    return cut;
  }

  // One line break: the lines are not made into a list unless someone asks for them; the
  // way back to text is then a replacement of the line breaks in one pass. Converting the
  // empty text leaves the settings in the state that cutting and joining would.
  linesCutChars_ = lineBreaks_.GetCurrentChars(false);
  linesJoinChars_ = lineBreaks_.GetWriteChars();
  std::string unused;
  if (!lineBreaks_.ConvertText(std::string_view(), unused)) return false;
  linesJoinedIsText_ = linesCutChars_ == linesJoinChars_;
  if (linesJoinedIsText_)
    linesJoined_.clear();
  else
    linesJoined_ = ConvertLineBreaks(WorkingText(), linesCutChars_, linesJoinChars_);
  linesFinalBreak_ = WorkingText().ends_with(linesCutChars_);
  linesDeferred_ = true;
  return true;
}

void TMorvelObj::TakeFinalLineBreak() {
  // A line break at the very end ends the last line; it opens no empty line after it.
  linesFinalBreak_ = workingLines_.size() >= 2 && workingLines_.back().empty();
  if (linesFinalBreak_) workingLines_.pop_back();
}

void TMorvelObj::ImplodeWorkingLines() {
  if (linesDeferred_) {
    const bool replayStored = lineBreaks_.HasStoredMixedLineBreaks() &&
                              lineBreaks_.Write().LineBreakType() == kLineBreakKeep &&
                              lineBreaks_.StoredMixedLineBreaks().Count() > 0;
    if (!replayStored && lineBreaks_.GetWriteChars() == linesJoinChars_) {
      linesDeferred_ = false;
      // With the same characters to cut and to join, the text holder already holds the result.
      if (!linesJoinedIsText_) SetWorkingText(std::move(linesJoined_));
      linesJoined_.clear();
      lineBreaks_.SetLastResultImplode(true);
      return;
    }
    MaterializeLines();
  }
  std::string text;
  WithFinalLine([&] { lineBreaks_.Implode(text, workingLines_); });
  SetWorkingText(std::move(text));
}

void TMorvelObj::PrepareCsvTable() {
  docCSV_.Clear();
  docCSV_.SeparatorLines.Read().SetParamStr(lineBreaks_.GetCurrentKeyword(false));
  docCSV_.SeparatorLines.Write().SetParamStr(lineBreaks_.Write().ParamStr());
  docCSV_.SeparatorFields.Read().SetParamStr(csvParams_.FieldSeparator().GetCurrentParamStr());
  docCSV_.SeparatorFields.Write().SetParamStr(csvParams_.FieldSeparator().Write().ParamStr());
  docCSV_.QuoteCharacter.Read().SetParamStr(csvParams_.QuoteCharacter().GetCurrentParamStr());
  docCSV_.QuoteCharacter.Write().SetParamStr(csvParams_.QuoteCharacter().Write().ParamStr());
  docCSV_.ShortenedDataSetRead = csvParams_.ShortenedDataSetRead;
  docCSV_.ShortenedDataSetWrite = csvParams_.ShortenedDataSetWrite;
  docCSV_.QuoteAllFields = !csvParams_.QuoteOnlyIfNecessary;
  if (representation_ == repLines)
    docCSV_.StoredMixedCSVSeparatorsObj.Assign(lineBreaks_.StoredMixedLineBreaks().LineBreaks(), {});
}

bool TMorvelObj::SetRepresentation(std::uint8_t target, bool noCommit) {
  ReadDeferredText();
  try {
    return SwitchRepresentation(target, noCommit);
  } catch (...) {
    // Out of memory: the job stays where it was, and the run that asked fails.
    if (representationFailure_.empty())
      representationFailure_ = target == repDOM ? "the memory ran out while the document tree was built"
                                                : "the memory ran out while the content changed its form";
    return false;
  }
}

bool TMorvelObj::SwitchRepresentation(std::uint8_t target, bool noCommit) {
  if (target == repNone || target == representation_) return true;
  if (target > repDOM) return false;
  if (representation_ == repText && (target == repCSV || (target == repLines && HasCSVActions())))
    AdoptTableLineBreak(WorkingText(), lineBreaks_, csvParams_);

  // Prepare the target holder.
  switch (target) {
    case repText:
      if (representation_ == repNone) SetWorkingText({});
      break;
    case repLines: {
      TLBMQuoteObj& quotes = lineBreaks_.ExplodeWithQuotes();
      quotes.Active = HasCSVActions();
      if (quotes.Active) {
        TCSVParamSetObj& quote = csvParams_.QuoteCharacter();
        TCSVParamSetObj& separator = csvParams_.FieldSeparator();
        quotes.QuoteChar = quote.GetCurrentChars(false);
        quotes.AutoDetect = quote.GetCurrentType() == kCsvAuto;
        if (quotes.AutoDetect)
          quotes.SepFieldsForGuess = separator.GetCurrentType() == kCsvAuto ? "" : separator.GetCurrentChars(false);
        // Where a quote can open a quoted field; a separator still to be detected is one of
        // the common ones.
        quotes.FieldSeparators.clear();
        if (separator.GetCurrentType() != kCsvAuto) separator.GetCurrentCharsList(false, quotes.FieldSeparators);
      }
      break;
    }
    case repCSV:
      PrepareCsvTable();
      break;
    case repDOM:
      docDOM_.Clear();
      break;
    default:
      break;
  }

  // Bring the content to text first, then to the target. The lines must outlive the join
  // when the job stays in them or the table reads them.
  switch (representation_) {
    case repLines:
      if (noCommit || target == repCSV) MaterializeLines();
      ImplodeWorkingLines();
      break;
    case repCSV: {
      std::string text;
      docCSV_.SaveToText(text);
      SetWorkingText(std::move(text));
      break;
    }
    case repDOM:
      SetWorkingText(docDOM_.GetAsText());
      break;
    default:
      break;
  }
  bool result = true;
  switch (target) {
    case repLines:
      result = ExplodeWorkingText(!noCommit) && lineBreaks_.LastResultExplode();
      break;
    case repCSV:
      if (representation_ == repLines)
        WithFinalLine([&] { docCSV_.LoadFromLines(workingLines_); });
      else if (representation_ != repNone)
        docCSV_.LoadFromText(WorkingText());
      break;
    case repDOM:
      if (representation_ != repNone && !docDOM_.LoadFromText(WorkingText())) {
        // Too large for the tree: refused before it was built.
        if (representationFailure_.empty()) representationFailure_ = docDOM_.LoadFailure;
        return false;
      }
      result = docDOM_.Document->Count() > 0;
      break;
    default:
      break;
  }

  if (result && !noCommit) {
    if (target == repLines) lineBreaks_.SetFirstReadDone(true);
    if (target == repCSV && !csvParams_.FirstReadDone) {
      // From now on the separators the table found stand for keep.
      csvParams_.FieldSeparator().SetOldFileChar(docCSV_.SeparatorFields.OldFileChar());
      csvParams_.QuoteCharacter().SetOldFileChar(docCSV_.QuoteCharacter.OldFileChar());
      csvParams_.FirstReadDone = true;
      lineBreaks_.SetFirstReadDone(true);
    }
    representation_ = target;
  }
  return result;
}

bool TMorvelObj::ActionListRegexesCompile() {
  for (const TMorvelActionList* list :
       {&ActionListText, &ActionListLines, &ActionListCSV, &ActionListXML, &ActionListGeneral1, &ActionListGeneral2,
        &ActionListGeneral3, &ActionListBatch}) {
    if (!list->Active) continue;
    for (std::size_t i = 0; i < list->Items().size(); ++i) {
      const TActionListActionRecord& item = list->Items()[i];
      if (item.ActionIndex < 0 || static_cast<std::size_t>(item.ActionIndex) >= list->ActionDefinitions().size())
        continue;
      const std::string& keyword = list->ActionDefinitions()[static_cast<std::size_t>(item.ActionIndex)].Keyword;
      std::string pattern;
      if (!ActionItemRegex(keyword, item.Param1, item.Param2, item.OptionTypes, pattern)) continue;
      const std::string error = RegexPatternError(pattern);
      if (error.empty()) continue;
      FailureReason = "action " + std::to_string(i + 1) + " (" + keyword + "): the regular expression \"" + pattern +
                      "\" does not compile: " + error;
      return false;
    }
  }
  return true;
}

bool TMorvelObj::RunActions() {
  ReadDeferredText();
  exportWriteCodePage_ = -1;
  // A list item whose regular expression does not compile would change nothing without a
  // word: the run stops before any action, and says which.
  if (!ActionListRegexesCompile()) return false;
  // Likewise a search stopped at its bound: its "no match" is not one.
  const std::uint64_t cutShortBefore = RegexSearchesCutShort();
  cutShortItem_.clear();
  representationFailure_.clear();
  try {
    if (Numbering.PlaceholdersActive && Numbering.PlaceholdersReplaceBeforeProcessing) ApplyPlaceholders();
    // The actions and action lists run here, in their fixed order.
    const auto runList = [this](const TMorvelActionList& list) {
      if (list.Active && list.Count() > 0) ApplyActionList(list);
    };
    ApplyTextActions();
    runList(ActionListText);
    ApplyLineActions();
    runList(ActionListLines);
    RunCSVActions();
    runList(ActionListCSV);
    if (CSVActions.ChangeFormat) (void)SetRepresentation(repCSV, false);
    if (FormatCSV.ActionToXML) ApplyFormatCSVtoXML();
    RunXMLActions();
    runList(ActionListXML);
    if (FormatCSV.ActionToHTML) ApplyFormatCSVtoHTML();
    if (FormatCSV.ActionToSQL) ApplyFormatCSVtoSQL();
    for (const TMorvelActionList* list :
         {&ActionListGeneral1, &ActionListGeneral2, &ActionListGeneral3, &ActionListBatch})
      runList(*list);
    ApplyTextTransliteration();

    // The line-break step: this is how a plain conversion changes line breaks.
    if (lineBreaks_.NeedsConversion()) (void)SwitchRepresentation(repLines, false);
    if (Numbering.PlaceholdersActive && Numbering.PlaceholdersReplaceAfterProcessing) ApplyPlaceholders();

    if (RegexSearchesCutShort() != cutShortBefore) {
      FailureReason = (cutShortItem_.empty() ? std::string() : cutShortItem_ + ": ") + kRegexCutShortReason;
      return false;
    }
    // An action that could not have the content in its form did nothing: the run did not
    // do what it was asked.
    if (!representationFailure_.empty()) {
      FailureReason = representationFailure_;
      return false;
    }
    // During SaveFile the writer replaces what the target cannot store, after the question.
    if (!inSaveFile_) ReplaceNonStorableChars();
    return true;
  } catch (...) {
    FailureReason =
        representationFailure_.empty() ? "the memory ran out while the actions ran" : representationFailure_;
    return false;
  }
}

std::int32_t TMorvelObj::WriteCodePage() const {
  return exportWriteCodePage_ >= 0 ? exportWriteCodePage_ : codePage_.GetTargetCodePage();
}

void TMorvelObj::ReplaceNonStorableChars() {
  const std::int32_t target = WriteCodePage();
  if (IsUnicodeCodePage(target, true)) return;
  const std::string& replacement = codePage_.ReplacementForNonStorableChars();
  if (replacement == kNoReplacement) return;
  if (!SetRepresentation(repText, false)) return;
  try {
    std::string replaced;
    if (ReplaceUnstorableChars(target, WorkingText(), replacement, replaced)) SetWorkingText(std::move(replaced));
  } catch (...) {
    // out of memory: the text stays as it was
  }
}

}  // namespace orv
