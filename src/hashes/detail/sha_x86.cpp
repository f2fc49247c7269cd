#include "hashes/detail/sha_x86.h"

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

namespace {

alignas(16) constexpr std::uint32_t kSha256K[64] = {
    0x428A2F98, 0x71374491, 0xB5C0FBCF, 0xE9B5DBA5, 0x3956C25B, 0x59F111F1, 0x923F82A4, 0xAB1C5ED5,
    0xD807AA98, 0x12835B01, 0x243185BE, 0x550C7DC3, 0x72BE5D74, 0x80DEB1FE, 0x9BDC06A7, 0xC19BF174,
    0xE49B69C1, 0xEFBE4786, 0x0FC19DC6, 0x240CA1CC, 0x2DE92C6F, 0x4A7484AA, 0x5CB0A9DC, 0x76F988DA,
    0x983E5152, 0xA831C66D, 0xB00327C8, 0xBF597FC7, 0xC6E00BF3, 0xD5A79147, 0x06CA6351, 0x14292967,
    0x27B70A85, 0x2E1B2138, 0x4D2C6DFC, 0x53380D13, 0x650A7354, 0x766A0ABB, 0x81C2C92E, 0x92722C85,
    0xA2BFE8A1, 0xA81A664B, 0xC24B8B70, 0xC76C51A3, 0xD192E819, 0xD6990624, 0xF40E3585, 0x106AA070,
    0x19A4C116, 0x1E376C08, 0x2748774C, 0x34B0BCB5, 0x391C0CB3, 0x4ED8AA4A, 0x5B9CCA4F, 0x682E6FF3,
    0x748F82EE, 0x78A5636F, 0x84C87814, 0x8CC70208, 0x90BEFFFA, 0xA4506CEB, 0xBEF9A3F7, 0xC67178F2,
};

}  // namespace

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
