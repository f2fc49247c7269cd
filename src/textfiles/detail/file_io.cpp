#include "textfiles/detail/file_io.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/xattr.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "textfiles/detail/folder_walk.h"
#include "textfiles/detail/source_file.h"

namespace orv::textfiles::detail {

namespace {

ssize_t WriteSome(int fd, const void* data, std::size_t n) {
  if (auto hook = Hooks().write.load(std::memory_order_acquire)) return hook(fd, data, n);
  return ::write(fd, data, n);
}

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t done = WriteSome(fd, p, left);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (done == 0) return false;
    p += done;
    left -= static_cast<std::size_t>(done);
  }
  return true;
}

thread_local std::string t_failure;
thread_local const WriteChecks* t_checks = nullptr;

bool Fail(std::string what, int error = 0) {
  if (error != 0) {
    what += what.empty() ? "" : ": ";
    what += std::strerror(error);
  }
  t_failure = std::move(what);
  return false;
}

// Writes pieces to a file on a thread of its own, so that the producer makes the next piece
// while the kernel copies the one before. Each piece is copied into one of two buffers of
// the writer first (the producer may reuse its own at once); one piece is written at a time,
// in order.
class BackgroundWriter {
 public:
  // The largest piece Submit takes.
  static constexpr std::size_t kMaxPiece = std::size_t{4} << 20;

  explicit BackgroundWriter(int fd)
      : fd_(fd),
        buffers_{std::make_unique_for_overwrite<char[]>(kMaxPiece), std::make_unique_for_overwrite<char[]>(kMaxPiece)},
        thread_([this] { Run(); }) {}
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;
  ~BackgroundWriter() { Finish(); }

  // Queues a piece of at most kMaxPiece bytes; false when a write failed.
  bool Submit(std::string_view piece) {
    char* buffer = buffers_[next_].get();
    next_ ^= 1;
    // The other buffer may still be being written; this one is free once the piece before
    // the last was taken, which Submit waited for last time.
    std::memcpy(buffer, piece.data(), piece.size());
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !busy_; });
    if (failed_) return false;
    piece_ = std::string_view(buffer, piece.size());
    busy_ = true;
    work_.notify_one();
    return true;
  }

  // Waits until every queued piece is written; false when a write failed.
  bool Drain() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !busy_; });
    return !failed_;
  }

  // The error of the write that failed (read on the writer's thread).
  int Error() {
    std::lock_guard lock(mutex_);
    return error_;
  }

  // Drains and ends the thread.
  bool Finish() {
    {
      std::unique_lock lock(mutex_);
      idle_.wait(lock, [this] { return !busy_; });
      stop_ = true;
      work_.notify_one();
    }
    if (thread_.joinable()) thread_.join();
    return !failed_;
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      work_.wait(lock, [this] { return busy_ || stop_; });
      if (!busy_) return;
      const std::string_view piece = piece_;
      lock.unlock();
      const bool ok = WriteAll(fd_, piece);
      const int error = ok ? 0 : (errno != 0 ? errno : EIO);
      lock.lock();
      if (!ok) {
        failed_ = true;
        error_ = error;
      }
      busy_ = false;
      idle_.notify_one();
    }
  }

  int fd_;
  std::unique_ptr<char[]> buffers_[2];
  int next_ = 0;
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable idle_;
  std::string_view piece_;
  bool busy_ = false;
  bool stop_ = false;
  bool failed_ = false;
  int error_ = 0;
  std::thread thread_;  // last: starts once the members above exist
};

// Pieces from this size up to BackgroundWriter::kMaxPiece go to the writer's thread: the
// encoders give a large text in pieces of this order. Smaller pieces (small files, marks)
// and larger ones (a whole text that needed no encoding) are written here.
constexpr std::size_t kBackgroundPiece = std::size_t{64} << 10;

// Writes through the producer into fd; false when a write failed.
bool Produce(int fd, const ByteProducer& produce) {
  bool failed = false;
  std::optional<BackgroundWriter> background;
  // The first large piece is written here: a file of one piece (a small file, a split part)
  // starts no thread and takes no buffers.
  bool largePieceSeen = false;
  const ByteSink sink = [&](std::string_view piece) {
    if (failed) return false;
    if (piece.empty()) return true;
    bool queued = piece.size() >= kBackgroundPiece && piece.size() <= BackgroundWriter::kMaxPiece;
    if (queued && !largePieceSeen) {
      largePieceSeen = true;
      queued = false;
    }
    if (queued && !background) {
      try {
        background.emplace(fd);
      } catch (...) {
        // No thread or buffers to be had: everything is written here.
      }
    }
    if (background && queued) {
      if (!background->Submit(piece)) failed = true;
    } else if (background && !background->Drain()) {
      failed = true;
    } else if (!WriteAll(fd, piece)) {
      failed = true;
      if (t_failure.empty()) Fail("write failed", errno != 0 ? errno : EIO);
    }
    return !failed;
  };
  bool ok = false;
  try {
    ok = produce(sink);
  } catch (...) {
    // Out of memory while encoding: the write fails, and the caller removes what it wrote.
  }
  if (background && !background->Finish()) failed = true;
  // The reason of a write that failed on the writer's thread: errno here is another one.
  if (failed && background && background->Error() != 0 && t_failure.empty()) {
    Fail("write failed", background->Error());
  }
  return ok && !failed;
}

// The text of a write given up because the source changed between its reading and the
// replacement of the target.
constexpr const char* kWriteSourceChanged = "the file changed while it was converted; nothing was written";

// "/proc/self/fd/N" (and a name below it): a path for the calls that take no descriptor.
std::string DescriptorPath(int fd, std::string_view name = {}) {
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (!name.empty()) {
    path += '/';
    path += name;
  }
  return path;
}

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
  kBackupNone = 0,       // a temporary file, or a backup whose file is not being changed
  kBackupRewriting = 1,  // the file is being rewritten: the backup holds its only old bytes
  kBackupParked = 2,     // the rewriting thread stopped for the signal handler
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

// Registers a temporary file for as long as it lives; with a target, a backup of it.
class TemporaryRecord {
 public:
  TemporaryRecord() = default;
  ~TemporaryRecord() { Release(); }
  TemporaryRecord(const TemporaryRecord&) = delete;
  TemporaryRecord& operator=(const TemporaryRecord&) = delete;

  // Names the file before it is made (or renamed into place); false when no slot is free or
  // a name does not fit. Created (or Release) must follow.
  bool Begin(int folder, const std::string& name, const std::string& shown, const std::string& target = {},
             const std::string& targetShown = {}, int targetFd = -1) {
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
  // The file exists.
  void Created() noexcept {
    if (slot_ >= 0) g_temporaries[slot_].state.store(kSlotLive);
  }
  // The file is gone (or was never made).
  void Release() noexcept {
    if (slot_ < 0) return;
    if (g_stopping.load()) StopForGood();
    g_temporaries[slot_].state.store(kSlotFree);
    slot_ = -1;
  }

  bool Registered() const noexcept { return slot_ >= 0; }
  // Marks the target as being rewritten by this thread (or no longer).
  void SetRewriting(bool rewriting) {
    if (slot_ < 0) return;
    g_temporaries[slot_].thread.store(static_cast<pid_t>(::gettid()));
    g_temporaries[slot_].backup.store(rewriting ? kBackupRewriting : kBackupNone);
  }
  // Called between pieces of the rewrite: when a signal handler waits, parks this thread
  // until the process ends.
  void StopPoint() {
    if (slot_ < 0 || !g_stopping.load()) return;
    g_temporaries[slot_].backup.store(kBackupParked);
    StopForGood();
  }

 private:
  int slot_ = -1;
};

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
  const int from = ::openat(slot.folder, slot.name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (from < 0) return false;
  const int to = slot.targetFd >= 0
                     ? ::fcntl(slot.targetFd, F_DUPFD_CLOEXEC, 0)
                     : ::openat(slot.folder, slot.target, O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  bool ok = to >= 0 && ::ftruncate(to, 0) == 0;
  while (ok) {
    const ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0 && ::fsync(to) == 0;
      break;
    }
    for (ssize_t at = 0; ok && at < got;) {
      const ssize_t done = ::write(to, buffer + at, static_cast<std::size_t>(got - at));
      if (done < 0 && errno == EINTR) continue;
      ok = done > 0;
      at += ok ? done : 0;
    }
  }
  if (to >= 0) ::close(to);
  ::close(from);
  return ok;
}

void SafeWriterPause() {
  const struct timespec step = {0, 1000000};
  (void)::nanosleep(&step, nullptr);
}

void RemoveTemporariesAndExit(int signal) {
  g_stopping.store(true);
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
    if (slot.target[0] != 0 && slot.backup.load() != kBackupNone) {
      // A file half rewritten: its old bytes go back before the backup is removed. Another
      // thread that rewrites it stops at its next piece first.
      bool still = slot.thread.load() != self;
      for (int wait = 0; still && wait < 5000 && slot.backup.load() == kBackupRewriting; ++wait) SafeWriterPause();
      still = still && slot.backup.load() == kBackupRewriting;
      if (still || !SafeWriterRestoreBackup(slot)) {
        SafeWriterToStderr("orvalis: stopped while rewriting ");
        SafeWriterEscapedToStderr(slot.targetShown);
        SafeWriterToStderr("; its old content is kept in ");
        SafeWriterEscapedToStderr(slot.shown);
        SafeWriterToStderr("\n");
        continue;
      }
    }
    (void)::unlinkat(slot.folder, slot.name, 0);
  }
  (void)::raise(signal);  // the default action, restored on entry
}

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

// Where a write goes: a folder held open and the name of the file in it.
struct WriteTarget {
  UniqueFd owned;  // when the folder was opened for this write
  bool isSource = false;  // the source of this thread's conversion, rewritten
  int folder = -1;
  std::string shownFolder;
  std::string name;
  // What ResolveWriteTarget found under the name (lstat), when it looked: found, or errno.
  bool looked = false;
  int lookError = 0;
  struct stat found {};
  std::string Shown() const { return JoinShown(shownFolder, name); }
};

// A name for a temporary file beside the target (".NAME.tmp-" and 16 random hex digits).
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

// Gives an open file a name in the folder: an unnamed one (O_TMPFILE) by a link, else by
// making it. False (errno set) when it cannot; EEXIST when the name is taken.
bool LinkUnnamed(int fd, int folder, const std::string& name) {
  return ::linkat(AT_FDCWD, DescriptorPath(fd).c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Whether files may be made without a name and named later (through /proc/self/fd).
bool UnnamedFilesWork() {
  static const bool work = ::access("/proc/self/fd", X_OK) == 0;
  return work;
}

// Names an unnamed temporary file (tempName empty) under a fresh name beside the target,
// the name registered for the signal handler first; a named one keeps its name. False with
// errno set when it cannot.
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

// A file for new bytes in the target's folder, mode 0600. Where the file system can, it has
// no name until it is complete (tempName stays empty; NameTemporary names it), so that a
// run killed meanwhile leaves nothing; otherwise it is made under a fresh name, registered
// for the signal handler before it exists.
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

void SyncFolder(int folder) {
  const int dfd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    (void)::fsync(dfd);
    ::close(dfd);
  }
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
  return !Fail("not written: " + t.Shown() + " belongs to another user and lies in a shared folder");
}

bool AppendInPlace(const WriteTarget& t, const ByteProducer& produce) {
  UniqueFd fd(::openat(t.folder, t.name.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  if (!fd) return Fail("", errno);
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return Fail("not a regular file");
  if (RefusedInSharedFolder(t, st)) return false;
  const bool ok = Produce(fd.Get(), produce);
  if (!ok) {
    // Leave the file as it was before this call.
    while (::ftruncate(fd.Get(), st.st_size) != 0 && errno == EINTR) {
    }
  }
  return (::close(fd.Release()) == 0) && ok ? true : Fail("write failed", errno);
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
    const ssize_t length = ::lgetxattr(from.c_str(), name, nullptr, 0);
    if (length < 0) continue;
    value.resize(static_cast<std::size_t>(length));
    const ssize_t got = ::lgetxattr(from.c_str(), name, value.data(), value.size());
    if (got < 0) continue;
    (void)::fsetxattr(to, name, value.data(), static_cast<std::size_t>(got), 0);
  }
}

// Pieces in which a file is copied.
constexpr std::size_t kCopyPiece = std::size_t{1} << 20;

// Copies the whole of one file into another from their starts (the target may have been
// opened for appending); false when a step failed. The stop point is called before each
// piece.
bool CopyBytes(int from, int to, const std::function<void()>& stopPoint = {}) {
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

// What another program appended while a file was rewritten by CopyBytes in appending
// mode: each piece of ours lies in the file in order, and its bytes come before, between
// (foreignBetween) or after them (foreignAfter). False when the file is not made that way.
bool SplitForeignBytes(std::string_view file, std::string_view ours, std::string& foreignBetween,
                       std::string& foreignAfter) {
  if (file.size() < ours.size()) return false;
  std::size_t budget = file.size() - ours.size();
  std::size_t at = 0;
  for (std::size_t piece = 0; piece < ours.size(); piece += kCopyPiece) {
    const std::string_view mine = ours.substr(piece, kCopyPiece);
    std::size_t skip = 0;
    while (skip <= budget && file.substr(at + skip, mine.size()) != mine) ++skip;
    if (skip > budget) return false;
    foreignBetween.append(file.substr(at, skip));
    at += skip + mine.size();
    budget -= skip;
  }
  foreignAfter.assign(file.substr(at));
  return true;
}

// Waits for the lock of a file that another run may be converting; false when it stays
// taken (after half a minute: two runs that each wait for the other's file).
bool LockPatiently(int fd) {
  for (int wait = 0; wait < 3000; ++wait) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return true;  // no locks here: nothing to wait for
    const struct timespec step = {0, 10000000};
    (void)::nanosleep(&step, nullptr);
  }
  return false;
}

// A write lease of an open file for as long as the scope lasts, where the kernel grants
// one (it may not while another program has the file open: tried for a moment). The kernel
// tells the holder of a lease that another open waits by a signal, SIGIO unless set
// otherwise, which would end the process: SIGURG is asked for instead, which is ignored
// unless a program handles it.
class LeaseHold {
 public:
  explicit LeaseHold(int fd) : fd_(fd) {
    if (::fcntl(fd_, F_SETSIG, SIGURG) != 0) return;
    for (int attempt = 0; attempt < 20 && !held_; ++attempt) {
      held_ = ::fcntl(fd_, F_SETLEASE, F_WRLCK) == 0;
      if (held_ || errno != EAGAIN) break;
      const struct timespec step = {0, 2000000};
      (void)::nanosleep(&step, nullptr);
    }
  }
  ~LeaseHold() {
    if (held_) (void)::fcntl(fd_, F_SETLEASE, F_UNLCK);
  }
  LeaseHold(const LeaseHold&) = delete;
  LeaseHold& operator=(const LeaseHold&) = delete;

 private:
  int fd_;
  bool held_ = false;
};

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

// A file with several names (or of another owner): the new bytes (complete in newFd) are
// copied into the file itself. Its old bytes are first kept beside it under the name the
// next run over the file looks for (RewriteBackupName), which puts them back when the copy
// fails or a signal ends the process meanwhile, and which stays when the process is killed.
// The checks are made after that copy, just before the file is changed; another program
// that appends to the file while it is rewritten is found and its bytes are kept.
bool RewriteInPlace(const WriteTarget& t, const struct stat& examined, int newFd, const WriteChecks& checks) {
  // The source of this thread's conversion is rewritten through its own descriptor, which
  // holds its lock already; another file is opened and locked here, so that two runs never
  // rewrite it at once.
  const ConversionSource* source = CurrentConversionSource();
  const bool ofSource = source != nullptr && source->IsOpen() && source->Id() == FileIdOf(examined);
  UniqueFd target(ofSource && source->Writable()
                      ? ::fcntl(source->Fd(), F_DUPFD_CLOEXEC, 0)
                      : ::openat(t.folder, t.name.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  if (!target) return Fail("", errno);
  // Writes go to the end: bytes another program appends meanwhile stay in the file.
  const int flags = ::fcntl(target.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(target.Get(), F_SETFL, flags | O_APPEND) != 0) return Fail("", errno);
  struct stat before {};
  if (::fstat(target.Get(), &before) != 0) return Fail("", errno);
  if (FileIdOf(before) != FileIdOf(examined) || !S_ISREG(before.st_mode)) return Fail(kWriteSourceChanged);
  if (!ofSource) {
    if (!LockPatiently(target.Get())) return Fail("not written: " + t.Shown() + " is being converted by another run");
    if (::fstat(target.Get(), &before) != 0) return Fail("", errno);
  }
  // A write lease keeps every other program's open of the file waiting until the rewrite
  // is done, so that nobody writes into it meanwhile (where one can be had: the file open
  // nowhere else, and the user's own).
  const LeaseHold lease(target.Get());
  std::string copyName;
  TemporaryRecord copyRecord;
  UniqueFd copy(CreateTemporary(t, copyName, copyRecord));
  const auto dropCopy = [&] {
    if (!copyName.empty()) (void)::unlinkat(t.folder, copyName.c_str(), 0);
  };
  if (!copy) {
    return Fail(copyRecord.Registered() || errno != EMFILE ? "cannot create a temporary file"
                                                            : "too many files are being written at once",
                errno);
  }
  if (!CopyBytes(target.Get(), copy.Get())) {
    const int error = errno;
    dropCopy();
    return Fail("cannot copy the old content aside", error);
  }
  // The complete copy gets its name in one step, and only when no copy of an earlier cut
  // off rewrite has it.
  const std::string backupName = RewriteBackupName(before);
  const std::string backupShown = JoinShown(t.shownFolder, backupName);
  TemporaryRecord backup;
  if (!backup.Begin(t.folder, backupName, backupShown, t.name, t.Shown(), target.Get())) {
    dropCopy();
    return Fail("too many files are being written at once");
  }
  const bool named = copyName.empty() ? LinkUnnamed(copy.Get(), t.folder, backupName)
                                      : RenameNoReplace(t.folder, copyName, backupName);
  if (!named) {
    const int error = errno;
    backup.Release();
    dropCopy();
    if (error == EEXIST) {
      return Fail("a rewrite of " + t.Shown() + " was cut off before; its old content is kept in " + backupShown);
    }
    return Fail("cannot keep the old content aside", error);
  }
  backup.Created();
  copyRecord.Release();
  SyncFolder(t.folder);
  const auto dropBackup = [&] {
    (void)::unlinkat(t.folder, backupName.c_str(), 0);
    backup.Release();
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
    return Fail(kWriteSourceChanged);
  }
  struct stat written {};
  if (::fstat(newFd, &written) != 0) {
    dropBackup();
    return Fail("write failed", errno);
  }
  backup.SetRewriting(true);
  const auto stopPoint = [&backup] { backup.StopPoint(); };
  bool ok = CopyBytes(newFd, target.Get(), stopPoint);
  int error = ok ? 0 : errno;
  std::string failure;
  if (ok && (::fstat(target.Get(), &now) != 0 || now.st_size != written.st_size)) {
    // Another program wrote to the file meanwhile. Bytes it appended after the new text are
    // simply kept; bytes that went into the middle of it mean it wrote to the old text: the
    // old text comes back, followed by what it wrote.
    std::string file;
    std::string ours;
    std::string between;
    std::string after;
    const bool read = ReadWhole(target.Get(), file) && ReadWhole(newFd, ours);
    if (!read || !SplitForeignBytes(file, ours, between, after) || !between.empty()) {
      ok = false;
      failure = kWriteSourceChanged;
      if (read && CopyBytes(copy.Get(), target.Get()) &&
          WriteAll(target.Get(), between) && WriteAll(target.Get(), after) && ::fdatasync(target.Get()) == 0) {
        backup.SetRewriting(false);
        dropBackup();
        return Fail(failure);
      }
      error = errno;
    }
  }
  if (!ok && failure.empty()) {
    if (CopyBytes(copy.Get(), target.Get())) {
      backup.SetRewriting(false);
      dropBackup();
      return Fail("write failed", error);
    }
  } else if (ok) {
    backup.SetRewriting(false);
    dropBackup();
    return true;
  }
  // The old bytes stay in the backup, which is kept.
  backup.SetRewriting(false);
  backup.Release();
  return Fail((failure.empty() ? std::string("write failed") : failure) +
                  "; the old content could not be put back and is kept in " + backupShown,
              failure.empty() ? error : 0);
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
  if (t.name.empty() || t.name == "." || t.name == "..") return Fail("", EISDIR);
  t.shownFolder = folder;
  std::string failure;
  t.folder = PinnedFolder(folder);
  if (t.folder < 0) {
    t.owned.Reset(OpenFolderByParts(folder, FolderWalk{true, "written"}, failure));
    if (!t.owned) return Fail(failure);
    t.folder = t.owned.Get();
  }
  t.looked = true;
  t.lookError = ::fstatat(t.folder, t.name.c_str(), &t.found, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
  if (t.lookError != 0 || !S_ISLNK(t.found.st_mode)) return true;
  // A link stands for the file it leads to, which is the file written.
  t.looked = false;
  if (!t.owned) {
    t.owned.Reset(::fcntl(t.folder, F_DUPFD_CLOEXEC, 0));
    if (!t.owned) return Fail("", errno);
  }
  if (!FollowLinksAt(t.owned, t.shownFolder, t.name, FolderWalk{false, "written"}, failure)) return Fail(failure);
  t.folder = t.owned.Get();
  return true;
}

bool ReplaceOrCreate(const WriteTarget& t, const ByteProducer& produce, const WriteChecks& checks) {
  struct stat target = t.found;
  int lookError = t.lookError;
  if (!t.looked) lookError = ::fstatat(t.folder, t.name.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
  const bool exists = lookError == 0;
  if (!exists && lookError != ENOENT) return Fail("", lookError);
  if (!exists) target = {};
  // The source rewritten must still be under its name.
  const ConversionSource* source = CurrentConversionSource();
  if (t.isSource && (!exists || source == nullptr || FileIdOf(target) != source->Id())) {
    return Fail(kWriteSourceChanged);
  }
  if (exists && !S_ISREG(target.st_mode)) return Fail("not a regular file");
  if (exists && RefusedInSharedFolder(t, target)) return false;
  if (exists && ::faccessat(t.folder, t.name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0) {
    return Fail("", errno);
  }

  std::string tempName;
  TemporaryRecord record;
  const int fd = CreateTemporary(t, tempName, record);
  if (fd < 0) {
    return Fail(errno == EMFILE && !record.Registered() ? "too many files are being written at once"
                                                        : "cannot create a temporary file",
                errno);
  }
  const auto abandon = [&](bool closed) {
    if (!closed) ::close(fd);
    if (!tempName.empty()) ::unlinkat(t.folder, tempName.c_str(), 0);
    return false;
  };
  if (!Produce(fd, produce)) {
    const int error = errno;
    if (t_failure.empty()) Fail("write failed", error);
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
      Fail("cannot set the mode", errno);
      return abandon(false);
    }
    // The new content is on the disk before the old one goes away.
    if (::fdatasync(fd) != 0) {
      Fail("write failed", errno);
      return abandon(false);
    }
  } else if (!SetNewFileMode(fd, t.folder,
                             checks.newFileMode >= 0 ? static_cast<mode_t>(checks.newFileMode) : 0666)) {
    Fail("cannot set the mode", errno);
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
      return Fail("write failed", closeError);
    }
    if (!linked) {
      if (error == EEXIST) Fail("not written: " + t.Shown() + " was made by another program meanwhile");
      else Fail("cannot replace the file", error);
      return abandon(true);
    }
    return true;
  }
  if (!NameTemporary(t, fd, tempName, record)) {
    Fail(errno == EMFILE && !record.Registered() ? "too many files are being written at once"
                                                  : "cannot create a temporary file",
         errno);
    return abandon(false);
  }
  if (::close(fd) != 0) {
    Fail("write failed", errno);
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
      return Fail(kWriteSourceChanged);
    }
    (void)::unlinkat(t.folder, tempName.c_str(), 0);
  } else if ((errno != EINVAL && errno != ENOSYS) ||
             ::renameat(t.folder, tempName.c_str(), t.folder, t.name.c_str()) != 0) {
    Fail("cannot replace the file", errno);
    return abandon(true);
  }
  SyncFolder(t.folder);
  return true;
}

// The folder held for a path on this thread and the name in it (the current source's own
// for its path); false when none is held.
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

}  // namespace

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

TextFileStatus InputFile::Open(std::string_view path) {
  const std::string p(path);
  if (p.empty()) return TextFileStatus::NotFound;
  // Non-blocking, so that opening a named pipe without a writer does not wait. A folder
  // opens too, and is told by its status. The source of this thread's conversion is read
  // through the descriptor it was opened and locked with.
  int folder = -1;
  std::string name;
  if (const ConversionSource* source = CurrentConversionSource(); source != nullptr && source->Names(p)) {
    fd_ = ::fcntl(source->Fd(), F_DUPFD_CLOEXEC, 0);
  } else if (PinnedPath(p, folder, name)) {
    fd_ = ::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } else {
    fd_ = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  }
  struct stat st {};
  if (fd_ < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return TextFileStatus::NotFound;
    // A folder that may not be read is no file either.
    return (::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ? TextFileStatus::NotFound : TextFileStatus::OpenFailed;
  }
  if (::fstat(fd_, &st) != 0) return TextFileStatus::ReadFailed;
  if (S_ISDIR(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    return TextFileStatus::NotFound;
  }
  // Devices and pipes have no size to bound the read: they are read as empty.
  size_ = S_ISREG(st.st_mode) ? static_cast<std::int64_t>(st.st_size) : 0;
  if (!S_ISREG(st.st_mode) || size_ != 0) return TextFileStatus::Ok;
  // A file whose size reads 0 may make its bytes as it is read: they are taken once, to its end.
  const auto limit = static_cast<std::size_t>(MaxLoadSize()) + 1;
  std::size_t got = 0;
  do {
    if (heldBytes_.size() - got < 4096) heldBytes_.resize(std::min(limit, std::max<std::size_t>(8192, 2 * got)));
    // By position: a descriptor shared with the conversion's source may have been read already.
    const ssize_t done =
        ::pread(fd_, heldBytes_.data() + got, heldBytes_.size() - got, static_cast<off_t>(got));
    if (done < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return TextFileStatus::ReadFailed;
    }
    if (done == 0) break;
    got += static_cast<std::size_t>(done);
  } while (got < limit);
  heldBytes_.resize(got);
  held_ = true;
  size_ = static_cast<std::int64_t>(got);
  return TextFileStatus::Ok;
}

bool InputFile::ReadAt(std::int64_t offset, void* buffer, std::size_t n, std::size_t& got) const {
  got = 0;
  if (held_) {
    if (offset < size_) got = std::min(n, static_cast<std::size_t>(size_ - offset));
    if (got > 0) std::memcpy(buffer, heldBytes_.data() + offset, got);
    return true;
  }
  auto* p = static_cast<char*>(buffer);
  while (got < n) {
    const ssize_t done = ::pread(fd_, p + got, n - got, static_cast<off_t>(offset + static_cast<std::int64_t>(got)));
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (done == 0) break;
    got += static_cast<std::size_t>(done);
  }
  return true;
}

struct PieceReader::Slot {
  std::unique_ptr<unsigned char[]> buffer;
  std::size_t size = 0;  // bytes read into it, after the front room
  bool filled = false;   // read, not yet handed out
  bool ok = true;
  bool last = false;
};

struct PieceReader::State {
  Slot slots[2];
  int current = -1;  // the slot handed out last
  std::mutex mutex;
  std::condition_variable changed;
  bool stop = false;
  std::thread thread;
};

PieceReader::PieceReader(const InputFile& file, std::int64_t pos, std::int64_t end, std::size_t piece,
                         std::size_t front, bool readAhead)
    : file_(file), pos_(pos), end_(end), piece_(piece), front_(front), state_(std::make_unique<State>()) {
  const bool several = readAhead && end - pos > static_cast<std::int64_t>(piece);
  const auto room =
      front + static_cast<std::size_t>(std::min<std::int64_t>(std::max<std::int64_t>(end - pos, 0), piece));
  for (int k = 0; k < (several ? 2 : 1); ++k)
    state_->slots[k].buffer = std::make_unique_for_overwrite<unsigned char[]>(room);
  if (several) {
    try {
      state_->thread = std::thread([this] { Run(); });
    } catch (...) {
      // No thread to be had: Next reads each piece itself.
    }
  }
}

PieceReader::~PieceReader() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stop = true;
  }
  state_->changed.notify_all();
  if (state_->thread.joinable()) state_->thread.join();
}

// Reads the next piece of the range into slot (only its reader touches pos_).
bool PieceReader::ReadInto(Slot& slot) {
  const auto want = static_cast<std::size_t>(std::min<std::int64_t>(end_ - pos_, piece_));
  std::size_t got = 0;
  slot.ok = want == 0 || file_.ReadAt(pos_, slot.buffer.get() + front_, want, got);
  pos_ += static_cast<std::int64_t>(got);
  slot.size = got;
  slot.last = !slot.ok || got < want || pos_ >= end_;
  return !slot.last;
}

void PieceReader::Run() {
  State& st = *state_;
  for (int k = 0;; k ^= 1) {
    Slot& slot = st.slots[k];
    {
      std::unique_lock lock(st.mutex);
      st.changed.wait(lock, [&] { return st.stop || (!slot.filled && st.current != k); });
      if (st.stop) return;
    }
    const bool more = ReadInto(slot);
    {
      std::lock_guard lock(st.mutex);
      slot.filled = true;
    }
    st.changed.notify_all();
    if (!more) return;
  }
}

bool PieceReader::Next(std::size_t carry, const unsigned char*& data, std::size_t& size, bool& last) {
  State& st = *state_;
  const int previous = st.current;
  const int k = st.thread.joinable() ? (previous + 1) & 1 : 0;
  Slot& slot = st.slots[k];
  unsigned char* const start = slot.buffer.get() + front_ - carry;
  if (st.thread.joinable()) {
    std::unique_lock lock(st.mutex);
    st.changed.wait(lock, [&] { return slot.filled; });
  } else {
    // One slot: the carried bytes are moved to its front before it is read again.
    if (carry > 0) std::memmove(start, st.slots[0].buffer.get() + front_ + slot.size - carry, carry);
    ReadInto(slot);
  }
  if (st.thread.joinable() && carry > 0) {
    const Slot& before = st.slots[previous];
    std::memcpy(start, before.buffer.get() + front_ + before.size - carry, carry);
  }
  {
    std::lock_guard lock(st.mutex);
    slot.filled = false;
    st.current = k;  // frees the slot before for the next read
  }
  st.changed.notify_all();
  data = start;
  size = carry + slot.size;
  last = slot.last;
  return slot.ok;
}

bool WriteFileSafely(std::string_view path, bool append, const ByteProducer& produce) {
  static const WriteChecks kNone;
  return WriteFileSafely(path, append, produce, t_checks != nullptr ? *t_checks : kNone);
}

bool WriteFileSafely(std::string_view path, bool append, const ByteProducer& produce, const WriteChecks& checks) {
  t_failure.clear();
  if (path.empty()) return Fail("no file name");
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

const std::string& LastWriteFailure() { return t_failure; }

void InstallTemporaryCleanup() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_handler = RemoveTemporariesAndExit;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) (void)::sigaction(signal, &action, nullptr);
  });
}

bool StatxFile(std::string_view path, unsigned mask, struct statx& sx) {
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  if (const ConversionSource* source = CurrentConversionSource(); source != nullptr && source->Names(path)) {
    return ::statx(source->Fd(), "", AT_EMPTY_PATH, mask, &sx) == 0;
  }
  int folder = -1;
  std::string name;
  if (PinnedPath(path, folder, name)) return ::statx(folder, name.c_str(), 0, mask, &sx) == 0;
  return ::statx(AT_FDCWD, std::string(path).c_str(), 0, mask, &sx) == 0;
}

bool StatFile(std::string_view path, struct stat& st, bool follow) {
  int folder = -1;
  std::string name;
  if (PinnedPath(path, folder, name)) {
    return ::fstatat(folder, name.c_str(), &st, follow ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
  }
  const std::string p(path);
  return (follow ? ::stat(p.c_str(), &st) : ::lstat(p.c_str(), &st)) == 0;
}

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

bool RegularFileExists(std::string_view path) {
  struct stat st {};
  return ::stat(std::string(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void ReserveLarge(std::string& text, std::size_t n, bool populate) {
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  if (n <= text.capacity()) return;
  text.reserve(n);
  if (n < 4 * kHugePage) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(text.data());
  const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (begin + text.capacity()) & ~(kHugePage - 1);
  if (last <= first) return;
  (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  if (!populate) return;
#ifdef MADV_POPULATE_WRITE
  // Fault the pages in with one call rather than one fault per page (Linux 5.14 and later;
  // older kernels refuse the advice and the pages fault in as they are written).
  (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#endif
}

FileHooks& Hooks() {
  static FileHooks hooks;
  return hooks;
}

std::int64_t MaxLoadSize() {
  const std::int64_t hooked = Hooks().maxLoadSize.load(std::memory_order_relaxed);
  if (hooked > 0) return hooked;
  static const std::int64_t limit = [] {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return std::int64_t{1} << 30;
    return std::max<std::int64_t>(std::int64_t{pages} * pageSize / 4, std::int64_t{64} << 20);
  }();
  return limit;
}

}  // namespace orv::textfiles::detail
