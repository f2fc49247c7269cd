// Chunk-wise decoding and encoding of the platform-table pages (textfiles/platform_pages.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_kernels.h"

namespace orv::textfiles::detail {

struct TablePage {
  std::int32_t id = 0;
  bool doubleByte = false;
  bool dropUnmapped = false;              // 1250-1258: unmapped code points give nothing
  const char16_t* single = nullptr;       // code points of the bytes 0x80-0xFF, 0 = none
  const std::uint8_t* leadIndex = nullptr;  // double-byte: 0 no lead, 0xFF lead without row
  const char16_t (*rows)[192] = nullptr;  // double-byte: trail bytes 0x40-0xFF per row
  // Double-byte: the trail bytes of 0x80 and above that the page's code structure allows;
  // after a lead byte such a byte is taken with it even when the pair has no mapping.
  std::uint8_t highTrailFirst = 0;
  std::uint8_t highTrailLast = 0;
  // Per byte 0x80-0xFF of a single-byte page: its UTF-8 bytes in the low 24 bits (first
  // byte lowest) and their count in the top 8 bits.
  std::array<std::uint32_t, 128> utf8{};
  // Single-byte pages: the same cells for the vector kernels, and their encoder.
  kernels::ByteToUtf8Table toUtf8{};
  // Single-byte pages that leave bytes from 0x80 up undefined: those bytes, and the cells
  // with U+FFFD in their place (a file's reading). When no defined cell starts with the
  // byte EF (U+F000-U+FFFF), the U+FFFD of a text are counted by that byte.
  bool anyUndefined = false;
  bool definedCellStartsWithEf = false;
  std::array<bool, 128> undefined{};
  kernels::ByteToUtf8Table toUtf8Replacing{};
  kernels::Utf8ToByteTable toByte;
  // Encoder: BMP code point -> byte (single-byte pages) or code (double-byte pages, a value
  // below 0x100 being a single byte); 0 = none.
  std::array<std::uint8_t, 256> stage1{};
  std::vector<std::uint16_t> blocks;

  // Double-byte: a byte the page's code structure allows after a lead byte (0x40-0x7E and
  // the high trail bytes; 949 takes 0x41-0x5A and 0x61-0x7A below 0x80).
  bool IsTrail(unsigned char b) const noexcept {
    if (b >= highTrailFirst && b <= highTrailLast) return true;
    if (id == 949) return (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A);
    return b >= 0x40 && b <= 0x7E;
  }

  std::uint16_t Lookup(char32_t cp) const noexcept {
    return cp > 0xFFFF ? 0 : blocks[(std::size_t{stage1[cp >> 8]} << 8) | (cp & 0xFF)];
  }
};

// The page of a platform-table id, nullptr for any other id.
const TablePage* FindTablePage(std::int32_t codePage) noexcept;

// Appends the text of the bytes p[0..n) and returns the number consumed. Unless final is
// set, a lead byte in the last position is left for the next call. replaced (when given)
// grows by the number of U+FFFD put for bytes the page does not define: always in the
// double-byte pages; in the single-byte pages with replaceUndefined (else such a byte gives
// nothing).
std::size_t DecodeTableChunk(const TablePage& page, const unsigned char* p, std::size_t n, bool final,
                             std::string& out, std::size_t* replaced = nullptr, bool replaceUndefined = false);

// Appends the bytes of text.
void EncodeTableText(const TablePage& page, std::string_view text, std::string& out);

// Room EncodeTableRaw needs for n bytes of text: a byte that the walk reads alone as
// U+0080-U+00FF can become a pair of a double-byte page.
inline std::size_t EncodedTableRoom(const TablePage& page, std::size_t n) noexcept {
  return (page.doubleByte ? 2 * n : n) + 8;
}
// Writes the bytes of text to w and returns the end; text must not end inside a character.
char* EncodeTableRaw(const TablePage& page, std::string_view text, char* w);

}  // namespace orv::textfiles::detail
