// The pieces of encoding detection, for callers that feed the bytes themselves.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orv::textfiles::detail {

// The id of the signature that starts head (the first five bytes of the data, zero-padded
// when it is shorter), or -1 when none does. size is the length of the whole data.
std::int32_t SignatureCodePage(const unsigned char (&head)[5], std::int64_t size) noexcept;

// One pass over the examined bytes: zero bytes per position modulo 4, the all-ASCII flag
// and the structural UTF-8 test, fed piece by piece in order.
class DetectScan {
 public:
  void Feed(const unsigned char* p, std::size_t n) noexcept;
  // The id the counters give (1200, 1201, 12000, 12001, 0, 65001 or 1) once every examined
  // byte was fed.
  std::int32_t Result() const noexcept;

 private:
  std::uint64_t zeros_[4] = {0, 0, 0, 0};
  std::uint64_t position_ = 0;
  int pending_ = 0;  // continuation bytes the current UTF-8 sequence still needs
  bool ascii_ = true;
  bool utf8Fault_ = false;
};

}  // namespace orv::textfiles::detail
