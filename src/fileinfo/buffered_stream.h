// Streams that can be read and written, with 64-bit positions, and TBufferedStream: a window
// of 1,024 bytes over another stream, so that many small reads (or writes) cost one read (or
// write) of the stream below per window.
//
// TStream is the stream as the buffered stream sees it (read, write, seek, size). Two
// adapters join it to the read-only streams of the format readers (read_stream.h):
// TReadOnlyStream lets a TReadStream be the source of a buffered stream, and TStreamReadView
// lets a reader that takes a TReadStream read through a buffered stream. TMemoryStream keeps
// its bytes in memory and can grow.
//
// Errors: a failed read of the stream below raises EReadError (through the TReadStream it
// reads), a write that stores less than asked or writing to a read-only stream raises
// EWriteError. One thread at a time; a buffered stream does not own its source, which must
// outlive it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fileinfo/read_stream.h"

namespace orv {

class EWriteError : public EStreamError {
 public:
  using EStreamError::EStreamError;
  const char* ClassName() const noexcept override { return "EWriteError"; }
};

enum TSeekOrigin : std::int32_t {
  soBeginning,  // the offset counts from the first byte
  soCurrent,    // from the current position
  soEnd,        // from the end (the size)
};

class TStream {
 public:
  virtual ~TStream() = default;
  // Up to count bytes from the position, which moves by the bytes read; fewer at the end.
  virtual std::size_t Read(void* buffer, std::size_t count) = 0;
  // count bytes at the position, which moves by them; the stream grows when they pass its end.
  virtual std::size_t Write(const void* buffer, std::size_t count) = 0;
  // The new position.
  virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;
  virtual std::int64_t GetSize() = 0;
  virtual void SetSize(std::int64_t size) = 0;
  std::int64_t GetPosition() { return Seek(0, soCurrent); }
  void SetPosition(std::int64_t position) { (void)Seek(position, soBeginning); }
};

// Bytes in memory; positions beyond the end read nothing, and a write there fills the gap
// with zeros.
class TMemoryStream final : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::size_t Read(void* buffer, std::size_t count) override;
  std::size_t Write(const void* buffer, std::size_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  std::int64_t GetSize() override { return static_cast<std::int64_t>(bytes_.size()); }
  void SetSize(std::int64_t size) override;
  const std::vector<std::uint8_t>& Bytes() const noexcept { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::int64_t position_ = 0;
};

// A read-only stream as a TStream: writing and resizing raise EWriteError.
class TReadOnlyStream final : public TStream {
 public:
  explicit TReadOnlyStream(TReadStream& stream) noexcept : stream_(stream) {}
  std::size_t Read(void* buffer, std::size_t count) override { return stream_.Read(buffer, count); }
  std::size_t Write(const void* buffer, std::size_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  std::int64_t GetSize() override { return stream_.Size(); }
  void SetSize(std::int64_t size) override;

 private:
  TReadStream& stream_;
};

// The window. Reading fills it from the source 1,024 bytes at a time; a seek inside it only
// moves in it. The first write after reading makes it a write window at the current
// position: written bytes wait in it (dirty) until it is full, a seek leaves it, a read
// follows, the size is set or the buffered stream ends, and then go to the source at once.
// The size is the source's at creation and grows with writes past it.
class TBufferedStream final : public TStream {
 public:
  static constexpr std::size_t kBufferSize = 1024;

  // The window starts empty at the source's position.
  explicit TBufferedStream(TStream& source);
  // Writes a dirty window back; an error then is lost (nothing can report it here).
  ~TBufferedStream() override;
  TBufferedStream(const TBufferedStream&) = delete;
  TBufferedStream& operator=(const TBufferedStream&) = delete;

  std::size_t Read(void* buffer, std::size_t count) override;
  std::size_t Write(const void* buffer, std::size_t count) override;
  // Positions are kept between 0 and the size.
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  std::int64_t GetSize() override { return streamSize_; }
  // Writes a dirty window back, sets the source's size and goes to the new end.
  void SetSize(std::int64_t size) override;

  bool Dirty() const noexcept { return dirty_; }

 private:
  // Writes the window's bytes to the source at the window's start and empties it, the
  // position staying where it was.
  void WriteBack();

  std::array<std::uint8_t, kBufferSize> buffer_{};
  std::int32_t bufferPos_ = 0;    // the position in the window
  std::int32_t bufferCount_ = 0;  // bytes valid (reading) or written (writing) in it
  TStream& source_;
  std::int64_t bufferStart_ = 0;  // position in the source of the window's first byte
  std::int64_t streamSize_ = 0;
  bool dirty_ = false;
};

// A TStream as the format readers take a stream: each read seeks it and reads from it.
class TStreamReadView final : public TReadStream {
 public:
  explicit TStreamReadView(TStream& stream) : TReadStream(stream.GetSize()), stream_(stream) {}

 protected:
  void Fetch(std::int64_t position, std::uint8_t* buffer, std::size_t count) override;

 private:
  TStream& stream_;
};

}  // namespace orv
