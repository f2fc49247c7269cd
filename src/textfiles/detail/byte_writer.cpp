// Writing produced bytes into a descriptor (large files on a second thread), and the reason
// a write of this thread failed.
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "textfiles/detail/write_steps.h"

namespace orv::textfiles::detail {

namespace {

ssize_t WriteSome(int fd, const void* data, std::size_t n) {
  if (auto hook = Hooks().write.load(std::memory_order_acquire)) return hook(fd, data, n);
  return ::write(fd, data, n);
}

}  // namespace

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

namespace {

thread_local std::string t_failure;
thread_local std::string t_warning;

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

}  // namespace

bool WriteFail(std::string what, int error) {
  if (error != 0) {
    what += what.empty() ? "" : ": ";
    what += std::strerror(error);
  }
  t_failure = std::move(what);
  return false;
}

void WriteWarn(std::string what) {
  if (t_warning.find(what) != std::string::npos) return;
  t_warning += t_warning.empty() ? "" : "; ";
  t_warning += what;
}

std::string TakeWriteWarning() {
  return std::exchange(t_warning, std::string());
}

bool WriteFailureKnown() { return !t_failure.empty(); }

void ClearWriteFailure() { t_failure.clear(); }

const std::string& LastWriteFailure() { return t_failure; }

// Writes through the producer into fd; false when a write failed.
bool ProduceInto(int fd, const ByteProducer& produce) {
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
      if (t_failure.empty()) WriteFail("write failed", errno != 0 ? errno : EIO);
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
    WriteFail("write failed", background->Error());
  }
  return ok && !failed;
}

const char* const kWriteSourceChanged = "the file changed while it was converted; nothing was written";
const char* const kWriteSecondName =
    "not written: the file got another name while it was converted, which a new file in its place would not have";

std::string DescriptorPath(int fd, std::string_view name) {
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (!name.empty()) {
    path += '/';
    path += name;
  }
  return path;
}

}  // namespace orv::textfiles::detail
