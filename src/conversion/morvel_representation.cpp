// The working representations of the job and the action run.
#include <utility>

#include "codepages/catalogue.h"
#include "codepages/coverage.h"
#include "conversion/morvel.h"
#include "core/split.h"
#include "textfiles/linebreaks.h"
#include "textfiles/textfile.h"

namespace orv {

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

void TMorvelObj::MaterializeLines() {
  if (!linesDeferred_) return;
  // The cut that the line-break settings' Explode makes for a single line break without
  // quotes, from the text and characters of the switch.
  workingLines_.clear();
  SplitString(workingLines_, linesCutChars_, WorkingText());
  linesDeferred_ = false;
  linesJoined_.clear();
  linesJoined_.shrink_to_fit();
}

bool TMorvelObj::ExplodeWorkingText(bool mayDefer) {
  workingLines_.clear();
  linesDeferred_ = false;
  linesJoined_.clear();
  const bool singleBreak = mayDefer && !lineBreaks_.IsMultiType() &&
                           lineBreaks_.GetCurrentType() != kLineBreakFixedLength &&
                           !lineBreaks_.ExplodeWithQuotes().Active;
  if (!singleBreak) return lineBreaks_.Explode(workingLines_, WorkingText(), 1);

  // One line break: the lines are not made into a list unless someone asks for them; the
  // way back to text is then a replacement of the line breaks in one pass. Converting the
  // empty text leaves the settings in the state that cutting and joining would.
  linesCutChars_ = lineBreaks_.GetCurrentChars(false);
  linesJoinChars_ = lineBreaks_.GetWriteChars();
  std::string unused;
  if (!lineBreaks_.ConvertText(std::string_view(), unused)) return false;
  linesJoinedIsText_ = linesCutChars_ == linesJoinChars_ && !linesCutChars_.empty();
  if (linesJoinedIsText_)
    linesJoined_.clear();
  else
    linesJoined_ = ConvertLineBreaks(WorkingText(), linesCutChars_, linesJoinChars_);
  linesDeferred_ = true;
  return true;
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
  lineBreaks_.Implode(text, workingLines_);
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
    return false;  // out of memory: the job stays where it was
  }
}

bool TMorvelObj::SwitchRepresentation(std::uint8_t target, bool noCommit) {
  if (target == repNone || target == representation_) return true;
  if (target > repDOM) return false;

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
        docCSV_.LoadFromLines(workingLines_);
      else if (representation_ != repNone)
        docCSV_.LoadFromText(WorkingText());
      break;
    case repDOM:
      if (representation_ != repNone) docDOM_.LoadFromText(WorkingText());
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

bool TMorvelObj::RunActions() {
  ReadDeferredText();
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
    for (const TMorvelActionList* list : {&ActionListGeneral1, &ActionListGeneral2, &ActionListGeneral3, &ActionListBatch})
      runList(*list);
    ApplyTextTransliteration();

    // The line-break step: this is how a plain conversion changes line breaks.
    if (lineBreaks_.NeedsConversion()) (void)SwitchRepresentation(repLines, false);
    if (Numbering.PlaceholdersActive && Numbering.PlaceholdersReplaceAfterProcessing) ApplyPlaceholders();

    // During SaveFile the writer replaces what the target cannot store, after the question.
    if (!inSaveFile_) ReplaceNonStorableChars();
    return true;
  } catch (...) {
    return false;  // out of memory
  }
}

void TMorvelObj::ReplaceNonStorableChars() {
  const std::int32_t target = codePage_.GetTargetCodePage();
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
