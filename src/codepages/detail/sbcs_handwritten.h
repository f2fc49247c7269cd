// Row types of the generated tables of the pages whose converters are written by hand
// (src/codepages/generated/sbcs_<file>.h), the builder of their decode tables and the UTF-8
// writer of their decoders. Internal to those converters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "codepages/sbcs.h"

namespace orv::sbcs::detail {

// Reserves the worst-case size of a converter's output once. Converters then grow the size
// chunk by chunk inside it, so the untouched rest of a generous reservation costs no memory;
// a large reservation asks for huge pages (fewer page faults while it is written).
void ReserveOutput(std::string& out, std::size_t capacity);

// Writes the UTF-8 form of cp (at most U+10FFFF) at o and returns its length (1 to 4).
inline std::size_t PutUtf8(char* o, char32_t cp) noexcept {
  if (cp < 0x80) {
    o[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    o[0] = static_cast<char>(0xC0 | (cp >> 6));
    o[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    o[0] = static_cast<char>(0xE0 | (cp >> 12));
    o[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    o[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  o[0] = static_cast<char>(0xF0 | (cp >> 18));
  o[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  o[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  o[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

// A cell that holds several code points (a letter and its combining marks).
struct SequenceCell {
  std::uint8_t byte;
  char32_t codePoints[3];  // kEmptyCell after the last one
};

// The direction class of a byte of the Mac Hebrew and Mac Arabic pages.
enum DirectionClass : std::uint8_t {
  kNeutral,      // opens no run and closes an open one
  kLeftToRight,  // decoded inside a left-to-right run
  kRightToLeft,  // decoded inside a right-to-left run
};

// A prefix byte and a base byte (0x20 or a letter) that together stand for one code point.
struct PrefixPair {
  std::uint8_t prefix;
  std::uint8_t base;
  char16_t codePoint;
};

// A wide decode table from the cells of one code point (kEmptyCell elsewhere) and the cells
// of several code points.
template <std::size_t N>
consteval WideDecodeTable MakeSequenceDecodeTable(const char32_t (&single)[256], const SequenceCell (&sequences)[N]) {
  std::u32string_view cells[256] = {};
  for (int b = 0; b < 256; ++b)
    if (single[b] != kEmptyCell) cells[b] = std::u32string_view(&single[b], 1);
  for (const SequenceCell& s : sequences) {
    if (!cells[s.byte].empty()) ConstantError("a byte holds one code point and a sequence");
    std::size_t n = 0;
    while (n < 3 && s.codePoints[n] != kEmptyCell) ++n;
    cells[s.byte] = std::u32string_view(s.codePoints, n);
  }
  return MakeWideDecodeTable(cells);
}

}  // namespace orv::sbcs::detail
