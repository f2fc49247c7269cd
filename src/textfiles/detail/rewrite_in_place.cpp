// Rewriting a file in place: a file with several names, or one of another owner, keeps its
// inode. Its old bytes are first kept in a copy beside it, and the file is marked as being
// rewritten (recovery_copies.h) before that copy is named; a file that cannot be marked is
// not rewritten (where the file system keeps no extended attributes at all, a file with one
// name is marked by the copy beside it alone). The copy puts the old bytes back when the
// rewrite fails or a signal ends the process meanwhile, and copy and mark stay when the
// process is killed, so that the next run over the file by any name finds them. The checks
// are made after that copy, just before the file is changed.
//
// Nobody else writes to the file meanwhile where a write lease can be had: it keeps every
// other program's open waiting until the rewrite is done, and a file that another program
// has open (so that no lease can be had) is not rewritten at all. A lease the kernel took
// back by the end (an open that waited longer than the lease break time went ahead) means
// another program may have written meanwhile: the file is left as it is, with its copy and
// mark. Where no lease guards the file (a file of another owner, a file system without
// leases, or one whose files other machines or views write past the lease: FUSE, network
// file systems), the file is read back after its rewrite, and only a write found there is
// seen; the old bytes go back (after a failure, or on a signal) only over what this run
// wrote.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "textfiles/detail/locks_leases.h"
#include "textfiles/detail/recovery_copies.h"
#include "textfiles/detail/source_file.h"
#include "textfiles/detail/temporary_files.h"
#include "textfiles/detail/write_steps.h"

namespace orv::textfiles::detail {

namespace {

// Reads a whole file from its start; false when a read failed.
bool ReadWhole(int fd, std::string& bytes) {
  bytes.clear();
  char buffer[1 << 16];
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    bytes.append(buffer, static_cast<std::size_t>(got));
    at += got;
  }
}

// Whether two open files hold the same bytes.
bool HoldsTheSameBytes(int a, int b) {
  struct stat sa {};
  struct stat sb {};
  if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0 || sa.st_size != sb.st_size) return false;
  const std::unique_ptr<char[]> x = std::make_unique_for_overwrite<char[]>(kCopyPiece);
  const std::unique_ptr<char[]> y = std::make_unique_for_overwrite<char[]>(kCopyPiece);
  return CompareRewritten(a, b, b, x.get(), y.get(), kCopyPiece) == RewrittenState::kOld;
}

// A write by a user who is not root clears the set-user-id and set-group-id bits; the owner
// may set them again (the kernel drops the group's when the owner is not in it).
void KeepSetIdBits(int fd, const struct stat& before) {
  struct stat now {};
  if ((before.st_mode & (S_ISUID | S_ISGID)) == 0 || ::fstat(fd, &now) != 0) return;
  if ((now.st_mode & 07777) != (before.st_mode & 07777)) (void)::fchmod(fd, before.st_mode & 07777);
}

// The path of a file in a folder for a mark: the path shown when it is absolute, else the
// folder's own path as the system gives it.
std::string AbsoluteShown(int folder, const std::string& shown, const std::string& name) {
  if (!shown.empty() && shown.front() == '/') return shown;
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink(DescriptorPath(folder).c_str(), buffer, sizeof buffer - 1);
  if (n <= 0 || buffer[0] != '/') return shown;
  return JoinShown(std::string(buffer, static_cast<std::size_t>(n)), name);
}

}  // namespace

std::string NamesLostOnOpening(const struct stat& before, const struct stat& after) {
  return "not written: the file had " + std::to_string(before.st_nlink) + " names and has " +
         std::to_string(after.st_nlink) +
         " since it was opened for writing: the file system (such as overlayfs) gave the name opened a file of its "
         "own, and the other names keep the old content";
}

bool CopyBytes(int from, int to, const std::function<void()>& stopPoint) {
  std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(kCopyPiece);
  if (stopPoint) stopPoint();
  if (::ftruncate(to, 0) != 0 || ::lseek(to, 0, SEEK_SET) != 0) return false;
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(from, buffer.get(), kCopyPiece, at);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) return ::fdatasync(to) == 0;
    at += got;
    if (stopPoint) stopPoint();
    if (!WriteAll(to, std::string_view(buffer.get(), static_cast<std::size_t>(got)))) return false;
  }
}

bool RewriteInPlace(const WriteTarget& t, const struct stat& examined, int newFd, const WriteChecks& checks) {
  ConversionSource* source = CurrentConversionSource();
  const bool ofSource = source != nullptr && source->IsOpen() && source->Id() == FileIdOf(examined);
  // A file that holds the new bytes already is left alone: not even opened for writing,
  // which would wake those that watch it and make some file systems (overlayfs) part it
  // from its other names.
  {
    UniqueFd read(ofSource ? ::fcntl(source->Fd(), F_DUPFD_CLOEXEC, 0)
                           : OpenPastLeases(t.folder, t.name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    struct stat now {};
    if (read && ::fstat(read.Get(), &now) == 0 && FileIdOf(now) == FileIdOf(examined) &&
        HoldsTheSameBytes(read.Get(), newFd)) {
      return true;
    }
  }
  // The source of this thread's conversion is rewritten through its own descriptor, which
  // holds its lock already (opened for writing now if it was opened for reading alone: a
  // name made, or shown, only after that; the run's own descriptor and lease must not keep
  // it from its lease); another file is opened and locked here, so that two runs never
  // rewrite it at once.
  std::string failure;
  if (ofSource && !source->ReopenForWriting(failure)) return WriteFail(failure);
  constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  UniqueFd target(ofSource ? ::fcntl(source->Fd(), F_DUPFD_CLOEXEC, 0) : OpenPastLeases(t.folder, t.name, kFlags));
  if (!target && errno == EWOULDBLOCK) return WriteFail("not written: " + t.Shown() + ": " + kLeasedElsewhere);
  if (!target) return WriteFail("", errno);
  struct stat before {};
  if (::fstat(target.Get(), &before) != 0) return WriteFail("", errno);
  if (FileIdOf(before) != FileIdOf(examined) || !S_ISREG(before.st_mode)) return WriteFail(kWriteSourceChanged);
  if (!ofSource && before.st_nlink < examined.st_nlink) return WriteFail(NamesLostOnOpening(examined, before));
  if (!ofSource) {
    if (!LockWithoutHolding(target, t.folder, t.name, kFlags, 3000)) {
      return WriteFail(errno == EWOULDBLOCK ? "not written: " + t.Shown() + " is being converted by another run"
                                            : std::string(kWriteSourceChanged));
    }
    if (::fstat(target.Get(), &before) != 0) return WriteFail("", errno);
  }
  if (const std::string refusal = RewriteRefusal(target.Get(), before, t.folder, t.shownFolder); !refusal.empty()) {
    return WriteFail("not written: " + t.Shown() + ": " + refusal);
  }
  // A write lease keeps every other program's open of the file waiting until the rewrite
  // is done, so that nobody writes into it meanwhile. A file open elsewhere is not
  // rewritten: that program may write into it at any moment.
  LeaseHold lease(target.Get());
  if (lease.Get() == LeaseHold::State::kBusy) {
    return WriteFail(
        "not written: another program has the file open (a file with several names is rewritten "
        "in place only while no other program has it open)");
  }
  std::string copyName;
  TemporaryRecord copyRecord;
  UniqueFd copy(CreateTemporary(t, copyName, copyRecord));
  const auto dropCopy = [&] {
    if (!copyName.empty()) (void)::unlinkat(t.folder, copyName.c_str(), 0);
  };
  if (!copy) {
    return WriteFail(copyRecord.Registered() || errno != EMFILE ? "cannot create a temporary file"
                                                                : "too many files are being written at once",
                     errno);
  }
  // Mode 0600 whatever the creation mask: only such a copy of the user's counts as this
  // program's for later runs (where the file system keeps modes).
  if ((::fchmod(copy.Get(), 0600) != 0 && !NoModesHere(errno)) || !CopyBytes(target.Get(), copy.Get())) {
    const int error = errno;
    dropCopy();
    return WriteFail("cannot copy the old content aside", error);
  }
  // The mark records the old bytes as the copy holds them, and the new ones.
  RewriteMark mark;
  mark.inode = before.st_ino;
  mark.user = static_cast<std::uint32_t>(::geteuid());
  mark.hasBirth = FileBirth(target.Get(), mark.birthSeconds, mark.birthNanoseconds);
  if (!HashWholeFile(copy.Get(), mark.oldSize, mark.oldHash) || !HashWholeFile(newFd, mark.newSize, mark.newHash)) {
    const int error = errno;
    dropCopy();
    return WriteFail("cannot copy the old content aside", error);
  }
  if (mark.oldSize != before.st_size) {
    dropCopy();
    return WriteFail(kWriteSourceChanged);
  }
  // The file is marked before its copy has a name, and the copy loses its name before the
  // mark goes: a copy without a mark never stands for a rewrite that began. The copy's name
  // is one no other file has: a file under it stops the rewrite (as it stops a conversion).
  const std::string backupName = RewriteBackupName(before);
  const std::string backupShown = JoinShown(t.shownFolder, backupName);
  TemporaryRecord backup;
  if (!backup.Begin(t.folder, backupName, backupShown, t.name, t.Shown(), target.Get(),
                    static_cast<int>(before.st_mode & 07777), copy.Get())) {
    dropCopy();
    return WriteFail("too many files are being written at once");
  }
  mark.copy = AbsoluteShown(t.folder, backupShown, backupName);
  std::string why;
  bool unsupported = false;
  bool marked = false;
  if (mark.copy.empty() || mark.copy.front() != '/') {
    why = "the folder's path is not known";
  } else if (MarkRewrite(target.Get(), mark, unsupported, why)) {
    marked = true;
    backup.SetMarked();
  } else if (unsupported && before.st_nlink == 1) {
    // No view of the file system shows extended attributes of this file: the copy beside
    // its only name is the mark that every view sees.
    why.clear();
  }
  if (!why.empty()) {
    backup.Release();
    dropCopy();
    return WriteFail("not written: " + t.Shown() +
                     " has other names or another owner and would be rewritten in place, but no mark of the "
                     "rewrite can be kept: " +
                     why);
  }
  if (!(copyName.empty() ? LinkUnnamed(copy.Get(), t.folder, backupName)
                         : RenameNoReplace(t.folder, copyName, backupName))) {
    const int error = errno;
    backup.Release();
    if (marked) ClearRewriteMark(target.Get());
    dropCopy();
    return WriteFail("cannot keep the old content aside", error);
  }
  backup.Created();
  copyRecord.Release();
  SyncFolder(t.folder);
  // Only the copy made here goes: in a folder others may write, another file may have
  // taken its name meanwhile.
  const auto dropBackup = [&] {
    struct stat made {};
    struct stat named {};
    if (::fstat(copy.Get(), &made) == 0 && ::fstatat(t.folder, backupName.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        FileIdOf(made) == FileIdOf(named)) {
      (void)::unlinkat(t.folder, backupName.c_str(), 0);
    }
    backup.Release();
    if (marked) ClearRewriteMark(target.Get());
  };
  // The copy and the mark stay, the file as it is now.
  const auto keepBackup = [&](const std::string& what) {
    backup.SetRewriting(false);
    backup.Release();
    return WriteFail(what + "; the file is left as it is now, and its old content is kept in " + backupShown);
  };
  // As late as the rewrite allows: the conversion's own check, and nobody wrote to the file
  // while its old bytes were copied.
  if (checks.beforeReplace && !checks.beforeReplace()) {
    dropBackup();
    return false;
  }
  struct stat now {};
  if (::fstat(target.Get(), &now) != 0 || now.st_size != before.st_size ||
      now.st_mtim.tv_sec != before.st_mtim.tv_sec || now.st_mtim.tv_nsec != before.st_mtim.tv_nsec) {
    dropBackup();
    return WriteFail(kWriteSourceChanged);
  }
  // Marked by its copy alone, the file must still have no name in another folder.
  if (!marked && now.st_nlink != 1) {
    dropBackup();
    return WriteFail("not written: " + t.Shown() +
                     " got another name while it was converted, which no mark of its rewrite would reach");
  }
  struct stat written {};
  if (::fstat(newFd, &written) != 0) {
    dropBackup();
    return WriteFail("write failed", errno);
  }
  const bool unseen = !WritersSeenHere(target.Get());
  backup.SetNewBytes(newFd, unseen);
  backup.SetRewriting(true);
  const auto stopPoint = [&backup] { backup.StopPoint(); };
  const bool ok = CopyBytes(newFd, target.Get(), stopPoint);
  const int error = ok ? 0 : errno;
  const bool guarded = lease.Guards();
  // Where no lease guarded the file, it is read back (while a lease is still held, where one
  // is). Bytes of another program found there stay where it wrote them, and so does the old
  // content in its copy.
  if (ok && (!guarded || ::fstat(target.Get(), &now) != 0 || now.st_size != written.st_size)) {
    std::string file;
    std::string ours;
    const bool read = ReadWhole(target.Get(), file) && ReadWhole(newFd, ours);
    if (!read || file != ours) {
      return keepBackup(read ? "another program wrote to the file while it was rewritten"
                             : "the file could not be read back after its rewrite (" +
                                   std::string(std::strerror(errno)) + ")");
    }
  }
  if (ok && guarded && !lease.HeldToTheEnd()) {
    // The kernel took the lease back: an open that waited past the lease break time went
    // ahead, and that program may have written meanwhile.
    return keepBackup("another program opened the file while it was rewritten");
  }
  if (ok) {
    KeepSetIdBits(target.Get(), before);
    backup.SetRewriting(false);
    dropBackup();
    return true;
  }
  // The old bytes go back only over what this run wrote.
  const std::size_t room = kCopyPiece;
  const std::unique_ptr<char[]> a = std::make_unique_for_overwrite<char[]>(room);
  const std::unique_ptr<char[]> b = std::make_unique_for_overwrite<char[]>(room);
  const RewrittenState found = CompareRewritten(target.Get(), copy.Get(), newFd, a.get(), b.get(), room);
  if (found == RewrittenState::kOther) {
    return keepBackup("write failed (" + std::string(std::strerror(error)) +
                      "), and another program wrote to the file while it was rewritten");
  }
  if (found != RewrittenState::kUnreadable && (found == RewrittenState::kOld || CopyBytes(copy.Get(), target.Get()))) {
    KeepSetIdBits(target.Get(), before);
    backup.SetRewriting(false);
    dropBackup();
    return WriteFail(unseen && found == RewrittenState::kPartOfNew ? "write failed (" +
                                                                         std::string(std::strerror(error)) + ")" +
                                                                         kPutBackUnseen
                                                                   : "write failed",
                     unseen && found == RewrittenState::kPartOfNew ? 0 : error);
  }
  // The old bytes stay in the copy, which is kept, and so does the mark.
  backup.SetRewriting(false);
  backup.Release();
  return WriteFail("write failed; the old content could not be put back and is kept in " + backupShown, error);
}

}  // namespace orv::textfiles::detail
