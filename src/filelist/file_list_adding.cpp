// Adding files and folders to the list: the tests every path passes, the folder question
// and the folder search.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>

#include "core/paths.h"
#include "core/primitives.h"
#include "core/textshape.h"
#include "filelist/file_list.h"
#include "filesearch/file_categories.h"
#include "filesearch/file_finder.h"
#include "filesearch/file_times.h"
#include "platform/utf8.h"
#include "textfiles/detail/folder_walk.h"
#include "textfiles/detail/recovery_copies.h"
#include "textfiles/textfile.h"

namespace orv {
namespace {

// The limits of the folder search's own test.
constexpr std::int64_t kSearchBinaryTestReadLimit = 10000;
constexpr std::int64_t kSearchBinaryTestDetectLimit = 100000;
// The found files' content test runs on several threads from this many files on.
constexpr std::size_t kParallelTestMinimumFiles = 64;
constexpr unsigned kMaximumTestThreads = 8;

std::string_view NameOf(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string WithoutTrailingDelimiter(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return std::string(path);
}

// Restores a flag of the list when a scope ends, also when an exception leaves it.
class FlagRestore {
 public:
  FlagRestore(bool& flag, bool value) : flag_(flag), old_(flag) { flag_ = value; }
  ~FlagRestore() { flag_ = old_; }
  FlagRestore(const FlagRestore&) = delete;
  FlagRestore& operator=(const FlagRestore&) = delete;

 private:
  bool& flag_;
  bool old_;
};

// Counts nested adding calls; the outermost one ends a cancelled folder question unless a
// group of additions is still open.
class AddScope {
 public:
  AddScope(std::int32_t& depth, bool& cancel, const bool& inGroup) : depth_(depth), cancel_(cancel), inGroup_(inGroup) {
    ++depth_;
  }
  ~AddScope() {
    if (--depth_ == 0 && !inGroup_) cancel_ = false;
  }
  AddScope(const AddScope&) = delete;
  AddScope& operator=(const AddScope&) = delete;

 private:
  std::int32_t& depth_;
  bool& cancel_;
  const bool& inGroup_;
};

}  // namespace

// A path the folder search found, waiting for its content test (or, a link, for the end of
// the search).
struct TFileListView::FoundPath {
  std::string path;
  FileFacts facts;
  std::string baseDir;  // the searched folder it was found in
  bool passes = true;   // the content test's verdict
};


void TFileListView::AddFound(std::vector<FoundPath>& found) {
  // The test reads each file; the files are independent, so they are read side by side.
  std::vector<std::size_t> files;
  for (std::size_t k = 0; k < found.size(); ++k) {
    if (!found[k].facts.isFolder) files.push_back(k);
  }
  const bool wantText = AddOnlyTextFiles;
  const bool wantBinary = AddOnlyBinaryFiles;
  const std::int32_t page = ContentTestCodePage();
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::atomic<bool> failed{false};
  const auto work = [&] {
    try {
      for (std::size_t n = next.fetch_add(1); n < files.size() && !failed; n = next.fetch_add(1)) {
        FoundPath& entry = found[files[n]];
        const bool binary = IsBinaryFile(entry.path, kSearchBinaryTestReadLimit, kSearchBinaryTestDetectLimit, page);
        entry.passes = !(wantText && binary) && !(wantBinary && !binary);
      }
    } catch (...) {
      if (!failed.exchange(true)) failure = std::current_exception();
    }
  };
  unsigned threads = files.size() < kParallelTestMinimumFiles
                         ? 1
                         : std::clamp(std::thread::hardware_concurrency(), 1u, kMaximumTestThreads);
  std::vector<std::thread> workers;
  for (unsigned t = 1; t < threads; ++t) {
    try {
      workers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no more threads: those running and this one do the work
    }
  }
  work();
  for (std::thread& worker : workers) worker.join();
  if (failure) std::rethrow_exception(failure);
  const std::string baseDir = currentBaseDir_;
  for (const FoundPath& entry : found) {
    if (!entry.passes) continue;
    currentBaseDir_ = entry.baseDir;
    if (PassesAddTests(entry.path, entry.facts.isFolder, entry.facts, false) &&
        (entry.facts.isFolder || PassesExtensionTest(entry.path))) {
      (void)AppendEntry(entry.path, entry.facts);
    }
  }
  currentBaseDir_ = baseDir;
  found.clear();
}

bool TFileListView::DecideFolderSelf(const std::string& folder) {
  if (cancelAdding_) return false;
  switch (AddFoldersType) {
    case flvAddFoldersTypeSelf:
    case flvAddFoldersTypeBoth:
      return true;
    case flvAddFoldersTypeSub:
      return false;
    default:
      break;
  }
  if (rememberedChoice_ >= flvAddFoldersTypeSelf && rememberedChoice_ <= flvAddFoldersTypeBoth) {
    return rememberedChoice_ != flvAddFoldersTypeSub;
  }
  std::int32_t choice = 0;
  bool remember = false;
  TFileListViewView noView;
  TFileListViewView& asker = view_ != nullptr ? *view_ : noView;
  if (!asker.AskAddFolders(folder, choice, remember)) {
    cancelAdding_ = true;
    return false;
  }
  if (choice < flvAddFoldersTypeSelf || choice > flvAddFoldersTypeBoth) choice = flvAddFoldersTypeSelf;
  if (remember) {
    AddFoldersType = static_cast<TFileListViewAddFoldersType>(choice);
  } else {
    rememberedChoice_ = static_cast<TFileListViewAddFoldersType>(choice);
  }
  return choice != flvAddFoldersTypeSub;
}

bool TFileListView::PassesAddTests(const std::string& path, bool isFolder, const FileFacts& facts, bool importAllowed) {
  if (OnCanAdd) {
    bool canAdd = true;
    OnCanAdd(*this, path, static_cast<std::int64_t>(items_.size()), isFolder, canAdd);
    if (!canAdd) return false;
  }
  if (importAllowed && !isFolder && AllowFileListImport && HasFileExt(path, FileListExportExt)) {
    (void)ImportFileList(path, false);
    return false;
  }
  if (std::string listedAs; !AllowDublicates && IsListed(path, facts, &listedAs)) {
    CountRejected(flvRejectDuplicate);
    // One file under another name: the name left out is named.
    if (!listedAs.empty() && OnAddNote) OnAddNote(path, "skipped: another name of the listed file " + listedAs);
    return false;
  }
  if (!ApplyFilterForSingleFiles) return true;
  if (!sizeFilter_.AllowAllSizes() && !sizeFilter_.IsSizeAllowed(facts.size)) {
    CountRejected(flvRejectSize);
    return false;
  }
  if (!nameFilter_.AllowAllNames() && !FilterAllows(nameFilter_, nameFilter_.IsNameAllowed(path))) {
    CountRejected(flvRejectName);
    return false;
  }
  if (!pathFilter_.AllowAllPaths() && !FilterAllows(pathFilter_, pathFilter_.IsPathAllowed(path))) {
    CountRejected(flvRejectPath);
    return false;
  }
  if (!dateFilter_.AllowAllDates() &&
      !(facts.hasTimes ? dateFilter_.IsFileTimesAllowed(facts.times) : dateFilter_.IsFileAllowed(path))) {
    CountRejected(flvRejectDate);
    return false;
  }
  if (facts.hidden && !AddHiddenFiles) {
    skipReason_ = "skipped: a hidden file";
    return false;
  }
  if (ShowFilterTextFiles && !textFilter_.AllowAllFiles() && !textFilter_.IsFileAllowed(path)) {
    CountRejected(flvRejectText);
    return false;
  }
  // A running search has applied the content tests itself.
  if (AddOnlyTextFiles && !searching_ &&
      IsBinaryFile(path, kBinaryTestReadLimit, kBinaryTestDetectLimit, ContentTestCodePage())) {
    skipReason_ = "skipped: not a text file";
    return false;
  }
  if (AddOnlyBinaryFiles && !searching_ &&
      !IsBinaryFile(path, kBinaryTestReadLimit, kBinaryTestDetectLimit, ContentTestCodePage())) {
    skipReason_ = "skipped: a text file";
    return false;
  }
  return true;
}

bool TFileListView::FilterAllows(const TFileNameFilterObj& filter, bool allowed) {
  if (filter.LastTestUndecided()) ++filterUndecided_;
  return allowed;
}

bool TFileListView::PassesExtensionTest(const std::string& path) {
  if (ShowFilterFileType && !ApplyFilterForSingleFiles) return true;
  if (extensionFilter_.GetAllowAll()) return true;
  const std::string extension = utf8::UpperCase(ExtractFileExtNoDot(path));
  if (extensionFilter_.IsFileAllowed(extension, !ApplyFilterForSingleFiles)) return true;
  CountRejected(flvRejectFormat);
  return false;
}

void TFileListView::FileFacts::SetFromStat(const struct ::stat& st) {
  size = static_cast<std::int64_t>(st.st_size);
  modified = FileTimeToLocalDateTime(
      {static_cast<std::int64_t>(st.st_mtim.tv_sec), static_cast<std::int32_t>(st.st_mtim.tv_nsec)});
  readOnly = (st.st_mode & S_IWUSR) == 0;
  hasIdentity = true;
  device = static_cast<std::uint64_t>(st.st_dev);
  inode = static_cast<std::uint64_t>(st.st_ino);
}

bool TFileListView::StatPath(const std::string& path, FileFacts& facts, mode_t& mode) {
  constexpr unsigned kNeeded = STATX_TYPE | STATX_MODE | STATX_INO | STATX_SIZE | STATX_MTIME;
  struct ::statx sx {};
  const int status = ::statx(AT_FDCWD, path.c_str(), 0, kNeeded | STATX_ATIME | STATX_BTIME, &sx);
  if (status == 0 && (sx.stx_mask & kNeeded) == kNeeded) {
    mode = sx.stx_mode;
    facts.size = static_cast<std::int64_t>(sx.stx_size);
    facts.modified = FileTimeToLocalDateTime({sx.stx_mtime.tv_sec, static_cast<std::int32_t>(sx.stx_mtime.tv_nsec)});
    facts.readOnly = (sx.stx_mode & S_IWUSR) == 0;
    facts.hasIdentity = true;
    facts.device = static_cast<std::uint64_t>(makedev(sx.stx_dev_major, sx.stx_dev_minor));
    facts.inode = static_cast<std::uint64_t>(sx.stx_ino);
    facts.hasTimes = true;
    facts.times = FileTimesOf(sx);
    return true;
  }
  if (status != 0 && errno != ENOSYS) return false;
  // No statx, or a file system that leaves out some of the basic facts: the plain stat.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  mode = st.st_mode;
  facts.SetFromStat(st);
  return true;
}

std::int64_t TFileListView::AppendEntry(std::string path, const FileFacts& facts) {
  if (ListFull()) {
    AddProblem(path, "skipped: the list is full");
    return -1;
  }
  TFileListViewItem item;
  if (AutoItemIDs) item.ID = idCounter_++;
  item.Name = std::string(NameOf(path));
  item.Path = std::move(path);
  const std::string& itemPath = item.Path;
  item.Status = flvStatusNew;
  item.PathLength = static_cast<std::int32_t>(CountCharacters(itemPath));
  item.PathLevel = CountPathLevels(itemPath);
  item.Size = facts.size;
  item.IsFolder = facts.isFolder;
  item.Ext = facts.isFolder ? std::string("DIR") : utf8::UpperCase(ExtractFileExtNoDot(itemPath));
  item.Category = facts.isFolder ? fcFolder : GetFileCategoryByExtension(item.Ext);
  item.Modified = facts.modified;
  item.Hidden = facts.hidden;
  item.ReadOnly = facts.readOnly;
  if (ReadOutDates) {
    TFileTimes times = facts.times;
    if (facts.hasTimes || GetFileTimes(itemPath, times)) {
      item.Created = FileTimeToLocalDateTime(times.Created);
      item.Accessed = FileTimeToLocalDateTime(times.Accessed);
      item.ModifiedExact = FileTimeToLocalDateTime(times.Modified);
      item.HasAccessedTime = true;
      item.AccessedTime = times.Accessed;
    }
  }
  item.HasFolderIdentity = facts.hasFolder;
  item.FolderDevice = facts.folderDevice;
  item.FolderInode = facts.folderInode;
  if (SaveBaseDir) item.BaseDir = currentBaseDir_;
  const auto index = static_cast<std::int32_t>(items_.size());
  item.CustomStrColumns.resize(static_cast<std::size_t>(std::max(CustomStrColumnCount, 0)));
  item.CustomIntColumns.resize(static_cast<std::size_t>(std::max(CustomIntColumnCount, 0)));
  if ((CustomStrColumnCount > 0 || CustomIntColumnCount > 0) && OnFetchCustomColumnContent) {
    OnFetchCustomColumnContent(*this, index, itemPath, item.ID, item.CustomStrColumns, item.CustomIntColumns);
  }
  SetDataIndexes(item);
  RememberPath(item, facts);
  items_.push_back(std::move(item));
  recentlyAdded_.push_back(index);
  return index;
}

namespace {

// Whether the folder holding a link a search found is shared (folder_walk.h): others may
// have put the link there. A folder that cannot be looked at counts as shared.
bool FoundLinkInSharedFolder(const std::string& linkPath) {
  const textfiles::detail::UniqueFd folder(
      ::open(textfiles::detail::FolderPartOf(linkPath).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  struct stat st {};
  if (!folder || ::fstat(folder.Get(), &st) != 0) return true;
  return textfiles::detail::FolderIsShared(st, folder.Get());
}

// Checks the ".." parts of a path given for the list as the system reads them: the path up
// to its last ".." must lead to a folder (else the path names nothing, although its form
// made absolute may name a file: "h.txt/../x.txt" with h.txt a file), a link met on the way
// is judged by the rule for links in shared folders (folder_walk.h: a ".." after a link goes
// up from where the link led), and the folder reached must be the one the path made absolute
// names (shown: the path as given, for the message). False with the refusal or the error.
bool ListedParentPartsPass(std::string_view given, const std::string& absolute, std::string& shown,
                           std::string& refusal) {
  using textfiles::detail::FolderWalk;
  using textfiles::detail::UniqueFd;
  if (given.find("..") == std::string_view::npos || absolute.empty()) return true;
  shown = AbsolutePathAsGiven(given);
  if (shown.front() != '/') return true;
  UniqueFd reached;
  if (!textfiles::detail::ParentPartsPassLinkRule(shown, FolderWalk{false, "read"}, refusal, reached)) {
    if (!textfiles::detail::IsLinkRefusal(refusal)) refusal = std::strerror(errno);
    return false;
  }
  if (!reached) return true;
  // The parts after the last ".." are kept as they are in the absolute path: without them
  // it names the folder the walk reached.
  std::size_t kept = 0;
  for (std::size_t at = 0; at <= shown.size();) {
    std::size_t end = shown.find('/', at);
    if (end == std::string::npos) end = shown.size();
    const std::string_view part = std::string_view(shown).substr(at, end - at);
    if (part == "..") {
      kept = 0;
    } else if (!part.empty() && part != ".") {
      ++kept;
    }
    at = end + 1;
  }
  std::string folder = absolute;
  for (; kept > 0 && folder.size() > 1; --kept) folder = textfiles::detail::FolderPartOf(folder);
  std::string failure;
  const UniqueFd named(textfiles::detail::OpenFolderByParts(folder, FolderWalk{false, "read"}, failure));
  struct stat a {};
  struct stat b {};
  if (named && ::fstat(named.Get(), &a) == 0 && ::fstat(reached.Get(), &b) == 0 &&
      textfiles::detail::FileIdOf(a) == textfiles::detail::FileIdOf(b)) {
    return true;
  }
  refusal = "the folder " + folder + " was replaced while the path was read";
  return false;
}

}  // namespace

bool TFileListView::CheckListedPath(const std::string& path, FileFacts& facts, std::string& refusal) {
  using textfiles::detail::FolderWalk;
  using textfiles::detail::UniqueFd;
  const std::string_view name = textfiles::detail::NamePartOf(path);
  if (name.empty()) return true;
  // Only a refused link is a refusal; any other failure is reported by the look-up.
  const auto passes = [&refusal] {
    if (textfiles::detail::IsLinkRefusal(refusal)) return false;
    refusal.clear();
    return true;
  };
  std::string shownFolder = textfiles::detail::FolderPartOf(path);
  UniqueFd folder(textfiles::detail::OpenFolderByParts(shownFolder, FolderWalk{false, "read"}, refusal));
  if (!folder) return passes();
  struct stat st {};
  if (::fstat(folder.Get(), &st) == 0) {
    facts.hasFolder = true;
    facts.folderDevice = static_cast<std::uint64_t>(st.st_dev);
    facts.folderInode = static_cast<std::uint64_t>(st.st_ino);
  }
  std::string last(name);
  return textfiles::detail::FollowLinksAt(folder, shownFolder, last, FolderWalk{false, "read"}, refusal) || passes();
}

std::int64_t TFileListView::AddFile(std::string_view pathText, bool finish) {
  AddScope scope(addDepth_, cancelAdding_, inGroup_);
  UndecidedScope undecided(*this);
  std::int64_t result = -1;
  // Entries hold absolute paths, so that every spelling of a file is one entry.
  std::string path = MakeAbsolutePath(pathText);
  FileFacts facts;
  mode_t mode = 0;
  std::string refusal;
  std::string walked;
  if (pathText.find('\0') != std::string_view::npos) {
    // The system would read the path only up to its NUL and take another file for it.
    AddProblem(path.empty() ? std::string(pathText) : path, "no path holds a NUL byte");
  } else if (!ListedParentPartsPass(pathText, path, walked, refusal)) {
    AddProblem(walked, refusal);
  } else if (!path.empty() && !CheckListedPath(path, facts, refusal)) {
    AddProblem(path, refusal);
  } else if (!path.empty() && !StatPath(path, facts, mode)) {
    AddProblem(path, std::strerror(errno));
  } else if (!path.empty()) {
    if (S_ISDIR(mode)) {
      const std::string folder = WithoutTrailingDelimiter(path);
      facts.isFolder = true;
      facts.hidden = NameOf(folder).starts_with('.');
      if (AddFolders && DecideFolderSelf(folder) && PassesAddTests(folder, true, facts, false)) {
        result = AppendEntry(folder, facts);
      }
      // The search must not decide about this folder a second time (it would be listed twice).
      if (AddFilesFromFolders) SearchFolders(SearchSubDirectories, false, TStrArray{folder}, false);
    } else if (S_ISREG(mode) && AddFiles) {
      facts.hidden = NameOf(path).starts_with('.');
      skipReason_.clear();
      if (PassesAddTests(path, false, facts, true) && PassesExtensionTest(path)) {
        result = AppendEntry(std::move(path), facts);
      } else if (!skipReason_.empty()) {
        // A file named on its own is never left out without a word.
        AddProblem(path, skipReason_);
      }
    } else if (!S_ISREG(mode)) {
      // Devices, FIFOs and sockets are never entries: reading them could block or never end.
      AddProblem(path, "not a regular file");
    }
  }
  if (finish) FinishAdding();
  return result;
}

void TFileListView::AddPaths(const TStrArray& files, const TStrArray& folders, bool finish) {
  if (files.empty() && folders.empty()) return;
  AddScope scope(addDepth_, cancelAdding_, inGroup_);
  UndecidedScope undecided(*this);
  for (const std::string& folder : folders) {
    if (cancelAdding_) break;
    (void)AddFile(folder, false);
  }
  for (const std::string& file : files) {
    if (cancelAdding_) break;
    (void)AddFile(file, false);
  }
  if (finish) FinishAdding();
}

void TFileListView::AddFilesAndFolders(const TStrArray& files, const TStrArray& folders, bool finish) {
  FlagRestore progress(ShowFileSearchProgressDialog, false);
  AddPaths(files, folders, finish);
}

void TFileListView::AddFromStrings(const TStrArray& paths, bool finish) {
  if (paths.empty()) return;
  AddScope scope(addDepth_, cancelAdding_, inGroup_);
  UndecidedScope undecided(*this);
  for (const std::string& path : paths) {
    if (cancelAdding_) break;
    (void)AddFile(path, false);
  }
  if (finish) FinishAdding();
}

void TFileListView::AddFolderList(const TStrArray& folders) {
  AddFoldersEx(SearchSubDirectories, true, folders);
}

void TFileListView::AddFolderContents(std::string_view folder, bool searchSubDirectories, bool finish) {
  AddFoldersEx(searchSubDirectories, finish, TStrArray{std::string(folder)});
}

void TFileListView::AddFoldersEx(bool searchSubDirectories, bool finish, const TStrArray& folders) {
  SearchFolders(searchSubDirectories, finish, folders, true);
}

void TFileListView::SearchFolders(bool searchSubDirectories, bool finish, const TStrArray& folders,
                                  bool foldersThemselves) {
  if ((!AddFiles && !AddFolders) || folders.empty()) return;
  AddScope scope(addDepth_, cancelAdding_, inGroup_);
  UndecidedScope undecided(*this);
  bool subFolderEntries = false;
  if (AddFolders) {
    if (cancelAdding_) return;
    switch (AddFoldersType) {
      case flvAddFoldersTypeSelf:
        break;
      case flvAddFoldersTypeSub:
      case flvAddFoldersTypeBoth:
        subFolderEntries = true;
        break;
      default:
        if (rememberedChoice_ >= flvAddFoldersTypeSelf && rememberedChoice_ <= flvAddFoldersTypeBoth) {
          subFolderEntries = rememberedChoice_ != flvAddFoldersTypeSelf;
        } else {
          std::int32_t choice = 0;
          bool remember = false;
          TFileListViewView noView;
          TFileListViewView& asker = view_ != nullptr ? *view_ : noView;
          if (!asker.AskAddFolders(folders.front(), choice, remember)) {
            cancelAdding_ = true;
            return;
          }
          if (choice < flvAddFoldersTypeSelf || choice > flvAddFoldersTypeBoth) choice = flvAddFoldersTypeSelf;
          if (remember) {
            AddFoldersType = static_cast<TFileListViewAddFoldersType>(choice);
          } else {
            rememberedChoice_ = static_cast<TFileListViewAddFoldersType>(choice);
          }
          subFolderEntries = choice != flvAddFoldersTypeSelf;
        }
        break;
    }
  }
  const bool progress = ShowFileSearchProgressDialog && view_ != nullptr;
  if (progress) {
    if (!searchProgressShown_) {
      view_->SearchProgressShow(AddFolders);
      searchProgressShown_ = true;
    }
    if (searchCanceled_) return;
  }
  {
    FlagRestore searching(searching_, true);
    FlagRestore import(AllowFileListImport, false);

    TFileFinderObj finder;
    finder.SearchSubDirectories = searchSubDirectories;
    finder.KeepResults = false;
    finder.AddFiles = AddFiles;
    // Found folders are entries only when the choice above says so.
    finder.AddFolders = AddFolders && subFolderEntries;
    finder.AddHiddenFiles = AddHiddenFiles;
    // Without a window nobody watches the search: the found files' content test (text or
    // binary) is left out of it and made afterwards on several threads; the entries are then
    // added in the order found, as the search would have added them.
    const bool deferContentTest = view_ == nullptr && !UseThreads && (AddOnlyTextFiles || AddOnlyBinaryFiles);
    std::vector<FoundPath> found;
    // Links to files wait until every folder was searched: a file that the search meets under
    // its own name as well is listed under that name (and so kept below the searched folder
    // where it lies), and the link is named as another name of it.
    std::vector<FoundPath> links;
    finder.AddOnlyTextFiles = AddOnlyTextFiles && !deferContentTest;
    finder.AddOnlyBinaryFiles = AddOnlyBinaryFiles && !deferContentTest;
    finder.ReadCodePage = ContentTestCodePage();
    finder.FileExtensionFilter.Assign(extensionFilter_);
    finder.FileNameFilter.Assign(nameFilter_);
    finder.FilePathFilter.Assign(pathFilter_);
    finder.FileSizeFilter.Assign(sizeFilter_);
    finder.FileDateFilter.Assign(dateFilter_);
    finder.TextFileFilter.Assign(textFilter_);

    finder.OnFolderError = [this](const std::string& folder, int error) { AddProblem(folder, std::strerror(error)); };
    // What a killed run left of a file whose name is gone belongs to no file the search
    // lists: each such file is named here (never listed, converted or removed).
    finder.OnHiddenNames = [this](TFileFinderObj&, const std::string& folder, int fd,
                                  const std::vector<std::string_view>& names) {
      const std::string shownFolder =
          folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
      for (const std::string_view name : names) {
        if (!textfiles::detail::IsWriterFileName(name)) continue;
        const std::string why = textfiles::detail::OrphanedLeftover(fd, shownFolder, std::string(name));
        if (!why.empty()) AddProblem(textfiles::detail::JoinShown(shownFolder, name), why);
      }
    };
    std::string currentFolder;
    std::string lastFound;
    std::string searchRoot;  // the searched folder as the system resolves it, with a final "/"
    finder.OnAddItemSearchRec = [&](TFileFinderObj& sender, const std::string& path, const TFileFinderSearchRec& rec,
                                    std::int64_t, const TFileFinderCounts& counts, bool isFolder) {
      // The files the writer makes beside a target for a moment (a temporary file, the kept
      // copy of a file rewritten in place) are no input, also when a killed run left them:
      // the conversion of their file names them.
      if (!isFolder && textfiles::detail::IsWriterFileName(textfiles::detail::NamePartOf(path))) return;
      // A link counts as the file it points to. One found in a shared folder may have been
      // put there by someone else to lead the run to a file elsewhere: there only links to
      // the user's own files inside the searched folder are followed (a link named directly
      // always is).
      if (rec.IsLink && !isFolder) {
        std::string refusal;
        char* resolved = ::realpath(path.c_str(), nullptr);
        struct stat st {};
        if (resolved == nullptr || ::stat(resolved, &st) != 0) {
          refusal = std::strerror(errno);
        } else if (!FoundLinkInSharedFolder(path)) {
          // The user's own folder: the link is the user's (or root's).
        } else if (searchRoot.empty() || !std::string_view(resolved).starts_with(searchRoot)) {
          refusal = std::string("skipped: a symbolic link to a file outside the searched folder (") + resolved + ")";
        } else if (st.st_uid != ::geteuid()) {
          refusal = std::string("skipped: a symbolic link to a file of another user (") + resolved + ")";
        }
        std::free(resolved);
        if (!refusal.empty()) {
          AddProblem(path, refusal);
          return;
        }
      }
      FileFacts facts;
      facts.isFolder = isFolder;
      facts.hidden = rec.IsHidden;
      facts.readOnly = (rec.Mode & S_IWUSR) == 0;
      facts.size = rec.Size;
      facts.modified = FileTimeToLocalDateTime(rec.Modified);
      // The search's own look-up is the entry's: no second one for duplicates or dates.
      facts.hasIdentity = rec.HasIdentity;
      facts.device = rec.Device;
      facts.inode = rec.Inode;
      facts.hasTimes = rec.HasTimes;
      facts.times = rec.Times;
      facts.hasFolder = rec.HasFolderIdentity;
      facts.folderDevice = rec.FolderDevice;
      facts.folderInode = rec.FolderInode;
      if (rec.IsLink && !isFolder) {
        links.push_back({path, facts, currentBaseDir_});
      } else if (deferContentTest) {
        found.push_back({path, facts, currentBaseDir_});
      } else if (PassesAddTests(path, isFolder, facts, false) && (isFolder || PassesExtensionTest(path))) {
        (void)AppendEntry(path, facts);
      }
      if (progress) {
        lastFound = path;
        if (!view_->SearchProgressUpdate(currentFolder, lastFound, counts.FilesSeen, counts.FoldersSeen)) {
          searchCanceled_ = true;
          sender.Abort = true;
        }
      }
    };
    if (progress) {
      finder.OnEnterFolder = [&](TFileFinderObj& sender, const std::string& folder, const TFileFinderCounts& counts) {
        currentFolder = folder;
        if (!view_->SearchProgressUpdate(currentFolder, lastFound, counts.FilesSeen, counts.FoldersSeen)) {
          searchCanceled_ = true;
          sender.Abort = true;
        }
      };
    }

    for (const std::string& given : folders) {
      const std::string folder = MakeAbsolutePath(given);
      if (folder.empty()) continue;
      // The folder is opened as a conversion opens folders (links judged by the rule for
      // shared folders), and searched below that descriptor.
      std::string refusal;
      std::string walked;
      if (!ListedParentPartsPass(given, folder, walked, refusal)) {
        AddProblem(walked, refusal);
        continue;
      }
      textfiles::detail::UniqueFd opened(
          textfiles::detail::OpenFolderByParts(folder, textfiles::detail::FolderWalk{false, "read"}, refusal));
      if (!opened && textfiles::detail::IsLinkRefusal(refusal)) {
        AddProblem(folder, refusal);
        continue;
      }
      if (::access(folder.c_str(), R_OK | X_OK) != 0) {
        AddProblem(folder, std::strerror(errno));
        continue;
      }
      if (AddFolders && foldersThemselves && DecideFolderSelf(folder)) {
        struct stat st {};
        if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
          FileFacts facts;
          facts.isFolder = true;
          facts.hidden = NameOf(folder).starts_with('.');
          facts.SetFromStat(st);
          if (PassesAddTests(folder, true, facts, false)) (void)AppendEntry(folder, facts);
        }
      }
      if (finder.AddFiles || finder.AddFolders) {
        searchRoot.clear();
        if (char* resolved = ::realpath(folder.c_str(), nullptr)) {
          searchRoot = resolved;
          std::free(resolved);
          if (searchRoot.back() != '/') searchRoot += '/';
        }
        currentBaseDir_ = folder;
        finder.Dir = folder;
        finder.DirFd = opened.Get();
        (void)finder.Execute();  // a folder that is gone adds nothing
        filterUndecided_ += finder.Counts().FilterUndecided;
        finder.DirFd = -1;
        if (deferContentTest) AddFound(found);
        currentBaseDir_.clear();
      }
      if (searchCanceled_) break;
    }
    for (FoundPath& link : links) {
      if (deferContentTest) {
        found.push_back(std::move(link));
        continue;
      }
      currentBaseDir_ = link.baseDir;
      if (PassesAddTests(link.path, false, link.facts, false) && PassesExtensionTest(link.path)) {
        (void)AppendEntry(link.path, link.facts);
      }
    }
    currentBaseDir_.clear();
    if (deferContentTest) AddFound(found);
  }
  // Within a group (a drop) the choice holds until the group ends.
  if (AddFolders && AddFoldersType == flvAddFoldersTypeAsk && !inGroup_) rememberedChoice_ = flvAddFoldersTypeAsk;
  if (searchProgressShown_ && !inGroup_) {
    view_->SearchProgressHide();
    searchProgressShown_ = false;
    searchCanceled_ = false;
  }
  if (finish) FinishAdding();
}

void TFileListView::FinishAdding() {
  if (finishSuspended_) return;
  RefreshItemCount();
  AutoSort();
  if (OnAddingDone) OnAddingDone(*this, recentlyAdded_);
  recentlyAdded_.clear();
  if (UseThreads && view_ != nullptr) view_->StartReaders();
}

void TFileListView::BeginUpdate() {
  if (view_ != nullptr) view_->BeginViewUpdate();
  finishSuspended_ = true;
}

void TFileListView::EndUpdate() {
  finishSuspended_ = false;
  FinishAdding();
  if (view_ != nullptr) view_->EndViewUpdate();
}

void TFileListView::BeginAddingGroup() {
  inGroup_ = true;
}

void TFileListView::EndAddingGroup() {
  inGroup_ = false;
  if (searchProgressShown_ && view_ != nullptr) view_->SearchProgressHide();
  searchProgressShown_ = false;
  searchCanceled_ = false;
  cancelAdding_ = false;
  if (AddFoldersType == flvAddFoldersTypeAsk) rememberedChoice_ = flvAddFoldersTypeAsk;
  if (undecidedDepth_ == 0) NoteFilterUndecided();
}

std::string TFileListView::FilterUndecidedNote(std::int64_t count, bool kept, const TFileListViewStrRes& texts) {
  return ReplaceAll(kept ? texts.TxtFilterUndecidedKept : texts.TxtFilterUndecidedNotAdded, "<X>",
                    std::to_string(count));
}

void TFileListView::ShowFilterUndecidedNote(std::int64_t count, bool kept) noexcept {
  if (count <= 0 || view_ == nullptr) return;
  try {
    view_->ShowNote(FilterUndecidedNote(count, kept, StrRes));
  } catch (...) {
    // Only the note is lost.
  }
}

}  // namespace orv
