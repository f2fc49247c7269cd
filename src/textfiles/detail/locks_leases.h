// Locks and leases of the files the writer rewrites in place: the advisory lock runs of
// this program take on a file they convert, and the write lease that keeps other programs'
// opens of the file waiting while it is rewritten. Internal to the writer.
#pragma once

#include <string>

#include "textfiles/detail/folder_walk.h"

namespace orv::textfiles::detail {

// Waits for the lock of a file that another run may be converting; false when it stays
// taken (after half a minute: two runs that each wait for the other's file).
[[nodiscard]] bool LockPatiently(int fd);

// Takes the lock of fd, the file named name in folder, opened with flags. While another run
// holds the lock the file is closed and opened again every 10 ms, so that the other run's
// rewrite in place can have its lease meanwhile (an open descriptor here would keep it
// from one): fd may be another descriptor afterwards. Gives up after about `waits` tries
// (negative: never), with EWOULDBLOCK. False with errno set when the file cannot be opened
// again; EBUSY when the name leads to another file than fd did.
[[nodiscard]] bool LockWithoutHolding(UniqueFd& fd, int folder, const std::string& name, int flags, int waits);

// Opens a file of the folder; while another program holds a lease of it (another run
// rewriting it in place), which makes a non-blocking open fail at once, waits for it (for a
// minute at most, then EWOULDBLOCK). -1 with errno set.
int OpenPastLeases(int folder, const std::string& name, int flags);

// Why a file that OpenPastLeases could not open (EWOULDBLOCK) is not converted.
extern const char* const kLeasedElsewhere;

// A write lease of an open file for as long as the scope lasts, where the kernel grants
// one. The kernel tells the holder of a lease that another open waits by a signal, SIGIO
// unless set otherwise, which would end the process: SIGURG is asked for instead, which is
// ignored unless a program handles it.
// Whether every write to the file open as fd goes through this view of its file system:
// false on FUSE and network file systems, whose files are also written past it (through the
// file system under a FUSE view, or from other machines). There a lease taken here keeps
// those writers out no more than a read here is sure to show what they wrote.
bool WritersSeenHere(int fd);

class LeaseHold {
 public:
  enum class State {
    kHeld,     // granted: other programs' opens of the file wait until the scope ends
    kBusy,     // refused because the file is open elsewhere (or leased), also after a moment
    kUnknown,  // leases cannot be had here: a file system without them, or not the owner's file
  };
  explicit LeaseHold(int fd);
  ~LeaseHold();
  LeaseHold(const LeaseHold&) = delete;
  LeaseHold& operator=(const LeaseHold&) = delete;

  State Get() const noexcept { return state_; }
  // Whether the lease is held and keeps every other writer out: not on a file system whose
  // files other machines or other views write past a lease taken here (FUSE, network file
  // systems), where it guards nothing.
  bool Guards() const noexcept { return state_ == State::kHeld && guards_; }
  // Gives the lease up; whether it was still held then. An open of the file by another
  // program makes the kernel take it back once the lease break time has passed (and lets
  // that open go ahead): false then, as for a lease never held. An open still waiting has
  // not gone ahead.
  [[nodiscard]] bool HeldToTheEnd();

 private:
  int fd_;
  State state_ = State::kUnknown;
  bool guards_ = false;
};

}  // namespace orv::textfiles::detail
