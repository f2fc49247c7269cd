// The frame shared by every checksum and hash algorithm: the digest value, the base classes
// with whole-message and incremental hashing, the block buffering of block hashes and the
// byte-order helpers.
//
// Use: create an algorithm object (THashMD5, THashSHA2_256, ...), call HashBytes, HashText
// or HashStream, or Reset / Update... / Final for incremental input, and take the text of
// the THashResult. Final leaves the object reset, so one object hashes message after
// message. An algorithm object belongs to one thread at a time; the constant tables behind
// the algorithms are compile-time data and may be read by any number of threads.
// Nothing here throws on any input; an exception of a stream passes to the caller.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

using THashBytes = std::vector<std::uint8_t>;

// A digest: its bytes, fixed at construction. A plain value (copies are cheap for the sizes
// of the family: at most 64 bytes).
class THashResult {
 public:
  THashResult() = default;
  explicit THashResult(THashBytes bytes) : bytes_(std::move(bytes)) {}
  // Numbers are stored most significant byte first.
  static THashResult FromUInt64(std::uint64_t value);
  static THashResult FromUInt32(std::uint32_t value);
  static THashResult FromUInt16(std::uint16_t value);
  static THashResult FromUInt8(std::uint8_t value);

  const THashBytes& GetBytes() const noexcept { return bytes_; }
  // The digest read as a number, first byte most significant; 0 when the digest does not
  // have exactly the getter's size (1, 2, 4, 4, 8 bytes).
  std::uint8_t GetUInt8() const noexcept;
  std::uint16_t GetUInt16() const noexcept;
  std::uint32_t GetUInt32() const noexcept;
  std::int32_t GetInt32() const noexcept;
  std::uint64_t GetUInt64() const noexcept;

  // Upper-case hexadecimal; with group, digests longer than 2 bytes come in groups of eight
  // digits joined by "-" (bytes after the last whole group of four are left out).
  std::string ToText(bool group = false) const;
  // Upper-case hexadecimal without separators.
  std::string ToHex() const { return ToText(false); }
  // Same bytes, compared in time that depends only on the lengths.
  bool SameAs(const THashResult& other) const noexcept;
  // A 32-bit value derived from the digest: its bytes read as UTF-8 (each byte outside a
  // well-formed sequence becomes U+FFFD), Base64, upper-cased, then rotate-by-5 and XOR.
  std::uint32_t GetHashCode() const;

 private:
  THashBytes bytes_;
};

// Upper-case hexadecimal text of digest bytes (see THashResult::ToText).
std::string DigestBytesToText(const THashBytes& digest, bool group);
// True when both arrays have the same length and bytes; never stops early.
bool ConstantTimeEqual(const THashBytes& a, const THashBytes& b) noexcept;

// Text encodings for THashBase::HashText. kNone hashes nothing (digest of empty input).
enum class THashTextEncoding { kNone, kUtf8, kUtf16LE, kUtf16BE };

// Base of every algorithm. Block and digest sizes are in bytes.
class THashBase {
 public:
  static constexpr std::int32_t kStreamBufferSize = 65536;

  THashBase(std::int32_t digestSize, std::int32_t blockSize) : blockSize_(blockSize), digestSize_(digestSize) {}
  virtual ~THashBase() = default;
  THashBase(const THashBase&) = delete;
  THashBase& operator=(const THashBase&) = delete;

  virtual std::int32_t BlockSize() const { return blockSize_; }
  virtual void SetBlockSize(std::int32_t value) { blockSize_ = value; }
  virtual std::int32_t DigestSize() const { return digestSize_; }
  virtual void SetDigestSize(std::int32_t value) { digestSize_ = value; }
  // The class name, for example "THashMD5".
  virtual std::string AlgorithmName() const = 0;
  virtual THashResult HashText(std::string_view text, THashTextEncoding encoding);
  virtual THashResult HashBytes(const std::uint8_t* data, std::size_t size);
  THashResult HashBytes(const THashBytes& data) { return HashBytes(data.data(), data.size()); }
  // Takes count bytes of data from index into the computation.
  virtual void Update(const std::uint8_t* data, std::size_t index, std::size_t count) = 0;
  void Update(const std::uint8_t* data, std::size_t count) { Update(data, 0, count); }
  // Returns to the algorithm's initial state.
  virtual void Reset() = 0;
  // The digest of everything taken since the last reset; leaves the object reset.
  virtual THashResult Final() = 0;

  // Reset, UpdateFromStream, Final. A null stream gives the digest of empty input.
  THashResult HashStream(std::istream* stream, std::int64_t count = -1);
  // Feeds the stream from its current position: count bytes, or to its end with -1 (a
  // stream that ends before count bytes gives what it had). Reads 65536 bytes at a time.
  void UpdateFromStream(std::istream* stream, std::int64_t count = -1);

 protected:
  std::int32_t StreamBufferSize = kStreamBufferSize;

 private:
  std::int32_t blockSize_;
  std::int32_t digestSize_;
};

// The block buffer of a block hash: bytes that do not yet complete a block.
struct THashBuffer {
  THashBytes Data;
  std::int32_t Position = 0;

  explicit THashBuffer(std::size_t size = 0) : Data(size, 0) {}
  void Clear() noexcept;
  // Moves up to count bytes from data[index] into the buffer, advancing index and lowering
  // count, adds the moved number to processedBytes; true when the buffer is then full.
  bool Feed(const std::uint8_t* data, std::size_t& index, std::size_t& count, std::int64_t& processedBytes) noexcept;
};

// Base of every algorithm that works on fixed-size blocks.
class TBlockHash : public THashBase {
 public:
  TBlockHash(std::int32_t digestSize, std::int32_t blockSize, std::int32_t bufferSize = -1);

  void Update(const std::uint8_t* data, std::size_t index, std::size_t count) override;
  void Reset() override;
  THashResult Final() override;
  using THashBase::Update;

 protected:
  // Appends the padding and length field through Update.
  virtual void PadMessage() = 0;
  // Processes one block of count (= block size) bytes at data[index].
  virtual void CompressBlock(const std::uint8_t* data, std::size_t count, std::size_t index) = 0;
  // Processes blockCount consecutive blocks at data; algorithms with a faster multi-block
  // path override it. The default calls CompressBlock for each block.
  virtual void CompressBlocks(const std::uint8_t* data, std::size_t blockCount);
  // The digest bytes of the chaining state.
  virtual void DigestBytes(THashBytes& bytes) = 0;

  THashBuffer Buffer;
  std::int64_t ProcessedBytes = 0;
};

// Byte-order helpers: copy count bytes (a multiple of 4 or 8) from source + sourceIndex to
// destination + destinationIndex (offsets in bytes) so that every 4-byte (8-byte) group
// changes between a word in host order and its big-endian (little-endian) byte form. On a
// little-endian host the little-endian forms copy unchanged and the big-endian forms
// reverse each group; on a big-endian host the other way round.
void CopyBigEndian32(const void* source, std::size_t sourceIndex, void* destination, std::size_t count,
                     std::size_t destinationIndex) noexcept;
void CopyBigEndian64(const void* source, std::size_t sourceIndex, void* destination, std::size_t count,
                     std::size_t destinationIndex) noexcept;
void CopyLittleEndian32(const void* source, std::size_t sourceIndex, void* destination, std::size_t count,
                        std::size_t destinationIndex) noexcept;
void CopyLittleEndian64(const void* source, std::size_t sourceIndex, void* destination, std::size_t count,
                        std::size_t destinationIndex) noexcept;

inline constexpr bool IsLittleEndianHost = std::endian::native == std::endian::little;

}  // namespace orv
