// TDocXLSXMinimal: one-sheet workbooks in the Office Open XML spreadsheet format as the
// smallest package that spreadsheet programs open. The reader takes the first worksheet at
// its fixed place and the shared strings (the file-list import); the writer builds the
// package from the rows and the sheet options of the base.
//
// A document is used by one thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/types.h"
#include "documents/spreadsheet.h"
#include "documents/zip.h"

namespace orv {

// Column letters and row digits ("AB12") as 0-based column and row. False (both 0) for a
// text shorter than 2, without digits or starting with one, digits that are not a whole
// 32-bit decimal, more than 3 letters, or a place outside the spreadsheet limits.
[[nodiscard]] bool ParseCellReference(std::string_view reference, std::int32_t& column, std::int32_t& row);

class TDocXLSXMinimal : public TDocBaseSpreadsheetMinimal {
 public:
  // Replaces the rows with the texts of the first worksheet ("xl/worksheets/sheet1.xml",
  // shared strings from "xl/sharedStrings.xml"). Cells beyond column XFD or row 1048576 (or
  // whose reference names no place) are left out and texts longer than a cell holds cut,
  // which LastWarning names. False with empty rows, and LastError saying why, for a missing
  // file, an archive that cannot be read (LastZipStatus tells why), a missing or empty
  // worksheet, a worksheet without "sheetData", more shared strings than MaxImportCells, or
  // a sheet beyond MaxImportCells or MaxImportTextBytes.
  [[nodiscard]] bool LoadFromFile(std::string_view path);
  // Writes the rows and options as an XLSX package. The package is built in a fresh folder
  // beside the target and replaces the target only when it was written completely; an
  // existing target is left as it was on failure.
  [[nodiscard]] bool SaveToFile(std::string_view path);

  // The parts' texts (public for the tests). BuildSheetXML refills Hyperlinks and adds to
  // the cell styles; BuildStylesXML writes the styles collected so far.
  std::string BuildSheetXML();
  std::string BuildStylesXML() const;
  // Some column has an alignment or the data type percentage or date, or ColumnWidthMax > 0.
  bool NeedsStyles() const;
  // The 1-based format index of a cell (adding the style when new); -1 for no format.
  std::int32_t FindOrAddCellStyle(TCSDataType dataType, TCSAlignment alignment, bool wrap);
  bool HasPercentStyle() const;

  TStrStrArray Hyperlinks;  // (cell reference, target) collected by BuildSheetXML
  ZipReadStatus LastZipStatus = ZipReadStatus::Ok;
};

}  // namespace orv
