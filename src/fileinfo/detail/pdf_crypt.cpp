/*
 * Runs RC4 and AES-CBC over byte strings. The AES tables are worked out at compile time and then
 * only read, by the key expansion and the two block functions. Both CBC entry points go through
 * AesCbcRun, which expands the key, checks it and the data length, and carries one 16-byte
 * chaining block along; AesCbcDecrypt then checks and strips the padding. The output string is
 * cleared before the input is read, so key, IV and data must not view it.
 */
#include "fileinfo/detail/pdf_crypt.h"

#include <cstring>

namespace orv::fileinfo_detail {
namespace {

// Multiplication by 2 in GF(2^8): a bit shifted out at the top is folded back in as 0x1B, so 0x40
// gives 0x80 and 0x80 gives 0x1B.
constexpr std::uint8_t AesXtime(std::uint8_t a) noexcept {
  return static_cast<std::uint8_t>((a << 1) ^ ((a & 0x80) != 0 ? 0x1B : 0x00));
}

// Shift-and-add multiplication where adding is XOR: each set bit of b adds a doubled that many
// times. For 0x57 by 0x13 the terms 0x57, 0xAE and 0x07 give 0xFE.
constexpr std::uint8_t AesMul(std::uint8_t a, std::uint8_t b) noexcept {
  std::uint8_t product = 0;
  while (b != 0) {
    if ((b & 1) != 0) product ^= a;
    a = AesXtime(a);
    b >>= 1;
  }
  return product;
}

struct AesTables {
  std::array<std::uint8_t, 256> sbox{}, inverse{};
};

// The S-box from its definition: the multiplicative inverse in GF(2^8) (a^254, 0 for 0)
// through the affine map with the constant 0x63.
constexpr AesTables MakeAesTables() {
  AesTables t;
  for (int x = 0; x < 256; ++x) {
    std::uint8_t inv = 1, base = static_cast<std::uint8_t>(x);
    // Square-and-multiply over the eight bits of the exponent; the set bits of 254 pick which
    // squares of x enter the product.
    for (int e = 254; e != 0; e >>= 1) {
      if ((e & 1) != 0) inv = AesMul(inv, base);
      base = AesMul(base, base);
    }
    if (x == 0) inv = 0;
    std::uint8_t s = inv;
    // The affine map is the XOR of the inverse with its own left rotations by 1 to 4 bits; the
    // cast drops what the shift pushes above the byte.
    for (int r = 1; r <= 4; ++r) s ^= static_cast<std::uint8_t>((inv << r) | (inv >> (8 - r)));
    s ^= 0x63;
    t.sbox[static_cast<std::size_t>(x)] = s;
    // The S-box is a permutation, so indexing by s fills each entry of the inverse exactly once.
    t.inverse[s] = static_cast<std::uint8_t>(x);
  }
  return t;
}

constexpr AesTables kAes = MakeAesTables();
static_assert(kAes.sbox[0x00] == 0x63 && kAes.sbox[0x53] == 0xED && kAes.inverse[0x63] == 0x00);

void AesAddRoundKey(std::uint8_t* s, const std::uint8_t* key) noexcept {
  for (int i = 0; i < 16; ++i) s[i] ^= key[i];
}

}  // namespace

void Rc4Apply(std::span<const std::uint8_t> key, std::string& bytes) {
  // The key schedule takes an index modulo the key length, which must not be zero; with an empty
  // key the bytes stay as they are.
  if (key.empty()) return;
  std::array<std::uint8_t, 256> s{};
  for (int i = 0; i < 256; ++i) s[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  std::uint8_t j = 0;
  for (std::size_t i = 0; i < 256; ++i) {
    // The uint8_t casts here and below are the modulo 256 that RC4 asks for, and keep the indexes
    // inside the table.
    j = static_cast<std::uint8_t>(j + s[i] + key[i % key.size()]);
    std::swap(s[i], s[j]);
  }
  std::uint8_t a = 0;
  j = 0;
  for (char& c : bytes) {
    a = static_cast<std::uint8_t>(a + 1);
    j = static_cast<std::uint8_t>(j + s[a]);
    std::swap(s[a], s[j]);
    c = static_cast<char>(static_cast<std::uint8_t>(c) ^ s[static_cast<std::uint8_t>(s[a] + s[j])]);
  }
}

AesCipher::AesCipher(std::span<const std::uint8_t> key) {
  // Leaving here keeps rounds_ at 0, which is what Valid tests.
  if (key.size() != 16 && key.size() != 32) return;
  const int nk = static_cast<int>(key.size() / 4);
  // 16 bytes give 4 key words, 10 rounds and 44 schedule words; 32 bytes give 8, 14 and 60, and 60
  // words of 4 bytes fill the 240 bytes of roundKeys_ exactly.
  rounds_ = nk + 6;
  const int words = 4 * (rounds_ + 1);
  std::memcpy(roundKeys_.data(), key.data(), key.size());
  std::uint8_t rcon = 1;
  for (int i = nk; i < words; ++i) {
    std::uint8_t temp[4];
    std::memcpy(temp, &roundKeys_[static_cast<std::size_t>(4 * (i - 1))], 4);
    if (i % nk == 0) {
      // The word is rotated by one byte while it is substituted, so the first byte is saved before
      // it is overwritten.
      const std::uint8_t first = temp[0];
      temp[0] = static_cast<std::uint8_t>(kAes.sbox[temp[1]] ^ rcon);
      temp[1] = kAes.sbox[temp[2]];
      temp[2] = kAes.sbox[temp[3]];
      temp[3] = kAes.sbox[first];
      rcon = AesXtime(rcon);
    } else if (nk > 6 && i % nk == 4) {
      // An extra substitution for 32-byte keys alone, in the middle of each group of eight words.
      for (std::uint8_t& b : temp) b = kAes.sbox[b];
    }
    for (int b = 0; b < 4; ++b)
      roundKeys_[static_cast<std::size_t>(4 * i + b)] =
          static_cast<std::uint8_t>(roundKeys_[static_cast<std::size_t>(4 * (i - nk) + b)] ^ temp[b]);
  }
}

// The state holds the block column by column: byte r of column c at s[r + 4c].
void AesCipher::EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const noexcept {
  // Working on a copy and writing out at the very end lets in and out be the same buffer.
  std::uint8_t s[16];
  std::memcpy(s, in, 16);
  AesAddRoundKey(s, roundKeys_.data());
  for (int round = 1; round <= rounds_; ++round) {
    std::uint8_t t[16];
    // Substitution and row shift in one pass: row r of column c comes from r columns further
    // right, wrapping at 4. It needs a second buffer, since bytes of s are still to be read.
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) t[r + 4 * c] = kAes.sbox[s[r + 4 * ((c + r) % 4)]];
    // The last round has no column mixing; DecryptBlock relies on this when it starts without
    // undoing one.
    if (round != rounds_) {
      for (int c = 0; c < 4; ++c) {
        std::uint8_t* a = t + 4 * c;
        const std::uint8_t a0 = a[0], a1 = a[1], a2 = a[2], a3 = a[3];
        a[0] = static_cast<std::uint8_t>(AesXtime(a0) ^ AesXtime(a1) ^ a1 ^ a2 ^ a3);
        a[1] = static_cast<std::uint8_t>(a0 ^ AesXtime(a1) ^ AesXtime(a2) ^ a2 ^ a3);
        a[2] = static_cast<std::uint8_t>(a0 ^ a1 ^ AesXtime(a2) ^ AesXtime(a3) ^ a3);
        a[3] = static_cast<std::uint8_t>(AesXtime(a0) ^ a0 ^ a1 ^ a2 ^ AesXtime(a3));
      }
    }
    AesAddRoundKey(t, roundKeys_.data() + 16 * round);
    std::memcpy(s, t, 16);
  }
  std::memcpy(out, s, 16);
}

// Undoes EncryptBlock with the round keys in reverse order. The key is added before the columns
// are unmixed, so the same schedule serves both directions.
void AesCipher::DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const noexcept {
  std::uint8_t s[16];
  std::memcpy(s, in, 16);
  AesAddRoundKey(s, roundKeys_.data() + 16 * rounds_);
  for (int round = rounds_ - 1; round >= 0; --round) {
    std::uint8_t t[16];
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) t[r + 4 * ((c + r) % 4)] = kAes.inverse[s[r + 4 * c]];
    AesAddRoundKey(t, roundKeys_.data() + 16 * round);
    // Round 0 has just removed the key added before the first encryption round, where no mixing
    // took place.
    if (round != 0) {
      for (int c = 0; c < 4; ++c) {
        std::uint8_t* a = t + 4 * c;
        const std::uint8_t a0 = a[0], a1 = a[1], a2 = a[2], a3 = a[3];
        a[0] = static_cast<std::uint8_t>(AesMul(a0, 14) ^ AesMul(a1, 11) ^ AesMul(a2, 13) ^ AesMul(a3, 9));
        a[1] = static_cast<std::uint8_t>(AesMul(a0, 9) ^ AesMul(a1, 14) ^ AesMul(a2, 11) ^ AesMul(a3, 13));
        a[2] = static_cast<std::uint8_t>(AesMul(a0, 13) ^ AesMul(a1, 9) ^ AesMul(a2, 14) ^ AesMul(a3, 11));
        a[3] = static_cast<std::uint8_t>(AesMul(a0, 11) ^ AesMul(a1, 13) ^ AesMul(a2, 9) ^ AesMul(a3, 14));
      }
    }
    std::memcpy(s, t, 16);
  }
  std::memcpy(out, s, 16);
}

namespace {

// CBC over whole blocks in either direction; false for a key of another length or data
// that is no whole number of blocks.
bool AesCbcRun(std::span<const std::uint8_t> key, const std::uint8_t* iv, std::string_view data, bool encrypt,
               std::string& out) {
  out.clear();
  const AesCipher cipher(key);
  // Must come before any block call, as an invalid cipher has no round keys; out is already empty
  // at this point.
  if (!cipher.Valid() || data.size() % 16 != 0) return false;
  out.resize(data.size());
  std::uint8_t chain[16];
  std::memcpy(chain, iv, 16);
  auto* result = reinterpret_cast<std::uint8_t*>(out.data());
  const auto* input = reinterpret_cast<const std::uint8_t*>(data.data());
  for (std::size_t at = 0; at < data.size(); at += 16) {
    if (encrypt) {
      for (int i = 0; i < 16; ++i) chain[i] ^= input[at + static_cast<std::size_t>(i)];
      cipher.EncryptBlock(chain, result + at);
      std::memcpy(chain, result + at, 16);
    } else {
      cipher.DecryptBlock(input + at, result + at);
      for (int i = 0; i < 16; ++i) result[at + static_cast<std::size_t>(i)] ^= chain[i];
      // The next block is chained to the ciphertext, not to the plain bytes just produced.
      std::memcpy(chain, input + at, 16);
    }
  }
  return true;
}

}  // namespace

bool AesCbcDecrypt(std::span<const std::uint8_t> key, const std::uint8_t* iv, std::string_view data, bool unpad,
                   std::string& out) {
  if (!AesCbcRun(key, iv, data, false, out)) return false;
  if (unpad) {
    // The last byte tells the padding length, 1 to 16. Empty output gives 0 and so fails, because
    // padded data has at least one block.
    const std::size_t pad = out.empty() ? 0 : static_cast<std::uint8_t>(out.back());
    bool good = pad >= 1 && pad <= 16 && pad <= out.size();
    // Each padding byte must hold the length: an ending of 03 03 03 loses three bytes, while 02 03
    // 03 is rejected.
    for (std::size_t i = 0; good && i < pad; ++i) good = static_cast<std::uint8_t>(out[out.size() - 1 - i]) == pad;
    if (!good) {
      out.clear();
      return false;
    }
    out.resize(out.size() - pad);
  }
  return true;
}

bool AesCbcEncrypt(std::span<const std::uint8_t> key, const std::uint8_t* iv, std::string_view data, std::string& out) {
  return AesCbcRun(key, iv, data, true, out);
}

}  // namespace orv::fileinfo_detail
