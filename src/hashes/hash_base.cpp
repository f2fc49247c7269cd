#include "hashes/hash_base.h"

#include <algorithm>
#include <cstring>

#include "hashes/detail/bytes.h"
#include "platform/utf8.h"

namespace orv {

namespace hashes::detail {

void SecureZero(void* p, std::size_t size) noexcept {
  std::memset(p, 0, size);
  // Keeps the stores: the compiler must assume the asm reads the memory.
  __asm__ __volatile__("" : : "r"(p) : "memory");
}

}  // namespace hashes::detail

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

template <typename T>
T ReadBigEndian(const THashBytes& bytes) noexcept {
  if (bytes.size() != sizeof(T)) return 0;
  T value = 0;
  for (std::uint8_t b : bytes) value = static_cast<T>((value << 8) | b);
  return value;
}

THashResult FromNumber(std::uint64_t value, int size) {
  THashBytes bytes(static_cast<std::size_t>(size));
  for (int i = size - 1; i >= 0; --i) {
    bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value);
    value >>= 8;
  }
  return THashResult(std::move(bytes));
}

// Length of the well-formed UTF-8 sequence at p (shortest form, no surrogates, at most
// U+10FFFF), or 0 when the byte there does not start one.
std::size_t WellFormedLength(const std::uint8_t* p, std::size_t left) noexcept {
  const std::uint8_t b = p[0];
  if (b < 0x80) return 1;
  std::size_t n;
  std::uint8_t lo = 0x80, hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (left < n) return 0;
  if (p[1] < lo || p[1] > hi) return 0;
  for (std::size_t i = 2; i < n; ++i)
    if ((p[i] & 0xC0) != 0x80) return 0;
  return n;
}

std::string Base64(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = (std::uint32_t{static_cast<std::uint8_t>(bytes[i])} << 16) |
                            (std::uint32_t{static_cast<std::uint8_t>(bytes[i + 1])} << 8) |
                            static_cast<std::uint8_t>(bytes[i + 2]);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    std::uint32_t v = std::uint32_t{static_cast<std::uint8_t>(bytes[i])} << 16;
    if (rest == 2) v |= std::uint32_t{static_cast<std::uint8_t>(bytes[i + 1])} << 8;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace

// ---- THashResult

THashResult THashResult::FromUInt64(std::uint64_t value) { return FromNumber(value, 8); }
THashResult THashResult::FromUInt32(std::uint32_t value) { return FromNumber(value, 4); }
THashResult THashResult::FromUInt16(std::uint16_t value) { return FromNumber(value, 2); }
THashResult THashResult::FromUInt8(std::uint8_t value) { return FromNumber(value, 1); }

std::uint8_t THashResult::GetUInt8() const noexcept { return ReadBigEndian<std::uint8_t>(bytes_); }
std::uint16_t THashResult::GetUInt16() const noexcept { return ReadBigEndian<std::uint16_t>(bytes_); }
std::uint32_t THashResult::GetUInt32() const noexcept { return ReadBigEndian<std::uint32_t>(bytes_); }
std::int32_t THashResult::GetInt32() const noexcept { return static_cast<std::int32_t>(GetUInt32()); }
std::uint64_t THashResult::GetUInt64() const noexcept { return ReadBigEndian<std::uint64_t>(bytes_); }

std::string THashResult::ToText(bool group) const { return DigestBytesToText(bytes_, group); }

bool THashResult::SameAs(const THashResult& other) const noexcept { return ConstantTimeEqual(bytes_, other.bytes_); }

std::uint32_t THashResult::GetHashCode() const {
  std::string text;
  text.reserve(bytes_.size() * 3);
  for (std::size_t i = 0; i < bytes_.size();) {
    const std::size_t n = WellFormedLength(bytes_.data() + i, bytes_.size() - i);
    if (n == 0) {
      text += "\xEF\xBF\xBD";
      ++i;
    } else {
      text.append(reinterpret_cast<const char*>(bytes_.data() + i), n);
      i += n;
    }
  }
  std::uint32_t result = 0;
  for (char c : Base64(text)) {
    const auto upper = static_cast<std::uint8_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    result = std::rotl(result, 5) ^ upper;
  }
  return result;
}

std::string DigestBytesToText(const THashBytes& digest, bool group) {
  std::string text;
  text.reserve(digest.size() * 2 + digest.size() / 4);
  const bool grouped = group && digest.size() > 2;
  const std::size_t used = grouped ? digest.size() / 4 * 4 : digest.size();
  for (std::size_t i = 0; i < used; ++i) {
    if (grouped && i > 0 && i % 4 == 0) text += '-';
    text += kHexDigits[digest[i] >> 4];
    text += kHexDigits[digest[i] & 15];
  }
  return text;
}

bool ConstantTimeEqual(const THashBytes& a, const THashBytes& b) noexcept {
  std::size_t diff = a.size() ^ b.size();
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) diff |= static_cast<std::size_t>(a[i] ^ b[i]);
  return diff == 0;
}

// ---- THashBase

THashResult THashBase::HashText(std::string_view text, THashTextEncoding encoding) {
  THashBytes bytes;
  switch (encoding) {
    case THashTextEncoding::kNone:
      break;
    case THashTextEncoding::kUtf8:
      bytes.assign(text.begin(), text.end());
      break;
    case THashTextEncoding::kUtf16LE:
    case THashTextEncoding::kUtf16BE: {
      const bool little = encoding == THashTextEncoding::kUtf16LE;
      for (char16_t unit : utf8::ToUtf16(text)) {
        const auto lo = static_cast<std::uint8_t>(unit & 0xFF), hi = static_cast<std::uint8_t>(unit >> 8);
        bytes.push_back(little ? lo : hi);
        bytes.push_back(little ? hi : lo);
      }
      break;
    }
  }
  return HashBytes(bytes.data(), bytes.size());
}

THashResult THashBase::HashBytes(const std::uint8_t* data, std::size_t size) {
  Reset();
  if (size > 0) Update(data, 0, size);
  return Final();
}

THashResult THashBase::HashStream(std::istream* stream, std::int64_t count) {
  Reset();
  UpdateFromStream(stream, count);
  return Final();
}

void THashBase::UpdateFromStream(std::istream* stream, std::int64_t count) {
  if (stream == nullptr || !*stream) return;
  const std::istream::pos_type position = stream->tellg();
  if (position != std::istream::pos_type(-1)) {
    stream->seekg(0, std::ios::end);
    const std::istream::pos_type size = stream->tellg();
    stream->seekg(position);
    if (size != std::istream::pos_type(-1) && position >= size) return;
  }
  const std::size_t bufferSize = static_cast<std::size_t>(StreamBufferSize > 0 ? StreamBufferSize : kStreamBufferSize);
  std::vector<char> buffer(bufferSize);
  std::int64_t total = 0;
  for (;;) {
    stream->read(buffer.data(), static_cast<std::streamsize>(bufferSize));
    const auto got = static_cast<std::size_t>(stream->gcount());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer.data());
    if (count >= 0) {
      if (total + static_cast<std::int64_t>(got) >= count) {
        Update(bytes, 0, static_cast<std::size_t>(count - total));
        return;
      }
      total += static_cast<std::int64_t>(got);
    }
    Update(bytes, 0, got);
    if (got < bufferSize) return;
  }
}

// ---- THashBuffer and TBlockHash

void THashBuffer::Clear() noexcept {
  Position = 0;
  hashes::detail::SecureZero(Data.data(), Data.size());
}

bool THashBuffer::Feed(const std::uint8_t* data, std::size_t& index, std::size_t& count,
                       std::int64_t& processedBytes) noexcept {
  if (data == nullptr || count == 0) return false;
  const std::size_t n = std::min(Data.size() - static_cast<std::size_t>(Position), count);
  std::memcpy(Data.data() + Position, data + index, n);
  Position += static_cast<std::int32_t>(n);
  index += n;
  count -= n;
  processedBytes += static_cast<std::int64_t>(n);
  return static_cast<std::size_t>(Position) == Data.size();
}

TBlockHash::TBlockHash(std::int32_t digestSize, std::int32_t blockSize, std::int32_t bufferSize)
    : THashBase(digestSize, blockSize), Buffer(static_cast<std::size_t>(bufferSize == -1 ? blockSize : bufferSize)) {}

void TBlockHash::Update(const std::uint8_t* data, std::size_t index, std::size_t count) {
  const std::size_t blockSize = Buffer.Data.size();
  if (Buffer.Position != 0) {
    if (Buffer.Feed(data, index, count, ProcessedBytes)) {
      Buffer.Position = 0;
      CompressBlock(Buffer.Data.data(), blockSize, 0);
    }
  }
  if (count >= blockSize) {
    const std::size_t blocks = count / blockSize;
    const std::size_t bytes = blocks * blockSize;
    ProcessedBytes += static_cast<std::int64_t>(bytes);
    CompressBlocks(data + index, blocks);
    index += bytes;
    count -= bytes;
  }
  if (count > 0) Buffer.Feed(data, index, count, ProcessedBytes);
}

void TBlockHash::CompressBlocks(const std::uint8_t* data, std::size_t blockCount) {
  const std::size_t blockSize = Buffer.Data.size();
  for (std::size_t i = 0; i < blockCount; ++i) CompressBlock(data, blockSize, i * blockSize);
}

void TBlockHash::Reset() {
  Buffer.Clear();
  ProcessedBytes = 0;
}

THashResult TBlockHash::Final() {
  PadMessage();
  THashBytes bytes;
  DigestBytes(bytes);
  Reset();
  return THashResult(std::move(bytes));
}

// ---- byte order

namespace {

template <std::size_t kGroup>
void CopyGroups(const void* source, std::size_t sourceIndex, void* destination, std::size_t count,
                std::size_t destinationIndex, bool reverse) noexcept {
  const auto* src = static_cast<const std::uint8_t*>(source) + sourceIndex;
  auto* dst = static_cast<std::uint8_t*>(destination) + destinationIndex;
  if (!reverse) {
    std::memmove(dst, src, count);
    return;
  }
  for (std::size_t g = 0; g + kGroup <= count; g += kGroup) {
    std::uint8_t tmp[kGroup];
    for (std::size_t k = 0; k < kGroup; ++k) tmp[k] = src[g + kGroup - 1 - k];
    std::memcpy(dst + g, tmp, kGroup);
  }
}

}  // namespace

void CopyBigEndian32(const void* source, std::size_t sourceIndex, void* destination, std::size_t count,
                     std::size_t destinationIndex) noexcept {
  CopyGroups<4>(source, sourceIndex, destination, count, destinationIndex, IsLittleEndianHost);
}
void CopyBigEndian64(const void* source, std::size_t sourceIndex, void* destination, std::size_t count,
                     std::size_t destinationIndex) noexcept {
  CopyGroups<8>(source, sourceIndex, destination, count, destinationIndex, IsLittleEndianHost);
}
void CopyLittleEndian32(const void* source, std::size_t sourceIndex, void* destination, std::size_t count,
                        std::size_t destinationIndex) noexcept {
  CopyGroups<4>(source, sourceIndex, destination, count, destinationIndex, !IsLittleEndianHost);
}
void CopyLittleEndian64(const void* source, std::size_t sourceIndex, void* destination, std::size_t count,
                        std::size_t destinationIndex) noexcept {
  CopyGroups<8>(source, sourceIndex, destination, count, destinationIndex, !IsLittleEndianHost);
}

}  // namespace orv
