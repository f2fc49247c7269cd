// The job's numbering placeholders, joining and splitting, and the writing by output kind.
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "conversion/morvel.h"
#include "core/dates.h"
#include "core/paths.h"
#include "core/primitives.h"
#include "core/textshape.h"
#include "textfiles/detail/file_io.h"
#include "textfiles/linebreaks.h"
#include "textfiles/textfile.h"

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

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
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
        if (joinedText_.empty() && IsRealLineBreakId(writeId)) lineBreaks_.SetLineBreakOldFile(writeId);
      }
    }
  }

  TrimInPlace(piece, FileJoin.FileJoinTrimBegin, FileJoin.FileJoinTrimEnd);

  if (FileJoin.FileJoinActionsBefore) {
    // The piece alone through the actions; the working holders are scratch here.
    SetWorkingText(std::move(piece));
    (void)RunActions();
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

bool TMorvelObj::SplitPartNamesFree(std::string_view targetPath, const std::vector<std::string_view>& parts,
                                    std::int32_t count, std::string& taken) {
  std::set<std::string> planned;
  std::int32_t number = 1;
  std::string part;
  for (const std::string_view cut : parts) {
    part.assign(cut);
    TrimInPlace(part, FileSplit.FileSplitOptTrimBegin, FileSplit.FileSplitOptTrimEnd);
    if (FileSplit.FileSplitOptMinChars > 0 && CountCharacters(part) < FileSplit.FileSplitOptMinChars) continue;
    const std::string numberText = SplitPartNumberText(number, count);
    std::string name = SplitPartName(targetPath, numberText, count, FileSplit.FileSplitOptNumberFilesOnlyIfNecessary);
    PrepareOutputFileName(name);
    if (FileSplit.FileSplitOptNumberFilesOnlyIfNecessary && (PathExists(name) || planned.count(name) != 0)) {
      name = AddFileNameSuffix(targetPath, "-" + numberText);
      PrepareOutputFileName(name);
    }
    planned.insert(name);
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0 &&
        writtenFiles_.count({static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)}) == 0) {
      taken = name;
      return false;
    }
    if (::stat(name.c_str(), &st) != 0 && PathExists(name)) {
      taken = name;  // a link that leads nowhere
      return false;
    }
    ++number;
  }
  return true;
}

bool TMorvelObj::SaveSplitParts(std::string_view targetPath, std::int32_t codePage, bool writeBom) {
  const TOutputKind kind = OutputKindFromExtension(targetPath);
  const bool placeholders = Numbering.PlaceholdersActive;
  const bool actionsAfter = FileSplit.FileSplitOptActionsAfter;

  if (!AnySplitMethodInForce(FileSplit)) {
    std::string path(targetPath);
    PrepareOutputFileName(path);
    if (actionsAfter) {
      (void)RunActions();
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
  MakeSplitParts(asideIsLoaded ? std::string_view(loadedText_) : std::string_view(setAside), FileSplit, lineBreaks_,
                 parts, partTexts);

  const auto count = static_cast<std::int32_t>(parts.size());
  std::int32_t number = 1;
  bool result = true;
  std::string part;
  SplitPartsWritten = 0;
  // A part may replace only a file this job wrote: the names are checked before any part
  // is written.
  std::string taken;
  if (!SplitPartNamesFree(targetPath, parts, count, taken)) {
    FailureReason = "not written: " + taken + " exists and was not written by this run; no part was written";
    result = false;
  }
  for (const std::string_view cut : result ? parts : std::vector<std::string_view>()) {
    part.assign(cut);
    TrimInPlace(part, FileSplit.FileSplitOptTrimBegin, FileSplit.FileSplitOptTrimEnd);
    if (FileSplit.FileSplitOptMinChars > 0 && CountCharacters(part) < FileSplit.FileSplitOptMinChars) continue;
    const std::string numberText = SplitPartNumberText(number, count);
    std::string name = SplitPartName(targetPath, numberText, count, FileSplit.FileSplitOptNumberFilesOnlyIfNecessary);
    const bool contentPlaceholders = placeholders;
    if (actionsAfter) {
      // Each part is read afresh, so that the line-break step converts every one.
      SetWorkingText(std::move(part));
      ResetFirstReadStates();
      (void)RunActions();
      (void)SetRepresentation(repText, false);
      part = TakeWorkingText();
    }
    if (contentPlaceholders && part.find("%part_") != std::string::npos)
      part = ReplacePartPlaceholders(part, numberText, count);
    PrepareOutputFileName(name);
    if (FileSplit.FileSplitOptNumberFilesOnlyIfNecessary && PathExists(name)) {
      name = AddFileNameSuffix(targetPath, "-" + numberText);
      PrepareOutputFileName(name);
    }
    bool written = false;
    if (kind == okText || kind == okImage) {
      written = WriteByKind(kind, part, name, codePage, writeBom);
    } else {
      SetWorkingText(std::move(part));
      written = WriteByKind(kind, {}, name, codePage, writeBom);
      (void)SetRepresentation(repText, false);
    }
    RestoreFileDates(name);
    if (!written) {
      result = false;
      break;
    }
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0) {
      writtenFiles_.emplace(static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino));
    }
    ++SplitPartsWritten;
    ++number;
  }
  if (asideIsLoaded) {
    workingText_.clear();
    workingIsLoaded_ = true;
  } else {
    SetWorkingText(std::move(setAside));
  }
  return result;
}

}  // namespace orv
