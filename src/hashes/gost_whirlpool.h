// GOST R 34.11-94 (with the S-boxes of the standard's test parameter set) and Whirlpool
// (ISO/IEC 10118-3:2004).
#pragma once

#include <array>

#include "hashes/hash_base.h"

namespace orv {

// Algorithm id 3001: 32-byte blocks and digest.
class THashGost : public TBlockHash {
 public:
  THashGost() : TBlockHash(32, 32, -1) {}
  std::string AlgorithmName() const override { return "THashGost"; }
  void Reset() override;

 protected:
  void PadMessage() override;
  void CompressBlock(const std::uint8_t* data, std::size_t count, std::size_t index) override;
  void DigestBytes(THashBytes& bytes) override;

 private:
  std::array<std::uint32_t, 8> sum_{};    // control sum, least significant word first
  std::array<std::uint32_t, 8> state_{};  // chaining value, least significant word first
};

// The step function of GOST R 34.11-94: replaces state with f(state, block).
void GostCompress(std::uint32_t* state, const std::uint32_t* block) noexcept;

// Algorithm id 1001: 64-byte blocks and digest.
class THashWhirlPool : public TBlockHash {
 public:
  THashWhirlPool() : TBlockHash(64, 64, -1) {}
  std::string AlgorithmName() const override { return "THashWhirlPool"; }
  void Reset() override;

 protected:
  void PadMessage() override;
  void CompressBlock(const std::uint8_t* data, std::size_t count, std::size_t index) override;
  void DigestBytes(THashBytes& bytes) override;

 private:
  std::array<std::uint64_t, 8> state_{};
};

}  // namespace orv
