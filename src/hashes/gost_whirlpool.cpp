#include "hashes/gost_whirlpool.h"

#include "hashes/detail/bytes.h"

namespace orv {

using hashes::detail::LoadBE64;
using hashes::detail::LoadLE32;
using hashes::detail::SecureZero;
using hashes::detail::StoreBE64;
using hashes::detail::StoreLE32;

namespace {

// ---- GOST tables

using GostTables = std::array<std::array<std::uint32_t, 256>, 4>;

// The S-boxes K1 to K8 of the test parameter set.
constexpr std::uint8_t kGostSBox[8][16] = {
    {4, 10, 9, 2, 13, 8, 0, 14, 6, 11, 1, 12, 7, 15, 5, 3},
    {14, 11, 4, 12, 6, 13, 15, 10, 2, 3, 8, 1, 0, 7, 5, 9},
    {5, 8, 1, 13, 10, 3, 4, 2, 14, 15, 12, 7, 6, 0, 9, 11},
    {7, 13, 10, 1, 0, 8, 9, 15, 14, 4, 6, 12, 11, 2, 5, 3},
    {6, 12, 7, 1, 5, 15, 13, 8, 4, 10, 9, 14, 0, 3, 11, 2},
    {4, 11, 10, 0, 7, 2, 1, 13, 3, 6, 8, 5, 9, 12, 15, 14},
    {13, 11, 4, 1, 3, 15, 5, 9, 0, 10, 14, 7, 6, 8, 2, 12},
    {1, 15, 13, 0, 5, 7, 10, 4, 9, 2, 3, 14, 6, 11, 8, 12},
};

// Substitution of the eight nibbles and the rotation by 11 bits folded into four byte tables.
constexpr GostTables BuildGostTables() {
  GostTables t{};
  for (std::uint32_t x = 0; x < 16; ++x) {
    for (std::uint32_t y = 0; y < 16; ++y) {
      const std::size_t i = 16 * x + y;
      t[0][i] = (std::uint32_t{kGostSBox[0][y]} << 11) | (std::uint32_t{kGostSBox[1][x]} << 15);
      t[1][i] = (std::uint32_t{kGostSBox[2][y]} << 19) | (std::uint32_t{kGostSBox[3][x]} << 23);
      t[2][i] = (std::uint32_t{kGostSBox[4][y]} << 27) | (std::uint32_t{kGostSBox[5][x]} << 31) |
                (std::uint32_t{kGostSBox[5][x]} >> 1);
      t[3][i] = (std::uint32_t{kGostSBox[6][y]} << 3) | (std::uint32_t{kGostSBox[7][x]} << 7);
    }
  }
  return t;
}

constexpr GostTables kGostTables = BuildGostTables();

inline std::uint32_t GostRound(std::uint32_t w) noexcept {
  return kGostTables[0][w & 0xFF] ^ kGostTables[1][(w >> 8) & 0xFF] ^ kGostTables[2][(w >> 16) & 0xFF] ^
         kGostTables[3][w >> 24];
}

// GOST 28147-89 encryption of the 64-bit block (lo, hi) under the eight key words.
void GostEncrypt(const std::uint32_t* key, std::uint32_t& lo, std::uint32_t& hi) noexcept {
  std::uint32_t n1 = lo, n2 = hi;
  for (int r = 0; r < 32; ++r) {
    const std::uint32_t k = key[r < 24 ? r % 8 : 7 - r % 8];
    const std::uint32_t t = n1;
    n1 = n2 ^ GostRound(n1 + k);
    n2 = t;
  }
  lo = n2;
  hi = n1;
}

// Y = y4 || y3 || y2 || y1 (64-bit parts, y1 in words 0 and 1): (y1 ^ y2) || y4 || y3 || y2.
void GostA(std::uint32_t* y) noexcept {
  const std::uint32_t t0 = y[0] ^ y[2], t1 = y[1] ^ y[3];
  for (int i = 0; i < 6; ++i) y[i] = y[i + 2];
  y[6] = t0;
  y[7] = t1;
}

// Byte permutation: result byte i + 4k takes byte 8i + k (0-based, least significant first).
void GostP(const std::uint32_t* in, std::uint32_t* out) noexcept {
  std::uint8_t src[32], dst[32];
  for (int i = 0; i < 8; ++i) StoreLE32(src + 4 * i, in[i]);
  for (int r = 0; r < 32; ++r) dst[r] = src[8 * (r % 4) + r / 4];
  for (int i = 0; i < 8; ++i) out[i] = LoadLE32(dst + 4 * i);
  SecureZero(src, sizeof src);
  SecureZero(dst, sizeof dst);
}

// The shift register: Y = y16 || ... || y1 (16-bit parts) becomes
// (y1 ^ y2 ^ y3 ^ y4 ^ y13 ^ y16) || y16 || ... || y2, applied n times.
void GostPsi(std::uint16_t* y, int n) noexcept {
  for (; n > 0; --n) {
    const std::uint16_t top = y[0] ^ y[1] ^ y[2] ^ y[3] ^ y[12] ^ y[15];
    for (int i = 0; i < 15; ++i) y[i] = y[i + 1];
    y[15] = top;
  }
}

void ToHalves(const std::uint32_t* w, std::uint16_t* h) noexcept {
  for (int i = 0; i < 8; ++i) {
    h[2 * i] = static_cast<std::uint16_t>(w[i]);
    h[2 * i + 1] = static_cast<std::uint16_t>(w[i] >> 16);
  }
}

// ---- Whirlpool tables

struct WhirlpoolTables {
  std::uint8_t sbox[256];
  std::uint64_t c[8][256];
  std::uint64_t rc[11];
};

constexpr std::uint8_t GfMul(std::uint8_t a, std::uint8_t b) {
  unsigned r = 0, x = a;
  for (; b != 0; b >>= 1) {
    if (b & 1) r ^= x;
    x <<= 1;
    if (x & 0x100) x ^= 0x11D;
  }
  return static_cast<std::uint8_t>(r);
}

// The S-box from its mini-boxes E, E^-1 and R, then the circulant tables and round constants.
constexpr WhirlpoolTables BuildWhirlpoolTables() {
  constexpr std::uint8_t e[16] = {0x1, 0xB, 0x9, 0xC, 0xD, 0x6, 0xF, 0x3, 0xE, 0x8, 0x7, 0x4, 0xA, 0x2, 0x5, 0x0};
  constexpr std::uint8_t r[16] = {0x7, 0xC, 0xB, 0xD, 0xE, 0x4, 0x9, 0xF, 0x6, 0x3, 0x8, 0xA, 0x2, 0x5, 0x1, 0x0};
  std::uint8_t eInv[16] = {};
  for (std::uint8_t i = 0; i < 16; ++i) eInv[e[i]] = i;
  WhirlpoolTables t{};
  for (unsigned u = 0; u < 256; ++u) {
    const std::uint8_t a = e[u >> 4], b = eInv[u & 15];
    const std::uint8_t m = r[a ^ b];
    t.sbox[u] = static_cast<std::uint8_t>((e[a ^ m] << 4) | eInv[b ^ m]);
  }
  constexpr std::uint8_t row[8] = {1, 1, 4, 1, 8, 5, 2, 9};
  for (unsigned x = 0; x < 256; ++x) {
    std::uint64_t v = 0;
    for (std::uint8_t f : row) v = (v << 8) | GfMul(t.sbox[x], f);
    for (int k = 0; k < 8; ++k) t.c[k][x] = k == 0 ? v : (v >> (8 * k)) | (v << (64 - 8 * k));
  }
  t.rc[0] = 0;
  for (int round = 1; round <= 10; ++round) {
    std::uint64_t v = 0;
    for (int j = 0; j < 8; ++j) v = (v << 8) | t.sbox[8 * (round - 1) + j];
    t.rc[round] = v;
  }
  return t;
}

constexpr WhirlpoolTables kWhirlpool = BuildWhirlpoolTables();
static_assert(kWhirlpool.sbox[0] == 0x18 && kWhirlpool.sbox[1] == 0x23 && kWhirlpool.sbox[2] == 0xC6 &&
              kWhirlpool.sbox[3] == 0xE8 && kWhirlpool.sbox[4] == 0x87 && kWhirlpool.sbox[5] == 0xB8 &&
              kWhirlpool.sbox[6] == 0x01 && kWhirlpool.sbox[7] == 0x4F);

// One round of W without its key addition: substitution, cyclic shift of the columns and
// the mix of each row, through the eight tables.
inline void WhirlpoolRound(const std::uint64_t* in, std::uint64_t* out) noexcept {
  for (int i = 0; i < 8; ++i) {
    std::uint64_t v = 0;
    for (int k = 0; k < 8; ++k) v ^= kWhirlpool.c[k][(in[(i - k) & 7] >> (56 - 8 * k)) & 0xFF];
    out[i] = v;
  }
}

}  // namespace

// ---- THashGost

void GostCompress(std::uint32_t* state, const std::uint32_t* block) noexcept {
  // C3 of the key generation, least significant word first; C2 and C4 are zero.
  constexpr std::uint32_t kC3[8] = {0xFF00FF00, 0xFF00FF00, 0x00FF00FF, 0x00FF00FF,
                                    0x00FFFF00, 0xFF0000FF, 0x000000FF, 0xFF00FFFF};
  std::uint32_t keys[4][8];
  std::uint32_t u[8], v[8], w[8];
  for (int i = 0; i < 8; ++i) {
    u[i] = state[i];
    v[i] = block[i];
    w[i] = u[i] ^ v[i];
  }
  GostP(w, keys[0]);
  for (int j = 1; j < 4; ++j) {
    GostA(u);
    if (j == 2)
      for (int i = 0; i < 8; ++i) u[i] ^= kC3[i];
    GostA(v);
    GostA(v);
    for (int i = 0; i < 8; ++i) w[i] = u[i] ^ v[i];
    GostP(w, keys[j]);
  }
  std::uint32_t s[8];
  for (int i = 0; i < 4; ++i) {
    s[2 * i] = state[2 * i];
    s[2 * i + 1] = state[2 * i + 1];
    GostEncrypt(keys[i], s[2 * i], s[2 * i + 1]);
  }
  // state = psi^61(state ^ psi(block ^ psi^12(s)))
  std::uint16_t y[16], m[16], h[16];
  ToHalves(s, y);
  ToHalves(block, m);
  ToHalves(state, h);
  GostPsi(y, 12);
  for (int i = 0; i < 16; ++i) y[i] ^= m[i];
  GostPsi(y, 1);
  for (int i = 0; i < 16; ++i) y[i] ^= h[i];
  GostPsi(y, 61);
  for (int i = 0; i < 8; ++i) state[i] = std::uint32_t{y[2 * i]} | (std::uint32_t{y[2 * i + 1]} << 16);
  SecureZero(keys, sizeof keys);
  SecureZero(u, sizeof u);
  SecureZero(v, sizeof v);
  SecureZero(w, sizeof w);
  SecureZero(s, sizeof s);
  SecureZero(y, sizeof y);
  SecureZero(m, sizeof m);
  SecureZero(h, sizeof h);
}

void THashGost::Reset() {
  sum_.fill(0);
  state_.fill(0);
  TBlockHash::Reset();
}

void THashGost::CompressBlock(const std::uint8_t* data, std::size_t count, std::size_t index) {
  std::uint32_t m[8];
  for (int i = 0; i < 8; ++i) m[i] = LoadLE32(data + index + 4 * static_cast<std::size_t>(i));
  std::uint64_t carry = 0;
  for (int i = 0; i < 8; ++i) {
    const std::uint64_t t = std::uint64_t{sum_[static_cast<std::size_t>(i)]} + m[i] + carry;
    sum_[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
  GostCompress(state_.data(), m);
  SecureZero(m, sizeof m);
}

void THashGost::PadMessage() {
  const std::uint64_t bits = static_cast<std::uint64_t>(ProcessedBytes) << 3;
  if (Buffer.Position > 0) {
    const std::uint8_t zeros[32] = {};
    Update(zeros, 0, static_cast<std::size_t>(32 - Buffer.Position));
  }
  const std::uint32_t length[8] = {static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32)};
  GostCompress(state_.data(), length);
  GostCompress(state_.data(), sum_.data());
}

void THashGost::DigestBytes(THashBytes& bytes) {
  bytes.resize(32);
  for (std::size_t i = 0; i < 8; ++i) StoreLE32(bytes.data() + 4 * i, state_[i]);
}

// ---- THashWhirlPool

void THashWhirlPool::Reset() {
  state_.fill(0);
  TBlockHash::Reset();
}

void THashWhirlPool::CompressBlock(const std::uint8_t* data, std::size_t count, std::size_t index) {
  std::uint64_t block[8], key[8], st[8], tmp[8];
  for (int i = 0; i < 8; ++i) {
    block[i] = LoadBE64(data + index + 8 * static_cast<std::size_t>(i));
    key[i] = state_[static_cast<std::size_t>(i)];
    st[i] = block[i] ^ key[i];
  }
  for (int round = 1; round <= 10; ++round) {
    WhirlpoolRound(key, tmp);
    tmp[0] ^= kWhirlpool.rc[round];
    for (int i = 0; i < 8; ++i) key[i] = tmp[i];
    WhirlpoolRound(st, tmp);
    for (int i = 0; i < 8; ++i) st[i] = tmp[i] ^ key[i];
  }
  for (int i = 0; i < 8; ++i) state_[static_cast<std::size_t>(i)] ^= st[i] ^ block[i];
  SecureZero(block, sizeof block);
  SecureZero(key, sizeof key);
  SecureZero(st, sizeof st);
  SecureZero(tmp, sizeof tmp);
}

void THashWhirlPool::PadMessage() {
  const std::uint64_t bits = static_cast<std::uint64_t>(ProcessedBytes) << 3;
  const std::size_t p = static_cast<std::size_t>(Buffer.Position);
  const std::size_t n = p < 32 ? 56 - p : 120 - p;
  std::uint8_t pad[128] = {0x80};
  StoreBE64(pad + n, bits);
  Update(pad, 0, n + 8);
}

void THashWhirlPool::DigestBytes(THashBytes& bytes) {
  bytes.resize(64);
  for (std::size_t i = 0; i < 8; ++i) StoreBE64(bytes.data() + 8 * i, state_[i]);
}

}  // namespace orv
