// The safe writer's way from a path to a written file: the target's folder opened part by
// part, a new file made beside the target and renamed over it (keeping the old file's owner,
// mode and attributes), an append in place that is cut back when it fails, and a file with
// several names or of another owner handed to the rewrite in place.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "textfiles/detail/folder_walk.h"
#include "textfiles/detail/source_file.h"
#include "textfiles/detail/temporary_files.h"
#include "textfiles/detail/write_steps.h"

namespace orv::textfiles::detail {

namespace {

thread_local const WriteChecks* t_checks = nullptr;

// The process's file creation mask, read without changing it.
mode_t CreationMask() {
  static const mode_t mask = [] {
    mode_t value = 022;
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
      char line[256];
      while (std::fgets(line, sizeof line, f) != nullptr) {
        unsigned octal = 0;
        if (std::sscanf(line, "Umask: %o", &octal) == 1) {
          value = static_cast<mode_t>(octal);
          break;
        }
      }
      std::fclose(f);
    }
    return value;
  }();
  return mask;
}

// A new file gets the mode a file created in its folder with these permission bits would
// get: the folder's default ACL applies to them when it has one, the creation mask
// otherwise. (The temporary file was created with 0600 and must not keep that.)
bool SetNewFileMode(int fd, int folder, mode_t mode) {
  mode &= 0777;
  std::string acl(1024, '\0');
  const ssize_t got = ::getxattr(DescriptorPath(folder).c_str(), "system.posix_acl_default", acl.data(), acl.size());
  constexpr std::size_t kHeader = 4;
  constexpr std::size_t kEntry = 8;
  if (got < static_cast<ssize_t>(kHeader + kEntry) || (static_cast<std::size_t>(got) - kHeader) % kEntry != 0) {
    return ::fchmod(fd, mode & ~CreationMask()) == 0;
  }
  acl.resize(static_cast<std::size_t>(got));
  // As the kernel does on creation: the owner, other and mask entries (the owning group's
  // when there is no mask) are limited by the mode's bits.
  const auto readU16 = [&](std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(acl[at])) |
           (static_cast<unsigned>(static_cast<unsigned char>(acl[at + 1])) << 8);
  };
  bool hasMask = false;
  for (std::size_t at = kHeader; at < acl.size(); at += kEntry) hasMask = hasMask || readU16(at) == 0x10;
  for (std::size_t at = kHeader; at < acl.size(); at += kEntry) {
    const unsigned tag = readU16(at);
    unsigned limit = 7;
    if (tag == 0x01) limit = (mode >> 6) & 7;                       // owner
    if (tag == 0x20) limit = mode & 7;                              // other
    if (tag == 0x10 || (tag == 0x04 && !hasMask)) limit = (mode >> 3) & 7;  // mask, or the group
    const unsigned perm = readU16(at + 2) & limit;
    acl[at + 2] = static_cast<char>(perm & 0xFF);
    acl[at + 3] = 0;
  }
  if (::fsetxattr(fd, "system.posix_acl_access", acl.data(), acl.size(), 0) == 0) return true;
  return ::fchmod(fd, mode & ~CreationMask()) == 0;
}

// Whether a file of the folder lies in a shared sticky folder and belongs to another user
// (folder_walk.h): such a file is never written.
bool RefusedInSharedFolder(const WriteTarget& t, const struct stat& file) {
  struct stat folder {};
  if (::fstat(t.folder, &folder) != 0 || !IsForeignFileInSharedFolder(folder, file)) return false;
  return !WriteFail("not written: " + t.Shown() + " belongs to another user and lies in a shared folder");
}

bool AppendInPlace(const WriteTarget& t, const ByteProducer& produce) {
  UniqueFd fd(::openat(t.folder, t.name.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  if (!fd) return WriteFail("", errno);
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return WriteFail("not a regular file");
  if (RefusedInSharedFolder(t, st)) return false;
  const bool ok = ProduceInto(fd.Get(), produce);
  if (!ok) {
    // Leave the file as it was before this call.
    while (::ftruncate(fd.Get(), st.st_size) != 0 && errno == EINTR) {
    }
  }
  return (::close(fd.Release()) == 0) && ok ? true : WriteFail("write failed", errno);
}

// Copies the extended attributes (ACLs among them) of a file to an open file; best effort.
void CopyAttributes(const WriteTarget& t, int to) {
  const std::string from = DescriptorPath(t.folder, t.name);
  ssize_t size = ::llistxattr(from.c_str(), nullptr, 0);
  if (size <= 0) return;
  std::string names(static_cast<std::size_t>(size), '\0');
  size = ::llistxattr(from.c_str(), names.data(), names.size());
  if (size <= 0) return;
  names.resize(static_cast<std::size_t>(size));
  std::string value;
  for (std::size_t at = 0; at < names.size();) {
    const char* name = names.c_str() + at;
    at += std::strlen(name) + 1;
    // A mark of a rewrite in place belongs to the old file alone.
    if (std::strcmp(name, "user.orvalis.rewriting") == 0) continue;
    const ssize_t length = ::lgetxattr(from.c_str(), name, nullptr, 0);
    if (length < 0) continue;
    value.resize(static_cast<std::size_t>(length));
    const ssize_t got = ::lgetxattr(from.c_str(), name, value.data(), value.size());
    if (got < 0) continue;
    (void)::fsetxattr(to, name, value.data(), static_cast<std::size_t>(got), 0);
  }
}

// Opens the folder of a path (or takes the one this thread holds for it) and follows a link
// in its last part, every link judged by the rule of folder_walk.h. Missing folders are made.
bool ResolveWriteTarget(const std::string& path, WriteTarget& t) {
  if (const ConversionSource* source = CurrentConversionSource(); source != nullptr && source->Names(path)) {
    t.isSource = true;
    t.folder = source->Folder();
    t.shownFolder = source->ShownFolder();
    t.name = source->Name();
    return true;
  }
  const std::string folder = FolderPartOf(path);
  t.name = std::string(NamePartOf(path));
  if (t.name.empty() || t.name == "." || t.name == "..") return WriteFail("", EISDIR);
  t.shownFolder = folder;
  std::string failure;
  t.folder = PinnedFolder(folder);
  if (t.folder < 0) {
    t.owned.Reset(OpenFolderByParts(folder, FolderWalk{true, "written"}, failure));
    if (!t.owned) return WriteFail(failure);
    t.folder = t.owned.Get();
  }
  t.looked = true;
  t.lookError = ::fstatat(t.folder, t.name.c_str(), &t.found, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
  if (t.lookError != 0 || !S_ISLNK(t.found.st_mode)) return true;
  // A link stands for the file it leads to, which is the file written.
  t.looked = false;
  if (!t.owned) {
    t.owned.Reset(::fcntl(t.folder, F_DUPFD_CLOEXEC, 0));
    if (!t.owned) return WriteFail("", errno);
  }
  if (!FollowLinksAt(t.owned, t.shownFolder, t.name, FolderWalk{false, "written"}, failure)) return WriteFail(failure);
  t.folder = t.owned.Get();
  return true;
}

// A file system without RENAME_EXCHANGE (FUSE, NFS, CIFS): the new file is renamed over the
// target, and the old file keeps a second, hidden name meanwhile, so that it comes back when
// the source changed at the last moment, as the exchange would have put it back. Where no
// second name can be made, the old bytes of the source rewritten go into the new file then.
bool ReplaceWithoutExchange(const WriteTarget& t, const struct stat& target, const std::string& tempName,
                            const FileId& written) {
  const ConversionSource* source = CurrentConversionSource();
  const bool watched = source != nullptr && source->IsOpen();
  std::string keepName;
  TemporaryRecord keepRecord;
  const auto dropKeep = [&] {
    if (keepName.empty()) return;
    (void)::unlinkat(t.folder, keepName.c_str(), 0);
    keepRecord.Release();
    keepName.clear();
  };
  if (watched) {
    for (int attempt = 0; attempt < 64 && keepName.empty(); ++attempt) {
      const std::string name = TemporaryNameFor(t);
      if (!keepRecord.Begin(t.folder, name, JoinShown(t.shownFolder, name))) break;
      if (::linkat(t.folder, t.name.c_str(), t.folder, name.c_str(), 0) == 0) {
        keepRecord.Created();
        keepName = name;
        break;
      }
      const int error = errno;
      keepRecord.Release();
      if (error != EEXIST) break;
    }
    struct stat kept {};
    if (!keepName.empty() && (::fstatat(t.folder, keepName.c_str(), &kept, AT_SYMLINK_NOFOLLOW) != 0 ||
                              FileIdOf(kept) != FileIdOf(target))) {
      dropKeep();
      return WriteFail(kWriteSourceChanged);
    }
    if (!source->StillUnchanged(false)) {
      dropKeep();
      return WriteFail(kWriteSourceChanged);
    }
  }
  if (::renameat(t.folder, tempName.c_str(), t.folder, t.name.c_str()) != 0) {
    const int error = errno;
    dropKeep();
    return WriteFail("cannot replace the file", error);
  }
  if (!watched || source->StillUnchanged(false)) {
    dropKeep();
    return true;
  }
  // Written to just before it was replaced.
  if (!keepName.empty() && ::renameat(t.folder, keepName.c_str(), t.folder, t.name.c_str()) == 0) {
    keepRecord.Release();
    return WriteFail(kWriteSourceChanged);
  }
  dropKeep();
  UniqueFd now(::openat(t.folder, t.name.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  struct stat st {};
  if (source->Id() == FileIdOf(target) && now && ::fstat(now.Get(), &st) == 0 && FileIdOf(st) == written &&
      CopyBytes(source->Fd(), now.Get())) {
    return WriteFail(kWriteSourceChanged);
  }
  return WriteFail(source->Id() == FileIdOf(target)
                       ? "the file changed while it was replaced; its old content could not be put back"
                       : "the source changed while it was converted; the file written is out of date");
}

bool ReplaceOrCreate(const WriteTarget& t, const ByteProducer& produce, const WriteChecks& checks) {
  struct stat target = t.found;
  int lookError = t.lookError;
  if (!t.looked) lookError = ::fstatat(t.folder, t.name.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
  const bool exists = lookError == 0;
  if (!exists && lookError != ENOENT) return WriteFail("", lookError);
  if (!exists) target = {};
  // The source rewritten must still be under its name.
  const ConversionSource* source = CurrentConversionSource();
  if (t.isSource && (!exists || source == nullptr || FileIdOf(target) != source->Id())) {
    return WriteFail(kWriteSourceChanged);
  }
  if (exists && !S_ISREG(target.st_mode)) return WriteFail("not a regular file");
  if (exists && RefusedInSharedFolder(t, target)) return false;
  if (exists && ::faccessat(t.folder, t.name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0) {
    return WriteFail("", errno);
  }

  std::string tempName;
  TemporaryRecord record;
  const int fd = CreateTemporary(t, tempName, record);
  if (fd < 0) {
    return WriteFail(errno == EMFILE && !record.Registered() ? "too many files are being written at once"
                                                        : "cannot create a temporary file",
                errno);
  }
  const auto abandon = [&](bool closed) {
    if (!closed) ::close(fd);
    if (!tempName.empty()) ::unlinkat(t.folder, tempName.c_str(), 0);
    return false;
  };
  if (!ProduceInto(fd, produce)) {
    const int error = errno;
    if (!WriteFailureKnown()) WriteFail("write failed", error);
    return abandon(false);
  }
  // A file with other names, or one of another owner that a new file could not be given
  // back, is rewritten in place: it stays the same file.
  const bool foreign = exists && target.st_uid != ::geteuid() && ::geteuid() != 0;
  if (exists && (target.st_nlink > 1 || foreign)) {
    const bool ok = RewriteInPlace(t, target, fd, checks);
    (void)abandon(false);
    return ok;
  }
  if (exists) {
    // The owner first: changing it clears the set-id bits the mode then sets again.
    if (::fchown(fd, target.st_uid, target.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), target.st_gid);
    CopyAttributes(t, fd);
    if (::fchmod(fd, target.st_mode & 07777) != 0) {
      WriteFail("cannot set the mode", errno);
      return abandon(false);
    }
    // The new content is on the disk before the old one goes away.
    if (::fdatasync(fd) != 0) {
      WriteFail("write failed", errno);
      return abandon(false);
    }
  } else if (!SetNewFileMode(fd, t.folder,
                             checks.newFileMode >= 0 ? static_cast<mode_t>(checks.newFileMode) : 0666)) {
    WriteFail("cannot set the mode", errno);
    return abandon(false);
  }
  struct stat made {};
  const FileId written = ::fstat(fd, &made) == 0 ? FileIdOf(made) : FileId{};
  if (checks.beforeReplace && !checks.beforeReplace()) return abandon(false);
  if (!exists) {
    // Made by someone else since it was looked at: not replaced unseen.
    const bool linked = tempName.empty() ? LinkUnnamed(fd, t.folder, t.name)
                                         : RenameNoReplace(t.folder, tempName, t.name);
    const int error = errno;
    if (::close(fd) != 0 && linked) {
      // The bytes may not all have arrived: the file just made goes again.
      const int closeError = errno;
      struct stat now {};
      if (::fstatat(t.folder, t.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && FileIdOf(now) == written) {
        (void)::unlinkat(t.folder, t.name.c_str(), 0);
      }
      return WriteFail("write failed", closeError);
    }
    if (!linked) {
      if (error == EEXIST) WriteFail("not written: " + t.Shown() + " was made by another program meanwhile");
      else WriteFail("cannot replace the file", error);
      return abandon(true);
    }
    return true;
  }
  if (!NameTemporary(t, fd, tempName, record)) {
    WriteFail(errno == EMFILE && !record.Registered() ? "too many files are being written at once"
                                                  : "cannot create a temporary file",
         errno);
    return abandon(false);
  }
  if (::close(fd) != 0) {
    WriteFail("write failed", errno);
    return abandon(true);
  }
  if (::renameat2(t.folder, tempName.c_str(), t.folder, t.name.c_str(), RENAME_EXCHANGE) == 0) {
    // The old file now has the temporary name. It must be the file looked at above, and the
    // source must not have changed at the last moment; else the two go back, and the new
    // file (found under the temporary name again) is removed.
    struct stat displaced {};
    const bool same = ::fstatat(t.folder, tempName.c_str(), &displaced, AT_SYMLINK_NOFOLLOW) == 0 &&
                      FileIdOf(displaced) == FileIdOf(target);
    if (!same || (source != nullptr && source->IsOpen() && !source->StillUnchanged(false))) {
      struct stat back {};
      if (::renameat2(t.folder, tempName.c_str(), t.folder, t.name.c_str(), RENAME_EXCHANGE) == 0 &&
          ::fstatat(t.folder, tempName.c_str(), &back, AT_SYMLINK_NOFOLLOW) == 0 && FileIdOf(back) == written) {
        (void)::unlinkat(t.folder, tempName.c_str(), 0);
      }
      return WriteFail(kWriteSourceChanged);
    }
    (void)::unlinkat(t.folder, tempName.c_str(), 0);
  } else if (errno != EINVAL && errno != ENOSYS) {
    WriteFail("cannot replace the file", errno);
    return abandon(true);
  } else if (!ReplaceWithoutExchange(t, target, tempName, written)) {
    return abandon(true);
  }
  SyncFolder(t.folder);
  return true;
}

}  // namespace

void SyncFolder(int folder) {
  const int dfd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    (void)::fsync(dfd);
    ::close(dfd);
  }
}

bool RenameNoReplace(int folder, const std::string& from, const std::string& to) {
  if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: the name is looked at first.
  struct stat st {};
  if (::fstatat(folder, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::renameat(folder, from.c_str(), folder, to.c_str()) == 0;
}

bool WriteFileSafely(std::string_view path, bool append, const ByteProducer& produce) {
  static const WriteChecks kNone;
  return WriteFileSafely(path, append, produce, t_checks != nullptr ? *t_checks : kNone);
}

bool WriteFileSafely(std::string_view path, bool append, const ByteProducer& produce, const WriteChecks& checks) {
  ClearWriteFailure();
  if (path.empty()) return WriteFail("no file name");
  WriteTarget target;
  if (!ResolveWriteTarget(std::string(path), target)) return false;
  if (append) {
    struct stat st = target.found;
    const bool found = target.looked ? target.lookError == 0
                                     : ::fstatat(target.folder, target.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (found && S_ISREG(st.st_mode)) return AppendInPlace(target, produce);
  }
  return ReplaceOrCreate(target, produce, checks);
}

ScopedWriteChecks::ScopedWriteChecks(WriteChecks checks) : checks_(std::move(checks)), before_(t_checks) {
  t_checks = &checks_;
}

ScopedWriteChecks::~ScopedWriteChecks() { t_checks = before_; }

bool SourceStillNamed(std::string_view path) {
  const ConversionSource* source = CurrentConversionSource();
  if (source == nullptr || !source->Names(path)) return true;
  if (!source->NobodyWaitsToWrite()) return false;
  struct stat st {};
  return ::fstatat(source->Folder(), source->Name().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
         FileIdOf(st) == source->Id();
}

bool SetWrittenFileTimes(std::string_view path, const struct timespec times[2]) {
  int folder = -1;
  std::string name;
  if (PinnedPath(path, folder, name)) return ::utimensat(folder, name.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
  return ::utimensat(AT_FDCWD, std::string(path).c_str(), times, 0) == 0;
}

}  // namespace orv::textfiles::detail
