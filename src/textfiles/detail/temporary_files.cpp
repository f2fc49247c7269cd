#include "textfiles/detail/temporary_files.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "textfiles/detail/recovery_copies.h"

namespace orv::textfiles::detail {

const char* const kPutBackUnseen =
    "; its old content was put back, over anything another program may have written to it meanwhile past this view "
    "of its file system (FUSE, network), which does not show such writes";

namespace {

// Temporary files being written, for the signal handler to remove them. A slot is claimed
// (its fields being filled), then creating (the file named, about to be made or renamed into
// place), then live (the file exists), and free again once it is gone. Once the handler has
// begun (g_stopping), no thread claims, fills or frees a slot any more: a thread that would
// stops for good, so the handler reads each slot while nothing changes it, and no file is
// made that it would not see. A slot of a backup (the old bytes of a file rewritten in
// place) also names the file and how far the rewrite is.
constexpr int kTemporarySlots = 64;
enum : int {
  kSlotFree = 0,
  kSlotClaimed = 1,
  kSlotCreating = 2,
  kSlotLive = 3,
  kSlotAbandoned = 4,  // never used again: the process is ending
};
enum : int {
  kBackupNone = 0,        // a temporary file, or a backup whose file is not being changed
  kBackupRewriting = 1,   // the file is being rewritten: the backup holds its only old bytes
  kBackupParked = 2,      // the rewriting thread stopped for the signal handler
  kBackupMovedAside = 3,  // the target's own file under a name of ours while it is replaced
};
struct TemporarySlot {
  std::atomic<int> state{kSlotFree};
  std::atomic<int> backup{kBackupNone};
  std::atomic<pid_t> thread{0};
  int folder = -1;               // the folder of the file (and of a backup's file)
  char name[NAME_MAX + 1];       // the file's name in it
  char shown[PATH_MAX];          // its path, for messages
  char target[NAME_MAX + 1];     // a backup's file ("" for a temporary file)
  char targetShown[PATH_MAX];
  int targetFd = -1;             // the backup's file, open for writing (-1: opened by name)
  int copyFd = -1;               // the backup itself (-1: opened by name)
  int targetMode = -1;           // its permission bits, set again once its bytes are back
  std::atomic<bool> marked{false};  // the backup's file may carry a mark (recovery_copies.h)
  std::atomic<int> newFd{-1};       // the bytes a backup's file is rewritten with, from its start
  std::atomic<bool> unseen{false};  // its file is written past this view of its file system too
};
TemporarySlot g_temporaries[kTemporarySlots];
// Set by the signal handler: threads stop before they make or give up a temporary file, and
// a rewrite stops at its next piece.
std::atomic<bool> g_stopping{false};

[[noreturn]] void StopForGood() {
  for (;;) ::pause();
}

bool CopyName(char* to, std::size_t room, const std::string& from) {
  if (from.size() >= room) return false;
  std::memcpy(to, from.c_str(), from.size() + 1);
  return true;
}


void SafeWriterToStderr(const char* text, std::size_t length) {
  while (length > 0) {
    const ssize_t done = ::write(STDERR_FILENO, text, length);
    if (done <= 0) return;
    text += done;
    length -= static_cast<std::size_t>(done);
  }
}

void SafeWriterToStderr(const char* text) { SafeWriterToStderr(text, std::strlen(text)); }

// A path for the terminal, written from the signal handler: control characters as escapes
// (as the batch run writes them), so that a name cannot end the line or drive the terminal.
void SafeWriterEscapedToStderr(const char* text) {
  char out[512];
  std::size_t used = 0;
  const auto put = [&](const char* piece, std::size_t n) {
    if (used + n > sizeof out) {
      SafeWriterToStderr(out, used);
      used = 0;
    }
    std::memcpy(out + used, piece, n);
    used += n;
  };
  static constexpr char kHex[] = "0123456789abcdef";
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    const unsigned char c = *p;
    if (c == '\n') {
      put("\\n", 2);
    } else if (c == '\r') {
      put("\\r", 2);
    } else if (c == '\t') {
      put("\\t", 2);
    } else if (c < 0x20 || c == 0x7F) {
      const char escape[4] = {'\\', 'x', kHex[c >> 4], kHex[c & 0xF]};
      put(escape, 4);
    } else if (c == 0xC2 && p[1] >= 0x80 && p[1] <= 0x9F) {
      const char escape[6] = {'\\', 'u', '0', '0', kHex[p[1] >> 4], kHex[p[1] & 0xF]};
      put(escape, 6);
      ++p;
    } else {
      const char byte = static_cast<char>(c);
      put(&byte, 1);
    }
  }
  SafeWriterToStderr(out, used);
}

// Puts the backup's bytes back into its file (through the descriptor it is rewritten with,
// whose lease would keep an open by name waiting); only async-signal-safe calls.
bool SafeWriterRestoreBackup(const TemporarySlot& slot) {
  static char buffer[1 << 16];
  // Read through the descriptor it was made with: whatever another user may have put under
  // its name in a folder others may write never goes into the file.
  const int from = slot.copyFd >= 0 ? ::fcntl(slot.copyFd, F_DUPFD_CLOEXEC, 0)
                                    : ::openat(slot.folder, slot.name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (from < 0) return false;
  const int to = slot.targetFd >= 0
                     ? ::fcntl(slot.targetFd, F_DUPFD_CLOEXEC, 0)
                     : ::openat(slot.folder, slot.target, O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  bool ok = to >= 0 && ::ftruncate(to, 0) == 0;
  // From the start, wherever the rewrite had got to: the descriptor's offset is the
  // rewrite's, and a write there would leave a hole before the old bytes.
  for (off_t written = 0; ok;) {
    const ssize_t got = ::pread(from, buffer, sizeof buffer, written);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0 && ::fsync(to) == 0;
      break;
    }
    for (ssize_t at = 0; ok && at < got;) {
      const ssize_t done = ::pwrite(to, buffer + at, static_cast<std::size_t>(got - at), written);
      if (done < 0 && errno == EINTR) continue;
      ok = done > 0;
      at += ok ? done : 0;
      written += ok ? done : 0;
    }
  }
  // The writes cleared the set-id bits of a file of the user's.
  if (ok && slot.targetMode >= 0) (void)::fchmod(to, static_cast<mode_t>(slot.targetMode));
  if (to >= 0) ::close(to);
  ::close(from);
  return ok;
}

// Whether the slot's name still leads to the backup it was made for (always for a file
// without a descriptor here); only async-signal-safe calls.
bool SafeWriterStillOurs(const TemporarySlot& slot) {
  if (slot.copyFd < 0) return true;
  struct stat made;
  struct stat now;
  return ::fstat(slot.copyFd, &made) == 0 && ::fstatat(slot.folder, slot.name, &now, AT_SYMLINK_NOFOLLOW) == 0 &&
         made.st_dev == now.st_dev && made.st_ino == now.st_ino;
}

// Puts a file moved aside back under its target's name, which must be free; only
// async-signal-safe calls.
bool SafeWriterPutBack(const TemporarySlot& slot) {
  if (::renameat2(slot.folder, slot.name, slot.folder, slot.target, RENAME_NOREPLACE) == 0) return true;
  if (errno == ENOENT) return true;  // not moved yet
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (::linkat(slot.folder, slot.name, slot.folder, slot.target, 0) == 0) {
    (void)::unlinkat(slot.folder, slot.name, 0);
    return true;
  }
  if (errno == EEXIST) return false;
  struct stat st;
  return ::fstatat(slot.folder, slot.target, &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT &&
         ::renameat(slot.folder, slot.name, slot.folder, slot.target) == 0;
}

// Removes the mark of a backup's file once its old bytes are back (or were never touched)
// and the backup is gone, so that no copy of the file (cp -a, rsync -X) carries it on.
void SafeWriterClearMark(const TemporarySlot& slot) {
  if (!slot.marked.load()) return;
  if (slot.targetFd >= 0) (void)::fremovexattr(slot.targetFd, kRewriteMarkAttribute);
}

// Whether two files hold the same bytes over their first size bytes; false when a read failed.
bool SafeWriterSameBytes(int x, int y, off_t size, char* a, char* b, std::size_t room) {
  for (off_t at = 0; at < size;) {
    const std::size_t want = static_cast<std::size_t>(size - at) < room ? static_cast<std::size_t>(size - at) : room;
    ssize_t gotA = ::pread(x, a, want, at);
    while (gotA < 0 && errno == EINTR) gotA = ::pread(x, a, want, at);
    ssize_t gotB = ::pread(y, b, want, at);
    while (gotB < 0 && errno == EINTR) gotB = ::pread(y, b, want, at);
    if (gotA <= 0 || gotB <= 0) return false;
    const ssize_t n = gotA < gotB ? gotA : gotB;
    for (ssize_t k = 0; k < n; ++k) {
      if (a[k] != b[k]) return false;
    }
    at += n;
  }
  return true;
}

void SafeWriterPause() {
  const struct timespec step = {0, 1000000};
  (void)::nanosleep(&step, nullptr);
}

// The signals that stop a run: each leaves the files as they were before it ends the process.
constexpr int kSafeWriterStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Ends the process by the signal's default action, once the handler is done.
[[noreturn]] void SafeWriterEndBy(int signal) {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  (void)::sigaction(signal, &byDefault, nullptr);
  // Blocked on this thread while the handler runs: the signal waits until it is let through.
  (void)::raise(signal);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  (void)::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  StopForGood();
}

void RemoveTemporariesAndExit(int signal) {
  // The first signal ends the process, with its own status, once the files are as they were.
  // A further one (a second Ctrl-C, the shell's SIGHUP after the terminal's) is blocked on
  // this thread; on another thread it lets that thread go on to its next stop.
  if (g_stopping.exchange(true)) return;
  const auto self = static_cast<pid_t>(::gettid());
  for (TemporarySlot& slot : g_temporaries) {
    int state = slot.state.load();
    // A file another thread is making (or renaming into place) is waited for: it exists
    // or was given up a moment later. One this thread was making when the signal came is
    // removed whether it was made or not.
    for (int wait = 0; state == kSlotCreating && slot.thread.load() != self && wait < 5000; ++wait) {
      SafeWriterPause();
      state = slot.state.load();
    }
    if (state != kSlotLive && state != kSlotCreating) continue;
    if (slot.backup.load() == kBackupMovedAside) {
      if (!SafeWriterPutBack(slot)) {
        SafeWriterToStderr("orvalis: stopped while replacing ");
        SafeWriterEscapedToStderr(slot.targetShown);
        SafeWriterToStderr("; its old file is kept in ");
        SafeWriterEscapedToStderr(slot.shown);
        SafeWriterToStderr("\n");
      }
      continue;
    }
    if (slot.target[0] != 0 && slot.backup.load() != kBackupNone) {
      // A file half rewritten: its old bytes go back before the backup is removed. Another
      // thread that rewrites it stops at its next piece first.
      bool still = slot.thread.load() != self;
      for (int wait = 0; still && wait < 5000 && slot.backup.load() == kBackupRewriting; ++wait) SafeWriterPause();
      still = still && slot.backup.load() == kBackupRewriting;
      // The old bytes go back only over what this run wrote: another program that wrote to
      // the file meanwhile (where no lease kept it out) finds its bytes as it left them.
      static char a[1 << 16];
      static char b[1 << 16];
      const int newFd = slot.newFd.load();
      const RewrittenState found = still || newFd < 0 || slot.copyFd < 0 || slot.targetFd < 0
                                       ? RewrittenState::kPartOfNew
                                       : CompareRewritten(slot.targetFd, slot.copyFd, newFd, a, b, sizeof a);
      if (!still && (found == RewrittenState::kOther || found == RewrittenState::kUnreadable)) {
        SafeWriterToStderr("orvalis: stopped while rewriting ");
        SafeWriterEscapedToStderr(slot.targetShown);
        SafeWriterToStderr(found == RewrittenState::kOther ? ", which another program wrote to meanwhile"
                                                           : ", which could not be read back");
        SafeWriterToStderr(": it is left as it is; its old content is kept in ");
        SafeWriterEscapedToStderr(slot.shown);
        SafeWriterToStderr("\n");
        continue;
      }
      if (still || (found == RewrittenState::kPartOfNew && !SafeWriterRestoreBackup(slot))) {
        SafeWriterToStderr("orvalis: stopped while rewriting ");
        SafeWriterEscapedToStderr(slot.targetShown);
        SafeWriterToStderr("; its old content is kept in ");
        SafeWriterEscapedToStderr(slot.shown);
        SafeWriterToStderr("\n");
        continue;
      }
      if (found == RewrittenState::kPartOfNew && slot.unseen.load()) {
        SafeWriterToStderr("orvalis: stopped while rewriting ");
        SafeWriterEscapedToStderr(slot.targetShown);
        SafeWriterToStderr(kPutBackUnseen);
        SafeWriterToStderr("\n");
      }
    }
    if (SafeWriterStillOurs(slot)) (void)::unlinkat(slot.folder, slot.name, 0);
    if (slot.target[0] != 0) SafeWriterClearMark(slot);
  }
  SafeWriterEndBy(signal);
}

// Whether files may be made without a name and named later (through /proc/self/fd).
bool UnnamedFilesWork() {
  static const bool work = ::access("/proc/self/fd", X_OK) == 0;
  return work;
}

}  // namespace

bool TemporaryRecord::Begin(int folder, const std::string& name, const std::string& shown, const std::string& target,
                            const std::string& targetShown, int targetFd, int targetMode, int copyFd) {
  Release();
  for (int k = 0; k < kTemporarySlots; ++k) {
    TemporarySlot& slot = g_temporaries[k];
    int expected = kSlotFree;
    if (!slot.state.compare_exchange_strong(expected, kSlotClaimed)) continue;
    if (g_stopping.load()) StopForGood();
    if (!CopyName(slot.name, sizeof slot.name, name) || !CopyName(slot.target, sizeof slot.target, target)) {
      slot.state.store(kSlotFree);
      return false;
    }
    // Paths for messages only: cut when too long.
    std::snprintf(slot.shown, sizeof slot.shown, "%s", shown.c_str());
    std::snprintf(slot.targetShown, sizeof slot.targetShown, "%s", targetShown.c_str());
    slot.folder = folder;
    slot.targetFd = targetFd;
    slot.copyFd = copyFd;
    slot.targetMode = targetMode;
    slot.newFd.store(-1);
    slot.unseen.store(false);
    slot.marked.store(false);
    slot.backup.store(kBackupNone);
    slot.thread.store(static_cast<pid_t>(::gettid()));
    slot.state.store(kSlotCreating);
    // Either the handler sees the slot creating and waits for it, or this thread sees that
    // the handler has begun and makes nothing.
    if (g_stopping.load()) {
      slot.state.store(kSlotAbandoned);
      StopForGood();
    }
    slot_ = k;
    return true;
  }
  return false;
}

std::string TemporaryNameFor(const WriteTarget& t) {
  static std::atomic<std::uint64_t> counter{0};
  // The process id once per process (O_EXCL and linkat settle any clash after a fork).
  static const auto pid = static_cast<std::uint64_t>(::getpid());
  static const std::uint64_t seed =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^ (pid << 32);
  std::uint64_t x = seed + counter.fetch_add(0x9E3779B97F4A7C15ULL, std::memory_order_relaxed);
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9ULL;
  x ^= x >> 29;
  char suffix[17];
  for (int i = 0; i < 16; ++i) suffix[i] = "0123456789abcdef"[(x >> (4 * i)) & 0xF];
  suffix[16] = 0;
  // Keep the temporary name within NAME_MAX whatever the target's name is.
  return "." + t.name.substr(0, 200) + ".tmp-" + suffix;
}

void TemporaryRecord::Created() noexcept {
  if (slot_ >= 0) g_temporaries[slot_].state.store(kSlotLive);
}

void TemporaryRecord::Release() noexcept {
  if (slot_ < 0) return;
  if (g_stopping.load()) StopForGood();
  g_temporaries[slot_].state.store(kSlotFree);
  slot_ = -1;
}

void TemporaryRecord::SetRewriting(bool rewriting) {
  if (slot_ < 0) return;
  g_temporaries[slot_].thread.store(static_cast<pid_t>(::gettid()));
  g_temporaries[slot_].backup.store(rewriting ? kBackupRewriting : kBackupNone);
}

void TemporaryRecord::SetMovedAside(bool movedAside) {
  if (slot_ < 0) return;
  g_temporaries[slot_].backup.store(movedAside ? kBackupMovedAside : kBackupNone);
}

void TemporaryRecord::SetMarked() {
  if (slot_ >= 0) g_temporaries[slot_].marked.store(true);
}

void TemporaryRecord::SetNewBytes(int newFd, bool unseen) {
  if (slot_ < 0) return;
  g_temporaries[slot_].unseen.store(unseen);
  g_temporaries[slot_].newFd.store(newFd);
}

bool IsOwnTemporary(const std::string& name) noexcept {
  for (const TemporarySlot& slot : g_temporaries) {
    const int state = slot.state.load();
    if ((state == kSlotCreating || state == kSlotLive) && name == slot.name) return true;
  }
  return false;
}

RewrittenState CompareRewritten(int file, int copy, int newBytes, char* a, char* b, std::size_t room) {
  struct stat f;
  struct stat c;
  struct stat n;
  if (::fstat(file, &f) != 0 || ::fstat(copy, &c) != 0 || ::fstat(newBytes, &n) != 0) {
    return RewrittenState::kUnreadable;
  }
  if (f.st_size == c.st_size && SafeWriterSameBytes(file, copy, f.st_size, a, b, room)) return RewrittenState::kOld;
  if (f.st_size <= n.st_size && SafeWriterSameBytes(file, newBytes, f.st_size, a, b, room)) {
    return RewrittenState::kPartOfNew;
  }
  return RewrittenState::kOther;
}

void TemporaryRecord::StopPoint() {
  if (slot_ < 0 || !g_stopping.load()) return;
  g_temporaries[slot_].backup.store(kBackupParked);
  StopForGood();
}

bool LinkUnnamed(int fd, int folder, const std::string& name) {
  return ::linkat(AT_FDCWD, DescriptorPath(fd).c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

bool NameTemporary(const WriteTarget& t, int fd, std::string& tempName, TemporaryRecord& record) {
  if (!tempName.empty()) return true;
  for (int attempt = 0; attempt < 64; ++attempt) {
    const std::string name = TemporaryNameFor(t);
    if (!record.Begin(t.folder, name, JoinShown(t.shownFolder, name))) {
      errno = EMFILE;
      return false;
    }
    if (LinkUnnamed(fd, t.folder, name)) {
      record.Created();
      tempName = name;
      if (auto hook = Hooks().temporaryCreated.load(std::memory_order_acquire)) hook();
      return true;
    }
    const int error = errno;
    record.Release();
    errno = error;
    if (error != EEXIST) return false;
  }
  return false;
}

int CreateTemporary(const WriteTarget& t, std::string& tempName, TemporaryRecord& record) {
  tempName.clear();
  if (UnnamedFilesWork()) {
    const int fd = ::openat(t.folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
  }
  for (int attempt = 0; attempt < 64; ++attempt) {
    tempName = TemporaryNameFor(t);
    if (!record.Begin(t.folder, tempName, JoinShown(t.shownFolder, tempName))) {
      tempName.clear();
      errno = EMFILE;
      return -1;
    }
    const int fd =
        ::openat(t.folder, tempName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd >= 0) {
      record.Created();
      if (auto hook = Hooks().temporaryCreated.load(std::memory_order_acquire)) hook();
      return fd;
    }
    const int error = errno;
    record.Release();
    tempName.clear();
    errno = error;
    if (error != EEXIST) return -1;
  }
  return -1;
}

void InstallTemporaryCleanup() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Every stop signal is blocked while the handler puts files back: none can end the
    // process halfway through that. The handler stays installed for the other threads.
    struct sigaction action {};
    action.sa_handler = RemoveTemporariesAndExit;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : kSafeWriterStopSignals) sigaddset(&action.sa_mask, signal);
    for (const int signal : kSafeWriterStopSignals) {
      // One ignored from the start (nohup, a background job of a script) stays ignored.
      struct sigaction before {};
      if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
      (void)::sigaction(signal, &action, nullptr);
    }
  });
}

}  // namespace orv::textfiles::detail
