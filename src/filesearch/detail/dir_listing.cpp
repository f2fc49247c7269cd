#include "filesearch/detail/dir_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orv::filesearch_detail {
namespace {

constexpr std::size_t kReadBufferSize = 64 * 1024;

EntryKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::kFile;
  if (S_ISDIR(mode)) return EntryKind::kFolder;
  return EntryKind::kOther;
}

}  // namespace

bool DirListing::Read(int fd) {
  names_.clear();
  entries_.clear();
  alignas(8) static thread_local char buffer[kReadBufferSize];
  bool first = true;
  for (;;) {
    const ssize_t got = getdents64(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return !first;
    }
    first = false;
    if (got == 0) return true;
    for (ssize_t pos = 0; pos < got;) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + pos);
      pos += entry->d_reclen;
      const char* name = entry->d_name;
      if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
      const std::size_t length = std::strlen(name);
      entries_.push_back(
          Entry{static_cast<std::uint32_t>(names_.size()), static_cast<std::uint32_t>(length), entry->d_type});
      names_.append(name, length + 1);
    }
  }
}

EntryKind ClassifyEntry(int dirFd, const char* name, unsigned char type, bool& isLink) {
  struct statx sx {};
  bool haveStat = false;
  return ClassifyEntry(dirFd, name, type, isLink, STATX_TYPE, sx, haveStat);
}

EntryKind ClassifyEntry(int dirFd, const char* name, unsigned char type, bool& isLink, unsigned mask, struct statx& sx,
                        bool& haveStat) {
  isLink = false;
  haveStat = false;
  mask |= STATX_TYPE;
  switch (type) {
    case DT_REG:
      return EntryKind::kFile;
    case DT_DIR:
      return EntryKind::kFolder;
    case DT_LNK:
      break;
    case DT_UNKNOWN:
      if (statx(dirFd, name, AT_SYMLINK_NOFOLLOW, mask, &sx) != 0) return EntryKind::kOther;
      if (!S_ISLNK(sx.stx_mode)) {
        haveStat = true;
        return KindOfMode(sx.stx_mode);
      }
      break;
    default:
      return EntryKind::kOther;
  }
  isLink = true;
  if (statx(dirFd, name, 0, mask, &sx) != 0) return EntryKind::kOther;
  haveStat = true;
  return KindOfMode(sx.stx_mode);
}

int OpenFolder(int dirFd, const char* name, bool noFollow) {
  int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  if (noFollow) flags |= O_NOFOLLOW;
  for (;;) {
    const int fd = openat(dirFd, name, flags);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

FdCloser::~FdCloser() {
  if (fd_ >= 0) close(fd_);
}

bool FileIdentity(int fd, dev_t& device, ino_t& inode) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return false;
  device = st.st_dev;
  inode = st.st_ino;
  return true;
}

}  // namespace orv::filesearch_detail
