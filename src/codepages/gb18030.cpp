#include "codepages/gb18030.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "codepages/detail/sbcs_handwritten.h"
#include "codepages/generated/gb18030_tables.h"
#include "codepages/sbcs.h"
#include "core/text_kernels.h"

namespace orv::sbcs {

namespace {

constexpr std::size_t kTwoByteCodes = std::size(detail::kGbTwoByte);
constexpr std::uint32_t kSupplementaryCodes = 0x100000;
// Input is converted in chunks; the output string grows (zero-filled) only chunk by chunk.
constexpr std::size_t kChunk = std::size_t{1} << 16;

// Up to four bytes in memory order in a word: byte 0 at the lowest address once stored.
constexpr std::uint32_t InMemoryOrder(std::uint32_t littleEndian) {
  if constexpr (std::endian::native == std::endian::big) return __builtin_bswap32(littleEndian);
  return littleEndian;
}

// A BMP code point's UTF-8 in memory order, its length (1 to 3) in the top byte.
constexpr std::uint32_t Utf8Cell(char32_t cp) {
  if (cp < 0x80) return InMemoryOrder(cp | 1u << 24);
  if (cp < 0x800) return InMemoryOrder((0xC0 | (cp >> 6)) | (0x80 | (cp & 0x3F)) << 8 | 2u << 24);
  return InMemoryOrder((0xE0 | (cp >> 12)) | (0x80 | ((cp >> 6) & 0x3F)) << 8 | (0x80 | (cp & 0x3F)) << 16 | 3u << 24);
}

std::size_t CellLength(std::uint32_t cell) {
  return std::endian::native == std::endian::big ? cell & 0xFF : cell >> 24;
}

std::uint32_t FourByteCode(std::uint32_t linear) {
  const std::uint32_t b4 = linear % 10;
  linear /= 10;
  const std::uint32_t b3 = linear % 126;
  linear /= 126;
  const std::uint32_t b2 = linear % 10;
  const std::uint32_t b1 = linear / 10;
  return InMemoryOrder((0x81 + b1) | (0x30 + b2) << 8 | (0x81 + b3) << 16 | (0x30 + b4) << 24);
}

// Index of the decoder's two-byte table: lead byte 0x81-0xFE and any second byte.
constexpr std::size_t TwoByteIndex(unsigned lead, unsigned second) {
  return (lead - 0x81) << 8 | second;
}

// The tables derived from the generated ones: the decoder's UTF-8 of every two-byte code (0
// where the second byte is no trail byte) and of every four-byte code of the BMP, the
// encoder's code of every BMP code point.
struct Tables {
  std::array<std::uint32_t, 126 * 256> twoByteUtf8;
  std::array<std::uint32_t, detail::kGbBmpFourByteCodes> fourByteBmpUtf8;
  // Bytes in memory order; a code of two bytes leaves the upper half zero (the fourth byte of
  // a four-byte code is never zero). Zero for ASCII and surrogates, which are not looked up.
  std::array<std::uint32_t, 0x10000> encode;
};

std::unique_ptr<const Tables> BuildTables() {
  auto t = std::make_unique<Tables>();
  t->twoByteUtf8.fill(0);
  t->encode.fill(0);
  for (std::size_t i = 0; i < kTwoByteCodes; ++i) {
    const char16_t cp = detail::kGbTwoByte[i];
    const auto lead = static_cast<std::uint32_t>(0x81 + i / 190);
    const auto trailIndex = static_cast<std::uint32_t>(i % 190);
    const std::uint32_t trail = trailIndex < 63 ? 0x40 + trailIndex : 0x41 + trailIndex;
    t->twoByteUtf8[TwoByteIndex(lead, trail)] = Utf8Cell(cp);
    t->encode[cp] = InMemoryOrder(lead | trail << 8);
  }
  for (const detail::GbRange& r : detail::kGbRanges) {
    for (std::uint32_t k = 0; k < r.count; ++k) {
      t->fourByteBmpUtf8[r.linear + k] = Utf8Cell(r.first + k);
      t->encode[r.first + k] = FourByteCode(r.linear + k);
    }
  }
  return t;
}

const Tables& GbTables() {
  static const std::unique_ptr<const Tables> tables = BuildTables();
  return *tables;
}

// Copies the ASCII run at in + i (before end) to o + k and moves both past it.
inline void CopyAsciiRun(const unsigned char* in, std::size_t& i, std::size_t end, char* o, std::size_t& k) {
  const std::size_t run = kernels::CopyAsciiPrefix(in + i, end - i, o + k);
  i += run;
  k += run;
}

inline void Store4(char* o, std::uint32_t w) {
  std::memcpy(o, &w, 4);
}

// Makes room for `need` bytes of output inside the reservation.
char* Room(std::string& out, std::size_t need) {
  if (out.size() < need) out.resize(need);
  return out.data();
}

constexpr char32_t kReplacement = 0xFFFD;

bool IsLead(unsigned b) {
  return b >= 0x81 && b <= 0xFE;
}

bool IsDigit(unsigned b) {
  return b >= 0x30 && b <= 0x39;
}

// Decodes what is not ASCII or a two-byte code at in[i]: a four-byte code, or a malformed
// byte. Writes at o + k (at most four bytes, no more than the bytes taken, U+FFFD for one
// byte aside); returns the bytes taken, plus kPutReplacement when it put U+FFFD.
constexpr std::size_t kPutReplacement = 8;
[[gnu::always_inline]] inline std::size_t DecodeOther(const Tables& t, const unsigned char* in, std::size_t i,
                                                      std::size_t n, char* o, std::size_t& k) {
  const unsigned b = in[i];
  const std::size_t left = n - i;
  if (IsLead(b) && left >= 4 && IsDigit(in[i + 1]) && IsLead(in[i + 2]) && IsDigit(in[i + 3])) {
    const std::uint32_t linear =
        (((b - 0x81) * 10 + (in[i + 1] - 0x30)) * 126 + (in[i + 2] - 0x81)) * 10 + (in[i + 3] - 0x30);
    if (linear < detail::kGbBmpFourByteCodes) {
      const std::uint32_t cell = t.fourByteBmpUtf8[linear];
      Store4(o + k, cell);
      k += CellLength(cell);
      return 4;
    }
    if (linear - detail::kGbSupplementaryBase < kSupplementaryCodes) {
      k += detail::PutUtf8(o + k, 0x10000 + (linear - detail::kGbSupplementaryBase));
      return 4;
    }
    // A well-formed code that stands for nothing: the lead byte alone, as any other fault.
  } else if (IsLead(b) && left >= 2 && left <= 3 && IsDigit(in[i + 1]) && (left == 2 || IsLead(in[i + 2]))) {
    // The start of a four-byte code cut by the end of the data: one U+FFFD for all of it.
    k += detail::PutUtf8(o + k, kReplacement);
    return kPutReplacement + left;
  }
  // 0x80, 0xFF, or a lead byte whose following bytes form no code: this byte alone.
  k += detail::PutUtf8(o + k, kReplacement);
  return kPutReplacement + 1;
}

}  // namespace

bool IsGb18030FourByteCode(const unsigned char* code) noexcept {
  if (!IsLead(code[0]) || !IsDigit(code[1]) || !IsLead(code[2]) || !IsDigit(code[3])) return false;
  const std::uint32_t linear =
      (((code[0] - 0x81) * 10 + (code[1] - 0x30)) * 126 + (code[2] - 0x81)) * 10 + (code[3] - 0x30);
  return linear < detail::kGbBmpFourByteCodes || linear - detail::kGbSupplementaryBase < kSupplementaryCodes;
}

std::string Gb18030ToUtf8(std::string_view bytes) { return Gb18030ToUtf8(bytes, nullptr); }

std::string Gb18030ToUtf8(std::string_view bytes, std::size_t* replaced) {
  const std::size_t n = bytes.size();
  if (n == 0) return {};
  const Tables& t = GbTables();
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  std::string out;
  detail::ReserveOutput(out, 3 * n + 16);  // a byte gives at most three (U+FFFD)
  std::size_t i = 0;
  std::size_t k = 0;
  std::size_t bad = 0;
  while (i < n) {
    const std::size_t end = std::min(n, i + kChunk);
    // A step takes c bytes and writes at most 3c (U+FFFD for one byte), storing up to 8.
    char* o = Room(out, k + 3 * (end - i) + 16);
    // While four bytes are left. Branching on the kind of code lets the processor run ahead
    // of the table look-ups (in CJK text mostly two-byte codes follow each other).
    while (i < end && n - i >= 4) {
      const unsigned b = in[i];
      if (b < 0x80) {
        CopyAsciiRun(in, i, end, o, k);
        continue;
      }
      const std::uint32_t cell = IsLead(b) ? t.twoByteUtf8[TwoByteIndex(b, in[i + 1])] : 0;
      if (cell != 0) {
        Store4(o + k, cell);
        k += CellLength(cell);
        i += 2;
        continue;
      }
      const std::size_t taken = DecodeOther(t, in, i, n, o, k);
        i += taken & (kPutReplacement - 1);
        bad += taken / kPutReplacement;
    }
    while (i < end) {
      const unsigned b = in[i];
      if (b < 0x80) {
        o[k++] = static_cast<char>(b);
        ++i;
      } else if (IsLead(b) && n - i >= 2 && t.twoByteUtf8[TwoByteIndex(b, in[i + 1])] != 0) {
        const std::uint32_t cell = t.twoByteUtf8[TwoByteIndex(b, in[i + 1])];
        Store4(o + k, cell);
        k += CellLength(cell);
        i += 2;
      } else {
        const std::size_t taken = DecodeOther(t, in, i, n, o, k);
        i += taken & (kPutReplacement - 1);
        bad += taken / kPutReplacement;
      }
    }
  }
  out.resize(k);
  if (replaced != nullptr) *replaced += bad;
  return out;
}

std::string Utf8ToGb18030(std::string_view text) {
  const std::size_t n = text.size();
  if (n == 0) return {};
  const Tables& t = GbTables();
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  std::string out;
  detail::ReserveOutput(out, 4 * n + 16);  // a stray byte 0x80-0xFF gives four
  std::size_t i = 0;
  std::size_t k = 0;
  while (i < n) {
    const std::size_t end = std::min(n, i + kChunk);
    // A step takes c bytes and writes at most 4c (a stray byte 0x80-0xFF gives four bytes).
    char* o = Room(out, k + 4 * (end - i) + 16);
    while (i < end) {
      if (in[i] < 0x80) {
        CopyAsciiRun(in, i, end, o, k);
        continue;
      }
      const Utf8CodePoint cp = detail::ReadUtf8(in + i, n - i);
      i += cp.length;
      const std::uint32_t v = cp.codePoint;
      if (v < 0x10000) {
        if (v < 0x80) {  // an overlong form of U+0000 (other code points below 0x80 are ASCII bytes)
          o[k++] = static_cast<char>(v);
          continue;
        }
        if (v >= 0xD800 && v <= 0xDFFF) continue;
        const std::uint32_t code = t.encode[v];
        Store4(o + k, code);
        k += (code & InMemoryOrder(0xFFFF0000u)) != 0 ? 4 : 2;
      } else if (v <= 0x10FFFF) {
        Store4(o + k, FourByteCode(detail::kGbSupplementaryBase + (v - 0x10000)));
        k += 4;
      }
    }
  }
  out.resize(k);
  return out;
}

}  // namespace orv::sbcs
