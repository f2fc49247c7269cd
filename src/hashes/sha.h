// SHA-0, SHA-1 and SHA-2 (FIPS 180-4). SHA-1 and SHA-256 use the x86 SHA extensions when
// the processor has them (chosen at run time), with a portable path otherwise.
#pragma once

#include <array>

#include "hashes/hash_base.h"

namespace orv {

// SHA-0 (first FIPS 180): no algorithm id; the base of SHA-1.
class THashSHA0 : public TBlockHash {
 public:
  THashSHA0() : TBlockHash(20, 64, -1) {}
  std::string AlgorithmName() const override { return "THashSHA0"; }
  void Reset() override;

 protected:
  void PadMessage() override;
  void CompressBlock(const std::uint8_t* data, std::size_t count, std::size_t index) override;
  void CompressBlocks(const std::uint8_t* data, std::size_t blockCount) override;
  void DigestBytes(THashBytes& bytes) override;
  // Fills words 16 to 79 of the message schedule from words 0 to 15 (the block function
  // computes the same expansion inside its steps).
  virtual void Expand(std::uint32_t* w) const;

  std::array<std::uint32_t, 5> State{};
};

// Algorithm id 7001 (the "SHA1" column).
class THashSHA1 : public THashSHA0 {
 public:
  std::string AlgorithmName() const override { return "THashSHA1"; }

 protected:
  void CompressBlocks(const std::uint8_t* data, std::size_t blockCount) override;
  void Expand(std::uint32_t* w) const override;
};

class THashSHA2_256Base : public TBlockHash {
 public:
  explicit THashSHA2_256Base(std::int32_t hashSize) : TBlockHash(hashSize, 64, -1) {}

 protected:
  void PadMessage() override;
  void CompressBlock(const std::uint8_t* data, std::size_t count, std::size_t index) override;
  void CompressBlocks(const std::uint8_t* data, std::size_t blockCount) override;
  void DigestBytes(THashBytes& bytes) override;

  std::array<std::uint32_t, 8> State{};
};

// Algorithm id 7002.
class THashSHA2_224 : public THashSHA2_256Base {
 public:
  THashSHA2_224() : THashSHA2_256Base(28) {}
  std::string AlgorithmName() const override { return "THashSHA2_224"; }
  void Reset() override;
};

// Algorithm id 7003.
class THashSHA2_256 : public THashSHA2_256Base {
 public:
  THashSHA2_256() : THashSHA2_256Base(32) {}
  std::string AlgorithmName() const override { return "THashSHA2_256"; }
  void Reset() override;
};

class THashSHA2_512Base : public TBlockHash {
 public:
  explicit THashSHA2_512Base(std::int32_t hashSize) : TBlockHash(hashSize, 128, -1) {}

 protected:
  void PadMessage() override;
  void CompressBlock(const std::uint8_t* data, std::size_t count, std::size_t index) override;
  void CompressBlocks(const std::uint8_t* data, std::size_t blockCount) override;
  void DigestBytes(THashBytes& bytes) override;

  std::array<std::uint64_t, 8> State{};
};

// Algorithm id 7004.
class THashSHA2_384 : public THashSHA2_512Base {
 public:
  THashSHA2_384() : THashSHA2_512Base(48) {}
  std::string AlgorithmName() const override { return "THashSHA2_384"; }
  void Reset() override;
};

// Algorithm id 7005.
class THashSHA2_512 : public THashSHA2_512Base {
 public:
  THashSHA2_512() : THashSHA2_512Base(64) {}
  std::string AlgorithmName() const override { return "THashSHA2_512"; }
  void Reset() override;
};

namespace hashes {

// True when the processor has the SHA extensions (with SSSE3 and SSE4.1).
bool ShaExtensionsAvailable() noexcept;
// True when SHA-1 and SHA-256 currently use them.
bool ShaExtensionsActive() noexcept;
// Switches their use on (only where available) or off, for all threads; for tests and
// benchmarks of the portable path. Call while no hash is running.
void SetShaExtensionsEnabled(bool enabled) noexcept;

}  // namespace hashes

}  // namespace orv
