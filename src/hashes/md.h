// MD2, MD4 and MD5 (RFC 1319, 1320, 1321), and the MD-style base that the RIPEMD family
// shares with MD4 and MD5: 64-byte blocks of little-endian words, padding with a
// little-endian 64-bit bit length, digest of the state words least significant byte first.
#pragma once

#include <array>
#include <vector>

#include "hashes/hash_base.h"

namespace orv {

class THashMDBase : public TBlockHash {
 public:
  THashMDBase(std::int32_t stateWords, std::int32_t digestSize);
  // Writes the four common initial words, then the frame's reset; classes with more words
  // set the others first.
  void Reset() override;

 protected:
  void PadMessage() override;
  void DigestBytes(THashBytes& bytes) override;

  std::vector<std::uint32_t> State;
};

// Algorithm id 5002.
class THashMD4 : public THashMDBase {
 public:
  THashMD4() : THashMDBase(4, 16) {}
  std::string AlgorithmName() const override { return "THashMD4"; }

 protected:
  void CompressBlock(const std::uint8_t* data, std::size_t count, std::size_t index) override;
  void CompressBlocks(const std::uint8_t* data, std::size_t blockCount) override;
};

// Algorithm id 5003 (the "MD5" column).
class THashMD5 : public THashMDBase {
 public:
  THashMD5() : THashMDBase(4, 16) {}
  std::string AlgorithmName() const override { return "THashMD5"; }

 protected:
  void CompressBlock(const std::uint8_t* data, std::size_t count, std::size_t index) override;
  void CompressBlocks(const std::uint8_t* data, std::size_t blockCount) override;
};

// Algorithm id 5001: 16-byte blocks with the checksum block of RFC 1319 (XOR form).
class THashMD2 : public TBlockHash {
 public:
  THashMD2() : TBlockHash(16, 16, -1) {}
  std::string AlgorithmName() const override { return "THashMD2"; }
  void Reset() override;

 protected:
  void PadMessage() override;
  void CompressBlock(const std::uint8_t* data, std::size_t count, std::size_t index) override;
  void DigestBytes(THashBytes& bytes) override;

 private:
  std::array<std::uint8_t, 16> state_{};
  std::array<std::uint8_t, 16> checksum_{};
};

}  // namespace orv
