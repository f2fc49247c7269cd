#include "textfiles/detail/file_io.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>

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

// Writes through the producer into fd; false when a write failed.
bool Produce(int fd, const ByteProducer& produce) {
  bool failed = false;
  const ByteSink sink = [&](std::string_view piece) {
    if (failed) return false;
    if (!piece.empty() && !WriteAll(fd, piece)) failed = true;
    return !failed;
  };
  const bool ok = produce(sink);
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
