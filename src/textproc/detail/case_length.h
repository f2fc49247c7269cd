// Whether a text holds a character whose lower case has another UTF-8 byte length.
#pragma once

#include <string_view>

#include "platform/utf8.h"

namespace orv::detail {

inline bool HasCaseLengthChangingChars(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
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
