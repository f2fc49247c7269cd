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

#include "core/enums.h"
#include "core/types.h"
#include "documents/cell_mask.h"
#include "documents/spreadsheet.h"
#include "textproc/case_modes.h"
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
  // LoadFromText for a text from outside: false, with no rows added, when the table would
  // hold more than maxCells cells (its lines times its widest line, as every row is padded
  // to the widest; separators and line breaks inside quotes counted too).
  [[nodiscard]] bool LoadFromTextWithin(std::string_view text, std::int64_t maxCells);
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
  TCellMask SelectionMask;                                  // selected cells, kept between cell operations
  TCellMask ListSelectionMask;                              // cells the current cell operation acts on
  TDocCSVCallBackEditFunc OnCallBackEdit;

  // Cell operations (csv_selection.cpp, csv_cell_edits.cpp, csv_trim.cpp, csv_columns.cpp,
  // csv_export.cpp). Lengths and positions in cells count code points. A cell scope is
  // AllColumns, ColumnList, SelectedColumns, AllRows, RowList and SelectedRows: all cells when
  // both "all" flags are set, else the selected cells when both "selected" flags are set, else
  // the cells SelectCellsByLists marks. Indexes outside the table are skipped; nothing fails
  // on bad input. Numbers read from texts are clamped to the table before anything is
  // expanded.

  // Selection. Every select operation fits SelectionMask to the table and gives value to
  // the cells that pass its test; other entries keep theirs. Base is the number of the first
  // column or row.
  void SyncSelectionMask();
  void ClearSelection() noexcept;
  void SelectCellsByLists(bool allColumns, bool selectedColumns, const TIntArray& columnList, const TIntArray& rowList,
                          bool allRows, bool selectedRows);
  // Ascending, each once, from SelectionMask as it stands.
  void GetSelectedColumns(TIntArray& list) const;
  void GetSelectedRows(TIntArray& list) const;
  void SelectAllCells(bool value);
  void SelectEmptyCells(bool value);
  void SelectNonEmptyCells(bool value);
  void SelectCellsLongerThan(std::int32_t count, bool value);
  void SelectCellsShorterThan(std::int32_t count, bool value);
  void SelectCellsWithLength(std::int32_t count, bool value);
  void SelectCellsByDigits(bool onlyDigitsOrSeparators, bool containingDigit, bool value);
  void SelectCellsWithoutDigits(bool value);
  void SelectCellsByWhitespace(bool orEmpty, bool containing, bool value);
  void SelectCellsWithoutWhitespace(bool value);
  void SelectCellsContainingText(std::string_view text, bool matchCase, bool ignoreDiacritics, bool wholeWordsFront,
                                 bool wholeWordsBack, bool isRegex, bool codePoints, bool matchStart, bool matchEnd,
                                 bool matchWholeText, bool value);
  void SelectCellsNotContainingText(std::string_view text, bool matchCase, bool ignoreDiacritics,
                                    bool wholeWordsFront, bool wholeWordsBack, bool isRegex, bool codePoints,
                                    bool matchStart, bool matchEnd, bool matchWholeText, bool value);
  void SelectCellsStartingWith(std::string_view text, bool matchCase, bool ignoreDiacritics, bool wholeWordsFront,
                               bool wholeWordsBack, bool isRegex, bool codePoints, bool value);
  void SelectCellsNotStartingWith(std::string_view text, bool matchCase, bool ignoreDiacritics, bool wholeWordsFront,
                                  bool wholeWordsBack, bool isRegex, bool codePoints, bool value);
  // "columns:rows", each part "ALL" or a list such as "1-3,5"; "ALL" alone: every cell.
  void SelectCellsByNumbers(std::string_view text, bool invert, std::int32_t base, bool value);
  void SelectColumnsByNumbers(std::string_view text, bool invert, std::int32_t base, bool value);
  void SelectRowsByNumbers(std::string_view text, bool invert, std::int32_t base, bool value);
  void SelectCellsByNumberLists(bool invert, std::int32_t base, const TIntArray& columns, const TIntArray& rows,
                                bool value);
  void SelectColumnsByNumberList(bool invert, std::int32_t base, const TIntArray& columns, bool value);
  void SelectRowsByNumberList(bool invert, std::int32_t base, const TIntArray& rows, bool value);
  void SelectColumnsGreaterThan(std::int32_t number, std::int32_t base, bool value);
  void SelectColumnsSmallerThan(std::int32_t number, std::int32_t base, bool value);
  void SelectColumnsMod(std::int32_t modulus, std::int32_t remainder, std::int32_t base, bool value);
  void SelectRowsGreaterThan(std::int32_t number, std::int32_t base, bool value);
  void SelectRowsSmallerThan(std::int32_t number, std::int32_t base, bool value);
  void SelectRowsMod(std::int32_t modulus, std::int32_t remainder, std::int32_t base, bool value);
  // Values such as "3;4.5;10-20"; ranges include both ends.
  void SelectCellsWithValues(std::string_view text, bool invert, bool value);
  void SelectCellsValueGreater(std::string_view text, bool orEqual, bool value);
  void SelectCellsValueSmaller(std::string_view text, bool orEqual, bool value);
  void SelectCellsValueMod(std::int32_t modulus, std::int32_t remainder, bool value);

  // Cell edits. The search options come in the order matchCase, ignoreDiacritics,
  // wholeWordsFront, wholeWordsBack, isRegex, matchStart, matchEnd, matchWholeText.
  [[nodiscard]] bool EditCellsByCallback(std::int32_t callBackId, bool allColumns, const TIntArray& columnList,
                                         bool selectedColumns, const TIntArray& rowList, bool allRows,
                                         bool selectedRows);
  bool ReplaceInColumn(std::string_view search, std::string_view replacement, bool matchCase, bool ignoreDiacritics,
                       bool wholeWordsFront, bool wholeWordsBack, bool isRegex, bool matchStart, bool matchEnd,
                       bool matchWholeText, std::int32_t column);
  bool ReplaceInAllColumns(std::string_view search, std::string_view replacement, bool matchCase,
                           bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool isRegex,
                           bool matchStart, bool matchEnd, bool matchWholeText);
  bool ReplaceInColumns(std::string_view search, std::string_view replacement, bool matchCase, bool ignoreDiacritics,
                        bool wholeWordsFront, bool wholeWordsBack, bool isRegex, bool matchStart, bool matchEnd,
                        bool matchWholeText, const TIntArray& columns);
  // An empty list stands for every column or row.
  bool ReplaceInCells(std::string_view search, std::string_view replacement, bool matchCase, bool ignoreDiacritics,
                      bool wholeWordsFront, bool wholeWordsBack, bool isRegex, bool matchStart, bool matchEnd,
                      bool matchWholeText, const TIntArray& columnList, const TIntArray& rowList);
  bool ReplaceInCellsEx(std::string_view search, std::string_view replacement, bool matchCase, bool ignoreDiacritics,
                        bool wholeWordsFront, bool wholeWordsBack, bool isRegex, bool matchStart, bool matchEnd,
                        bool matchWholeText, const TIntArray& columnList, bool allColumns, bool selectedColumns,
                        const TIntArray& rowList, bool allRows, bool selectedRows);
  bool ReplaceCells(std::string_view text, bool allColumns, const TIntArray& columnList, const TIntArray& rowList,
                    bool allRows);
  bool ReplaceEmptyCells(std::string_view text, bool allColumns, const TIntArray& columnList, const TIntArray& rowList,
                         bool allRows, bool whitespaceIsEmpty);
  bool ReplaceNonEmptyCells(std::string_view text, bool allColumns, const TIntArray& columnList,
                            const TIntArray& rowList, bool allRows, bool whitespaceIsText);
  bool WriteCells(std::string_view text, bool allColumns, const TIntArray& columnList, bool selectedColumns,
                  const TIntArray& rowList, bool allRows, bool selectedRows);
  bool ChangeCaseOfCells(TWritingType mode, bool allColumns, const TIntArray& columnList, bool selectedColumns,
                         const TIntArray& rowList, bool allRows, bool selectedRows);
  // Operation 1 add, 2 subtract, 3 multiply, 4 divide. False for a cell outside the table or
  // operation 0; a cell that is not a number, and a division by 0, leave the cell.
  bool CalculateCell(std::int32_t operation, std::int32_t column, Extended value, std::int32_t row);
  bool CalculateCells(std::int32_t operation, bool allColumns, Extended value, const TIntArray& columnList,
                      bool selectedColumns, const TIntArray& rowList, bool allRows, bool selectedRows);
  bool FormatNumbersInCells(std::string_view importDecimalSeparator, std::string_view exportFormat,
                            std::string_view importThousandSeparator, const TIntArray& columnList, bool allColumns,
                            bool selectedColumns, const TIntArray& rowList, bool allRows, bool selectedRows);

  // Trimming (blanks are the bytes below 0x21) and insertion.
  bool TrimAllCells();
  bool TrimAllCellsLeft();
  bool TrimAllCellsRight();
  // False, with nothing changed, when neither end is chosen.
  bool TrimAllCellsWhitespace(bool left, bool right);
  bool TrimSelectedCellsWhitespace(bool left, bool right);
  bool TrimCellsLeftByList(bool allColumns, bool allRows, const TIntArray& columnList, const TIntArray& rowList);
  bool TrimCellsRightByList(bool allColumns, bool allRows, const TIntArray& columnList, const TIntArray& rowList);
  bool TrimCellsWhitespace(bool left, bool right, const TIntArray& columnList, bool allColumns, bool selectedColumns,
                           const TIntArray& rowList, bool allRows, bool selectedRows);
  bool TrimCharsAllCells(std::string_view chars, bool left, bool right);
  bool TrimCharsSelectedCells(std::string_view chars, bool left, bool right);
  bool TrimChars(std::string_view chars, bool left, bool right, const TIntArray& columnList, bool allColumns,
                 bool selectedColumns, const TIntArray& rowList, bool allRows, bool selectedRows);
  // A negative count keeps that many characters instead of removing them.
  bool TrimCharCountAllCells(std::int32_t count, bool left, bool right);
  bool TrimCharCountSelectedCells(std::int32_t count, bool left, bool right);
  bool TrimCharCount(std::int32_t count, bool left, bool right, const TIntArray& columnList, bool allColumns,
                     bool selectedColumns, const TIntArray& rowList, bool allRows, bool selectedRows);
  bool TrimTillTextAllCells(std::string_view text, bool fromStart, bool fromEnd, bool include, bool matchCase,
                            bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool isRegex);
  bool TrimTillTextSelectedCells(std::string_view text, bool fromStart, bool fromEnd, bool include, bool matchCase,
                                 bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool isRegex);
  bool TrimTillText(std::string_view text, bool fromStart, bool fromEnd, bool include, bool matchCase,
                    bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool isRegex,
                    const TIntArray& columnList, bool allColumns, bool selectedColumns, const TIntArray& rowList,
                    bool allRows, bool selectedRows);
  bool PrependToAllCells(std::string_view text);
  bool AppendToAllCells(std::string_view text);
  bool PrependToCells(std::string_view text, bool allColumns, const TIntArray& columnList, bool selectedColumns,
                      const TIntArray& rowList, bool allRows, bool selectedRows);
  bool AppendToCells(std::string_view text, bool allColumns, const TIntArray& columnList, bool selectedColumns,
                     const TIntArray& rowList, bool allRows, bool selectedRows);
  // Position p > 0 before the p-th character, p < 0 counted from the end (-1 appends); with
  // repeat the text goes between pieces of |p| - 1 characters.
  bool InsertIntoCells(std::string_view text, std::int32_t position, bool repeat, const TIntArray& columnList,
                       bool allColumns, bool selectedColumns, const TIntArray& rowList, bool allRows,
                       bool selectedRows);

  // Column and table operations. They leave StoredColumnCount, StoredLineCount and the masks
  // as they are.
  // False when some listed column existed in no row (the others are still deleted).
  bool DeleteColumns(const TIntArray& columns);
  bool DeleteSelectedColumns();
  bool InsertColumn(bool cyclic, std::int32_t position, const TStrArray& values, bool padShortRows);
  bool AddColumns(bool cyclic, bool padShortRows, const TStrArray& values, const TIntArray& positions);
  bool CopyColumns(const TIntArray& sources, const TIntArray& targets);
  bool ReorderColumns(bool dropUnlisted, const TIntArray& order);
  // Clockwise by 90, 180 or 270; false for any other angle.
  bool RotateTable(std::int32_t degrees);
  bool MirrorTable(bool horizontal, bool vertical);
  // A start row at or past the end gives false; rows short of the key have the empty key.
  bool SortTable(std::int32_t keyColumn, TSortingOrderType order, TSortingAlgorithmType algorithm, bool ignoreCase,
                 bool trimKey, std::int32_t startRow, std::int32_t endRow, const TIntArray& rowList,
                 bool selectedRows, bool keyFromSelection, std::int32_t keyStartChar, std::string_view keyStartText);
  // Fill: empty cells take the value above; otherwise cells equal to the one above are emptied.
  void ApplyShortenedDataSet(bool fill);

  // Output; each replaces result and gives the empty text for a table without rows. SQL
  // values are double-quoted with quotes and backslashes doubled, NUL written as \0; names
  // are back-quoted, back quotes in them doubled.
  void ToHTMLTable(std::string_view lineBreak, std::string& result) const;
  void ToSQLInsert(std::string_view tableName, std::int32_t headerRow, bool oneStatement, std::string_view lineBreak,
                   std::string& result) const;
  void ToSQLUpdate(std::string_view tableName, std::int32_t headerRow, std::string_view lineBreak,
                   std::string& result) const;

 private:
  // The cells of a cell scope: nullptr for every cell, else the mask whose set entries name them.
  const TCellMask* ScopeMask(bool allColumns, const TIntArray& columnList, bool selectedColumns,
                             const TIntArray& rowList, bool allRows, bool selectedRows);
  void SelectCellsByFlags(bool invert, const TBooleanArray& columns, const TBooleanArray& rows, bool value);
  void SelectColumnsByFlags(bool invert, const TBooleanArray& columns, bool value);
  void SelectRowsByFlags(bool invert, const TBooleanArray& rows, bool value);
  void DetectSeparators(std::string_view text, bool detectLineBreak);
  TStrArray2D SplitText(std::string_view text);
  // Writes the rows; the line break that would follow the last row.
  std::string WriteTable(std::string& text);

  std::string trailingLineBreak_;  // the line break that ended the last text read, if any
};

// "ADD" 1, "SUB" 2, "MUL" 3, "DIV" 4 (exact, case-sensitive), anything else 0.
std::int32_t CalcOperationFromKeyword(std::string_view keyword) noexcept;

}  // namespace orv
