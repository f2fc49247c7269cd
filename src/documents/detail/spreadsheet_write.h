// Shared steps of the XLSX and ODS writers: the column width rules, number cell values and
// writing a package through a fresh work folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "documents/spreadsheet.h"

namespace orv::spreadsheet_detail {

struct ColumnLayout {
  TCSWidthType WidthType = csWidthDefault;
  double Width = 0.0;  // in the format's unit
  bool Wrap = false;
};

struct SheetColumns {
  bool ListWritten = false;  // the column-list flag
  std::vector<ColumnLayout> Columns;  // one per cell of row 0
};

// The width rules in a format's unit: scale units per centimetre, perChar units per
// measured character (XLSX 5 and 1.1, ODS 1 and 0.2).
SheetColumns ComputeColumns(const TDocBaseSpreadsheetMinimal& doc, double scale, double perChar);

// The value of a cell typed as a number: the text itself when it already is a plain decimal
// number (-12.5, 3e4), else the number it reads as (TryStrToFloatAnySep, "12,5" or " 7 ");
// false when the text is no number, so that the cell is written as text.
[[nodiscard]] bool NumberCellValue(std::string_view text, std::string& value);

// What a cell is written as under its column's data type.
enum class CellKind { Text, Number, Percentage, Date, Boolean, Formula };

// The kind of a cell's text under the column's data type, and value, what to write for it:
// dynamic columns make whole 32-bit numbers numbers; number columns what NumberCellValue
// reads and percentage columns what TryGetNumberText reads (value: that number text); date
// columns yyyy-mm-dd dates; boolean columns "true", "false", "1" and "0" (value "true" or
// "false"); formula columns every text. Any other text is Text. Value is the text itself
// unless said otherwise.
CellKind TypedCellValue(TCSDataType dataType, std::string_view text, std::string& value);

// A sheet holds 1,048,576 rows and 16,384 columns; other programs drop what lies beyond
// without a word, so such a table is refused whole: false, with why (naming the format) in
// error.
[[nodiscard]] bool FitsSheet(const TStrArray2D& rows, std::string_view format, std::string& error);

struct PackagePart {
  std::string Name;   // relative path in the package, "/" between folders
  std::string Bytes;
};

// Writes the parts as files into a fresh private folder (folders first, in the given
// order), zips them in part order (the first stored when storeFirst), and writes the archive
// to the target with the safe writer (textfiles/detail/file_io.h: missing folders of the
// target are created) only when every step succeeded. Everything the call created in the
// private folder is removed again; nothing else is touched. False with error saying why
// (without the target's name).
[[nodiscard]] bool WritePackage(const std::string& target, const std::vector<std::string>& folders,
                                const std::vector<PackagePart>& parts, bool storeFirst, std::string& error);

}  // namespace orv::spreadsheet_detail
