#include "conversion/morvel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "codepages/catalogue.h"
#include "codepages/coverage.h"
#include "conversion/split_planner.h"
#include "core/filetimes.h"
#include "core/paths.h"
#include "textfiles/detail/file_io.h"
#include "textfiles/detection.h"
#include "textfiles/dispatch.h"
#include "textfiles/linebreaks.h"
#include "textfiles/textfile.h"

namespace orv {

namespace {

// Sets the flag for the lifetime of the guard and clears it on every way out.
class FlagGuard {
 public:
  explicit FlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagGuard() { flag_ = false; }
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;

 private:
  bool& flag_;
};

// Looks for a byte order mark alone, for a file whose code page is given: the signatures
// are tested on the first bytes, so the scan of the content stops at once. A mark sets
// the detected code page and mark; false when the file exists but cannot be read.
bool DetectMarkOnly(const std::string& path, std::int32_t source, TCodePageManagerObj& codePage) {
  TextFileStatus status = TextFileStatus::Ok;
  const bool hasMark = TextFileHasMark(path, source, &status);
  if (status != TextFileStatus::Ok && status != TextFileStatus::NotFound) return false;
  if (hasMark) {
    codePage.SetDetectedCodePage(source);
    codePage.SetDetectedBom(true);
  }
  return true;
}

// Every answer of DetectLineBreakInText.
constexpr LineBreakId kDetectableLineBreaks[] = {kLineBreakUnknown, kLineBreakCrLf, kLineBreakLf,  kLineBreakCr,
                                                 kLineBreakNl,      kLineBreakFf,   kLineBreakNel, kLineBreakLs,
                                                 kLineBreakPs,      kLineBreakVt};

// Device, inode, size and modification time of a file; false when it cannot be seen.
std::array<std::int64_t, 4> MorvelFileStateOf(const struct stat& st) {
  return {static_cast<std::int64_t>(st.st_dev), static_cast<std::int64_t>(st.st_ino),
          static_cast<std::int64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// The status of a file with its times; false when it cannot be seen.
bool MorvelStatx(const std::string& path, struct statx& sx) {
  return textfiles::detail::StatxFile(path, STATX_BASIC_STATS | STATX_BTIME, sx);
}

// The facts of a statx answer that stat gives as well.
struct stat MorvelStatOfStatx(const struct statx& sx) {
  struct stat st {};
  st.st_dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  st.st_ino = static_cast<ino_t>(sx.stx_ino);
  st.st_mode = sx.stx_mode;
  st.st_size = static_cast<off_t>(sx.stx_size);
  st.st_mtim.tv_sec = static_cast<time_t>(sx.stx_mtime.tv_sec);
  st.st_mtim.tv_nsec = static_cast<long>(sx.stx_mtime.tv_nsec);
  return st;
}

bool FileState(const std::string& path, std::array<std::int64_t, 4>& state) {
  struct statx sx {};
  // The source of a conversion is looked at through its descriptor; its name must still
  // lead to it.
  if (!MorvelStatx(path, sx) || !textfiles::detail::SourceStillNamed(path)) return false;
  state = MorvelFileStateOf(MorvelStatOfStatx(sx));
  return true;
}

// Why a file seen as st cannot be loaded: no regular file or larger than a load may hold.
// Empty when it may be loaded.
std::string MorvelStatObstacle(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  if (static_cast<std::int64_t>(st.st_size) > textfiles::detail::MaxLoadSize()) {
    return "the file is too large to convert (" + std::to_string(st.st_size) + " bytes; at most " +
           std::to_string(textfiles::detail::MaxLoadSize()) + ")";
  }
  return {};
}

// The reason a file cannot be opened for reading; empty when it can.
std::string MorvelOpenObstacle(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  return {};
}

// Why a file cannot be loaded before any byte is read: missing, no regular file, not
// readable or larger than a load may hold. Empty when it may be loaded.
std::string LoadObstacle(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
  std::string obstacle = MorvelStatObstacle(st);
  return obstacle.empty() ? MorvelOpenObstacle(path) : obstacle;
}

}  // namespace

TMorvelObj::TMorvelObj()
    : codePage_(kCodePageAuto, kCodePageKeep, kBomModeKeep),
      lineBreaks_(kLineBreakAuto, kLineBreakKeep),
      csvParams_(kCsvAuto, kCsvKeep, kCsvAuto, kCsvKeep, false, false, true) {
  docCSV_.OnCallBackEdit = [this](std::int32_t id, std::string& content) { EditCSVCellCallback(id, content); };
  docDOM_.OnCallBackEdit = [this](std::int32_t id, std::string& content) { EditDOMNodeCallback(id, content); };
}

TMorvelObj::~TMorvelObj() = default;

void TMorvelObj::AddReadLoss(TStrArray& characters) {
  const std::string replacement("\xEF\xBF\xBD (U+FFFD)");
  if (std::find(characters.begin(), characters.end(), replacement) == characters.end())
    characters.insert(characters.begin(), replacement);
}

bool TMorvelObj::LoadFile(std::string_view sourcePath) {
  loaded_ = false;
  try {
    const std::string path(sourcePath);
    // One status gives the stamps, taken before the file is read (which may move its access
    // time), and what decides whether it may be loaded.
    struct statx sx {};
    sourceTimesValid_ = MorvelStatx(path, sx) && !S_ISDIR(sx.stx_mode);
    sourceTimes_ = sourceTimesValid_ ? FileTimesOf(sx) : TFileTimes{};
    if (!sourceTimesValid_) {
      FailureReason = LoadObstacle(path);
      if (FailureReason.empty()) FailureReason = "read error";
      return false;
    }
    FileName = path;

    loadedText_.clear();
    deferredLoad_ = false;
    workingText_.clear();
    workingIsLoaded_ = false;
    workingLines_.clear();
    linesDeferred_ = false;
    linesFinalBreak_ = false;
    linesNone_ = false;
    linesJoined_.clear();
    representation_ = repText;

    codePage_.SetDetectedCodePage(kCodePageNotDetected);
    codePage_.SetDetectedBom(false);
    codePage_.SetDetectedSevenBit(true);
    BytesReplacedOnRead = 0;
    // Nothing is read of a file that cannot be loaded whole. Whether it can be opened is
    // asked only when a read failed: the read opens it anyway.
    const struct stat st = MorvelStatOfStatx(sx);
    FailureReason = MorvelStatObstacle(st);
    if (!FailureReason.empty()) return false;
    sourceState_ = MorvelFileStateOf(st);
    // Bytes of a code page without a decoder are only ever copied as they are.
    const auto noDecoder = [&](std::int32_t page) {
      FailureReason =
          "no text can be read in " + GetCodePageIsoName(page, true, true) + " (its bytes are only kept as they are)";
      return false;
    };
    const auto readFailed = [&] {
      FailureReason = MorvelOpenObstacle(path);
      if (FailureReason.empty()) FailureReason = "read error";
      return false;
    };
    FailureReason = "read error";
    const std::int32_t source = codePage_.SourceCodePage();
    // Bytes read in a page without a decoder (binary, keep) are no text: their line breaks
    // and byte order mark cannot be changed, and editing them as single bytes would break a
    // text of several bytes a character.
    if (source != kCodePageAuto && !CodePageHasDecoder(source) &&
        (lineBreaks_.Write().LineBreakType() != kLineBreakKeep || codePage_.BomMode() != kBomModeKeep)) {
      FailureReason = "no text can be read in " + GetCodePageIsoName(source, true, true) +
                      ", so its line breaks and byte order mark cannot be changed (its bytes are only kept as they are)";
      return false;
    }
    if (sourceState_[2] < StreamFromBytes) {
      // Loaded whole: one read gives the code page (or, for a given one, the mark alone)
      // and the text.
      TextFileDetection detection;
      const TextFileStatus read =
          ReadDetectedTextFile(path, source, detection, loadedText_, codePage_.TargetCodePage(), &BytesReplacedOnRead);
      if (!detection.ok) return readFailed();
      if (source == kCodePageAuto || detection.hasBom) {
        codePage_.SetDetectedCodePage(detection.codePage);
        codePage_.SetDetectedBom(detection.hasBom);
      }
      if (read != TextFileStatus::Ok) {
        loadedText_.clear();
        if (read == TextFileStatus::NoDecoder) return noDecoder(detection.codePage);
        return readFailed();
      }
    } else {
      // A given source code page leaves only the mark to detect.
      if (source == kCodePageAuto ? !codePage_.DetectFile(path) : !DetectMarkOnly(path, source, codePage_))
        return readFailed();
      const std::int32_t readWith = source == kCodePageAuto ? codePage_.DetectedCodePage() : source;
      // Keep writes a file read as US-ASCII in UTF-8 only when it holds 7-bit bytes alone.
      if (readWith == 0 && codePage_.TargetCodePage() == kCodePageKeep) {
        TextScanRequest request;
        request.readLosses = true;
        request.writeCodePage = 0;
        TextStreamFacts facts;
        if (ScanTextFile(path, 0, request, facts) != TextFileStatus::Ok) return readFailed();
        codePage_.SetDetectedSevenBit(facts.bytesReplaced == 0);
      }
      if (DeferLoad(path, readWith, source != kCodePageAuto)) {
        loaded_ = true;
        FailureReason.clear();
        return true;
      }
      const TextFileStatus read =
          ReadTextFile(path, readWith, 0, 0, loadedText_, codePage_.TargetCodePage(), &BytesReplacedOnRead);
      if (read != TextFileStatus::Ok) {
        loadedText_.clear();
        if (read == TextFileStatus::NoDecoder) return noDecoder(readWith);
        return readFailed();
      }
    }
    // Keep (4) then means the code page the file was read with.
    if (source != kCodePageAuto) codePage_.SetDetectedCodePage(source);
    if (codePage_.DetectedCodePage() == 0 && BytesReplacedOnRead > 0) codePage_.SetDetectedSevenBit(false);

    workingIsLoaded_ = !JoinMode();
    lineBreaks_.SetLineBreakOldFile(DetectLineBreakInText(loadedText_));
    lineBreaks_.SetFirstReadDone(false);
    csvParams_.FirstReadDone = false;
    csvParams_.FieldSeparator().SetFirstReadDone(false);
    csvParams_.QuoteCharacter().SetFirstReadDone(false);
    loaded_ = true;
    if (JoinMode()) {
      // The list's first entry starts a new joined text, also after a run that never
      // reached its last entry.
      if (fileListInfo_.Index == 0) {
        joinedText_.clear();
        joinFailure_.clear();
        joinCharactersReplaced_ = false;
      }
      const std::int32_t page = codePage_.DetectedCodePage();
      joinCodePagesDiffer_ = fileListInfo_.Index != 0 && (joinCodePagesDiffer_ || page != joinFirstCodePage_);
      if (fileListInfo_.Index == 0) joinFirstCodePage_ = page;
      const bool failedBefore = !joinFailure_.empty();
      AppendJoinedFile(loadedText_);
      if (!failedBefore && !joinFailure_.empty()) joinFailure_ = path + ": " + joinFailure_;
    }
    FailureReason.clear();
    return true;
  } catch (...) {
    loadedText_.clear();
    deferredLoad_ = false;
    workingText_.clear();
    workingIsLoaded_ = false;
    return false;
  }
}

bool TMorvelObj::DeferLoad(const std::string& path, std::int32_t readWith, bool given) {
  // The file was seen a regular one of this size just before it was detected.
  const std::int64_t size = sourceState_[2];
  if (size < StreamFromBytes) return false;
  // A file larger than a load may hold fails to load, as it always did.
  if (size > textfiles::detail::MaxLoadSize()) return false;
  // Without a decoder the load decides what happens.
  if (!CodePageHasDecoder(readWith)) return false;
  // The states as a full load leaves them; restored when the file is read after all.
  const std::int32_t detectedBefore = codePage_.DetectedCodePage();
  const LineBreakId lineBreakBefore = lineBreaks_.LineBreakOldFile();
  const bool firstReadBefore = lineBreaks_.FirstReadDone();
  // Keep (4) then means the code page the file is read with.
  if (given) codePage_.SetDetectedCodePage(readWith);
  lineBreaks_.SetLineBreakOldFile(kLineBreakUnknown);
  lineBreaks_.SetFirstReadDone(false);
  deferredLineBreakKnown_ = false;
  workingIsLoaded_ = true;
  deferredPath_ = path;
  deferredCodePage_ = readWith;
  deferredWriteCodePage_ = codePage_.TargetCodePage();
  deferredLoad_ = true;
  if (!CanStreamSave() && !CanStreamSplit()) {
    if (given) codePage_.SetDetectedCodePage(detectedBefore);
    lineBreaks_.SetLineBreakOldFile(lineBreakBefore);
    lineBreaks_.SetFirstReadDone(firstReadBefore);
    workingIsLoaded_ = false;
    deferredLoad_ = false;
    return false;
  }
  csvParams_.FirstReadDone = false;
  csvParams_.FieldSeparator().SetFirstReadDone(false);
  csvParams_.QuoteCharacter().SetFirstReadDone(false);
  return true;
}

void TMorvelObj::ReadDeferredText() noexcept {
  if (!deferredLoad_) return;
  deferredLoad_ = false;
  if (ReadTextFile(deferredPath_, deferredCodePage_, 0, 0, loadedText_, deferredWriteCodePage_, &BytesReplacedOnRead) !=
      TextFileStatus::Ok) {
    loadedText_.clear();
    loaded_ = false;
    return;
  }
  lineBreaks_.SetLineBreakOldFile(DetectLineBreakInText(loadedText_));
}

bool TMorvelObj::ScanDeferredLineBreak() noexcept {
  if (!deferredLoad_ || deferredLineBreakKnown_) return deferredLoad_;
  try {
    TextScanRequest request;
    request.lineBreak = true;
    request.writeCodePage = deferredWriteCodePage_;
    TextStreamFacts facts;
    if (ScanTextFile(deferredPath_, deferredCodePage_, request, facts) != TextFileStatus::Ok || facts.tooLong)
      return false;
    lineBreaks_.SetLineBreakOldFile(facts.lineBreak);
    deferredLineBreakKnown_ = true;
    return true;
  } catch (...) {
    return false;
  }
}

void TMorvelObj::ResolveDeferredLineBreak() noexcept {
  if (deferredLoad_ && !deferredLineBreakKnown_ && !ScanDeferredLineBreak()) ReadDeferredText();
}

bool TMorvelObj::MayNeedLineBreakStep() const {
  if (deferredLoad_ && !deferredLineBreakKnown_) {
    // Whatever line break the rest of the file turns out to have.
    TLineBreakManagerObj anyFile = lineBreaks_;
    for (const LineBreakId id : kDetectableLineBreaks) {
      anyFile.SetLineBreakOldFile(id);
      if (anyFile.NeedsConversion()) return true;
    }
    return false;
  }
  return lineBreaks_.NeedsConversion();
}

bool TMorvelObj::NothingButConversion() const {
  // The actions, numbering and joins need the whole text.
  if (representation_ != repText || !workingIsLoaded_ || HasCSVActions()) return false;
  if (Numbering.PlaceholdersActive || JoinMode()) return false;
  if (XMLActions.AnyAction() || FormatCSV.AnyAction()) return false;
  // Placeholders in the target path read the content, and so do action lists.
  if (ReferencesInFileNamesActive || HasRunnableActionLists()) return false;
  if (TextActions.AnyOn() || LineActions.AnyOn()) return false;
  return CanStreamTextFile(deferredCodePage_, codePage_.GetTargetCodePage());
}

bool TMorvelObj::CanStreamSplit() const {
  // Parts cut by lines or characters alone, the line breaks kept.
  if (!SplitMode() || !AnySplitMethodInForce(FileSplit) || !TSplitPlanner::Handles(FileSplit)) return false;
  return NothingButConversion() && !MayNeedLineBreakStep();
}

bool TMorvelObj::CanStreamSave() const {
  // Splits need the whole text; so do line breaks cut at several alternatives or into
  // fixed lengths.
  if (SplitMode() || !NothingButConversion()) return false;
  TLineBreakManagerObj anyFile = lineBreaks_;
  const auto streams = [&] { return !anyFile.NeedsConversion() || anyFile.CanSplitLines(); };
  if (deferredLineBreakKnown_) return streams();
  for (const LineBreakId id : kDetectableLineBreaks) {
    anyFile.SetLineBreakOldFile(id);
    if (!streams()) return false;
  }
  return true;
}

bool TMorvelObj::StreamSave(std::string_view targetPath, TConversionResult& result) {
  // The line-break step replaces one line break by another in a single pass, as a text cut
  // into lines and joined again; which ones may depend on the line break of the whole file.
  const auto stepsFor = [this](LineBreakId fileLineBreak, TextStreamSteps& steps) {
    TLineBreakManagerObj lineBreaks = lineBreaks_;
    lineBreaks.SetLineBreakOldFile(fileLineBreak);
    const bool convert = lineBreaks.NeedsConversion();
    steps.lineBreakFrom = convert ? lineBreaks.GetCurrentChars(false) : std::string();
    steps.lineBreakTo = convert ? lineBreaks.GetWriteChars() : std::string();
  };
  const std::int32_t target = codePage_.GetTargetCodePage();
  const bool withBom = codePage_.GetWriteBom();
  const bool changing = codePage_.IsChanging();
  const bool unchangedUnlessBreaks = SaveOnlyIfChanged && !changing;
  const bool lossCheck = CanStoreWithoutLossCheck && !IsUnicodeCodePage(target, true);
  // Bytes the source code page does not define are asked about as unstorable characters are.
  const bool readLossCheck = CanStoreWithoutLossCheck && CodePageCanReadWithLosses(deferredCodePage_, target);
  // A pass before the write needs the steps, so the line break of the file first; a plain
  // conversion finds it on the way and starts again in the rare file where it changes the steps.
  const bool lineBreakPending = !deferredLineBreakKnown_ && MayNeedLineBreakStep();
  if (lineBreakPending && (unchangedUnlessBreaks || lossCheck || readLossCheck) && !ScanDeferredLineBreak())
    return false;
  const bool findOnTheWay = !deferredLineBreakKnown_;
  TextStreamSteps steps;
  stepsFor(lineBreaks_.LineBreakOldFile(), steps);
  const auto breaksChange = [](const TextStreamSteps& s) {
    return !s.lineBreakFrom.empty() && s.lineBreakFrom != s.lineBreakTo;
  };
  const auto lineStepDone = [&] {
    if (!lineBreaks_.NeedsConversion()) return;
    lineBreaks_.SetFirstReadDone(true);
    lineBreaks_.SetLastResultExplode(true);
    lineBreaks_.SetLastResultImplode(true);
  };

  // One pass over the source before anything is written, when the result or the question
  // depends on the text.
  if (unchangedUnlessBreaks && !breaksChange(steps)) {
    lineStepDone();
    result = crUnchanged;
    return true;
  }
  // The text is written back unchanged in its code page with its mark: the file's own bytes.
  // The file's line break is found as a stream finds it on the way.
  const auto unchangedBytes = [&] {
    (void)ScanDeferredLineBreak();
    lineStepDone();
    result = SaveUnchangedBytes(targetPath);
    (void)EndStreamedSave(TextFileStatus::Ok, true);
    return true;
  };
  if (!changing && (deferredLineBreakKnown_ ? !breaksChange(steps) : !MayNeedLineBreakStep())) return unchangedBytes();
  if (lossCheck || readLossCheck || unchangedUnlessBreaks) {
    TextScanRequest request;
    request.readLosses = readLossCheck;
    request.writeCodePage = target;
    request.lineBreakReplaced = !changing;
    request.lineBreakFrom = steps.lineBreakFrom;
    request.lineBreakTo = steps.lineBreakTo;
    request.coverageCodePage = lossCheck ? target : -1;
    request.coverageLimit = kLossyListLimit;
    TextStreamFacts facts;
    const TextFileStatus scanned = ScanTextFile(deferredPath_, deferredCodePage_, request, facts);
    if (facts.tooLong) return false;
    if (scanned != TextFileStatus::Ok) {
      deferredLoad_ = false;
      loaded_ = false;
      workingIsLoaded_ = false;
      result = crLoadingFailed;
      return true;
    }
    if (unchangedUnlessBreaks && facts.lineBreaksReplaced == 0) {
      lineStepDone();
      result = crUnchanged;
      return true;
    }
    if (!changing && facts.lineBreaksReplaced == 0) return unchangedBytes();
    TStrArray lost = lossCheck ? facts.unstorable : TStrArray();
    if (readLossCheck && facts.bytesReplaced > 0) AddReadLoss(lost);
    if (!lost.empty() && !AskBeforeLoss(targetPath, target, lost)) {
      lineStepDone();
      result = crCanceledLossy;
      return true;
    }
  }
  steps.replacement = codePage_.ReplacementForNonStorableChars();

  std::string path(targetPath);
  PrepareOutputFileName(path);
  TextFileStatus readStatus = TextFileStatus::Ok;
  TextStreamFacts facts;
  // In its own code page and mark the text changes only where a line break is replaced:
  // without one, the target gets the file's own bytes, as a whole text unchanged does
  // (bytes the page cannot read stay).
  steps.ownBytesUnlessBreaksReplaced = !changing;
  const bool written = StreamTextFile(deferredPath_, deferredCodePage_, path, target, withBom, steps, findOnTheWay,
                                      readStatus, facts, lineBreakPending ? stepsFor : LineBreakStepsFor());
  if (facts.tooLong) return false;
  if (findOnTheWay) lineBreaks_.SetLineBreakOldFile(facts.lineBreak);
  if (facts.ownBytes) {
    deferredLineBreakKnown_ = true;  // the stream read the whole text
    return unchangedBytes();
  }
  BytesReplacedOnRead = facts.bytesReplaced;
  // As the whole-file write reports it: the text held characters the target cannot store.
  if (written && readStatus == TextFileStatus::Ok && !IsUnicodeCodePage(target, true) && target != kCodePageUtf7Ansi)
    CharactersReplaced = facts.charactersReplaced > 0;
  // The steps the text was written with.
  stepsFor(lineBreaks_.LineBreakOldFile(), steps);
  lineStepDone();
  if (const auto failed = EndStreamedSave(readStatus, written)) {
    result = *failed;
  } else {
    RestoreFileDates(path);
    result = (changing || (breaksChange(steps) && facts.lineBreaksReplaced > 0)) ? crWrittenWithChanges : crUnchanged;
  }
  return true;
}

std::optional<TConversionResult> TMorvelObj::EndStreamedSave(TextFileStatus readStatus, bool written) {
  // The text was never held, and the source may now be a file written.
  deferredLoad_ = false;
  loaded_ = false;
  workingIsLoaded_ = false;
  if (readStatus != TextFileStatus::Ok) {
    FailureReason = "read error";
    return crLoadingFailed;
  }
  if (!written) return crWriteFailed;
  return std::nullopt;
}

TConversionResult TMorvelObj::SaveFile(std::string_view targetPath) {
  const FlagGuard inSave(inSaveFile_);
  FailureReason.clear();
  CharactersReplaced = false;
  // The target replaces nothing when the source changed since it was read.
  textfiles::detail::WriteChecks checks;
  bool sourceChanged = false;
  checks.beforeReplace = [this, &sourceChanged] {
    std::array<std::int64_t, 4> now{};
    sourceChanged = !FileState(FileName, now) || now != sourceState_;
    return !sourceChanged;
  };
  // A new file is as private as its source. A join's entry before the last writes nothing.
  struct statx sourceStat {};
  const bool writesNothing = JoinMode() && !fileListInfo_.IsLast;
  if (!writesNothing && MorvelStatx(FileName, sourceStat)) {
    checks.newFileMode = static_cast<int>(sourceStat.stx_mode & 0777);
  }
  const textfiles::detail::ScopedWriteChecks scoped(std::move(checks));
  const bool wasLoaded = loaded_;
  const TConversionResult result = SaveChecked(targetPath);
  if (result != crWriteFailed && result != crLoadingFailed) return result;
  std::array<std::int64_t, 4> now{};
  // A write that failed on its own (a full disk while a file was rewritten in place) has
  // changed the file's time itself: its own reason is given then.
  const bool writeFailedItself =
      result == crWriteFailed && !sourceChanged && !textfiles::detail::LastWriteFailure().empty();
  if (sourceChanged || (wasLoaded && !writeFailedItself && (!FileState(FileName, now) || now != sourceState_))) {
    FailureReason = "the file changed while it was converted; nothing was written";
  } else if (FailureReason.empty() && result == crLoadingFailed) {
    FailureReason = wasLoaded ? "read error" : "not loaded";
  } else if (FailureReason.empty()) {
    // The write failed: the reason names the file that was not written, unless that is the
    // source the caller names anyway or the reason names it already.
    std::string target(targetPath);
    PrepareOutputFileName(target);
    const std::string absolute = MakeAbsolutePath(target);
    if (!absolute.empty()) target = absolute;
    FailureReason = textfiles::detail::LastWriteFailure();
    if (target != FileName && FailureReason.find(target) == std::string::npos)
      FailureReason = target + ": " + FailureReason;
  }
  return result;
}

TConversionResult TMorvelObj::SaveChecked(std::string_view targetPath) {
  try {
    if (!loaded_) return crLoadingFailed;
    if (deferredLoad_ && StreamingAllowed(targetPath) && CanStreamSave()) {
      TConversionResult streamed = crUnchanged;
      if (StreamSave(targetPath, streamed)) return streamed;
    }
    if (deferredLoad_ && OutputKindFromExtension(targetPath) == okText && CanStreamSplit()) {
      TConversionResult streamed = crUnchanged;
      if (StreamSplit(targetPath, streamed)) return streamed;
    }
    ReadDeferredText();
    if (!loaded_) return crLoadingFailed;
    const bool join = JoinMode();
    const bool split = SplitMode();
    if (join) {
      // The joined text is written once, at the run's last entry.
      if (!fileListInfo_.IsLast) return crUnchanged;
      SetWorkingText(std::move(joinedText_));
      joinedText_.clear();
      if (std::exchange(joinCharactersReplaced_, false)) CharactersReplaced = true;
      if (!joinFailure_.empty()) {
        FailureReason = std::exchange(joinFailure_, std::string());
        return crActionsFailed;
      }
    }
    const bool runActions =
        (!join && !split) || (join && FileJoin.FileJoinActionsAfter) || (split && FileSplit.FileSplitOptActionsBefore);
    if (runActions && !RunActions()) return crActionsFailed;
    const TOutputKind kind = OutputKindFromExtension(targetPath);
    if ((kind == okText || kind == okImage || split) && !SetRepresentation(repText, false)) {
      if (FailureReason.empty())
        FailureReason =
            representationFailure_.empty() ? "the content could not be made into text again" : representationFailure_;
      return crActionsFailed;
    }

    std::int32_t target = WriteCodePage();
    const bool withBom = codePage_.GetWriteBom();
    const bool changing = codePage_.IsChanging();
    const std::string_view text = representation_ == repText ? WorkingText() : std::string_view();
    // Files joined from different code pages: keeping "the" code page means one that stores
    // the whole joined text, the last file's when it does, else UTF-8.
    if (join && joinCodePagesDiffer_ && codePage_.TargetCodePage() == kCodePageKeep &&
        !IsUnicodeCodePage(target, true)) {
      TStrArray lost;
      if (!CheckCodePageCoverage(target, text, lost, 1, true)) target = kCodePageUtf8;
    }
    const bool sameContent = representation_ == repText && (workingIsLoaded_ || text == loadedText_);
    if (SaveOnlyIfChanged && kind == okText && !split && !changing && sameContent) {
      BytesReplacedOnRead = 0;
      return crUnchanged;
    }
    // Written back unchanged in its code page with its mark: the file's own bytes, so that
    // bytes the page cannot read are kept rather than written as its substitute.
    if (kind == okText && !split && !join && !changing && sameContent) return SaveUnchangedBytes(targetPath);

    if (kind != okText && !split) {
      std::string path(targetPath);
      PrepareOutputFileName(path);
      const bool written = WriteByKind(kind, text, path, target, withBom);
      RestoreFileDates(path);
      return written ? crWrittenAsExport : crWriteFailed;
    }

    if (kind == okText && CanStoreWithoutLossCheck) {
      TStrArray characters;
      if (!IsUnicodeCodePage(target, true) && CheckCodePageCoverage(target, text, characters, kLossyListLimit, true))
        characters.clear();
      if (BytesReplacedOnRead > 0) AddReadLoss(characters);
      if (!characters.empty() && !AskBeforeLoss(targetPath, target, characters)) return crCanceledLossy;
    }

    if (split) {
      splitActionsFailed_ = false;
      if (!SaveSplitParts(targetPath, target, withBom)) return splitActionsFailed_ ? crActionsFailed : crWriteFailed;
      if (kind != okText) return crWrittenAsExport;
      // Parts under new names are written even when their text is the loaded one.
      const bool partsWritten = SplitPartsWritten > 0 && AnySplitMethodInForce(FileSplit);
      return (!changing && sameContent && !partsWritten) ? crUnchanged
                                                         : (join ? crWrittenAsExport : crWrittenWithChanges);
    }
    std::string path(targetPath);
    PrepareOutputFileName(path);
    if (!IsUnicodeCodePage(target, true) && target != kCodePageUtf7Ansi) {
      TStrArray characters;
      // An export may have replaced characters its format cannot hold already.
      if (!CheckCodePageCoverage(target, text, characters, 1, true) && !characters.empty()) CharactersReplaced = true;
    }
    if (!WriteTextFile(text, path, target, withBom, false, codePage_.ReplacementForNonStorableChars()))
      return crWriteFailed;
    RestoreFileDates(path);
    if (!changing && sameContent) return crUnchanged;
    return join ? crWrittenAsExport : crWrittenWithChanges;
  } catch (...) {
    // Nothing reaches the disk but through the atomic writer, so nothing was changed.
    return crWriteFailed;
  }
}

TConversionResult TMorvelObj::SaveUnchangedBytes(std::string_view targetPath) {
  std::string path(targetPath);
  PrepareOutputFileName(path);
  TextFileStatus readStatus = TextFileStatus::Ok;
  const bool written = CopyTextFileBytes(FileName, path, readStatus);
  BytesReplacedOnRead = 0;
  CharactersReplaced = false;
  if (readStatus != TextFileStatus::Ok) {
    FailureReason = "read error";
    return crLoadingFailed;
  }
  if (!written) return crWriteFailed;
  RestoreFileDates(path);
  return crUnchanged;
}

bool TMorvelObj::AskBeforeLoss(std::string_view targetPath, std::int32_t targetCodePage, const TStrArray& characters) {
  if (ProgressDialogRef != nullptr &&
      !ProgressDialogRef->AskLossyEncoding(GetCodePageIsoName(targetCodePage, true, true), characters))
    return false;
  if (OnCanStoreLossless) {
    std::string replacement(kNoReplacement);
    const std::int32_t reply =
        OnCanStoreLossless(targetPath, static_cast<std::uint32_t>(targetCodePage), characters, replacement);
    if (reply != kLossyReplyYes && reply != kLossyReplyYesToAll) return false;
    if (reply == kLossyReplyYesToAll) CanStoreWithoutLossCheck = false;
    if (replacement != kNoReplacement) codePage_.SetReplacementForNonStorableChars(replacement);
  }
  return true;
}

std::string TMorvelObj::ReadLossWarning() const {
  if (BytesReplacedOnRead <= 0) return {};
  const bool one = BytesReplacedOnRead == 1;
  return std::to_string(BytesReplacedOnRead) + (one ? " byte sequence that is" : " byte sequences that are") +
         " not valid " + GetCodePageIsoName(codePage_.DetectedCodePage(), true, true) + (one ? " was" : " were") +
         " read as U+FFFD";
}

void TMorvelObj::PrepareOutputFileName(std::string& path) {
  if (ReferencesInFileNamesActive) ExpandReferencesInPath(path);
}

void TMorvelObj::RestoreFileDates(std::string_view path) const {
  if (!KeepDateOfOriginalFile || !sourceTimesValid_) return;
  struct timespec times[2]{};
  // The access time as the list found it: the run's own reading has moved it since.
  const bool listed = fileListInfo_.HasAccessedTime;
  times[0].tv_sec = static_cast<time_t>(listed ? fileListInfo_.AccessedSeconds : sourceTimes_.Accessed.Seconds);
  times[0].tv_nsec = listed ? fileListInfo_.AccessedNanoseconds : sourceTimes_.Accessed.Nanoseconds;
  times[1].tv_sec = static_cast<time_t>(sourceTimes_.Modified.Seconds);
  times[1].tv_nsec = sourceTimes_.Modified.Nanoseconds;
  (void)textfiles::detail::SetWrittenFileTimes(path, times);
}

}  // namespace orv
