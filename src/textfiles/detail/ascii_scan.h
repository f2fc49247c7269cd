// Fast scans for runs of ASCII bytes, shared by the decoders, encoders and detection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orv::textfiles::detail {

// Number of leading bytes of p[0..n) that are below 0x80.
inline std::size_t AsciiPrefixLength(const unsigned char* p, std::size_t n) noexcept {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(v));
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
  }
#else
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (w & 0x8080808080808080ULL) break;
  }
#endif
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

// Copies the leading bytes of p[0..n) that are below 0x80 to w and returns their number.
// It may write further bytes of p after them, but never more than n bytes in all.
inline std::size_t CopyAsciiPrefix(const unsigned char* p, std::size_t n, char* w) noexcept {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(w + i), v);
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(v));
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
  }
#endif
  while (i < n && p[i] < 0x80) {
    w[i] = static_cast<char>(p[i]);
    ++i;
  }
  return i;
}

}  // namespace orv::textfiles::detail
