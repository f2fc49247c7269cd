/*
 * Changes the table's layout: columns are deleted, inserted, copied or reordered, the whole table
 * is rotated or mirrored, and rows are sorted by a key column. Rows may differ in length, so
 * inserting and copying resolve positions against each row on its own. Reordering, rotating and
 * mirroring build a second table and move it into Rows, while the other operations edit Rows
 * directly. DeleteColumns and CopyColumns also pass the change on to the stored mixed separators
 * when there are any.
 */
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <utility>

#include "core/arrays.h"
#include "core/sorting.h"
#include "documents/csv_table.h"
#include "documents/detail/csv_cells.h"
#include "textproc/natsort.h"

namespace orv {

bool TDocCSV::DeleteColumns(const TIntArray& columns) {
  TIntArray sorted;
  for (std::int32_t c : columns)
    if (c >= 0) sorted.push_back(c);
  std::sort(sorted.begin(), sorted.end());
  bool result = true;
  // Deleting from the highest index down, a deletion at position i takes the lowest column
  // at or after i that is still there; which original columns go is therefore the same for
  // every row, cut to the row's length.
  const std::size_t width = csvcells::MaxRowLength(Rows);
  // next[i] leads from a deleted column towards the next one still there, and an entry that points
  // to itself is such a column. The extra entry at width is never deleted, so it ends every search
  // and stands for "no column left".
  std::vector<std::size_t> next(width + 1);
  std::iota(next.begin(), next.end(), std::size_t{0});
  // Follows the chain to its end, then points every entry it passed straight at that end, which
  // keeps later searches short.
  auto survivor = [&](std::size_t i) {
    std::size_t root = i;
    while (next[root] != root) root = next[root];
    while (next[i] != root) i = std::exchange(next[i], root);
    return root;
  };
  TBooleanArray deleted(width, 0);
  // A repeated index takes the column that would have moved into its place: {1, 1} on a b c d
  // deletes b, then c, and leaves a d.
  for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
    const auto index = static_cast<std::size_t>(*it);
    const std::size_t column = index < width ? survivor(index) : width;
    if (column >= width) {
      // An index with nothing left to delete makes the result false, but the other deletions still
      // happen. Negative indexes were dropped above and do not affect the result.
      result = false;
      continue;
    }
    deleted[column] = 1;
    next[column] = column + 1;
  }
  if (std::find(deleted.begin(), deleted.end(), 1) != deleted.end()) {
    for (TStrArray& row : Rows) {
      std::size_t kept = 0;
      for (std::size_t c = 0; c < row.size(); ++c)
        if (!deleted[c]) {
          if (kept != c) row[kept] = std::move(row[c]);
          ++kept;
        }
      row.resize(kept);
    }
  }
  if (StoredMixedCSVSeparatorsObj.HasSeparators()) StoredMixedCSVSeparatorsObj.DeleteColumns(sorted);
  return result;
}

bool TDocCSV::DeleteSelectedColumns() {
  TIntArray columns;
  GetSelectedColumns(columns);
  if (columns.empty()) return true;
  return DeleteColumns(columns);
}

bool TDocCSV::InsertColumn(bool cyclic, std::int32_t position, const TStrArray& values, bool padShortRows) {
  TStrArray spread;
  FillStrArrayFrom(static_cast<std::int32_t>(Rows.size()), cyclic, spread, values);
  for (std::size_t i = 0; i < Rows.size(); ++i) {
    TStrArray& row = Rows[i];
    std::int64_t p = position;
    // Negative positions count from the row's end: in a row of 3 cells, -1 gives 3 and appends, -4
    // gives 0 and inserts in front, and -5 stays negative, so the row is skipped.
    if (p < 0) p += static_cast<std::int64_t>(row.size()) + 1;
    if (p < 0) continue;
    const auto at = static_cast<std::size_t>(p);
    // Position 5 in a row of 2 cells is past the end: with padding the row grows to 6 cells, of
    // which 2 to 4 are empty; without it the row stays as it is.
    if (at <= row.size()) {
      row.insert(row.begin() + static_cast<std::ptrdiff_t>(at), spread[i]);
    } else if (padShortRows && p < kMaxListExpansion) {
      // The padding is bounded like every other growth of a list by outside numbers.
      row.resize(at + 1);
      row[at] = spread[i];
    }
  }
  return true;
}

bool TDocCSV::AddColumns(bool cyclic, bool padShortRows, const TStrArray& values, const TIntArray& positions) {
  if (!positions.empty()) {
    // Each position refers to the table as the previous insertion left it: 0 and then 2 turn a b
    // into x a x b.
    for (std::int32_t p : positions) InsertColumn(cyclic, p, values, padShortRows);
    return true;
  }
  TStrArray spread;
  FillStrArrayFrom(static_cast<std::int32_t>(Rows.size()), cyclic, spread, values);
  // The new cell goes to each row's own end, so with rows of unequal length the added cells do not
  // share one column.
  for (std::size_t i = 0; i < Rows.size(); ++i) Rows[i].push_back(std::move(spread[i]));
  return true;
}

bool TDocCSV::CopyColumns(const TIntArray& sources, const TIntArray& targets) {
  bool result = true;
  for (TStrArray& row : Rows) {
    if (sources.empty() || targets.empty()) {
      result = false;
      continue;
    }
    // The source cells are copied out before the first insertion, which would otherwise shift the
    // indexes that sources refers to. Sources beyond the row's end are left out of the block.
    TStrArray block;
    for (std::int32_t s : sources)
      if (s >= 0 && static_cast<std::size_t>(s) < row.size()) block.push_back(row[static_cast<std::size_t>(s)]);
    for (std::int32_t t : targets) (void)InsertStrArrayIntoStrArray(row, t, true, block);
  }
  if (StoredMixedCSVSeparatorsObj.HasSeparators()) StoredMixedCSVSeparatorsObj.MoveColumns(targets, sources);
  return result;
}

bool TDocCSV::ReorderColumns(bool dropUnlisted, const TIntArray& order) {
  if (order.empty()) return false;
  TStrArray2D result;
  ReorderTableColumns(dropUnlisted, result, order, Rows);
  Rows = std::move(result);
  return true;
}

bool TDocCSV::RotateTable(std::int32_t degrees) {
  if (degrees != 90 && degrees != 180 && degrees != 270) return false;
  if (degrees == 180) {
    TStrArray2D result;
    MirrorStrArray2D(true, true, result, Rows);
    Rows = std::move(result);
    return true;
  }
  // The cells move into the new rows; nothing is copied.
  const std::size_t width = csvcells::MaxRowLength(Rows);
  const std::size_t count = Rows.size();
  // The new table is rectangular, and places for which a short row had no cell stay empty: rows
  // {a, b} and {c} turned by 90 become {c, a} and {"", b}.
  TStrArray2D result(width, TStrArray(count));
  // Each row is read once, in order; its cells go to one place in every new row.
  // 90: cell (j, k) is (count - 1 - k, j); 270: it is (k, width - 1 - j).
  for (std::size_t r = 0; r < count; ++r) {
    TStrArray& source = Rows[r];
    const std::size_t k = degrees == 90 ? count - 1 - r : r;
    for (std::size_t c = 0; c < source.size(); ++c) {
      const std::size_t j = degrees == 90 ? c : width - 1 - c;
      result[j][k] = std::move(source[c]);
    }
  }
  Rows = std::move(result);
  return true;
}

bool TDocCSV::MirrorTable(bool horizontal, bool vertical) {
  if (!horizontal && !vertical) return false;
  TStrArray2D result;
  MirrorStrArray2D(horizontal, vertical, result, Rows);
  Rows = std::move(result);
  return true;
}

bool TDocCSV::SortTable(std::int32_t keyColumn, TSortingOrderType order, TSortingAlgorithmType algorithm,
                        bool ignoreCase, bool trimKey, std::int32_t startRow, std::int32_t endRow,
                        const TIntArray& rowList, bool selectedRows, bool keyFromSelection,
                        std::int32_t keyStartChar, std::string_view keyStartText) {
  if (keyFromSelection) {
    TIntArray columns;
    GetSelectedColumns(columns);
    // The last entry of the selection replaces the caller's key column; without a selection the
    // caller's value stays.
    if (!columns.empty()) keyColumn = columns.back();
  }
  TIntArray rows;
  if (selectedRows)
    GetSelectedRows(rows);
  else
    rows = rowList;
  if (rows.size() == 1) {
    startRow = rows[0];
    endRow = 0;
  } else if (rows.size() >= 2) {
    std::int32_t first = 0, last = 0;
    // A list such as {3, 4, 5} is sorted as the range 3 to 5. One with gaps, such as {3, 5, 8},
    // goes to SortSelectedRows, and the caller's startRow and endRow then play no part.
    if (!IsArithmeticRun(1, rows, first, last))
      return SortSelectedRows(Rows, keyColumn, order, rows, algorithm, ignoreCase, trimKey, keyStartChar,
                              keyStartText);
    startRow = first;
    endRow = last;
  }
  // A range of 4 to 4 is passed on as 4 and 0, the same pair that a list holding only row 4
  // produces. In the test after it, the row count is made signed so that a negative startRow does
  // not compare as a huge number; an empty table ends there with false when startRow is 0.
  if (startRow > 0 && startRow == endRow) endRow = 0;
  // The sort routine would swap a start past the end with the end row and sort that range.
  if (startRow >= static_cast<std::int64_t>(Rows.size())) return false;
  return SortStrArray2DRange(Rows, keyColumn, order, algorithm, ignoreCase, trimKey, startRow, endRow, keyStartChar,
                             keyStartText);
}

void TDocCSV::ApplyShortenedDataSet(bool fill) { FillOrClearRepeatedCells(Rows, fill); }

}  // namespace orv
