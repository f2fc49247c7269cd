#include "textfiles/detail/source_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "textfiles/detail/locks_leases.h"
#include "textfiles/detail/temporary_files.h"
#include "textfiles/detail/write_steps.h"

namespace orv::textfiles::detail {

namespace {

thread_local ConversionSource* t_source = nullptr;
thread_local ScopedFolderPin* t_pins = nullptr;

// Opening a file that another run replaces while it is opened is tried this often.
constexpr int kSourceOpenAttempts = 16;

constexpr int kSourceReadFlags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
constexpr int kSourceWriteFlags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;

const char* const kSourceChangedNotDeleted = "the source was not deleted: it changed after it was converted";

bool SourceFail(std::string& failure, std::string text, int error) {
  failure = std::move(text);
  errno = error;
  return false;
}

}  // namespace

ConversionSource::ConversionSource() = default;

ConversionSource::~ConversionSource() {
  // The lease and the lock go with the descriptor.
  if (t_source == this) t_source = before_;
}

bool ConversionSource::Open(std::string_view path, const ListedFile& listed, std::string& failure,
                            const HeldFolder* held) {
  failure.clear();
  path_ = std::string(path);
  listedFolder_ = FolderPartOf(path_);
  for (int attempt = 0; attempt < kSourceOpenAttempts; ++attempt) {
    bool again = false;
    if (OpenOnce(listed, held, failure, again)) {
      before_ = t_source;
      t_source = this;
      return true;
    }
    const int error = errno;
    leased_ = false;
    fd_.Reset();
    writable_ = false;
    ownedFolder_.Reset();
    ownedListed_.Reset();
    folderFd_ = listedFd_ = -1;
    errno = error;
    if (!again) return false;
  }
  return SourceFail(failure, "the file was replaced again and again while it was opened", EBUSY);
}

bool ConversionSource::OpenOnce(const ListedFile& listed, const HeldFolder* held, std::string& failure, bool& again) {
  FileId listedId;
  if (held != nullptr && held->fd >= 0) {
    listedFd_ = held->fd;
    listedId = held->id;
  } else {
    ownedListed_.Reset(OpenFolderByParts(listedFolder_, FolderWalk{false, "read"}, failure));
    if (!ownedListed_) return false;
    struct stat st {};
    if (::fstat(ownedListed_.Get(), &st) != 0) return SourceFail(failure, std::strerror(errno), errno);
    listedFd_ = ownedListed_.Get();
    listedId = FileIdOf(st);
  }
  if (listed.hasFolder && listedId != listed.folder) {
    return SourceFail(failure, "the folder " + listedFolder_ + " is another folder than when the file was listed",
                      ESTALE);
  }
  folderFd_ = listedFd_;
  shownFolder_ = listedFolder_;
  name_ = std::string(NamePartOf(path_));
  if (name_.empty()) return SourceFail(failure, std::strerror(EISDIR), EISDIR);
  fd_.Reset(OpenPastLeases(folderFd_, name_, kSourceReadFlags));
  const bool followed = !fd_ && errno == ELOOP;
  if (followed) {
    // A link: followed by the rule, to the file it led to when listed.
    ownedFolder_.Reset(::fcntl(listedFd_, F_DUPFD_CLOEXEC, 0));
    if (!ownedFolder_) return SourceFail(failure, std::strerror(errno), errno);
    if (!FollowLinksAt(ownedFolder_, shownFolder_, name_, FolderWalk{false, "read"}, failure)) return false;
    folderFd_ = ownedFolder_.Get();
    fd_.Reset(OpenPastLeases(folderFd_, name_, kSourceReadFlags));
  }
  if (!fd_) {
    // A link put in its place since it was followed: looked at again.
    again = followed && errno == ELOOP;
    return SourceFail(failure, errno == EWOULDBLOCK ? kLeasedElsewhere : std::strerror(errno), errno);
  }
  if (::fstat(fd_.Get(), &status_) != 0) return SourceFail(failure, std::strerror(errno), errno);
  if (S_ISDIR(status_.st_mode)) return SourceFail(failure, std::strerror(EISDIR), EISDIR);
  if (!S_ISREG(status_.st_mode)) return SourceFail(failure, "not a regular file", EINVAL);
  if (followed && listed.hasFile && FileIdOf(status_) != listed.file) {
    return SourceFail(failure,
                      "the symbolic link " + path_ + " leads to another file than when it was listed (" +
                          JoinShown(shownFolder_, name_) + ")",
                      ESTALE);
  }
  // Opened for reading alone until a write is decided: an open for writing tells other
  // programs that the file was written (breaking their read leases, waking those that
  // watch it), and some file systems (overlayfs) copy the file for it, apart from its
  // other names. A rewrite in place opens it again for writing (ReopenForWriting).
  writable_ = false;
  // Another run that converts the file holds the lock until it replaced it; it is waited
  // for without holding the file open, so that a rewrite in place by that run can have its
  // lease.
  if (!LockWithoutHolding(fd_, folderFd_, name_, kSourceReadFlags, -1)) {
    again = errno == EBUSY;
    return SourceFail(failure, again ? "the file was replaced while it was opened" : std::strerror(errno), errno);
  }
  struct stat named {};
  if (::fstat(fd_.Get(), &status_) != 0) return SourceFail(failure, std::strerror(errno), errno);
  if (::fstatat(folderFd_, name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || FileIdOf(named) != Id()) {
    // Replaced by that run (or another program): the file now under the name is converted.
    again = true;
    return SourceFail(failure, "the file was replaced while it was opened", EBUSY);
  }
  // A file rewritten in place keeps its old content in a copy, and a mark naming it, until
  // the rewrite is done: a file whose rewrite was cut off may be half written, whichever of
  // its names it was rewritten by.
  if (const std::string refusal = RewriteRefusal(fd_.Get(), status_, folderFd_, shownFolder_); !refusal.empty()) {
    return SourceFail(failure, refusal, EEXIST);
  }
  shown_ = JoinShown(shownFolder_, name_);
  return true;
}

int ConversionSource::FolderFor(std::string_view folder) const noexcept {
  if (!IsOpen()) return -1;
  if (folder == listedFolder_) return listedFd_;
  if (folder == shownFolder_) return folderFd_;
  return -1;
}

void ConversionSource::WatchForWriters() {
  // The lease is told by a signal when an open waits; SIGURG, ignored unless a program
  // handles it, rather than SIGIO, which would end the process.
  if (!IsOpen() || writable_ || leased_ || ::fcntl(fd_.Get(), F_SETSIG, SIGURG) != 0) return;
  leased_ = ::fcntl(fd_.Get(), F_SETLEASE, F_RDLCK) == 0;
}

bool ConversionSource::ReopenForWriting(std::string& failure) {
  failure.clear();
  if (!IsOpen() || writable_) return true;
  if (leased_) {
    (void)::fcntl(fd_.Get(), F_SETLEASE, F_UNLCK);
    leased_ = false;
  }
  // The names the file has just before it is opened for writing, and just after.
  struct stat was {};
  if (::fstat(fd_.Get(), &was) != 0) return SourceFail(failure, std::strerror(errno), errno);
  UniqueFd both(OpenPastLeases(folderFd_, name_, kSourceWriteFlags));
  if (!both) {
    return SourceFail(
        failure, errno == EWOULDBLOCK ? "not written: " + std::string(kLeasedElsewhere) : std::strerror(errno), errno);
  }
  struct stat st {};
  if (::fstat(both.Get(), &st) != 0) return SourceFail(failure, std::strerror(errno), errno);
  if (st.st_nlink < was.st_nlink) return SourceFail(failure, NamesLostOnOpening(was, st), EXDEV);
  if (FileIdOf(st) != Id()) return SourceFail(failure, kWriteSourceChanged, ESTALE);
  // The descriptor read so far takes the new opening under its number, so that everything
  // that reads the source through it reads on, and no opening of the file for reading is
  // left (which would keep the rewrite from its lease). Its lock goes with the opening read
  // so far (the only other one of this process) and is taken again; the file must be as it
  // was when it was locked first.
  if (::dup3(both.Get(), fd_.Get(), O_CLOEXEC) < 0) return SourceFail(failure, std::strerror(errno), errno);
  both.Reset();
  if (!LockPatiently(fd_.Get())) {
    return SourceFail(failure, "not written: the file is being converted by another run", EWOULDBLOCK);
  }
  writable_ = true;
  if (!StillUnchanged(true)) return SourceFail(failure, kWriteSourceChanged, ESTALE);
  return true;
}

bool ConversionSource::NobodyWaitsToWrite() const {
  return !leased_ || ::fcntl(fd_.Get(), F_GETLEASE) == F_RDLCK;
}

bool ConversionSource::StillUnchanged(bool named) const {
  if (!IsOpen()) return true;
  if (!NobodyWaitsToWrite()) return false;
  struct stat now {};
  if (::fstat(fd_.Get(), &now) != 0) return false;
  if (now.st_size != status_.st_size || now.st_mtim.tv_sec != status_.st_mtim.tv_sec ||
      now.st_mtim.tv_nsec != status_.st_mtim.tv_nsec) {
    return false;
  }
  if (!named) return true;
  struct stat current {};
  return ::fstatat(folderFd_, name_.c_str(), &current, AT_SYMLINK_NOFOLLOW) == 0 && FileIdOf(current) == Id();
}

bool ConversionSource::Delete(std::string_view written, std::string& failure) {
  failure.clear();
  if (!IsOpen()) return true;
  const std::string writtenFolder = FolderPartOf(written);
  const std::string writtenName(NamePartOf(written));
  const int pinned = PinnedFolder(writtenFolder);
  struct stat target {};
  const int found = pinned >= 0 ? ::fstatat(pinned, writtenName.c_str(), &target, 0)
                                : ::stat(std::string(written).c_str(), &target);
  // The name given, which is the link when a link was listed.
  const std::string listedName(NamePartOf(path_));
  struct stat now {};
  if (found != 0 || ::fstatat(listedFd_, listedName.c_str(), &now, 0) != 0) return true;
  // The written file under the source's name (written in place, through a link, into the
  // same folder under another spelling) is never removed.
  if (FileIdOf(now) == FileIdOf(target)) return true;
  if (FileIdOf(now) != Id()) {
    return SourceFail(failure, "the source could not be deleted: another file took its name meanwhile", ESTALE);
  }
  // Written to since it was read, or another program waits to: its bytes stay.
  if (!StillUnchanged(false)) return SourceFail(failure, kSourceChangedNotDeleted, EBUSY);
  // The name is moved aside and looked at there before anything goes, so that a file
  // another program saved under the name meanwhile is never removed; a signal puts it back.
  WriteTarget t;
  t.folder = listedFd_;
  t.shownFolder = listedFolder_;
  t.name = listedName;
  TemporaryRecord record;
  std::string aside;
  for (int attempt = 0; attempt < 64 && aside.empty(); ++attempt) {
    const std::string name = TemporaryNameFor(t);
    if (!record.Begin(listedFd_, name, JoinShown(listedFolder_, name), listedName, t.Shown())) {
      return SourceFail(failure, "the source could not be deleted: too many files are being written at once", EMFILE);
    }
    record.SetMovedAside(true);
    if (MoveAside(listedFd_, listedName, name)) {
      record.Created();
      aside = name;
      break;
    }
    const int error = errno;
    record.Release();
    if (error != EEXIST) {
      return SourceFail(failure, std::string("the source could not be deleted: ") + std::strerror(error), error);
    }
  }
  if (aside.empty())
    return SourceFail(failure, "the source could not be deleted: " + std::string(std::strerror(EEXIST)), EEXIST);
  // Looked at again once moved, but for its time, which a rename sets on some FUSE file
  // systems: its size, and nobody waiting to write to it.
  struct stat moved {};
  const bool same = ::fstatat(listedFd_, aside.c_str(), &moved, 0) == 0 && FileIdOf(moved) == Id();
  const auto unchanged = [&] {
    struct stat current {};
    return NobodyWaitsToWrite() && ::fstat(fd_.Get(), &current) == 0 && current.st_size == status_.st_size;
  };
  std::string why =
      same ? kSourceChangedNotDeleted : "the source could not be deleted: another file took its name meanwhile";
  if (same && unchanged()) {
    record.SetMovedAside(false);
    if (::unlinkat(listedFd_, aside.c_str(), 0) == 0) {
      record.Release();
      return true;
    }
    why = std::string("the source could not be deleted: ") + std::strerror(errno);
    record.SetMovedAside(true);
  }
  if (RenameNoReplace(listedFd_, aside, listedName)) {
    record.Release();
    return SourceFail(failure, why, EBUSY);
  }
  // Another file took the name meanwhile: what was moved aside stays there, named.
  record.Release();
  return SourceFail(failure, why + "; the file that was under its name is kept in " + JoinShown(listedFolder_, aside),
                    EBUSY);
}

ConversionSource* CurrentConversionSource() noexcept { return t_source; }

ScopedFolderPin::ScopedFolderPin(std::string folder, int fd) : folder_(std::move(folder)), fd_(fd), before_(t_pins) {
  t_pins = this;
}

ScopedFolderPin::~ScopedFolderPin() {
  if (t_pins == this) t_pins = before_;
}

int PinnedFolder(std::string_view folder) noexcept {
  for (const ScopedFolderPin* pin = t_pins; pin != nullptr; pin = pin->before_) {
    if (pin->fd_ >= 0 && pin->folder_ == folder) return pin->fd_;
  }
  return t_source != nullptr ? t_source->FolderFor(folder) : -1;
}

bool PinnedPath(std::string_view path, int& folder, std::string& name) {
  if (const ConversionSource* source = CurrentConversionSource(); source != nullptr && source->Names(path)) {
    folder = source->Folder();
    name = source->Name();
    return true;
  }
  folder = PinnedFolder(FolderPartOf(path));
  name = std::string(NamePartOf(path));
  return folder >= 0 && !name.empty();
}

}  // namespace orv::textfiles::detail
