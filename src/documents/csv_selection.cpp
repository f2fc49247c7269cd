/*
 * Decides which cells of a CSV table are selected and records it in SelectionMask, a mask that has
 * to have the shape of Rows. Tests on cell text run through SelectWhere, while texts and lists of
 * column or row numbers are first turned into flag arrays and then handed to the ByFlags methods.
 * The value argument is what gets written to the cells that qualify, so the same call can select
 * or deselect. SelectCellsByLists and ScopeMask work out a scope for one operation, using the
 * second mask ListSelectionMask so that the user's selection is not overwritten. The selecting
 * methods fit the mask to Rows before they write; the const getters cannot, and report the mask as
 * it was last fitted.
 */
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "core/arrays.h"
#include "core/codepoints.h"
#include "core/numbers.h"
#include "core/textshape.h"
#include "documents/csv_table.h"
#include "documents/detail/csv_cells.h"
#include "platform/utf8.h"
#include "textproc/search.h"

namespace orv {

namespace csvcells {

// Turns numbers counted from base into one flag per position; duplicates are harmless and numbers
// outside the table are dropped. With base 1 and size 3, the numbers 1, 3 and 7 give the flags 1,
// 0, 1.
TBooleanArray NumberFlags(const TIntArray& numbers, std::int32_t base, std::size_t size) {
  TBooleanArray flags(size, 0);
  for (std::int32_t n : numbers) {
    // Widened before subtracting, since a number near the 32-bit limits could overflow with a base
    // of the opposite sign.
    const std::int64_t index = static_cast<std::int64_t>(n) - base;
    if (index >= 0 && static_cast<std::uint64_t>(index) < size) flags[static_cast<std::size_t>(index)] = 1;
  }
  return flags;
}

// Same result as NumberFlags, but from intervals parsed out of a text. hasNumber reports whether
// the text held any interval at all, even one wholly outside the table, so a caller can tell
// "nothing given" from "nothing hit".
TBooleanArray RangeTextFlags(std::string_view text, std::int32_t base, std::size_t size, bool& hasNumber) {
  TIntIntArray ranges;
  ParseIntRangeIntervals(text, ranges);
  hasNumber = !ranges.empty();
  TBooleanArray flags(size, 0);
  // With size 0 this is -1, so the loop below never runs and the empty array is not touched.
  const auto last = static_cast<std::int64_t>(size) - 1;
  for (const TIntIntRec& range : ranges) {
    // Clamping both ends keeps a huge interval cheap and inside the array: 2 to 900 with base 1
    // and size 4 becomes 1 to 3. An interval whose start lies after its end sets nothing.
    const std::int64_t from = std::max<std::int64_t>(static_cast<std::int64_t>(range.Int1) - base, 0);
    const std::int64_t to = std::min<std::int64_t>(static_cast<std::int64_t>(range.Int2) - base, last);
    for (std::int64_t i = from; i <= to; ++i) flags[static_cast<std::size_t>(i)] = 1;
  }
  return flags;
}

}  // namespace csvcells

namespace {

using csvcells::MaxRowLength;

// Comparing single bytes is enough for UTF-8 text, because the bytes of a multi-byte character are
// all 0x80 or above and cannot look like a digit, space or tab.
bool IsDigitByte(char c) noexcept { return c >= '0' && c <= '9'; }
bool IsBlankByte(char c) noexcept { return c == ' ' || c == '\t'; }

// A cell read as a number: an integer (32-bit) first, else a float.
struct CellNumber {
  // Read this first: integer is meaningful only for kInteger, and value only when the kind is not
  // kNone.
  enum Kind { kNone, kInteger, kFloat } kind = kNone;
  std::int32_t integer = 0;
  Extended value = 0;
};

CellNumber ReadCellNumber(std::string_view cell) {
  CellNumber number;
  if (TryStrToIntStrict(cell, number.integer)) {
    number.kind = CellNumber::kInteger;
    // An integer fills value as well, so it can be compared with floats without a special case.
    number.value = number.integer;
  } else if (TryStrToFloatAnySep(cell, number.value)) {
    number.kind = CellNumber::kFloat;
  }
  return number;
}

// Closed intervals sorted and merged, so that a value is looked up by binary search.
template <typename T>
std::vector<std::pair<T, T>> MergeIntervals(std::vector<std::pair<T, T>> intervals) {
  // Drops reversed intervals. Written as a negated comparison so that a float interval with a NaN
  // bound goes too; NaN would break the ordering that the sort relies on.
  std::erase_if(intervals, [](const auto& i) { return !(i.first <= i.second); });
  std::sort(intervals.begin(), intervals.end());
  std::vector<std::pair<T, T>> merged;
  for (const auto& i : intervals) {
    // After sorting by start, an interval can only overlap the last merged one. 1 to 3, 2 to 5 and
    // 7 to 8 become 1 to 5 and 7 to 8. The larger end is kept because the later interval may lie
    // inside the earlier one.
    if (!merged.empty() && i.first <= merged.back().second)
      merged.back().second = std::max(merged.back().second, i.second);
    else
      merged.push_back(i);
  }
  return merged;
}

// Needs the sorted, non-overlapping output of MergeIntervals; on other input the lookup can miss a
// hit.
template <typename T>
bool InIntervals(const std::vector<std::pair<T, T>>& intervals, T value) {
  // Finds the first interval that starts after value, so only the one before it can contain value.
  // For 6 in 1 to 5 and 7 to 8 it stops at 7 to 8, and 6 is then compared with the end 5 and
  // rejected.
  auto it = std::upper_bound(intervals.begin(), intervals.end(), value,
                             [](T v, const std::pair<T, T>& i) { return v < i.first; });
  return it != intervals.begin() && value <= std::prev(it)->second;
}

}  // namespace

// Worth calling after the table changes shape and before GetSelectedColumns or GetSelectedRows,
// which do not fit the mask themselves.
void TDocCSV::SyncSelectionMask() { SelectionMask.Fit(Rows); }

void TDocCSV::ClearSelection() noexcept { SelectionMask.Clear(); }

// Builds ListSelectionMask as the crossing of a column choice and a row choice. Each choice is
// "all", a list of zero-based indexes, the columns or rows touched by the current selection, or a
// list and the selection together.
void TDocCSV::SelectCellsByLists(bool allColumns, bool selectedColumns, const TIntArray& columnList,
                                 const TIntArray& rowList, bool allRows, bool selectedRows) {
  TCellMask& mask = ListSelectionMask;
  mask.Fit(Rows);
  mask.SetAll(false);
  // A side with no choice at all leaves the mask with nothing set; it is not taken to mean "all".
  const bool columnsUnspecified = !allColumns && !selectedColumns && columnList.empty();
  const bool rowsUnspecified = !allRows && !selectedRows && rowList.empty();
  if (columnsUnspecified || rowsUnspecified || Rows.empty() || Rows.front().empty()) return;
  if (allColumns && allRows) {
    mask.SetAll(true);
    return;
  }
  // When both sides come from the selection, its exact cells are copied. Crossing the touched rows
  // and columns would add cells: with (0,0) and (1,1) selected it would also yield (0,1) and
  // (1,0).
  if (selectedColumns && selectedRows) {
    SelectionMask.Fit(Rows);
    mask = SelectionMask;
    return;
  }
  // Shortcut for a single row, column or cell, which needs no flag arrays. "All" on both sides has
  // already returned, so a side that is not "all" has exactly one list entry here and reading
  // element 0 is valid.
  if (!selectedColumns && !selectedRows && (allColumns || columnList.size() == 1) &&
      (allRows || rowList.size() == 1)) {
    if (allColumns) {
      mask.SetRow(static_cast<std::size_t>(static_cast<std::uint32_t>(rowList[0])), true);
    } else if (allRows) {
      const auto c = static_cast<std::size_t>(static_cast<std::uint32_t>(columnList[0]));
      if (columnList[0] >= 0)
        for (std::size_t r = 0; r < Rows.size(); ++r) mask.Set(r, c, true);
    } else if (rowList[0] >= 0 && columnList[0] >= 0) {
      mask.Set(static_cast<std::size_t>(rowList[0]), static_cast<std::size_t>(columnList[0]), true);
    }
    return;
  }

  const std::size_t firstRowCells = Rows.front().size();
  // For "all" the flags are only placeholders, as the final loop does not consult them in that
  // case.
  TBooleanArray rowFlags = allRows ? TBooleanArray(Rows.size(), 0) : csvcells::IndexFlags(rowList, Rows.size());
  TBooleanArray columnFlags =
      allColumns ? TBooleanArray(firstRowCells, 0) : csvcells::IndexFlags(columnList, firstRowCells);
  if (selectedColumns || selectedRows) SelectionMask.Fit(Rows);
  // Rows holding a selected cell are added to those in rowList, not put in their place: rowList
  // with 0 and a selected cell in row 2 flag rows 0 and 2.
  if (selectedRows && (allColumns || !columnList.empty())) {
    for (std::size_t r = 0; r < Rows.size(); ++r)
      if (SelectionMask.RowAny(r)) rowFlags[r] = 1;
  }
  // The same union for columns. Row lengths may differ, so each row is read only up to the size of
  // columnFlags, which is the width of the first row.
  if (selectedColumns && (allRows || !rowList.empty())) {
    for (std::size_t r = 0; r < Rows.size(); ++r) {
      const std::size_t n = std::min(SelectionMask.RowLength(r), firstRowCells);
      for (std::size_t c = 0; c < n; ++c)
        if (SelectionMask.Get(r, c)) columnFlags[c] = 1;
    }
  }
  for (std::size_t r = 0; r < Rows.size(); ++r) {
    if (!allRows && !rowFlags[r]) continue;
    if (allColumns) {
      mask.SetRow(r, true);
      continue;
    }
    // Bounded by the row itself and by columnFlags, so neither a short nor a long row is indexed
    // past its end. Cells beyond the first row's width are reached in this loop only through
    // allColumns.
    const std::size_t n = std::min(Rows[r].size(), firstRowCells);
    for (std::size_t c = 0; c < n; ++c)
      if (columnFlags[c]) mask.Set(r, c, true);
  }
}

// Gives the mask an operation should be limited to. Null stands for the whole table, not for an
// empty scope; an unspecified choice gives a mask with nothing set. The pointer refers to a member
// of this object, so a later call may change what it points to.
const TCellMask* TDocCSV::ScopeMask(bool allColumns, const TIntArray& columnList, bool selectedColumns,
                                    const TIntArray& rowList, bool allRows, bool selectedRows) {
  if (allColumns && allRows) return nullptr;
  if (selectedColumns && selectedRows) {
    SelectionMask.Fit(Rows);
    return &SelectionMask;
  }
  SelectCellsByLists(allColumns, selectedColumns, columnList, rowList, allRows, selectedRows);
  return &ListSelectionMask;
}

// Lists the zero-based columns with at least one selected cell. Flags are collected first so that
// the list comes out ascending and without duplicates.
void TDocCSV::GetSelectedColumns(TIntArray& list) const {
  list.clear();
  if (SelectionMask.Empty()) return;
  // Row 0 of the mask sets the width, so selected cells further right in longer rows are not
  // reported.
  const std::size_t width = SelectionMask.RowLength(0);
  TBooleanArray flags(width, 0);
  for (std::size_t r = 0; r < SelectionMask.RowCount(); ++r) {
    if (!SelectionMask.RowAny(r)) continue;
    const std::size_t n = std::min(width, SelectionMask.RowLength(r));
    for (std::size_t c = 0; c < n; ++c)
      if (SelectionMask.Get(r, c)) flags[c] = 1;
  }
  for (std::size_t c = 0; c < width; ++c)
    if (flags[c]) list.push_back(static_cast<std::int32_t>(c));
}

void TDocCSV::GetSelectedRows(TIntArray& list) const {
  list.clear();
  for (std::size_t r = 0; r < SelectionMask.RowCount(); ++r)
    if (SelectionMask.RowAny(r)) list.push_back(static_cast<std::int32_t>(r));
}

namespace {

// Gives value to every cell of the table that passes the test.
template <typename Test>
void SelectWhere(const TStrArray2D& rows, TCellMask& mask, bool value, Test&& test) {
  // Fitting comes first so that every r and c below exists in the mask. Cells that fail the test
  // are not written, which lets a call with value false take only its matches out of the
  // selection.
  mask.Fit(rows);
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      if (test(rows[r][c])) mask.Set(r, c, value);
}

// The search text and its options, prepared once and then applied to each cell. lowerText is
// filled only when case is ignored, and only the plain comparisons use it.
struct TextTest {
  std::string text;
  std::string lowerText;
  bool matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, isRegex, matchStart, matchEnd, matchWholeText;

  TextTest(std::string_view t, bool codePoints, bool mc, bool id, bool wwf, bool wwb, bool rx, bool ms, bool me,
           bool mwt)
      : text(codePoints ? CodePointsToString(t) : std::string(t)),
        matchCase(mc), ignoreDiacritics(id), wholeWordsFront(wwf), wholeWordsBack(wwb), isRegex(rx),
        matchStart(ms), matchEnd(me), matchWholeText(mwt) {
    if (!matchCase) lowerText = utf8::LowerCase(text);
  }

  bool Contains(std::string_view cell) const {
    // An empty text matches nothing. Without this check a plain find would succeed at position 0
    // in every cell. The negated selections therefore take every cell when the text is empty.
    if (text.empty()) return false;
    // The branches go from the general matcher to the plain ones, and the order matters: the two
    // finds at the end know nothing of regular expressions, word limits, anchors or diacritics.
    if (matchWholeText || matchStart || matchEnd || ignoreDiacritics)
      return TextMatchesFilter(cell, text, isRegex, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack,
                               matchStart, matchEnd, matchWholeText);
    // Positions count from 1, so a result above 0 is a match.
    if (isRegex || wholeWordsFront || wholeWordsBack)
      return FindTextPos(cell, text, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, isRegex, 1) > 0;
    if (matchCase) return cell.find(text) != std::string_view::npos;
    return utf8::LowerCase(cell).find(lowerText) != std::string::npos;
  }

  bool StartsWith(std::string_view cell) const {
    if (text.empty()) return false;
    // Only a match at position 1, the start of the cell, counts; one found further in is refused.
    if (isRegex || ignoreDiacritics || wholeWordsFront || wholeWordsBack)
      return FindTextPos(cell, text, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, isRegex, 1) == 1;
    if (matchCase) return cell.starts_with(text);
    return utf8::LowerCase(cell).starts_with(lowerText);
  }
};

}  // namespace

void TDocCSV::SelectAllCells(bool value) {
  SelectionMask.Fit(Rows);
  SelectionMask.SetAll(value);
}

void TDocCSV::SelectEmptyCells(bool value) {
  SelectWhere(Rows, SelectionMask, value, [](const std::string& cell) { return cell.empty(); });
}

void TDocCSV::SelectNonEmptyCells(bool value) {
  SelectWhere(Rows, SelectionMask, value, [](const std::string& cell) { return !cell.empty(); });
}

// Length is measured by utf8::Length, not in bytes. It is compared as a signed 64-bit value,
// because a negative count converted to unsigned would become huge: with count -1 every cell is
// longer, as expected.
void TDocCSV::SelectCellsLongerThan(std::int32_t count, bool value) {
  SelectWhere(Rows, SelectionMask, value,
              [count](const std::string& cell) { return static_cast<std::int64_t>(utf8::Length(cell)) > count; });
}

void TDocCSV::SelectCellsShorterThan(std::int32_t count, bool value) {
  SelectWhere(Rows, SelectionMask, value,
              [count](const std::string& cell) { return static_cast<std::int64_t>(utf8::Length(cell)) < count; });
}

void TDocCSV::SelectCellsWithLength(std::int32_t count, bool value) {
  SelectWhere(Rows, SelectionMask, value,
              [count](const std::string& cell) { return static_cast<std::int64_t>(utf8::Length(cell)) == count; });
}

void TDocCSV::SelectCellsByDigits(bool onlyDigitsOrSeparators, bool containingDigit, bool value) {
  SelectWhere(Rows, SelectionMask, value, [&](const std::string& cell) {
    // containingDigit takes precedence, and onlyDigitsOrSeparators is then ignored.
    if (containingDigit) return std::any_of(cell.begin(), cell.end(), IsDigitByte);
    // all_of is true for an empty range, so without this line empty cells would count as made of
    // digits.
    if (cell.empty()) return false;
    // No digit is required here: "1.234,5" passes, and so does a lone ",". A sign is not accepted,
    // so "-5" fails.
    if (onlyDigitsOrSeparators)
      return std::all_of(cell.begin(), cell.end(), [](char c) { return IsDigitByte(c) || c == '.' || c == ','; });
    return std::all_of(cell.begin(), cell.end(), IsDigitByte);
  });
}

// Empty cells qualify, since none_of holds for an empty range.
void TDocCSV::SelectCellsWithoutDigits(bool value) {
  SelectWhere(Rows, SelectionMask, value,
              [](const std::string& cell) { return std::none_of(cell.begin(), cell.end(), IsDigitByte); });
}

// The two flags give four tests: with both, cells that are empty or hold a blank; with orEmpty
// alone, cells with nothing but blanks or nothing at all; with containing alone, cells with a
// blank anywhere; with neither, non-empty cells made only of blanks. So "a b" passes the first and
// third, and an empty cell the first and second.
void TDocCSV::SelectCellsByWhitespace(bool orEmpty, bool containing, bool value) {
  SelectWhere(Rows, SelectionMask, value, [&](const std::string& cell) {
    const bool hasBlank = std::any_of(cell.begin(), cell.end(), IsBlankByte);
    if (orEmpty && containing) return hasBlank || cell.empty();
    if (orEmpty) return TrimBlanksView(cell).empty();
    if (containing) return hasBlank;
    return !cell.empty() && TrimBlanksView(cell).empty();
  });
}

void TDocCSV::SelectCellsWithoutWhitespace(bool value) {
  SelectWhere(Rows, SelectionMask, value,
              [](const std::string& cell) { return std::none_of(cell.begin(), cell.end(), IsBlankByte); });
}

void TDocCSV::SelectCellsContainingText(std::string_view text, bool matchCase, bool ignoreDiacritics,
                                        bool wholeWordsFront, bool wholeWordsBack, bool isRegex, bool codePoints,
                                        bool matchStart, bool matchEnd, bool matchWholeText, bool value) {
  // Built outside the cell loop, so the text is converted and lower-cased once rather than per
  // cell.
  const TextTest test(text, codePoints, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, isRegex,
                      matchStart, matchEnd, matchWholeText);
  SelectWhere(Rows, SelectionMask, value, [&](const std::string& cell) { return test.Contains(cell); });
}

void TDocCSV::SelectCellsNotContainingText(std::string_view text, bool matchCase, bool ignoreDiacritics,
                                           bool wholeWordsFront, bool wholeWordsBack, bool isRegex, bool codePoints,
                                           bool matchStart, bool matchEnd, bool matchWholeText, bool value) {
  const TextTest test(text, codePoints, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, isRegex,
                      matchStart, matchEnd, matchWholeText);
  SelectWhere(Rows, SelectionMask, value, [&](const std::string& cell) { return !test.Contains(cell); });
}

void TDocCSV::SelectCellsStartingWith(std::string_view text, bool matchCase, bool ignoreDiacritics,
                                      bool wholeWordsFront, bool wholeWordsBack, bool isRegex, bool codePoints,
                                      bool value) {
  // The last three options are passed as false because StartsWith does not read them.
  const TextTest test(text, codePoints, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, isRegex, false,
                      false, false);
  SelectWhere(Rows, SelectionMask, value, [&](const std::string& cell) { return test.StartsWith(cell); });
}

void TDocCSV::SelectCellsNotStartingWith(std::string_view text, bool matchCase, bool ignoreDiacritics,
                                         bool wholeWordsFront, bool wholeWordsBack, bool isRegex, bool codePoints,
                                         bool value) {
  const TextTest test(text, codePoints, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, isRegex, false,
                      false, false);
  SelectWhere(Rows, SelectionMask, value, [&](const std::string& cell) { return !test.StartsWith(cell); });
}

// Sets the cells where a flagged column crosses a flagged row, or with invert all the others. In a
// 3 by 3 table with column 1 and row 0 flagged, the plain call sets one cell and the inverted call
// the other eight. Flag arrays may be shorter than the table; positions past their end count as
// not flagged.
void TDocCSV::SelectCellsByFlags(bool invert, const TBooleanArray& columns, const TBooleanArray& rows, bool value) {
  SelectionMask.Fit(Rows);
  for (std::size_t r = 0; r < Rows.size(); ++r) {
    const bool rowListed = r < rows.size() && rows[r];
    if (!rowListed && !invert) continue;
    const std::size_t n = Rows[r].size();
    // Reached only with invert: no cell of an unlisted row is in the crossing, so the whole row
    // belongs to the complement.
    if (!rowListed) {
      SelectionMask.SetRow(r, value);
      continue;
    }
    for (std::size_t c = 0; c < n; ++c) {
      const bool named = c < columns.size() && columns[c];
      if (named != invert) SelectionMask.Set(r, c, value);
    }
  }
}

void TDocCSV::SelectColumnsByFlags(bool invert, const TBooleanArray& columns, bool value) {
  SelectionMask.Fit(Rows);
  for (std::size_t r = 0; r < Rows.size(); ++r)
    for (std::size_t c = 0; c < Rows[r].size(); ++c) {
      const bool listed = c < columns.size() && columns[c];
      if (listed != invert) SelectionMask.Set(r, c, value);
    }
}

void TDocCSV::SelectRowsByFlags(bool invert, const TBooleanArray& rows, bool value) {
  SelectionMask.Fit(Rows);
  for (std::size_t r = 0; r < Rows.size(); ++r) {
    const bool listed = r < rows.size() && rows[r];
    if (listed != invert) SelectionMask.SetRow(r, value);
  }
}

// Reads "columns:rows", each part being "ALL" in capitals or number ranges counted from base. With
// base 1, column 2 and row 1 mean Rows[0][1]. A text without a colon, or with a blank part,
// changes no cell.
void TDocCSV::SelectCellsByNumbers(std::string_view text, bool invert, std::int32_t base, bool value) {
  SelectionMask.Fit(Rows);
  if (Rows.empty() || Rows.front().empty()) return;
  if (text == "ALL") {
    SelectionMask.SetAll(value);
    return;
  }
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return;
  const std::string_view columnPart = TrimBlanksView(text.substr(0, colon));
  const std::string_view rowPart = TrimBlanksView(text.substr(colon + 1));
  if (columnPart.empty() || rowPart.empty()) return;
  bool hasColumn = true, hasRow = true;
  TBooleanArray columns = columnPart == "ALL" ? TBooleanArray(Rows.front().size(), 1)
                                              : csvcells::RangeTextFlags(columnPart, base, MaxRowLength(Rows), hasColumn);
  TBooleanArray rows = rowPart == "ALL" ? TBooleanArray(Rows.size(), 1)
                                        : csvcells::RangeTextFlags(rowPart, base, Rows.size(), hasRow);
  // Both parts must have held a number or be "ALL". Otherwise an unreadable part would leave its
  // flags at 0, and with invert that would take the whole table.
  if (hasColumn && hasRow) SelectCellsByFlags(invert, columns, rows, value);
}

void TDocCSV::SelectColumnsByNumbers(std::string_view text, bool invert, std::int32_t base, bool value) {
  SelectionMask.Fit(Rows);
  if (text.empty()) return;
  bool hasNumber = false;
  SelectColumnsByFlags(invert, csvcells::RangeTextFlags(text, base, MaxRowLength(Rows), hasNumber), value);
}

void TDocCSV::SelectRowsByNumbers(std::string_view text, bool invert, std::int32_t base, bool value) {
  SelectionMask.Fit(Rows);
  bool hasNumber = false;
  TBooleanArray rows = csvcells::RangeTextFlags(text, base, Rows.size(), hasNumber);
  // Without this check a text holding no number would, with invert, select every row.
  if (hasNumber) SelectRowsByFlags(invert, rows, value);
}

// Unlike the text form there is no test for missing numbers: an empty list flags nothing, so with
// invert the entire table is set.
void TDocCSV::SelectCellsByNumberLists(bool invert, std::int32_t base, const TIntArray& columns, const TIntArray& rows,
                                       bool value) {
  SelectCellsByFlags(invert, csvcells::NumberFlags(columns, base, MaxRowLength(Rows)),
                     csvcells::NumberFlags(rows, base, Rows.size()), value);
}

void TDocCSV::SelectColumnsByNumberList(bool invert, std::int32_t base, const TIntArray& columns, bool value) {
  SelectColumnsByFlags(invert, csvcells::NumberFlags(columns, base, MaxRowLength(Rows)), value);
}

void TDocCSV::SelectRowsByNumberList(bool invert, std::int32_t base, const TIntArray& rows, bool value) {
  SelectRowsByFlags(invert, csvcells::NumberFlags(rows, base, Rows.size()), value);
}

void TDocCSV::SelectColumnsGreaterThan(std::int32_t number, std::int32_t base, bool value) {
  SelectionMask.Fit(Rows);
  // Index of the first column whose number is above the given one: number 2 with base 1 gives 2,
  // the third column. Numbers below base are raised to 0. The 64-bit sum keeps the + 1 from
  // overflowing at the largest 32-bit number.
  const std::int64_t start = std::max<std::int64_t>(static_cast<std::int64_t>(number) - base + 1, 0);
  if (Rows.empty() || start >= static_cast<std::int64_t>(Rows.front().size())) return;
  for (std::size_t r = 0; r < Rows.size(); ++r)
    SelectionMask.SetRange(r, static_cast<std::size_t>(start), Rows[r].size(), value);
}

void TDocCSV::SelectColumnsSmallerThan(std::int32_t number, std::int32_t base, bool value) {
  SelectionMask.Fit(Rows);
  const std::int64_t count = static_cast<std::int64_t>(number) - base;
  // Must come before the cast to an unsigned type, where a negative count would turn into an
  // enormous one.
  if (count <= 0) return;
  for (std::size_t r = 0; r < Rows.size(); ++r) SelectionMask.SetRange(r, 0, static_cast<std::size_t>(count), value);
}

void TDocCSV::SelectColumnsMod(std::int32_t modulus, std::int32_t remainder, std::int32_t base, bool value) {
  SelectionMask.Fit(Rows);
  // A zero modulus would be a division by zero.
  if (modulus == 0) return;
  for (std::size_t r = 0; r < Rows.size(); ++r)
    for (std::size_t c = 0; c < Rows[r].size(); ++c)
      if ((static_cast<std::int64_t>(c) + base) % modulus == remainder) SelectionMask.Set(r, c, value);
}

void TDocCSV::SelectRowsGreaterThan(std::int32_t number, std::int32_t base, bool value) {
  SelectionMask.Fit(Rows);
  const std::int64_t start = std::max<std::int64_t>(static_cast<std::int64_t>(number) - base + 1, 0);
  // A start past the last row simply runs no iteration.
  for (auto r = static_cast<std::size_t>(start); r < Rows.size(); ++r) SelectionMask.SetRow(r, value);
}

void TDocCSV::SelectRowsSmallerThan(std::int32_t number, std::int32_t base, bool value) {
  SelectionMask.Fit(Rows);
  const std::int64_t count =
      std::min<std::int64_t>(static_cast<std::int64_t>(number) - base, static_cast<std::int64_t>(Rows.size()));
  // The signed index lets a negative count, from a number below base, end the loop at once.
  for (std::int64_t r = 0; r < count; ++r) SelectionMask.SetRow(static_cast<std::size_t>(r), value);
}

void TDocCSV::SelectRowsMod(std::int32_t modulus, std::int32_t remainder, std::int32_t base, bool value) {
  SelectionMask.Fit(Rows);
  if (modulus == 0) return;
  for (std::size_t r = 0; r < Rows.size(); ++r)
    if ((static_cast<std::int64_t>(r) + base) % modulus == remainder) SelectionMask.SetRow(r, value);
}

// Selects cells whose number is among the listed values or ranges. A text that cannot be parsed
// leaves the cells alone, even with invert.
void TDocCSV::SelectCellsWithValues(std::string_view text, bool invert, bool value) {
  SelectionMask.Fit(Rows);
  TIntArray integers;
  TFloatArray floats;
  TIntIntArray intPairs;
  TFloatFloatArray floatPairs;
  if (!ParseNumberRangeList(text, integers, floats, intPairs, floatPairs, ";")) return;
  // The binary searches below depend on these sorts.
  std::sort(integers.begin(), integers.end());
  std::sort(floats.begin(), floats.end());
  std::vector<std::pair<std::int64_t, std::int64_t>> intRanges;
  for (const TIntIntRec& p : intPairs) intRanges.emplace_back(p.Int1, p.Int2);
  std::vector<std::pair<Extended, Extended>> allRanges;
  for (const TFloatFloatRec& p : floatPairs) allRanges.emplace_back(p.Float1, p.Float2);
  // Taken before the integer pairs are appended to allRanges, so that floatRanges holds the float
  // pairs only; the order of these lines matters.
  std::vector<std::pair<Extended, Extended>> floatRanges = MergeIntervals(allRanges);
  for (const TIntIntRec& p : intPairs) allRanges.emplace_back(p.Int1, p.Int2);
  intRanges = MergeIntervals(std::move(intRanges));
  allRanges = MergeIntervals(std::move(allRanges));
  // A float cell is looked up in one combined list of integers and floats, which has to be sorted
  // again after the integers are appended.
  TFloatArray allValues = floats;
  for (std::int32_t i : integers) allValues.push_back(i);
  std::sort(allValues.begin(), allValues.end());

  auto matches = [&](const std::string& cell) {
    const CellNumber n = ReadCellNumber(cell);
    if (n.kind == CellNumber::kNone) return false;
    // An integer cell is tried against the integer lists and then the float ones, so "3" is found
    // by a float range 2.5 to 3.5. Conversely, the combined lists let "2.5" match an integer range
    // 2 to 4.
    if (n.kind == CellNumber::kInteger)
      return std::binary_search(integers.begin(), integers.end(), n.integer) ||
             InIntervals<std::int64_t>(intRanges, n.integer) ||
             std::binary_search(floats.begin(), floats.end(), n.value) || InIntervals(floatRanges, n.value);
    return std::binary_search(allValues.begin(), allValues.end(), n.value) || InIntervals(allRanges, n.value);
  };
  // Cells that are not numbers never match, so with invert they are selected too.
  SelectWhere(Rows, SelectionMask, value, [&](const std::string& cell) { return matches(cell) != invert; });
}

namespace {

// The bound of a value comparison: an integer first, else a float; false when neither.
bool ReadBound(std::string_view text, CellNumber& bound) {
  bound = ReadCellNumber(text);
  return bound.kind != CellNumber::kNone;
}

// -1, 0 or 1 as the cell compares with the bound.
int CompareWithBound(const CellNumber& cell, const CellNumber& bound) {
  // Two integers are compared as such; any other pair goes through value. A cell "3" against a
  // bound "2.5" compares 3 with 2.5 and gives 1.
  if (cell.kind == CellNumber::kInteger && bound.kind == CellNumber::kInteger)
    return cell.integer < bound.integer ? -1 : cell.integer > bound.integer ? 1 : 0;
  return cell.value < bound.value ? -1 : cell.value > bound.value ? 1 : 0;
}

}  // namespace

namespace {

// Gives value to the numeric cells whose comparison with the bound in text is wanted
// (-1 smaller, 1 greater), or equal with orEqual.
void SelectByBound(const TStrArray2D& rows, TCellMask& mask, std::string_view text, int wanted, bool orEqual,
                   bool value) {
  // Done before the bound is read, so the mask has the table's shape even when an unreadable bound
  // ends the call early.
  mask.Fit(rows);
  CellNumber bound;
  if (!ReadBound(text, bound)) return;
  SelectWhere(rows, mask, value, [&](const std::string& cell) {
    const CellNumber n = ReadCellNumber(cell);
    // Text and empty cells are left out in both directions, rather than being compared as 0.
    if (n.kind == CellNumber::kNone) return false;
    const int order = CompareWithBound(n, bound);
    return order == wanted || (orEqual && order == 0);
  });
}

}  // namespace

void TDocCSV::SelectCellsValueGreater(std::string_view text, bool orEqual, bool value) {
  SelectByBound(Rows, SelectionMask, text, 1, orEqual, value);
}

void TDocCSV::SelectCellsValueSmaller(std::string_view text, bool orEqual, bool value) {
  SelectByBound(Rows, SelectionMask, text, -1, orEqual, value);
}

void TDocCSV::SelectCellsValueMod(std::int32_t modulus, std::int32_t remainder, bool value) {
  SelectionMask.Fit(Rows);
  if (modulus == 0) return;
  SelectWhere(Rows, SelectionMask, value, [&](const std::string& cell) {
    std::int32_t v = 0;
    // The remainder takes the sign of the cell's value, as in C++: -3 with modulus 2 gives -1, so
    // it answers to remainder -1 and not 1. The 64-bit operand also avoids the overflow of the
    // smallest 32-bit integer with modulus -1.
    return TryStrToIntStrict(cell, v) && static_cast<std::int64_t>(v) % modulus == remainder;
  });
}

}  // namespace orv
