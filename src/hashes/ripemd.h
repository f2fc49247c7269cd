// The RIPEMD family: the original RIPEMD of the RIPE project and RIPEMD-128, -160, -256 and
// -320, all on the MD-style base (little-endian words and length, little-endian digest).
#pragma once

#include "hashes/md.h"

namespace orv {

// Algorithm id 6000.
class THashRIPEMD : public THashMDBase {
 public:
  THashRIPEMD() : THashMDBase(4, 16) {}
  std::string AlgorithmName() const override { return "THashRIPEMD"; }

 protected:
  void CompressBlock(const std::uint8_t* data, std::size_t count, std::size_t index) override;
};

// Algorithm id 6001.
class THashRIPEMD128 : public THashMDBase {
 public:
  THashRIPEMD128() : THashMDBase(4, 16) {}
  std::string AlgorithmName() const override { return "THashRIPEMD128"; }

 protected:
  void CompressBlock(const std::uint8_t* data, std::size_t count, std::size_t index) override;
};

// Algorithm id 6002.
class THashRIPEMD160 : public THashMDBase {
 public:
  THashRIPEMD160() : THashMDBase(5, 20) {}
  std::string AlgorithmName() const override { return "THashRIPEMD160"; }
  void Reset() override;

 protected:
  void CompressBlock(const std::uint8_t* data, std::size_t count, std::size_t index) override;
};

// Algorithm id 6003.
class THashRIPEMD256 : public THashMDBase {
 public:
  THashRIPEMD256() : THashMDBase(8, 32) {}
  std::string AlgorithmName() const override { return "THashRIPEMD256"; }
  void Reset() override;

 protected:
  void CompressBlock(const std::uint8_t* data, std::size_t count, std::size_t index) override;
};

// Algorithm id 6004.
class THashRIPEMD320 : public THashMDBase {
 public:
  THashRIPEMD320() : THashMDBase(10, 40) {}
  std::string AlgorithmName() const override { return "THashRIPEMD320"; }
  void Reset() override;

 protected:
  void CompressBlock(const std::uint8_t* data, std::size_t count, std::size_t index) override;
};

}  // namespace orv
