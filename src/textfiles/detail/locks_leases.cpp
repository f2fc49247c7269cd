#include "textfiles/detail/locks_leases.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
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

LeaseHold::LeaseHold(int fd) : fd_(fd) {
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

bool LeaseHold::Undisturbed() const {
  // While an open waits (and once it went ahead) the lease reads as what it is being
  // broken to.
  return state_ == State::kHeld && ::fcntl(fd_, F_GETLEASE) == F_WRLCK;
}

}  // namespace orv::textfiles::detail
