// Small helpers of the core tests.
#pragma once

#include <string>
#include <string_view>

#include "core/types.h"

namespace orv::test {

// The bytes of a text as readable ASCII with \xNN escapes, so that a failing comparison of
// texts with control or non-ASCII bytes prints them legibly.
inline std::string Hex(std::string_view text) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    auto b = static_cast<unsigned char>(ch);
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      out.push_back(ch);
    } else {
      out += "\\x";
      out.push_back(kDigits[b >> 4]);
      out.push_back(kDigits[b & 15]);
    }
  }
  return out;
}

inline TStrArray Hex(const TStrArray& list) {
  TStrArray out;
  for (const std::string& s : list) out.push_back(Hex(s));
  return out;
}

inline TStrArray2D Hex(const TStrArray2D& table) {
  TStrArray2D out;
  for (const TStrArray& row : table) out.push_back(Hex(row));
  return out;
}

}  // namespace orv::test
