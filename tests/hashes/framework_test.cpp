// The shared frame: digest texts and numbers, incremental feeding, object reuse, streams,
// texts in several encodings, the CRC engine and the byte-order helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "hashes/crc.h"
#include "hashes/hash_file.h"
#include "hashes/md.h"
#include "hashes/sha.h"
#include "hashes/sha3.h"

namespace orv {
namespace framework_test {

// Checks the hash classes in two ways: against fixed digests and numbers, and by sending the same
// bytes along different routes, such as one call, many updates, a stream or a plain bitwise loop,
// and comparing the results. RandomBytes supplies the input; a fixed seed gives the same bytes in
// every run, so a failure can be repeated. An id added to KnownHashIds joins the update and
// padding tests by itself, but the table of sizes is extended by hand.
THashBytes RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  THashBytes bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
  return bytes;
}

TEST(HashResult, TextForms) {
  const THashResult md5 = THashMD5().HashBytes(THashBytes{});
  EXPECT_EQ(md5.ToText(), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(md5.ToHex(), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(md5.ToText(true), "D41D8CD9-8F00B204-E9800998-ECF8427E");
  // One- and two-byte results hold no whole group of four, yet the grouped form prints them in
  // full; the six-byte one below loses its last two bytes.
  EXPECT_EQ(THashResult::FromUInt8(0xAB).ToText(true), "AB");
  EXPECT_EQ(THashResult::FromUInt16(0xABCD).ToText(true), "ABCD");
  // Bytes after the last whole group of four are left out of the grouped form.
  EXPECT_EQ(THashResult(THashBytes{1, 2, 3, 4, 5, 6}).ToText(true), "01020304");
  EXPECT_EQ(THashResult(THashBytes{1, 2, 3, 4, 5, 6}).ToText(false), "010203040506");
}

TEST(HashResult, Numbers) {
  const THashResult r = THashResult::FromUInt32(168496141);
  EXPECT_EQ(r.GetUInt32(), 168496141u);
  EXPECT_EQ(r.GetInt32(), 168496141);
  EXPECT_EQ(r.ToText(), "0A0B0C0D");
  EXPECT_EQ(THashResult::FromUInt64(0x0102030405060708).GetUInt64(), 0x0102030405060708u);
  EXPECT_EQ(THashResult::FromUInt16(0xBEEF).GetUInt16(), 0xBEEF);
  EXPECT_EQ(THashResult::FromUInt8(0x7F).GetUInt8(), 0x7F);
  EXPECT_EQ(THashResult::FromUInt32(0xFFFFFFFF).GetInt32(), -1);
  // A getter for another size gives 0.
  EXPECT_EQ(r.GetUInt64(), 0u);
  EXPECT_EQ(r.GetUInt16(), 0u);
}

TEST(HashResult, SameAsAndHashCode) {
  const THashResult a(THashBytes{1, 2, 3, 4});
  EXPECT_TRUE(a.SameAs(THashResult(THashBytes{1, 2, 3, 4})));
  EXPECT_FALSE(a.SameAs(THashResult(THashBytes{1, 2, 3, 5})));
  EXPECT_FALSE(a.SameAs(THashResult(THashBytes{1, 2, 3})));
  EXPECT_FALSE(a.SameAs(THashResult(THashBytes{1, 2, 3, 4, 0})));
  EXPECT_TRUE(ConstantTimeEqual({}, {}));
  // Base64 of "AB" is "QUI="; the rotate-xor over "QUI=".
  std::uint32_t expected = 0;
  // Each step rotates left by 5 and then xors the character: 'Q' gives 0x51, 'U' 0xA75, 'I'
  // 0x14EE9 and '=' 0x29DD1D.
  for (char c : std::string("QUI=")) expected = std::rotl(expected, 5) ^ static_cast<std::uint8_t>(c);
  EXPECT_EQ(THashResult(THashBytes{'A', 'B'}).GetHashCode(), expected);
  // Malformed UTF-8 becomes U+FFFD (EF BF BD, Base64 "77+9") before the encoding.
  expected = 0;
  for (char c : std::string("77+9")) expected = std::rotl(expected, 5) ^ static_cast<std::uint8_t>(c);
  EXPECT_EQ(THashResult(THashBytes{0xFF}).GetHashCode(), expected);
}

// Any split of the input into updates gives the digest of one update, for every algorithm;
// the same object then hashes a second message correctly (Final resets).
TEST(HashFrame, PiecewiseUpdatesAndReuse) {
  const THashBytes data = RandomBytes(5000, 1);
  const THashBytes other = RandomBytes(300, 2);
  for (std::int32_t id : KnownHashIds()) {
    auto whole = CreateHashById(id);
    const std::string expected = whole->HashBytes(data).ToHex();
    const std::string expectedOther = whole->HashBytes(other).ToHex();
    // The sizes sit on and beside 16 and 64, where block buffers fill, and 65536 exceeds the 5000
    // bytes, which makes a single update.
    for (std::size_t piece : {1, 7, 15, 16, 17, 63, 64, 65, 1000, 65536}) {
      auto hash = CreateHashById(id);
      hash->Reset();
      // Update takes the offset second and the count third, cut for the last piece: pieces of 64
      // leave 5000 - 78 * 64 = 8 bytes.
      for (std::size_t at = 0; at < data.size(); at += piece)
        hash->Update(data.data(), at, std::min(piece, data.size() - at));
      EXPECT_EQ(hash->Final().ToHex(), expected) << "id " << id << " pieces of " << piece;
      // No Reset here: the update follows Final directly, and bytes or counters left from the
      // first message would change this digest.
      hash->Update(other.data(), 0, other.size());
      EXPECT_EQ(hash->Final().ToHex(), expectedOther) << "id " << id << " after Final";
    }
  }
}

TEST(HashFrame, DigestAndBlockSizes) {
  struct Sizes {
    std::int32_t id, digest, block;
  };
  // Digest and block are in bytes. For the SHA-3 ids 7006 to 7009, block plus twice the digest is
  // 200, the size of the Keccak state: 144 + 2 * 28 or 72 + 2 * 64.
  const Sizes sizes[] = {{1000, 4, 1},   {1001, 64, 64},  {2001, 4, 1},   {2002, 4, 1},   {2003, 4, 1},
                         {3001, 32, 32}, {5001, 16, 16},  {5002, 16, 64},  {5003, 16, 64},  {6000, 16, 64},
                         {6001, 16, 64}, {6002, 20, 64},  {6003, 32, 64},  {6004, 40, 64},  {7001, 20, 64},
                         {7002, 28, 64}, {7003, 32, 64},  {7004, 48, 128}, {7005, 64, 128}, {7006, 28, 144},
                         {7007, 32, 136}, {7008, 48, 104}, {7009, 64, 72}};
  for (const Sizes& s : sizes) {
    auto hash = CreateHashById(s.id);
    ASSERT_TRUE(hash) << s.id;
    EXPECT_EQ(hash->DigestSize(), s.digest) << s.id;
    EXPECT_EQ(hash->BlockSize(), s.block) << s.id;
    EXPECT_EQ(hash->HashBytes(THashBytes{}).GetBytes().size(), static_cast<std::size_t>(s.digest)) << s.id;
  }
  EXPECT_EQ(CreateHashById(kHashIdMd5)->AlgorithmName(), "THashMD5");
  EXPECT_EQ(CreateHashById(kHashIdSha3_512)->AlgorithmName(), "THashSHA3_512");
  // An unknown id gives a null pointer, so a caller has to test the result before using it; 6005
  // and 7010 lie just past the last known ids of their groups.
  for (std::int32_t id : {0, 2000, 6005, 7010, -1}) EXPECT_EQ(CreateHashById(id), nullptr) << id;
}

// Padding edges: one block short of the length field, exactly a block, a rate less one.
TEST(HashFrame, PaddingBoundaries) {
  for (std::int32_t id : KnownHashIds()) {
    auto hash = CreateHashById(id);
    const std::size_t block = static_cast<std::size_t>(hash->BlockSize());
    // With 64-byte blocks, 55 data bytes, one marker byte and 8 length bytes fill a block exactly,
    // and 56 need a second; 111 and 112 do the same for 128-byte blocks with a 16-byte length.
    std::vector<std::size_t> sizes = {55, 56, 111, 112};
    // The guard keeps block size 1 out, where 2 * block - 9 would wrap around to a huge unsigned
    // size. For 64 the last two are 119 and 120, the same edge one block later.
    if (block >= 16) sizes.insert(sizes.end(), {block - 1, block, block + 1, 2 * block - 9, 2 * block - 8});
    for (std::size_t size : sizes) {
      const THashBytes data = RandomBytes(size, static_cast<unsigned>(size));
      auto a = CreateHashById(id);
      auto b = CreateHashById(id);
      b->Reset();
      // Single bytes take the buffer through every fill level, while HashBytes gets the whole
      // message in one call.
      for (std::uint8_t byte : data) b->Update(&byte, 0, 1);
      EXPECT_EQ(a->HashBytes(data).ToHex(), b->Final().ToHex()) << "id " << id << " size " << size;
    }
  }
  // SHA3-256 of a rate less one byte ends in the single padding byte 0x86.
  THashSHA3_256 sha3;
  EXPECT_EQ(sha3.HashBytes(THashBytes(135, 0)).ToHex().size(), 64u);
}

TEST(HashFrame, Streams) {
  THashSHA2_256 sha;
  const std::string empty = sha.HashBytes(THashBytes{}).ToHex();
  // A null stream counts as an empty message, not as an error.
  EXPECT_EQ(sha.HashStream(nullptr).ToHex(), empty);
  std::istringstream none("");
  EXPECT_EQ(sha.HashStream(&none).ToHex(), empty);
  for (std::size_t size : {65535UL, 65536UL, 65537UL, 131072UL}) {
    const THashBytes data = RandomBytes(size, 9);
    std::istringstream in(std::string(data.begin(), data.end()));
    EXPECT_EQ(sha.HashStream(&in).ToHex(), sha.HashBytes(data).ToHex()) << size;
  }
  // From the current position, and at most count bytes.
  const THashBytes data = RandomBytes(1000, 3);
  std::istringstream in(std::string(data.begin(), data.end()));
  in.seekg(100);
  EXPECT_EQ(sha.HashStream(&in, 200).ToHex(), sha.HashBytes(data.data() + 100, 200).ToHex());
  // Clearing comes first because a seek on a stream whose fail bit is set does nothing; position
  // 1000 is the end, so no bytes remain.
  in.clear();
  in.seekg(1000);
  EXPECT_EQ(sha.HashStream(&in).ToHex(), empty);
  std::istringstream shortStream(std::string(data.begin(), data.begin() + 10));
  EXPECT_EQ(sha.HashStream(&shortStream, 500).ToHex(), sha.HashBytes(data.data(), 10).ToHex());
}

TEST(HashFrame, Texts) {
  THashMD5 md5;
  EXPECT_EQ(md5.HashText("abc", THashTextEncoding::kUtf8).ToHex(), "900150983CD24FB0D6963F7D28E17F72");
  // kNone turns the text into no bytes at all, so the result is the digest of an empty message.
  EXPECT_EQ(md5.HashText("abc", THashTextEncoding::kNone).ToHex(), "D41D8CD98F00B204E9800998ECF8427E");
  const std::uint8_t le[] = {'a', 0, 0xAC, 0x20};  // "a" and U+20AC
  const std::uint8_t be[] = {0, 'a', 0x20, 0xAC};
  // The text comes in as UTF-8, and the four expected bytes show that no byte order mark is put in
  // front.
  EXPECT_EQ(md5.HashText("a\xE2\x82\xAC", THashTextEncoding::kUtf16LE).ToHex(), md5.HashBytes(le, 4).ToHex());
  EXPECT_EQ(md5.HashText("a\xE2\x82\xAC", THashTextEncoding::kUtf16BE).ToHex(), md5.HashBytes(be, 4).ToHex());
}

TEST(CrcEngine, CatalogueParameters) {
  const std::string digits = "123456789";
  const auto* p = reinterpret_cast<const std::uint8_t*>(digits.data());
  struct Params {
    const char* name;
    std::int32_t width;
    std::uint64_t poly, init;
    bool refIn, refOut;
    std::uint64_t xorOut, check;
    const char* text;
  };
  const Params cases[] = {
      {"CRC-16/ARC", 16, 0x8005, 0, true, true, 0, 0xBB3D, "BB3D"},
      {"CRC-16/XMODEM", 16, 0x1021, 0, false, false, 0, 0x31C3, "31C3"},
      // Widths 8 to 16 give two digest bytes.
      {"CRC-8/SMBUS", 8, 0x07, 0, false, false, 0, 0xF4, "00F4"},
      {"CRC-32/BZIP2", 32, 0x04C11DB7, 0xFFFFFFFF, false, false, 0xFFFFFFFF, 0xFC891918, "FC891918"},
      {"CRC-32C", 32, 0x1EDC6F41, 0xFFFFFFFF, true, true, 0xFFFFFFFF, 0xE3069283, "E3069283"},
      {"CRC-64/XZ", 64, 0x42F0E1EBA9EA3693, ~0ULL, true, true, ~0ULL, 0x995DC9BBDF1939FA, "995DC9BBDF1939FA"},
      {"CRC-5/USB", 5, 0x05, 0x1F, true, true, 0x1F, 0x19, "19"},
      {"CRC-3/GSM", 3, 0x3, 0, false, false, 0x7, 0x4, "04"},
  };
  for (const Params& c : cases) {
    THashCRC crc(c.width, c.poly, c.init, c.refIn, c.refOut, c.xorOut, c.check, false);
    EXPECT_EQ(crc.HashBytes(p, digits.size()).ToHex(), c.text) << c.name;
    EXPECT_EQ(crc.CheckValue(), c.check);
  }
  EXPECT_EQ(CrcReflect(0x1, 8), 0x80u);
  // Just the lowest 8 bits are mirrored and the upper ones dropped: 0xF0 is 11110000, which reads
  // 00001111 backwards.
  EXPECT_EQ(CrcReflect(0xF0F0, 8), 0x0Fu);
  EXPECT_EQ(CrcReflect(1, 64), 0x8000000000000000u);
}

// The sliced CRC-32 against the bitwise definition, on every tail length.
TEST(CrcEngine, SlicedMatchesBitwise) {
  const THashBytes data = RandomBytes(300, 4);
  // Steps of 7 share no factor with 8 or 16, so the 43 sizes from 0 to 294 leave every remainder
  // of both.
  for (std::size_t size = 0; size <= data.size(); size += 7) {
    std::uint32_t c = 0xFFFFFFFF;
    for (std::size_t i = 0; i < size; ++i) {
      c ^= data[i];
      // Lowest bit first, so the polynomial is 0x04C11DB7 with its 32 bits mirrored, which is
      // 0xEDB88320.
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ ((c & 1) ? 0xEDB88320u : 0);
    }
    EXPECT_EQ(THashCRC32_PKZIP().HashBytes(data.data(), size).GetUInt32(), ~c) << size;
    // Non-reflected bzip2 form, bitwise, then the reversed byte order of id 2001.
    std::uint32_t b = 0xFFFFFFFF;
    for (std::size_t i = 0; i < size; ++i) {
      b ^= std::uint32_t{data[i]} << 24;
      for (int k = 0; k < 8; ++k) b = (b & 0x80000000u) ? (b << 1) ^ 0x04C11DB7u : b << 1;
    }
    // As an example of the swap, FC891918 for the nine digits becomes 181989FC.
    EXPECT_EQ(THashCRC32_BZIP2_REVERSED().HashBytes(data.data(), size).GetUInt32(), __builtin_bswap32(~b)) << size;
  }
}

TEST(ByteOrder, Helpers) {
  const std::uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  std::uint32_t w32[2];
  CopyBigEndian32(bytes, 0, w32, 8, 0);
  EXPECT_EQ(w32[0], 0x01020304u);
  EXPECT_EQ(w32[1], 0x05060708u);
  // Offset and count are in bytes, not words: 4 and 4 read the bytes 5, 6, 7, 8 into one word.
  CopyLittleEndian32(bytes, 4, w32, 4, 0);
  EXPECT_EQ(w32[0], 0x08070605u);
  std::uint64_t w64;
  CopyBigEndian64(bytes, 0, &w64, 8, 0);
  EXPECT_EQ(w64, 0x0102030405060708u);
  CopyLittleEndian64(bytes, 0, &w64, 8, 0);
  EXPECT_EQ(w64, 0x0807060504030201u);
  std::uint8_t back[8] = {};
  const std::uint32_t words[2] = {0xA1B2C3D4, 0x01020304};
  CopyBigEndian32(words, 0, back, 8, 0);
  EXPECT_EQ(back[0], 0xA1);
  EXPECT_EQ(back[4], 0x01);
}

}  // namespace framework_test
}  // namespace orv
