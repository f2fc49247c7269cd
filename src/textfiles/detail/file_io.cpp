#include "textfiles/detail/file_io.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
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
      lock.lock();
      if (!ok) failed_ = true;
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
  const ByteSink sink = [&](std::string_view piece) {
    if (failed) return false;
    if (piece.empty()) return true;
    const bool queued = piece.size() >= kBackgroundPiece && piece.size() <= BackgroundWriter::kMaxPiece;
    if (queued && !background) {
      try {
        background.emplace(fd);
      } catch (...) {
        // No thread or buffers to be had: everything is written here.
      }
    }
    if (background && queued) {
      if (!background->Submit(piece)) failed = true;
    } else if ((background && !background->Drain()) || !WriteAll(fd, piece)) {
      failed = true;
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
  return ok && !failed;
}

std::string FolderOf(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return {};
  std::string folder(path.substr(0, slash));
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder.empty() ? std::string("/") : folder;
}

// A name no other file has yet, in the target's folder, created with O_EXCL.
int CreateTemporary(std::string_view path, std::string& tempPath) {
  const std::size_t slash = path.find_last_of('/');
  const std::string_view folder = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  static std::atomic<std::uint64_t> counter{0};
  std::uint64_t seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                       (static_cast<std::uint64_t>(::getpid()) << 32);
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
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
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

bool AppendInPlace(const std::string& path, const ByteProducer& produce) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  const bool ok = Produce(fd, produce);
  if (!ok) {
    // Leave the file as it was before this call.
    while (::ftruncate(fd, st.st_size) != 0 && errno == EINTR) {
    }
  }
  return (::close(fd) == 0) && ok;
}

bool ReplaceOrCreate(const std::string& path, const ByteProducer& produce) {
  struct stat target {};
  const bool exists = ::stat(path.c_str(), &target) == 0;
  if (exists && !S_ISREG(target.st_mode)) return false;

  const std::string folder = FolderOf(path);
  if (!exists && !folder.empty()) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
      std::filesystem::create_directories(folder, ec);
      if (ec) return false;
    }
  }

  std::string tempPath;
  const int fd = CreateTemporary(path, tempPath);
  if (fd < 0) return false;
  bool ok = Produce(fd, produce);
  if (ok && exists) {
    // The replaced file keeps its permission bits, and its new content is on the disk
    // before the old one goes away.
    (void)::fchmod(fd, target.st_mode & 07777);
    ok = ::fdatasync(fd) == 0;
  }
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(tempPath.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(tempPath.c_str());
    return false;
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
  struct stat st {};
  if (p.empty() || ::stat(p.c_str(), &st) != 0) {
    return (errno == ENOENT || errno == ENOTDIR || p.empty()) ? TextFileStatus::NotFound : TextFileStatus::OpenFailed;
  }
  if (S_ISDIR(st.st_mode)) return TextFileStatus::NotFound;
  // Non-blocking, so that opening a named pipe without a writer does not wait.
  fd_ = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) return errno == ENOENT ? TextFileStatus::NotFound : TextFileStatus::OpenFailed;
  if (::fstat(fd_, &st) != 0) return TextFileStatus::ReadFailed;
  // Devices and pipes have no size to bound the read: they are read as empty.
  size_ = S_ISREG(st.st_mode) ? static_cast<std::int64_t>(st.st_size) : 0;
  return TextFileStatus::Ok;
}

bool InputFile::ReadAt(std::int64_t offset, void* buffer, std::size_t n, std::size_t& got) const {
  got = 0;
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
                         std::size_t front)
    : file_(file), pos_(pos), end_(end), piece_(piece), front_(front), state_(std::make_unique<State>()) {
  const bool several = end - pos > static_cast<std::int64_t>(piece);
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
  if (path.empty()) return false;
  const std::string p(path);
  if (append && RegularFileExists(p)) return AppendInPlace(p, produce);
  return ReplaceOrCreate(p, produce);
}

bool RegularFileExists(std::string_view path) {
  struct stat st {};
  return ::stat(std::string(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void ReserveLarge(std::string& text, std::size_t n) {
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  if (n <= text.capacity()) return;
  text.reserve(n);
  if (n < 4 * kHugePage) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(text.data());
  const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (begin + text.capacity()) & ~(kHugePage - 1);
  if (last <= first) return;
  (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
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
