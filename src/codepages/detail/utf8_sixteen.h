// Sixteen bytes of UTF-8 at once (SSE2): the classes of the bytes and the values of the two-
// and three-byte sequences among them, read as the encoders read UTF-8 (overlong forms give
// U+0000). Shared by the table encoders and the coverage test; internal to them.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstdint>

namespace orv::sbcs::detail {

// One bit per byte (bit k: byte k), from the top four bits of the bytes.
struct Utf8ByteClasses {
  unsigned high;   // 1xxxxxxx
  unsigned cont;   // 10xxxxxx
  unsigned lead2;  // 110xxxxx
  unsigned lead3;  // 1110xxxx
  unsigned lead4;  // 1111xxxx: four-byte lead bytes and 0xF8-0xFF
};

[[gnu::always_inline]] inline Utf8ByteClasses ClassifyUtf8Bytes(__m128i v) noexcept {
  const __m128i v2 = _mm_add_epi8(v, v);
  const __m128i v4 = _mm_add_epi8(v2, v2);
  const __m128i v8 = _mm_add_epi8(v4, v4);
  const auto high = static_cast<unsigned>(_mm_movemask_epi8(v));
  const auto bit6 = static_cast<unsigned>(_mm_movemask_epi8(v2));
  const auto bit5 = static_cast<unsigned>(_mm_movemask_epi8(v4));
  const auto bit4 = static_cast<unsigned>(_mm_movemask_epi8(v8));
  return {high, high & ~bit6, high & bit6 & ~bit5, high & bit6 & bit5 & ~bit4, high & bit6 & bit5 & bit4};
}

// Stores in values[k] the code point of the sequence that starts at byte k of the sixteen
// bytes v at p (p[0..17] readable): its two-byte value when byte k is 110xxxxx, else its
// three-byte value; an overlong form gives 0. Lanes of bytes that start no sequence hold
// values of no meaning.
[[gnu::always_inline]] inline void DecodeUtf8SequenceValues(const unsigned char* p, __m128i v,
                                                            std::uint16_t (&values)[16]) noexcept {
  const __m128i zero = _mm_setzero_si128();
  const __m128i n1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
  const __m128i n2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2));
  const __m128i is3 =
      _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xF0))), _mm_set1_epi8(static_cast<char>(0xE0)));
  auto half = [&](__m128i b0, __m128i c1, __m128i c2, __m128i m3) {
    const __m128i low6 = _mm_set1_epi16(0x3F);
    const __m128i t1 = _mm_and_si128(c1, low6);
    __m128i two = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(b0, _mm_set1_epi16(0x1F)), 6), t1);
    two = _mm_andnot_si128(_mm_cmpeq_epi16(_mm_and_si128(two, _mm_set1_epi16(0x780)), zero), two);
    __m128i three = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(b0, _mm_set1_epi16(0x0F)), 12),
                                 _mm_or_si128(_mm_slli_epi16(t1, 6), _mm_and_si128(c2, low6)));
    three = _mm_andnot_si128(_mm_cmpeq_epi16(_mm_and_si128(three, _mm_set1_epi16(static_cast<short>(0xF800))), zero),
                             three);
    return _mm_or_si128(_mm_and_si128(m3, three), _mm_andnot_si128(m3, two));
  };
  _mm_storeu_si128(reinterpret_cast<__m128i*>(values), half(_mm_unpacklo_epi8(v, zero), _mm_unpacklo_epi8(n1, zero),
                                                            _mm_unpacklo_epi8(n2, zero), _mm_unpacklo_epi8(is3, is3)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(values + 8),
                   half(_mm_unpackhi_epi8(v, zero), _mm_unpackhi_epi8(n1, zero), _mm_unpackhi_epi8(n2, zero),
                        _mm_unpackhi_epi8(is3, is3)));
}

}  // namespace orv::sbcs::detail

#endif
