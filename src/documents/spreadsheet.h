// The common base of the minimal one-sheet XLSX and ODS documents: the sheet's cells as rows
// of texts, the sheet options both writers share, and the per-column specifications.
//
// A document is created, filled (SetRows, options), saved or loaded, and destroyed; it may be
// saved repeatedly. It belongs to one thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace orv {

// Spreadsheet limits: references and repeat counts read from files never go beyond them.
inline constexpr std::int32_t kSpreadsheetMaxRows = 1048576;
inline constexpr std::int32_t kSpreadsheetMaxColumns = 16384;
// Default for the most cells a reader builds (4,194,304, about 130 MB of empty cells); a
// larger sheet fails to load instead of exhausting memory.
inline constexpr std::int64_t kSpreadsheetMaxImportCells = std::int64_t{1} << 22;
// The longest text a cell holds in spreadsheet programs (characters); the readers cut a
// longer one.
inline constexpr std::int64_t kSpreadsheetMaxCellChars = 32767;
// Default for the most bytes of cell texts a reader keeps (1 GiB): a shared string used by
// many cells, and a repeated cell, is copied into each, so that a small file could otherwise
// ask for far more memory than it holds.
inline constexpr std::int64_t kSpreadsheetMaxImportTextBytes = std::int64_t{1} << 30;

// How a column's width is chosen.
enum TCSWidthType : std::int32_t {
  csWidthDefault,  // no width written: the spreadsheet program's default
  csWidthDynamic,  // measured from the column's longest text
  csWidthFixed,    // the width given in the column record (centimetres)
};

enum TCSAlignment : std::int32_t {
  csAlignDefault,  // no alignment written
  csAlignLeft,
  csAlignCenter,
  csAlignRight,
  csAlignJustify,
};

// How the cells of a column are typed when written.
enum TCSDataType : std::int32_t {
  csDataDefault,     // as text, unless DynamicCellFormat asks for typing by content
  csDataDynamic,     // a number when the text is a whole 32-bit number, else text
  csDataStr,         // always text
  csDataNumber,      // a number (text when the cell is not one)
  csDataPercentage,  // a per-cent number ("50%" or "0.5"), else text
  csDataDate,        // a date written yyyy-mm-dd, else text
  csDataBoolean,     // true, false, 1 or 0, else text
  csDataFormula,     // the text as a formula
};

using TCSDataTypeArr = std::vector<TCSDataType>;
using TCSAlignmentArr = std::vector<TCSAlignment>;

struct TCSColumnRec {
  TCSWidthType WidthType = csWidthDefault;
  double Width = 0.0;  // centimetres
  TCSAlignment Alignment = csAlignDefault;
  TCSDataType DataType = csDataDefault;
};
using TCSColumnRecArr = std::vector<TCSColumnRec>;

// Per-column settings; element i of Columns describes column i (0-based). Empty unless a
// caller fills it, so every query then gives its default.
class TColumnSpecificationObj {
 public:
  std::int32_t Count() const noexcept { return static_cast<std::int32_t>(Columns.size()); }
  // Some record has a width type other than csWidthDefault.
  bool HasWidthTypes() const noexcept;
  // Some record has an alignment other than csAlignDefault.
  bool HasAlignments() const noexcept;
  // Some record has an alignment, or the data type csDataPercentage or csDataDate.
  bool NeedsCellStyles() const noexcept;
  // The record's width type and width; false with csWidthDefault and 0 outside the list.
  bool GetWidth(std::int32_t index, TCSWidthType& widthType, double& width) const noexcept;
  // The record's alignment; def outside the list.
  TCSAlignment GetAlignment(std::int32_t index, TCSAlignment def) const noexcept;

  TCSColumnRecArr Columns;
};

// A cell format collected by the writers while they write.
struct TDocBaseSpreadsheetMinimalCellStyle {
  TCSDataType DataType = csDataDefault;
  std::string Name;
  TCSAlignment Alignment = csAlignDefault;
  bool Wrap = false;
};
using TDocBaseSpreadsheetMinimalCellStyles = std::vector<TDocBaseSpreadsheetMinimalCellStyle>;

// The sheet name as spreadsheet programs accept it (the XLSX and ODS writers write it so):
// ":", "\", "/", "?", "*", "[" and "]" become "_", leading and trailing apostrophes are
// dropped, the rest is cut to 31 UTF-16 units (never inside a character), and an empty
// result becomes "Sheet".
std::string MakeValidSheetName(std::string_view name);

class TDocBaseSpreadsheetMinimal {
 public:
  // Empties the rows, then AppendRows.
  void SetRows(const TStrArray2D& rows);
  // Appends copies of the rows, then pads every row with empty cells to the longest row.
  void AppendRows(const TStrArray2D& rows);
  // The rows themselves.
  TStrArray2D& GetRows() noexcept { return rows_; }
  const TStrArray2D& GetRows() const noexcept { return rows_; }

  // One entry per cell of row 0 (empty without rows): csDataDynamic with DynamicCellFormat,
  // else csDataDefault, replaced by each column record's data type other than csDataDefault.
  TCSDataTypeArr GetColumnDataTypes() const;
  // One csAlignDefault per cell of row 0, replaced by each record's alignment.
  TCSAlignmentArr GetColumnAlignments() const;

  // The cell text as a number text in the general format (up to 15 significant digits,
  // "." as decimal separator): trimmed, "." or "," accepted as decimal separator; with a
  // "%" anywhere, every "%" is removed and the number divided by 100. False with an empty
  // numberText when the text is no number.
  [[nodiscard]] static bool TryGetNumberText(std::string_view cellText, std::string& numberText);

  bool DynamicCellFormat = false;  // cells typed by content instead of as text
  bool DynamicColumnWidth = false;  // widths from the longest text of each column
  bool WrapLongCells = false;       // cells of columns held at ColumnWidthMax wrap
  bool ShrinkShortCells = false;    // with ColumnWidthMax, measure up to it instead of taking it
  TColumnSpecificationObj ColumnSpecifications;
  TDocBaseSpreadsheetMinimalCellStyles CellStyles;  // filled by the writers, only grows
  std::int32_t FreezePositionHorizontal = 0;  // frozen columns
  std::int32_t FreezePositionVertical = 0;    // frozen rows
  double ColumnWidthMin = 2.0;  // centimetres
  double ColumnWidthMax = 0.0;  // centimetres; 0 sets none
  std::int32_t Zoom = 100;      // per cent
  bool CreateLinks = false;     // cells with "<a href=\"...\">...</a>" become hyperlinks
  std::string SheetName = "Sheet";
  // The readers fail instead of building more cells than this, or reading more shared
  // strings, or keeping more bytes of cell texts than MaxImportTextBytes.
  std::int64_t MaxImportCells = kSpreadsheetMaxImportCells;
  std::int64_t MaxImportTextBytes = kSpreadsheetMaxImportTextBytes;
  // Why the last load or save failed (empty when it did not).
  std::string LastError;
  // After a load that succeeded: what of the sheet it could not load ("the data could not
  // be loaded completely: ..."; cells beyond the last column or row left out, texts longer
  // than kSpreadsheetMaxCellChars cut); empty when it loaded everything.
  std::string LastWarning;

 protected:
  TStrArray2D rows_;
};

}  // namespace orv
