#include <cstdint>
#include <string>

#include "core/arrays.h"
#include "core/textshape.h"
#include "documents/csv_table.h"
#include "documents/detail/csv_cells.h"
#include "platform/utf8.h"
#include "textproc/search.h"

namespace orv {

namespace {

using csvcells::ForEachCell;
using csvcells::ForEachListedCell;

// Removes count characters at the chosen ends, or keeps -count of them when count < 0.
void TrimCount(std::string& cell, std::int32_t count, bool left, bool right) {
  if (count == 0 || (!left && !right)) return;
  const auto length = static_cast<std::int64_t>(utf8::Length(cell));
  const std::int64_t n = count;
  auto keep = [&](std::int64_t start, std::int64_t size) {
    cell = std::string(utf8::Copy(cell, static_cast<std::size_t>(start), static_cast<std::size_t>(size)));
  };
  if (left && right) {
    if (n > 0)
      2 * n >= length ? cell.clear() : keep(n, length - 2 * n);
    else if (-n < length)
      keep((length + n) / 2, -n);
  } else if (left) {
    if (n > 0)
      n >= length ? cell.clear() : keep(n, length - n);
    else if (-n < length)
      keep(length + n, -n);
  } else {
    if (n > 0)
      n >= length ? cell.clear() : keep(0, length - n);
    else if (-n < length)
      keep(0, -n);
  }
}

struct TillTextRule {
  std::string_view text;
  bool fromStart, fromEnd, include, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, isRegex;

  void Apply(std::string& cell) const {
    if (text.empty() || (!fromStart && !fromEnd)) return;
    std::int32_t firstPos = 0, firstLen = 0, lastPos = 0, lastLen = 0;
    if (fromStart && !FindTextFirst(cell, text, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, isRegex,
                                    firstPos, firstLen, 1))
      return;
    if (fromEnd && !FindTextLast(cell, text, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, isRegex,
                                 lastPos, lastLen))
      return;
    std::size_t begin = 0, end = cell.size();
    if (fromStart) begin = static_cast<std::size_t>(include ? firstPos - 1 : firstPos - 1 + firstLen);
    if (fromEnd) end = static_cast<std::size_t>(include ? lastPos - 1 + lastLen : lastPos - 1);
    cell = end > begin ? cell.substr(begin, end - begin) : std::string();
  }
};

struct InsertRule {
  std::string_view text;
  std::int32_t position;
  bool repeat;

  void Apply(std::string& cell) const {
    const auto length = static_cast<std::int64_t>(utf8::Length(cell));
    const std::int64_t p = position;
    if (!repeat) {
      const std::int64_t index = p > 0 ? p - 1 : length + p + 1;
      if (index >= 0 && index <= length) utf8::Insert(cell, static_cast<std::size_t>(index), text);
      return;
    }
    if (p == 1 || p == -1) {
      std::string out;
      out.reserve(cell.size() * (1 + text.size()) + text.size());
      if (cell.empty()) out = text;
      for (std::size_t pos = 0; pos < cell.size();) {
        const std::size_t size = utf8::CodePointSize(cell, pos);
        if (p == 1) out += text;
        out.append(cell, pos, size);
        if (p == -1) out += text;
        pos += size;
      }
      cell = std::move(out);
      return;
    }
    if (cell.empty()) return;
    TStrArray pieces;
    SplitIntoChunks(cell, pieces, static_cast<std::int32_t>(p > 0 ? p - 1 : p + 1));
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (i > 0) out += text;
      out += pieces[i];
    }
    cell = std::move(out);
  }
};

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
  ForEachCell(Rows, nullptr, [&](std::string& cell) { TrimCount(cell, count, left, right); });
  return true;
}

bool TDocCSV::TrimCharCountSelectedCells(std::int32_t count, bool left, bool right) {
  SelectionMask.Fit(Rows);
  ForEachCell(Rows, &SelectionMask, [&](std::string& cell) { TrimCount(cell, count, left, right); });
  return true;
}

bool TDocCSV::TrimCharCount(std::int32_t count, bool left, bool right, const TIntArray& columnList, bool allColumns,
                            bool selectedColumns, const TIntArray& rowList, bool allRows, bool selectedRows) {
  const TCellMask* mask = ScopeMask(allColumns, columnList, selectedColumns, rowList, allRows, selectedRows);
  ForEachCell(Rows, mask, [&](std::string& cell) { TrimCount(cell, count, left, right); });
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
