// Byte-wise checksums: a parameterised CRC engine with its configured bzip2-style class,
// the table-sliced reflected CRC-32 of zlib and ZIP, and Adler-32. Block size 1, 4-byte
// digests (THashCRC: 1, 2, 4 or 8 bytes by width).
#pragma once

#include <array>
#include <cstdint>

#include "hashes/hash_base.h"

namespace orv {

// The lowest width bits of value in reverse order; bits above width become 0.
std::uint64_t CrcReflect(std::uint64_t value, std::int32_t width) noexcept;

// A CRC of width 3 to 64 bits in the usual catalogue parameters (polynomial in normal form
// without the x^width term). reverseOutput reverses the bytes of the result.
class THashCRC : public THashBase {
 public:
  THashCRC(std::int32_t width, std::uint64_t polynomial, std::uint64_t initialValue, bool reflectIn, bool reflectOut,
           std::uint64_t xorOut, std::uint64_t checkValue, bool reverseOutput);

  std::string AlgorithmName() const override { return "THashCRC"; }
  void Update(const std::uint8_t* data, std::size_t index, std::size_t count) override;
  void Reset() override;
  THashResult Final() override;
  using THashBase::Update;

  std::uint64_t CheckValue() const noexcept { return checkValue_; }

 private:
  void BuildTable() noexcept;

  std::int32_t width_;
  std::uint64_t polynomial_;
  std::uint64_t initialValue_;
  std::uint64_t xorOut_;
  std::uint64_t checkValue_;  // the CRC of "123456789"; kept with the parameters only
  std::uint64_t mask_ = 0;
  std::uint64_t topBit_ = 0;
  std::uint64_t register_ = 0;
  bool reflectIn_;
  bool reflectOut_;
  bool tableBuilt_ = false;
  bool reverseOutput_;
  std::array<std::uint64_t, 256> table_{};
};

// Algorithm id 2001 (the "CRC32" column): CRC-32/BZIP2 with its four result bytes reversed
// (181989FC for "123456789").
class THashCRC32_BZIP2_REVERSED : public THashCRC {
 public:
  THashCRC32_BZIP2_REVERSED();
  std::string AlgorithmName() const override { return "THashCRC32_BZIP2_REVERSED"; }
};

// The reflected CRC-32 (polynomial 0xEDB88320), sixteen bytes per step.
class THashCRC32Fast : public THashBase {
 public:
  THashCRC32Fast() : THashBase(4, 1) {}
  void Update(const std::uint8_t* data, std::size_t index, std::size_t count) override;
  void Reset() override { value_ = 0; }
  THashResult Final() override;
  using THashBase::Update;

 protected:
  std::uint32_t value_ = 0;  // the CRC after the final inversion of the latest update
};

// Algorithm id 2002 (the "CRC32B" column): CRC-32/ISO-HDLC as zlib and ZIP compute it.
class THashCRC32_PKZIP : public THashCRC32Fast {
 public:
  std::string AlgorithmName() const override { return "THashCRC32_PKZIP"; }
};

// Algorithm id 2003: CRC-32/ISO-HDLC with its four result bytes reversed.
class THashCRC32_PKZIP_REVERSED : public THashCRC32_PKZIP {
 public:
  std::string AlgorithmName() const override { return "THashCRC32_PKZIP_REVERSED"; }
  THashResult Final() override;
};

// Algorithm id 1000: Adler-32 (RFC 1950).
class THashAdler32 : public THashBase {
 public:
  THashAdler32() : THashBase(4, 1) {}
  std::string AlgorithmName() const override { return "THashAdler32"; }
  void Update(const std::uint8_t* data, std::size_t index, std::size_t count) override;
  void Reset() override {
    a_ = 1;
    b_ = 0;
  }
  THashResult Final() override;
  using THashBase::Update;

 private:
  std::uint32_t a_ = 1;
  std::uint32_t b_ = 0;
};

// Continues a reflected CRC-32 (0xEDB88320) over data: crc is the value after the final
// inversion (0 to start).
std::uint32_t Crc32Update(std::uint32_t crc, const std::uint8_t* data, std::size_t size) noexcept;

}  // namespace orv
