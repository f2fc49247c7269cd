// The cells of one level of a code page in the character map: for each byte value 00-FF what
// the sequence prefix followed by that byte means (a character with its code points and
// names, the start or a later byte of a longer sequence, a continuation byte, or nothing).
// Pure computation; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/types.h"

namespace orv {

// Kinds of a cell.
inline constexpr std::int32_t kCellUnassigned = 0;
inline constexpr std::int32_t kCellCharacter = 1;
inline constexpr std::int32_t kCellSequenceStart = 2;  // further bytes must follow; can be opened
inline constexpr std::int32_t kCellContinuation = 3;   // only inside a sequence; cannot be opened

struct TCharMapCell {
  std::string Text;           // what the bytes decode to; empty for nothing
  std::string DisplayText;    // what the grid draws in a character cell
  TIntArray CodePoints;       // of Text (values above U+10FFFF keep their low 32 bits)
  std::string CodePointText;  // "U+0041", several joined by " + "
  bool Selected = false;
  bool Highlighted = false;  // inside the range being dragged
  std::string Name;          // Unicode name(s), or the label of a sequence cell
  std::int32_t Kind = kCellUnassigned;
  std::int32_t Shade = 0;  // 1-7 pick a shade colour for sequence starts; 0 the plain one
};

// While a code page is set: exactly 256 cells, cell i for byte value i.
using TCharMapping = std::vector<TCharMapCell>;

// "U+" and the value in upper-case hexadecimal with at least four digits, read as an
// unsigned 32-bit number.
std::string CodePointToText(std::uint32_t codePoint);
// The "U+" texts of the list joined with " + "; empty for an empty list.
std::string CodePointsToText(const TIntArray& codePoints);

// Overwrites one cell's kind, shade, code points (and their text), display text, text and
// name; its Selected and Highlighted marks stay.
void SetCell(TCharMapping& cells, std::int32_t index, std::int32_t kind, std::int32_t shade,
             const TIntArray& codePoints, std::string_view displayText, std::string_view text, std::string_view name);

// 127 for byte length class 0 (7-bit pages), else 255.
std::int32_t MaxByteOfClass(std::int32_t byteLengthClass) noexcept;

// Fills all 256 cells for the code page and the prefix: every byte up to maxByte decoded
// after the prefix, cell 0 of level 0 the NUL cell, then the fixed sequence cells of the
// multi-byte page (none for classes 0 and 1). Clears every Selected and Highlighted mark.
void RebuildCells(std::int32_t codePage, std::int32_t byteLengthClass, std::int32_t maxByte,
                  std::span<const std::uint8_t> prefix, TCharMapping& cells);

}  // namespace orv
