#include "textproc/detail/find_bytes.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orv::detail {

std::size_t FindBytes(std::string_view hay, std::string_view needle, std::size_t from) {
  const std::size_t n = needle.size();
  if (n == 0 || from > hay.size() || n > hay.size() - from) return std::string_view::npos;
  const char* s = hay.data() + from;
  const std::size_t len = hay.size() - from;
  if (n == 1) {
    const void* p = std::memchr(s, needle[0], len);
    return p ? static_cast<std::size_t>(static_cast<const char*>(p) - hay.data()) : std::string_view::npos;
  }
  std::size_t i = 0;
#if defined(__SSE2__)
  // Blocks of 16 candidate starts whose first and last bytes both fit; the rest is compared.
  const __m128i first = _mm_set1_epi8(needle[0]);
  const __m128i last = _mm_set1_epi8(needle[n - 1]);
  for (; i + n - 1 + 16 <= len; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + n - 1));
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
    while (mask) {
      const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
      if (std::memcmp(s + i + bit + 1, needle.data() + 1, n - 2) == 0) return from + i + bit;
      mask &= mask - 1;
    }
  }
#endif
  const void* p = memmem(s + i, len - i, needle.data(), n);
  return p ? static_cast<std::size_t>(static_cast<const char*>(p) - hay.data()) : std::string_view::npos;
}

namespace {

inline unsigned char Lower(unsigned char b) { return b >= 'A' && b <= 'Z' ? b + 32 : b; }
inline unsigned char Upper(unsigned char b) { return b >= 'a' && b <= 'z' ? b - 32 : b; }

bool EqualNoCase(const char* s, const char* lowerNeedle, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k)
    if (Lower(static_cast<unsigned char>(s[k])) != static_cast<unsigned char>(lowerNeedle[k])) return false;
  return true;
}

}  // namespace

std::size_t FindBytesAsciiNoCase(std::string_view hay, std::string_view lowerNeedle, std::size_t from) {
  const std::size_t n = lowerNeedle.size();
  if (n == 0 || from > hay.size() || n > hay.size() - from) return std::string_view::npos;
  const char* s = hay.data() + from;
  const std::size_t len = hay.size() - from;
  const auto f = static_cast<unsigned char>(lowerNeedle[0]);
  const auto l = static_cast<unsigned char>(lowerNeedle[n - 1]);
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i f1 = _mm_set1_epi8(static_cast<char>(f)), f2 = _mm_set1_epi8(static_cast<char>(Upper(f)));
  const __m128i l1 = _mm_set1_epi8(static_cast<char>(l)), l2 = _mm_set1_epi8(static_cast<char>(Upper(l)));
  for (; i + n - 1 + 16 <= len; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + n - 1));
    const __m128i ma = _mm_or_si128(_mm_cmpeq_epi8(a, f1), _mm_cmpeq_epi8(a, f2));
    const __m128i mb = _mm_or_si128(_mm_cmpeq_epi8(b, l1), _mm_cmpeq_epi8(b, l2));
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(ma, mb)));
    while (mask) {
      const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
      if (EqualNoCase(s + i + bit, lowerNeedle.data(), n)) return from + i + bit;
      mask &= mask - 1;
    }
  }
#endif
  for (; i + n <= len; ++i)
    if (Lower(static_cast<unsigned char>(s[i])) == f && EqualNoCase(s + i, lowerNeedle.data(), n)) return from + i;
  return std::string_view::npos;
}

}  // namespace orv::detail
