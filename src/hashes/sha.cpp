#include "hashes/sha.h"

#include <atomic>

#include "hashes/detail/bytes.h"
#include "hashes/detail/sha256_constants.h"
#include "hashes/detail/sha_x86.h"


namespace orv {

using hashes::detail::kSha256K;
using hashes::detail::LoadBE32;
using hashes::detail::LoadBE64;
using hashes::detail::Rotl32;
using hashes::detail::Rotr32;
using hashes::detail::Rotr64;
using hashes::detail::SecureZero;
using hashes::detail::StoreBE32;
using hashes::detail::StoreBE64;

namespace hashes {
namespace {

const bool kCpuHasSha = detail::CpuHasShaExtensions();
std::atomic<bool> useShaExtensions{kCpuHasSha};

}  // namespace

bool ShaExtensionsAvailable() noexcept { return kCpuHasSha; }
bool ShaExtensionsActive() noexcept { return useShaExtensions.load(std::memory_order_relaxed); }
void SetShaExtensionsEnabled(bool enabled) noexcept {
  useShaExtensions.store(enabled && kCpuHasSha, std::memory_order_relaxed);
}

}  // namespace hashes

namespace {

constexpr std::uint64_t kSha512K[80] = {
    0x428A2F98D728AE22, 0x7137449123EF65CD, 0xB5C0FBCFEC4D3B2F, 0xE9B5DBA58189DBBC, 0x3956C25BF348B538,
    0x59F111F1B605D019, 0x923F82A4AF194F9B, 0xAB1C5ED5DA6D8118, 0xD807AA98A3030242, 0x12835B0145706FBE,
    0x243185BE4EE4B28C, 0x550C7DC3D5FFB4E2, 0x72BE5D74F27B896F, 0x80DEB1FE3B1696B1, 0x9BDC06A725C71235,
    0xC19BF174CF692694, 0xE49B69C19EF14AD2, 0xEFBE4786384F25E3, 0x0FC19DC68B8CD5B5, 0x240CA1CC77AC9C65,
    0x2DE92C6F592B0275, 0x4A7484AA6EA6E483, 0x5CB0A9DCBD41FBD4, 0x76F988DA831153B5, 0x983E5152EE66DFAB,
    0xA831C66D2DB43210, 0xB00327C898FB213F, 0xBF597FC7BEEF0EE4, 0xC6E00BF33DA88FC2, 0xD5A79147930AA725,
    0x06CA6351E003826F, 0x142929670A0E6E70, 0x27B70A8546D22FFC, 0x2E1B21385C26C926, 0x4D2C6DFC5AC42AED,
    0x53380D139D95B3DF, 0x650A73548BAF63DE, 0x766A0ABB3C77B2A8, 0x81C2C92E47EDAEE6, 0x92722C851482353B,
    0xA2BFE8A14CF10364, 0xA81A664BBC423001, 0xC24B8B70D0F89791, 0xC76C51A30654BE30, 0xD192E819D6EF5218,
    0xD69906245565A910, 0xF40E35855771202A, 0x106AA07032BBD1B8, 0x19A4C116B8D2D0C8, 0x1E376C085141AB53,
    0x2748774CDF8EEB99, 0x34B0BCB5E19B48A8, 0x391C0CB3C5C95A63, 0x4ED8AA4AE3418ACB, 0x5B9CCA4F7763E373,
    0x682E6FF3D6B2B8A3, 0x748F82EE5DEFB2FC, 0x78A5636F43172F60, 0x84C87814A1F0AB72, 0x8CC702081A6439EC,
    0x90BEFFFA23631E28, 0xA4506CEBDE82BDE9, 0xBEF9A3F7B2C67915, 0xC67178F2E372532B, 0xCA273ECEEA26619C,
    0xD186B8C721C0C207, 0xEADA7DD6CDE0EB1E, 0xF57D4F7FEE6ED178, 0x06F067AA72176FBA, 0x0A637DC5A2C898A6,
    0x113F9804BEF90DAE, 0x1B710B35131C471B, 0x28DB77F523047D84, 0x32CAAB7B40C72493, 0x3C9EBE0A15C9BEBC,
    0x431D67C49C100D4C, 0x4CC5D4BECB3E42B6, 0x597F299CFC657E2A, 0x5FCB6FAB3AD6FAEC, 0x6C44198C4A475817,
};

// MD-style padding with a big-endian length field of lengthBytes (8 or 16) bytes.
void PadBigEndian(TBlockHash& hash, std::int32_t position, std::int64_t processed, std::size_t blockSize,
                  std::size_t lengthBytes) {
  const std::size_t p = static_cast<std::size_t>(position);
  const std::size_t limit = blockSize - lengthBytes;
  const std::size_t n = p < limit ? limit - p : limit + blockSize - p;
  std::uint8_t pad[2 * 128] = {0x80};
  const auto bytes = static_cast<std::uint64_t>(processed);
  StoreBE64(pad + n + lengthBytes - 8, bytes << 3);
  if (lengthBytes == 16) StoreBE64(pad + n, bytes >> 61);
  hash.Update(pad, 0, n + lengthBytes);
}

// ---- SHA-256 portable

inline std::uint32_t BigSigma0(std::uint32_t x) { return Rotr32(x, 2) ^ Rotr32(x, 13) ^ Rotr32(x, 22); }
inline std::uint32_t BigSigma1(std::uint32_t x) { return Rotr32(x, 6) ^ Rotr32(x, 11) ^ Rotr32(x, 25); }
inline std::uint32_t SmallSigma0(std::uint32_t x) { return Rotr32(x, 7) ^ Rotr32(x, 18) ^ (x >> 3); }
inline std::uint32_t SmallSigma1(std::uint32_t x) { return Rotr32(x, 17) ^ Rotr32(x, 19) ^ (x >> 10); }

// 64 steps as 8 passes of 8 written-out steps over the rotating register names, the
// schedule computed in the step from a ring of 16 words.
void Sha256BlocksPortable(std::uint32_t* state, const std::uint8_t* data, std::size_t blocks) noexcept {
  std::uint32_t w[16];
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
  for (; blocks > 0; --blocks, data += 64) {
    for (int t = 0; t < 16; ++t) w[t] = LoadBE32(data + 4 * t);
#define ORV_SHA256_W(t)                        \
  ((t) < 16 ? w[(t) & 15]                      \
            : (w[(t) & 15] += SmallSigma1(w[((t) - 2) & 15]) + w[((t) - 7) & 15] + SmallSigma0(w[((t) - 15) & 15])))
#define ORV_SHA256_STEP(a, b, c, d, e, f, g, h, t)                                                  \
  {                                                                                                 \
    const std::uint32_t t1 = h + BigSigma1(e) + (g ^ (e & (f ^ g))) + (kSha256K[t] + ORV_SHA256_W(t)); \
    d += t1;                                                                                        \
    h = t1 + BigSigma0(a) + ((a & b) | (c & (a | b)));                                              \
  }
    const std::uint32_t a0 = a, b0 = b, c0 = c, d0 = d, e0 = e, f0 = f, g0 = g, h0 = h;
#pragma GCC unroll 8
    for (int t = 0; t < 64; t += 8) {
      ORV_SHA256_STEP(a, b, c, d, e, f, g, h, t);
      ORV_SHA256_STEP(h, a, b, c, d, e, f, g, t + 1);
      ORV_SHA256_STEP(g, h, a, b, c, d, e, f, t + 2);
      ORV_SHA256_STEP(f, g, h, a, b, c, d, e, t + 3);
      ORV_SHA256_STEP(e, f, g, h, a, b, c, d, t + 4);
      ORV_SHA256_STEP(d, e, f, g, h, a, b, c, t + 5);
      ORV_SHA256_STEP(c, d, e, f, g, h, a, b, t + 6);
      ORV_SHA256_STEP(b, c, d, e, f, g, h, a, t + 7);
    }
#undef ORV_SHA256_STEP
#undef ORV_SHA256_W
    a += a0;
    b += b0;
    c += c0;
    d += d0;
    e += e0;
    f += f0;
    g += g0;
    h += h0;
  }
  state[0] = a;
  state[1] = b;
  state[2] = c;
  state[3] = d;
  state[4] = e;
  state[5] = f;
  state[6] = g;
  state[7] = h;
  SecureZero(w, sizeof w);
}

// ---- SHA-384 and SHA-512

inline std::uint64_t BigSigma0(std::uint64_t x) { return Rotr64(x, 28) ^ Rotr64(x, 34) ^ Rotr64(x, 39); }
inline std::uint64_t BigSigma1(std::uint64_t x) { return Rotr64(x, 14) ^ Rotr64(x, 18) ^ Rotr64(x, 41); }
inline std::uint64_t SmallSigma0(std::uint64_t x) { return Rotr64(x, 1) ^ Rotr64(x, 8) ^ (x >> 7); }
inline std::uint64_t SmallSigma1(std::uint64_t x) { return Rotr64(x, 19) ^ Rotr64(x, 61) ^ (x >> 6); }

// 80 steps as 10 passes of 8 written-out steps over the rotating register names, the
// schedule computed in the step from a ring of 16 words.
__attribute__((always_inline)) inline void Sha512BlocksBody(std::uint64_t* state, const std::uint8_t* data,
                                                            std::size_t blocks) noexcept {
  std::uint64_t w[16];
  std::uint64_t a = state[0], b = state[1], c = state[2], d = state[3];
  std::uint64_t e = state[4], f = state[5], g = state[6], h = state[7];
  for (; blocks > 0; --blocks, data += 128) {
    for (int t = 0; t < 16; ++t) w[t] = LoadBE64(data + 8 * t);
#define ORV_SHA512_W(t) \
  ((t) < 16 ? w[(t) & 15]                     \
            : (w[(t) & 15] += SmallSigma1(w[((t) - 2) & 15]) + w[((t) - 7) & 15] + SmallSigma0(w[((t) - 15) & 15])))
#define ORV_SHA512_STEP(a, b, c, d, e, f, g, h, t)                                                  \
  {                                                                                                 \
    const std::uint64_t t1 = h + BigSigma1(e) + (g ^ (e & (f ^ g))) + (kSha512K[t] + ORV_SHA512_W(t)); \
    d += t1;                                                                                        \
    h = t1 + BigSigma0(a) + ((a & b) | (c & (a | b)));                                              \
  }
    const std::uint64_t a0 = a, b0 = b, c0 = c, d0 = d, e0 = e, f0 = f, g0 = g, h0 = h;
#pragma GCC unroll 10
    for (int t = 0; t < 80; t += 8) {
      ORV_SHA512_STEP(a, b, c, d, e, f, g, h, t);
      ORV_SHA512_STEP(h, a, b, c, d, e, f, g, t + 1);
      ORV_SHA512_STEP(g, h, a, b, c, d, e, f, t + 2);
      ORV_SHA512_STEP(f, g, h, a, b, c, d, e, t + 3);
      ORV_SHA512_STEP(e, f, g, h, a, b, c, d, t + 4);
      ORV_SHA512_STEP(d, e, f, g, h, a, b, c, t + 5);
      ORV_SHA512_STEP(c, d, e, f, g, h, a, b, t + 6);
      ORV_SHA512_STEP(b, c, d, e, f, g, h, a, t + 7);
    }
#undef ORV_SHA512_STEP
#undef ORV_SHA512_W
    a += a0;
    b += b0;
    c += c0;
    d += d0;
    e += e0;
    f += f0;
    g += g0;
    h += h0;
  }
  state[0] = a;
  state[1] = b;
  state[2] = c;
  state[3] = d;
  state[4] = e;
  state[5] = f;
  state[6] = g;
  state[7] = h;
  SecureZero(w, sizeof w);
}

void Sha512BlocksGeneric(std::uint64_t* state, const std::uint8_t* data, std::size_t blocks) noexcept {
  Sha512BlocksBody(state, data, blocks);
}

#if defined(__x86_64__)
// The same code with BMI2 rotations (rorx), chosen at run time.
__attribute__((target("bmi,bmi2"))) void Sha512BlocksBmi2(std::uint64_t* state, const std::uint8_t* data,
                                                          std::size_t blocks) noexcept {
  Sha512BlocksBody(state, data, blocks);
}
const auto Sha512Blocks = [] {
  __builtin_cpu_init();  // runs before the constructors that would otherwise do it
  return __builtin_cpu_supports("bmi2") ? Sha512BlocksBmi2 : Sha512BlocksGeneric;
}();
#else
const auto Sha512Blocks = Sha512BlocksGeneric;
#endif

// SHA-0 (kRotate false) and SHA-1: the steps written out over rotating register names, the
// schedule computed in the step from a ring of 16 words; the expansion differs only in the
// rotation of SHA-1.
template <bool kRotate>
void Sha01Blocks(std::uint32_t* state, const std::uint8_t* data, std::size_t blocks) noexcept {
  std::uint32_t w[16];
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
  for (; blocks > 0; --blocks, data += 64) {
    for (int t = 0; t < 16; ++t) w[t] = LoadBE32(data + 4 * t);
    const std::uint32_t a0 = a, b0 = b, c0 = c, d0 = d, e0 = e;
#define ORV_SHA1_W(t)                                                                                       \
  ((t) < 16 ? w[(t) & 15]                                                                                   \
            : (w[(t) & 15] = kRotate ? Rotl32(w[((t) - 3) & 15] ^ w[((t) - 8) & 15] ^ w[((t) - 14) & 15] ^ \
                                                  w[(t) & 15], 1)                                           \
                                     : (w[((t) - 3) & 15] ^ w[((t) - 8) & 15] ^ w[((t) - 14) & 15] ^ w[(t) & 15])))
#define ORV_SHA1_F(t, b, c, d)                            \
  ((t) < 20   ? (d ^ (b & (c ^ d)))                       \
   : (t) < 40 ? (b ^ c ^ d)                               \
   : (t) < 60 ? ((b & c) | (d & (b | c)))                 \
              : (b ^ c ^ d))
#define ORV_SHA1_K(t) ((t) < 20 ? 0x5A827999u : (t) < 40 ? 0x6ED9EBA1u : (t) < 60 ? 0x8F1BBCDCu : 0xCA62C1D6u)
#define ORV_SHA1_STEP(a, b, c, d, e, t)                                          \
  {                                                                              \
    e += Rotl32(a, 5) + ORV_SHA1_F(t, b, c, d) + ORV_SHA1_K(t) + ORV_SHA1_W(t); \
    b = Rotl32(b, 30);                                                           \
  }
#pragma GCC unroll 16
    for (int t = 0; t < 80; t += 5) {
      ORV_SHA1_STEP(a, b, c, d, e, t);
      ORV_SHA1_STEP(e, a, b, c, d, t + 1);
      ORV_SHA1_STEP(d, e, a, b, c, t + 2);
      ORV_SHA1_STEP(c, d, e, a, b, t + 3);
      ORV_SHA1_STEP(b, c, d, e, a, t + 4);
    }
#undef ORV_SHA1_STEP
#undef ORV_SHA1_K
#undef ORV_SHA1_F
#undef ORV_SHA1_W
    a += a0;
    b += b0;
    c += c0;
    d += d0;
    e += e0;
  }
  state[0] = a;
  state[1] = b;
  state[2] = c;
  state[3] = d;
  state[4] = e;
  SecureZero(w, sizeof w);
}

}  // namespace

// ---- SHA-0 and SHA-1

void THashSHA0::Reset() {
  State = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  TBlockHash::Reset();
}

void THashSHA0::PadMessage() { PadBigEndian(*this, Buffer.Position, ProcessedBytes, 64, 8); }

void THashSHA0::Expand(std::uint32_t* w) const {
  for (int t = 16; t < 80; ++t) w[t] = w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16];
}

void THashSHA1::Expand(std::uint32_t* w) const {
  for (int t = 16; t < 80; ++t) w[t] = Rotl32(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
}

void THashSHA0::CompressBlock(const std::uint8_t* data, std::size_t count, std::size_t index) {
  CompressBlocks(data + index, 1);
}

void THashSHA0::CompressBlocks(const std::uint8_t* data, std::size_t blockCount) {
  Sha01Blocks<false>(State.data(), data, blockCount);
}

void THashSHA1::CompressBlocks(const std::uint8_t* data, std::size_t blockCount) {
  if (hashes::ShaExtensionsActive())
    hashes::detail::Sha1BlocksShaNi(State.data(), data, blockCount);
  else
    Sha01Blocks<true>(State.data(), data, blockCount);
}

void THashSHA0::DigestBytes(THashBytes& bytes) {
  bytes.resize(20);
  for (std::size_t i = 0; i < 5; ++i) StoreBE32(bytes.data() + 4 * i, State[i]);
}

// ---- SHA-224 and SHA-256

void THashSHA2_224::Reset() {
  State = {0xC1059ED8, 0x367CD507, 0x3070DD17, 0xF70E5939, 0xFFC00B31, 0x68581511, 0x64F98FA7, 0xBEFA4FA4};
  TBlockHash::Reset();
}

void THashSHA2_256::Reset() {
  State = {0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A, 0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19};
  TBlockHash::Reset();
}

void THashSHA2_256Base::PadMessage() { PadBigEndian(*this, Buffer.Position, ProcessedBytes, 64, 8); }

void THashSHA2_256Base::CompressBlock(const std::uint8_t* data, std::size_t count, std::size_t index) {
  CompressBlocks(data + index, 1);
}

void THashSHA2_256Base::CompressBlocks(const std::uint8_t* data, std::size_t blockCount) {
  if (hashes::ShaExtensionsActive())
    hashes::detail::Sha256BlocksShaNi(State.data(), data, blockCount);
  else
    Sha256BlocksPortable(State.data(), data, blockCount);
}

void THashSHA2_256Base::DigestBytes(THashBytes& bytes) {
  bytes.resize(32);
  for (std::size_t i = 0; i < 8; ++i) StoreBE32(bytes.data() + 4 * i, State[i]);
  bytes.resize(static_cast<std::size_t>(DigestSize()));
}

// ---- SHA-384 and SHA-512

void THashSHA2_384::Reset() {
  State = {0xCBBB9D5DC1059ED8, 0x629A292A367CD507, 0x9159015A3070DD17, 0x152FECD8F70E5939,
           0x67332667FFC00B31, 0x8EB44A8768581511, 0xDB0C2E0D64F98FA7, 0x47B5481DBEFA4FA4};
  TBlockHash::Reset();
}

void THashSHA2_512::Reset() {
  State = {0x6A09E667F3BCC908, 0xBB67AE8584CAA73B, 0x3C6EF372FE94F82B, 0xA54FF53A5F1D36F1,
           0x510E527FADE682D1, 0x9B05688C2B3E6C1F, 0x1F83D9ABFB41BD6B, 0x5BE0CD19137E2179};
  TBlockHash::Reset();
}

void THashSHA2_512Base::PadMessage() { PadBigEndian(*this, Buffer.Position, ProcessedBytes, 128, 16); }

void THashSHA2_512Base::CompressBlock(const std::uint8_t* data, std::size_t count, std::size_t index) {
  Sha512Blocks(State.data(), data + index, 1);
}

void THashSHA2_512Base::CompressBlocks(const std::uint8_t* data, std::size_t blockCount) {
  Sha512Blocks(State.data(), data, blockCount);
}

void THashSHA2_512Base::DigestBytes(THashBytes& bytes) {
  bytes.resize(64);
  for (std::size_t i = 0; i < 8; ++i) StoreBE64(bytes.data() + 8 * i, State[i]);
  bytes.resize(static_cast<std::size_t>(DigestSize()));
}

}  // namespace orv
