// SHA3-224, SHA3-256, SHA3-384 and SHA3-512 (FIPS 202): the Keccak-f[1600] sponge with the
// SHA-3 domain padding; the rate is the block size of the frame.
#pragma once

#include <array>

#include "hashes/hash_base.h"

namespace orv {

class THashSHA3 : public TBlockHash {
 public:
  // Digest size in bytes; the rate (block size) is 200 - 2 * hashSize.
  explicit THashSHA3(std::uint8_t hashSize);
  void Reset() override;

 protected:
  void PadMessage() override;
  void CompressBlock(const std::uint8_t* data, std::size_t count, std::size_t index) override;
  void CompressBlocks(const std::uint8_t* data, std::size_t blockCount) override;
  void DigestBytes(THashBytes& bytes) override;

  std::array<std::uint64_t, 25> State{};  // lane (x, y) at index x + 5y
  std::int32_t DigestLength;
  std::int32_t Rate;
  std::uint8_t PaddingByte = 0x06;
};

// Algorithm ids 7006 to 7009.
class THashSHA3_224 : public THashSHA3 {
 public:
  THashSHA3_224() : THashSHA3(28) {}
  std::string AlgorithmName() const override { return "THashSHA3_224"; }
};
class THashSHA3_256 : public THashSHA3 {
 public:
  THashSHA3_256() : THashSHA3(32) {}
  std::string AlgorithmName() const override { return "THashSHA3_256"; }
};
class THashSHA3_384 : public THashSHA3 {
 public:
  THashSHA3_384() : THashSHA3(48) {}
  std::string AlgorithmName() const override { return "THashSHA3_384"; }
};
class THashSHA3_512 : public THashSHA3 {
 public:
  THashSHA3_512() : THashSHA3(64) {}
  std::string AlgorithmName() const override { return "THashSHA3_512"; }
};

}  // namespace orv
