// Reading files: whole files and pieces of them (the source of this thread's conversion
// through its own descriptor), file status below held folders, and the bounds of a load.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "textfiles/detail/file_io.h"
#include "textfiles/detail/source_file.h"

namespace orv::textfiles::detail {

namespace {

// The paths bound to one descriptor on this thread (BindSameFile), latest last.
struct SameFileBinding {
  std::string path;
  int fd;
};
thread_local std::vector<SameFileBinding> t_sameFiles;

// A descriptor for reading path: the one it is bound to on this thread, the source of this
// thread's conversion (read through the descriptor it was opened and locked with), a file
// below a pinned folder, or the path opened. Non-blocking, so that opening a named pipe
// without a writer does not wait; a folder opens too. -1 with errno set.
int OpenForReading(const std::string& path) {
  for (auto it = t_sameFiles.rbegin(); it != t_sameFiles.rend(); ++it) {
    if (it->path == path) return ::fcntl(it->fd, F_DUPFD_CLOEXEC, 0);
  }
  int folder = -1;
  std::string name;
  if (PinnedPath(path, folder, name)) {
    return ::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  }
  return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
}

}  // namespace

int BindSameFile(std::string_view path) {
  const std::string p(path);
  if (p.empty()) return -1;
  for (const SameFileBinding& binding : t_sameFiles) {
    if (binding.path == p) return -1;
  }
  if (const ConversionSource* source = CurrentConversionSource(); source != nullptr && source->Names(p)) return -1;
  const int fd = OpenForReading(p);
  if (fd < 0) return -1;
  try {
    t_sameFiles.push_back({p, fd});
  } catch (...) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void UnbindSameFile(int fd) {
  if (fd < 0) return;
  for (auto it = t_sameFiles.begin(); it != t_sameFiles.end(); ++it) {
    if (it->fd == fd) {
      t_sameFiles.erase(it);
      break;
    }
  }
  ::close(fd);
}

InputFile::~InputFile() {
  if (fd_ >= 0 && !borrowed_) ::close(fd_);
}

TextFileStatus InputFile::Open(std::string_view path) {
  const std::string p(path);
  if (p.empty()) return TextFileStatus::NotFound;
  // The source of this thread's conversion is read through its own descriptor, whose number
  // stays that source's while it is open (ReopenForWriting puts another opening under it).
  if (const ConversionSource* source = CurrentConversionSource(); source != nullptr && source->Names(p)) {
    fd_ = source->Fd();
    borrowed_ = true;
  } else {
    fd_ = OpenForReading(p);
  }
  struct stat st {};
  if (fd_ < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return TextFileStatus::NotFound;
    // A folder that may not be read is no file either.
    return (::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ? TextFileStatus::NotFound : TextFileStatus::OpenFailed;
  }
  if (::fstat(fd_, &st) != 0) return TextFileStatus::ReadFailed;
  if (S_ISDIR(st.st_mode)) {
    if (!borrowed_) ::close(fd_);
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
