#include "core/text_kernels.h"

#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/utf8.h"

#if defined(__x86_64__)
#if !defined(__clang__)
// GCC 12's AVX-512 headers build vectors from deliberately undefined values.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#define ORV_AVX2 __attribute__((target("avx2,bmi,bmi2,popcnt,lzcnt")))
#define ORV_AVX512 \
  __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,avx2,bmi,bmi2,popcnt,lzcnt")))
#endif

namespace orv::kernels {

static_assert(std::endian::native == std::endian::little, "the packed cells assume a little-endian host");

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

inline bool IsCont(unsigned b) noexcept {
  return (b & 0xC0) == 0x80;
}

// The code point at s[i] (a byte of 0x80 or above) by the walk rules; the common two- and
// three-byte forms inline, the rest through the platform's walk.
inline utf8::CodePoint DecodeAt(const unsigned char* s, std::size_t n, std::size_t i) noexcept {
  const std::size_t rest = n - i;
  const unsigned b = s[i];
  if (b >= 0xC2 && b < 0xE0) {
    if (rest >= 2 && IsCont(s[i + 1])) return {char32_t(((b & 0x1F) << 6) | (s[i + 1] & 0x3F)), 2, true};
  } else if (b >= 0xE1 && b < 0xF0) {
    if (rest >= 3 && IsCont(s[i + 1]) && IsCont(s[i + 2]))
      return {char32_t(((b & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F)), 3, true};
  }
  return utf8::Decode(std::string_view(reinterpret_cast<const char*>(s), n), i);
}

inline char* PutUtf8(char* w, char32_t cp) noexcept {
  if (cp < 0x80) {
    *w++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *w++ = static_cast<char>(0xC0 | (cp >> 6));
    *w++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *w++ = static_cast<char>(0xE0 | (cp >> 12));
    *w++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *w++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *w++ = static_cast<char>(0xF0 | (cp >> 18));
    *w++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *w++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *w++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return w;
}

inline bool IsHighSurrogate(char32_t u) noexcept {
  return u >= 0xD800 && u <= 0xDBFF;
}
inline bool IsLowSurrogate(char32_t u) noexcept {
  return u >= 0xDC00 && u <= 0xDFFF;
}

inline char32_t LoadUnit(const unsigned char* p, bool bigEndian) noexcept {
  return bigEndian ? char32_t((p[0] << 8) | p[1]) : char32_t((p[1] << 8) | p[0]);
}

inline char* StoreUnit(char* w, char32_t unit, bool bigEndian) noexcept {
  const char hi = static_cast<char>((unit >> 8) & 0xFF);
  const char lo = static_cast<char>(unit & 0xFF);
  w[0] = bigEndian ? hi : lo;
  w[1] = bigEndian ? lo : hi;
  return w + 2;
}

// ---- Scalar steps, shared by every level ------------------------------------------------

inline char* PutCell(const ByteToUtf8Table& t, unsigned char b, char* w) noexcept {
  const std::uint32_t cell = t.cells[b];
  std::memcpy(w, &cell, 4);
  return w + (cell >> 24);
}

inline std::uint16_t ByteEntry(const Utf8ToByteTable& t, char32_t cp) noexcept {
  return cp > 0xFFFF ? 0 : t.blocks[(std::size_t{t.stage1[cp >> 8]} << 8) | (cp & 0xFF)];
}

// One character of the encoder from s[i] (any byte); i moves past it.
inline char* EncodeByteChar(const Utf8ToByteTable& t, const unsigned char* s, std::size_t n, std::size_t& i,
                            char* w) noexcept {
  if (s[i] < 0x80) {
    *w++ = static_cast<char>(s[i++]);
    return w;
  }
  const utf8::CodePoint cp = DecodeAt(s, n, i);
  i += cp.size;
  const std::uint16_t e = ByteEntry(t, cp.value);
  if (e != 0)
    *w++ = static_cast<char>(e & 0xFF);
  else if (!t.dropUnmapped)
    *w++ = t.substitute;
  return w;
}

// Decodes units [i, units) one by one, reading pairs up to limit; returns the new i.
inline std::size_t Utf16Scalar(const unsigned char* p, std::size_t i, std::size_t units, std::size_t limit,
                               bool bigEndian, bool ucs2, char*& w) noexcept {
  char* o = w;
  while (i < units) {
    const char32_t u = LoadUnit(p + 2 * i, bigEndian);
    ++i;
    if (u < 0x80) {
      *o++ = static_cast<char>(u);
      continue;
    }
    if (IsHighSurrogate(u) && i < limit) {
      const char32_t low = LoadUnit(p + 2 * i, bigEndian);
      if (IsLowSurrogate(low)) {
        ++i;
        if (ucs2)
          *o++ = '?';
        else
          o = PutUtf8(o, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        continue;
      }
    }
    o = PutUtf8(o, (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u);
  }
  w = o;
  return i;
}

// One character of the UTF-16 encoder from s[i]; i moves past it.
inline char* Utf16Char(const unsigned char* s, std::size_t n, std::size_t& i, bool bigEndian, bool ucs2,
                       char* w) noexcept {
  if (s[i] < 0x80) return StoreUnit(w, s[i++], bigEndian);
  const utf8::CodePoint cp = DecodeAt(s, n, i);
  i += cp.size;
  char32_t v = cp.value;
  if (v > 0xFFFF && (ucs2 || v > utf8::kMaxCodePoint)) v = ucs2 ? U'?' : 0xFFFD;
  if (v > 0xFFFF) {
    v -= 0x10000;
    w = StoreUnit(w, 0xD800 + (v >> 10), bigEndian);
    return StoreUnit(w, 0xDC00 + (v & 0x3FF), bigEndian);
  }
  return StoreUnit(w, v, bigEndian);
}

inline char* StoreUtf32(char* w, char32_t v, bool bigEndian) noexcept {
  const char b[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                     static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
  if (bigEndian) {
    w[0] = b[3], w[1] = b[2], w[2] = b[1], w[3] = b[0];
  } else {
    std::memcpy(w, b, 4);
  }
  return w + 4;
}

// One character of the UTF-32 encoder from s[i]; i moves past it.
inline char* Utf32Char(const unsigned char* s, std::size_t n, std::size_t& i, bool bigEndian, char* w) noexcept {
  char32_t v;
  if (s[i] < 0x80) {
    v = s[i++];
  } else {
    const utf8::CodePoint cp = DecodeAt(s, n, i);
    i += cp.size;
    v = cp.value > utf8::kMaxCodePoint ? 0xFFFD : cp.value;
  }
  return StoreUtf32(w, v, bigEndian);
}

inline char* Utf32Unit(const unsigned char* q, bool bigEndian, char* w) noexcept {
  const char32_t cp = bigEndian ? (char32_t(q[0]) << 24) | (char32_t(q[1]) << 16) | (char32_t(q[2]) << 8) | q[3]
                                : (char32_t(q[3]) << 24) | (char32_t(q[2]) << 16) | (char32_t(q[1]) << 8) | q[0];
  return PutUtf8(w, (cp > utf8::kMaxCodePoint || (cp >= 0xD800 && cp <= 0xDFFF)) ? 0xFFFD : cp);
}

// The bytes of the well-formed sequence at s[i] (a byte of 0x80 or above): 2 to 4, or 0 when
// the sequence there is ill-formed or cut off by the end.
inline std::size_t WellFormedAt(const unsigned char* s, std::size_t n, std::size_t i) noexcept {
  const unsigned b = s[i];
  const std::size_t rest = n - i;
  if (b < 0xC2) return 0;
  if (b < 0xE0) return rest >= 2 && IsCont(s[i + 1]) ? 2 : 0;
  if (b < 0xF0) {
    if (rest < 3 || !IsCont(s[i + 2])) return 0;
    const unsigned c = s[i + 1];
    const bool second = b == 0xE0 ? (c >= 0xA0 && c <= 0xBF) : b == 0xED ? (c >= 0x80 && c <= 0x9F) : IsCont(c);
    return second ? 3 : 0;
  }
  if (b < 0xF5) {
    if (rest < 4 || !IsCont(s[i + 2]) || !IsCont(s[i + 3])) return 0;
    const unsigned c = s[i + 1];
    const bool second = b == 0xF0 ? (c >= 0x90 && c <= 0xBF) : b == 0xF4 ? (c >= 0x80 && c <= 0x8F) : IsCont(c);
    return second ? 4 : 0;
  }
  return 0;
}

// ASCII runs measured by Ascii, every other sequence checked on its own.
template <std::size_t (*Ascii)(const unsigned char*, std::size_t) noexcept>
std::size_t Utf8WellFormedRuns(const unsigned char* p, std::size_t n) noexcept {
  std::size_t i = 0;
  while (i < n) {
    i += Ascii(p + i, n - i);
    while (i < n && p[i] >= 0x80) {
      const std::size_t k = WellFormedAt(p, n, i);
      if (k == 0) return i;
      i += k;
    }
  }
  return n;
}

// ---- Portable ---------------------------------------------------------------------------

char* Utf8ToUtf32Portable(std::string_view text, bool bigEndian, char* w) noexcept {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) w = Utf32Char(s, n, i, bigEndian, w);
  return w;
}

char* Utf32ToUtf8Portable(const unsigned char* p, std::size_t units, bool bigEndian, char* w) noexcept {
  for (std::size_t i = 0; i < units; ++i) w = Utf32Unit(p + 4 * i, bigEndian, w);
  return w;
}

std::size_t AsciiPrefixPortable(const unsigned char* p, std::size_t n) noexcept {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    if (word & kHighBits) return i + static_cast<std::size_t>(std::countr_zero(word & kHighBits)) / 8;
  }
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

std::size_t CopyAsciiPortable(const unsigned char* p, std::size_t n, char* w) noexcept {
  const std::size_t k = AsciiPrefixPortable(p, n);
  if (k != 0) std::memcpy(w, p, k);
  return k;
}

char* BytesToUtf8Portable(const ByteToUtf8Table& t, const unsigned char* p, std::size_t n, char* w) noexcept {
  std::size_t i = 0;
  while (i < n) {
    if (t.lowIsAscii && i + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, p + i, 8);
      if ((word & kHighBits) == 0) {
        std::memcpy(w, &word, 8);
        w += 8;
        i += 8;
        continue;
      }
    }
    w = PutCell(t, p[i++], w);
  }
  return w;
}

// ASCII runs copied by Copy, every other character through the table.
template <std::size_t (*Copy)(const unsigned char*, std::size_t, char*) noexcept>
char* Utf8ToBytesRuns(const Utf8ToByteTable& t, std::string_view text, char* w) noexcept {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const std::size_t run = Copy(s + i, n - i, w);
    w += run;
    i += run;
    while (i < n && s[i] >= 0x80) w = EncodeByteChar(t, s, n, i, w);
  }
  return w;
}

std::size_t Utf16ToUtf8Portable(const unsigned char* p, std::size_t units, std::size_t limit, bool bigEndian, bool ucs2,
                                char*& w) noexcept {
  return Utf16Scalar(p, 0, units, limit, bigEndian, ucs2, w);
}

char* Utf8ToUtf16Portable(std::string_view text, bool bigEndian, bool ucs2, char* w) noexcept {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) w = Utf16Char(s, n, i, bigEndian, ucs2, w);
  return w;
}

const char* FindPortable(const char* begin, const char* end, char a, char b, bool pair) noexcept {
  while (begin < end) {
    const auto* hit = static_cast<const char*>(std::memchr(begin, a, static_cast<std::size_t>(end - begin)));
    if (hit == nullptr) return nullptr;
    if (!pair) return hit;
    if (hit + 1 >= end) return nullptr;
    if (hit[1] == b) return hit;
    begin = hit + 1;
  }
  return nullptr;
}

const char* FindLineBreakPortable(const char* begin, const char* end, unsigned kinds) noexcept {
  for (const char* p = begin; p < end; ++p) {
    switch (static_cast<unsigned char>(*p)) {
      case 0x0D:
        if (kinds & kFindCr) return p;
        break;
      case 0x0A:
        if (kinds & kFindLf) return p;
        break;
      case 0x15:
        if (kinds & kFindNl) return p;
        break;
      case 0x0C:
        if (kinds & kFindFf) return p;
        break;
      case 0x0B:
        if (kinds & kFindVt) return p;
        break;
      case 0xC2:
        if ((kinds & kFindNel) && end - p >= 2 && p[1] == '\x85') return p;
        break;
      case 0xE2:
        if (end - p >= 3 && p[1] == '\x80' &&
            (((kinds & kFindLs) && p[2] == '\xA8') || ((kinds & kFindPs) && p[2] == '\xA9')))
          return p;
        break;
      default:
        break;
    }
  }
  return nullptr;
}

// The single bytes a search looks for: five slots, the unused ones repeating a used byte.
struct SingleTargets {
  char bytes[5];
  bool any;
};

inline SingleTargets TargetsOf(unsigned kinds) noexcept {
  constexpr unsigned kKinds[5] = {kFindCr, kFindLf, kFindNl, kFindFf, kFindVt};
  constexpr char kBytes[5] = {0x0D, 0x0A, 0x15, 0x0C, 0x0B};
  SingleTargets t{};
  char first = 0;
  for (int k = 0; k < 5; ++k) {
    if ((kinds & kKinds[k]) != 0 && !t.any) {
      first = kBytes[k];
      t.any = true;
    }
  }
  for (int k = 0; k < 5; ++k) t.bytes[k] = (kinds & kKinds[k]) != 0 ? kBytes[k] : first;
  return t;
}

#if defined(__x86_64__)

// ---- SSE2 -------------------------------------------------------------------------------

const char* FindLineBreakSse2(const char* begin, const char* end, unsigned kinds) noexcept {
  const std::size_t n = static_cast<std::size_t>(end - begin);
  const SingleTargets t = TargetsOf(kinds);
  __m128i single[5];
  for (int k = 0; k < 5; ++k) single[k] = _mm_set1_epi8(t.bytes[k]);
  const bool nel = (kinds & kFindNel) != 0;
  const bool ls = (kinds & kFindLs) != 0;
  const bool ps = (kinds & kFindPs) != 0;
  std::size_t i = 0;
  for (; i + 18 <= n; i += 16) {
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + i));
    __m128i hit = _mm_setzero_si128();
    if (t.any)
      for (int k = 0; k < 5; ++k) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v0, single[k]));
    if (nel || ls || ps) {
      const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + i + 1));
      if (nel)
        hit = _mm_or_si128(
            hit, _mm_and_si128(_mm_cmpeq_epi8(v0, _mm_set1_epi8('\xC2')), _mm_cmpeq_epi8(v1, _mm_set1_epi8('\x85'))));
      if (ls || ps) {
        const __m128i e2 =
            _mm_and_si128(_mm_cmpeq_epi8(v0, _mm_set1_epi8('\xE2')), _mm_cmpeq_epi8(v1, _mm_set1_epi8('\x80')));
        if (_mm_movemask_epi8(e2) != 0) {
          const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + i + 2));
          __m128i third = _mm_setzero_si128();
          if (ls) third = _mm_or_si128(third, _mm_cmpeq_epi8(v2, _mm_set1_epi8('\xA8')));
          if (ps) third = _mm_or_si128(third, _mm_cmpeq_epi8(v2, _mm_set1_epi8('\xA9')));
          hit = _mm_or_si128(hit, _mm_and_si128(e2, third));
        }
      }
    }
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
    if (mask != 0) return begin + i + std::countr_zero(mask);
  }
  return FindLineBreakPortable(begin + i, end, kinds);
}

std::size_t AsciiPrefixSse2(const unsigned char* p, std::size_t n) noexcept {
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(v));
    if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
  }
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

std::size_t CopyAsciiSse2(const unsigned char* p, std::size_t n, char* w) noexcept {
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(w + i), v);
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(v));
    if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
  }
  while (i < n && p[i] < 0x80) {
    w[i] = static_cast<char>(p[i]);
    ++i;
  }
  return i;
}

char* BytesToUtf8Sse2(const ByteToUtf8Table& t, const unsigned char* p, std::size_t n, char* w) noexcept {
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    if (t.lowIsAscii && _mm_movemask_epi8(v) == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(w), v);
      w += 16;
      continue;
    }
    for (std::size_t k = 0; k < 16; ++k) w = PutCell(t, p[i + k], w);
  }
  for (; i < n; ++i) w = PutCell(t, p[i], w);
  return w;
}

std::size_t Utf16ToUtf8Sse2(const unsigned char* p, std::size_t units, std::size_t limit, bool bigEndian, bool ucs2,
                            char*& w) noexcept {
  std::size_t i = 0;
  const __m128i mask = _mm_set1_epi16(static_cast<short>(bigEndian ? 0x80FF : 0xFF80));
  const __m128i zero = _mm_setzero_si128();
  while (i < units) {
    if (i + 8 <= units) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * i));
      const unsigned ascii = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, mask), zero)));
      const __m128i lanes = bigEndian ? _mm_srli_epi16(v, 8) : v;
      _mm_storel_epi64(reinterpret_cast<__m128i*>(w), _mm_packus_epi16(lanes, lanes));
      const unsigned count = ascii == 0xFFFF ? 8 : static_cast<unsigned>(std::countr_zero(~ascii)) / 2;
      w += count;
      i += count;
      if (count == 8) continue;
    }
    i = Utf16Scalar(p, i, i + 1, limit, bigEndian, ucs2, w);
  }
  return i;
}

char* Utf8ToUtf16Sse2(std::string_view text, bool bigEndian, bool ucs2, char* w) noexcept {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  const __m128i zero = _mm_setzero_si128();
  while (i < n) {
    if (i + 16 <= n) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v));
      const __m128i a = bigEndian ? _mm_unpacklo_epi8(zero, v) : _mm_unpacklo_epi8(v, zero);
      const __m128i b = bigEndian ? _mm_unpackhi_epi8(zero, v) : _mm_unpackhi_epi8(v, zero);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(w), a);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(w + 16), b);
      const unsigned count = high == 0 ? 16 : static_cast<unsigned>(std::countr_zero(high));
      w += 2 * count;
      i += count;
      if (count == 16) continue;
    }
    w = Utf16Char(s, n, i, bigEndian, ucs2, w);
  }
  return w;
}

// The searches look for the first byte and, for a pair, test the second at each hit: the
// first byte (CR) is rare in most texts, and one compare per block keeps up with the memory.
// Blocks of four registers are tested at once.

// The first hit among the set bits of mask (positions from i), or nullptr when none is one;
// done is set when the search is over (a hit, or a pair cut by the end).
inline const char* PickHit(const char* begin, std::size_t n, std::size_t i, std::uint64_t mask, char b, bool pair,
                           bool& done) noexcept {
  while (mask != 0) {
    const std::size_t k = i + static_cast<std::size_t>(std::countr_zero(mask));
    if (!pair || (k + 1 < n && begin[k + 1] == b)) {
      done = true;
      return begin + k;
    }
    if (k + 1 >= n) {
      done = true;
      return nullptr;
    }
    mask &= mask - 1;
  }
  return nullptr;
}
const char* FindSse2(const char* begin, const char* end, char a, char b, bool pair) noexcept {
  const std::size_t n = static_cast<std::size_t>(end - begin);
  const __m128i va = _mm_set1_epi8(a);
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    __m128i eq[4];
    for (int r = 0; r < 4; ++r)
      eq[r] = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + i + 16 * r)), va);
    const __m128i any = _mm_or_si128(_mm_or_si128(eq[0], eq[1]), _mm_or_si128(eq[2], eq[3]));
    if (_mm_movemask_epi8(any) == 0) continue;
    std::uint64_t mask = 0;
    for (int r = 0; r < 4; ++r) mask |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(eq[r]))} << (16 * r);
    bool done = false;
    const char* hit = PickHit(begin, n, i, mask, b, pair, done);
    if (done) return hit;
  }
  return FindPortable(begin + i, end, a, b, pair);
}

// ---- AVX2 -------------------------------------------------------------------------------

// Shuffles that pack four cells of 0 to 3 bytes: the key holds the low bits of the four
// counts in bits 0-3 and their high bits in bits 4-7.
struct CompactTable {
  alignas(16) std::uint8_t shuffle[256][16];
  std::uint8_t length[256];
};

constexpr CompactTable MakeCompactTable() {
  CompactTable t{};
  for (unsigned key = 0; key < 256; ++key) {
    unsigned k = 0;
    for (unsigned lane = 0; lane < 4; ++lane) {
      const unsigned len = ((key >> lane) & 1) | (((key >> (4 + lane)) & 1) << 1);
      for (unsigned b = 0; b < len; ++b) t.shuffle[key][k++] = static_cast<std::uint8_t>(4 * lane + b);
    }
    t.length[key] = static_cast<std::uint8_t>(k);
    for (; k < 16; ++k) t.shuffle[key][k] = 0x80;
  }
  return t;
}

constexpr CompactTable kCompact = MakeCompactTable();

// Stores the bytes of eight cells (bytes in the low 24 bits of each lane, their count in
// len) one after the other.
ORV_AVX2 inline char* StoreCells8(__m256i d, __m256i len, char* w) noexcept {
  const unsigned b0 = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_slli_epi32(len, 31))));
  const unsigned b1 = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_slli_epi32(len, 30))));
  const unsigned k0 = (b0 & 0xF) | ((b1 & 0xF) << 4);
  const unsigned k1 = (b0 >> 4) | ((b1 >> 4) << 4);
  const __m256i shuffle = _mm256_set_m128i(_mm_load_si128(reinterpret_cast<const __m128i*>(kCompact.shuffle[k1])),
                                           _mm_load_si128(reinterpret_cast<const __m128i*>(kCompact.shuffle[k0])));
  const __m256i c = _mm256_shuffle_epi8(d, shuffle);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(w), _mm256_castsi256_si128(c));
  w += kCompact.length[k0];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(w), _mm256_extracti128_si256(c, 1));
  return w + kCompact.length[k1];
}

ORV_AVX2 std::size_t AsciiPrefixAvx2(const unsigned char* p, std::size_t n) noexcept {
  std::size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    const unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(v));
    if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
  }
  return i + AsciiPrefixSse2(p + i, n - i);
}

// The well-formed test of UTF-8 a block of 32 bytes at a time, after the lookup method of
// Keiser and Lemire ("Validating UTF-8 in less than one instruction per byte", 2021): three
// table look-ups by the high and low half of the byte before and the high half of the byte
// itself flag every two-byte pattern that cannot occur, and the bytes two and three after a
// three- or four-byte lead must be continuation bytes. A block that fails, and the rest
// after the last whole block, go to the scalar test from the start of the character that
// holds the block's first byte, which finds where the well-formed part ends.
namespace utf8_blocks {
constexpr std::uint8_t kTooShort = 1 << 0;   // lead or ASCII followed by lead or ASCII
constexpr std::uint8_t kTooLong = 1 << 1;    // ASCII followed by a continuation byte
constexpr std::uint8_t kOverlong3 = 1 << 2;  // E0 80-9F
constexpr std::uint8_t kTooLarge = 1 << 3;   // F4 90-BF, F5-FF 80-BF
constexpr std::uint8_t kSurrogate = 1 << 4;  // ED A0-BF
constexpr std::uint8_t kOverlong2 = 1 << 5;  // C0-C1 80-BF
constexpr std::uint8_t kTooLarge1000 = 1 << 6;  // F5-FF 80-8F
constexpr std::uint8_t kOverlong4 = 1 << 6;     // F0 80-8F
constexpr std::uint8_t kTwoConts = 1 << 7;      // continuation followed by continuation
constexpr std::uint8_t kCarry = kTooShort | kTooLong | kTwoConts;

// By the high half of the byte before.
alignas(16) constexpr std::uint8_t kFirstHigh[16] = {
    kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong,
    kTwoConts, kTwoConts, kTwoConts, kTwoConts,
    kTooShort | kOverlong2, kTooShort, kTooShort | kOverlong3 | kSurrogate,
    kTooShort | kTooLarge | kTooLarge1000 | kOverlong4};
// By the low half of the byte before.
alignas(16) constexpr std::uint8_t kFirstLow[16] = {
    kCarry | kOverlong3 | kOverlong2 | kOverlong4, kCarry | kOverlong2, kCarry, kCarry,
    kCarry | kTooLarge, kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000 | kSurrogate, kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000};
// By the high half of the byte itself.
alignas(16) constexpr std::uint8_t kSecondHigh[16] = {
    kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
    kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4,
    kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,
    kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
    kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
    kTooShort, kTooShort, kTooShort, kTooShort};
}  // namespace utf8_blocks

// Where the scalar test restarts for a block that starts at i: the lead byte of a character
// the block cuts, else i (every byte before i was found well formed).
inline std::size_t Utf8BlockRestart(const unsigned char* p, std::size_t i) noexcept {
  for (std::size_t k = 1; k <= 3 && k <= i; ++k) {
    if (p[i - k] >= 0xC0) return i - k;
    if (p[i - k] < 0x80) break;
  }
  return i;
}

ORV_AVX2 std::size_t Utf8WellFormedAvx2(const unsigned char* p, std::size_t n) noexcept {
  namespace b = utf8_blocks;
  const __m256i firstHigh = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(b::kFirstHigh)));
  const __m256i firstLow = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(b::kFirstLow)));
  const __m256i secondHigh =
      _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(b::kSecondHigh)));
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  // ASCII blocks take the same way: a branch on them costs more in mixed text than it saves,
  // and a character the block before left open is found by the look-ups (a lead byte
  // followed by ASCII). Only one that the end of the data cuts is left to the scalar test.
  __m256i prev = _mm256_setzero_si256();
  std::size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i in = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    const __m256i before = _mm256_permute2x128_si256(prev, in, 0x21);
    const __m256i prev1 = _mm256_alignr_epi8(in, before, 15);
    const __m256i prev2 = _mm256_alignr_epi8(in, before, 14);
    const __m256i prev3 = _mm256_alignr_epi8(in, before, 13);
    const __m256i special = _mm256_and_si256(
        _mm256_and_si256(_mm256_shuffle_epi8(firstHigh, _mm256_and_si256(_mm256_srli_epi16(prev1, 4), nibble)),
                         _mm256_shuffle_epi8(firstLow, _mm256_and_si256(prev1, nibble))),
        _mm256_shuffle_epi8(secondHigh, _mm256_and_si256(_mm256_srli_epi16(in, 4), nibble)));
    // The second and third byte after a three- or four-byte lead are continuation bytes.
    const __m256i third = _mm256_subs_epu8(prev2, _mm256_set1_epi8(static_cast<char>(0xE0 - 0x80)));
    const __m256i fourth = _mm256_subs_epu8(prev3, _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80)));
    const __m256i must23 = _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
    const __m256i error = _mm256_xor_si256(must23, special);
    if (!_mm256_testz_si256(error, error)) break;
    prev = in;
  }
  const std::size_t start = Utf8BlockRestart(p, i);
  return start + Utf8WellFormedRuns<AsciiPrefixAvx2>(p + start, n - start);
}

ORV_AVX2 std::size_t CopyAsciiAvx2(const unsigned char* p, std::size_t n, char* w) noexcept {
  std::size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(w + i), v);
    const unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(v));
    if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
  }
  return i + CopyAsciiSse2(p + i, n - i, w + i);
}

// Classifies 32 bytes of UTF-8 at s (34 readable) as ReadWindow does for 64: false unless
// every non-ASCII byte among the first `cut` belongs to a complete two-byte (lead 0xC2-0xDF)
// or three-byte form (lead 0xE1-0xEF) inside them; then lo and hi hold the code point's bytes
// at each character start, starts those positions. A window of ASCII has starts ~0 and hi 0.
struct Window32 {
  __m256i lo;
  __m256i hi;
  std::uint32_t starts;
  unsigned cut;
};

ORV_AVX2 inline bool ReadWindow32(const unsigned char* s, Window32& win) noexcept {
  const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
  const std::uint32_t high = static_cast<std::uint32_t>(_mm256_movemask_epi8(v0));
  if (high == 0) {
    win.lo = v0;
    win.hi = _mm256_setzero_si256();
    win.starts = ~0u;
    win.cut = 32;
    return true;
  }
  // Signed bytes: continuation 0x80-0xBF, two-byte leads 0xC2-0xDF, three-byte leads 0xE1-0xEF.
  const std::uint32_t cont =
      static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(_mm256_set1_epi8(-64), v0)));
  const __m256i lead2v =
      _mm256_and_si256(_mm256_cmpgt_epi8(v0, _mm256_set1_epi8(-63)), _mm256_cmpgt_epi8(_mm256_set1_epi8(-32), v0));
  const __m256i lead3v =
      _mm256_and_si256(_mm256_cmpgt_epi8(v0, _mm256_set1_epi8(-32)), _mm256_cmpgt_epi8(_mm256_set1_epi8(-16), v0));
  const std::uint32_t lead2 = static_cast<std::uint32_t>(_mm256_movemask_epi8(lead2v));
  const std::uint32_t lead3 = static_cast<std::uint32_t>(_mm256_movemask_epi8(lead3v));
  unsigned cut = 32;
  if ((lead2 | lead3) >> 31) cut = 31;
  if ((lead3 >> 30) & 1) cut = 30;
  const std::uint32_t valid = cut == 32 ? ~0u : (1u << cut) - 1;
  const std::uint32_t leads = (lead2 | lead3) & valid;
  const std::uint32_t expected = (leads << 1) | ((lead3 & valid) << 2);
  if ((high & valid & ~cont & ~leads) != 0 || expected != (cont & valid)) return false;
  const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 1));
  const __m256i v2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 2));
  const __m256i m3f = _mm256_set1_epi8(0x3F);
  const __m256i lo2 =
      _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(v0, 6), _mm256_set1_epi8(-64)), _mm256_and_si256(v1, m3f));
  const __m256i lo3 =
      _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(v1, 6), _mm256_set1_epi8(-64)), _mm256_and_si256(v2, m3f));
  const __m256i hi2 = _mm256_and_si256(_mm256_srli_epi16(v0, 2), _mm256_set1_epi8(0x07));
  const __m256i hi3 = _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(v0, 4), _mm256_set1_epi8(-16)),
                                      _mm256_and_si256(_mm256_srli_epi16(v1, 2), _mm256_set1_epi8(0x0F)));
  win.lo = _mm256_blendv_epi8(_mm256_blendv_epi8(v0, lo2, lead2v), lo3, lead3v);
  win.hi = _mm256_or_si256(_mm256_and_si256(hi2, lead2v), _mm256_and_si256(hi3, lead3v));
  win.starts = valid & ~cont;
  win.cut = cut;
  return true;
}

// Shuffles that keep the 16-bit units of an eight-unit register whose bits are set in the key.
struct UnitCompactTable {
  alignas(16) std::uint8_t shuffle[256][16];
};

constexpr UnitCompactTable MakeUnitCompactTable() {
  UnitCompactTable t{};
  for (unsigned key = 0; key < 256; ++key) {
    unsigned k = 0;
    for (unsigned unit = 0; unit < 8; ++unit) {
      if (((key >> unit) & 1) == 0) continue;
      t.shuffle[key][k++] = static_cast<std::uint8_t>(2 * unit);
      t.shuffle[key][k++] = static_cast<std::uint8_t>(2 * unit + 1);
    }
    for (; k < 16; ++k) t.shuffle[key][k] = 0x80;
  }
  return t;
}

constexpr UnitCompactTable kUnitCompact = MakeUnitCompactTable();

// The code units (host order) of the character starts of a window, in four registers of
// eight positions each (positions 0-7, 8-15, 16-23, 24-31), each packed to its starts'
// units; counts[g] is the number kept of register g.
ORV_AVX2 inline void WindowUnits(const Window32& win, __m128i (&units)[4], unsigned (&counts)[4]) noexcept {
  const __m256i a = _mm256_unpacklo_epi8(win.lo, win.hi);  // positions 0-7 and 16-23
  const __m256i b = _mm256_unpackhi_epi8(win.lo, win.hi);  // positions 8-15 and 24-31
  const __m128i groups[4] = {_mm256_castsi256_si128(a), _mm256_castsi256_si128(b), _mm256_extracti128_si256(a, 1),
                             _mm256_extracti128_si256(b, 1)};
  for (unsigned g = 0; g < 4; ++g) {
    const unsigned key = (win.starts >> (8 * g)) & 0xFF;
    units[g] = _mm_shuffle_epi8(groups[g], _mm_load_si128(reinterpret_cast<const __m128i*>(kUnitCompact.shuffle[key])));
    counts[g] = static_cast<unsigned>(std::popcount(key));
  }
}

ORV_AVX2 char* Utf8ToBytesAvx2(const Utf8ToByteTable& t, std::string_view text, char* w) noexcept {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const std::uint16_t* blocks = t.blocks.data();
  const std::uint8_t* stage1 = t.stage1.data();
  const char substitute = t.substitute;
  const unsigned keepUnmapped = t.dropUnmapped ? 0 : 1;
  alignas(32) std::uint8_t lo[32];
  alignas(32) std::uint8_t hi[32];
  std::size_t i = 0;
  while (i + 34 <= n) {
    Window32 win;
    if (!ReadWindow32(s + i, win)) {
      // Some other form: these bytes one character at a time.
      const std::size_t stop = i + 16;
      while (i < stop) w = EncodeByteChar(t, s, n, i, w);
      continue;
    }
    if (win.starts == ~0u) {  // ASCII: a continuation byte would be no start
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(w), win.lo);
      w += 32;
      i += 32;
      continue;
    }
    _mm256_store_si256(reinterpret_cast<__m256i*>(lo), win.lo);
    _mm256_store_si256(reinterpret_cast<__m256i*>(hi), win.hi);
    std::uint32_t starts = win.starts;
    char* o = w;
    while (starts != 0) {
      const unsigned k = static_cast<unsigned>(std::countr_zero(starts));
      starts &= starts - 1;
      const std::uint16_t e = blocks[(std::size_t{stage1[hi[k]]} << 8) | lo[k]];
      *o = e != 0 ? static_cast<char>(e & 0xFF) : substitute;
      o += (e != 0) | keepUnmapped;
    }
    w = o;
    i += win.cut;
  }
  while (i < n) w = EncodeByteChar(t, s, n, i, w);
  return w;
}

// Eight code units (BMP, no surrogates) of 32-bit lanes as cells.
ORV_AVX2 inline char* StoreUnits8(__m256i u, char* w) noexcept {
  const __m256i lt80 = _mm256_cmpgt_epi32(_mm256_set1_epi32(0x80), u);
  const __m256i lt800 = _mm256_cmpgt_epi32(_mm256_set1_epi32(0x800), u);
  const __m256i m3f = _mm256_set1_epi32(0x3F);
  const __m256i c80 = _mm256_set1_epi32(0x80);
  const __m256i last = _mm256_or_si256(c80, _mm256_and_si256(u, m3f));
  const __m256i mid = _mm256_or_si256(c80, _mm256_and_si256(_mm256_srli_epi32(u, 6), m3f));
  const __m256i d3 = _mm256_or_si256(_mm256_or_si256(_mm256_set1_epi32(0xE0), _mm256_srli_epi32(u, 12)),
                                     _mm256_or_si256(_mm256_slli_epi32(mid, 8), _mm256_slli_epi32(last, 16)));
  const __m256i d2 =
      _mm256_or_si256(_mm256_or_si256(_mm256_set1_epi32(0xC0), _mm256_srli_epi32(u, 6)), _mm256_slli_epi32(last, 8));
  const __m256i d = _mm256_blendv_epi8(_mm256_blendv_epi8(d3, d2, lt800), u, lt80);
  const __m256i len = _mm256_add_epi32(_mm256_set1_epi32(3), _mm256_add_epi32(lt80, lt800));
  return StoreCells8(d, len, w);
}

ORV_AVX2 inline __m256i SwapUnits(__m256i v) noexcept {
  return _mm256_or_si256(_mm256_slli_epi16(v, 8), _mm256_srli_epi16(v, 8));
}

ORV_AVX2 std::size_t Utf16ToUtf8Avx2(const unsigned char* p, std::size_t units, std::size_t limit, bool bigEndian,
                                     bool ucs2, char*& w) noexcept {
  std::size_t i = 0;
  char* o = w;
  while (i + 16 <= units) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 2 * i));
    if (bigEndian) v = SwapUnits(v);
    const __m256i sur = _mm256_cmpeq_epi16(_mm256_and_si256(v, _mm256_set1_epi16(static_cast<short>(0xF800))),
                                           _mm256_set1_epi16(static_cast<short>(0xD800)));
    if (_mm256_movemask_epi8(sur) != 0) {
      i = Utf16Scalar(p, i, i + 16, limit, bigEndian, ucs2, o);
      continue;
    }
    if (_mm256_testz_si256(v, _mm256_set1_epi16(static_cast<short>(0xFF80)))) {
      const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(v, v), 0x08);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm256_castsi256_si128(packed));
      o += 16;
      i += 16;
      continue;
    }
    o = StoreUnits8(_mm256_cvtepu16_epi32(_mm256_castsi256_si128(v)), o);
    o = StoreUnits8(_mm256_cvtepu16_epi32(_mm256_extracti128_si256(v, 1)), o);
    i += 16;
  }
  i = Utf16Scalar(p, i, units, limit, bigEndian, ucs2, o);
  w = o;
  return i;
}

ORV_AVX2 char* Utf8ToUtf16Avx2(std::string_view text, bool bigEndian, bool ucs2, char* w) noexcept {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const __m128i swap = _mm_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
  std::size_t i = 0;
  while (i + 34 <= n) {
    Window32 win;
    if (!ReadWindow32(s + i, win)) {
      const std::size_t stop = i + 16;
      while (i < stop) w = Utf16Char(s, n, i, bigEndian, ucs2, w);
      continue;
    }
    __m128i units[4];
    unsigned counts[4];
    WindowUnits(win, units, counts);
    for (unsigned g = 0; g < 4; ++g) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(w), bigEndian ? _mm_shuffle_epi8(units[g], swap) : units[g]);
      w += 2 * counts[g];
    }
    i += win.cut;
  }
  while (i < n) w = Utf16Char(s, n, i, bigEndian, ucs2, w);
  return w;
}

ORV_AVX2 char* Utf8ToUtf32Avx2(std::string_view text, bool bigEndian, char* w) noexcept {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const __m256i swap = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 3, 2, 1, 0, 7, 6, 5, 4,
                                        11, 10, 9, 8, 15, 14, 13, 12);
  std::size_t i = 0;
  while (i + 34 <= n) {
    Window32 win;
    if (!ReadWindow32(s + i, win)) {
      const std::size_t stop = i + 16;
      while (i < stop) w = Utf32Char(s, n, i, bigEndian, w);
      continue;
    }
    __m128i units[4];
    unsigned counts[4];
    WindowUnits(win, units, counts);
    for (unsigned g = 0; g < 4; ++g) {
      __m256i u = _mm256_cvtepu16_epi32(units[g]);
      if (bigEndian) u = _mm256_shuffle_epi8(u, swap);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(w), u);
      w += 4 * counts[g];
    }
    i += win.cut;
  }
  while (i < n) w = Utf32Char(s, n, i, bigEndian, w);
  return w;
}

ORV_AVX2 char* Utf32ToUtf8Avx2(const unsigned char* p, std::size_t units, bool bigEndian, char* w) noexcept {
  const __m256i swap = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 3, 2, 1, 0, 7, 6, 5, 4,
                                        11, 10, 9, 8, 15, 14, 13, 12);
  std::size_t i = 0;
  for (; i + 8 <= units; i += 8) {
    __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 4 * i));
    if (bigEndian) u = _mm256_shuffle_epi8(u, swap);
    // Above U+FFFF or a surrogate: these units one by one.
    const __m256i wide = _mm256_cmpgt_epi32(_mm256_srli_epi32(u, 16), _mm256_setzero_si256());
    const __m256i sur = _mm256_cmpeq_epi32(_mm256_and_si256(u, _mm256_set1_epi32(0xF800)), _mm256_set1_epi32(0xD800));
    if (!_mm256_testz_si256(_mm256_or_si256(wide, sur), _mm256_or_si256(wide, sur))) {
      for (std::size_t k = i; k < i + 8; ++k) w = Utf32Unit(p + 4 * k, bigEndian, w);
      continue;
    }
    w = StoreUnits8(u, w);
  }
  for (; i < units; ++i) w = Utf32Unit(p + 4 * i, bigEndian, w);
  return w;
}

ORV_AVX2 const char* FindAvx2(const char* begin, const char* end, char a, char b, bool pair) noexcept {
  const std::size_t n = static_cast<std::size_t>(end - begin);
  const __m256i va = _mm256_set1_epi8(a);
  std::size_t i = 0;
  while (i + 128 <= n) {
    __m256i eq[4];
    for (int r = 0; r < 4; ++r)
      eq[r] = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(begin + i + 32 * r)), va);
    const __m256i any = _mm256_or_si256(_mm256_or_si256(eq[0], eq[1]), _mm256_or_si256(eq[2], eq[3]));
    if (_mm256_testz_si256(any, any)) {
      i += 128;
      continue;
    }
    for (int h = 0; h < 2; ++h, i += 64) {
      const std::uint64_t mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(eq[2 * h])) |
                                 (std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(eq[2 * h + 1]))} << 32);
      bool done = false;
      const char* hit = PickHit(begin, n, i, mask, b, pair, done);
      if (done) return hit;
    }
  }
  return FindSse2(begin + i, end, a, b, pair);
}

// ---- AVX-512 ----------------------------------------------------------------------------

ORV_AVX512 inline std::uint64_t PrefixMask(std::size_t count) noexcept {
  return count >= 64 ? ~std::uint64_t{0} : _bzhi_u64(~std::uint64_t{0}, static_cast<unsigned>(count));
}

ORV_AVX512 std::size_t AsciiPrefixAvx512(const unsigned char* p, std::size_t n) noexcept {
  for (std::size_t i = 0; i < n; i += 64) {
    const std::uint64_t valid = PrefixMask(n - i);
    const __m512i v = _mm512_maskz_loadu_epi8(valid, p + i);
    const std::uint64_t mask = _mm512_movepi8_mask(v);
    if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
  }
  return n;
}

ORV_AVX512 std::size_t CopyAsciiAvx512(const unsigned char* p, std::size_t n, char* w) noexcept {
  for (std::size_t i = 0; i < n; i += 64) {
    const std::uint64_t valid = PrefixMask(n - i);
    const __m512i v = _mm512_maskz_loadu_epi8(valid, p + i);
    _mm512_mask_storeu_epi8(w + i, valid, v);
    const std::uint64_t mask = _mm512_movepi8_mask(v);
    if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
  }
  return n;
}

// Byte patterns of the cell expansion: lane 4j+k of quarter q reads input byte 16q+j.
struct ExpandTable {
  alignas(64) std::uint8_t pick[4][64];        // byte k of cell j: plane k (0, 1 from a:b; 2, 3 from c:d)
  alignas(64) std::uint8_t spread[4][64];      // 16q + j in every byte of cell j
  alignas(64) std::uint8_t position[64];       // k
  alignas(64) std::uint8_t interleave[2][64];  // low bytes and high bytes into 16-bit units
};

constexpr ExpandTable MakeExpandTable() {
  ExpandTable t{};
  for (unsigned q = 0; q < 4; ++q) {
    for (unsigned j = 0; j < 16; ++j) {
      for (unsigned k = 0; k < 4; ++k) {
        t.pick[q][4 * j + k] = static_cast<std::uint8_t>(16 * q + j + ((k & 1) ? 64 : 0));
        t.spread[q][4 * j + k] = static_cast<std::uint8_t>(16 * q + j);
      }
    }
  }
  for (unsigned b = 0; b < 64; ++b) t.position[b] = static_cast<std::uint8_t>(b % 4);
  for (unsigned h = 0; h < 2; ++h)
    for (unsigned j = 0; j < 32; ++j) {
      t.interleave[h][2 * j] = static_cast<std::uint8_t>(32 * h + j);
      t.interleave[h][2 * j + 1] = static_cast<std::uint8_t>(64 + 32 * h + j);
    }
  return t;
}

constexpr ExpandTable kExpand = MakeExpandTable();

ORV_AVX512 inline __m512i Load64(const std::uint8_t* p) noexcept {
  return _mm512_load_si512(p);
}

// Plane lookup of 256 entries (four registers) for 64 bytes.
ORV_AVX512 inline __m512i Lookup256(const __m512i (&plane)[4], __m512i v) noexcept {
  const __m512i low = _mm512_permutex2var_epi8(plane[0], v, plane[1]);
  const __m512i high = _mm512_permutex2var_epi8(plane[2], v, plane[3]);
  return _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), low, high);
}

ORV_AVX512 char* BytesToUtf8Avx512(const ByteToUtf8Table& t, const unsigned char* p, std::size_t n, char* w) noexcept {
  __m512i planes[4][4];
  for (int k = 0; k < 4; ++k)
    for (int r = 0; r < 4; ++r) planes[k][r] = Load64(t.planes[k] + 64 * r);
  const __m512i position = Load64(kExpand.position);
  for (std::size_t i = 0; i < n; i += 64) {
    const std::size_t count = n - i < 64 ? n - i : 64;
    const std::uint64_t valid = PrefixMask(count);
    const __m512i v = _mm512_maskz_loadu_epi8(valid, p + i);
    if (t.lowIsAscii && _mm512_movepi8_mask(v) == 0) {
      _mm512_mask_storeu_epi8(w, valid, v);
      w += count;
      continue;
    }
    const __m512i b0 = Lookup256(planes[0], v);
    const __m512i b1 = Lookup256(planes[1], v);
    const __m512i b2 = Lookup256(planes[2], v);
    const __m512i len = Lookup256(planes[3], v);
    for (unsigned q = 0; q < 4 && 16 * q < count; ++q) {
      const __m512i pick = Load64(kExpand.pick[q]);
      const __m512i x = _mm512_permutex2var_epi8(b0, pick, b1);
      const __m512i y = _mm512_permutex2var_epi8(b2, pick, len);
      const __m512i cells = _mm512_mask_blend_epi8(0xCCCCCCCCCCCCCCCCULL, x, y);
      const __m512i lens = _mm512_permutexvar_epi8(Load64(kExpand.spread[q]), len);
      const std::size_t inQuarter = count - 16 * q < 16 ? count - 16 * q : 16;
      const std::uint64_t keep = _mm512_cmplt_epu8_mask(position, lens) & PrefixMask(4 * inQuarter);
      _mm512_storeu_si512(w, _mm512_maskz_compress_epi8(keep, cells));
      w += std::popcount(keep);
    }
  }
  return w;
}

// Classifies 64 bytes of UTF-8 at s (66 readable). True when every non-ASCII byte among the
// first `cut` belongs to a complete two-byte form (lead 0xC2-0xDF) or three-byte form (lead
// 0xE1-0xEF) inside them; then lo and hi hold the code point's bytes at each lead (and
// ASCII bytes as they are), starts the positions that begin characters.
struct Window {
  __m512i lo;
  __m512i hi;
  std::uint64_t starts;
  std::uint64_t leads;
  unsigned cut;
};

ORV_AVX512 inline bool ReadWindow(const unsigned char* s, Window& win) noexcept {
  const __m512i v0 = _mm512_loadu_si512(s);
  const std::uint64_t high = _mm512_movepi8_mask(v0);
  if (high == 0) {
    win.lo = v0;
    win.hi = _mm512_setzero_si512();
    win.starts = ~std::uint64_t{0};
    win.leads = 0;
    win.cut = 64;
    return true;
  }
  const std::uint64_t cont = high & _mm512_cmplt_epu8_mask(v0, _mm512_set1_epi8(static_cast<char>(0xC0)));
  const std::uint64_t lead2 =
      _mm512_cmplt_epu8_mask(_mm512_sub_epi8(v0, _mm512_set1_epi8(static_cast<char>(0xC2))), _mm512_set1_epi8(30));
  const std::uint64_t lead3 =
      _mm512_cmplt_epu8_mask(_mm512_sub_epi8(v0, _mm512_set1_epi8(static_cast<char>(0xE1))), _mm512_set1_epi8(15));
  unsigned cut = 64;
  if ((lead2 | lead3) >> 63) cut = 63;
  if ((lead3 >> 62) & 1) cut = 62;
  const std::uint64_t valid = PrefixMask(cut);
  const std::uint64_t leads = (lead2 | lead3) & valid;
  const std::uint64_t expected = (leads << 1) | ((lead3 & valid) << 2);
  if ((high & valid & ~cont & ~leads) != 0 || expected != (cont & valid)) return false;
  const __m512i v1 = _mm512_loadu_si512(s + 1);
  const __m512i v2 = _mm512_loadu_si512(s + 2);
  const __m512i m3f = _mm512_set1_epi8(0x3F);
  const __m512i lo2 = _mm512_ternarylogic_epi64(_mm512_slli_epi16(v0, 6), _mm512_set1_epi8(static_cast<char>(0xC0)),
                                                _mm512_and_si512(v1, m3f), 0xEA);  // (a & b) | c
  const __m512i lo3 = _mm512_ternarylogic_epi64(_mm512_slli_epi16(v1, 6), _mm512_set1_epi8(static_cast<char>(0xC0)),
                                                _mm512_and_si512(v2, m3f), 0xEA);
  const __m512i hi2 = _mm512_and_si512(_mm512_srli_epi16(v0, 2), _mm512_set1_epi8(0x07));
  const __m512i hi3 =
      _mm512_ternarylogic_epi64(_mm512_slli_epi16(v0, 4), _mm512_set1_epi8(static_cast<char>(0xF0)),
                                _mm512_and_si512(_mm512_srli_epi16(v1, 2), _mm512_set1_epi8(0x0F)), 0xEA);
  win.lo = _mm512_mask_blend_epi8(lead3, _mm512_mask_blend_epi8(lead2, v0, lo2), lo3);
  win.hi = _mm512_mask_blend_epi8(lead3, _mm512_maskz_mov_epi8(lead2, hi2), hi3);
  win.starts = valid & ~cont;
  win.leads = leads;
  win.cut = cut;
  return true;
}

ORV_AVX512 char* Utf8ToBytesAvx512(const Utf8ToByteTable& t, std::string_view text, char* w) noexcept {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const std::uint16_t* blocks = t.blocks.data();
  const std::uint8_t* stage1 = t.stage1.data();
  alignas(64) std::uint8_t lo[64];
  alignas(64) std::uint8_t hi[64];
  std::size_t i = 0;
  while (i + 66 <= n) {
    Window win;
    if (!ReadWindow(s + i, win)) {
      const std::size_t stop = i + 16;
      while (i < stop) w = EncodeByteChar(t, s, n, i, w);
      continue;
    }
    const unsigned count = static_cast<unsigned>(std::popcount(win.starts));
    const __m512i clo = _mm512_maskz_compress_epi8(win.starts, win.lo);
    if (win.leads == 0) {
      _mm512_storeu_si512(w, clo);
      w += count;
      i += win.cut;
      continue;
    }
    _mm512_store_si512(lo, clo);
    _mm512_store_si512(hi, _mm512_maskz_compress_epi8(win.starts, win.hi));
    std::uint64_t others = _pext_u64(win.leads, win.starts);
    std::uint64_t unmapped = 0;
    while (others != 0) {
      const unsigned k = static_cast<unsigned>(std::countr_zero(others));
      others &= others - 1;
      const std::uint16_t e = blocks[(std::size_t{stage1[hi[k]]} << 8) | lo[k]];
      lo[k] = e != 0 ? static_cast<std::uint8_t>(e) : static_cast<std::uint8_t>(t.substitute);
      unmapped |= std::uint64_t{e == 0} << k;
    }
    __m512i out = _mm512_load_si512(lo);
    unsigned written = count;
    if (t.dropUnmapped && unmapped != 0) {
      out = _mm512_maskz_compress_epi8(~unmapped, out);
      written -= static_cast<unsigned>(std::popcount(unmapped));
    }
    _mm512_storeu_si512(w, out);
    w += written;
    i += win.cut;
  }
  while (i < n) w = EncodeByteChar(t, s, n, i, w);
  return w;
}

// Sixteen code units (BMP, no surrogates) of 32-bit lanes as UTF-8.
ORV_AVX512 inline char* StoreUnits16(__m512i u, __m512i position, char* o) noexcept {
  const __mmask16 lt80 = _mm512_cmplt_epu32_mask(u, _mm512_set1_epi32(0x80));
  const __mmask16 lt800 = _mm512_cmplt_epu32_mask(u, _mm512_set1_epi32(0x800));
  const __m512i m3f = _mm512_set1_epi32(0x3F);
  const __m512i c80 = _mm512_set1_epi32(0x80);
  const __m512i last = _mm512_or_si512(c80, _mm512_and_si512(u, m3f));
  const __m512i mid = _mm512_or_si512(c80, _mm512_and_si512(_mm512_srli_epi32(u, 6), m3f));
  const __m512i d3 = _mm512_or_si512(_mm512_or_si512(_mm512_set1_epi32(0xE0), _mm512_srli_epi32(u, 12)),
                                     _mm512_or_si512(_mm512_slli_epi32(mid, 8), _mm512_slli_epi32(last, 16)));
  const __m512i d2 =
      _mm512_or_si512(_mm512_or_si512(_mm512_set1_epi32(0xC0), _mm512_srli_epi32(u, 6)), _mm512_slli_epi32(last, 8));
  const __m512i d = _mm512_mask_blend_epi32(lt80, _mm512_mask_blend_epi32(lt800, d3, d2), u);
  __m512i len = _mm512_set1_epi32(0x03030303);
  len = _mm512_mask_sub_epi32(len, lt800, len, _mm512_set1_epi32(0x01010101));
  len = _mm512_mask_sub_epi32(len, lt80, len, _mm512_set1_epi32(0x01010101));
  const std::uint64_t keep = _mm512_cmplt_epu8_mask(position, len);
  _mm512_storeu_si512(o, _mm512_maskz_compress_epi8(keep, d));
  return o + std::popcount(keep);
}

ORV_AVX512 std::size_t Utf16ToUtf8Avx512(const unsigned char* p, std::size_t units, std::size_t limit, bool bigEndian,
                                         bool ucs2, char*& w) noexcept {
  std::size_t i = 0;
  char* o = w;
  const __m512i position = Load64(kExpand.position);
  const __m512i swap =
      _mm512_set_epi64(0x0E0F0C0D0A0B0809LL, 0x0607040502030001LL, 0x0E0F0C0D0A0B0809LL, 0x0607040502030001LL,
                       0x0E0F0C0D0A0B0809LL, 0x0607040502030001LL, 0x0E0F0C0D0A0B0809LL, 0x0607040502030001LL);
  while (i + 32 <= units) {
    __m512i v = _mm512_loadu_si512(p + 2 * i);
    if (bigEndian) v = _mm512_shuffle_epi8(v, swap);
    const __mmask32 sur = _mm512_cmpeq_epi16_mask(_mm512_and_si512(v, _mm512_set1_epi16(static_cast<short>(0xF800))),
                                                  _mm512_set1_epi16(static_cast<short>(0xD800)));
    if (sur != 0) {
      i = Utf16Scalar(p, i, i + 32, limit, bigEndian, ucs2, o);
      continue;
    }
    if (_mm512_test_epi16_mask(v, _mm512_set1_epi16(static_cast<short>(0xFF80))) == 0) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), _mm512_cvtepi16_epi8(v));
      o += 32;
      i += 32;
      continue;
    }
    o = StoreUnits16(_mm512_cvtepu16_epi32(_mm512_castsi512_si256(v)), position, o);
    o = StoreUnits16(_mm512_cvtepu16_epi32(_mm512_extracti64x4_epi64(v, 1)), position, o);
    i += 32;
  }
  w = o;
  if (i >= units) return i;  // a pair read past the stated units
  return Utf16ToUtf8Avx2(p + 2 * i, units - i, limit - i, bigEndian, ucs2, w) + i;
}

ORV_AVX512 char* Utf8ToUtf16Avx512(std::string_view text, bool bigEndian, bool ucs2, char* w) noexcept {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const __m512i first = Load64(kExpand.interleave[0]);
  const __m512i second = Load64(kExpand.interleave[1]);
  std::size_t i = 0;
  while (i + 66 <= n) {
    Window win;
    if (!ReadWindow(s + i, win)) {
      const std::size_t stop = i + 16;
      while (i < stop) w = Utf16Char(s, n, i, bigEndian, ucs2, w);
      continue;
    }
    const unsigned count = static_cast<unsigned>(std::popcount(win.starts));
    const __m512i clo = _mm512_maskz_compress_epi8(win.starts, win.lo);
    const __m512i chi = _mm512_maskz_compress_epi8(win.starts, win.hi);
    // Big-endian units take the high byte first.
    const __m512i a = bigEndian ? chi : clo;
    const __m512i b = bigEndian ? clo : chi;
    _mm512_storeu_si512(w, _mm512_permutex2var_epi8(a, first, b));
    if (count > 32) _mm512_storeu_si512(w + 64, _mm512_permutex2var_epi8(a, second, b));
    w += 2 * count;
    i += win.cut;
  }
  return Utf8ToUtf16Avx2(text.substr(i), bigEndian, ucs2, w);
}

ORV_AVX512 char* Utf8ToUtf32Avx512(std::string_view text, bool bigEndian, char* w) noexcept {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const __m512i first = Load64(kExpand.interleave[0]);
  const __m512i second = Load64(kExpand.interleave[1]);
  const __m512i swap = _mm512_set4_epi32(0x0C0D0E0F, 0x08090A0B, 0x04050607, 0x00010203);
  std::size_t i = 0;
  while (i + 66 <= n) {
    Window win;
    if (!ReadWindow(s + i, win)) {
      const std::size_t stop = i + 16;
      while (i < stop) w = Utf32Char(s, n, i, bigEndian, w);
      continue;
    }
    const unsigned count = static_cast<unsigned>(std::popcount(win.starts));
    const __m512i clo = _mm512_maskz_compress_epi8(win.starts, win.lo);
    const __m512i chi = _mm512_maskz_compress_epi8(win.starts, win.hi);
    const __m512i units[2] = {_mm512_permutex2var_epi8(clo, first, chi), _mm512_permutex2var_epi8(clo, second, chi)};
    for (unsigned q = 0; 16 * q < count; ++q) {
      const __m256i half =
          q % 2 == 0 ? _mm512_castsi512_si256(units[q / 2]) : _mm512_extracti64x4_epi64(units[q / 2], 1);
      __m512i u = _mm512_cvtepu16_epi32(half);
      if (bigEndian) u = _mm512_shuffle_epi8(u, swap);
      _mm512_storeu_si512(w + 64 * q, u);
    }
    w += 4 * count;
    i += win.cut;
  }
  return Utf8ToUtf32Avx2(text.substr(i), bigEndian, w);
}

ORV_AVX512 char* Utf32ToUtf8Avx512(const unsigned char* p, std::size_t units, bool bigEndian, char* w) noexcept {
  const __m512i position = Load64(kExpand.position);
  const __m512i swap = _mm512_set4_epi32(0x0C0D0E0F, 0x08090A0B, 0x04050607, 0x00010203);
  std::size_t i = 0;
  for (; i + 16 <= units; i += 16) {
    __m512i u = _mm512_loadu_si512(p + 4 * i);
    if (bigEndian) u = _mm512_shuffle_epi8(u, swap);
    const __mmask16 odd =
        _mm512_cmpgt_epu32_mask(u, _mm512_set1_epi32(0xFFFF)) |
        _mm512_cmpeq_epi32_mask(_mm512_and_si512(u, _mm512_set1_epi32(0xF800)), _mm512_set1_epi32(0xD800));
    if (odd != 0) {
      for (std::size_t k = i; k < i + 16; ++k) w = Utf32Unit(p + 4 * k, bigEndian, w);
      continue;
    }
    w = StoreUnits16(u, position, w);
  }
  return Utf32ToUtf8Avx2(p + 4 * i, units - i, bigEndian, w);
}

ORV_AVX512 const char* FindAvx512(const char* begin, const char* end, char a, char b, bool pair) noexcept {
  const std::size_t n = static_cast<std::size_t>(end - begin);
  const __m512i va = _mm512_set1_epi8(a);
  std::size_t i = 0;
  while (i + 256 <= n) {
    std::uint64_t mask[4];
    for (int r = 0; r < 4; ++r) mask[r] = _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(begin + i + 64 * r), va);
    if ((mask[0] | mask[1] | mask[2] | mask[3]) == 0) {
      i += 256;
      continue;
    }
    for (int r = 0; r < 4; ++r, i += 64) {
      bool done = false;
      const char* hit = PickHit(begin, n, i, mask[r], b, pair, done);
      if (done) return hit;
    }
  }
  return FindAvx2(begin + i, end, a, b, pair);
}

#endif  // __x86_64__

#if defined(__x86_64__)
ORV_AVX2 inline __m256i Load32(const char* p) noexcept {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
ORV_AVX2 inline void Store32(char* o, __m256i v) noexcept {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), v);
}

ORV_AVX2 const char* FindLineBreakAvx2(const char* begin, const char* end, unsigned kinds) noexcept {
  const std::size_t n = static_cast<std::size_t>(end - begin);
  const SingleTargets t = TargetsOf(kinds);
  __m256i single[5];
  for (int k = 0; k < 5; ++k) single[k] = _mm256_set1_epi8(t.bytes[k]);
  const bool nel = (kinds & kFindNel) != 0;
  const bool ls = (kinds & kFindLs) != 0;
  const bool ps = (kinds & kFindPs) != 0;
  std::size_t i = 0;
  for (; i + 34 <= n; i += 32) {
    const __m256i v0 = Load32(begin + i);
    __m256i hit = _mm256_setzero_si256();
    if (t.any)
      for (int k = 0; k < 5; ++k) hit = _mm256_or_si256(hit, _mm256_cmpeq_epi8(v0, single[k]));
    if (nel || ls || ps) {
      const __m256i v1 = Load32(begin + i + 1);
      if (nel)
        hit = _mm256_or_si256(hit, _mm256_and_si256(_mm256_cmpeq_epi8(v0, _mm256_set1_epi8('\xC2')),
                                                    _mm256_cmpeq_epi8(v1, _mm256_set1_epi8('\x85'))));
      if (ls || ps) {
        const __m256i e2 = _mm256_and_si256(_mm256_cmpeq_epi8(v0, _mm256_set1_epi8('\xE2')),
                                            _mm256_cmpeq_epi8(v1, _mm256_set1_epi8('\x80')));
        if (!_mm256_testz_si256(e2, e2)) {
          const __m256i v2 = Load32(begin + i + 2);
          __m256i third = _mm256_setzero_si256();
          if (ls) third = _mm256_or_si256(third, _mm256_cmpeq_epi8(v2, _mm256_set1_epi8('\xA8')));
          if (ps) third = _mm256_or_si256(third, _mm256_cmpeq_epi8(v2, _mm256_set1_epi8('\xA9')));
          hit = _mm256_or_si256(hit, _mm256_and_si256(e2, third));
        }
      }
    }
    const unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(hit));
    if (mask != 0) return begin + i + std::countr_zero(mask);
  }
  return FindLineBreakSse2(begin + i, end, kinds);
}

ORV_AVX512 const char* FindLineBreakAvx512(const char* begin, const char* end, unsigned kinds) noexcept {
  const std::size_t n = static_cast<std::size_t>(end - begin);
  const SingleTargets t = TargetsOf(kinds);
  __m512i single[5];
  for (int k = 0; k < 5; ++k) single[k] = _mm512_set1_epi8(t.bytes[k]);
  const bool nel = (kinds & kFindNel) != 0;
  const bool ls = (kinds & kFindLs) != 0;
  const bool ps = (kinds & kFindPs) != 0;
  std::size_t i = 0;
  for (; i + 66 <= n; i += 64) {
    const __m512i v0 = _mm512_loadu_si512(begin + i);
    std::uint64_t hit = 0;
    if (t.any)
      for (int k = 0; k < 5; ++k) hit |= _mm512_cmpeq_epi8_mask(v0, single[k]);
    if (nel || ls || ps) {
      const __m512i v1 = _mm512_loadu_si512(begin + i + 1);
      if (nel)
        hit |=
            _mm512_cmpeq_epi8_mask(v0, _mm512_set1_epi8('\xC2')) & _mm512_cmpeq_epi8_mask(v1, _mm512_set1_epi8('\x85'));
      if (ls || ps) {
        const std::uint64_t e2 =
            _mm512_cmpeq_epi8_mask(v0, _mm512_set1_epi8('\xE2')) & _mm512_cmpeq_epi8_mask(v1, _mm512_set1_epi8('\x80'));
        if (e2 != 0) {
          const __m512i v2 = _mm512_loadu_si512(begin + i + 2);
          std::uint64_t third = 0;
          if (ls) third |= _mm512_cmpeq_epi8_mask(v2, _mm512_set1_epi8('\xA8'));
          if (ps) third |= _mm512_cmpeq_epi8_mask(v2, _mm512_set1_epi8('\xA9'));
          hit |= e2 & third;
        }
      }
    }
    if (hit != 0) return begin + i + std::countr_zero(hit);
  }
  return FindLineBreakAvx2(begin + i, end, kinds);
}
#endif

// ---- Separator replacement --------------------------------------------------------------

using FindFn = const char* (*)(const char*, const char*, char, char, bool) noexcept;

template <FindFn Find>
const char* FindOccurrence(const char* begin, const char* end, std::string_view from) noexcept {
  const std::size_t m = from.size();
  if (m == 1) return Find(begin, end, from[0], 0, false);
  while (static_cast<std::size_t>(end - begin) >= m) {
    const char* hit = Find(begin, end, from[0], from[1], true);
    if (hit == nullptr) return nullptr;
    if (m == 2) return hit;
    if (static_cast<std::size_t>(end - hit) < m) return nullptr;
    if (std::memcmp(hit + 2, from.data() + 2, m - 2) == 0) return hit;
    begin = hit + 1;
  }
  return nullptr;
}

template <FindFn Find>
const char* ReplaceWith(const char* p, const char* stop, const char* end, std::string_view from, std::string_view to,
                        char*& w, std::int64_t& count) noexcept {
  const std::size_t m = from.size();
  // Occurrences that start before stop may end up to m - 1 bytes after it.
  const char* searchEnd = static_cast<std::size_t>(end - stop) > m - 1 ? stop + (m - 1) : end;
  char* o = w;
  while (p < stop) {
    const char* hit = FindOccurrence<Find>(p, searchEnd, from);
    if (hit == nullptr) break;
    std::memcpy(o, p, static_cast<std::size_t>(hit - p));
    o += hit - p;
    if (!to.empty()) std::memcpy(o, to.data(), to.size());
    o += to.size();
    p = hit + m;
    ++count;
  }
  if (p < stop) {
    std::memcpy(o, p, static_cast<std::size_t>(stop - p));
    o += stop - p;
    p = stop;
  }
  w = o;
  return p;
}

#if defined(__x86_64__)
// Separators of one or two bytes replaced by up to 16 bytes, a block of input bytes a step:
// the block is stored whole, and at each occurrence the replacement is stored and the rest of
// the block stored again after it. Needs two blocks and a byte readable from the block start.

ORV_AVX2 const char* ReplaceAvx2(const char* p, const char* stop, const char* end, std::string_view from,
                                 std::string_view to, char*& w, std::int64_t& count) noexcept {
  const std::size_t m = from.size();
  if (m > 2 || to.size() > 16) return ReplaceWith<FindAvx2>(p, stop, end, from, to, w, count);
  alignas(16) char toBytes[16] = {};
  std::memcpy(toBytes, to.data(), to.size());
  const __m128i toVector = _mm_load_si128(reinterpret_cast<const __m128i*>(toBytes));
  const std::size_t toSize = to.size();
  const __m256i a = _mm256_set1_epi8(from[0]);
  const __m256i b = _mm256_set1_epi8(m == 2 ? from[1] : 0);
  char* o = w;
  while (end - p >= 65 && stop - p >= 32) {
    const __m256i v = Load32(p);
    __m256i eq = _mm256_cmpeq_epi8(v, a);
    if (m == 2) eq = _mm256_and_si256(eq, _mm256_cmpeq_epi8(Load32(p + 1), b));
    std::uint32_t hits = static_cast<std::uint32_t>(_mm256_movemask_epi8(eq));
    Store32(o, v);
    std::size_t pos = 0;  // input bytes of the block before pos are done; o is where pos goes
    while (hits != 0) {
      const std::size_t k = static_cast<std::size_t>(std::countr_zero(hits));
      o += k - pos;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o), toVector);
      o += toSize;
      pos = k + m;
      ++count;
      Store32(o, Load32(p + pos));
      hits &= pos >= 32 ? 0u : ~0u << pos;  // occurrences never overlap
    }
    if (pos < 32) {
      o += 32 - pos;
      pos = 32;
    }
    p += pos;
  }
  w = o;
  return ReplaceWith<FindAvx2>(p, stop, end, from, to, w, count);
}

ORV_AVX512 const char* ReplaceAvx512(const char* p, const char* stop, const char* end, std::string_view from,
                                     std::string_view to, char*& w, std::int64_t& count) noexcept {
  const std::size_t m = from.size();
  if (m > 2 || to.size() > 16) return ReplaceWith<FindAvx512>(p, stop, end, from, to, w, count);
  alignas(16) char toBytes[16] = {};
  std::memcpy(toBytes, to.data(), to.size());
  const __m128i toVector = _mm_load_si128(reinterpret_cast<const __m128i*>(toBytes));
  const std::size_t toSize = to.size();
  const __m512i a = _mm512_set1_epi8(from[0]);
  const __m512i b = _mm512_set1_epi8(m == 2 ? from[1] : 0);
  char* o = w;
  while (end - p >= 129 && stop - p >= 64) {
    const __m512i v = _mm512_loadu_si512(p);
    std::uint64_t hits = _mm512_cmpeq_epi8_mask(v, a);
    if (m == 2) hits &= _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p + 1), b);
    _mm512_storeu_si512(o, v);
    std::size_t pos = 0;
    while (hits != 0) {
      const std::size_t k = static_cast<std::size_t>(std::countr_zero(hits));
      o += k - pos;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o), toVector);
      o += toSize;
      pos = k + m;
      ++count;
      _mm512_storeu_si512(o, _mm512_loadu_si512(p + pos));
      hits &= pos >= 64 ? 0 : ~std::uint64_t{0} << pos;
    }
    if (pos < 64) {
      o += 64 - pos;
      pos = 64;
    }
    p += pos;
  }
  w = o;
  return ReplaceWith<FindAvx512>(p, stop, end, from, to, w, count);
}
#endif

// ---- Dispatch ---------------------------------------------------------------------------

struct KernelSet {
  std::size_t (*asciiPrefix)(const unsigned char*, std::size_t) noexcept;
  std::size_t (*copyAscii)(const unsigned char*, std::size_t, char*) noexcept;
  char* (*bytesToUtf8)(const ByteToUtf8Table&, const unsigned char*, std::size_t, char*) noexcept;
  char* (*utf8ToBytes)(const Utf8ToByteTable&, std::string_view, char*) noexcept;
  std::size_t (*utf16ToUtf8)(const unsigned char*, std::size_t, std::size_t, bool, bool, char*&) noexcept;
  char* (*utf8ToUtf16)(std::string_view, bool, bool, char*) noexcept;
  const char* (*find)(const char*, const char*, char, char, bool) noexcept;
  const char* (*findLineBreak)(const char*, const char*, unsigned) noexcept;
  char* (*utf8ToUtf32)(std::string_view, bool, char*) noexcept;
  char* (*utf32ToUtf8)(const unsigned char*, std::size_t, bool, char*) noexcept;
  const char* (*replace)(const char*, const char*, const char*, std::string_view, std::string_view, char*&,
                         std::int64_t&) noexcept;
  std::size_t (*utf8WellFormed)(const unsigned char*, std::size_t) noexcept;
};

constexpr KernelSet kPortable{AsciiPrefixPortable,
                              CopyAsciiPortable,
                              BytesToUtf8Portable,
                              Utf8ToBytesRuns<CopyAsciiPortable>,
                              Utf16ToUtf8Portable,
                              Utf8ToUtf16Portable,
                              FindPortable,
                              FindLineBreakPortable,
                              Utf8ToUtf32Portable,
                              Utf32ToUtf8Portable,
                              ReplaceWith<FindPortable>,
                              Utf8WellFormedRuns<AsciiPrefixPortable>};
#if defined(__x86_64__)
constexpr KernelSet kSse2{AsciiPrefixSse2,
                          CopyAsciiSse2,
                          BytesToUtf8Sse2,
                          Utf8ToBytesRuns<CopyAsciiSse2>,
                          Utf16ToUtf8Sse2,
                          Utf8ToUtf16Sse2,
                          FindSse2,
                          FindLineBreakSse2,
                          Utf8ToUtf32Portable,
                          Utf32ToUtf8Portable,
                          ReplaceWith<FindSse2>,
                          Utf8WellFormedRuns<AsciiPrefixSse2>};
// AVX2 decodes single-byte pages with the SSE2 loop: gathers of the cells were slower than
// reading them one by one, and wider ASCII blocks are rarer in mixed text.
constexpr KernelSet kAvx2{AsciiPrefixAvx2, CopyAsciiAvx2,   BytesToUtf8Sse2, Utf8ToBytesAvx2,
                          Utf16ToUtf8Avx2, Utf8ToUtf16Avx2, FindAvx2,        FindLineBreakAvx2,
                          Utf8ToUtf32Avx2, Utf32ToUtf8Avx2, ReplaceAvx2,
                          Utf8WellFormedAvx2};
constexpr KernelSet kAvx512{AsciiPrefixAvx512, CopyAsciiAvx512,   BytesToUtf8Avx512, Utf8ToBytesAvx512,
                            Utf16ToUtf8Avx512, Utf8ToUtf16Avx512, FindAvx512,        FindLineBreakAvx512,
                            Utf8ToUtf32Avx512, Utf32ToUtf8Avx512, ReplaceAvx512,
                            Utf8WellFormedAvx2};
#endif

const KernelSet& SetOf(Isa level) noexcept {
#if defined(__x86_64__)
  switch (level) {
    case Isa::Sse2:
      return kSse2;
    case Isa::Avx2:
      return kAvx2;
    case Isa::Avx512:
      return kAvx512;
    case Isa::Portable:
      break;
  }
#endif
  return kPortable;
}

Isa DetectIsa() noexcept {
#if defined(__x86_64__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
      __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2"))
    return Isa::Avx512;
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2")) return Isa::Avx2;
  return Isa::Sse2;
#else
  return Isa::Portable;
#endif
}

Isa StartIsa() noexcept {
  const Isa best = MachineIsa();
  const char* env = std::getenv("ORVALIS_ISA");
  if (env == nullptr) return best;
  const std::string_view name(env);
  for (Isa level : {Isa::Portable, Isa::Sse2, Isa::Avx2, Isa::Avx512})
    if (name == IsaName(level)) return level < best ? level : best;
  return best;
}

// Constant-initialised, so that kernels called during other files' static initialisation
// find the set too.
std::atomic<Isa> gActive{Isa::Portable};
std::atomic<const KernelSet*> gSet{nullptr};

const KernelSet& Start() noexcept {
  const Isa level = StartIsa();
  gActive.store(level);
  const KernelSet* set = &SetOf(level);
  gSet.store(set);
  return *set;
}

inline const KernelSet& Active() noexcept {
  const KernelSet* set = gSet.load(std::memory_order_relaxed);
  return set != nullptr ? *set : Start();
}

}  // namespace

Isa MachineIsa() noexcept {
  static const Isa level = DetectIsa();
  return level;
}

Isa ActiveIsa() noexcept {
  Active();
  return gActive.load();
}

Isa UseIsa(Isa level) noexcept {
  if (level > MachineIsa()) level = MachineIsa();
  gActive.store(level);
  gSet.store(&SetOf(level));
  return level;
}

std::string_view IsaName(Isa level) noexcept {
  switch (level) {
    case Isa::Portable:
      return "portable";
    case Isa::Sse2:
      return "sse2";
    case Isa::Avx2:
      return "avx2";
    case Isa::Avx512:
      return "avx512";
  }
  return "portable";
}

std::size_t AsciiPrefixLength(const unsigned char* p, std::size_t n) noexcept {
  return Active().asciiPrefix(p, n);
}

std::size_t CopyAsciiPrefix(const unsigned char* p, std::size_t n, char* w) noexcept {
  return Active().copyAscii(p, n, w);
}

void BuildByteToUtf8Table(const std::uint32_t (&cells)[256], ByteToUtf8Table& table) noexcept {
  table.lowIsAscii = true;
  for (unsigned b = 0; b < 256; ++b) {
    const std::uint32_t cell = cells[b];
    table.cells[b] = cell;
    for (unsigned k = 0; k < 3; ++k) table.planes[k][b] = static_cast<std::uint8_t>(cell >> (8 * k));
    table.planes[3][b] = static_cast<std::uint8_t>(cell >> 24);
    if (b < 0x80 && cell != (b | (1u << 24))) table.lowIsAscii = false;
  }
}

char* BytesToUtf8(const ByteToUtf8Table& table, const unsigned char* p, std::size_t n, char* w) noexcept {
  return Active().bytesToUtf8(table, p, n, w);
}

void InitUtf8ToByteTable(Utf8ToByteTable& table, char substitute, bool dropUnmapped) {
  table.substitute = substitute;
  table.dropUnmapped = dropUnmapped;
  table.stage1.fill(0);
  table.blocks.assign(256, 0);
  for (char32_t c = 0; c < 0x80; ++c) SetUtf8ToByte(table, c, static_cast<std::uint8_t>(c));
}

void SetUtf8ToByte(Utf8ToByteTable& table, char32_t cp, std::uint8_t byte) {
  if (cp > 0xFFFF) return;
  std::uint8_t& block = table.stage1[cp >> 8];
  if (block == 0) {
    block = static_cast<std::uint8_t>(table.blocks.size() / 256);
    table.blocks.resize(table.blocks.size() + 256, 0);
  }
  table.blocks[(std::size_t{block} << 8) | (cp & 0xFF)] = static_cast<std::uint16_t>(0x100 | byte);
}

char* Utf8ToBytes(const Utf8ToByteTable& table, std::string_view text, char* w) noexcept {
  return Active().utf8ToBytes(table, text, w);
}

std::size_t Utf16ToUtf8(const unsigned char* p, std::size_t units, std::size_t limit, bool bigEndian, bool ucs2,
                        char*& w) noexcept {
  return Active().utf16ToUtf8(p, units, limit, bigEndian, ucs2, w);
}

char* Utf8ToUtf16(std::string_view text, bool bigEndian, bool ucs2, char* w) noexcept {
  return Active().utf8ToUtf16(text, bigEndian, ucs2, w);
}

const char* FindByteOrPair(const char* begin, const char* end, char a, char b, bool pair) noexcept {
  return Active().find(begin, end, a, b, pair);
}

const char* FindLineBreakChar(const char* begin, const char* end, unsigned kinds) noexcept {
  return Active().findLineBreak(begin, end, kinds);
}

char* Utf8ToUtf32(std::string_view text, bool bigEndian, char* w) noexcept {
  return Active().utf8ToUtf32(text, bigEndian, w);
}

char* Utf32ToUtf8(const unsigned char* p, std::size_t units, bool bigEndian, char* w) noexcept {
  return Active().utf32ToUtf8(p, units, bigEndian, w);
}

const char* ReplaceSeparators(const char* p, const char* stop, const char* end, std::string_view from,
                              std::string_view to, char*& w, std::int64_t& count) noexcept {
  return Active().replace(p, stop, end, from, to, w, count);
}

std::size_t Utf8WellFormedLength(const unsigned char* p, std::size_t n) noexcept {
  return Active().utf8WellFormed(p, n);
}

}  // namespace orv::kernels
