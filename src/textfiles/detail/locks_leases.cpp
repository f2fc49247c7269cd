#include "textfiles/detail/locks_leases.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <time.h>

#include <cerrno>

namespace orv::textfiles::detail {

bool LockPatiently(int fd) {
  for (int wait = 0; wait < 3000; ++wait) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return true;  // no locks here: nothing to wait for
    const struct timespec step = {0, 10000000};
    (void)::nanosleep(&step, nullptr);
  }
  return false;
}

LeaseHold::LeaseHold(int fd) : fd_(fd) {
  if (::fcntl(fd_, F_SETSIG, SIGURG) != 0) return;
  for (int attempt = 0; attempt < 20 && !held_; ++attempt) {
    held_ = ::fcntl(fd_, F_SETLEASE, F_WRLCK) == 0;
    if (held_ || errno != EAGAIN) break;
    const struct timespec step = {0, 2000000};
    (void)::nanosleep(&step, nullptr);
  }
}

LeaseHold::~LeaseHold() {
  if (held_) (void)::fcntl(fd_, F_SETLEASE, F_UNLCK);
}

}  // namespace orv::textfiles::detail
