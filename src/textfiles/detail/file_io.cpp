#include "textfiles/detail/file_io.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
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

std::string FolderOf(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return {};
  std::string folder(path.substr(0, slash));
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder.empty() ? std::string("/") : folder;
}

// Temporary files being written, for the signal handler to remove. A slot is 0 when free,
// 1 while it is filled and 2 when it names a file. A slot of a backup (the old bytes of a
// file rewritten in place) also names the file and how far the rewrite is.
constexpr int kTemporarySlots = 64;
enum : int {
  kBackupNone = 0,       // a temporary file, or a backup whose file is not being changed
  kBackupRewriting = 1,  // the file is being rewritten: the backup holds its only old bytes
  kBackupParked = 2,     // the rewriting thread stopped for the signal handler
};
struct TemporarySlot {
  std::atomic<int> state{0};
  std::atomic<int> backup{kBackupNone};
  std::atomic<pid_t> thread{0};
  char path[PATH_MAX];
  char target[PATH_MAX];
};
TemporarySlot g_temporaries[kTemporarySlots];
// Set by the signal handler: a rewrite stops at its next piece and waits for the end.
std::atomic<bool> g_stopping{false};

// Registers a temporary file for as long as it lives; with a target, a backup of it.
class TemporaryRecord {
 public:
  TemporaryRecord() = default;
  ~TemporaryRecord() { Release(); }
  TemporaryRecord(const TemporaryRecord&) = delete;
  TemporaryRecord& operator=(const TemporaryRecord&) = delete;

  // Names the file before it is created, so that no signal finds it made and not yet named.
  void Register(const std::string& path, const std::string& target) {
    Release();
    if (path.size() >= PATH_MAX || target.size() >= PATH_MAX) return;
    for (int k = 0; k < kTemporarySlots; ++k) {
      int expected = 0;
      if (!g_temporaries[k].state.compare_exchange_strong(expected, 1)) continue;
      std::memcpy(g_temporaries[k].path, path.c_str(), path.size() + 1);
      std::memcpy(g_temporaries[k].target, target.c_str(), target.size() + 1);
      g_temporaries[k].backup.store(kBackupNone);
      g_temporaries[k].state.store(2);
      slot_ = k;
      return;
    }
  }
  void Release() noexcept {
    if (slot_ >= 0) g_temporaries[slot_].state.store(0);
    slot_ = -1;
  }

  bool Registered() const noexcept { return slot_ >= 0; }
  // Marks the target as being rewritten by this thread (or no longer).
  void SetRewriting(bool rewriting) {
    if (slot_ < 0) return;
    g_temporaries[slot_].thread.store(::gettid());
    g_temporaries[slot_].backup.store(rewriting ? kBackupRewriting : kBackupNone);
  }
  // Called between pieces of the rewrite: when a signal handler waits, parks this thread
  // until the process ends.
  void StopPoint() {
    if (slot_ < 0 || !g_stopping.load()) return;
    g_temporaries[slot_].backup.store(kBackupParked);
    for (;;) ::pause();
  }

 private:
  int slot_ = -1;
};

void SafeWriterToStderr(const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t done = ::write(STDERR_FILENO, text, left);
    if (done <= 0) return;
    text += done;
    left -= static_cast<std::size_t>(done);
  }
}

// Puts the backup's bytes back into the file; only async-signal-safe calls.
bool SafeWriterRestoreBackup(const char* backupPath, const char* targetPath) {
  static char buffer[1 << 16];
  const int from = ::open(backupPath, O_RDONLY | O_CLOEXEC);
  if (from < 0) return false;
  const int to = ::open(targetPath, O_WRONLY | O_CLOEXEC);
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

void RemoveTemporariesAndExit(int signal) {
  g_stopping.store(true);
  const pid_t self = ::gettid();
  for (TemporarySlot& slot : g_temporaries) {
    if (slot.state.load() != 2) continue;
    if (slot.backup.load() != kBackupNone) {
      // A file half rewritten: its old bytes go back before the backup is removed. Another
      // thread that rewrites it stops at its next piece first.
      bool still = slot.thread.load() != self;
      for (int wait = 0; still && wait < 5000 && slot.backup.load() == kBackupRewriting; ++wait) {
        const struct timespec step = {0, 1000000};
        (void)::nanosleep(&step, nullptr);
      }
      still = still && slot.backup.load() == kBackupRewriting;
      if (still || !SafeWriterRestoreBackup(slot.path, slot.target)) {
        SafeWriterToStderr("orvalis: stopped while rewriting ");
        SafeWriterToStderr(slot.target);
        SafeWriterToStderr("; its old content is kept in ");
        SafeWriterToStderr(slot.path);
        SafeWriterToStderr("\n");
        continue;
      }
    }
    (void)::unlink(slot.path);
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

// A name no other file has yet, in the target's folder, created with O_EXCL and mode 0600.
int CreateTemporary(std::string_view path, std::string& tempPath, TemporaryRecord& record,
                    const std::string& target = {}) {
  const std::size_t slash = path.find_last_of('/');
  const std::string_view folder = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  static std::atomic<std::uint64_t> counter{0};
  // The process id once per process (O_EXCL settles any clash after a fork).
  static const auto pid = static_cast<std::uint64_t>(::getpid());
  std::uint64_t seed =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^ (pid << 32);
  for (int attempt = 0; attempt < 64; ++attempt) {
    std::uint64_t x = seed + counter.fetch_add(0x9E3779B97F4A7C15ULL, std::memory_order_relaxed);
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 29;
    char suffix[17];
    for (int i = 0; i < 16; ++i) suffix[i] = "0123456789abcdef"[(x >> (4 * i)) & 0xF];
    suffix[16] = 0;
    // Keep the temporary name within NAME_MAX whatever the target's name is.
    std::string stem(name.substr(0, 200));
    tempPath = std::string(folder) + "." + stem + ".tmp-" + suffix;
    record.Register(tempPath, target);
    const int fd = ::open(tempPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      if (auto hook = Hooks().temporaryCreated.load(std::memory_order_acquire)) hook();
      return fd;
    }
    const int error = errno;
    record.Release();
    errno = error;
    if (error != EEXIST) return -1;
  }
  return -1;
}

void SyncFolder(const std::string& folder) {
  const int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    (void)::fsync(dfd);
    ::close(dfd);
  }
}

// A new file gets the mode a file created in its folder with these permission bits would
// get: the folder's default ACL applies to them when it has one, the creation mask
// otherwise. (The temporary file was created with 0600 and must not keep that.)
bool SetNewFileMode(int fd, const std::string& folder, mode_t mode) {
  mode &= 0777;
  std::string acl(1024, '\0');
  const ssize_t got = ::getxattr(folder.empty() ? "." : folder.c_str(), "system.posix_acl_default", acl.data(),
                                 acl.size());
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

bool AppendInPlace(const std::string& path, const ByteProducer& produce) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return Fail("", errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Fail("not a regular file");
  }
  const bool ok = Produce(fd, produce);
  if (!ok) {
    // Leave the file as it was before this call.
    while (::ftruncate(fd, st.st_size) != 0 && errno == EINTR) {
    }
  }
  return (::close(fd) == 0) && ok ? true : Fail("write failed", errno);
}

// Copies the extended attributes (ACLs among them) of a file to an open file; best effort.
void CopyAttributes(const std::string& from, int to) {
  ssize_t size = ::listxattr(from.c_str(), nullptr, 0);
  if (size <= 0) return;
  std::string names(static_cast<std::size_t>(size), '\0');
  size = ::listxattr(from.c_str(), names.data(), names.size());
  if (size <= 0) return;
  names.resize(static_cast<std::size_t>(size));
  std::string value;
  for (std::size_t at = 0; at < names.size();) {
    const char* name = names.c_str() + at;
    at += std::strlen(name) + 1;
    const ssize_t length = ::getxattr(from.c_str(), name, nullptr, 0);
    if (length < 0) continue;
    value.resize(static_cast<std::size_t>(length));
    const ssize_t got = ::getxattr(from.c_str(), name, value.data(), value.size());
    if (got < 0) continue;
    (void)::fsetxattr(to, name, value.data(), static_cast<std::size_t>(got), 0);
  }
}

// Copies the whole of one file into another from their starts; false when a step failed.
// The stop point is called before each piece.
bool CopyBytes(int from, int to, const std::function<void()>& stopPoint = {}) {
  std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(std::size_t{1} << 20);
  if (::lseek(from, 0, SEEK_SET) != 0 || ::lseek(to, 0, SEEK_SET) != 0) return false;
  if (stopPoint) stopPoint();
  if (::ftruncate(to, 0) != 0) return false;
  for (;;) {
    const ssize_t got = ::read(from, buffer.get(), std::size_t{1} << 20);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) return ::fdatasync(to) == 0;
    if (stopPoint) stopPoint();
    if (!WriteAll(to, std::string_view(buffer.get(), static_cast<std::size_t>(got)))) return false;
  }
}

// A file with several names: the new bytes (complete in newFd) are copied into the file
// itself, after its old bytes were copied to a temporary file beside it, which puts them
// back when the copy fails or a signal ends the process meanwhile.
bool RewriteInPlace(const std::string& path, int newFd) {
  const int target = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (target < 0) return Fail("", errno);
  std::string backupPath;
  TemporaryRecord record;
  const int backup = CreateTemporary(path, backupPath, record, path);
  if (backup < 0) {
    const int error = errno;
    ::close(target);
    return Fail("cannot create a temporary file", error);
  }
  bool ok = false;
  {
    if (!record.Registered()) {
      // Without a record a signal could not put the old bytes back.
      Fail("too many files are being written at once");
    } else if (!CopyBytes(target, backup)) {
      Fail("cannot copy the old content aside", errno);
    } else {
      record.SetRewriting(true);
      const auto stopPoint = [&record] { record.StopPoint(); };
      if (!CopyBytes(newFd, target, stopPoint)) {
        const int error = errno;
        if (CopyBytes(backup, target)) {
          Fail("write failed", error);
        } else {
          // The old bytes stay in the copy, which is kept.
          ::close(backup);
          ::close(target);
          return Fail("write failed and the old content could not be put back; it is kept in " + backupPath, error);
        }
      } else {
        ok = true;
      }
      record.SetRewriting(false);
    }
    ::close(backup);
    ::unlink(backupPath.c_str());
  }
  if (::close(target) != 0 && ok) return Fail("write failed", errno);
  return ok;
}

// Whether a chain of symbolic links from path may be followed for a write: a link in a
// sticky folder (such as /tmp) that belongs to another user may have been planted there to
// redirect the write, and is refused (the rule of the kernel's protected_symlinks, applied
// whatever the kernel's setting).
bool LinksMayBeFollowed(const std::string& given) {
  std::string path = given;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return true;
    std::string folder = FolderOf(path);
    if (folder.empty()) folder = ".";
    struct stat dir {};
    if (::stat(folder.c_str(), &dir) != 0) return true;
    if ((dir.st_mode & S_ISVTX) != 0 && link.st_uid != ::geteuid()) {
      return Fail("not written through the symbolic link " + path +
                  ": it belongs to another user and lies in a shared folder");
    }
    char next[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), next, sizeof next - 1);
    if (n <= 0) return true;
    const std::string target(next, static_cast<std::size_t>(n));
    path = target[0] == '/' ? target : folder + "/" + target;
  }
  return true;
}

bool ReplaceOrCreate(const std::string& given, const ByteProducer& produce, const WriteChecks& checks) {
  std::string path = given;
  struct stat target {};
  bool exists = ::lstat(given.c_str(), &target) == 0;
  if (exists && S_ISLNK(target.st_mode)) {
    if (!LinksMayBeFollowed(given)) return false;
    // A link stands for the file it points to, which is the file written.
    char* resolved = ::realpath(given.c_str(), nullptr);
    if (resolved == nullptr) return Fail("cannot follow the symbolic link", errno);
    path = resolved;
    ::free(resolved);
    exists = ::stat(path.c_str(), &target) == 0;
  }
  if (!exists && errno != ENOENT) return Fail("", errno);
  if (!exists) target = {};
  if (exists && !S_ISREG(target.st_mode)) return Fail("not a regular file");
  if (exists && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return Fail("", errno);

  const std::string folder = FolderOf(path);
  std::string tempPath;
  TemporaryRecord record;
  int fd = CreateTemporary(path, tempPath, record);
  if (fd < 0 && errno == ENOENT && !exists && !folder.empty()) {
    // The folder is missing: it is made, then the temporary file.
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
      std::filesystem::create_directories(folder, ec);
      if (ec) return Fail("cannot create the folder: " + ec.message());
    }
    fd = CreateTemporary(path, tempPath, record);
  }
  if (fd < 0) return Fail("cannot create a temporary file", errno);
  const auto abandon = [&](bool closed) {
    if (!closed) ::close(fd);
    ::unlink(tempPath.c_str());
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
    if (checks.beforeReplace && !checks.beforeReplace()) return abandon(false);
    const bool ok = RewriteInPlace(path, fd);
    (void)abandon(false);
    return ok;
  }
  if (exists) {
    // The owner first: changing it clears the set-id bits the mode then sets again.
    if (::fchown(fd, target.st_uid, target.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), target.st_gid);
    CopyAttributes(path, fd);
    if (::fchmod(fd, target.st_mode & 07777) != 0) {
      Fail("cannot set the mode", errno);
      return abandon(false);
    }
    // The new content is on the disk before the old one goes away.
    if (::fdatasync(fd) != 0) {
      Fail("write failed", errno);
      return abandon(false);
    }
  } else if (!SetNewFileMode(fd, folder, checks.newFileMode >= 0 ? static_cast<mode_t>(checks.newFileMode) : 0666)) {
    Fail("cannot set the mode", errno);
    return abandon(false);
  }
  if (::close(fd) != 0) {
    Fail("write failed", errno);
    return abandon(true);
  }
  if (checks.beforeReplace && !checks.beforeReplace()) return abandon(true);
  if (::rename(tempPath.c_str(), path.c_str()) != 0) {
    Fail("cannot replace the file", errno);
    return abandon(true);
  }
  if (exists) SyncFolder(folder);
  return true;
}

}  // namespace

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

TextFileStatus InputFile::Open(std::string_view path) {
  const std::string p(path);
  if (p.empty()) return TextFileStatus::NotFound;
  // Non-blocking, so that opening a named pipe without a writer does not wait. A folder
  // opens too, and is told by its status.
  fd_ = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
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
    const ssize_t done = ::read(fd_, heldBytes_.data() + got, heldBytes_.size() - got);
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
  const std::string p(path);
  if (append && RegularFileExists(p)) return LinksMayBeFollowed(p) && AppendInPlace(p, produce);
  return ReplaceOrCreate(p, produce, checks);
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
