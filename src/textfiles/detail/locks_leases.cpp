#include "textfiles/detail/locks_leases.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>

#include <cerrno>

namespace orv::textfiles::detail {

namespace {

void LeaseWaitStep(long nanoseconds) {
  const struct timespec step = {0, nanoseconds};
  (void)::nanosleep(&step, nullptr);
}

}  // namespace

bool LockPatiently(int fd) {
  for (int wait = 0; wait < 3000; ++wait) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return true;  // no locks here: nothing to wait for
    LeaseWaitStep(10000000);
  }
  return false;
}

bool LockWithoutHolding(UniqueFd& fd, int folder, const std::string& name, int flags, int waits) {
  struct stat first {};
  if (::fstat(fd.Get(), &first) != 0) return false;
  for (int wait = 0;; ++wait) {
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return true;  // no locks here: nothing to wait for
    if (waits >= 0 && wait >= waits) {
      errno = EWOULDBLOCK;
      return false;
    }
    fd.Reset();
    LeaseWaitStep(10000000);
    fd.Reset(OpenPastLeases(folder, name, flags));
    struct stat now {};
    if (!fd || ::fstat(fd.Get(), &now) != 0) return false;
    if (FileIdOf(now) != FileIdOf(first)) {
      errno = EBUSY;
      return false;
    }
  }
}

int OpenPastLeases(int folder, const std::string& name, int flags) {
  for (int wait = 0;; ++wait) {
    const int fd = ::openat(folder, name.c_str(), flags);
    if (fd >= 0 || errno != EWOULDBLOCK || wait >= 6000) return fd;
    LeaseWaitStep(10000000);
  }
}

const char* const kLeasedElsewhere =
    "another program holds a lease of the file (it may be rewriting it) and keeps it from being opened";

bool WritersSeenHere(int fd) {
  struct statfs fs {};
  if (::fstatfs(fd, &fs) != 0) return false;
  // The magic numbers of FUSE (and fuseblk), NFS, SMB, CIFS and SMB2, 9P, Ceph, AFS and
  // kAFS, Coda, GFS2, OCFS2, OrangeFS and Lustre.
  static constexpr unsigned long kUnguarded[] = {0x65735546, 0x6969,     0x517B,     0xFF534D42, 0xFE534D42,
                                                 0x01021997, 0x00C36400, 0x5346414F, 0x6B414653, 0x73757245,
                                                 0x01161970, 0x7461636F, 0x20030528, 0x0BD00BD0};
  for (const unsigned long magic : kUnguarded) {
    if (static_cast<unsigned long>(fs.f_type) == magic) return false;
  }
  return true;
}

LeaseHold::LeaseHold(int fd) : fd_(fd) {
  guards_ = WritersSeenHere(fd_);
  if (::fcntl(fd_, F_SETSIG, SIGURG) != 0) return;
  // Another open may be about to end (a run of this program that waits for the lock opens
  // the file for a moment now and then): tried for a while.
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (::fcntl(fd_, F_SETLEASE, F_WRLCK) == 0) {
      state_ = State::kHeld;
      return;
    }
    if (errno != EAGAIN) return;
    state_ = State::kBusy;
    LeaseWaitStep(2000000);
  }
}

LeaseHold::~LeaseHold() {
  if (state_ == State::kHeld) (void)::fcntl(fd_, F_SETLEASE, F_UNLCK);
}

bool LeaseHold::HeldToTheEnd() {
  if (state_ != State::kHeld) return false;
  state_ = State::kUnknown;
  // Another run's open (it waits for the lock and then opens the file now and then) or any
  // other may be breaking the lease: it is still this program's until the kernel takes it
  // back, and until then no open went ahead.
  return ::fcntl(fd_, F_SETLEASE, F_UNLCK) == 0;
}

}  // namespace orv::textfiles::detail
