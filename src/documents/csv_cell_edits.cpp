/*
 * Rewrites the texts of table cells in place: through a callback, by search and replace, with a
 * fixed text, by letter case, by arithmetic or by number format. The methods differ mainly in the
 * function they apply and in how they pick cells. Those with selection flags get a mask from
 * ScopeMask and hand it to ForEachCell, while those with plain lists go through ForEachListedCell,
 * and ReplaceInColumn walks the rows itself. A true result means that the request was carried out,
 * not that some text changed.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

#include "core/numbers.h"
#include "core/textshape.h"
#include "documents/csv_table.h"
#include "documents/detail/csv_cells.h"
#include "documents/number_formatter.h"
#include "textproc/search.h"

namespace orv {

namespace {

using csvcells::ForEachCell;
using csvcells::ForEachListedCell;

// The options of one replace call. The rule is filled by position, so the order of the eight flags
// here must match the initialisers below; two swapped flags would still compile. ReplaceText takes
// them in yet another order. The two texts are views, so a rule must not outlive the call that
// made it.
struct ReplaceRule {
  std::string_view search, replacement;
  bool matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, isRegex, matchStart, matchEnd, matchWholeText;

  void Apply(std::string& cell) const {
    cell = ReplaceText(cell, search, replacement, matchCase, ignoreDiacritics, isRegex, matchStart, matchEnd,
                       matchWholeText, wholeWordsFront, wholeWordsBack, true);
  }
};

// The cell re-computed; a cell that is not a number, a division by 0 and a result that is
// not finite leave it.
void CalculateInCell(std::string& cell, std::int32_t operation, Extended value) {
  Extended number = 0;
  if (!TryStrToFloatAnySep(cell, number)) return;
  switch (operation) {
    case 1: number += value; break;
    case 2: number -= value; break;
    case 3: number *= value; break;
    case 4:
      if (value == 0) return;
      number /= value;
      break;
    default: return;
  }
  if (!std::isfinite(number)) return;
  char buffer[64];
  // Fifteen significant digits drop the binary rounding noise, so 0.1 plus 0.2 gives 0.3 and not
  // 0.30000000000000004. The output has a point as decimal separator whatever the cell used
  // before, and a result of 1e15 or more appears with an exponent, as 1e+15.
  const auto res = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::general, 15);
  if (res.ec == std::errc()) cell.assign(buffer, res.ptr);
}

}  // namespace

bool TDocCSV::EditCellsByCallback(std::int32_t callBackId, bool allColumns, const TIntArray& columnList,
                                  bool selectedColumns, const TIntArray& rowList, bool allRows, bool selectedRows) {
  if (!OnCallBackEdit) return false;
  const TCellMask* mask = ScopeMask(allColumns, columnList, selectedColumns, rowList, allRows, selectedRows);
  // The callback runs while the walk holds a reference into Rows, so it must not add or remove
  // rows or cells.
  ForEachCell(Rows, mask, [&](std::string& cell) { OnCallBackEdit(callBackId, cell); });
  return true;
}

bool TDocCSV::ReplaceInColumn(std::string_view search, std::string_view replacement, bool matchCase,
                              bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool isRegex,
                              bool matchStart, bool matchEnd, bool matchWholeText, std::int32_t column) {
  // Tested before the cast, which would turn -1 into a huge index.
  if (column < 0) return false;
  const auto c = static_cast<std::size_t>(column);
  const ReplaceRule rule{search,  replacement, matchCase,  ignoreDiacritics, wholeWordsFront,
                         wholeWordsBack, isRegex, matchStart, matchEnd,         matchWholeText};
  // Tells whether some row reaches the column, not whether a match was replaced. With rows of 2
  // and 4 cells, column 3 is handled in the second row only and the result is true.
  bool found = false;
  for (TStrArray& row : Rows) {
    if (c >= row.size()) continue;
    found = true;
    rule.Apply(row[c]);
  }
  return found;
}

bool TDocCSV::ReplaceInAllColumns(std::string_view search, std::string_view replacement, bool matchCase,
                                  bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool isRegex,
                                  bool matchStart, bool matchEnd, bool matchWholeText) {
  // The max keeps a negative count from becoming a huge array size. If the count is 4 but the
  // longest row has 3 cells, columns 0 to 2 are replaced and column 3 then makes the result false.
  TIntArray columns(static_cast<std::size_t>(std::max(StoredColumnCount, 0)));
  for (std::size_t c = 0; c < columns.size(); ++c) columns[c] = static_cast<std::int32_t>(c);
  return ReplaceInColumns(search, replacement, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, isRegex,
                          matchStart, matchEnd, matchWholeText, columns);
}

// Nothing is rolled back on false: {0, 9, 1} on a table three columns wide changes column 0, stops
// at 9 and leaves column 1 as it was. A column listed twice is replaced twice, the second time
// within the output of the first. An empty list gives true.
bool TDocCSV::ReplaceInColumns(std::string_view search, std::string_view replacement, bool matchCase,
                               bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool isRegex,
                               bool matchStart, bool matchEnd, bool matchWholeText, const TIntArray& columns) {
  // The first column that no row has stops the walk.
  for (std::int32_t c : columns)
    if (!ReplaceInColumn(search, replacement, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, isRegex,
                         matchStart, matchEnd, matchWholeText, c))
      return false;
  return true;
}

bool TDocCSV::ReplaceInCells(std::string_view search, std::string_view replacement, bool matchCase,
                             bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool isRegex,
                             bool matchStart, bool matchEnd, bool matchWholeText, const TIntArray& columnList,
                             const TIntArray& rowList) {
  const ReplaceRule rule{search,  replacement, matchCase,  ignoreDiacritics, wholeWordsFront,
                         wholeWordsBack, isRegex, matchStart, matchEnd,         matchWholeText};
  // Both all-flags are false, so the two lists alone choose the cells. The flag before the
  // function is true here but false in the fixed-text methods below; keep that difference if these
  // calls are ever merged.
  ForEachListedCell(Rows, false, false, columnList, rowList, true, [&](std::string& cell) { rule.Apply(cell); });
  return true;
}

bool TDocCSV::ReplaceInCellsEx(std::string_view search, std::string_view replacement, bool matchCase,
                               bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool isRegex,
                               bool matchStart, bool matchEnd, bool matchWholeText, const TIntArray& columnList,
                               bool allColumns, bool selectedColumns, const TIntArray& rowList, bool allRows,
                               bool selectedRows) {
  const ReplaceRule rule{search,  replacement, matchCase,  ignoreDiacritics, wholeWordsFront,
                         wholeWordsBack, isRegex, matchStart, matchEnd,         matchWholeText};
  const TCellMask* mask = ScopeMask(allColumns, columnList, selectedColumns, rowList, allRows, selectedRows);
  ForEachCell(Rows, mask, [&](std::string& cell) { rule.Apply(cell); });
  return true;
}

bool TDocCSV::ReplaceCells(std::string_view text, bool allColumns, const TIntArray& columnList,
                           const TIntArray& rowList, bool allRows) {
  // The walker wants the two all-flags side by side, columns first, while this method has them
  // apart. Swapping them would compile and pick other cells.
  ForEachListedCell(Rows, allColumns, allRows, columnList, rowList, false, [&](std::string& cell) { cell = text; });
  return true;
}

bool TDocCSV::ReplaceEmptyCells(std::string_view text, bool allColumns, const TIntArray& columnList,
                                const TIntArray& rowList, bool allRows, bool whitespaceIsEmpty) {
  ForEachListedCell(Rows, allColumns, allRows, columnList, rowList, false, [&](std::string& cell) {
    // A cell of two spaces is overwritten only when whitespaceIsEmpty is set; a cell of length
    // zero is overwritten either way.
    if (cell.empty() || (whitespaceIsEmpty && TrimBlanksView(cell).empty())) cell = text;
  });
  return true;
}

bool TDocCSV::ReplaceNonEmptyCells(std::string_view text, bool allColumns, const TIntArray& columnList,
                                   const TIntArray& rowList, bool allRows, bool whitespaceIsText) {
  ForEachListedCell(Rows, allColumns, allRows, columnList, rowList, false, [&](std::string& cell) {
    // The flag has the opposite sense to the one in ReplaceEmptyCells: when set, a cell of two
    // spaces counts as text and is overwritten. With both flags false, neither method touches such
    // a cell; with both true, both do.
    if (!cell.empty() && (whitespaceIsText || !TrimBlanksView(cell).empty())) cell = text;
  });
  return true;
}

bool TDocCSV::WriteCells(std::string_view text, bool allColumns, const TIntArray& columnList, bool selectedColumns,
                         const TIntArray& rowList, bool allRows, bool selectedRows) {
  const TCellMask* mask = ScopeMask(allColumns, columnList, selectedColumns, rowList, allRows, selectedRows);
  ForEachCell(Rows, mask, [&](std::string& cell) { cell = text; });
  return true;
}

bool TDocCSV::ChangeCaseOfCells(TWritingType mode, bool allColumns, const TIntArray& columnList, bool selectedColumns,
                                const TIntArray& rowList, bool allRows, bool selectedRows) {
  const TCellMask* mask = ScopeMask(allColumns, columnList, selectedColumns, rowList, allRows, selectedRows);
  ForEachCell(Rows, mask, [&](std::string& cell) { cell = ChangeCase(cell, mode); });
  return true;
}

bool TDocCSV::CalculateCell(std::int32_t operation, std::int32_t column, Extended value, std::int32_t row) {
  if (column < 0 || row < 0 || operation == 0 || row >= GetLineCount()) return false;
  TStrArray& cells = Rows[static_cast<std::size_t>(row)];
  // Checked against this row's own length, as rows may differ in length.
  if (static_cast<std::size_t>(column) >= cells.size()) return false;
  // From here on the result is true even if the cell keeps its text, for example "abc", a division
  // by 0 or an operation outside 1 to 4.
  CalculateInCell(cells[static_cast<std::size_t>(column)], operation, value);
  return true;
}

bool TDocCSV::CalculateCells(std::int32_t operation, bool allColumns, Extended value, const TIntArray& columnList,
                             bool selectedColumns, const TIntArray& rowList, bool allRows, bool selectedRows) {
  const TCellMask* mask = ScopeMask(allColumns, columnList, selectedColumns, rowList, allRows, selectedRows);
  // Operation 0 is accepted as a request to do nothing and returns true, whereas CalculateCell
  // refuses it with false.
  if (operation != 0) ForEachCell(Rows, mask, [&](std::string& cell) { CalculateInCell(cell, operation, value); });
  return true;
}

bool TDocCSV::FormatNumbersInCells(std::string_view importDecimalSeparator, std::string_view exportFormat,
                                   std::string_view importThousandSeparator, const TIntArray& columnList,
                                   bool allColumns, bool selectedColumns, const TIntArray& rowList, bool allRows,
                                   bool selectedRows) {
  // Built once and shared by all cells of the walk. The constructor takes the thousands separator
  // before the format, the reverse of this method's parameters; all three are string views, so the
  // compiler would not notice a mix-up.
  const TNumberFormatter formatter(importDecimalSeparator, importThousandSeparator, exportFormat);
  const TCellMask* mask = ScopeMask(allColumns, columnList, selectedColumns, rowList, allRows, selectedRows);
  ForEachCell(Rows, mask, [&](std::string& cell) { cell = formatter.FormatNumber(cell); });
  return true;
}

}  // namespace orv
