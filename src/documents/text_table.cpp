#include "documents/text_table.h"

#include <algorithm>
#include <limits>

#include "core/textshape.h"
#include "platform/utf8.h"

namespace orv {

namespace {

std::int32_t CharacterWidth(std::string_view text) {
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(CountCharacters(text), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void TDocTXT::SetColumnAlignment(std::int32_t column, std::int32_t alignment) {
  if (column < 0 || alignment < kAlignLeft || alignment > kAlignCenter) return;
  TIntArray& items = ColumnAlignments.Items;
  if (items.size() <= static_cast<std::size_t>(column)) items.resize(static_cast<std::size_t>(column) + 1, 0);
  items[static_cast<std::size_t>(column)] = alignment;
}

std::int32_t TDocTXT::GetColumnAlignment(std::int32_t column) const noexcept {
  const TIntArray& items = ColumnAlignments.Items;
  if (column < 0 || static_cast<std::size_t>(column) >= items.size()) return kAlignLeft;
  const std::int32_t alignment = items[static_cast<std::size_t>(column)];
  return (alignment == kAlignRight || alignment == kAlignCenter) ? alignment : kAlignLeft;
}

void TDocTXT::ComputeColumnWidths(const TStrArray2D& rows) {
  for (const TStrArray& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      ColumnWidths.RaiseAt(static_cast<std::int32_t>(c), CharacterWidth(row[c]));
    }
  }
}

std::string TDocTXT::DividerLine() const {
  std::int64_t width = 0;
  const TIntArray& widths = ColumnWidths.Items;
  for (std::size_t c = 0; c < widths.size(); ++c) width += widths[c] + (c > 0 ? 2 : 0);
  if (width < 1 || DividerChar.empty()) return {};
  // Repeat the divider text until it has enough code points, then cut it there.
  const auto pieceLength = static_cast<std::int64_t>(utf8::Length(DividerChar));
  std::string line;
  line.reserve(static_cast<std::size_t>((width / pieceLength + 1) * static_cast<std::int64_t>(DividerChar.size())));
  for (std::int64_t have = 0; have < width; have += pieceLength) line += DividerChar;
  line.resize(utf8::ByteOffset(line, static_cast<std::size_t>(width)));
  return line;
}

void TDocTXT::BuildText(const TStrArray2D& rows) {
  ComputeColumnWidths(rows);
  std::string divider;
  std::size_t nextDivider = 0;  // index into DividerRows
  if (!DividerRows.empty()) divider = DividerLine();

  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (nextDivider < DividerRows.size() && DividerRows[nextDivider] == static_cast<std::int64_t>(r)) {
      AsText += divider;
      AsText += LineEndingChar;
      ++nextDivider;
    }
    const TStrArray& row = rows[r];
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c > 0) AsText += "  ";
      const std::string& cell = row[c];
      const std::int64_t missing = std::int64_t{ColumnWidths.Items[c]} - CharacterWidth(cell);
      if (missing < 1) {
        AsText += cell;
        continue;
      }
      const auto blanks = static_cast<std::size_t>(missing);
      switch (GetColumnAlignment(static_cast<std::int32_t>(c))) {
        case kAlignRight:
          AsText.append(blanks, ' ');
          AsText += cell;
          break;
        case kAlignCenter:
          AsText.append(blanks / 2, ' ');
          AsText += cell;
          AsText.append(blanks - blanks / 2, ' ');
          break;
        default:
          AsText += cell;
          AsText.append(blanks, ' ');
          break;
      }
    }
    AsText += LineEndingChar;
  }
}

}  // namespace orv
