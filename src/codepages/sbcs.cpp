#include "codepages/sbcs.h"

#include <sys/mman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "codepages/detail/utf8_sixteen.h"
#include "core/text_kernels.h"

namespace orv::sbcs {

namespace {

// Output is reserved once at its worst-case size, but std::string can only be written up to
// its size and resize() zero-fills. Growing the size chunk by chunk inside the reservation
// keeps that fill in cache just before the bytes are written, and never touches the unused
// tail of a generous reservation.
constexpr std::size_t kChunk = 1 << 16;

// A large output is written once, front to back, into fresh memory: asking for huge pages
// there saves most of the page faults (which cost more than the conversion on some
// machines). Only the advice changes; the memory stays the string's.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

namespace detail {
void ReserveOutput(std::string& out, std::size_t capacity) {
  out.reserve(capacity);
  if (out.capacity() < 4 * kHugePage) return;
  const auto start = reinterpret_cast<std::uintptr_t>(out.data());
  const std::uintptr_t begin = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = (start + out.capacity()) & ~(kHugePage - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}
}  // namespace detail

namespace {

using detail::ReserveOutput;

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

inline std::uint64_t Load8(const unsigned char* p) noexcept {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

inline const unsigned char* Bytes(std::string_view s) noexcept {
  return reinterpret_cast<const unsigned char*>(s.data());
}

// Decoders. Each cell is stored whole (sizeof(Cell) bytes) and the output advanced by its
// size, so the buffer carries sizeof(Cell) - 1 bytes of slack. The cell is read once, as one
// integer whose last byte is the size.
template <class Cell>
inline std::size_t PutCell(char* o, const Cell& cell) noexcept {
  using Word = std::conditional_t<sizeof(Cell) == 4, std::uint32_t, std::uint64_t>;
  static_assert(sizeof(Cell) == sizeof(Word) && offsetof(Cell, size) == sizeof(Cell) - 1);
  Word w;
  std::memcpy(&w, &cell, sizeof w);
  std::memcpy(o, &w, sizeof w);
  if constexpr (std::endian::native == std::endian::little)
    return static_cast<std::size_t>(w >> (8 * (sizeof w - 1)));
  else
    return static_cast<std::size_t>(w & 0xFF);
}

// Texts from this size on go through the vector kernel, whose table costs about a microsecond.
constexpr std::size_t kKernelFrom = 4096;

std::string DecodeWithKernel(std::string_view bytes, const DecodeCell* cells, std::size_t maxSize) {
  std::uint32_t packed[256];
  static_assert(sizeof(DecodeCell) == 4);
  std::memcpy(packed, cells, sizeof packed);
  kernels::ByteToUtf8Table table;
  kernels::BuildByteToUtf8Table(packed, table);
  const std::size_t n = bytes.size();
  const unsigned char* in = Bytes(bytes);
  std::string out;
  ReserveOutput(out, n * maxSize + kernels::kKernelSlack);
  std::size_t k = 0;
  for (std::size_t i = 0; i < n; i += kChunk) {
    const std::size_t count = std::min(kChunk, n - i);
    const std::size_t need = k + count * maxSize + kernels::kKernelSlack;
    if (out.size() < need) out.resize(need);
    char* const o = out.data();
    k = static_cast<std::size_t>(kernels::BytesToUtf8(table, in + i, count, o + k) - o);
  }
  out.resize(k);
  return out;
}

template <class Cell>
std::string DecodeWith(std::string_view bytes, const Cell* cells, std::size_t maxSize, bool asciiRuns) {
  const std::size_t n = bytes.size();
  if (n == 0) return {};
  if constexpr (std::is_same_v<Cell, DecodeCell>) {
    if (n >= kKernelFrom) return DecodeWithKernel(bytes, cells, std::max<std::size_t>(maxSize, 1));
  }
  maxSize = std::max<std::size_t>(maxSize, 1);
  constexpr std::size_t kSlack = sizeof(Cell) - 1;
  const unsigned char* in = Bytes(bytes);
  std::string out;
  ReserveOutput(out, n * maxSize + kSlack);
  std::size_t i = 0;
  std::size_t k = 0;
  while (i < n) {
    const std::size_t end = std::min(n, i + kChunk);
    const std::size_t need = k + (end - i) * maxSize + kSlack;
    if (out.size() < need) out.resize(need);
    char* o = out.data();
    while (i < end) {
      // Sixteen ASCII bytes (where the cells of 0x00-0x7F are ASCII) are copied at once, other
      // blocks go through the table; testing sixteen keeps the test predictable in text with a
      // non-ASCII letter every few words.
      if (asciiRuns && end - i >= 16) {
        const std::uint64_t a = Load8(in + i);
        const std::uint64_t b = Load8(in + i + 8);
        if (((a | b) & kHighBits) == 0) {
          std::memcpy(o + k, &a, 8);
          std::memcpy(o + k + 8, &b, 8);
          i += 16;
          k += 16;
          continue;
        }
        for (const std::size_t stop = i + 16; i < stop; ++i) {
          k += PutCell(o + k, cells[in[i]]);
        }
        continue;
      }
      k += PutCell(o + k, cells[in[i++]]);
    }
  }
  out.resize(k);
  return out;
}

// The cells a decoder reads, with ASCII (HighHalf) or nothing (SevenBit) in the half it
// does not read; the generated tables usually hold that already, else a copy is made.
template <class Cell>
struct MergedCells {
  Cell cells[256];
};

template <class Cell>
void FillAscii(Cell* cells) {
  for (int b = 0; b < 0x80; ++b) {
    cells[b] = Cell{};
    cells[b].bytes[0] = static_cast<char>(b);
    cells[b].size = 1;
  }
}

template <class Cell>
std::string HighHalf(std::string_view bytes, const BasicDecodeTable<Cell>& t) {
  if (t.lowIsAscii) return DecodeWith(bytes, t.cells, t.maxSizeHigh, true);
  MergedCells<Cell> m;
  std::copy(t.cells, t.cells + 256, m.cells);
  FillAscii(m.cells);
  return DecodeWith(bytes, m.cells, t.maxSizeHigh, true);
}

template <class Cell>
std::string Full(std::string_view bytes, const BasicDecodeTable<Cell>& t) {
  return DecodeWith(bytes, t.cells, std::max(t.maxSizeLow, t.maxSizeHigh), t.lowIsAscii);
}

template <class Cell>
std::string SevenBit(std::string_view bytes, const BasicDecodeTable<Cell>& t) {
  if (t.highIsEmpty) return DecodeWith(bytes, t.cells, t.maxSizeLow, t.lowIsAscii);
  MergedCells<Cell> m;
  std::copy(t.cells, t.cells + 0x80, m.cells);
  std::fill(m.cells + 0x80, m.cells + 256, Cell{});
  return DecodeWith(bytes, m.cells, t.maxSizeLow, t.lowIsAscii);
}

// Encoders. Every code point takes at least one input byte and gives at most one output byte.

// What a byte tells as the first byte of a code point: the sequence it leads (1 byte for
// bytes that lead none), which of the three following bytes it needs as continuation bytes,
// its value bits, and the smallest value the sequence may have (else it is overlong).
struct LeadInfo {
  std::uint32_t needed;    // mask of the bytes after the lead that must be 10xxxxxx
  std::uint32_t smallest;  // smallest value of a sequence of this length
  std::uint8_t length;     // 1-4
  std::uint8_t shift;      // how far the four bytes' value bits are shifted down
  std::uint8_t leadBits;   // mask of the value bits in the lead byte
};

constexpr std::array<LeadInfo, 256> kLeadInfo = [] {
  std::array<LeadInfo, 256> t{};
  for (int b = 0; b < 256; ++b) {
    const std::uint8_t len = b >= 0xF0 && b < 0xF8 ? 4 : b >= 0xE0 && b < 0xF0 ? 3 : b >= 0xC0 && b < 0xE0 ? 2 : 1;
    constexpr std::uint32_t kNeeded[5] = {0, 0, 0x0000FF00u, 0x00FFFF00u, 0xFFFFFF00u};
    constexpr std::uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    constexpr std::uint8_t kLeadBits[5] = {0, 0xFF, 0x1F, 0x0F, 0x07};
    t[b] = {kNeeded[len], kSmallest[len], len, static_cast<std::uint8_t>(24 - 6 * len), kLeadBits[len]};
  }
  return t;
}();

inline std::uint32_t Mask(bool b) noexcept {
  return 0u - static_cast<std::uint32_t>(b);
}

// ReadUtf8CodePoint where four bytes can be read, computed without branching on the input:
// text that mixes ASCII with two- and three-byte sequences would mispredict most branches.
inline Utf8CodePoint ReadFour(const unsigned char* p) noexcept {
  std::uint32_t w;
  std::memcpy(&w, p, 4);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap32(w);
  const std::uint32_t b0 = w & 0xFF;
  const LeadInfo& info = kLeadInfo[b0];
  const std::uint32_t all =
      ((b0 & info.leadBits) << 18) | (((w >> 8) & 0x3F) << 12) | (((w >> 16) & 0x3F) << 6) | ((w >> 24) & 0x3F);
  std::uint32_t value = all >> info.shift;
  value &= Mask(value >= info.smallest);  // an overlong form reads as 0
  // A sequence whose continuation bytes are missing is its lead byte alone.
  const bool complete = (((w & 0xC0C0C0C0u) ^ 0x80808080u) & info.needed) == 0;
  const std::uint32_t keep = Mask(complete);
  return {(value & keep) | (b0 & ~keep), 1 + ((info.length - 1u) & keep)};
}

// How an encoder treats U+0000-U+007F.
enum class AsciiMode {
  kMapped,  // through the mapper like every code point
  kCopied,  // copied as bytes whatever the mapper says
};

// The table walk. One walk position of the text and where its output goes.
struct Walk {
  std::size_t i;    // next input byte
  std::size_t end;  // end of this walk's input (a byte that starts a code point, or the text end)
  std::size_t k;    // next output byte
};

// One step: with ASCII kept, the ASCII bytes in front of the next other byte (up to eight),
// then one code point. Raw() gives the byte, or 0 for "nothing"; U+0000, and every byte below
// 0x80 when ASCII is kept, is written whatever the entry says. Needs kFastRoom bytes left
// before w.end when fast, else reads carefully up to w.end.
template <AsciiMode kMode, bool kFast>
[[gnu::always_inline]] inline void Step(Walk& w, const unsigned char* in, std::size_t n, char* o,
                                        const CodePointMapper& mapper) noexcept {
  if constexpr (kMode != AsciiMode::kMapped && kFast) {
    const std::uint64_t bytes = Load8(in + w.i);
    std::memcpy(o + w.k, &bytes, 8);
    const auto ascii = static_cast<std::size_t>(std::countr_zero(bytes & kHighBits)) >> 3;  // 8 if all
    w.i += ascii;
    w.k += ascii;
  }
  const Utf8CodePoint cp = (kFast || n - w.i >= 4) ? ReadFour(in + w.i) : detail::ReadUtf8(in + w.i, n - w.i);
  const std::uint32_t mapped = mapper.Raw(cp.codePoint);
  const std::uint32_t b = in[w.i];
  const std::uint32_t copied = kMode == AsciiMode::kCopied ? Mask(b < 0x80) : 0;
  o[w.k] = static_cast<char>((b & copied) | (mapped & ~copied));
  w.k += (copied | mapped | Mask(cp.codePoint == 0)) != 0;
  w.i += cp.length;
}

#if defined(__SSE2__)
// Sixteen bytes at once, when they hold code points of one to three bytes that read by the
// rule exactly as UTF-8 (a sequence that runs past the sixteenth byte is left for the next
// step), and, when ASCII goes through the mapper, every ASCII code point among them is stored.
// Returns false, having done nothing, for anything else: four-byte sequences, bytes 0xF8-0xFF,
// broken sequences. Reads 32 bytes and writes up to 32.
template <AsciiMode kMode>
[[gnu::always_inline]] inline bool StepSixteen(Walk& w, const unsigned char* in, char* o,
                                               const CodePointMapper& mapper) noexcept {
  const unsigned char* p = in + w.i;
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const auto high = static_cast<unsigned>(_mm_movemask_epi8(v));
  if (kMode != AsciiMode::kMapped && high == 0) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + w.k), v);
    w.i += 16;
    w.k += 16;
    return true;
  }
  const detail::Utf8ByteClasses c = detail::ClassifyUtf8Bytes(v);
  if (c.lead4 != 0) return false;
  // A sequence that runs past the sixteenth byte is left for the next step.
  const unsigned m = (c.lead3 & 0x4000) ? 14 : ((c.lead2 | c.lead3) & 0x8000) ? 15 : 16;
  const unsigned within = (1u << m) - 1;
  const unsigned l2 = c.lead2 & within;
  const unsigned l3 = c.lead3 & within;
  if (((l2 << 1) | (l3 << 1) | (l3 << 2)) != (c.cont & within)) return false;

  // The bytes of the ASCII code points: the input itself, or the mapper's bytes for them.
  const unsigned char* ascii = p;
  alignas(16) std::uint8_t mapped[32];
  if constexpr (kMode == AsciiMode::kMapped) {
    const std::uint8_t* first = mapper.FirstBlock();
    // Gathered in registers and stored at once, so that the loads below are not held up
    // waiting for sixteen single-byte stores.
    std::uint64_t lo = 0, hi = 0;
    for (unsigned q = 0; q < 8; ++q) {
      lo |= std::uint64_t{first[p[q]]} << (8 * q);
      hi |= std::uint64_t{first[p[q + 8]]} << (8 * q);
    }
    const __m128i zero = _mm_setzero_si128();
    const __m128i t = _mm_set_epi64x(static_cast<long long>(hi), static_cast<long long>(lo));
    _mm_store_si128(reinterpret_cast<__m128i*>(mapped), t);
    _mm_store_si128(reinterpret_cast<__m128i*>(mapped + 16), zero);
    const auto unstored =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(t, zero)) & ~_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)));
    if ((unstored & ~high & within) != 0) return false;
    ascii = mapped;
  }
  // The sequences' values, in 16-bit lanes: two- and three-byte forms, overlong ones as 0.
  alignas(16) std::uint16_t values[16];
  const unsigned leads = l2 | l3;
  if (leads != 0) detail::DecodeUtf8SequenceValues(p, v, values);
  // Write the ASCII bytes of the block, then for each sequence its byte, and the ASCII bytes
  // after it again, one place further on for every byte the sequences took.
  std::size_t k = w.k;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(o + k), _mm_loadu_si128(reinterpret_cast<const __m128i*>(ascii)));
  unsigned q = 0;
  for (unsigned rest = leads; rest != 0; rest &= rest - 1) {
    const auto at = static_cast<unsigned>(std::countr_zero(rest));
    k += at - q;
    const std::uint32_t cp = values[at];
    const std::uint32_t byte = mapper.Raw(cp);
    o[k] = static_cast<char>(byte);
    k += (byte | Mask(cp == 0)) != 0;
    q = at + 2 + ((l3 >> at) & 1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + k), _mm_loadu_si128(reinterpret_cast<const __m128i*>(ascii + q)));
  }
  w.k = k + (m - q);
  w.i += m;
  return true;
}
#endif

// The step of the walks' main loop.
template <AsciiMode kMode>
[[gnu::always_inline]] inline void FastStep(Walk& w, const unsigned char* in, std::size_t n, char* o,
                                            const CodePointMapper& mapper) noexcept {
#if defined(__SSE2__)
  if (StepSixteen<kMode>(w, in, o, mapper)) return;
#endif
  Step<kMode, true>(w, in, n, o, mapper);
}

// A byte that is not a continuation byte always starts a code point of the walk, whatever
// comes before it: a sequence takes only continuation bytes after its lead. So a block can be
// cut there into parts that are walked side by side, which keeps the processor busy while
// each walk waits for the length of its last code point.
inline std::size_t CodePointStartFrom(const unsigned char* in, std::size_t pos, std::size_t end) noexcept {
  const std::size_t limit = std::min(end, pos + 16);
  while (pos < limit && (in[pos] & 0xC0) == 0x80) ++pos;
  return pos < limit ? pos : end;
}

constexpr std::size_t kWalks = 4;
constexpr std::size_t kFastRoom = 32;

// Encodes the block in[start, end) into o (room for end - start bytes); returns the bytes
// written. end is the text end or a byte that starts a code point.
template <AsciiMode kMode>
std::size_t EncodeBlock(const unsigned char* in, std::size_t n, std::size_t start, std::size_t end, char* o,
                        const CodePointMapper& mapper) noexcept {
  // Each part writes at the offset of its input in the block: its output is never longer.
  Walk walks[kWalks];
  std::size_t from = start;
  for (std::size_t w = 0; w < kWalks; ++w) {
    const std::size_t to =
        w + 1 == kWalks ? end : CodePointStartFrom(in, start + (end - start) * (w + 1) / kWalks, end);
    walks[w] = {from, std::max(from, to), from - start};
    from = std::max(from, to);
  }
  static_assert(kWalks == 4);
  // Written out so that the four walks live in registers.
  Walk w0 = walks[0], w1 = walks[1], w2 = walks[2], w3 = walks[3];
  while ((w0.end - w0.i >= kFastRoom) & (w1.end - w1.i >= kFastRoom) & (w2.end - w2.i >= kFastRoom) &
         (w3.end - w3.i >= kFastRoom)) {
    FastStep<kMode>(w0, in, n, o, mapper);
    FastStep<kMode>(w1, in, n, o, mapper);
    FastStep<kMode>(w2, in, n, o, mapper);
    FastStep<kMode>(w3, in, n, o, mapper);
  }
  walks[0] = w0;
  walks[1] = w1;
  walks[2] = w2;
  walks[3] = w3;
  for (Walk& w : walks) {
    while (w.i < w.end) {
      if (w.end - w.i >= kFastRoom)
        FastStep<kMode>(w, in, n, o, mapper);
      else
        Step<kMode, false>(w, in, n, o, mapper);
    }
  }
  // Move the parts' output together; part w's output starts where its input did.
  std::size_t written = walks[0].k;
  for (std::size_t w = 1; w < kWalks; ++w) {
    const std::size_t partStart = walks[w - 1].end - start;
    const std::size_t size = walks[w].k - partStart;
    std::memmove(o + written, o + partStart, size);
    written += size;
  }
  return written;
}

template <AsciiMode kMode>
std::string Encode(std::string_view text, const CodePointMapper& mapper) {
  const std::size_t n = text.size();
  if (n == 0) return {};
  const unsigned char* in = Bytes(text);
  std::string out;
  ReserveOutput(out, n);
  std::size_t i = 0;
  std::size_t k = 0;
  while (i < n) {
    const std::size_t end = i + kChunk >= n ? n : CodePointStartFrom(in, i + kChunk, n);
    if (out.size() < k + (end - i)) out.resize(k + (end - i));
    k += EncodeBlock<kMode>(in, n, i, end, out.data() + k, mapper);
    i = end;
  }
  out.resize(k);
  return out;
}

// A mapper given as a function: the plain walk, the mapper asked for every code point the
// engine does not copy. A result outside 0-255 counts as -1.
template <bool kKeepAscii>
std::string EncodeWithFunction(std::string_view text, MapperFunction mapper) {
  const std::size_t n = text.size();
  if (n == 0) return {};
  const unsigned char* in = Bytes(text);
  std::string out(n, '\0');
  std::size_t k = 0;
  for (std::size_t i = 0; i < n;) {
    if (kKeepAscii && in[i] < 0x80) {
      out[k++] = static_cast<char>(in[i++]);
      continue;
    }
    const Utf8CodePoint cp = detail::ReadUtf8(in + i, n - i);
    i += cp.length;
    const std::int32_t r = mapper(cp.codePoint);
    if (r >= 0 && r <= 255) out[k++] = static_cast<char>(r);
  }
  out.resize(k);
  return out;
}

}  // namespace

std::string HighHalfTableToUtf8(std::string_view bytes, const DecodeTable& table) {
  return HighHalf(bytes, table);
}
std::string HighHalfTableToUtf8(std::string_view bytes, const WideDecodeTable& table) {
  return HighHalf(bytes, table);
}
std::string FullTableToUtf8(std::string_view bytes, const DecodeTable& table) {
  return Full(bytes, table);
}
std::string FullTableToUtf8(std::string_view bytes, const WideDecodeTable& table) {
  return Full(bytes, table);
}
std::string SevenBitTableToUtf8(std::string_view bytes, const DecodeTable& table) {
  return SevenBit(bytes, table);
}
std::string SevenBitTableToUtf8(std::string_view bytes, const WideDecodeTable& table) {
  return SevenBit(bytes, table);
}

std::string Utf8ToBytesKeepAscii(std::string_view text, const CodePointMapper& mapper) {
  return Encode<AsciiMode::kCopied>(text, mapper);
}
std::string Utf8ToBytesKeepAscii(std::string_view text, MapperFunction mapper) {
  return EncodeWithFunction<true>(text, mapper);
}
std::string Utf8ToBytesAllCodePoints(std::string_view text, const CodePointMapper& mapper) {
  return Encode<AsciiMode::kMapped>(text, mapper);
}
std::string Utf8ToBytesAllCodePoints(std::string_view text, MapperFunction mapper) {
  return EncodeWithFunction<false>(text, mapper);
}

}  // namespace orv::sbcs
