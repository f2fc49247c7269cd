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
#include <map>
#include <mutex>
#include <string>

#include "textfiles/detail/folder_walk.h"
#include "textfiles/detail/recovery_copies.h"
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

// A new file whose mode could not be set: written all the same, with a warning, where the
// file system keeps no modes (the file is this process's own); otherwise the write fails.
bool WrittenWithoutMode(const WriteTarget& t, int error) {
  if (!NoModesHere(error)) return WriteFail("cannot set the mode", error);
  WriteWarn((t.isSource ? std::string() : t.Shown() + ": ") + "written without its mode, which the file system " +
            "does not keep (" + std::strerror(error) + ")");
  return true;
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

// Whether a rename keeps a file's modification time on the file system of the folder (some
// FUSE file systems set it to the time of the rename): a file of this process's own, dated
// 2000, is renamed and looked at, once per file system. True when that cannot be tried.
bool RenameKeepsTimes(const WriteTarget& t) {
  static std::mutex mutex;
  static std::map<dev_t, bool> known;
  struct stat folder {};
  if (::fstat(t.folder, &folder) != 0) return true;
  {
    const std::lock_guard lock(mutex);
    if (const auto it = known.find(folder.st_dev); it != known.end()) return it->second;
  }
  bool keeps = true;
  const std::string first = TemporaryNameFor(t);
  const std::string second = TemporaryNameFor(t);
  TemporaryRecord firstRecord;
  TemporaryRecord secondRecord;
  if (firstRecord.Begin(t.folder, first, JoinShown(t.shownFolder, first)) &&
      secondRecord.Begin(t.folder, second, JoinShown(t.shownFolder, second))) {
    UniqueFd probe(::openat(t.folder, first.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (probe) {
      // Either name may hold the probe from now on.
      firstRecord.Created();
      secondRecord.Created();
      constexpr time_t k2000 = 946684800;
      const struct timespec dated[2] = {{k2000, 0}, {k2000, 0}};
      struct stat st {};
      if (::futimens(probe.Get(), dated) == 0 && MoveAside(t.folder, first, second)) {
        keeps = ::fstat(probe.Get(), &st) != 0 || st.st_mtim.tv_sec == k2000;
      }
      (void)::unlinkat(t.folder, first.c_str(), 0);
      (void)::unlinkat(t.folder, second.c_str(), 0);
    }
  }
  const std::lock_guard lock(mutex);
  known.emplace(folder.st_dev, keeps);
  return keeps;
}

// A file system without RENAME_EXCHANGE (FUSE, NFS, CIFS). Whatever is under the name is
// moved aside to a fresh name of this program's and looked at there: only the file looked
// at before, unchanged and without another name, is replaced; anything else goes back.
// The new file then takes the name only while it is free, so that a file another program
// put there meanwhile is never removed (the name is missing for that moment). A write into
// the old file just before it was replaced brings the old file back; tempName is cleared
// once the new file no longer has it. (Where a rename sets a file's time, a write between
// the last look at the file and its move cannot be told from the move.)
bool ReplaceWithoutExchange(const WriteTarget& t, const struct stat& target, std::string& tempName,
                            const FileId& written) {
  const ConversionSource* source = CurrentConversionSource();
  const bool watched = source != nullptr && source->IsOpen();
  const bool timesKept = !watched || RenameKeepsTimes(t);
  if (watched && !source->StillUnchanged(false)) return WriteFail(kWriteSourceChanged);
  // Whether nobody wrote to the source since it looked as base (or waits to).
  const auto sourceAsBefore = [&](const struct stat& base, bool timeCounts) {
    struct stat now {};
    return source->NobodyWaitsToWrite() && ::fstat(source->Fd(), &now) == 0 && now.st_size == base.st_size &&
           (!timeCounts || (now.st_mtim.tv_sec == base.st_mtim.tv_sec && now.st_mtim.tv_nsec == base.st_mtim.tv_nsec));
  };
  std::string aside;
  TemporaryRecord asideRecord;
  for (int attempt = 0; attempt < 64 && aside.empty(); ++attempt) {
    const std::string name = TemporaryNameFor(t);
    if (!asideRecord.Begin(t.folder, name, JoinShown(t.shownFolder, name), t.name, t.Shown())) {
      return WriteFail("too many files are being written at once");
    }
    // Before it moves: a signal handler must put it back, never remove it.
    asideRecord.SetMovedAside(true);
    if (MoveAside(t.folder, t.name, name)) {
      asideRecord.Created();
      aside = name;
      break;
    }
    const int error = errno;
    asideRecord.Release();
    if (error == ENOENT) return WriteFail(kWriteSourceChanged);
    if (error != EEXIST) return WriteFail("cannot replace the file", error);
  }
  if (aside.empty()) return WriteFail("cannot replace the file", EEXIST);
  const std::string asideShown = JoinShown(t.shownFolder, aside);
  const auto putBack = [&] {
    if (!RenameNoReplace(t.folder, aside, t.name)) return false;
    asideRecord.Release();
    return true;
  };
  // What cannot go back (another file took the name meanwhile) stays where it is, named.
  const auto keptAside = [&](const std::string& why) {
    asideRecord.Release();
    return WriteFail(why + "; the file that was under its name is kept in " + asideShown);
  };
  struct stat found {};
  struct stat moved {};
  std::string refusal;
  if (::fstatat(t.folder, aside.c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0 || FileIdOf(found) != FileIdOf(target)) {
    refusal = kWriteSourceChanged;
  } else if (found.st_nlink > 1) {
    refusal = kWriteSecondName;
  } else if (watched && (!sourceAsBefore(source->Status(), timesKept) || ::fstat(source->Fd(), &moved) != 0)) {
    refusal = kWriteSourceChanged;
  }
  if (!refusal.empty()) return putBack() ? WriteFail(refusal) : keptAside(refusal);
  if (!RenameNoReplace(t.folder, tempName, t.name)) {
    const int error = errno;
    if (error != EEXIST) {
      return putBack() ? WriteFail("cannot replace the file", error) : keptAside(std::strerror(error));
    }
    // Another program put a file under the name meanwhile (saved one, or made one as it
    // opened the name it found missing): it stays, and so does the old file.
    return keptAside("not written: another program put a file under its name meanwhile");
  }
  tempName.clear();
  if (watched && !sourceAsBefore(moved, true)) {
    // Written to at the last moment: the new file makes way for the old one again.
    TemporaryRecord backRecord;
    const std::string name = TemporaryNameFor(t);
    const bool begun = backRecord.Begin(t.folder, name, JoinShown(t.shownFolder, name), t.name, t.Shown());
    if (begun) backRecord.SetMovedAside(true);
    if (begun && MoveAside(t.folder, t.name, name)) {
      backRecord.Created();
      struct stat back {};
      if (::fstatat(t.folder, name.c_str(), &back, AT_SYMLINK_NOFOLLOW) == 0 && FileIdOf(back) == written) {
        backRecord.SetMovedAside(false);
        (void)::unlinkat(t.folder, name.c_str(), 0);
        backRecord.Release();
        if (putBack()) return WriteFail(kWriteSourceChanged);
      } else if (!RenameNoReplace(t.folder, name, t.name)) {
        backRecord.Release();
        return keptAside(std::string(kWriteSourceChanged) + "; another file put under its name is kept in " +
                         JoinShown(t.shownFolder, name));
      }
    }
    return keptAside("the file changed while it was replaced");
  }
  asideRecord.SetMovedAside(false);
  (void)::unlinkat(t.folder, aside.c_str(), 0);
  asideRecord.Release();
  return true;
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
  // A file that a rewrite in place left cut is not written over (the source was looked at
  // when it was opened).
  if (exists && !t.isSource) {
    if (const std::string refusal = RewriteRefusalAt(t.folder, t.shownFolder, t.name, target); !refusal.empty()) {
      return WriteFail("not written: " + t.Shown() + ": " + refusal);
    }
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
    if (::fchmod(fd, target.st_mode & 07777) != 0 && !WrittenWithoutMode(t, errno)) return abandon(false);
    // The new content is on the disk before the old one goes away.
    if (::fdatasync(fd) != 0) {
      WriteFail("write failed", errno);
      return abandon(false);
    }
  } else if (!SetNewFileMode(fd, t.folder, checks.newFileMode >= 0 ? static_cast<mode_t>(checks.newFileMode) : 0666) &&
             !WrittenWithoutMode(t, errno)) {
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
    // A name made for the old file meanwhile would keep the old content under it.
    const bool linked = same && displaced.st_nlink > 1;
    if (!same || linked || (source != nullptr && source->IsOpen() && !source->StillUnchanged(false))) {
      struct stat back {};
      if (::renameat2(t.folder, tempName.c_str(), t.folder, t.name.c_str(), RENAME_EXCHANGE) == 0 &&
          ::fstatat(t.folder, tempName.c_str(), &back, AT_SYMLINK_NOFOLLOW) == 0 && FileIdOf(back) == written) {
        (void)::unlinkat(t.folder, tempName.c_str(), 0);
      }
      return WriteFail(linked ? kWriteSecondName : kWriteSourceChanged);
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
  // A link never replaces anything; the name it comes from is this program's own.
  if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) == 0) {
    (void)::unlinkat(folder, from.c_str(), 0);
    return true;
  }
  if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK) return false;
  // A file system without links either (FAT): the name is looked at first.
  struct stat st {};
  if (::fstatat(folder, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::renameat(folder, from.c_str(), folder, to.c_str()) == 0;
}

bool MoveAside(int folder, const std::string& name, const std::string& aside) {
  if (::renameat2(folder, name.c_str(), folder, aside.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // The fresh name is nobody else's: looked at, it stays free.
  struct stat st {};
  if (::fstatat(folder, aside.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::renameat(folder, name.c_str(), folder, aside.c_str()) == 0;
}

bool NoModesHere(int error) {
  return error == ENOSYS || error == EOPNOTSUPP || error == EPERM;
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
