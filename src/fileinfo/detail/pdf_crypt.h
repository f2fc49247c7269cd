// The ciphers of encrypted PDF files: RC4 and AES (FIPS-197, 128- and 256-bit keys) with
// cipher block chaining. Plain functions on byte strings; no state is kept between calls.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace orv::fileinfo_detail {

// RC4 with the key over the bytes, in place (encryption and decryption are the same).
void Rc4Apply(std::span<const std::uint8_t> key, std::string& bytes);

class AesCipher {
 public:
  // A key of 16 or 32 bytes; any other length gives a cipher whose Valid is false.
  explicit AesCipher(std::span<const std::uint8_t> key);
  bool Valid() const noexcept { return rounds_ != 0; }
  void EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const noexcept;
  void DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const noexcept;

 private:
  std::array<std::uint8_t, 240> roundKeys_{};
  int rounds_ = 0;
};

// CBC decryption of whole blocks; with unpad the PKCS#5 padding is checked and removed.
// False for a key of another length, data that is no whole number of blocks, or bad
// padding (out is then empty).
bool AesCbcDecrypt(std::span<const std::uint8_t> key, const std::uint8_t* iv, std::string_view data, bool unpad,
                   std::string& out);
// CBC encryption of whole blocks without padding; false as for decryption.
bool AesCbcEncrypt(std::span<const std::uint8_t> key, const std::uint8_t* iv, std::string_view data, std::string& out);

inline std::span<const std::uint8_t> AsBytes(std::string_view text) noexcept {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace orv::fileinfo_detail
