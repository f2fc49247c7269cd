#include "filesearch/folder_functions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <random>
#include <thread>
#include <utility>

#include "core/paths.h"
#include "filesearch/detail/concat.h"
#include "filesearch/detail/dir_listing.h"

namespace orv {
namespace {

using filesearch_detail::ClassifyEntry;
using filesearch_detail::Concat;
using filesearch_detail::DirListing;
using filesearch_detail::EntryKind;
using filesearch_detail::FdCloser;
using filesearch_detail::FileIdentity;
using filesearch_detail::OpenFolder;

using Identity = std::pair<dev_t, ino_t>;

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (path.empty() || path.back() != kPathDelimiter) path += kPathDelimiter;
  path += name;
  return path;
}

// Reads the listing of a folder; the identity of the folder goes to identity. False when
// it cannot be opened or read, or when it is already one of the ancestors.
bool ReadFolder(const std::string& path, DirListing& listing, Identity& identity,
                const std::vector<Identity>& ancestors) {
  FdCloser fd(OpenFolder(AT_FDCWD, path.c_str(), false));
  if (fd.Get() < 0 || !FileIdentity(fd.Get(), identity.first, identity.second)) return false;
  for (const Identity& ancestor : ancestors)
    if (ancestor == identity) return false;
  return listing.Read(fd.Get());
}

bool IsHidden(std::string_view name) {
  return !name.empty() && name[0] == '.';
}

bool FolderIsEmptyAt(const std::string& folder, bool recursive, std::vector<Identity>& ancestors) {
  DirListing listing;
  Identity identity;
  if (!ReadFolder(folder, listing, identity, ancestors)) return true;
  ancestors.push_back(identity);
  bool empty = true;
  for (std::size_t i = 0; i < listing.Size() && empty; ++i) {
    if (recursive) {
      const std::string path = JoinPath(folder, listing.Name(i));
      bool isLink = false;
      if (ClassifyEntry(AT_FDCWD, path.c_str(), listing.Type(i), isLink) == EntryKind::kFolder && !isLink &&
          FolderIsEmptyAt(path, true, ancestors))
        continue;
    }
    empty = false;
  }
  ancestors.pop_back();
  return empty;
}

void FolderStatsAt(const std::string& folder, TFolderStats& stats, bool recursive, bool includeHidden,
                   std::vector<Identity>& ancestors) {
  stats = TFolderStats{};
  DirListing listing;
  Identity identity;
  if (!ReadFolder(folder, listing, identity, ancestors)) return;
  ancestors.push_back(identity);
  bool hasSubFolder = false;
  std::int32_t deepest = 0;
  for (std::size_t i = 0; i < listing.Size(); ++i) {
    if (!includeHidden && IsHidden(listing.Name(i))) continue;
    const std::string path = JoinPath(folder, listing.Name(i));
    bool isLink = false;
    const EntryKind kind = ClassifyEntry(AT_FDCWD, path.c_str(), listing.Type(i), isLink);
    if (kind == EntryKind::kFile) {
      struct stat st {};
      if (stat(path.c_str(), &st) != 0) continue;
      ++stats.Files;
      stats.Size += st.st_size;
    } else if (kind == EntryKind::kFolder) {
      ++stats.Folders;
      hasSubFolder = true;
      if (recursive && !isLink) {
        TFolderStats sub;
        FolderStatsAt(path, sub, true, includeHidden, ancestors);
        stats.Files += sub.Files;
        stats.Folders += sub.Folders;
        stats.Size += sub.Size;
        if (sub.Depth > deepest) deepest = sub.Depth;
      }
    }
  }
  ancestors.pop_back();
  if (hasSubFolder) stats.Depth = deepest + 1;
}

bool IsRegularFile(const std::string& path, struct stat& st) {
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Creates the folder and its missing parents.
bool CreateFolders(const std::string& folder) {
  if (folder.empty() || IsExistingDirectory(folder)) return true;
  std::string parent = folder;
  while (parent.size() > 1 && parent.back() == kPathDelimiter) parent.pop_back();
  const std::size_t slash = parent.rfind(kPathDelimiter);
  if (slash != std::string::npos && slash > 0 && !CreateFolders(parent.substr(0, slash))) return false;
  return mkdir(parent.c_str(), 0777) == 0 || (errno == EEXIST && IsExistingDirectory(parent));
}

// A new file beside the target, created exclusively with the usual permissions.
int CreateTemporaryBeside(const std::string& target, std::string& tempPath) {
  const std::size_t slash = target.rfind(kPathDelimiter);
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::random_device device;
  std::mt19937_64 random(device());
  for (int attempt = 0; attempt < 16; ++attempt) {
    tempPath = Concat(folder, ".", name, ".tmp", std::to_string(random() % 1000000000u));
    const int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

bool HasSubFolders(std::string_view folder) {
  const std::string path(folder);
  FdCloser fd(OpenFolder(AT_FDCWD, path.c_str(), false));
  DirListing listing;
  if (fd.Get() < 0 || !listing.Read(fd.Get())) return false;
  for (std::size_t i = 0; i < listing.Size(); ++i) {
    if (IsHidden(listing.Name(i))) continue;
    bool isLink = false;
    if (ClassifyEntry(fd.Get(), listing.CName(i), listing.Type(i), isLink) == EntryKind::kFolder) return true;
  }
  return false;
}

bool FolderIsEmpty(std::string_view folder, bool recursive) {
  std::vector<Identity> ancestors;
  return FolderIsEmptyAt(std::string(folder), recursive, ancestors);
}

void ListSubFolders(std::string_view folder, TDirInfoRecArr& list) {
  list.clear();
  const std::string path(folder);
  FdCloser fd(OpenFolder(AT_FDCWD, path.c_str(), false));
  DirListing listing;
  if (fd.Get() < 0 || !listing.Read(fd.Get())) return;
  for (std::size_t i = 0; i < listing.Size(); ++i) {
    bool isLink = false;
    if (ClassifyEntry(fd.Get(), listing.CName(i), listing.Type(i), isLink) != EntryKind::kFolder) continue;
    TDirInfoRec rec;
    rec.Name = listing.Name(i);
    rec.Path = JoinPath(path, rec.Name);
    rec.HasSubDirs = HasSubFolders(rec.Path);
    list.push_back(std::move(rec));
  }
}

bool GetFolderStats(std::string_view folder, TFolderStats& stats, bool recursive, bool includeHidden) {
  stats = TFolderStats{};
  if (!IsExistingDirectory(folder)) return false;
  std::vector<Identity> ancestors;
  FolderStatsAt(std::string(folder), stats, recursive, includeHidden, ancestors);
  return true;
}

bool GetFolderInfo(std::string_view folder, TFolderInfo& info, bool includeHidden) {
  info = TFolderInfo{};
  TFolderStats direct;
  if (!GetFolderStats(folder, direct, false, includeHidden)) return false;
  TFolderStats all;
  std::vector<Identity> ancestors;
  FolderStatsAt(std::string(folder), all, true, includeHidden, ancestors);
  info.FileCountDirect = direct.Files;
  info.FolderCountDirect = direct.Folders;
  info.SizeDirect = direct.Size;
  info.FileCountAll = all.Files;
  info.FolderCountAll = all.Folders;
  info.SizeAll = all.Size;
  info.Depth = all.Depth;
  return true;
}

bool CopyFileByStream(std::string_view source, std::string_view target, std::uint32_t flags,
                      std::string* errorMessage) {
  if (errorMessage != nullptr) errorMessage->clear();
  const std::string from(source);
  const std::string to(target);
  struct stat sourceStat {};
  struct stat targetStat {};
  if (!IsRegularFile(from, sourceStat) || to.empty()) return false;
  if ((flags & kCopyOverwrite) == 0 && stat(to.c_str(), &targetStat) == 0 && !S_ISDIR(targetStat.st_mode)) return false;
  if ((flags & kCopyCreateFolder) != 0) {
    const std::size_t slash = to.rfind(kPathDelimiter);
    if (slash != std::string::npos && slash > 0 && !CreateFolders(to.substr(0, slash))) return false;
  }
  int in = -1;
  for (int attempt = 0; attempt < 3 && in < 0; ++attempt) {
    in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (in < 0) {
    if (errorMessage != nullptr) *errorMessage = Concat("Unable to open file \"", from, "\"");
    return false;
  }
  FdCloser inCloser(in);
  std::string tempPath;
  const int out = CreateTemporaryBeside(to, tempPath);
  if (out < 0) {
    if (errorMessage != nullptr) *errorMessage = Concat("Unable to create file \"", to, "\"");
    return false;
  }
  bool ok = true;
  {
    FdCloser outCloser(out);
    std::vector<char> buffer(64 * 1024);
    for (;;) {
      const ssize_t got = read(in, buffer.data(), buffer.size());
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      if (!WriteAll(out, buffer.data(), static_cast<std::size_t>(got))) {
        ok = false;
        break;
      }
    }
    if (ok && (flags & kCopyKeepDate) != 0) {
      struct stat now {};
      if (fstat(in, &now) == 0) {
        struct timespec ts[2];
        ts[0].tv_sec = 0;
        ts[0].tv_nsec = UTIME_OMIT;
        ts[1] = now.st_mtim;
        futimens(out, ts);
      }
    }
    if (ok && fsync(out) != 0) ok = false;
  }
  if (ok && rename(tempPath.c_str(), to.c_str()) != 0) ok = false;
  if (!ok) {
    unlink(tempPath.c_str());
    if (errorMessage != nullptr) *errorMessage = Concat("Unable to write to file \"", to, "\"");
    return false;
  }
  struct stat finalSource {};
  struct stat finalTarget {};
  return stat(from.c_str(), &finalSource) == 0 && stat(to.c_str(), &finalTarget) == 0 &&
         finalSource.st_size == finalTarget.st_size;
}

}  // namespace orv
