#include "hashes/md.h"

#include "hashes/detail/bytes.h"

namespace orv {

using hashes::detail::LoadLE32;
using hashes::detail::Rotl32;
using hashes::detail::SecureZero;

// ---- THashMDBase

THashMDBase::THashMDBase(std::int32_t stateWords, std::int32_t digestSize)
    : TBlockHash(digestSize, 64, -1), State(static_cast<std::size_t>(stateWords), 0) {}

void THashMDBase::Reset() {
  State[0] = 0x67452301;
  State[1] = 0xEFCDAB89;
  State[2] = 0x98BADCFE;
  State[3] = 0x10325476;
  TBlockHash::Reset();
}

void THashMDBase::PadMessage() {
  const std::uint64_t bits = static_cast<std::uint64_t>(ProcessedBytes) << 3;
  const std::size_t p = static_cast<std::size_t>(Buffer.Position);
  const std::size_t padLength = p < 56 ? 56 - p : 120 - p;
  std::uint8_t pad[128] = {0x80};
  for (int i = 0; i < 8; ++i) pad[padLength + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (8 * i));
  Update(pad, 0, padLength + 8);
}

void THashMDBase::DigestBytes(THashBytes& bytes) {
  bytes.resize(State.size() * 4);
  for (std::size_t i = 0; i < State.size(); ++i) hashes::detail::StoreLE32(bytes.data() + 4 * i, State[i]);
  bytes.resize(static_cast<std::size_t>(DigestSize()));
}

// ---- MD4

namespace {

void Md4Blocks(std::uint32_t* state, const std::uint8_t* data, std::size_t blocks) noexcept {
  std::uint32_t x[16];
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (; blocks > 0; --blocks, data += 64) {
    for (int i = 0; i < 16; ++i) x[i] = LoadLE32(data + 4 * i);
    const std::uint32_t a0 = a, b0 = b, c0 = c, d0 = d;
#define ORV_MD4_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define ORV_MD4_G(x, y, z) (((x) & (y)) | ((z) & ((x) | (y))))
#define ORV_MD4_H(x, y, z) ((x) ^ (y) ^ (z))
#define ORV_MD4_STEP(f, a, b, c, d, k, s, t) a = Rotl32(a + f(b, c, d) + x[k] + (t), s)
    ORV_MD4_STEP(ORV_MD4_F, a, b, c, d, 0, 3, 0);
    ORV_MD4_STEP(ORV_MD4_F, d, a, b, c, 1, 7, 0);
    ORV_MD4_STEP(ORV_MD4_F, c, d, a, b, 2, 11, 0);
    ORV_MD4_STEP(ORV_MD4_F, b, c, d, a, 3, 19, 0);
    ORV_MD4_STEP(ORV_MD4_F, a, b, c, d, 4, 3, 0);
    ORV_MD4_STEP(ORV_MD4_F, d, a, b, c, 5, 7, 0);
    ORV_MD4_STEP(ORV_MD4_F, c, d, a, b, 6, 11, 0);
    ORV_MD4_STEP(ORV_MD4_F, b, c, d, a, 7, 19, 0);
    ORV_MD4_STEP(ORV_MD4_F, a, b, c, d, 8, 3, 0);
    ORV_MD4_STEP(ORV_MD4_F, d, a, b, c, 9, 7, 0);
    ORV_MD4_STEP(ORV_MD4_F, c, d, a, b, 10, 11, 0);
    ORV_MD4_STEP(ORV_MD4_F, b, c, d, a, 11, 19, 0);
    ORV_MD4_STEP(ORV_MD4_F, a, b, c, d, 12, 3, 0);
    ORV_MD4_STEP(ORV_MD4_F, d, a, b, c, 13, 7, 0);
    ORV_MD4_STEP(ORV_MD4_F, c, d, a, b, 14, 11, 0);
    ORV_MD4_STEP(ORV_MD4_F, b, c, d, a, 15, 19, 0);

    ORV_MD4_STEP(ORV_MD4_G, a, b, c, d, 0, 3, 0x5A827999);
    ORV_MD4_STEP(ORV_MD4_G, d, a, b, c, 4, 5, 0x5A827999);
    ORV_MD4_STEP(ORV_MD4_G, c, d, a, b, 8, 9, 0x5A827999);
    ORV_MD4_STEP(ORV_MD4_G, b, c, d, a, 12, 13, 0x5A827999);
    ORV_MD4_STEP(ORV_MD4_G, a, b, c, d, 1, 3, 0x5A827999);
    ORV_MD4_STEP(ORV_MD4_G, d, a, b, c, 5, 5, 0x5A827999);
    ORV_MD4_STEP(ORV_MD4_G, c, d, a, b, 9, 9, 0x5A827999);
    ORV_MD4_STEP(ORV_MD4_G, b, c, d, a, 13, 13, 0x5A827999);
    ORV_MD4_STEP(ORV_MD4_G, a, b, c, d, 2, 3, 0x5A827999);
    ORV_MD4_STEP(ORV_MD4_G, d, a, b, c, 6, 5, 0x5A827999);
    ORV_MD4_STEP(ORV_MD4_G, c, d, a, b, 10, 9, 0x5A827999);
    ORV_MD4_STEP(ORV_MD4_G, b, c, d, a, 14, 13, 0x5A827999);
    ORV_MD4_STEP(ORV_MD4_G, a, b, c, d, 3, 3, 0x5A827999);
    ORV_MD4_STEP(ORV_MD4_G, d, a, b, c, 7, 5, 0x5A827999);
    ORV_MD4_STEP(ORV_MD4_G, c, d, a, b, 11, 9, 0x5A827999);
    ORV_MD4_STEP(ORV_MD4_G, b, c, d, a, 15, 13, 0x5A827999);

    ORV_MD4_STEP(ORV_MD4_H, a, b, c, d, 0, 3, 0x6ED9EBA1);
    ORV_MD4_STEP(ORV_MD4_H, d, a, b, c, 8, 9, 0x6ED9EBA1);
    ORV_MD4_STEP(ORV_MD4_H, c, d, a, b, 4, 11, 0x6ED9EBA1);
    ORV_MD4_STEP(ORV_MD4_H, b, c, d, a, 12, 15, 0x6ED9EBA1);
    ORV_MD4_STEP(ORV_MD4_H, a, b, c, d, 2, 3, 0x6ED9EBA1);
    ORV_MD4_STEP(ORV_MD4_H, d, a, b, c, 10, 9, 0x6ED9EBA1);
    ORV_MD4_STEP(ORV_MD4_H, c, d, a, b, 6, 11, 0x6ED9EBA1);
    ORV_MD4_STEP(ORV_MD4_H, b, c, d, a, 14, 15, 0x6ED9EBA1);
    ORV_MD4_STEP(ORV_MD4_H, a, b, c, d, 1, 3, 0x6ED9EBA1);
    ORV_MD4_STEP(ORV_MD4_H, d, a, b, c, 9, 9, 0x6ED9EBA1);
    ORV_MD4_STEP(ORV_MD4_H, c, d, a, b, 5, 11, 0x6ED9EBA1);
    ORV_MD4_STEP(ORV_MD4_H, b, c, d, a, 13, 15, 0x6ED9EBA1);
    ORV_MD4_STEP(ORV_MD4_H, a, b, c, d, 3, 3, 0x6ED9EBA1);
    ORV_MD4_STEP(ORV_MD4_H, d, a, b, c, 11, 9, 0x6ED9EBA1);
    ORV_MD4_STEP(ORV_MD4_H, c, d, a, b, 7, 11, 0x6ED9EBA1);
    ORV_MD4_STEP(ORV_MD4_H, b, c, d, a, 15, 15, 0x6ED9EBA1);
#undef ORV_MD4_STEP
#undef ORV_MD4_H
#undef ORV_MD4_G
#undef ORV_MD4_F
    a += a0;
    b += b0;
    c += c0;
    d += d0;
  }
  state[0] = a;
  state[1] = b;
  state[2] = c;
  state[3] = d;
  SecureZero(x, sizeof x);
}

// MD5 with the round functions in forms that shorten the dependency chain on b: in G the
// two halves have no common bits, so they are added one after the other.
void Md5Blocks(std::uint32_t* state, const std::uint8_t* data, std::size_t blocks) noexcept {
  std::uint32_t x[16];
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (; blocks > 0; --blocks, data += 64) {
    for (int i = 0; i < 16; ++i) x[i] = LoadLE32(data + 4 * i);
    const std::uint32_t a0 = a, b0 = b, c0 = c, d0 = d;
#define ORV_MD5_F(a, b, c, d, k, s, t)        \
  a += x[k] + (t) + (((c ^ d) & b) ^ d); \
  a = Rotl32(a, s) + b
#define ORV_MD5_G(a, b, c, d, k, s, t) \
  a += x[k] + (t) + (c & ~d);          \
  a += b & d;                          \
  a = Rotl32(a, s) + b
#define ORV_MD5_H(a, b, c, d, k, s, t) \
  a += x[k] + (t) + (b ^ c ^ d);       \
  a = Rotl32(a, s) + b
#define ORV_MD5_I(a, b, c, d, k, s, t) \
  a += x[k] + (t) + (c ^ (b | ~d));    \
  a = Rotl32(a, s) + b
    ORV_MD5_F(a, b, c, d, 0, 7, 0xD76AA478);
    ORV_MD5_F(d, a, b, c, 1, 12, 0xE8C7B756);
    ORV_MD5_F(c, d, a, b, 2, 17, 0x242070DB);
    ORV_MD5_F(b, c, d, a, 3, 22, 0xC1BDCEEE);
    ORV_MD5_F(a, b, c, d, 4, 7, 0xF57C0FAF);
    ORV_MD5_F(d, a, b, c, 5, 12, 0x4787C62A);
    ORV_MD5_F(c, d, a, b, 6, 17, 0xA8304613);
    ORV_MD5_F(b, c, d, a, 7, 22, 0xFD469501);
    ORV_MD5_F(a, b, c, d, 8, 7, 0x698098D8);
    ORV_MD5_F(d, a, b, c, 9, 12, 0x8B44F7AF);
    ORV_MD5_F(c, d, a, b, 10, 17, 0xFFFF5BB1);
    ORV_MD5_F(b, c, d, a, 11, 22, 0x895CD7BE);
    ORV_MD5_F(a, b, c, d, 12, 7, 0x6B901122);
    ORV_MD5_F(d, a, b, c, 13, 12, 0xFD987193);
    ORV_MD5_F(c, d, a, b, 14, 17, 0xA679438E);
    ORV_MD5_F(b, c, d, a, 15, 22, 0x49B40821);

    ORV_MD5_G(a, b, c, d, 1, 5, 0xF61E2562);
    ORV_MD5_G(d, a, b, c, 6, 9, 0xC040B340);
    ORV_MD5_G(c, d, a, b, 11, 14, 0x265E5A51);
    ORV_MD5_G(b, c, d, a, 0, 20, 0xE9B6C7AA);
    ORV_MD5_G(a, b, c, d, 5, 5, 0xD62F105D);
    ORV_MD5_G(d, a, b, c, 10, 9, 0x02441453);
    ORV_MD5_G(c, d, a, b, 15, 14, 0xD8A1E681);
    ORV_MD5_G(b, c, d, a, 4, 20, 0xE7D3FBC8);
    ORV_MD5_G(a, b, c, d, 9, 5, 0x21E1CDE6);
    ORV_MD5_G(d, a, b, c, 14, 9, 0xC33707D6);
    ORV_MD5_G(c, d, a, b, 3, 14, 0xF4D50D87);
    ORV_MD5_G(b, c, d, a, 8, 20, 0x455A14ED);
    ORV_MD5_G(a, b, c, d, 13, 5, 0xA9E3E905);
    ORV_MD5_G(d, a, b, c, 2, 9, 0xFCEFA3F8);
    ORV_MD5_G(c, d, a, b, 7, 14, 0x676F02D9);
    ORV_MD5_G(b, c, d, a, 12, 20, 0x8D2A4C8A);

    ORV_MD5_H(a, b, c, d, 5, 4, 0xFFFA3942);
    ORV_MD5_H(d, a, b, c, 8, 11, 0x8771F681);
    ORV_MD5_H(c, d, a, b, 11, 16, 0x6D9D6122);
    ORV_MD5_H(b, c, d, a, 14, 23, 0xFDE5380C);
    ORV_MD5_H(a, b, c, d, 1, 4, 0xA4BEEA44);
    ORV_MD5_H(d, a, b, c, 4, 11, 0x4BDECFA9);
    ORV_MD5_H(c, d, a, b, 7, 16, 0xF6BB4B60);
    ORV_MD5_H(b, c, d, a, 10, 23, 0xBEBFBC70);
    ORV_MD5_H(a, b, c, d, 13, 4, 0x289B7EC6);
    ORV_MD5_H(d, a, b, c, 0, 11, 0xEAA127FA);
    ORV_MD5_H(c, d, a, b, 3, 16, 0xD4EF3085);
    ORV_MD5_H(b, c, d, a, 6, 23, 0x04881D05);
    ORV_MD5_H(a, b, c, d, 9, 4, 0xD9D4D039);
    ORV_MD5_H(d, a, b, c, 12, 11, 0xE6DB99E5);
    ORV_MD5_H(c, d, a, b, 15, 16, 0x1FA27CF8);
    ORV_MD5_H(b, c, d, a, 2, 23, 0xC4AC5665);

    ORV_MD5_I(a, b, c, d, 0, 6, 0xF4292244);
    ORV_MD5_I(d, a, b, c, 7, 10, 0x432AFF97);
    ORV_MD5_I(c, d, a, b, 14, 15, 0xAB9423A7);
    ORV_MD5_I(b, c, d, a, 5, 21, 0xFC93A039);
    ORV_MD5_I(a, b, c, d, 12, 6, 0x655B59C3);
    ORV_MD5_I(d, a, b, c, 3, 10, 0x8F0CCC92);
    ORV_MD5_I(c, d, a, b, 10, 15, 0xFFEFF47D);
    ORV_MD5_I(b, c, d, a, 1, 21, 0x85845DD1);
    ORV_MD5_I(a, b, c, d, 8, 6, 0x6FA87E4F);
    ORV_MD5_I(d, a, b, c, 15, 10, 0xFE2CE6E0);
    ORV_MD5_I(c, d, a, b, 6, 15, 0xA3014314);
    ORV_MD5_I(b, c, d, a, 13, 21, 0x4E0811A1);
    ORV_MD5_I(a, b, c, d, 4, 6, 0xF7537E82);
    ORV_MD5_I(d, a, b, c, 11, 10, 0xBD3AF235);
    ORV_MD5_I(c, d, a, b, 2, 15, 0x2AD7D2BB);
    ORV_MD5_I(b, c, d, a, 9, 21, 0xEB86D391);
#undef ORV_MD5_I
#undef ORV_MD5_H
#undef ORV_MD5_G
#undef ORV_MD5_F
    a += a0;
    b += b0;
    c += c0;
    d += d0;
  }
  state[0] = a;
  state[1] = b;
  state[2] = c;
  state[3] = d;
  SecureZero(x, sizeof x);
}

}  // namespace

void THashMD4::CompressBlock(const std::uint8_t* data, std::size_t count, std::size_t index) {
  Md4Blocks(State.data(), data + index, 1);
}
void THashMD4::CompressBlocks(const std::uint8_t* data, std::size_t blockCount) {
  Md4Blocks(State.data(), data, blockCount);
}
void THashMD5::CompressBlock(const std::uint8_t* data, std::size_t count, std::size_t index) {
  Md5Blocks(State.data(), data + index, 1);
}
void THashMD5::CompressBlocks(const std::uint8_t* data, std::size_t blockCount) {
  Md5Blocks(State.data(), data, blockCount);
}

// ---- MD2

namespace {

// The permutation of RFC 1319, built from the digits of pi.
constexpr std::uint8_t kMd2Substitution[256] = {
    41,  46,  67,  201, 162, 216, 124, 1,   61,  54,  84,  161, 236, 240, 6,   19,   // 0x00
    98,  167, 5,   243, 192, 199, 115, 140, 152, 147, 43,  217, 188, 76,  130, 202,  // 0x10
    30,  155, 87,  60,  253, 212, 224, 22,  103, 66,  111, 24,  138, 23,  229, 18,   // 0x20
    190, 78,  196, 214, 218, 158, 222, 73,  160, 251, 245, 142, 187, 47,  238, 122,  // 0x30
    169, 104, 121, 145, 21,  178, 7,   63,  148, 194, 16,  137, 11,  34,  95,  33,   // 0x40
    128, 127, 93,  154, 90,  144, 50,  39,  53,  62,  204, 231, 191, 247, 151, 3,    // 0x50
    255, 25,  48,  179, 72,  165, 181, 209, 215, 94,  146, 42,  172, 86,  170, 198,  // 0x60
    79,  184, 56,  210, 150, 164, 125, 182, 118, 252, 107, 226, 156, 116, 4,   241,  // 0x70
    69,  157, 112, 89,  100, 113, 135, 32,  134, 91,  207, 101, 230, 45,  168, 2,    // 0x80
    27,  96,  37,  173, 174, 176, 185, 246, 28,  70,  97,  105, 52,  64,  126, 15,   // 0x90
    85,  71,  163, 35,  221, 81,  175, 58,  195, 92,  249, 206, 186, 197, 234, 38,   // 0xA0
    44,  83,  13,  110, 133, 40,  132, 9,   211, 223, 205, 244, 65,  129, 77,  82,   // 0xB0
    106, 220, 55,  200, 108, 193, 171, 250, 36,  225, 123, 8,   12,  189, 177, 74,   // 0xC0
    120, 136, 149, 139, 227, 99,  232, 109, 233, 203, 213, 254, 59,  0,   29,  57,   // 0xD0
    242, 239, 183, 14,  102, 88,  208, 228, 166, 119, 114, 248, 235, 117, 75,  10,   // 0xE0
    49,  68,  80,  180, 143, 237, 31,  26,  219, 153, 141, 51,  159, 17,  131, 20,   // 0xF0
};

constexpr bool IsPermutation(const std::uint8_t (&table)[256]) {
  bool seen[256] = {};
  for (std::uint8_t v : table) {
    if (seen[v]) return false;
    seen[v] = true;
  }
  return true;
}
static_assert(IsPermutation(kMd2Substitution));

}  // namespace

void THashMD2::Reset() {
  state_.fill(0);
  checksum_.fill(0);
  TBlockHash::Reset();
}

void THashMD2::PadMessage() {
  const std::size_t k = 16 - static_cast<std::size_t>(Buffer.Position);
  std::uint8_t pad[16];
  for (auto& b : pad) b = static_cast<std::uint8_t>(k);
  Update(pad, 0, k);
  const std::array<std::uint8_t, 16> checksum = checksum_;
  Update(checksum.data(), 0, 16);
}

void THashMD2::CompressBlock(const std::uint8_t* data, std::size_t count, std::size_t index) {
  const std::uint8_t* m = data + index;
  std::uint8_t x[48];
  for (int i = 0; i < 16; ++i) {
    x[i] = state_[static_cast<std::size_t>(i)];
    x[16 + i] = m[i];
    x[32 + i] = static_cast<std::uint8_t>(state_[static_cast<std::size_t>(i)] ^ m[i]);
  }
  unsigned t = 0;
  for (unsigned j = 0; j < 18; ++j) {
    for (auto& v : x) {
      v ^= kMd2Substitution[t];
      t = v;
    }
    t = (t + j) & 0xFF;
  }
  for (int i = 0; i < 16; ++i) state_[static_cast<std::size_t>(i)] = x[i];
  std::uint8_t l = checksum_[15];
  for (int i = 0; i < 16; ++i) {
    checksum_[static_cast<std::size_t>(i)] ^= kMd2Substitution[m[i] ^ l];
    l = checksum_[static_cast<std::size_t>(i)];
  }
  SecureZero(x, sizeof x);
}

void THashMD2::DigestBytes(THashBytes& bytes) { bytes.assign(state_.begin(), state_.end()); }

}  // namespace orv
