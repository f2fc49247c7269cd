#include "hashes/sha3.h"

#include <cstring>

#include "hashes/detail/bytes.h"

namespace orv {

using hashes::detail::LoadLE64;
using hashes::detail::Rotl64;
using hashes::detail::SecureZero;
using hashes::detail::StoreLE64;

namespace {

struct KeccakConstants {
  std::uint64_t roundConstants[24];
  int rotation[25];  // by lane index x + 5y
  int piTarget[25];  // lane (x, y) moves to (y, 2x + 3y)
};

// The step constants of FIPS 202: rho offsets from the walk over (x, y), iota constants
// from the LFSR rc(t) with x^8 + x^6 + x^5 + x^4 + 1.
constexpr KeccakConstants BuildKeccakConstants() {
  KeccakConstants k{};
  int x = 1, y = 0;
  for (int t = 0; t < 24; ++t) {
    k.rotation[x + 5 * y] = ((t + 1) * (t + 2) / 2) % 64;
    const int nx = y, ny = (2 * x + 3 * y) % 5;
    x = nx;
    y = ny;
  }
  for (int i = 0; i < 25; ++i) {
    const int lx = i % 5, ly = i / 5;
    k.piTarget[i] = ly + 5 * ((2 * lx + 3 * ly) % 5);
  }
  unsigned lfsr = 1;
  auto rcBit = [&lfsr]() {
    const unsigned bit = lfsr & 1;
    lfsr <<= 1;
    if (lfsr & 0x100) lfsr ^= 0x171;
    return bit;
  };
  for (int round = 0; round < 24; ++round) {
    std::uint64_t rc = 0;
    for (int j = 0; j < 7; ++j)
      if (rcBit()) rc |= std::uint64_t{1} << ((1 << j) - 1);
    k.roundConstants[round] = rc;
  }
  return k;
}

constexpr KeccakConstants kKeccak = BuildKeccakConstants();
static_assert(kKeccak.roundConstants[0] == 1);
static_assert(kKeccak.roundConstants[1] == 0x8082);
static_assert(kKeccak.roundConstants[23] == 0x8000000080008008);
static_assert(kKeccak.rotation[1] == 1 && kKeccak.rotation[24] == 14);

void KeccakF1600(std::uint64_t* a) noexcept {
  std::uint64_t b[25];
  for (int round = 0; round < 24; ++round) {
    std::uint64_t c[5];
    for (int x = 0; x < 5; ++x) c[x] = a[x] ^ a[x + 5] ^ a[x + 10] ^ a[x + 15] ^ a[x + 20];
    for (int x = 0; x < 5; ++x) {
      const std::uint64_t d = c[(x + 4) % 5] ^ Rotl64(c[(x + 1) % 5], 1);
      for (int y = 0; y < 25; y += 5) a[x + y] ^= d;
    }
    for (int i = 0; i < 25; ++i) b[kKeccak.piTarget[i]] = Rotl64(a[i], kKeccak.rotation[i]);
    for (int y = 0; y < 25; y += 5)
      for (int x = 0; x < 5; ++x) a[x + y] = b[x + y] ^ (~b[(x + 1) % 5 + y] & b[(x + 2) % 5 + y]);
    a[0] ^= kKeccak.roundConstants[round];
  }
  SecureZero(b, sizeof b);
}

}  // namespace

THashSHA3::THashSHA3(std::uint8_t hashSize)
    : TBlockHash(hashSize, 200 - 2 * hashSize, -1), DigestLength(DigestSize()), Rate(BlockSize()) {}

void THashSHA3::Reset() {
  State.fill(0);
  TBlockHash::Reset();
}

void THashSHA3::CompressBlock(const std::uint8_t* data, std::size_t count, std::size_t index) {
  CompressBlocks(data + index, 1);
}

void THashSHA3::CompressBlocks(const std::uint8_t* data, std::size_t blockCount) {
  const std::size_t lanes = static_cast<std::size_t>(Rate) / 8;
  for (; blockCount > 0; --blockCount, data += Rate) {
    for (std::size_t i = 0; i < lanes; ++i) State[i] ^= LoadLE64(data + 8 * i);
    KeccakF1600(State.data());
  }
}

void THashSHA3::PadMessage() {
  std::uint8_t* block = Buffer.Data.data();
  const std::size_t p = static_cast<std::size_t>(Buffer.Position);
  std::memset(block + p, 0, static_cast<std::size_t>(Rate) - p);
  block[p] = PaddingByte;
  block[Rate - 1] ^= 0x80;
  Buffer.Position = 0;
  CompressBlocks(block, 1);
}

void THashSHA3::DigestBytes(THashBytes& bytes) {
  bytes.resize(200);
  for (std::size_t i = 0; i < 25; ++i) StoreLE64(bytes.data() + 8 * i, State[i]);
  bytes.resize(static_cast<std::size_t>(DigestLength));
}

}  // namespace orv
