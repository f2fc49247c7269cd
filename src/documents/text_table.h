// The plain-text table writer: a table of text cells rendered as aligned text for a
// monospaced display, every column as wide as its widest cell (in characters as
// CountCharacters counts them, so multi-byte text and combining marks align), cells padded
// with blanks to the left, right or both sides, two blanks between columns, optional divider
// lines and a chosen line ending after every line.
//
// A TDocTXT is made for one rendering and used by one thread: BuildText appends to AsText
// and raises ColumnWidths, so a second call appends a second table measured with the widths
// of both.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/listobjects.h"
#include "core/types.h"

namespace orv {

class TDocTXT {
 public:
  // Column alignments.
  static constexpr std::int32_t kAlignLeft = 0;
  static constexpr std::int32_t kAlignRight = 1;
  static constexpr std::int32_t kAlignCenter = 2;

  // Row indexes, ascending, before which a divider line is written.
  void SetDividerRows(const TIntArray& rows) { DividerRows = rows; }
  // Stores 0 (left), 1 (right) or 2 (centred) for the column (0 or more), growing the list
  // with left alignments; any other value or a negative column changes nothing.
  void SetColumnAlignment(std::int32_t column, std::int32_t alignment);
  // The stored 1 or 2, else 0 (also for a column without an entry).
  std::int32_t GetColumnAlignment(std::int32_t column) const noexcept;
  // Raises the width of every cell's column to the cell's character count.
  void ComputeColumnWidths(const TStrArray2D& rows);
  // Appends the rendered rows to AsText: every line, the last one too, ends with
  // LineEndingChar; cells are never cut; a left-aligned last column keeps its trailing
  // blanks; a row shorter than others ends after its last cell.
  void BuildText(const TStrArray2D& rows);

  std::string AsText;
  TIntArrayObj ColumnWidths;
  TIntArray DividerRows;
  TIntArrayObj ColumnAlignments;
  std::string DividerChar = "=";  // repeated and cut to the divider's width; may be longer
  std::string LineEndingChar = "\r\n";

 private:
  std::string DividerLine() const;
};

}  // namespace orv
