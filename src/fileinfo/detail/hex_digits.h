// The value of one hexadecimal digit, as the text format readers (PDF, RTF) read them.
#pragma once

namespace orv::fileinfo_detail {

// 0 to 15 for "0"-"9", "a"-"f" and "A"-"F"; -1 for any other character.
constexpr int HexDigitValue(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace orv::fileinfo_detail
