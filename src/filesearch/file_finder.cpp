#include "filesearch/file_finder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <string>
#include <utility>

#include "core/filetimes.h"
#include "core/paths.h"
#include "filesearch/detail/concat.h"
#include "filesearch/detail/dir_listing.h"
#include "filesearch/detail/text_probe.h"
#include "platform/utf8.h"

namespace orv {

using filesearch_detail::ClassifyEntry;
using filesearch_detail::DirListing;
using filesearch_detail::EntryKind;
using filesearch_detail::FileIdentity;
using filesearch_detail::OpenFolder;

namespace {

// What an accepted entry's record is filled from: one look-up of what the entry leads to.
constexpr unsigned kEntryStatMask =
    STATX_TYPE | STATX_MODE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_ATIME | STATX_BTIME;

// At most this many folders of the walk keep their descriptor open (the deepest ones); an
// outer folder gets its descriptor back through ".." of its child when the walk returns to it.
// Entries are always reached by name below their folder's descriptor, so the depth of a tree
// is bounded by nothing but the file system, never by the length of a path.
constexpr std::size_t kMaxOpenFolders = 128;

// "/proc/self/fd/N" of an open descriptor: a path the content readers can open at any depth.
std::string FinderFdPath(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

TFileTime FromStatx(const struct statx_timestamp& ts) {
  return TFileTime{ts.tv_sec, static_cast<std::int32_t>(ts.tv_nsec)};
}

// The facts of an accepted entry beyond its name and kind.
struct EntryStat {
  std::int64_t size = 0;
  TFileTime modified;
  std::uint32_t mode = 0;
  bool hasIdentity = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool hasTimes = false;
  TFileTimes times;
};

EntryStat EntryStatOf(const struct statx& sx, bool isFolder) {
  EntryStat st;
  st.size = isFolder ? 0 : static_cast<std::int64_t>(sx.stx_size);
  st.modified = FromStatx(sx.stx_mtime);
  st.mode = sx.stx_mode;
  st.hasIdentity = (sx.stx_mask & STATX_INO) != 0;
  st.device = static_cast<std::uint64_t>(makedev(sx.stx_dev_major, sx.stx_dev_minor));
  st.inode = static_cast<std::uint64_t>(sx.stx_ino);
  st.hasTimes = (sx.stx_mask & (STATX_ATIME | STATX_MTIME)) == (STATX_ATIME | STATX_MTIME);
  st.times = FileTimesOf(sx);
  return st;
}

}  // namespace

// One run of Execute: a stack of folders being listed, deepest last.
class TFileFinderObj::Walk {
 public:
  explicit Walk(TFileFinderObj& finder)
      : f_(finder),
        extActive_(!finder.FileExtensionFilter.GetAllowAll()),
        nameActive_(!finder.FileNameFilter.AllowAllNames()),
        pathActive_(!finder.FilePathFilter.AllowAllPaths()),
        sizeActive_(!finder.FileSizeFilter.AllowAllSizes()),
        dateActive_(!finder.FileDateFilter.AllowAllDates()),
        textActive_(!finder.TextFileFilter.AllowAllFiles()),
        wantDetails_(finder.KeepResults && finder.CollectDetails) {}

  ~Walk() {
    for (const auto& frame : stack_)
      if (frame->fd >= 0) close(frame->fd);
  }

  void Run() {
    std::string prefix = f_.Dir;
    if (prefix.empty() || prefix.back() != kPathDelimiter) prefix += kPathDelimiter;
    const std::string start = prefix;
    if (f_.DirFd >= 0) {
      Enter(f_.DirFd, ".", std::move(prefix), {}, false);
    } else {
      Enter(AT_FDCWD, start.c_str(), std::move(prefix), {}, false);
    }
    while (!stack_.empty()) {
      Frame& top = *stack_.back();
      if (f_.Abort || top.next >= top.listing.Size()) {
        Leave();
        continue;
      }
      HandleEntry(top, top.next++);
    }
  }

 private:
  struct Frame {
    int fd = -1;
    std::string prefix;     // the folder with a trailing "/"
    std::string entryPath;  // the folder's path as an entry of its parent; empty for the start folder
    DirListing listing;
    std::size_t next = 0;
    dev_t device = 0;
    ino_t inode = 0;
  };

  // The descriptor and name by which an entry of the frame is reached (the frame being
  // handled is the deepest one, whose descriptor is always open).
  static int DirFd(const Frame& frame) { return frame.fd; }
  static const char* EntryName(const Frame& frame, std::size_t i) { return frame.listing.CName(i); }

  // Fires OnEnterFolder and pushes the folder's listing; false when it cannot be listed.
  bool Enter(int parentFd, const char* name, std::string prefix, std::string entryPath, bool noFollow) {
    if (f_.OnEnterFolder) f_.OnEnterFolder(f_, prefix, f_.counts_);
    const int fd = OpenFolder(parentFd, name, noFollow);
    if (fd < 0) {
      ReportFolderError(prefix, errno);
      return false;
    }
    auto frame = std::make_unique<Frame>();
    frame->fd = fd;
    frame->prefix = std::move(prefix);
    frame->entryPath = std::move(entryPath);
    bool ok = FileIdentity(fd, frame->device, frame->inode);
    for (const auto& ancestor : stack_)
      if (ancestor->device == frame->device && ancestor->inode == frame->inode) ok = false;
    if (ok && !frame->listing.Read(fd)) {
      ReportFolderError(frame->prefix, errno);
      ok = false;
    }
    if (!ok) {
      close(fd);
      return false;
    }
    if (f_.OnHiddenNames) {
      std::vector<std::string_view> hidden;
      for (std::size_t i = 0; i < frame->listing.Size(); ++i) {
        const std::string_view entry = frame->listing.Name(i);
        if (entry.front() == '.') hidden.push_back(entry);
      }
      if (!hidden.empty()) f_.OnHiddenNames(f_, frame->prefix, fd, hidden);
    }
    stack_.push_back(std::move(frame));
    if (stack_.size() > kMaxOpenFolders) {
      Frame& outer = *stack_[stack_.size() - 1 - kMaxOpenFolders];
      if (outer.fd >= 0) close(outer.fd);
      outer.fd = -1;
    }
    return true;
  }

  // Gives the new deepest folder its descriptor back: ".." of the folder just left, when that
  // is still the same folder (device and inode as when it was entered); else its path, when
  // short enough. A folder that cannot be reached again is reported and its remaining
  // entries are skipped.
  void Reopen(Frame& frame, int childFd) {
    int fd = childFd >= 0 ? OpenFolder(childFd, "..", true) : -1;
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (fd >= 0) {
        dev_t device = 0;
        ino_t inode = 0;
        if (FileIdentity(fd, device, inode) && device == frame.device && inode == frame.inode) {
          frame.fd = fd;
          return;
        }
        close(fd);
      }
      fd = frame.prefix.size() < PATH_MAX ? OpenFolder(AT_FDCWD, frame.prefix.c_str(), true) : -1;
    }
    ReportFolderError(frame.prefix, ENOENT);
    frame.next = frame.listing.Size();
  }

  void ReportFolderError(const std::string& prefix, int error) const {
    if (!f_.OnFolderError) return;
    f_.OnFolderError(prefix.size() > 1 && prefix.back() == '/' ? prefix.substr(0, prefix.size() - 1) : prefix, error);
  }

  // Pops the deepest folder; its entry in the parent is done then.
  void Leave() {
    std::unique_ptr<Frame> done = std::move(stack_.back());
    stack_.pop_back();
    if (!stack_.empty() && stack_.back()->fd < 0) Reopen(*stack_.back(), done->fd);
    if (done->fd >= 0) close(done->fd);
    if (!stack_.empty() && f_.OnEntryDone) f_.OnEntryDone(f_, stack_.back()->prefix, done->entryPath, f_.counts_);
  }

  void HandleEntry(Frame& frame, std::size_t i) {
    const std::string_view name = frame.listing.Name(i);
    const bool hidden = name[0] == '.';
    if (hidden && !f_.AddHiddenFiles) return;
    path_.assign(frame.prefix).append(name);
    bool isLink = false;
    // A link (or an entry the listing gives no type for) is looked up here already; that
    // look-up is kept for the entry's record.
    struct statx sx {};
    bool haveStat = false;
    const EntryKind kind =
        ClassifyEntry(DirFd(frame), EntryName(frame, i), frame.listing.Type(i), isLink, kEntryStatMask, sx, haveStat);
    if (kind == EntryKind::kFolder) {
      HandleFolder(frame, i, name, hidden, isLink, sx, haveStat);
    } else if (kind == EntryKind::kFile) {
      ++f_.counts_.FilesSeen;
      if (f_.AddFiles) HandleFile(frame, i, name, hidden, isLink, sx, haveStat);
      if (f_.OnEntryDone) f_.OnEntryDone(f_, frame.prefix, path_, f_.counts_);
    }
  }

  // statx of what the entry leads to, unless the classification made it; false when it is gone.
  bool Stat(const Frame& frame, std::size_t i, struct statx& sx, bool& haveStat) {
    if (!haveStat) haveStat = statx(DirFd(frame), EntryName(frame, i), 0, kEntryStatMask, &sx) == 0;
    return haveStat;
  }

  void HandleFolder(Frame& frame, std::size_t i, std::string_view name, bool hidden, bool isLink, struct statx& sx,
                    bool haveStat) {
    ++f_.counts_.FoldersSeen;
    if (f_.AddFolders) {
      bool accepted = !pathActive_ || PathAllowed();
      if (accepted && dateActive_)
        accepted = Stat(frame, i, sx, haveStat) && f_.FileDateFilter.IsFileTimesAllowed(FileTimesOf(sx));
      if (accepted) {
        ++f_.counts_.FoldersAdded;
        // A folder that vanished meanwhile is still reported, without facts.
        if (Stat(frame, i, sx, haveStat)) {
          Accept(name, hidden, isLink, true, EntryStatOf(sx, true));
        } else {
          Accept(name, hidden, isLink, true, EntryStat{});
        }
      }
    }
    if (f_.SearchSubDirectories && !isLink) {
      const std::string entryPath = path_;
      std::string prefix = path_ + kPathDelimiter;
      // The child is opened by name below this folder's descriptor.
      if (Enter(DirFd(frame), EntryName(frame, i), std::move(prefix), entryPath, true)) return;
      path_ = entryPath;
    }
    if (f_.OnEntryDone) f_.OnEntryDone(f_, frame.prefix, path_, f_.counts_);
  }

  void HandleFile(Frame& frame, std::size_t i, std::string_view name, bool hidden, bool isLink, struct statx& sx,
                  bool haveStat) {
    if (extActive_) {
      std::string extension = ExtractFileExtNoDot(name);
      if (f_.UpperCaseExtensions) extension = utf8::UpperCase(extension);
      if (!f_.FileExtensionFilter.IsFileAllowed(extension, false)) return;
    }
    if (nameActive_ && !Allowed(f_.FileNameFilter, f_.FileNameFilter.IsNameAllowed(name))) return;
    if (!Stat(frame, i, sx, haveStat)) return;
    const auto size = static_cast<std::int64_t>(sx.stx_size);
    if (sizeActive_ && !f_.FileSizeFilter.IsSizeAllowed(size)) return;
    if (pathActive_ && !PathAllowed()) return;
    if (dateActive_ && !f_.FileDateFilter.IsFileTimesAllowed(FileTimesOf(sx))) return;
    if (textActive_ || f_.AddOnlyTextFiles || f_.AddOnlyBinaryFiles) {
      // The contents are read by path; beyond the length a path may have, through the file's
      // own descriptor.
      const filesearch_detail::FdCloser file(
          path_.size() < PATH_MAX ? -1 : openat(DirFd(frame), EntryName(frame, i), O_RDONLY | O_CLOEXEC | O_NOCTTY));
      const std::string readPath = file.Get() >= 0 ? FinderFdPath(file.Get()) : path_;
      if (textActive_ && !f_.TextFileFilter.IsFileAllowed(readPath)) return;
      if (f_.AddOnlyTextFiles && filesearch_detail::IsBinaryFileForSearch(readPath, f_.ReadCodePage)) return;
      if (f_.AddOnlyBinaryFiles && !filesearch_detail::IsBinaryFileForSearch(readPath, f_.ReadCodePage)) return;
    }
    ++f_.counts_.FilesAdded;
    f_.TotalSize += size;
    Accept(name, hidden, isLink, false, EntryStatOf(sx, false));
  }

  // A filter's verdict on the entry; one the filter could not reach is counted.
  bool Allowed(const TFileNameFilterObj& filter, bool allowed) {
    if (filter.LastTestUndecided()) ++f_.counts_.FilterUndecided;
    return allowed;
  }
  bool PathAllowed() { return Allowed(f_.FilePathFilter, f_.FilePathFilter.IsPathAllowed(path_)); }

  void Accept(std::string_view name, bool hidden, bool isLink, bool isFolder, const EntryStat& st) {
    const bool needDate = wantDetails_ || f_.OnAddItemDetails;
    const TDateTime date = needDate ? FileTimeToLocalDateTime(st.modified) : 0;
    if (f_.KeepResults) {
      (isFolder ? f_.FoundFolders : f_.FoundFiles).push_back(path_);
      if (f_.CollectDetails) {
        TFileFinderRec rec;
        rec.Path = path_;
        rec.Folder = path_.substr(0, path_.size() - name.size());
        rec.BaseName = ExtractFileNameNoExt(name);
        rec.Size = st.size;
        rec.Date = date;
        (isFolder ? f_.FolderRecs : f_.FileRecs).push_back(std::move(rec));
      }
    }
    if (f_.OnAddItem) f_.OnAddItem(f_, path_, f_.counts_, isFolder);
    if (f_.OnAddItemDetails) f_.OnAddItemDetails(f_, path_, st.size, date, f_.TotalSize, f_.counts_, isFolder);
    if (f_.OnAddItemSearchRec) {
      TFileFinderSearchRec rec;
      rec.Name = name;
      rec.IsFolder = isFolder;
      rec.IsHidden = hidden;
      rec.IsLink = isLink;
      rec.Size = st.size;
      rec.Modified = st.modified;
      rec.Mode = st.mode;
      rec.HasIdentity = st.hasIdentity;
      rec.Device = st.device;
      rec.Inode = st.inode;
      rec.HasTimes = st.hasTimes;
      rec.Times = st.times;
      if (!stack_.empty()) {
        rec.HasFolderIdentity = true;
        rec.FolderDevice = static_cast<std::uint64_t>(stack_.back()->device);
        rec.FolderInode = static_cast<std::uint64_t>(stack_.back()->inode);
      }
      f_.OnAddItemSearchRec(f_, path_, rec, f_.TotalSize, f_.counts_, isFolder);
    }
  }

  TFileFinderObj& f_;
  const bool extActive_, nameActive_, pathActive_, sizeActive_, dateActive_, textActive_;
  const bool wantDetails_;
  std::vector<std::unique_ptr<Frame>> stack_;
  std::string path_;  // full path of the entry being handled
};

TFileFinderObj::TFileFinderObj() = default;

TFileFinderObj::TFileFinderObj(std::string_view dir, bool searchSubDirectories)
    : Dir(dir), SearchSubDirectories(searchSubDirectories) {}

bool TFileFinderObj::Execute() {
  Abort = false;
  counts_ = TFileFinderCounts{};
  if ((!AddFiles && !AddFolders) || !IsExistingDirectory(Dir)) return false;
  // Relative date bounds ("younger-1h") are measured from the start of this search.
  if (!FileDateFilter.AllowAllDates()) FileDateFilter.ReapplyFilters();
  {
    Walk walk(*this);
    walk.Run();
  }
  SortFiles();
  return true;
}

void TFileFinderObj::GetFilesWithExtension(std::string_view folder, std::string_view extension, TStrArray& list) const {
  list.clear();
  const std::string suffix = filesearch_detail::Concat(".", extension);
  for (const std::string& path : FoundFiles)
    if (path.starts_with(folder) && path.ends_with(suffix)) list.push_back(path);
}

namespace {

struct SortItem {
  std::size_t index;
  std::string folder;  // upper case
  std::string name;    // upper case
  TDateTime date;
  std::int64_t size;
};

}  // namespace

void TFileFinderObj::SortFiles() {
  if (!(SortByName || SortByDate || SortBySize) || FileRecs.size() < 2) return;
  std::vector<SortItem> items;
  items.reserve(FileRecs.size());
  for (std::size_t i = 0; i < FileRecs.size(); ++i) {
    const TFileFinderRec& rec = FileRecs[i];
    items.push_back(SortItem{i, SortGroupByFolder ? utf8::UpperCase(rec.Folder) : std::string(),
                             SortByName ? utf8::UpperCase(rec.BaseName) : std::string(), rec.Date, rec.Size});
  }
  const bool byName = SortByName, byDate = !SortByName && SortByDate, group = SortGroupByFolder;
  const auto compare = [&](const SortItem& a, const SortItem& b) -> int {
    if (group) {
      const int c = a.folder.compare(b.folder);
      if (c != 0) return c;
    }
    if (byName) return a.name.compare(b.name);
    if (byDate) return a.date < b.date ? -1 : (a.date > b.date ? 1 : 0);
    return a.size < b.size ? -1 : (a.size > b.size ? 1 : 0);
  };
  const int direction = SortAscending ? 1 : -1;
  const auto before = [&](const SortItem& a, const SortItem& b) { return compare(a, b) * direction < 0; };
  // Partition exchange with the middle element as pivot; the smaller part is sorted by
  // recursion, so the depth stays logarithmic (the parts are independent, so the order
  // of visiting them does not change the result).
  const auto sort = [&](auto&& self, std::ptrdiff_t low, std::ptrdiff_t high) -> void {
    while (low < high) {
      std::ptrdiff_t i = low, j = high;
      const SortItem pivot = items[static_cast<std::size_t>((low + high) / 2)];
      do {
        while (before(items[static_cast<std::size_t>(i)], pivot)) ++i;
        while (before(pivot, items[static_cast<std::size_t>(j)])) --j;
        if (i <= j) {
          std::swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(j)]);
          ++i;
          --j;
        }
      } while (i <= j);
      if (j - low < high - i) {
        if (low < j) self(self, low, j);
        low = i;
      } else {
        if (i < high) self(self, i, high);
        high = j;
      }
    }
  };
  sort(sort, 0, static_cast<std::ptrdiff_t>(items.size()) - 1);
  std::vector<TFileFinderRec> sorted;
  sorted.reserve(FileRecs.size());
  for (const SortItem& item : items) sorted.push_back(std::move(FileRecs[item.index]));
  FileRecs = std::move(sorted);
  FoundFiles.clear();
  for (const TFileFinderRec& rec : FileRecs) FoundFiles.push_back(rec.Path);
}

}  // namespace orv
