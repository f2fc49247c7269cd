#include "app/conversion_run.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "app/conversion_options.h"
#include "codepages/coverage.h"
#include "conversion/morvel.h"
#include "core/enums.h"
#include "filelist/file_list.h"
#include "settingsui/save_settings.h"
#include "settingsui/settings_container.h"
#include "textfiles/detail/file_io.h"
#include "textfiles/detail/folder_walk.h"
#include "textfiles/detail/recovery_copies.h"
#include "textfiles/detail/source_file.h"
#include "textfiles/dispatch.h"
#include "textfiles/textfile.h"

namespace orv {
namespace {

// The message of the exception being handled; "unknown error" for one that is not a
// standard exception.
std::string ExceptionMessage() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

// What a file holds in place of each character its code page cannot store: the replacement
// as the code page's encoder writes it (each character of it the page cannot store either
// is the page's substitute).
std::string WrittenReplacement(const TMorvelObj& engine) {
  const std::string& replacement = engine.CodePage().ReplacementForNonStorableChars();
  if (replacement.empty()) return replacement;
  const std::int32_t target = engine.CodePage().GetTargetCodePage();
  return DecodeBytesToText(target, EncodeTextToBytes(StorableReplacement(target, replacement), target, false));
}

// Why a file the text-only test refuses is not converted.
constexpr const char* kConversionRunNotText = "not a text file; filter-onlytextfiles=0 converts it";

// Batch runs convert in parallel only from this many files on; files above the size limit
// are converted one after the other, so that at most one large text is in memory.
constexpr std::int64_t kParallelMinimumFiles = 32;
constexpr std::int64_t kParallelMaximumFileSize = 16 << 20;
constexpr unsigned kMaximumThreads = 8;

// Why the folder of a target cannot be made: a part of it that is a file, or the error of
// creating the first missing folder (folderFailed set then). When no reason is found, the
// target is named.
std::string ConversionRunFolderProblem(const std::string& target, bool& folderFailed) {
  folderFailed = true;
  const std::string noReason = target + ": no file can be made there";
  const auto none = [&] {
    folderFailed = false;
    return noReason;
  };
  const std::size_t slash = target.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return none();
  const std::string folder = target.substr(0, slash);
  std::string refusal;
  const textfiles::detail::UniqueFd opened(
      textfiles::detail::OpenFolderByParts(folder, textfiles::detail::FolderWalk{false, "written"}, refusal));
  if (!opened && textfiles::detail::IsLinkRefusal(refusal)) return refusal;
  for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    const std::string part = folder.substr(0, end);
    struct stat st {};
    if (::stat(part.c_str(), &st) != 0) {
      if (errno != ENOENT) {
        folderFailed = errno != ENAMETOOLONG;  // a name too long is no name
        return part + ": " + std::strerror(errno);
      }
      const std::size_t up = part.find_last_of('/');
      const std::string parent = up == std::string::npos ? "." : (up == 0 ? "/" : part.substr(0, up));
      if (::faccessat(AT_FDCWD, parent.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        return "cannot create the folder " + part + ": " + std::strerror(errno);
      }
      // Permissions that allow it, on a file system that refuses it (read-only, /proc):
      // the folder could not be made a moment ago, and making it again tells why.
      if (::mkdir(part.c_str(), 0777) != 0) return "cannot create the folder " + part + ": " + std::strerror(errno);
      (void)::rmdir(part.c_str());
      return none();
    }
    if (!S_ISDIR(st.st_mode)) return part + " is not a folder: " + std::strerror(ENOTDIR);
    if (end == std::string::npos) return none();
  }
}

}  // namespace

// One entry of a planned batch run.
struct TConversionPlanEntry {
  std::int64_t index = 0;
  std::string source;
  std::string target;          // as the save settings made it
  std::string writtenTarget;   // after the engine's cleaning: the file actually written
  TFileListViewEntryInfo info;
  std::int32_t status = 0;     // 0 while still to be converted
  std::string error;           // the text of an exception, or why the entry failed
  bool replaced = false;       // characters were replaced
  std::string replacedBy;      // what was written in their place
  std::string readWarning;     // the source was read with losses
  std::string deleteError;     // why the source could not be deleted after it was written
  std::string leftovers;       // the temporary files a killed run left beside it
  TStrArray orphans;           // what a killed run left in its target's folder of files now missing
  std::string writeWarning;    // what the write had to be warned of
  bool large = false;
  textfiles::detail::ListedFile listed;
};

namespace {

// Names the file a path stands for, so that two spellings of one file (links, "." and "..",
// hard links, a folder mounted twice) compare equal: device and inode of an existing file;
// for a file still to be made, the device and inode of its nearest existing folder (looked
// up once per folder) and the rest of the path.
class TFileIdentities {
 public:
  std::string Of(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return InodeText(st);
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    auto [it, added] = folders_.try_emplace(folder);
    if (added) it->second = FolderIdentity(folder);
    return "p" + it->second + "/" + name;
  }

 private:
  static std::string InodeText(const struct stat& st) {
    return "i" + std::to_string(static_cast<std::uint64_t>(st.st_dev)) + ":" +
           std::to_string(static_cast<std::uint64_t>(st.st_ino));
  }
  // The identity of the nearest folder that exists, followed by the missing part.
  static std::string FolderIdentity(const std::string& folder) {
    std::string existing = folder;
    std::string rest;
    for (;;) {
      struct stat st {};
      if (::stat(existing.c_str(), &st) == 0) return InodeText(st) + rest;
      const std::size_t slash = existing.find_last_of('/');
      if (slash == std::string::npos) {
        if (existing == ".") return existing + rest;
        rest = "/" + existing + rest;
        existing = ".";
      } else if (slash == 0) {
        if (existing == "/") return existing + rest;
        rest = existing + rest;
        existing = "/";
      } else {
        rest = existing.substr(slash) + rest;
        existing.resize(slash);
      }
    }
  }

  std::unordered_map<std::string, std::string> folders_;
};

// What the list knew of an entry's file when it was added.
textfiles::detail::ListedFile ListedFileOf(const TFileListViewItem& item) {
  textfiles::detail::ListedFile listed;
  listed.hasFolder = item.HasFolderIdentity;
  listed.folder = {item.FolderDevice, item.FolderInode};
  listed.hasFile = item.HasIdentity;
  listed.file = {item.FileDevice, item.FileInode};
  return listed;
}

// The folders a run works in: the folder of each listed file and of each target, each
// opened part by part the first time an entry needs it (a target's made when missing) and
// then held for the run, so that later entries work below the same descriptor whatever is
// renamed meanwhile. A target folder not held (beyond the share of descriptors the run may
// keep open) is opened for each entry and must be the folder it was the first time. Any
// thread.
class TRunFolders {
 public:
  TRunFolders() {
    struct rlimit limit {};
    const rlim_t open = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : 1024;
    room_ = static_cast<std::size_t>(std::min<rlim_t>(open / 4, 512));
  }

  // The folder of a listed file when it is held (fd -1 otherwise: the source opens it
  // itself, and says what is wrong with it).
  textfiles::detail::HeldFolder Listed(const std::string& folder, const textfiles::detail::ListedFile& listed) {
    std::lock_guard lock(mutex_);
    const auto it = listed_.find(folder);
    if (it != listed_.end()) return {it->second.fd.Get(), it->second.id};
    std::string failure;
    Held held;
    if (listed_.size() + targets_.size() >= room_ || !Open(folder, false, held, failure)) return {};
    // Another folder than the one listed is never held.
    if (listed.hasFolder && held.id != listed.folder) return {};
    const textfiles::detail::HeldFolder result{held.fd.Get(), held.id};
    listed_.emplace(folder, std::move(held));
    return result;
  }

  // Pins the folder of target for the caller's scope (opened into owned when not held); a
  // folder the source holds already stays its. False with why not.
  bool PinTarget(const std::string& target, textfiles::detail::UniqueFd& owned,
                 std::optional<textfiles::detail::ScopedFolderPin>& pin, std::string& failure) {
    const std::string folder = textfiles::detail::FolderPartOf(target);
    if (textfiles::detail::PinnedFolder(folder) >= 0) return true;
    std::lock_guard lock(mutex_);
    auto it = targets_.find(folder);
    if (it == targets_.end()) {
      Held held;
      if (!Open(folder, true, held, failure)) return false;
      const auto [first, added] = seen_.try_emplace(folder, held.id);
      if (!added && first->second != held.id) {
        failure = "not written: the folder " + folder + " is another folder than when the run began writing into it";
        return false;
      }
      if (listed_.size() + targets_.size() >= room_) {
        owned = std::move(held.fd);
        pin.emplace(folder, owned.Get());
        return true;
      }
      it = targets_.emplace(folder, std::move(held)).first;
    }
    pin.emplace(folder, it->second.fd.Get());
    return true;
  }

  // Whether the run looks into the folder (status st) for the first time.
  bool FirstLook(const struct stat& st) {
    std::lock_guard lock(mutex_);
    const textfiles::detail::FileId id = textfiles::detail::FileIdOf(st);
    return looked_.emplace(id.device, id.inode).second;
  }

 private:
  struct Held {
    textfiles::detail::UniqueFd fd;
    textfiles::detail::FileId id;
  };

  static bool Open(const std::string& folder, bool target, Held& held, std::string& failure) {
    held.fd.Reset(textfiles::detail::OpenFolderByParts(
        folder, textfiles::detail::FolderWalk{target, target ? "written" : "read"}, failure));
    struct stat st {};
    if (!held.fd || ::fstat(held.fd.Get(), &st) != 0) {
      if (failure.empty()) failure = std::strerror(errno);
      return false;
    }
    held.id = textfiles::detail::FileIdOf(st);
    return true;
  }

  std::mutex mutex_;
  std::unordered_map<std::string, Held> listed_;
  std::unordered_map<std::string, Held> targets_;
  std::unordered_map<std::string, textfiles::detail::FileId> seen_;
  std::set<std::pair<std::uint64_t, std::uint64_t>> looked_;
  std::size_t room_ = 0;
};

// What one conversion of an entry gave.
struct TEntryOutcome {
  std::int32_t status = flvStatusProcessingFailed;
  std::string error;        // why it failed
  bool replaced = false;    // characters were replaced
  std::string readWarning;  // the source was read with losses
  std::string replacedBy;   // what was written in place of characters the target cannot store
  std::string deleteError;  // why the source could not be deleted after it was written
  std::string written;      // the file written, as the job names it after the save
  std::string leftovers;    // the temporary files a killed run left beside the source or target
  TStrArray orphans;        // what a killed run left in the target's folder of files now missing
  std::string writeWarning;  // what the write had to be warned of (a mode the file system does not keep)
};

// The warning that names the temporary files a killed run left beside the source and beside
// the target (in its held folder); empty when there are none.
std::string LeftoversOf(const textfiles::detail::ConversionSource& source, const std::string& target) {
  std::vector<std::string> left =
      textfiles::detail::LeftoverTemporaries(source.Folder(), source.ShownFolder(), source.Name());
  const int targetFolder = textfiles::detail::PinnedFolder(textfiles::detail::FolderPartOf(target));
  const std::string targetName(textfiles::detail::NamePartOf(target));
  struct stat a {};
  struct stat b {};
  const bool sameFolder = targetFolder >= 0 && ::fstat(targetFolder, &a) == 0 && ::fstat(source.Folder(), &b) == 0 &&
                          textfiles::detail::FileIdOf(a) == textfiles::detail::FileIdOf(b);
  if (targetFolder >= 0 && !(sameFolder && targetName == source.Name())) {
    for (std::string& name : textfiles::detail::LeftoverTemporaries(
             targetFolder, textfiles::detail::FolderPartOf(target), targetName)) {
      left.push_back(std::move(name));
    }
  }
  if (left.empty()) return {};
  std::string text = "a run that was killed left ";
  for (std::size_t k = 0; k < left.size(); ++k) text += (k == 0 ? "" : ", ") + left[k];
  return text + (left.size() == 1 ? "; remove it" : "; remove them") + " once the file is as it should be";
}

// Converts one entry: its source opened (part by part, as listed) and locked from before it
// is read until its target replaced it, the folder of the target (as named before the
// conversion) held as well; the source deleted afterwards when asked, while it is still
// held. Nothing reads the source by its name. approve (when set) decides after the content
// test whether the entry is converted, and gives it its status when not. Unless the run
// asks the user anything (interactive), other programs' opens of the source for writing
// wait while it is converted (WatchForWriters). Exceptions leave it (the caller knows which
// failure they stand for from `stage`).
void ConvertOpenedEntry(TMorvelObj& engine, TRunFolders& folders, const std::string& source,
                        const std::string& target, const std::string& writtenTarget,
                        const textfiles::detail::ListedFile& listed, bool onlyTextFiles, bool deleteSource,
                        bool interactive, const std::function<bool(TEntryOutcome&)>& approve,
                        TEntryOutcome& outcome, std::int32_t& stage) {
  textfiles::detail::ConversionSource opened;
  std::string failure;
  const textfiles::detail::HeldFolder held = folders.Listed(textfiles::detail::FolderPartOf(source), listed);
  if (!opened.Open(source, listed, failure, &held)) {
    outcome.status = errno == ENOENT || errno == ENOTDIR ? flvStatusFileNotFound : flvStatusLoadingFailed;
    outcome.error = failure;
    return;
  }
  textfiles::detail::UniqueFd targetFolder;
  std::optional<textfiles::detail::ScopedFolderPin> pin;
  if (!folders.PinTarget(writtenTarget, targetFolder, pin, failure)) {
    outcome.status = flvStatusSavingFailed;
    outcome.error = failure;
    return;
  }
  // Looked for before this conversion writes: none of its own are there yet, and while the
  // source is locked no other run writes it.
  outcome.leftovers = LeftoversOf(opened, writtenTarget);
  // The first write into a folder names what a killed run left there of files whose names
  // are gone (no entry of the run names those).
  const int written = textfiles::detail::PinnedFolder(textfiles::detail::FolderPartOf(writtenTarget));
  struct stat writtenFolder {};
  if (written >= 0 && ::fstat(written, &writtenFolder) == 0 && folders.FirstLook(writtenFolder)) {
    outcome.orphans = textfiles::detail::OrphanedLeftoversIn(written, textfiles::detail::FolderPartOf(writtenTarget));
  }
  if (onlyTextFiles &&
      IsBinaryFile(source, kBinaryTestReadLimit, kBinaryTestDetectLimit, engine.CodePage().SourceCodePage())) {
    // A file named directly is listed whatever it holds, but only text is converted while
    // only text files are taken.
    outcome.status = flvStatusSkippedBinary;
    outcome.error = kConversionRunNotText;
    return;
  }
  if (approve && !approve(outcome)) return;
  if (!interactive) opened.WatchForWriters();
  stage = flvStatusLoadingFailed;
  const bool loaded = engine.LoadFile(source);
  stage = flvStatusSavingFailed;
  (void)textfiles::detail::TakeWriteWarning();
  outcome.status = loaded ? static_cast<std::int32_t>(engine.SaveFile(target)) : flvStatusLoadingFailed;
  outcome.writeWarning = textfiles::detail::TakeWriteWarning();
  stage = flvStatusProcessingFailed;
  outcome.written = target;
  engine.PrepareOutputFileName(outcome.written);
  const auto warnings = [&] {
    outcome.replaced = engine.CharactersReplaced;
    if (outcome.replaced) outcome.replacedBy = WrittenReplacement(engine);
    outcome.readWarning = engine.ReadLossWarning();
  };
  if (!IsWrittenSaveResult(outcome.status)) {
    outcome.error = engine.FailureReason;
    // A file found unchanged is written too (unless the save settings say otherwise): what
    // its text lost on the way is said as for any other.
    if (outcome.status == crUnchanged) warnings();
    return;
  }
  warnings();
  // Only a different file may replace the source: never the written file itself under
  // another name (a link, another spelling, a folder mounted twice).
  if (deleteSource && !opened.Delete(outcome.written, failure)) outcome.deleteError = failure;
}

// Loads and saves one planned entry with a job; the status and why it failed (an
// exception's text or the job's reason) go into the entry.
void ConvertEntry(TMorvelObj& engine, TRunFolders& folders, TConversionPlanEntry& entry, bool onlyTextFiles,
                  bool deleteSource) {
  std::int32_t stage = flvStatusProcessingFailed;
  TEntryOutcome outcome;
  try {
    engine.SetFileListInfo(entry.info);
    ConvertOpenedEntry(engine, folders, entry.source, entry.target, entry.writtenTarget, entry.listed, onlyTextFiles,
                       deleteSource, false, {}, outcome, stage);
  } catch (...) {
    outcome.status = stage;
    outcome.error = ExceptionMessage();
  }
  entry.status = outcome.status;
  entry.error = std::move(outcome.error);
  entry.replaced = outcome.replaced;
  entry.replacedBy = std::move(outcome.replacedBy);
  entry.readWarning = std::move(outcome.readWarning);
  entry.deleteError = std::move(outcome.deleteError);
  entry.leftovers = std::move(outcome.leftovers);
  entry.orphans = std::move(outcome.orphans);
  entry.writeWarning = std::move(outcome.writeWarning);
}

// Keeps a run from writing one file twice and from writing over the source of another entry,
// before it was read or after (written into another file, the source may be all that is left
// of its old bytes). A file is taken for a listed source or a written file only while that
// path still leads to it: another program that replaces files meanwhile frees inodes, which
// the next new file may get; and the name of a source the run deleted (delfile) is free.
class TWriteLedger {
 public:
  void AddSource(std::int64_t index, const std::string& source) {
    (void)sources_.try_emplace(identities_.Of(source), index, source);
  }
  // Why the entry may not write the target; empty when it may.
  std::string Refusal(std::int64_t index, const std::string& target) {
    const std::string identity = identities_.Of(target);
    const auto written = written_.find(identity);
    if (written != written_.end() && StillIs(written->second, identity)) {
      return "not written: " + target + " was written already in this run";
    }
    const auto it = sources_.find(identity);
    if (it != sources_.end() && it->second.first != index && StillIs(it->second.second, identity)) {
      return "not written: " + target + " is another listed file";
    }
    return {};
  }
  void Written(const std::string& target) { written_.insert_or_assign(identities_.Of(target), target); }

 private:
  // Whether the path still leads to the file of that identity (a file still to be made is
  // named by its path, which always does).
  bool StillIs(const std::string& path, const std::string& identity) {
    return identity.front() != 'i' || identities_.Of(path) == identity;
  }

  TFileIdentities identities_;
  std::unordered_map<std::string, std::pair<std::int64_t, std::string>> sources_;
  std::unordered_map<std::string, std::string> written_;
};

}  // namespace

bool AreDifferentFiles(const std::string& source, const std::string& target) {
  struct stat a {};
  struct stat b {};
  if (::stat(source.c_str(), &a) != 0 || ::stat(target.c_str(), &b) != 0) return false;
  return a.st_dev != b.st_dev || a.st_ino != b.st_ino;
}

TConversionRun::TConversionRun(TMorvelObj& engine, TFileListView& list, TSaveSettingsContainer& saveSettings,
                               const TSettingsContainer& options)
    : engine_(engine), list_(list), save_(saveSettings), options_(options) {}

void TConversionRun::PrepareEngine(TMorvelObj& engine, bool interactive) const {
  UpdateConverterSettings(engine, options_);
  engine.SaveOnlyIfChanged = save_.OptSaveOnlyInCaseOfChange();
  engine.KeepDateOfOriginalFile = save_.OptKeepDateOfOriginalFile();
  engine.CanStoreWithoutLossCheck = interactive && WarnBeforeLoss;
  engine.ProgressDialogRef = interactive ? LossyQuestion : nullptr;
  engine.FileNameDisallowedCharReplacement = engine_.FileNameDisallowedCharReplacement;
  engine.ForgetWrittenFiles();
}

void TConversionRun::UnusableTarget(const std::string& source, const std::string& target, std::int32_t& status,
                                    std::string& error) {
  bool folderFailed = false;
  error = source.size() >= PATH_MAX ? std::strerror(ENAMETOOLONG) : ConversionRunFolderProblem(target, folderFailed);
  // A valid name whose folder could not be made: the save failed, for the system's reason.
  status = folderFailed ? flvStatusSavingFailed : flvStatusInvalidFileName;
}

void TConversionRun::FollowUp(std::int64_t index, const std::string& source, const std::string& writtenTarget,
                              std::int32_t status, bool batch, const std::string& deleteError) {
  if (!IsWrittenSaveResult(status)) return;
  if (writtenTarget == source && !batch) (void)list_.RereadTextInfo(index, true, true);
  if (!deleteError.empty() && OnEntryError) OnEntryError(index, deleteError);
  if (save_.OptOpenFileAfterCreating() && OpenFile) OpenFile(writtenTarget);
}

void TConversionRun::ConvertFiles(bool interactive, bool onlySelected, bool batch, TConversionProgress* progress) {
  const std::int64_t count = list_.GetFileCount();
  save_.FileInfoFileCount = static_cast<std::int32_t>(count);
  save_.BeginRun();
  textfiles::detail::ForgetLeftoverScans();
  // A batch run named what its folder search found already.
  if (!batch) textfiles::detail::ForgetNamedLeftovers();
  PrepareEngine(engine_, interactive);
  const unsigned threads = batch && !interactive ? ThreadCount(count) : 1;
  if (threads > 1) {
    ConvertPlanned(onlySelected, threads);
  } else {
    ConvertInterleaved(interactive, onlySelected, batch, progress);
  }
  engine_.ProgressDialogRef = nullptr;
  if (list_.View() != nullptr) list_.View()->Repaint();
}

void TConversionRun::ConvertInterleaved(bool interactive, bool onlySelected, bool batch,
                                        TConversionProgress* progress) {
  const std::int64_t count = list_.GetFileCount();
  TWriteLedger ledger;
  TRunFolders folders;
  for (std::int64_t i = 0; i < count; ++i) ledger.AddSource(i, list_.GetItemFileName(i));
  for (std::int64_t i = 0; i < count; ++i) {
    if (onlySelected && (!IsSelected || !IsSelected(i))) continue;
    // Which failure an exception stands for depends on where it left the conversion.
    std::int32_t failure = flvStatusProcessingFailed;
    std::int32_t status = flvStatusProcessingFailed;
    std::string error;
    bool replaced = false;
    std::string replacedBy;
    std::string readWarning;
    std::string deleteError;
    std::string leftovers;
    TStrArray orphans;
    std::string writeWarning;
    try {
      if (batch) save_.FileInfoBaseDir = list_.GetItemBaseDir(i);
      save_.FileInfoFileNumber = static_cast<std::int32_t>(i + 1);
      TFileListViewEntryInfo info;
      list_.GetItemTextInfo(i, info);
      engine_.SetFileListInfo(info);
      const std::string source = list_.GetItemFileName(i);
      std::string target;
      const bool targetOk = save_.GetTargetFileName(source, target, true);
      if (interactive && progress != nullptr) progress->UpdateFile(source, target);
      std::string written = target;
      engine_.PrepareOutputFileName(written);
      if (!targetOk) {
        UnusableTarget(source, target, status, error);
      } else {
        // A file named directly is listed whatever it holds, but only text is converted while
        // only text files are taken (the content test below); then the ledger, the same in
        // the window as in a batch run, and the question before a file is overwritten.
        const auto approve = [&](TEntryOutcome& refused) {
          std::string refusal;
          if (!(refusal = ledger.Refusal(i, target)).empty()) {
            refused.status = flvStatusTargetExists;
            refused.error = std::move(refusal);
            return false;
          }
          struct stat st {};
          if (interactive && progress != nullptr && ::stat(target.c_str(), &st) == 0 &&
              !progress->AskOverwrite(target)) {
            refused.status = flvStatusTargetExists;
            return false;
          }
          return true;
        };
        TEntryOutcome outcome;
        ConvertOpenedEntry(engine_, folders, source, target, written,
                           ListedFileOf(list_.Items()[static_cast<std::size_t>(i)]), list_.AddOnlyTextFiles,
                           save_.OptDeleteOriginalFile(), interactive, approve, outcome, failure);
        status = outcome.status;
        error = std::move(outcome.error);
        replaced = outcome.replaced;
        replacedBy = std::move(outcome.replacedBy);
        readWarning = std::move(outcome.readWarning);
        deleteError = std::move(outcome.deleteError);
        leftovers = std::move(outcome.leftovers);
        orphans = std::move(outcome.orphans);
        writeWarning = std::move(outcome.writeWarning);
        if (!outcome.written.empty()) written = std::move(outcome.written);
        failure = flvStatusProcessingFailed;
      }
      // A file found unchanged is written too unless the save settings say otherwise.
      if (IsWrittenSaveResult(status) || status == crUnchanged) ledger.Written(written);
      FollowUp(i, source, written, status, batch, deleteError);
    } catch (...) {
      status = failure;
      error = ExceptionMessage();
    }
    (void)list_.SetItemStatus(i, status);
    if (!error.empty() && OnEntryError) OnEntryError(i, error);
    if (!readWarning.empty() && OnEntryWarning) OnEntryWarning(i, readWarning);
    if (replaced && OnEntryWarning) OnEntryWarning(i, ReplacedWarning(replacedBy));
    if (!leftovers.empty() && OnEntryWarning) OnEntryWarning(i, leftovers);
    for (const std::string& line : orphans) {
      if (OnOrphanedLeftover) OnOrphanedLeftover(i, line);
    }
    if (!writeWarning.empty() && OnEntryWarning) OnEntryWarning(i, writeWarning);
    if (interactive && progress != nullptr && progress->Canceled()) break;
  }
}

void TConversionRun::ConvertPlanned(bool onlySelected, unsigned threads) {
  // Targets first, in list order (numbering, base folders and folder creation as the
  // loop would do them), then the conversions, then statuses and follow-ups in list order.
  // When the order matters, the loop converts one entry after the other instead; making a
  // target twice gives the same target, since each names one run's time stamp.
  const std::int64_t count = list_.GetFileCount();
  std::vector<TConversionPlanEntry> plan;
  plan.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) {
    if (onlySelected && (!IsSelected || !IsSelected(i))) continue;
    TConversionPlanEntry entry;
    entry.index = i;
    try {
      save_.FileInfoBaseDir = list_.GetItemBaseDir(i);
      save_.FileInfoFileNumber = static_cast<std::int32_t>(i + 1);
      list_.GetItemTextInfo(i, entry.info);
      entry.source = list_.GetItemFileName(i);
      if (!save_.GetTargetFileName(entry.source, entry.target, true)) {
        UnusableTarget(entry.source, entry.target, entry.status, entry.error);
      }
      entry.writtenTarget = entry.target;
      engine_.PrepareOutputFileName(entry.writtenTarget);
      entry.large = entry.info.Size > kParallelMaximumFileSize;
      entry.listed = ListedFileOf(list_.Items()[static_cast<std::size_t>(i)]);
    } catch (...) {
      entry.status = flvStatusProcessingFailed;
      entry.error = ExceptionMessage();
    }
    plan.push_back(std::move(entry));
  }

  if (!OrderFree(plan)) {
    ConvertInterleaved(false, onlySelected, true, nullptr);
    return;
  }
  // Each thread takes runs of neighbouring entries (mostly of one folder), so that the
  // threads rarely create files in the same folder at the same moment.
  constexpr std::size_t kRun = 64;
  const bool onlyText = list_.AddOnlyTextFiles;
  const bool deleteSources = save_.OptDeleteOriginalFile();
  TRunFolders folders;
  std::atomic<std::size_t> next{0};
  const auto work = [&](TMorvelObj& engine) {
    for (std::size_t start = next.fetch_add(kRun); start < plan.size(); start = next.fetch_add(kRun)) {
      const std::size_t end = std::min(plan.size(), start + kRun);
      for (std::size_t k = start; k < end; ++k) {
        if (plan[k].status == 0 && !plan[k].large) ConvertEntry(engine, folders, plan[k], onlyText, deleteSources);
      }
    }
  };
  std::vector<std::unique_ptr<TMorvelObj>> engines;
  std::vector<std::thread> workers;
  for (unsigned t = 1; t < threads; ++t) {
    engines.push_back(std::make_unique<TMorvelObj>());
    PrepareEngine(*engines.back(), false);
  }
  for (unsigned t = 1; t < threads; ++t) {
    try {
      workers.emplace_back(work, std::ref(*engines[t - 1]));
    } catch (const std::system_error&) {
      break;  // no more threads: those running and this one do the work
    }
  }
  work(engine_);
  for (std::thread& worker : workers) worker.join();
  for (TConversionPlanEntry& entry : plan) {
    if (entry.status == 0) ConvertEntry(engine_, folders, entry, onlyText, deleteSources);  // the large files, one at a time
  }

  for (TConversionPlanEntry& entry : plan) {
    try {
      FollowUp(entry.index, entry.source, entry.writtenTarget, entry.status, true, entry.deleteError);
    } catch (...) {
      entry.status = flvStatusProcessingFailed;
      entry.error = ExceptionMessage();
    }
    (void)list_.SetItemStatus(entry.index, entry.status);
    if (!entry.error.empty() && OnEntryError) OnEntryError(entry.index, entry.error);
    if (!entry.readWarning.empty() && OnEntryWarning) OnEntryWarning(entry.index, entry.readWarning);
    if (entry.replaced && OnEntryWarning) OnEntryWarning(entry.index, ReplacedWarning(entry.replacedBy));
    if (!entry.leftovers.empty() && OnEntryWarning) OnEntryWarning(entry.index, entry.leftovers);
    for (const std::string& line : entry.orphans) {
      if (OnOrphanedLeftover) OnOrphanedLeftover(entry.index, line);
    }
    if (!entry.writeWarning.empty() && OnEntryWarning) OnEntryWarning(entry.index, entry.writeWarning);
  }
}

std::string TConversionRun::ReplacedWarning(const std::string& written) {
  return "characters the target encoding cannot store were replaced by \"" + written + "\"";
}

unsigned TConversionRun::ThreadCount(std::int64_t entries) const {
  if (Threads != 0) return Threads;
  if (entries < kParallelMinimumFiles) return 1;
  return std::clamp(std::thread::hardware_concurrency(), 1u, kMaximumThreads);
}

bool TConversionRun::OrderFree(const std::vector<TConversionPlanEntry>& plan) {
  // The order cannot matter when every file written is written once and none is the
  // source of another entry.
  TFileIdentities identities;
  std::unordered_map<std::string, std::size_t> files;
  files.reserve(plan.size() * 2);
  for (std::size_t k = 0; k < plan.size(); ++k) {
    if (plan[k].status != 0) continue;
    if (!files.emplace(identities.Of(plan[k].source), k).second) return false;
  }
  for (std::size_t k = 0; k < plan.size(); ++k) {
    if (plan[k].status != 0) continue;
    const auto [it, added] = files.emplace(identities.Of(plan[k].writtenTarget), k);
    if (!added && it->second != k) return false;
  }
  return true;
}

}  // namespace orv
