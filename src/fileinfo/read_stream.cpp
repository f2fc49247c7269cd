/*
 * Serves positioned reads from a memory block or a regular file. Each request is first clipped to
 * the size recorded when the stream was made, then passed to Fetch, which has to deliver every
 * byte or throw. For files, small requests go through one cached window and large ones bypass it.
 * Reads use pread, so the stream's own position is the only cursor.
 */
#include "fileinfo/read_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace orv {

namespace {
constexpr std::size_t kCacheSize = 64 * 1024;
}

// The position moves only after ReadAt returns, so a read that throws leaves it where it was.
std::size_t TReadStream::Read(void* buffer, std::size_t count) {
  const std::size_t got = ReadAt(position_, buffer, count);
  position_ += static_cast<std::int64_t>(got);
  return got;
}

std::size_t TReadStream::ReadAt(std::int64_t position, void* buffer, std::size_t count) {
  if (position < 0 || position >= size_ || count == 0) return 0;
  const std::int64_t left = size_ - position;
  // With size 100 and position 90, a request for 20 bytes becomes 10.
  const std::size_t n = static_cast<std::uint64_t>(left) < count ? static_cast<std::size_t>(left) : count;
  Fetch(position, static_cast<std::uint8_t*>(buffer), n);
  return n;
}

TMemoryReadStream::TMemoryReadStream(std::span<const std::uint8_t> bytes) noexcept
    : TReadStream(static_cast<std::int64_t>(bytes.size())), bytes_(bytes) {}

TMemoryReadStream::TMemoryReadStream(std::string_view bytes) noexcept
    : TMemoryReadStream(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())) {}

void TMemoryReadStream::Fetch(std::int64_t position, std::uint8_t* buffer, std::size_t count) {
  std::memcpy(buffer, bytes_.data() + position, count);
}

bool IsRegularFile(const std::string& fileName) noexcept {
  struct stat st {};
  return !fileName.empty() && ::stat(fileName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::unique_ptr<TFileReadStream> OpenFileStreamOrNull(const std::string& fileName) {
  try {
    return TFileReadStream::Open(fileName);
  } catch (const EStreamError&) {
    return nullptr;
  }
}

std::unique_ptr<TFileReadStream> TFileReadStream::Open(const std::string& fileName) {
  if (!IsRegularFile(fileName)) return nullptr;
  // O_NONBLOCK keeps the open from waiting for a writer if the path has become a pipe since the
  // check above.
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) throw EFOpenError("Unable to open file \"" + fileName + "\": " + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;  // replaced by something else between the two looks
  }
  return std::unique_ptr<TFileReadStream>(new TFileReadStream(fd, static_cast<std::int64_t>(st.st_size)));
}

TFileReadStream::TFileReadStream(int fd, std::int64_t size) : TReadStream(size), fd_(fd) {}

TFileReadStream::~TFileReadStream() {
  if (fd_ >= 0) ::close(fd_);
}

void TFileReadStream::Fetch(std::int64_t position, std::uint8_t* buffer, std::size_t count) {
  while (count > 0) {
    // The window may hold only the start of a request: with 64 KiB cached from 0, 100 bytes at
    // 65500 take 36 here, and the next pass refills at 65536 for the other 64.
    if (position >= cacheStart_ && position < cacheStart_ + static_cast<std::int64_t>(cacheLength_)) {
      const std::size_t offset = static_cast<std::size_t>(position - cacheStart_);
      const std::size_t n = std::min(count, cacheLength_ - offset);
      std::memcpy(buffer, cache_.data() + offset, n);
      buffer += n;
      position += static_cast<std::int64_t>(n);
      count -= n;
      continue;
    }
    if (count >= kCacheSize) {
      // Large reads go straight to the caller's buffer.
      const ssize_t got = ::pread(fd_, buffer, count, position);
      if (got < 0 && errno == EINTR) continue;
      // Zero bytes here means the file is now shorter than its recorded size, which is an error
      // because the request was already clipped.
      if (got <= 0) throw EReadError(got < 0 ? std::string("Stream read error: ") + std::strerror(errno) : "Stream read error");
      buffer += got;
      position += got;
      count -= static_cast<std::size_t>(got);
      continue;
    }
    if (cache_.empty()) cache_.resize(kCacheSize);
    // Emptied before the read, so a failed or interrupted pread cannot leave old bytes labelled
    // with the new start.
    cacheLength_ = 0;
    cacheStart_ = position;
    const ssize_t got = ::pread(fd_, cache_.data(), kCacheSize, position);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) throw EReadError(got < 0 ? std::string("Stream read error: ") + std::strerror(errno) : "Stream read error");
    cacheLength_ = static_cast<std::size_t>(got);
  }
}

}  // namespace orv
