// The CSV table document: a table of text cells read from and written to delimited text
// (CSV, TSV or any other separator, with quoting), from a list of lines or a file, and handed
// on as rows.
//
// Reading detects the line break, field separator and quote character where the settings
// ask for it, splits the text by the settings (one separator, several alternative separator
// strings with the separators met recorded, fixed field or line lengths) and appends the rows
// to the table, every row padded to the widest. Writing uses the write settings, or replays
// the recorded separators.
//
// A table is used by one thread at a time. Loads append; nothing here fails on bad data.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/types.h"
#include "documents/spreadsheet.h"
#include "textfiles/csvsep_settings.h"
#include "textfiles/linebreaks_settings.h"

namespace orv {

// Edit handler of the cell callback operation: the operation id and the cell text to edit.
using TDocCSVCallBackEditFunc = std::function<void(std::int32_t ACallBackID, std::string& AContent)>;

class TDocCSV {
 public:
  TDocCSV();

  // The number of cells of the first row (0 without rows).
  std::int32_t GetColumnCount() const noexcept;
  // Every row gets n cells (cut or padded with empty cells); StoredColumnCount becomes n.
  // Negative counts are 0; counts are bounded by kMaxListExpansion (as SetLineCount's).
  void SetColumnCount(std::int32_t n);
  std::int32_t GetLineCount() const noexcept { return static_cast<std::int32_t>(Rows.size()); }
  // n rows, every row then StoredColumnCount cells; StoredLineCount becomes n.
  void SetLineCount(std::int32_t n);
  // Reads as the negation of QuoteAllFields.
  bool GetQuoteOnlyIfNecessary() const noexcept { return !QuoteAllFields; }
  void SetQuoteOnlyIfNecessary(bool value) noexcept { QuoteAllFields = !value; }

  // The cell, or "" outside the table (negative, past the rows, past ColumnCount or past the
  // end of a short row).
  std::string GetCell(std::int32_t column, std::int32_t row) const;

  // False, with the table unchanged, when no such file exists, it cannot be read or it is
  // larger than kMaxFileSize; else the text, decoded from the encoding the text file codec
  // detects, goes to LoadFromText and the result is true.
  [[nodiscard]] bool LoadFromFile(std::string_view fileName);
  // Detects what the settings ask for and appends the rows of the text. A line break at the
  // very end of the text ends the last row (an empty line before it stays a row).
  void LoadFromText(std::string_view text);
  // The same for a text already cut into lines (the line break is not detected); an empty
  // last line stands for a line break at the end of the text.
  void LoadFromLines(const TStrArray& lines);
  // Appends the rows, each padded to the table's width; widens the table first when a new
  // row is wider. With ShortenedDataSetRead empty cells then take the value above them.
  void AddRows(TStrArray2D newRows);
  // Appends one row whose only cell is the text.
  void LoadAsSingleCell(std::string_view text);
  // Replaces the text by the table as delimited text; when the last text read ended with a
  // line break, so does this one.
  void SaveToText(std::string& text);
  // The table becomes a copy of the rows; with ShortenedDataSetWrite a cell equal to the
  // cell above it is given out empty.
  void GetRows(TStrArray2D& table) const;
  // Empties the rows and the recorded separators.
  void Clear() noexcept;

  // The largest file LoadFromFile reads. A table takes up to about 32 bytes of memory per
  // byte of text (a file of separators is a table of empty cells), so the bound keeps a
  // damaged or hostile file from exhausting memory.
  static constexpr std::uint64_t kMaxFileSize = std::uint64_t{256} << 20;

  // How rows are separated: read auto-detect, write keep; LineBreakOldFile receives the line
  // break found by the last read.
  TLineBreakManagerObj SeparatorLines;
  // Field separator: read auto-detect, write keep; OldFileChar receives the one found.
  TCSVParamSetObj SeparatorFields;
  // Quote character: read auto-detect, write keep; OldFileChar receives the one found.
  TCSVParamSetObj QuoteCharacter;
  TStrArray2D Rows;
  std::int32_t StoredColumnCount = 0;  // last set through SetColumnCount (or by a widening load)
  std::int32_t StoredLineCount = 0;    // last set through SetLineCount
  bool WriteBOM = false;               // held for a caller that stores the text
  std::int32_t Encoding = 65001;       // held for a caller that stores the text
  // The separators met while a text with several alternative separators was split.
  TStoredMixedCSVSeparatorsObj StoredMixedCSVSeparatorsObj;
  bool QuoteAllFields = false;
  bool ShortenedDataSetRead = false;                        // after a load, empty cells take the value above
  bool ShortenedDataSetWrite = false;                       // on output, a cell equal to the one above is empty
  bool SpreadSheetExportDynamicCellFormat = false;          // held for the spreadsheet export
  bool SpreadSheetExportDynamicColumnWidth = false;         // held for the spreadsheet export
  TColumnSpecificationObj SpreadSheetColumnSpecifications;  // held for the spreadsheet export
  TBooleanArray2D SelectionMask;                            // selected cells, kept between cell operations
  TBooleanArray2D ListSelectionMask;                        // cells the current cell operation acts on
  TDocCSVCallBackEditFunc OnCallBackEdit;

 private:
  void DetectSeparators(std::string_view text, bool detectLineBreak);
  TStrArray2D SplitText(std::string_view text);
  // Writes the rows; the line break that would follow the last row.
  std::string WriteTable(std::string& text);

  std::string trailingLineBreak_;  // the line break that ended the last text read, if any
};

// "ADD" 1, "SUB" 2, "MUL" 3, "DIV" 4 (exact, case-sensitive), anything else 0.
std::int32_t CalcOperationFromKeyword(std::string_view keyword) noexcept;

}  // namespace orv
