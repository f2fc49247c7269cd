// Whether a text holds a character whose lower case has another UTF-8 byte length.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/utf8.h"

namespace orv::detail {

inline bool HasCaseLengthChangingChars(std::string_view text) {
  const std::size_t n = text.size();
  for (std::size_t pos = 0; pos < n;) {
    // Skip ASCII eight bytes at a time.
    while (pos + 8 <= n) {
      std::uint64_t w;
      std::memcpy(&w, text.data() + pos, 8);
      if (w & 0x8080808080808080ull) break;
      pos += 8;
    }
    if (pos >= n) break;
    const auto b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {
      ++pos;
      continue;
    }
    const utf8::CodePoint cp = utf8::Decode(text, pos);
    if (cp.wellFormed && utf8::LowerCaseChangesLength(cp.value)) return true;
    pos += cp.size;
  }
  return false;
}

}  // namespace orv::detail
