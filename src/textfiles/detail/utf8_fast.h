// Inline decoding of the common two- and three-byte UTF-8 forms for the encoders' loops;
// every other case goes to the platform's walk (platform/utf8.h), whose rules this follows.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/utf8.h"

namespace orv::textfiles::detail {

// The code point at text[i] (a byte of 0x80 or above) by the walk rules.
inline utf8::CodePoint DecodeNonAscii(std::string_view text, std::size_t i) noexcept {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t rest = text.size() - i;
  const unsigned b = s[i];
  if (b >= 0xC2 && b < 0xE0) {
    if (rest >= 2 && (s[i + 1] & 0xC0) == 0x80) return {char32_t(((b & 0x1F) << 6) | (s[i + 1] & 0x3F)), 2, true};
  } else if (b >= 0xE1 && b < 0xF0) {
    if (rest >= 3 && (s[i + 1] & 0xC0) == 0x80 && (s[i + 2] & 0xC0) == 0x80)
      return {char32_t(((b & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F)), 3, true};
  }
  return utf8::Decode(text, i);
}

}  // namespace orv::textfiles::detail
