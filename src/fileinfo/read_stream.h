// A read-only byte stream over a file or a memory block, with 64-bit positions, as the
// format readers use it. Reads past the end are short, never an error; positions beyond
// the end are allowed and read nothing. An I/O failure raises EReadError; opening a file
// that exists but cannot be opened raises EFOpenError. The readers catch both in their
// front-ends. One thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// Errors of the streams; ClassName is the name the front-ends put into their error texts.
class EStreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  virtual const char* ClassName() const noexcept { return "EStreamError"; }
};
class EFOpenError : public EStreamError {
 public:
  using EStreamError::EStreamError;
  const char* ClassName() const noexcept override { return "EFOpenError"; }
};
class EReadError : public EStreamError {
 public:
  using EStreamError::EStreamError;
  const char* ClassName() const noexcept override { return "EReadError"; }
};

class TReadStream {
 public:
  virtual ~TReadStream() = default;
  TReadStream(const TReadStream&) = delete;
  TReadStream& operator=(const TReadStream&) = delete;

  std::int64_t Size() const noexcept { return size_; }
  std::int64_t Position() const noexcept { return position_; }
  // Negative positions become 0.
  void Seek(std::int64_t position) noexcept { position_ = position < 0 ? 0 : position; }
  // Bytes between the position and the end (0 beyond the end).
  std::int64_t Remaining() const noexcept { return position_ < size_ ? size_ - position_ : 0; }
  // Up to count bytes from the position; the position moves by the bytes read.
  std::size_t Read(void* buffer, std::size_t count);
  // Reads exactly count bytes or returns false (the position then moves by what was read).
  [[nodiscard]] bool ReadExact(void* buffer, std::size_t count) { return Read(buffer, count) == count; }
  // Up to count bytes at a position, the stream's position unchanged.
  std::size_t ReadAt(std::int64_t position, void* buffer, std::size_t count);

 protected:
  explicit TReadStream(std::int64_t size) noexcept : size_(size) {}
  // Bytes at a position inside the stream; count never reaches past the end.
  virtual void Fetch(std::int64_t position, std::uint8_t* buffer, std::size_t count) = 0;

 private:
  std::int64_t size_ = 0;
  std::int64_t position_ = 0;
};

// A stream over bytes the caller keeps alive.
class TMemoryReadStream final : public TReadStream {
 public:
  explicit TMemoryReadStream(std::span<const std::uint8_t> bytes) noexcept;
  explicit TMemoryReadStream(std::string_view bytes) noexcept;

 protected:
  void Fetch(std::int64_t position, std::uint8_t* buffer, std::size_t count) override;

 private:
  std::span<const std::uint8_t> bytes_;
};

// A stream over a regular file, read through a 64 KiB cache.
class TFileReadStream final : public TReadStream {
 public:
  ~TFileReadStream() override;
  // The file as a stream; null when the path names no regular file (missing, a folder, a
  // pipe or device). A file that exists but cannot be opened raises EFOpenError.
  static std::unique_ptr<TFileReadStream> Open(const std::string& fileName);

 protected:
  void Fetch(std::int64_t position, std::uint8_t* buffer, std::size_t count) override;

 private:
  TFileReadStream(int fd, std::int64_t size);
  int fd_ = -1;
  std::vector<std::uint8_t> cache_;
  std::int64_t cacheStart_ = 0;
  std::size_t cacheLength_ = 0;
};

// True when the path names a regular file (links followed).
bool IsRegularFile(const std::string& fileName) noexcept;

// TFileReadStream::Open with a file that cannot be opened giving null instead of an error.
std::unique_ptr<TFileReadStream> OpenFileStreamOrNull(const std::string& fileName);

}  // namespace orv
