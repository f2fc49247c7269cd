// Scans for runs of ASCII bytes, shared by the decoders, encoders and detection: the vector
// kernels of the processor (core/text_kernels.h).
#pragma once

#include <cstddef>

#include "core/text_kernels.h"

namespace orv::textfiles::detail {

// Number of leading bytes of p[0..n) that are below 0x80.
inline std::size_t AsciiPrefixLength(const unsigned char* p, std::size_t n) noexcept {
  return kernels::AsciiPrefixLength(p, n);
}

// Copies the leading bytes of p[0..n) that are below 0x80 to w and returns their number.
// It may write further bytes of p after them, but never more than n bytes in all.
inline std::size_t CopyAsciiPrefix(const unsigned char* p, std::size_t n, char* w) noexcept {
  return kernels::CopyAsciiPrefix(p, n, w);
}

}  // namespace orv::textfiles::detail
