// Building blocks of the single-byte code page converters: the UTF-8 reading rule of the
// encoders, decode tables, code point mappers and the five table engines.
//
// A page is constant data run by shared engines: a DecodeTable (per byte value the UTF-8
// text the byte stands for) and a CodePointMapper (per code point the byte that stores it,
// or -1). The decoders turn bytes into UTF-8 text, the encoders UTF-8 text into bytes. No
// engine fails or reports anything: a byte whose cell is empty and a code point the page
// cannot store are left out of the result. Malformed UTF-8 given to an encoder is read by
// ReadUtf8CodePoint and never rejected.
//
// Tables and mappers are immutable; every function here is re-entrant and may run on any
// number of threads at once. The per-page functions and the dispatch by code page id are in
// codepages/sbcs_pages.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace orv::sbcs {

// ---------------------------------------------------------------------------------------
// UTF-8 reading rule of the encoders.

struct Utf8CodePoint {
  std::uint32_t codePoint;  // the value read (up to 0x1FFFFF; surrogates as they are)
  std::uint32_t length;     // bytes taken from the text: 1 to 4 (0 only when pos was at the end)
};

namespace detail {
constexpr bool IsContinuation(unsigned char b) noexcept {
  return (b & 0xC0) == 0x80;
}

// The reading rule on raw bytes: p points at the byte to read, rest >= 1 bytes are left.
constexpr Utf8CodePoint ReadUtf8(const unsigned char* p, std::size_t rest) noexcept {
  const unsigned char b0 = p[0];
  if (b0 < 0xC0) return {b0, 1};
  if (b0 < 0xE0) {
    if (rest >= 2 && IsContinuation(p[1])) {
      const std::uint32_t v = (std::uint32_t(b0 & 0x1F) << 6) | (p[1] & 0x3F);
      return {v < 0x80 ? 0 : v, 2};
    }
  } else if (b0 < 0xF0) {
    if (rest >= 3 && IsContinuation(p[1]) && IsContinuation(p[2])) {
      const std::uint32_t v = (std::uint32_t(b0 & 0x0F) << 12) | (std::uint32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
      return {v < 0x800 ? 0 : v, 3};
    }
  } else if (b0 < 0xF8) {
    if (rest >= 4 && IsContinuation(p[1]) && IsContinuation(p[2]) && IsContinuation(p[3])) {
      const std::uint32_t v = (std::uint32_t(b0 & 0x07) << 18) | (std::uint32_t(p[1] & 0x3F) << 12) |
                              (std::uint32_t(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
      return {v < 0x10000 ? 0 : v, 4};
    }
  }
  return {b0, 1};
}
}  // namespace detail

// Reads one code point at byte offset pos, never looking past the end of the text:
//  - a byte below 0xC0 (a stray continuation byte 0x80-0xBF too) is the code point of its value;
//  - a lead byte 0xC0-0xDF, 0xE0-0xEF or 0xF0-0xF7 followed by 1, 2 or 3 continuation bytes
//    gives the decoded value; an overlong form gives 0; surrogates and values up to 0x1FFFFF
//    are returned as they are;
//  - anything else (0xF8-0xFF, a lead byte whose continuation bytes are missing, wrong or cut
//    off) is the code point of the byte's value, length 1.
// Always advances at least one byte while pos < text.size(); gives {0, 0} at the end.
inline Utf8CodePoint ReadUtf8CodePoint(std::string_view text, std::size_t pos) noexcept {
  if (pos >= text.size()) return {0, 0};
  return detail::ReadUtf8(reinterpret_cast<const unsigned char*>(text.data()) + pos, text.size() - pos);
}

// ---------------------------------------------------------------------------------------
// Decode tables.

// A cell: the UTF-8 text of one byte value. The bytes come first so that an engine can store
// the whole cell with one write and advance by its size.
struct DecodeCell {
  char bytes[3];      // the UTF-8 bytes, zero beyond size
  std::uint8_t size;  // 0 for an empty cell (the byte gives nothing), else 1 to 3
};
// The same for tables whose cells hold a letter with combining marks (up to 7 bytes).
struct WideDecodeCell {
  char bytes[7];
  std::uint8_t size;  // 0 to 7
};

template <class Cell>
struct BasicDecodeTable {
  Cell cells[256];
  std::uint8_t maxSizeLow;   // longest cell of bytes 0x00-0x7F
  std::uint8_t maxSizeHigh;  // longest cell of bytes 0x80-0xFF
  bool lowIsAscii;           // cells 0x00-0x7F hold U+0000-U+007F
  bool highIsEmpty;          // cells 0x80-0xFF are all empty
};
using DecodeTable = BasicDecodeTable<DecodeCell>;
using WideDecodeTable = BasicDecodeTable<WideDecodeCell>;

// Marks an empty cell in the code point list of a table.
inline constexpr char32_t kEmptyCell = 0xFFFFFFFF;
// The generated tables' short name for an empty cell.
inline constexpr char32_t kNone = kEmptyCell;

namespace detail {
// Not constexpr: reaching it while a table is built at compile time is a compile error.
inline void ConstantError(const char*) noexcept {}

template <class Cell>
consteval void AppendUtf8(Cell& cell, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) ConstantError("cell holds no Unicode scalar value");
  unsigned char buf[4] = {};
  std::size_t n = 0;
  if (cp < 0x80) {
    buf[n++] = static_cast<unsigned char>(cp);
  } else if (cp < 0x800) {
    buf[n++] = static_cast<unsigned char>(0xC0 | (cp >> 6));
    buf[n++] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    buf[n++] = static_cast<unsigned char>(0xE0 | (cp >> 12));
    buf[n++] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
    buf[n++] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
  } else {
    buf[n++] = static_cast<unsigned char>(0xF0 | (cp >> 18));
    buf[n++] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
    buf[n++] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
    buf[n++] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
  }
  if (cell.size + n > sizeof cell.bytes) ConstantError("cell too long for its table type");
  for (std::size_t k = 0; k < n; ++k) cell.bytes[cell.size++] = static_cast<char>(buf[k]);
}

template <class Table>
consteval void FinishTable(Table& t, const bool (&single)[256], const char32_t (&first)[256]) {
  t.maxSizeLow = t.maxSizeHigh = 0;
  t.lowIsAscii = true;
  t.highIsEmpty = true;
  for (int b = 0; b < 256; ++b) {
    const std::uint8_t size = t.cells[b].size;
    if (b < 0x80) {
      if (size > t.maxSizeLow) t.maxSizeLow = size;
      if (!single[b] || first[b] != char32_t(b)) t.lowIsAscii = false;
    } else {
      if (size > t.maxSizeHigh) t.maxSizeHigh = size;
      if (size != 0) t.highIsEmpty = false;
    }
  }
}
}  // namespace detail

// Builds a table from one code point per byte value (kEmptyCell for an empty cell).
consteval DecodeTable MakeDecodeTable(const char32_t (&codePoints)[256]) {
  DecodeTable t{};
  bool single[256] = {};
  for (int b = 0; b < 256; ++b) {
    if (codePoints[b] == kEmptyCell) continue;
    if (codePoints[b] > 0xFFFF) detail::ConstantError("a single-byte cell holds a code point above U+FFFF");
    detail::AppendUtf8(t.cells[b], codePoints[b]);
    single[b] = true;
  }
  detail::FinishTable(t, single, codePoints);
  return t;
}

// Builds a table whose cells may hold several code points (an empty view: an empty cell).
consteval WideDecodeTable MakeWideDecodeTable(const std::u32string_view (&cells)[256]) {
  WideDecodeTable t{};
  bool single[256] = {};
  char32_t first[256] = {};
  for (int b = 0; b < 256; ++b) {
    for (char32_t cp : cells[b]) detail::AppendUtf8(t.cells[b], cp);
    single[b] = cells[b].size() == 1;
    first[b] = cells[b].empty() ? kEmptyCell : cells[b][0];
  }
  detail::FinishTable(t, single, first);
  return t;
}

// ---------------------------------------------------------------------------------------
// Code point mappers.

// The pure function of a page from a code point to the byte that stores it (0-255) or -1.
// A two-level look-up over U+0000-U+FFFF: index[cp >> 8] names a block of 256 bytes; block 0
// is all zero. A zero entry means "not stored", except for U+0000, which every page stores
// as byte 0x00. Values above U+FFFF, surrogates included up to 0xFFFFFFFF, give -1.
class CodePointMapper {
 public:
  constexpr CodePointMapper(const std::uint8_t* index, const std::uint8_t (*blocks)[256]) noexcept
      : index_(index), blocks_(blocks) {}

  constexpr std::int32_t operator()(std::uint32_t codePoint) const noexcept {
    const std::uint8_t b = Raw(codePoint);
    return (b != 0 || codePoint == 0) ? b : -1;
  }
  // The table entry: the byte, or 0 when the code point is not stored (U+0000 aside).
  constexpr std::uint8_t Raw(std::uint32_t codePoint) const noexcept {
    // Both loads happen whatever the value, so that the choice compiles without a branch.
    const std::uint8_t b = blocks_[index_[(codePoint >> 8) & 0xFF]][codePoint & 0xFF];
    return static_cast<std::uint8_t>(b & (0u - static_cast<std::uint32_t>(codePoint <= 0xFFFF)));
  }
  // Block of U+0000-U+00FF, for the engines' ASCII paths.
  constexpr const std::uint8_t* FirstBlock() const noexcept { return blocks_[index_[0]]; }

 private:
  const std::uint8_t* index_;
  const std::uint8_t (*blocks_)[256];
};

// A mapper result that differs from the inverse of the table: byte -1 means the code point
// is not stored, 0-255 a (one-way) byte for it.
struct MapperOverride {
  char32_t codePoint;
  std::int32_t byte;
};

// Storage of a mapper with N blocks (block 0 all zero).
template <std::size_t N>
struct MapperTable {
  std::uint8_t index[256];
  std::uint8_t blocks[N][256];
  constexpr CodePointMapper View() const noexcept { return CodePointMapper(index, blocks); }
};

namespace detail {
consteval std::size_t CountBlocks(const char32_t (&codePoints)[256], std::span<const MapperOverride> overrides) {
  bool used[256] = {};
  std::size_t n = 1;
  auto use = [&](char32_t cp) {
    if (cp <= 0xFFFF && !used[cp >> 8]) {
      used[cp >> 8] = true;
      ++n;
    }
  };
  for (char32_t cp : codePoints)
    if (cp != kEmptyCell) use(cp);
  for (const MapperOverride& o : overrides)
    if (o.byte >= 0) use(o.codePoint);
  return n;
}
}  // namespace detail

// Number of blocks MakeMapperTable needs for this table and these overrides.
consteval std::size_t CountMapperBlocks(const char32_t (&codePoints)[256],
                                        std::span<const MapperOverride> overrides = {}) {
  return detail::CountBlocks(codePoints, overrides);
}

// The inverse of a table: a code point held by one cell gives that byte; a code point held by
// two cells gives the lower byte. Overrides are applied afterwards. Pass the cells the
// page's decoder reads (the others as kEmptyCell), with U+0000-U+007F at their own bytes for
// pages whose encoder keeps ASCII.
template <std::size_t N>
consteval MapperTable<N> MakeMapperTable(const char32_t (&codePoints)[256],
                                         std::span<const MapperOverride> overrides = {}) {
  if (N != detail::CountBlocks(codePoints, overrides)) detail::ConstantError("wrong block count");
  MapperTable<N> t{};
  std::size_t next = 1;
  auto entry = [&](char32_t cp) -> std::uint8_t& {
    if (t.index[cp >> 8] == 0) t.index[cp >> 8] = static_cast<std::uint8_t>(next++);
    return t.blocks[t.index[cp >> 8]][cp & 0xFF];
  };
  if (codePoints[0] != 0) detail::ConstantError("byte 0x00 must hold U+0000");
  entry(0) = 0;
  for (int b = 1; b < 256; ++b) {
    const char32_t cp = codePoints[b];
    if (cp == kEmptyCell) continue;
    if (cp > 0xFFFF) detail::ConstantError("a single-byte cell holds a code point above U+FFFF");
    if (cp == 0) detail::ConstantError("U+0000 stands in a cell other than 0x00");
    std::uint8_t& e = entry(cp);
    if (e == 0) e = static_cast<std::uint8_t>(b);  // the lower byte wins
  }
  for (const MapperOverride& o : overrides) {
    if (o.codePoint == 0 || o.byte > 255 || o.byte == 0) detail::ConstantError("bad mapper override");
    if (o.codePoint > 0xFFFF) {
      if (o.byte >= 0) detail::ConstantError("mappers store nothing above U+FFFF");
      continue;
    }
    if (o.byte < 0) {
      if (t.index[o.codePoint >> 8] != 0) t.blocks[t.index[o.codePoint >> 8]][o.codePoint & 0xFF] = 0;
    } else {
      entry(o.codePoint) = static_cast<std::uint8_t>(o.byte);
    }
  }
  return t;
}

// A mapper given as a function (the per-page UnicodeCharToCpN functions have this type).
using MapperFunction = std::int32_t (*)(std::uint32_t codePoint) noexcept;

// ---------------------------------------------------------------------------------------
// Engines. Each makes one pass, reserves its output once at the worst-case size and trims it
// at the end; an empty input gives an empty result.

// Bytes 0x00-0x7F are copied, 0x80-0xFF replaced by their cells (cells 0x00-0x7F never read).
std::string HighHalfTableToUtf8(std::string_view bytes, const DecodeTable& table);
std::string HighHalfTableToUtf8(std::string_view bytes, const WideDecodeTable& table);
// Every byte is replaced by its cell.
std::string FullTableToUtf8(std::string_view bytes, const DecodeTable& table);
std::string FullTableToUtf8(std::string_view bytes, const WideDecodeTable& table);
// Bytes 0x00-0x7F are replaced by their cells; bytes 0x80-0xFF give nothing.
std::string SevenBitTableToUtf8(std::string_view bytes, const DecodeTable& table);
std::string SevenBitTableToUtf8(std::string_view bytes, const WideDecodeTable& table);

// Bytes below 0x80 are copied without asking the mapper; every other position is read by
// ReadUtf8CodePoint and its code point goes through the mapper (a byte, or nothing for -1).
std::string Utf8ToBytesKeepAscii(std::string_view text, const CodePointMapper& mapper);
std::string Utf8ToBytesKeepAscii(std::string_view text, MapperFunction mapper);
// Every code point, read by ReadUtf8CodePoint, goes through the mapper, U+0000-U+007F included.
std::string Utf8ToBytesAllCodePoints(std::string_view text, const CodePointMapper& mapper);
std::string Utf8ToBytesAllCodePoints(std::string_view text, MapperFunction mapper);

}  // namespace orv::sbcs
