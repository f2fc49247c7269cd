#include "hashes/crc.h"

#include <algorithm>

#include "hashes/detail/bytes.h"

namespace orv {

namespace {

using Crc32Tables = std::array<std::array<std::uint32_t, 256>, 16>;

// T0 is the byte table of the reflected CRC; Tj advances it by j further zero bytes.
constexpr Crc32Tables BuildCrc32SlicingTables(std::uint32_t polynomial) {
  Crc32Tables t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (std::size_t j = 0; j < 16; ++j) {
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ ((c & 1) ? polynomial : 0);
      t[j][i] = c;
    }
  }
  return t;
}

constexpr Crc32Tables Crc32SlicingTables = BuildCrc32SlicingTables(0xEDB88320u);
static_assert(Crc32SlicingTables[0][1] == 0x77073096u);
static_assert(Crc32SlicingTables[0][255] == 0x2D02EF8Du);

std::int32_t CrcDigestSize(std::int32_t width) noexcept {
  if (width <= 7) return 1;
  if (width <= 16) return 2;
  if (width <= 39) return 4;
  return 8;
}

}  // namespace

std::uint64_t CrcReflect(std::uint64_t value, std::int32_t width) noexcept {
  std::uint64_t result = 0;
  for (std::int32_t i = 0; i < width && i < 64; ++i) {
    result = (result << 1) | (value & 1);
    value >>= 1;
  }
  return result;
}

std::uint32_t Crc32Update(std::uint32_t crc, const std::uint8_t* data, std::size_t size) noexcept {
  const auto& t = Crc32SlicingTables;
  std::uint32_t c = ~crc;
  while (size >= 16) {
    const std::uint32_t w = hashes::detail::LoadLE32(data) ^ c;
    c = t[15][w & 0xFF] ^ t[14][(w >> 8) & 0xFF] ^ t[13][(w >> 16) & 0xFF] ^ t[12][w >> 24] ^ t[11][data[4]] ^
        t[10][data[5]] ^ t[9][data[6]] ^ t[8][data[7]] ^ t[7][data[8]] ^ t[6][data[9]] ^ t[5][data[10]] ^
        t[4][data[11]] ^ t[3][data[12]] ^ t[2][data[13]] ^ t[1][data[14]] ^ t[0][data[15]];
    data += 16;
    size -= 16;
  }
  while (size-- > 0) c = (c >> 8) ^ t[0][(c ^ *data++) & 0xFF];
  return ~c;
}

// ---- THashCRC

THashCRC::THashCRC(std::int32_t width, std::uint64_t polynomial, std::uint64_t initialValue, bool reflectIn,
                   bool reflectOut, std::uint64_t xorOut, std::uint64_t checkValue, bool reverseOutput)
    : THashBase(CrcDigestSize(std::clamp(width, 3, 64)), 1),
      width_(std::clamp(width, 3, 64)),
      polynomial_(polynomial),
      initialValue_(initialValue),
      xorOut_(xorOut),
      checkValue_(checkValue),
      reflectIn_(reflectIn),
      reflectOut_(reflectOut),
      reverseOutput_(reverseOutput) {
  Reset();
}

void THashCRC::Reset() {
  mask_ = width_ == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width_) - 1;
  topBit_ = std::uint64_t{1} << (width_ - 1);
  register_ = initialValue_;
  if (width_ >= 8) {
    if (!tableBuilt_) BuildTable();
    if (reflectIn_) register_ = CrcReflect(register_, width_);
  }
}

void THashCRC::BuildTable() noexcept {
  for (std::uint64_t i = 0; i < 256; ++i) {
    std::uint64_t v = reflectIn_ ? CrcReflect(i, 8) : i;
    v <<= (width_ - 8);
    for (int k = 0; k < 8; ++k) v = (v & topBit_) ? (v << 1) ^ polynomial_ : v << 1;
    if (reflectIn_) v = CrcReflect(v, width_);
    table_[i] = v & mask_;
  }
  tableBuilt_ = true;
}

void THashCRC::Update(const std::uint8_t* data, std::size_t index, std::size_t count) {
  const std::uint8_t* p = data + index;
  std::uint64_t r = register_;
  if (width_ >= 8) {
    if (reflectIn_) {
      for (std::size_t i = 0; i < count; ++i) r = (r >> 8) ^ table_[(r ^ p[i]) & 0xFF];
    } else {
      const int shift = width_ - 8;
      for (std::size_t i = 0; i < count; ++i) r = (r << 8) ^ table_[((r >> shift) & 0xFF) ^ p[i]];
    }
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      std::uint64_t b = reflectIn_ ? CrcReflect(p[i], 8) : p[i];
      for (int bit = 7; bit >= 0; --bit) {
        const bool top = (r & topBit_) != 0;
        r <<= 1;
        if (top != (((b >> bit) & 1) != 0)) r ^= polynomial_;
      }
    }
  }
  register_ = r;
}

THashResult THashCRC::Final() {
  if (width_ >= 8) {
    if (reflectIn_ != reflectOut_) register_ = CrcReflect(register_, width_);
  } else if (reflectOut_) {
    register_ = CrcReflect(register_, width_);
  }
  const std::uint64_t value = (register_ ^ xorOut_) & mask_;
  const auto size = static_cast<std::size_t>(DigestSize());
  THashBytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * (size - 1 - i)));
  if (reverseOutput_) std::reverse(bytes.begin(), bytes.end());
  Reset();
  return THashResult(std::move(bytes));
}

THashCRC32_BZIP2_REVERSED::THashCRC32_BZIP2_REVERSED()
    : THashCRC(32, 0x04C11DB7, 0xFFFFFFFF, false, false, 0xFFFFFFFF, 0xFC891918, true) {}

// ---- THashCRC32Fast

void THashCRC32Fast::Update(const std::uint8_t* data, std::size_t index, std::size_t count) {
  value_ = Crc32Update(value_, data + index, count);
}

THashResult THashCRC32Fast::Final() {
  THashResult result = THashResult::FromUInt32(value_);
  Reset();
  return result;
}

THashResult THashCRC32_PKZIP_REVERSED::Final() {
  THashResult result = THashResult::FromUInt32(__builtin_bswap32(value_));
  Reset();
  return result;
}

// ---- THashAdler32

void THashAdler32::Update(const std::uint8_t* data, std::size_t index, std::size_t count) {
  // Sums are reduced once per run: with runs of 3800 bytes neither reaches 2^31.
  constexpr std::size_t kRun = 3800;
  constexpr std::uint32_t kMod = 65521;
  const std::uint8_t* p = data + index;
  std::uint32_t a = a_, b = b_;
  while (count > 0) {
    const std::size_t n = std::min(count, kRun);
    for (std::size_t i = 0; i < n; ++i) {
      a += p[i];
      b += a;
    }
    a %= kMod;
    b %= kMod;
    p += n;
    count -= n;
  }
  a_ = a;
  b_ = b;
}

THashResult THashAdler32::Final() {
  THashResult result = THashResult::FromUInt32((b_ << 16) | a_);
  Reset();
  return result;
}

}  // namespace orv
