#include "textfiles/detail/folder_walk.h"

#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <linux/openat2.h>
#include <pwd.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

namespace orv::textfiles::detail {

namespace {

constexpr int kFolderOpenFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
// As many links as the kernel follows in one path.
constexpr int kMaxLinkHops = 40;
// How often a part renamed between two looks at it is looked at again.
constexpr int kMaxRetries = 100;

// The parts of a path, without empty ones and ".".
void AppendWalkParts(std::string_view path, std::deque<std::string>& parts, bool front) {
  std::deque<std::string> found;
  std::size_t at = 0;
  while (at <= path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(at, end - at);
    if (!part.empty() && part != ".") found.emplace_back(part);
    at = end + 1;
  }
  if (front) {
    parts.insert(parts.begin(), found.begin(), found.end());
  } else {
    parts.insert(parts.end(), found.begin(), found.end());
  }
}

bool WalkFail(std::string& failure, std::string text, int error) {
  failure = std::move(text);
  errno = error;
  return false;
}

constexpr std::string_view kLinkRefusalEnd = ": it belongs to another user and lies in a shared folder";

std::string LinkRefusal(const FolderWalk& walk, std::string_view link) {
  return std::string("not ") + walk.verb + " through the symbolic link " + std::string(link) +
         std::string(kLinkRefusalEnd);
}

// Opens a link itself (not its target) below folder: its status and its text are then read
// from one and the same link, whatever is renamed meanwhile. -1 with errno set.
int OpenLinkItself(int folder, const std::string& name, struct stat& link) {
  UniqueFd fd(::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (!fd || ::fstat(fd.Get(), &link) != 0) return -1;
  return fd.Release();
}

// Reads the text of a link opened by OpenLinkItself; false with errno set.
bool ReadLinkAt(int linkFd, std::string& target) {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlinkat(linkFd, "", buffer, sizeof buffer);
  if (n < 0) return false;
  if (n == 0) {
    errno = ENOENT;
    return false;
  }
  if (static_cast<std::size_t>(n) >= sizeof buffer) {
    errno = ENAMETOOLONG;
    return false;
  }
  target.assign(buffer, static_cast<std::size_t>(n));
  return true;
}

// The link name of folder, judged by the rule: false (with the refusal) when it may not
// be followed, or when its status cannot be read.
bool JudgeLink(int folder, const struct stat& link, const FolderWalk& walk, std::string_view shownLink,
               std::string& failure) {
  struct stat dir {};
  if (::fstat(folder, &dir) != 0) return WalkFail(failure, std::string(shownLink) + ": " + std::strerror(errno), errno);
  if (!LinkMayBeFollowed(dir, link, folder)) return WalkFail(failure, LinkRefusal(walk, shownLink), EACCES);
  return true;
}

// The accounts that hold a group: those the user database gives it as their primary group
// and those the group database lists as its members. known is false when the group is not
// in the group database, or a member named there is no account: who holds it cannot be told.
struct GroupHolders {
  bool known = false;
  std::vector<uid_t> accounts;
};

// Looked up once a group; the user database is read through once for all groups.
const GroupHolders& HoldersOfGroup(gid_t group) {
  static std::mutex mutex;
  static std::map<gid_t, GroupHolders> known;
  static std::multimap<gid_t, uid_t> primary;
  static bool primaryRead = false;
  std::lock_guard lock(mutex);
  const auto found = known.find(group);
  if (found != known.end()) return found->second;
  std::vector<char> buffer(16384);
  if (!primaryRead) {
    primaryRead = true;
    ::setpwent();
    struct passwd entry {};
    struct passwd* next = nullptr;
    while (::getpwent_r(&entry, buffer.data(), buffer.size(), &next) == 0 && next != nullptr) {
      primary.emplace(entry.pw_gid, entry.pw_uid);
    }
    ::endpwent();
  }
  GroupHolders holders;
  struct group entry {};
  struct group* groupFound = nullptr;
  if (::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &groupFound) == 0 && groupFound != nullptr) {
    holders.known = true;
    std::vector<char> userBuffer(16384);
    for (char** member = entry.gr_mem; member != nullptr && *member != nullptr; ++member) {
      struct passwd user {};
      struct passwd* userFound = nullptr;
      if (::getpwnam_r(*member, &user, userBuffer.data(), userBuffer.size(), &userFound) == 0 && userFound != nullptr) {
        holders.accounts.push_back(user.pw_uid);
      } else {
        holders.known = false;
      }
    }
  }
  const auto [from, to] = primary.equal_range(group);
  for (auto it = from; it != to; ++it) holders.accounts.push_back(it->second);
  return known.emplace(group, std::move(holders)).first->second;
}

// Whether a group gives its rights to an account besides the folder's owner, the user
// running and root (who may write anywhere anyway); accounts whose rights an ACL entry of
// their own decides (decidedAlone) are left out. A group nobody can tell the holders of does.
bool GroupLetsOthersWrite(gid_t group, uid_t folderOwner, const std::vector<uid_t>& decidedAlone = {}) {
  const GroupHolders& holders = HoldersOfGroup(group);
  if (!holders.known) return true;
  for (const uid_t account : holders.accounts) {
    if (account == ::geteuid() || account == folderOwner || account == 0) continue;
    if (std::find(decidedAlone.begin(), decidedAlone.end(), account) == decidedAlone.end()) return true;
  }
  return false;
}

// What the folder's access ACL lets others write: 1 when an account besides the owner, the
// user running and root may write, 0 when none may, -1 when the folder has no ACL. An entry
// of a user decides that user's rights alone; a group's entries count every holder of it.
int AclLetsOthersWrite(int folderFd, const struct stat& folder) {
  unsigned char acl[1024];
  const ssize_t got = ::getxattr(("/proc/self/fd/" + std::to_string(folderFd)).c_str(), "system.posix_acl_access",
                                 acl, sizeof acl);
  constexpr std::size_t kHeader = 4;
  constexpr std::size_t kEntry = 8;
  if (got < static_cast<ssize_t>(kHeader + kEntry) || (static_cast<std::size_t>(got) - kHeader) % kEntry != 0) {
    return -1;
  }
  const auto u16 = [&](std::size_t at) { return static_cast<unsigned>(acl[at] | (acl[at + 1] << 8)); };
  const auto u32 = [&](std::size_t at) {
    return static_cast<unsigned>(acl[at]) | (static_cast<unsigned>(acl[at + 1]) << 8) |
           (static_cast<unsigned>(acl[at + 2]) << 16) | (static_cast<unsigned>(acl[at + 3]) << 24);
  };
  constexpr unsigned kUser = 0x02, kGroupObj = 0x04, kGroup = 0x08, kMask = 0x10, kOther = 0x20, kWrite = 2;
  unsigned mask = 7;
  std::vector<uid_t> named;
  for (std::size_t at = kHeader; at < static_cast<std::size_t>(got); at += kEntry) {
    if (u16(at) == kMask) mask = u16(at + 2);
    if (u16(at) == kUser) named.push_back(static_cast<uid_t>(u32(at + 4)));
  }
  for (std::size_t at = kHeader; at < static_cast<std::size_t>(got); at += kEntry) {
    const unsigned tag = u16(at);
    const unsigned perm = u16(at + 2);
    const auto id = static_cast<uid_t>(u32(at + 4));
    if (tag == kOther && (perm & kWrite) != 0) return 1;
    if ((perm & mask & kWrite) == 0) continue;
    if (tag == kUser && id != ::geteuid() && id != folder.st_uid && id != 0) return 1;
    if (tag == kGroupObj && GroupLetsOthersWrite(folder.st_gid, folder.st_uid, named)) return 1;
    if (tag == kGroup && GroupLetsOthersWrite(static_cast<gid_t>(id), folder.st_uid, named)) return 1;
  }
  return 0;
}

// One path without links, in one call; -1 when it has any (or the call is not there).
int OpenFolderWithoutLinks(int base, std::string_view folder) {
#ifdef SYS_openat2
  struct open_how how {};
  how.flags = kFolderOpenFlags;
  how.resolve = RESOLVE_NO_SYMLINKS;
  const std::string path(folder);
  return static_cast<int>(::syscall(SYS_openat2, base, path.c_str(), &how, sizeof how));
#else
  (void)base;
  (void)folder;
  errno = ENOSYS;
  return -1;
#endif
}

}  // namespace

void UniqueFd::Reset(int fd) noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

bool IsLinkRefusal(std::string_view failure) noexcept {
  return failure.starts_with("not ") && failure.ends_with(kLinkRefusalEnd) &&
         failure.find(" through the symbolic link ") != std::string_view::npos;
}

FileId FileIdOf(const struct stat& st) noexcept {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool FolderIsShared(const struct stat& folder, int folderFd) {
  if ((folder.st_mode & S_IWOTH) != 0) return true;
  // With an ACL the group bits are its mask: the entries tell who may write.
  if ((folder.st_mode & S_IWGRP) == 0) return false;
  const int acl = folderFd >= 0 ? AclLetsOthersWrite(folderFd, folder) : -1;
  if (acl >= 0) return acl == 1;
  return GroupLetsOthersWrite(folder.st_gid, folder.st_uid);
}

bool LinkMayBeFollowed(const struct stat& folder, const struct stat& link, int folderFd) {
  if (link.st_uid == ::geteuid() || !FolderIsShared(folder, folderFd)) return true;
  if ((folder.st_mode & S_ISVTX) != 0) return link.st_uid == folder.st_uid;
  return link.st_uid == 0;
}

bool IsForeignFileInSharedFolder(const struct stat& folder, const struct stat& file) noexcept {
  if ((folder.st_mode & S_ISVTX) == 0 || (folder.st_mode & (S_IWOTH | S_IWGRP)) == 0) return false;
  return file.st_uid != ::geteuid();
}

bool ParentPartsPassLinkRule(std::string_view path, const FolderWalk& walk, std::string& failure, UniqueFd& reached) {
  failure.clear();
  reached.Reset();
  // The end of the last ".." part.
  std::size_t end = std::string_view::npos;
  for (std::size_t at = 0; at <= path.size();) {
    std::size_t next = path.find('/', at);
    if (next == std::string_view::npos) next = path.size();
    if (path.substr(at, next - at) == "..") end = next;
    at = next + 1;
  }
  if (end == std::string_view::npos) return true;
  reached.Reset(OpenFolderByParts(path.substr(0, end), walk, failure));
  return static_cast<bool>(reached);
}

std::string FolderPartOf(std::string_view path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return ".";
  while (slash > 0 && path[slash - 1] == '/') --slash;
  return slash == 0 ? std::string("/") : std::string(path.substr(0, slash));
}

std::string_view NamePartOf(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string JoinShown(std::string_view folder, std::string_view name) {
  if (folder.empty() || folder == ".") return std::string(name);
  std::string joined(folder);
  if (joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}

int OpenFolderByParts(std::string_view folder, const FolderWalk& walk, std::string& failure) {
  return OpenFolderByPartsAt(AT_FDCWD, "", folder, walk, failure);
}

int OpenFolderByPartsAt(int base, std::string_view shownBase, std::string_view folder, const FolderWalk& walk,
                        std::string& failure) {
  failure.clear();
  if (folder.empty()) folder = ".";
  // Mostly no part is a link: the whole path at once, links refused by the kernel.
  const int direct = OpenFolderWithoutLinks(base, folder);
  if (direct >= 0) return direct;
  const int directError = errno;
  if (directError != ELOOP && directError != ENOSYS && directError != EPERM && directError != EXDEV &&
      directError != ENOTDIR && !(directError == ENOENT && walk.create)) {
    WalkFail(failure, JoinShown(shownBase, folder) + ": " + std::strerror(directError), directError);
    return -1;
  }

  std::deque<std::string> parts;
  UniqueFd dir;
  std::string shown;
  const auto startAt = [&](std::string_view path) {
    if (!path.empty() && path[0] == '/') {
      dir.Reset(::open("/", kFolderOpenFlags));
      shown = "/";
    }
  };
  if (folder[0] == '/') {
    startAt(folder);
  } else {
    dir.Reset(::openat(base, ".", kFolderOpenFlags));
    shown = std::string(shownBase);
  }
  if (!dir) {
    WalkFail(failure, std::string(folder) + ": " + std::strerror(errno), errno);
    return -1;
  }
  AppendWalkParts(folder, parts, false);
  int hops = 0;
  int retries = 0;
  bool created = false;
  while (!parts.empty()) {
    const std::string part = parts.front();
    const std::string shownPart = JoinShown(shown, part);
    const int next = ::openat(dir.Get(), part.c_str(), kFolderOpenFlags | O_NOFOLLOW);
    if (next >= 0) {
      dir.Reset(next);
      shown = shownPart;
      parts.pop_front();
      created = false;
      continue;
    }
    const int error = errno;
    if (error == ENOENT && walk.create && part != ".." && !created) {
      if (::mkdirat(dir.Get(), part.c_str(), 0777) != 0 && errno != EEXIST) {
        WalkFail(failure, "cannot create the folder " + shownPart + ": " + std::strerror(errno), errno);
        return -1;
      }
      created = true;  // opened next time round (or found to be a link someone made meanwhile)
      continue;
    }
    if (error != ENOTDIR && error != ELOOP) {
      WalkFail(failure, shownPart + ": " + std::strerror(error), error);
      return -1;
    }
    struct stat link {};
    const UniqueFd linkFd(OpenLinkItself(dir.Get(), part, link));
    if (!linkFd) {
      WalkFail(failure, shownPart + ": " + std::strerror(errno), errno);
      return -1;
    }
    // Renamed between the two looks (a folder again, or a link no more): looked at again.
    if (S_ISDIR(link.st_mode) && ++retries <= kMaxRetries) continue;
    if (!S_ISLNK(link.st_mode)) {
      WalkFail(failure, shownPart + " is not a folder: " + std::strerror(ENOTDIR), ENOTDIR);
      return -1;
    }
    if (!JudgeLink(dir.Get(), link, walk, shownPart, failure)) return -1;
    std::string target;
    if (hops >= kMaxLinkHops || !ReadLinkAt(linkFd.Get(), target)) {
      const int linkError = hops >= kMaxLinkHops ? ELOOP : errno;
      if (linkError == EINVAL && ++retries <= kMaxRetries) continue;
      WalkFail(failure, shownPart + ": " + std::strerror(linkError), linkError);
      return -1;
    }
    ++hops;
    parts.pop_front();
    AppendWalkParts(target, parts, true);
    if (target[0] == '/') {
      startAt(target);
      if (!dir) {
        WalkFail(failure, "/: " + std::string(std::strerror(errno)), errno);
        return -1;
      }
    }
    created = false;
  }
  return dir.Release();
}

bool FollowLinksAt(UniqueFd& folder, std::string& shown, std::string& name, const FolderWalk& walk,
                   std::string& failure) {
  failure.clear();
  std::string firstLink;
  int retries = 0;
  for (int hops = 0;; ++hops) {
    struct stat link {};
    const UniqueFd linkFd(OpenLinkItself(folder.Get(), name, link));
    if (!linkFd) {
      // A file still to be made; but a link that leads nowhere is not replaced by a file.
      if (errno == ENOENT && hops == 0) return true;
      const int error = errno;
      return WalkFail(failure,
                      (hops == 0 ? JoinShown(shown, name) : "cannot follow the symbolic link " + firstLink) + ": " +
                          std::strerror(error),
                      error);
    }
    if (!S_ISLNK(link.st_mode)) return true;
    const std::string shownLink = JoinShown(shown, name);
    if (hops == 0) firstLink = shownLink;
    if (!JudgeLink(folder.Get(), link, walk, shownLink, failure)) return false;
    std::string target;
    if (hops >= kMaxLinkHops || !ReadLinkAt(linkFd.Get(), target)) {
      const int error = hops >= kMaxLinkHops ? ELOOP : errno;
      // A link no more (renamed meanwhile): looked at again.
      if (error == EINVAL && ++retries <= kMaxRetries) {
        --hops;
        continue;
      }
      return WalkFail(failure, shownLink + ": " + std::strerror(error), error);
    }
    const std::string targetFolder = FolderPartOf(target);
    const std::string_view targetName = NamePartOf(target);
    if (targetName.empty() || targetName == "." || targetName == "..") {
      // A link to a folder: no file is written through it.
      return WalkFail(failure, shownLink + ": " + std::strerror(EISDIR), EISDIR);
    }
    const std::string base = target[0] == '/' ? std::string() : shown;
    const int next = target.find('/') == std::string::npos
                         ? ::openat(folder.Get(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC)
                         : OpenFolderByPartsAt(folder.Get(), base, targetFolder, FolderWalk{false, walk.verb}, failure);
    if (next < 0) {
      if (failure.empty()) failure = shownLink + ": " + std::strerror(errno);
      return false;
    }
    if (target.find('/') != std::string::npos) shown = target[0] == '/' ? targetFolder : JoinShown(shown, targetFolder);
    folder.Reset(next);
    name = std::string(targetName);
  }
}

}  // namespace orv::textfiles::detail
