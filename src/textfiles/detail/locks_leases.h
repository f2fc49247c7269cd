// Locks and leases of the files the writer rewrites in place: the advisory lock runs of
// this program take on a file they convert, and the write lease that keeps other programs'
// opens of the file waiting while it is rewritten. Internal to the writer.
#pragma once

namespace orv::textfiles::detail {

// Waits for the lock of a file that another run may be converting; false when it stays
// taken (after half a minute: two runs that each wait for the other's file).
[[nodiscard]] bool LockPatiently(int fd);

// A write lease of an open file for as long as the scope lasts, where the kernel grants
// one (it may not while another program has the file open: tried for a moment). The kernel
// tells the holder of a lease that another open waits by a signal, SIGIO unless set
// otherwise, which would end the process: SIGURG is asked for instead, which is ignored
// unless a program handles it.
class LeaseHold {
 public:
  explicit LeaseHold(int fd);
  ~LeaseHold();
  LeaseHold(const LeaseHold&) = delete;
  LeaseHold& operator=(const LeaseHold&) = delete;

  // Whether the lease was granted: without it, another program may write to the file
  // meanwhile.
  bool Held() const noexcept { return held_; }

 private:
  int fd_;
  bool held_ = false;
};

}  // namespace orv::textfiles::detail
