// Walking the cells of a table by a cell mask or by index lists, and index lists and range
// texts turned into lookup flags.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/types.h"
#include "documents/cell_mask.h"

namespace orv::csvcells {

// Cell count of the longest row.
inline std::size_t MaxRowLength(const TStrArray2D& rows) noexcept {
  std::size_t width = 0;
  for (const TStrArray& row : rows) width = std::max(width, row.size());
  return width;
}

// One flag per index below size; the listed indexes that fall inside are set.
inline TBooleanArray IndexFlags(const TIntArray& list, std::size_t size) {
  TBooleanArray flags(size, 0);
  for (std::int32_t i : list)
    if (i >= 0 && static_cast<std::size_t>(i) < size) flags[static_cast<std::size_t>(i)] = 1;
  return flags;
}

// As IndexFlags for numbers that name the index number - base.
TBooleanArray NumberFlags(const TIntArray& numbers, std::int32_t base, std::size_t size);

// Flags for the numbers and ranges of a list text ("1-3,5;7"), each number naming the index
// number - base, ranges clamped to the flags before they are walked. hasNumber tells whether
// the text held any number or range, in the table or not.
TBooleanArray RangeTextFlags(std::string_view text, std::int32_t base, std::size_t size, bool& hasNumber);

// Calls f(cell) for every cell, or for those whose mask entry is set; row by row, left to right.
template <typename F>
void ForEachCell(TStrArray2D& rows, const TCellMask* mask, F&& f) {
  for (std::size_t r = 0; r < rows.size(); ++r) {
    TStrArray& row = rows[r];
    if (mask == nullptr) {
      for (std::string& cell : row) f(cell);
      continue;
    }
    if (!mask->RowAny(r)) continue;
    for (std::size_t c = 0; c < row.size(); ++c)
      if (mask->Get(r, c)) f(row[c]);
  }
}

// Calls f(cell) for the cells in (allRows or a listed row) and (allColumns or a listed
// column); with emptyMeansAll an empty list stands for every row or column.
template <typename F>
void ForEachListedCell(TStrArray2D& rows, bool allColumns, bool allRows, const TIntArray& columnList,
                       const TIntArray& rowList, bool emptyMeansAll, F&& f) {
  allColumns = allColumns || (emptyMeansAll && columnList.empty());
  allRows = allRows || (emptyMeansAll && rowList.empty());
  const TBooleanArray rowFlags = allRows ? TBooleanArray{} : IndexFlags(rowList, rows.size());
  const TBooleanArray columnFlags = allColumns ? TBooleanArray{} : IndexFlags(columnList, MaxRowLength(rows));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (!allRows && !rowFlags[r]) continue;
    TStrArray& row = rows[r];
    for (std::size_t c = 0; c < row.size(); ++c)
      if (allColumns || columnFlags[c]) f(row[c]);
  }
}

}  // namespace orv::csvcells
