#include <cstdint>
#include <string>

#include "core/arrays.h"
#include "core/textshape.h"
#include "documents/csv_table.h"
#include "documents/detail/csv_cells.h"
#include "documents/detail/text_rules.h"
#include "platform/utf8.h"
#include "textproc/search.h"

namespace orv {

namespace {

using csvcells::ForEachCell;
using csvcells::ForEachListedCell;

using textrules::CutChars;
using TillTextRule = textrules::CutAtText;
using InsertRule = textrules::InsertText;

}  // namespace

bool TDocCSV::TrimAllCells() { return TrimAllCellsWhitespace(true, true); }
bool TDocCSV::TrimAllCellsLeft() { return TrimAllCellsWhitespace(true, false); }
bool TDocCSV::TrimAllCellsRight() { return TrimAllCellsWhitespace(false, true); }

bool TDocCSV::TrimAllCellsWhitespace(bool left, bool right) {
  if (!left && !right) return false;
  ForEachCell(Rows, nullptr, [&](std::string& cell) { cell = TrimSides(cell, left, right); });
  return true;
}

bool TDocCSV::TrimSelectedCellsWhitespace(bool left, bool right) {
  SelectionMask.Fit(Rows);
  if (left || right) ForEachCell(Rows, &SelectionMask, [&](std::string& cell) { cell = TrimSides(cell, left, right); });
  return true;
}

bool TDocCSV::TrimCellsLeftByList(bool allColumns, bool allRows, const TIntArray& columnList,
                                  const TIntArray& rowList) {
  ForEachListedCell(Rows, allColumns, allRows, columnList, rowList, false,
                    [](std::string& cell) { cell = TrimSides(cell, true, false); });
  return true;
}

bool TDocCSV::TrimCellsRightByList(bool allColumns, bool allRows, const TIntArray& columnList,
                                   const TIntArray& rowList) {
  ForEachListedCell(Rows, allColumns, allRows, columnList, rowList, false,
                    [](std::string& cell) { cell = TrimSides(cell, false, true); });
  return true;
}

bool TDocCSV::TrimCellsWhitespace(bool left, bool right, const TIntArray& columnList, bool allColumns,
                                  bool selectedColumns, const TIntArray& rowList, bool allRows, bool selectedRows) {
  if (allColumns && allRows) return TrimAllCellsWhitespace(left, right);
  if (selectedColumns && selectedRows) return TrimSelectedCellsWhitespace(left, right);
  const TCellMask* mask = ScopeMask(allColumns, columnList, selectedColumns, rowList, allRows, selectedRows);
  if (left || right) ForEachCell(Rows, mask, [&](std::string& cell) { cell = TrimSides(cell, left, right); });
  return true;
}

bool TDocCSV::TrimCharsAllCells(std::string_view chars, bool left, bool right) {
  ForEachCell(Rows, nullptr, [&](std::string& cell) { cell = orv::TrimChars(cell, chars, left, right); });
  return true;
}

bool TDocCSV::TrimCharsSelectedCells(std::string_view chars, bool left, bool right) {
  SelectionMask.Fit(Rows);
  ForEachCell(Rows, &SelectionMask, [&](std::string& cell) { cell = orv::TrimChars(cell, chars, left, right); });
  return true;
}

bool TDocCSV::TrimChars(std::string_view chars, bool left, bool right, const TIntArray& columnList, bool allColumns,
                        bool selectedColumns, const TIntArray& rowList, bool allRows, bool selectedRows) {
  const TCellMask* mask = ScopeMask(allColumns, columnList, selectedColumns, rowList, allRows, selectedRows);
  ForEachCell(Rows, mask, [&](std::string& cell) { cell = orv::TrimChars(cell, chars, left, right); });
  return true;
}

bool TDocCSV::TrimCharCountAllCells(std::int32_t count, bool left, bool right) {
  ForEachCell(Rows, nullptr, [&](std::string& cell) { CutChars(cell, count, left, right); });
  return true;
}

bool TDocCSV::TrimCharCountSelectedCells(std::int32_t count, bool left, bool right) {
  SelectionMask.Fit(Rows);
  ForEachCell(Rows, &SelectionMask, [&](std::string& cell) { CutChars(cell, count, left, right); });
  return true;
}

bool TDocCSV::TrimCharCount(std::int32_t count, bool left, bool right, const TIntArray& columnList, bool allColumns,
                            bool selectedColumns, const TIntArray& rowList, bool allRows, bool selectedRows) {
  const TCellMask* mask = ScopeMask(allColumns, columnList, selectedColumns, rowList, allRows, selectedRows);
  ForEachCell(Rows, mask, [&](std::string& cell) { CutChars(cell, count, left, right); });
  return true;
}

bool TDocCSV::TrimTillTextAllCells(std::string_view text, bool fromStart, bool fromEnd, bool include, bool matchCase,
                                   bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool isRegex) {
  const TillTextRule rule{text,      fromStart,        fromEnd,         include,        matchCase,
                          ignoreDiacritics, wholeWordsFront, wholeWordsBack, isRegex};
  ForEachCell(Rows, nullptr, [&](std::string& cell) { rule.Apply(cell); });
  return true;
}

bool TDocCSV::TrimTillTextSelectedCells(std::string_view text, bool fromStart, bool fromEnd, bool include,
                                        bool matchCase, bool ignoreDiacritics, bool wholeWordsFront,
                                        bool wholeWordsBack, bool isRegex) {
  const TillTextRule rule{text,      fromStart,        fromEnd,         include,        matchCase,
                          ignoreDiacritics, wholeWordsFront, wholeWordsBack, isRegex};
  SelectionMask.Fit(Rows);
  ForEachCell(Rows, &SelectionMask, [&](std::string& cell) { rule.Apply(cell); });
  return true;
}

bool TDocCSV::TrimTillText(std::string_view text, bool fromStart, bool fromEnd, bool include, bool matchCase,
                           bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool isRegex,
                           const TIntArray& columnList, bool allColumns, bool selectedColumns,
                           const TIntArray& rowList, bool allRows, bool selectedRows) {
  const TillTextRule rule{text,      fromStart,        fromEnd,         include,        matchCase,
                          ignoreDiacritics, wholeWordsFront, wholeWordsBack, isRegex};
  const TCellMask* mask = ScopeMask(allColumns, columnList, selectedColumns, rowList, allRows, selectedRows);
  ForEachCell(Rows, mask, [&](std::string& cell) { rule.Apply(cell); });
  return true;
}

bool TDocCSV::PrependToAllCells(std::string_view text) {
  ForEachCell(Rows, nullptr, [&](std::string& cell) { cell.insert(0, text); });
  return true;
}

bool TDocCSV::AppendToAllCells(std::string_view text) {
  ForEachCell(Rows, nullptr, [&](std::string& cell) { cell += text; });
  return true;
}

bool TDocCSV::PrependToCells(std::string_view text, bool allColumns, const TIntArray& columnList, bool selectedColumns,
                             const TIntArray& rowList, bool allRows, bool selectedRows) {
  const TCellMask* mask = ScopeMask(allColumns, columnList, selectedColumns, rowList, allRows, selectedRows);
  ForEachCell(Rows, mask, [&](std::string& cell) { cell.insert(0, text); });
  return true;
}

bool TDocCSV::AppendToCells(std::string_view text, bool allColumns, const TIntArray& columnList, bool selectedColumns,
                            const TIntArray& rowList, bool allRows, bool selectedRows) {
  const TCellMask* mask = ScopeMask(allColumns, columnList, selectedColumns, rowList, allRows, selectedRows);
  ForEachCell(Rows, mask, [&](std::string& cell) { cell += text; });
  return true;
}

bool TDocCSV::InsertIntoCells(std::string_view text, std::int32_t position, bool repeat, const TIntArray& columnList,
                              bool allColumns, bool selectedColumns, const TIntArray& rowList, bool allRows,
                              bool selectedRows) {
  if (text.empty() || position == 0) return true;
  const InsertRule rule{text, position, repeat};
  const TCellMask* mask = ScopeMask(allColumns, columnList, selectedColumns, rowList, allRows, selectedRows);
  ForEachCell(Rows, mask, [&](std::string& cell) { rule.Apply(cell); });
  return true;
}

}  // namespace orv
