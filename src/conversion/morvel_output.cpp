// The job's numbering placeholders, joining and splitting, and the writing by output kind.
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "conversion/morvel.h"
#include "conversion/split_planner.h"
#include "core/dates.h"
#include "core/paths.h"
#include "core/primitives.h"
#include "core/textshape.h"
#include "textfiles/detail/file_io.h"
#include "textfiles/linebreaks.h"
#include "textfiles/textfile.h"
#include "textproc/regex.h"

namespace orv {

namespace {

// The standard trim (bytes 0 to 32) at the chosen ends, without a copy.
void TrimInPlace(std::string& text, bool begin, bool end) {
  if (end) {
    std::size_t n = text.size();
    while (n > 0 && static_cast<unsigned char>(text[n - 1]) <= 32) --n;
    text.resize(n);
  }
  if (begin) {
    std::size_t n = 0;
    while (n < text.size() && static_cast<unsigned char>(text[n]) <= 32) ++n;
    text.erase(0, n);
  }
}

// The standard trim of a split part, as a view.
std::string_view TrimSplitPart(std::string_view text, bool begin, bool end) {
  if (end)
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
  if (begin)
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
  return text;
}

bool PathExists(const std::string& path) {
  struct stat st {};
  return textfiles::detail::StatFile(path, st, false);
}

}  // namespace

std::string TMorvelObj::ExpandPlaceholders(std::string_view text) {
  return ExpandNumberingPlaceholders(text, Numbering, FileName, fileListInfo_, Now());
}

void TMorvelObj::ApplyPlaceholders() {
  if (!SetRepresentation(repText, false)) return;
  if (WorkingText().find('%') == std::string_view::npos) return;
  SetWorkingText(ExpandPlaceholders(WorkingText()));
}

std::string TMorvelObj::ExpandJoinText(std::string_view text) {
  const LineBreakId own = DetectLineBreakInText(text);
  std::string result(text);
  if (own != kLineBreakUnknown) result = ReplaceAll(text, LineBreakIdToChars(own), lineBreaks_.GetWriteChars());
  if (Numbering.PlaceholdersActive && result.find('%') != std::string::npos) result = ExpandPlaceholders(result);
  return result;
}

void TMorvelObj::AppendJoinedFile(std::string_view text) {
  std::string piece(text);
  ResetFirstReadStates();

  if (lineBreaks_.Read().AutoDetect()) {
    const LineBreakId pieceId = DetectLineBreakInText(piece);
    if (pieceId != kLineBreakUnknown) {
      const std::string_view pieceChars = LineBreakIdToChars(pieceId);
      if (lineBreaks_.LineBreakOldFile() == kLineBreakUnknown) {
        joinedText_ = ReplaceAll(joinedText_, LineBreakIdToChars(kLineBreakSystem), pieceChars);
        lineBreaks_.SetLineBreakOldFile(pieceId);
      }
      const LineBreakId writeId = lineBreaks_.GetWriteType();
      const std::string writeChars = lineBreaks_.GetWriteChars();
      if (pieceChars != writeChars && (lineBreaks_.HasWriteChars() || lineBreaks_.WritesNoLineBreak())) {
        piece = ReplaceAll(piece, pieceChars, writeChars);
        // The piece (and the joined text) now holds the write line break: the actions run on
        // the piece or on the joined text must not convert it a second time.
        if (IsRealLineBreakId(writeId)) lineBreaks_.SetLineBreakOldFile(writeId);
      }
    }
  }

  TrimInPlace(piece, FileJoin.FileJoinTrimBegin, FileJoin.FileJoinTrimEnd);

  if (FileJoin.FileJoinActionsBefore) {
    // The piece alone through the actions; the working holders are scratch here.
    SetWorkingText(std::move(piece));
    // What the target cannot store stays in the piece: the write of the joined text asks
    // and replaces, and reports the loss, as for any file.
    const bool wasInSave = std::exchange(inSaveFile_, true);
    const bool replacedBefore = std::exchange(CharactersReplaced, false);
    // A piece whose actions failed spoils the joined output: it is not written.
    if (!RunActions() && joinFailure_.empty())
      joinFailure_ = FailureReason.empty() ? std::string("the actions failed") : FailureReason;
    // Characters an export in the actions replaced are said when the joined text is written.
    if (CharactersReplaced) joinCharactersReplaced_ = true;
    CharactersReplaced = replacedBefore;
    inSaveFile_ = wasInSave;
    (void)SetRepresentation(repText, false);
    piece = TakeWorkingText();
  }

  if (joinedText_.empty()) {
    if (FileJoin.FileJoinInsertTextBefore) joinedText_ += ExpandJoinText(FileJoin.FileJoinInsertTextBeforeText);
  } else {
    if (FileJoin.FileJoinInsertLinebreakBetween) joinedText_ += lineBreaks_.GetWriteChars();
    if (FileJoin.FileJoinInsertTextBetween) joinedText_ += ExpandJoinText(FileJoin.FileJoinInsertTextBetweenText);
  }
  // The joined text grows in large reserved blocks, each four times the last, so that few
  // copies of it are made; only the pages written are faulted in, so that the first block
  // can be large enough for most joins to need no copy at all.
  const std::size_t needed = joinedText_.size() + piece.size();
  if (needed > joinedText_.capacity())
    textfiles::detail::ReserveLarge(joinedText_, std::max({needed, 4 * joinedText_.capacity(), std::size_t{64} << 20}),
                                    false);
  joinedText_ += piece;
  if (FileJoin.FileJoinInsertTextAfter && fileListInfo_.IsLast)
    joinedText_ += ExpandJoinText(FileJoin.FileJoinInsertTextAfterText);
}

std::string TMorvelObj::TakeWorkingText() {
  std::string text = workingIsLoaded_ ? std::string(WorkingText()) : std::move(MutableWorkingText());
  workingText_.clear();
  return text;
}

void TMorvelObj::ResetFirstReadStates() {
  lineBreaks_.SetFirstReadDone(false);
  csvParams_.FirstReadDone = false;
  csvParams_.FieldSeparator().SetFirstReadDone(false);
  csvParams_.QuoteCharacter().SetFirstReadDone(false);
}

bool TMorvelObj::StreamingAllowed(std::string_view targetPath) const {
  return !Numbering.PlaceholdersActive && !JoinMode() && !SplitMode() && OutputKindFromExtension(targetPath) == okText;
}

bool TMorvelObj::WriteByKind(TOutputKind kind, std::string_view text, const std::string& path, std::int32_t codePage,
                             bool writeBom) {
  switch (kind) {
    case okText:
      return WriteTextFile(text, path, codePage, writeBom, false, codePage_.ReplacementForNonStorableChars());
    case okImage:
      return SaveAsImage(text, path);
    case okXLSX:
      return SaveAsXLSX(path);
    case okODS:
      return SaveAsODS(path);
    case okDOCX:
      return SaveAsDOCX(path);
    case okODT:
      return SaveAsODT(path);
  }
  return false;
}

bool TMorvelObj::SplitPartNames(std::string_view targetPath, std::int32_t kept, std::int32_t count,
                                std::vector<std::string>& names, std::string& taken) {
  names.clear();
  std::set<std::string> planned;
  for (std::int32_t number = 1; number <= kept; ++number) {
    const std::string numberText = SplitPartNumberText(number, count);
    std::string name = SplitPartName(targetPath, numberText, count, FileSplit.FileSplitOptNumberFilesOnlyIfNecessary);
    PrepareOutputFileName(name);
    // A part named as the target gets its number when the name is taken, by an earlier part too.
    if (FileSplit.FileSplitOptNumberFilesOnlyIfNecessary && (PathExists(name) || planned.count(name) != 0)) {
      name = AddFileNameSuffix(targetPath, "-" + numberText);
      PrepareOutputFileName(name);
    }
    planned.insert(name);
    struct stat st {};
    if (textfiles::detail::StatFile(name, st, false)) {
      // A file this job did not write, or a link that leads nowhere, is taken.
      if ((S_ISLNK(st.st_mode) && !textfiles::detail::StatFile(name, st, true)) ||
          writtenFiles_.count({static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)}) == 0) {
        taken = name;
        return false;
      }
    }
    names.push_back(std::move(name));
  }
  return true;
}

void TMorvelObj::NoteSplitPartWritten(const std::string& name) {
  RestoreFileDates(name);
  struct stat st {};
  if (textfiles::detail::StatFile(name, st, true))
    writtenFiles_.emplace(static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino));
  ++SplitPartsWritten;
}

bool TMorvelObj::SaveSplitParts(std::string_view targetPath, std::int32_t codePage, bool writeBom) {
  const TOutputKind kind = OutputKindFromExtension(targetPath);
  const bool placeholders = Numbering.PlaceholdersActive;
  const bool actionsAfter = FileSplit.FileSplitOptActionsAfter;

  if (!AnySplitMethodInForce(FileSplit)) {
    std::string path(targetPath);
    PrepareOutputFileName(path);
    if (actionsAfter) {
      if (!RunActions()) {
        splitActionsFailed_ = true;
        return false;
      }
      // Back to the text, so that the line-break step of the actions is written.
      if ((kind == okText || kind == okImage) && !SetRepresentation(repText, false)) return false;
    }
    const std::string_view text = representation_ == repText ? WorkingText() : std::string_view();
    const bool written = WriteByKind(kind, text, path, codePage, writeBom);
    RestoreFileDates(path);
    return written;
  }

  if (!SetRepresentation(repText, false)) return false;
  // Views into the working text, which is set aside (its buffer moved, not copied) while
  // the parts pass through the text holder one at a time.
  const bool asideIsLoaded = workingIsLoaded_;
  std::string setAside = asideIsLoaded ? std::string() : std::move(workingText_);
  workingText_.clear();
  workingIsLoaded_ = false;
  std::vector<std::string_view> parts;
  TStrArray partTexts;
  const std::uint64_t cutShortBefore = RegexSearchesCutShort();
  MakeSplitParts(asideIsLoaded ? std::string_view(loadedText_) : std::string_view(setAside), FileSplit, lineBreaks_,
                 parts, partTexts);
  // Parts cut at matches that were not all found: none is written.
  const bool cutShort = RegexSearchesCutShort() != cutShortBefore;
  if (cutShort) {
    FailureReason = std::string("the split's ") + kRegexCutShortReason;
    splitActionsFailed_ = true;
    parts.clear();
  }
  const auto count = static_cast<std::int32_t>(parts.size());
  // The parts trimmed, without those too short to be written.
  std::vector<std::string_view> kept;
  for (const std::string_view cut : parts) {
    const std::string_view part = TrimSplitPart(cut, FileSplit.FileSplitOptTrimBegin, FileSplit.FileSplitOptTrimEnd);
    if (FileSplit.FileSplitOptMinChars > 0 && CountCharacters(part) < FileSplit.FileSplitOptMinChars) continue;
    kept.push_back(part);
  }

  bool result = !cutShort;
  SplitPartsWritten = 0;
  // A part may replace only a file this job wrote: the names are checked before any part
  // is written.
  std::vector<std::string> names;
  std::string taken;
  if (!SplitPartNames(targetPath, static_cast<std::int32_t>(kept.size()), count, names, taken)) {
    FailureReason = "not written: " + taken + " exists and was not written by this run; no part was written";
    result = false;
  }
  std::string part;
  for (std::size_t k = 0; result && k < kept.size(); ++k) {
    const std::string& name = names[k];
    const std::string numberText = SplitPartNumberText(static_cast<std::int32_t>(k) + 1, count);
    std::string_view text = kept[k];
    if (actionsAfter || placeholders || (kind != okText && kind != okImage)) {
      part.assign(text);
      if (actionsAfter) {
        // Each part is read afresh, so that the line-break step converts every one.
        SetWorkingText(std::move(part));
        ResetFirstReadStates();
        const bool ran = RunActions();
        (void)SetRepresentation(repText, false);
        part = TakeWorkingText();
        if (!ran) {
          splitActionsFailed_ = true;
          result = false;
          break;
        }
      }
      if (placeholders && part.find("%part_") != std::string::npos)
        part = ReplacePartPlaceholders(part, numberText, count);
      text = part;
    }
    bool written = false;
    if (kind == okText || kind == okImage) {
      written = WriteByKind(kind, text, name, codePage, writeBom);
    } else {
      SetWorkingText(std::move(part));
      written = WriteByKind(kind, {}, name, codePage, writeBom);
      (void)SetRepresentation(repText, false);
    }
    if (!written) {
      RestoreFileDates(name);
      result = false;
      break;
    }
    NoteSplitPartWritten(name);
  }
  if (asideIsLoaded) {
    workingText_.clear();
    workingIsLoaded_ = true;
  } else {
    SetWorkingText(std::move(setAside));
  }
  return result;
}

bool TMorvelObj::StreamSplit(std::string_view targetPath, TConversionResult& result) {
  // The parts, found with the line break of the whole text: a pass that meets a line break
  // that outranks the one it cut at goes again with it.
  const auto cutFor = [this](LineBreakId id) {
    TLineBreakManagerObj lineBreaks = lineBreaks_;
    lineBreaks.SetLineBreakOldFile(id);
    if (lineBreaks.IsMultiType() || lineBreaks.GetCurrentType() == kLineBreakFixedLength ||
        lineBreaks.ExplodeWithQuotes().Active)
      return std::string();
    return lineBreaks.GetCurrentChars(false);
  };
  const bool byLines = FileSplit.FileSplitLineBreakActive;
  const std::int32_t target = codePage_.GetTargetCodePage();
  LineBreakId assumed = kLineBreakUnknown;
  std::optional<TSplitPlanner> planner;
  std::int64_t bytesReplaced = 0;
  bool planned = false;
  for (int pass = 0; pass < 2 && !planned; ++pass) {
    TextPieceReader reader;
    if (reader.Open(deferredPath_, deferredCodePage_, false, target) != TextFileStatus::Ok) return false;
    reader.FindLineBreak(true);
    std::string_view piece;
    bool more = reader.Next(piece);
    if (byLines && pass == 0) assumed = reader.LineBreak();
    // Without a line break in the first piece the lines are cut as the whole text cuts them.
    const std::string cut = byLines ? cutFor(assumed) : std::string();
    if (byLines && cut.empty()) return false;
    planner.emplace(FileSplit, cut);
    for (; more; more = reader.Next(piece)) planner->Put(piece);
    if (reader.Failed() || reader.TooLong()) return false;
    planner->Finish();
    bytesReplaced = reader.BytesReplaced();
    planned = !byLines || reader.LineBreak() == assumed;
    assumed = reader.LineBreak();
  }
  if (!planned) return false;
  lineBreaks_.SetLineBreakOldFile(assumed);

  const bool withBom = codePage_.GetWriteBom();
  BytesReplacedOnRead = bytesReplaced;
  if (CanStoreWithoutLossCheck) {
    TStrArray lost;
    if (!IsUnicodeCodePage(target, true)) {
      TextScanRequest request;
      request.coverageCodePage = target;
      request.coverageLimit = kLossyListLimit;
      request.writeCodePage = target;
      TextStreamFacts facts;
      if (ScanTextFile(deferredPath_, deferredCodePage_, request, facts) != TextFileStatus::Ok || facts.tooLong)
        return false;
      lost = facts.unstorable;
    }
    if (bytesReplaced > 0) AddReadLoss(lost);
    if (!lost.empty() && !AskBeforeLoss(targetPath, target, lost)) {
      result = crCanceledLossy;
      return true;
    }
  }

  SplitPartsWritten = 0;
  const std::vector<TSplitPlanner::TPart>& kept = planner->Kept();
  std::vector<std::string> names;
  std::string taken;
  if (!SplitPartNames(targetPath, static_cast<std::int32_t>(kept.size()), planner->Count(), names, taken)) {
    FailureReason = "not written: " + taken + " exists and was not written by this run; no part was written";
    result = crWriteFailed;
    return true;
  }
  std::vector<TextPartFile> parts(kept.size());
  for (std::size_t k = 0; k < kept.size(); ++k) parts[k] = {kept[k].begin, kept[k].end, std::move(names[k])};
  TextFileStatus readStatus = TextFileStatus::Ok;
  TextStreamFacts facts;
  const bool written =
      WriteTextFileParts(deferredPath_, deferredCodePage_, parts, target, withBom,
                         codePage_.ReplacementForNonStorableChars(), readStatus, facts,
                         [&](std::size_t k) { NoteSplitPartWritten(parts[k].path); });
  // A line too long for the encoder's pieces: the whole text writes every part again.
  if (facts.tooLong) return false;
  if (!written && SplitPartsWritten < static_cast<std::int32_t>(parts.size()) && !parts.empty())
    RestoreFileDates(parts[static_cast<std::size_t>(SplitPartsWritten)].path);
  if (FileSplit.FileSplitOptActionsAfter && SplitPartsWritten > 0) ResetFirstReadStates();
  if (const auto failed = EndStreamedSave(readStatus, written))
    result = *failed;
  else
    result = (!codePage_.IsChanging() && SplitPartsWritten == 0) ? crUnchanged : crWrittenWithChanges;
  return true;
}

}  // namespace orv
