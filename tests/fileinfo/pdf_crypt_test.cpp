// The ciphers of encrypted PDF files against the published test vectors (FIPS-197
// appendix C, the RC4 vectors of RFC 6229), and the object reader on the dictionaries
// the security handler reads.
#include "fileinfo/detail/pdf_crypt.h"

#include <gtest/gtest.h>

#include <string>

#include "fileinfo/detail/pdf_security.h"

namespace orv {
namespace pdf_crypt_test {

using fileinfo_detail::AsBytes;

// Takes two digits at a time, so "69c4" becomes the bytes 0x69 and 0xC4. The bound i + 1 < size
// keeps every pair complete: an odd last digit is dropped without an error, and an empty text
// gives an empty string.
std::string FromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return bytes;
}

std::string ToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    // The cast to an unsigned byte comes before the shift because char may be signed. 0xC4 would
    // then be -60, and shifting it would give a negative index into kDigits.
    hex += kDigits[static_cast<std::uint8_t>(c) >> 4];
    hex += kDigits[static_cast<std::uint8_t>(c) & 15];
  }
  return hex;
}

// The two keys are 16 and 32 bytes long, so the same plain block runs through AES-128 and AES-256.
// Decryption is fed the block just encrypted and has to return the plain text.
TEST(PdfCrypt, AesBlocksOfTheStandard) {
  const struct {
    const char* key;
    const char* cipher;
  } cases[] = {
      {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "8ea2b7ca516745bfeafc49904b496089"},
  };
  const std::string plain = FromHex("00112233445566778899aabbccddeeff");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const std::string key = FromHex(c.key);
    const fileinfo_detail::AesCipher cipher(AsBytes(key));
    ASSERT_TRUE(cipher.Valid());
    std::uint8_t out[16], back[16];
    cipher.EncryptBlock(reinterpret_cast<const std::uint8_t*>(plain.data()), out);
    EXPECT_EQ(ToHex(std::string(reinterpret_cast<const char*>(out), 16)), c.cipher);
    cipher.DecryptBlock(out, back);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(back), 16), plain);
  }
  // Five bytes are no AES key length (16, 24 or 32), which the constructor reports through
  // Valid().
  EXPECT_FALSE(fileinfo_detail::AesCipher(AsBytes("short")).Valid());
}

TEST(PdfCrypt, CipherBlockChainingAndPadding) {
  const std::string key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
  const std::string iv = FromHex("000102030405060708090a0b0c0d0e0f");
  const auto* ivBytes = reinterpret_cast<const std::uint8_t*>(iv.data());
  // SP 800-38A F.2.1: CBC-AES128, first two blocks.
  const std::string plain = FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
  std::string encrypted, decrypted;
  // Encryption adds no padding of its own: 32 bytes go in and exactly 32 come out. Callers that
  // need a pad append it first, as the padded case below does.
  ASSERT_TRUE(fileinfo_detail::AesCbcEncrypt(AsBytes(key), ivBytes, plain, encrypted));
  EXPECT_EQ(ToHex(encrypted), "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2");
  // The false leaves the last bytes alone, since this plain text carries no pad. Passing true asks
  // for the pad to be checked and removed.
  ASSERT_TRUE(fileinfo_detail::AesCbcDecrypt(AsBytes(key), ivBytes, encrypted, false, decrypted));
  EXPECT_EQ(decrypted, plain);
  // PKCS#5 padding: a good pad is removed, a bad one or a partial block fails.
  const std::string padded = plain.substr(0, 28) + std::string(4, '\x04');
  // 28 bytes of text and 4 of pad fill two blocks of 16. Each pad byte holds the pad's length, so
  // the last byte, 4, tells how many to take off and 28 remain.
  ASSERT_TRUE(fileinfo_detail::AesCbcEncrypt(AsBytes(key), ivBytes, padded, encrypted));
  ASSERT_TRUE(fileinfo_detail::AesCbcDecrypt(AsBytes(key), ivBytes, encrypted, true, decrypted));
  EXPECT_EQ(decrypted, plain.substr(0, 28));
  // This plain text ends in 0x51, which is 81 and more than a block of 16 can hold, so it cannot
  // be a pad length.
  ASSERT_TRUE(fileinfo_detail::AesCbcEncrypt(AsBytes(key), ivBytes, plain, encrypted));
  EXPECT_FALSE(fileinfo_detail::AesCbcDecrypt(AsBytes(key), ivBytes, encrypted, true, decrypted));
  // The string still held 28 bytes from the call before; a failed decryption has to clear it, not
  // leave old text behind.
  EXPECT_EQ(decrypted, "");
  // Without its first byte the input is 31 bytes, which is no multiple of 16.
  EXPECT_FALSE(fileinfo_detail::AesCbcDecrypt(AsBytes(key), ivBytes, encrypted.substr(1), false, decrypted));
}

TEST(PdfCrypt, Rc4KeyStreams) {
  const struct {
    const char* key;
    const char* firstBytes;  // the key stream at offset 0
  } cases[] = {
      {"0102030405", "b2396305f03dc027ccc3524a0a1118a8"},
      {"0102030405060708090a0b0c0d0e0f10", "9ac7cc9a609d1ef7b2932899cde41b97"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // RC4 XORs its key stream into the data in place, so zero bytes turn into the key stream
    // itself.
    std::string stream(16, '\0');
    fileinfo_detail::Rc4Apply(AsBytes(FromHex(c.key)), stream);
    EXPECT_EQ(ToHex(stream), c.firstBytes);
    // Each call starts the key stream again from the key, so a second pass cancels the first and
    // the zeros return.
    fileinfo_detail::Rc4Apply(AsBytes(FromHex(c.key)), stream);
    EXPECT_EQ(stream, std::string(16, '\0'));
  }
}

TEST(PdfCrypt, ObjectsOfEncryptionDictionaries) {
  using Kind = fileinfo_detail::PdfObject::Kind;
  const fileinfo_detail::PdfObject dictionary = fileinfo_detail::ParsePdfObject(
      "<< /Filter /Standard % a comment\n /V 4 /CF << /StdCF << /CFM /AESV2 /Length 16 >> >> /StrF /StdCF"
      " /O (a\\)b\\051\\\\c) /U <41 42\n4> /P -1028 /EncryptMetadata false /Ref 12 0 R /Arr [1 (x) /N#41me] "
      ">>trailing");
  // An assertion, because the lines below follow the pointers from Find. It also shows that the
  // "trailing" text after the closing brackets does no harm.
  ASSERT_EQ(dictionary.Type, Kind::Dictionary);
  EXPECT_EQ(dictionary.Find("Filter")->Text, "Standard");
  EXPECT_EQ(dictionary.IntegerOf("V", 0), 4);
  EXPECT_EQ(dictionary.IntegerOf("P", 0), -1028);
  EXPECT_EQ(dictionary.Find("CF")->Find("StdCF")->Find("CFM")->Text, "AESV2");
  EXPECT_EQ(dictionary.Find("O")->Text, "a)b)\\c");
  // White space between hex digits is skipped, and the odd last digit 4 is completed with a zero:
  // 0x40 is "@".
  EXPECT_EQ(dictionary.Find("U")->Text, "AB@");
  EXPECT_EQ(dictionary.Find("EncryptMetadata")->Type, Kind::Boolean);
  const fileinfo_detail::PdfObject* reference = dictionary.Find("Ref");
  // The parser has to look past 12 to the 0 and the R before it knows that this is a reference and
  // not a plain integer.
  ASSERT_EQ(reference->Type, Kind::Reference);
  EXPECT_EQ(reference->Number, 12);
  const fileinfo_detail::PdfObject* array = dictionary.Find("Arr");
  ASSERT_EQ(array->Items.size(), 3u);
  // In a name, #41 stands for the byte 0x41, "A".
  EXPECT_EQ(array->Items[2].Text, "NAme");
  // Deep nesting and broken text end without a crash.
  EXPECT_EQ(fileinfo_detail::ParsePdfObject(std::string(100000, '[')).Type, Kind::Array);
  // The input ends inside both the string and the dictionary; what was read up to there is kept as
  // an entry.
  EXPECT_EQ(fileinfo_detail::ParsePdfObject("<< /A (unclosed").Find("A")->Type, Kind::String);
  EXPECT_EQ(fileinfo_detail::ParsePdfObject("").Type, Kind::None);
}

TEST(PdfCrypt, HandlersThatCannotBeOpened) {
  // Another handler, an unknown crypt filter, a missing password entry: locked, and a
  // locked file decrypts nothing.
  for (const char* text :
       {"<< /Filter /Adobe.PubSec /V 4 /R 4 >>",
        "<< /Filter /Standard /V 4 /R 4 /CF << /X << /CFM /Secret >> >> /StrF /X /StmF /X"
        " /O <00> /U <00> /P -4 >>",
        "<< /Filter /Standard /V 2 /R 3 /Length 128 /P -4 >>", "<< /Filter /Standard /V 5 /R 6 >>"}) {
    SCOPED_TRACE(text);
    // The last two texts name the standard handler but have neither /O nor /U, so there is nothing
    // to check a password against.
    const fileinfo_detail::PdfSecurity security(fileinfo_detail::ParsePdfObject(text), "id");
    EXPECT_EQ(security.State(), fileinfo_detail::PdfSecurityState::Locked);
    // Starts non-empty so that the check below proves the refused call cleared it. The 32 bytes
    // passed in are two whole AES blocks, so their length is no reason to fail.
    std::string plain = "x";
    EXPECT_FALSE(security.DecryptString(1, 0, "abcdefghijklmnopqrstuvwxyz012345", plain));
    EXPECT_EQ(plain, "");
  }
}

}  // namespace pdf_crypt_test
}  // namespace orv
