#include "hashes/ripemd.h"

#include <utility>

#include "hashes/detail/bytes.h"

namespace orv {

using hashes::detail::LoadLE32;
using hashes::detail::Rotl32;
using hashes::detail::SecureZero;

namespace {

// Message word order and rotation amounts of RIPEMD-128 and -160 (their first four rounds
// are shared), left line and right line.
constexpr std::uint8_t kR[80] = {
    0, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 7,  4,  13, 1,  10, 6,  15, 3,  12, 0, 9,
    5, 2,  14, 11, 8,  3,  10, 14, 4,  9,  15, 8,  1,  2,  7,  0,  6,  13, 11, 5,  12, 1,  9,  11, 10, 0, 8,
    12, 4, 13, 3,  7,  15, 14, 5,  6,  2,  4,  0,  5,  9,  7,  12, 2,  10, 14, 1,  3,  8,  11, 6,  15, 13};
constexpr std::uint8_t kRR[80] = {
    5,  14, 7,  0, 9, 2,  11, 4,  13, 6,  15, 8,  1,  10, 3,  12, 6,  11, 3,  7,  0,  13, 5,  10, 14, 15, 8,
    12, 4,  9,  1, 2, 15, 5,  1,  3,  7,  14, 6,  9,  11, 8,  12, 2,  10, 0,  4,  13, 8,  6,  4,  1,  3,  11,
    15, 0,  5,  12, 2, 13, 9,  7,  10, 14, 12, 15, 10, 4,  1,  5,  8,  7,  6,  2,  13, 14, 0,  3,  9,  11};
constexpr std::uint8_t kS[80] = {
    11, 14, 15, 12, 5,  8,  7,  9,  11, 13, 14, 15, 6,  7,  9,  8,  7,  6,  8,  13, 11, 9,  7,  15, 7,  12, 15,
    9,  11, 7,  13, 12, 11, 13, 6,  7,  14, 9,  13, 15, 14, 8,  13, 6,  5,  12, 7,  5,  11, 12, 14, 15, 14, 15,
    9,  8,  9,  14, 5,  6,  8,  6,  5,  12, 9,  15, 5,  11, 6,  8,  13, 12, 5,  12, 13, 14, 11, 8,  5,  6};
constexpr std::uint8_t kSR[80] = {
    8,  9,  9,  11, 13, 15, 15, 5,  7,  7,  8,  11, 14, 14, 12, 6,  9,  13, 15, 7,  12, 8,  9,  11, 7,  7,  12,
    7,  6,  15, 13, 11, 9,  7,  15, 11, 8,  6,  6,  14, 12, 13, 5,  14, 13, 13, 7,  5,  15, 5,  8,  11, 14, 14,
    6,  14, 6,  9,  12, 9,  12, 5,  15, 8,  8,  5,  12, 9,  12, 5,  14, 6,  8,  13, 6,  5,  15, 13, 11, 11};

// The original RIPEMD: one order and one set of rotations for both lines.
constexpr std::uint8_t kR0[48] = {0, 1,  2, 3,  4, 5,  6,  7, 8,  9, 10, 11, 12, 13, 14, 15,
                                  7, 4,  13, 1, 10, 6, 15, 3, 12, 0, 9,  5,  14, 2,  11, 8,
                                  3, 10, 2, 4,  9, 15, 8,  1, 14, 7, 0,  6,  11, 13, 5,  12};
constexpr std::uint8_t kS0[48] = {11, 14, 15, 12, 5,  8, 7,  9,  11, 13, 14, 15, 6,  7, 9, 8,
                                  7,  6,  8,  13, 11, 9, 7,  15, 7,  12, 15, 9,  7,  11, 13, 12,
                                  11, 13, 14, 7,  14, 9, 13, 15, 6,  8,  13, 6,  12, 5, 7, 5};

inline std::uint32_t F1(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }
inline std::uint32_t F2(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return z ^ (x & (y ^ z)); }
inline std::uint32_t F3(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x | ~y) ^ z; }
inline std::uint32_t F4(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (z & (x ^ y)); }
inline std::uint32_t F5(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ (y | ~z); }
inline std::uint32_t Majority(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
  return (x & y) | (z & (x | y));
}

// f by number 1 to 5.
inline std::uint32_t F(int n, std::uint32_t x, std::uint32_t y, std::uint32_t z) {
  switch (n) {
    case 1: return F1(x, y, z);
    case 2: return F2(x, y, z);
    case 3: return F3(x, y, z);
    case 4: return F4(x, y, z);
    default: return F5(x, y, z);
  }
}

constexpr std::uint32_t kK[5] = {0x00000000, 0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xA953FD4E};
constexpr std::uint32_t kK160R[5] = {0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0x7A6D76E9, 0x00000000};
constexpr std::uint32_t kK128R[4] = {0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0x00000000};

struct Line4 {
  std::uint32_t a, b, c, d;
};
struct Line5 {
  std::uint32_t a, b, c, d, e;
};

// One round (16 steps) of a four-word line; f numbered 1 to 4.
inline void Round4(Line4& l, const std::uint32_t* x, int round, int f, std::uint32_t k, const std::uint8_t* order,
                   const std::uint8_t* shift) {
#pragma GCC unroll 16
  for (int j = 16 * round; j < 16 * round + 16; ++j) {
    const std::uint32_t t = Rotl32(l.a + F(f, l.b, l.c, l.d) + x[order[j]] + k, shift[j]);
    l.a = l.d;
    l.d = l.c;
    l.c = l.b;
    l.b = t;
  }
}

inline void Round5(Line5& l, const std::uint32_t* x, int round, int f, std::uint32_t k, const std::uint8_t* order,
                   const std::uint8_t* shift) {
#pragma GCC unroll 16
  for (int j = 16 * round; j < 16 * round + 16; ++j) {
    const std::uint32_t t = Rotl32(l.a + F(f, l.b, l.c, l.d) + x[order[j]] + k, shift[j]) + l.e;
    l.a = l.e;
    l.e = l.d;
    l.d = Rotl32(l.c, 10);
    l.c = l.b;
    l.b = t;
  }
}

void LoadBlock(const std::uint8_t* p, std::uint32_t* x) {
  for (int i = 0; i < 16; ++i) x[i] = LoadLE32(p + 4 * i);
}

}  // namespace

void THashRIPEMD::CompressBlock(const std::uint8_t* data, std::size_t count, std::size_t index) {
  std::uint32_t x[16];
  LoadBlock(data + index, x);
  auto* h = State.data();
  Line4 l{h[0], h[1], h[2], h[3]}, r = l;
  constexpr std::uint32_t kLeft[3] = {0x00000000, 0x5A827999, 0x6ED9EBA1};
  constexpr std::uint32_t kRight[3] = {0x50A28BE6, 0x00000000, 0x5C4DD124};
  for (int round = 0; round < 3; ++round) {
    for (Line4* line : {&l, &r}) {
      const std::uint32_t k = line == &l ? kLeft[round] : kRight[round];
      for (int j = 16 * round; j < 16 * round + 16; ++j) {
        const std::uint32_t f = round == 0   ? F2(line->b, line->c, line->d)
                                : round == 1 ? Majority(line->b, line->c, line->d)
                                             : F1(line->b, line->c, line->d);
        const std::uint32_t t = Rotl32(line->a + f + x[kR0[j]] + k, kS0[j]);
        line->a = line->d;
        line->d = line->c;
        line->c = line->b;
        line->b = t;
      }
    }
  }
  const std::uint32_t t = h[1] + l.c + r.d;
  h[1] = h[2] + l.d + r.a;
  h[2] = h[3] + l.a + r.b;
  h[3] = h[0] + l.b + r.c;
  h[0] = t;
  SecureZero(x, sizeof x);
}

void THashRIPEMD128::CompressBlock(const std::uint8_t* data, std::size_t count, std::size_t index) {
  std::uint32_t x[16];
  LoadBlock(data + index, x);
  auto* h = State.data();
  Line4 l{h[0], h[1], h[2], h[3]}, r = l;
  for (int round = 0; round < 4; ++round) {
    Round4(l, x, round, round + 1, kK[round], kR, kS);
    Round4(r, x, round, 4 - round, kK128R[round], kRR, kSR);
  }
  const std::uint32_t t = h[1] + l.c + r.d;
  h[1] = h[2] + l.d + r.a;
  h[2] = h[3] + l.a + r.b;
  h[3] = h[0] + l.b + r.c;
  h[0] = t;
  SecureZero(x, sizeof x);
}

void THashRIPEMD160::Reset() {
  State[4] = 0xC3D2E1F0;
  THashMDBase::Reset();
}

void THashRIPEMD160::CompressBlock(const std::uint8_t* data, std::size_t count, std::size_t index) {
  std::uint32_t x[16];
  LoadBlock(data + index, x);
  auto* h = State.data();
  Line5 l{h[0], h[1], h[2], h[3], h[4]}, r = l;
  for (int round = 0; round < 5; ++round) {
    Round5(l, x, round, round + 1, kK[round], kR, kS);
    Round5(r, x, round, 5 - round, kK160R[round], kRR, kSR);
  }
  const std::uint32_t t = h[1] + l.c + r.d;
  h[1] = h[2] + l.d + r.e;
  h[2] = h[3] + l.e + r.a;
  h[3] = h[4] + l.a + r.b;
  h[4] = h[0] + l.b + r.c;
  h[0] = t;
  SecureZero(x, sizeof x);
}

void THashRIPEMD256::Reset() {
  State[4] = 0x76543210;
  State[5] = 0xFEDCBA98;
  State[6] = 0x89ABCDEF;
  State[7] = 0x01234567;
  THashMDBase::Reset();
}

void THashRIPEMD256::CompressBlock(const std::uint8_t* data, std::size_t count, std::size_t index) {
  std::uint32_t x[16];
  LoadBlock(data + index, x);
  auto* h = State.data();
  Line4 l{h[0], h[1], h[2], h[3]}, r{h[4], h[5], h[6], h[7]};
  for (int round = 0; round < 4; ++round) {
    Round4(l, x, round, round + 1, kK[round], kR, kS);
    Round4(r, x, round, 4 - round, kK128R[round], kRR, kSR);
    switch (round) {
      case 0: std::swap(l.a, r.a); break;
      case 1: std::swap(l.b, r.b); break;
      case 2: std::swap(l.c, r.c); break;
      default: std::swap(l.d, r.d); break;
    }
  }
  h[0] += l.a;
  h[1] += l.b;
  h[2] += l.c;
  h[3] += l.d;
  h[4] += r.a;
  h[5] += r.b;
  h[6] += r.c;
  h[7] += r.d;
  SecureZero(x, sizeof x);
}

void THashRIPEMD320::Reset() {
  State[4] = 0xC3D2E1F0;
  State[5] = 0x76543210;
  State[6] = 0xFEDCBA98;
  State[7] = 0x89ABCDEF;
  State[8] = 0x01234567;
  State[9] = 0x3C2D1E0F;
  THashMDBase::Reset();
}

void THashRIPEMD320::CompressBlock(const std::uint8_t* data, std::size_t count, std::size_t index) {
  std::uint32_t x[16];
  LoadBlock(data + index, x);
  auto* h = State.data();
  Line5 l{h[0], h[1], h[2], h[3], h[4]}, r{h[5], h[6], h[7], h[8], h[9]};
  for (int round = 0; round < 5; ++round) {
    Round5(l, x, round, round + 1, kK[round], kR, kS);
    Round5(r, x, round, 5 - round, kK160R[round], kRR, kSR);
    switch (round) {
      case 0: std::swap(l.b, r.b); break;
      case 1: std::swap(l.d, r.d); break;
      case 2: std::swap(l.a, r.a); break;
      case 3: std::swap(l.c, r.c); break;
      default: std::swap(l.e, r.e); break;
    }
  }
  h[0] += l.a;
  h[1] += l.b;
  h[2] += l.c;
  h[3] += l.d;
  h[4] += l.e;
  h[5] += r.a;
  h[6] += r.b;
  h[7] += r.c;
  h[8] += r.d;
  h[9] += r.e;
  SecureZero(x, sizeof x);
}

}  // namespace orv
