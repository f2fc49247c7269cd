#include "hashes/detail/sha_x86.h"

#include "hashes/detail/sha256_constants.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cpuid.h>
#include <immintrin.h>

namespace orv::hashes::detail {

bool CpuHasShaExtensions() noexcept {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  const bool ssse3 = (c & (1u << 9)) != 0, sse41 = (c & (1u << 19)) != 0;
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
  const bool sha = (b & (1u << 29)) != 0;
  return ssse3 && sse41 && sha;
}

__attribute__((target("sha,sse4.1,ssse3"))) void Sha1BlocksShaNi(std::uint32_t* state, const std::uint8_t* data,
                                                                   std::size_t blocks) noexcept {
  const __m128i byteReverse = _mm_set_epi64x(0x0001020304050607LL, 0x08090A0B0C0D0E0FLL);
  __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
  __m128i e0 = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);
  __m128i e1;
  __m128i msg[4];
  for (; blocks > 0; --blocks, data += 64) {
    const __m128i abcdSave = abcd, eSave = e0;
#pragma GCC unroll 20
    for (int j = 0; j < 20; ++j) {
      __m128i& w = msg[j % 4];
      if (j < 4) w = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * j)), byteReverse);
      if (j == 0) {
        e0 = _mm_add_epi32(e0, w);
        e1 = abcd;
        abcd = _mm_sha1rnds4_epu32(abcd, e0, 0);
      } else if (j % 2 == 1) {
        e1 = _mm_sha1nexte_epu32(e1, w);
        e0 = abcd;
        // The round-function selector must be a constant.
        switch (j / 5) {
          case 0: abcd = _mm_sha1rnds4_epu32(abcd, e1, 0); break;
          case 1: abcd = _mm_sha1rnds4_epu32(abcd, e1, 1); break;
          case 2: abcd = _mm_sha1rnds4_epu32(abcd, e1, 2); break;
          default: abcd = _mm_sha1rnds4_epu32(abcd, e1, 3); break;
        }
      } else {
        e0 = _mm_sha1nexte_epu32(e0, w);
        e1 = abcd;
        switch (j / 5) {
          case 0: abcd = _mm_sha1rnds4_epu32(abcd, e0, 0); break;
          case 1: abcd = _mm_sha1rnds4_epu32(abcd, e0, 1); break;
          case 2: abcd = _mm_sha1rnds4_epu32(abcd, e0, 2); break;
          default: abcd = _mm_sha1rnds4_epu32(abcd, e0, 3); break;
        }
      }
      if (j >= 3 && j <= 18) msg[(j + 1) % 4] = _mm_sha1msg2_epu32(msg[(j + 1) % 4], w);
      if (j >= 1 && j <= 16) msg[(j + 3) % 4] = _mm_sha1msg1_epu32(msg[(j + 3) % 4], w);
      if (j >= 2 && j <= 17) msg[(j + 2) % 4] = _mm_xor_si128(msg[(j + 2) % 4], w);
    }
    // e0 holds A from before the last four rounds: its rotation plus the saved E is the new E.
    e0 = _mm_sha1nexte_epu32(e0, eSave);
    abcd = _mm_add_epi32(abcd, abcdSave);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
  state[4] = static_cast<std::uint32_t>(_mm_extract_epi32(e0, 3));
}

__attribute__((target("sha,sse4.1,ssse3"))) void Sha256BlocksShaNi(std::uint32_t* state, const std::uint8_t* data,
                                                                     std::size_t blocks) noexcept {
  const __m128i byteSwap = _mm_set_epi64x(0x0C0D0E0F08090A0BLL, 0x0405060700010203LL);
  __m128i tmp = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);      // CDAB
  __m128i state1 = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);  // EFGH
  __m128i state0 = _mm_alignr_epi8(tmp, state1, 8);                                                        // ABEF
  state1 = _mm_blend_epi16(state1, tmp, 0xF0);                                                             // CDGH
  __m128i msg[4];
  for (; blocks > 0; --blocks, data += 64) {
    const __m128i abefSave = state0, cdghSave = state1;
#pragma GCC unroll 16
    for (int j = 0; j < 16; ++j) {
      __m128i& w = msg[j % 4];
      if (j < 4) w = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * j)), byteSwap);
      __m128i m = _mm_add_epi32(w, _mm_load_si128(reinterpret_cast<const __m128i*>(kSha256K + 4 * j)));
      state1 = _mm_sha256rnds2_epu32(state1, state0, m);
      if (j >= 3 && j <= 14) {
        __m128i& next = msg[(j + 1) % 4];
        next = _mm_add_epi32(next, _mm_alignr_epi8(w, msg[(j + 3) % 4], 4));
        next = _mm_sha256msg2_epu32(next, w);
      }
      m = _mm_shuffle_epi32(m, 0x0E);
      state0 = _mm_sha256rnds2_epu32(state0, state1, m);
      if (j >= 1 && j <= 12) msg[(j + 3) % 4] = _mm_sha256msg1_epu32(msg[(j + 3) % 4], w);
    }
    state0 = _mm_add_epi32(state0, abefSave);
    state1 = _mm_add_epi32(state1, cdghSave);
  }
  tmp = _mm_shuffle_epi32(state0, 0x1B);     // FEBA
  state1 = _mm_shuffle_epi32(state1, 0xB1);  // DCHG
  state0 = _mm_blend_epi16(tmp, state1, 0xF0);  // DCBA
  state1 = _mm_alignr_epi8(state1, tmp, 8);     // HGFE
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), state0);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), state1);
}

}  // namespace orv::hashes::detail

#else

namespace orv::hashes::detail {

bool CpuHasShaExtensions() noexcept { return false; }
void Sha1BlocksShaNi(std::uint32_t*, const std::uint8_t*, std::size_t) noexcept {}
void Sha256BlocksShaNi(std::uint32_t*, const std::uint8_t*, std::size_t) noexcept {}

}  // namespace orv::hashes::detail

#endif
