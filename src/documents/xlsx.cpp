/*
 * Turns a table of strings into a zipped one-sheet workbook and back. Loading takes the shared
 * strings first and the sheet second, as XML events from the archive: two readers follow the open
 * elements by depth, and the text of a finished cell goes to a grid that widens rows while
 * charging cells and bytes to limits. Saving builds the parts as strings and hands the list to the
 * package writer. The sheet part has to be built before the styles and link parts, because
 * building it fills the style list and the link list those two are made from.
 */
#include "documents/xlsx.h"

#include <algorithm>
#include <cctype>

#include "core/paths.h"
#include "core/primitives.h"
#include "documents/detail/dom_walk.h"
#include "documents/detail/spreadsheet_markup.h"
#include "documents/detail/spreadsheet_read.h"
#include "documents/detail/spreadsheet_write.h"
#include "documents/detail/xml_stream.h"
#include "documents/detail/zip_file_io.h"
#include "documents/dom.h"
#include "platform/utf8.h"
#include "textproc/markup.h"

namespace orv {

namespace {

using spreadsheet_detail::Attr;
using spreadsheet_detail::CellKind;
using spreadsheet_detail::FormatGeneral15;
using spreadsheet_detail::WorkBudget;
using spreadsheet_detail::XmlAttrEscape;
using spreadsheet_detail::XmlEscape;

// The three declarations differ in the letter case of the encoding name, which XML ignores, and in
// whether standalone is stated.
constexpr std::string_view kD1 = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
constexpr std::string_view kD2 = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>";
constexpr std::string_view kD3 = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
// Namespace names are compared as exact strings by XML readers, so a changed character here would
// make the elements of a part unknown to them.
constexpr std::string_view kNsContentTypes = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr std::string_view kNsPackageRels = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view kNsCore = "http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
constexpr std::string_view kNsDc = "http://purl.org/dc/elements/1.1/";
constexpr std::string_view kNsDcTerms = "http://purl.org/dc/terms/";
constexpr std::string_view kNsDcmiType = "http://purl.org/dc/dcmitype/";
constexpr std::string_view kNsXsi = "http://www.w3.org/2001/XMLSchema-instance";
constexpr std::string_view kNsExtended = "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";
constexpr std::string_view kNsVTypes = "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes";
constexpr std::string_view kNsMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kNsRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// Relationship types are how a consumer finds the workbook, sheet and styles parts. They too are
// matched as exact strings.
constexpr std::string_view kRelDocument =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
constexpr std::string_view kRelCore =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
constexpr std::string_view kRelApp =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties";
constexpr std::string_view kRelSheet = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
constexpr std::string_view kRelStyles = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
constexpr std::string_view kRelLink = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";

// Writes no TargetMode, so the target counts as a part inside the package. Links to outside
// addresses need that attribute and are therefore put together separately in SaveToFile.
std::string Relationship(std::string_view id, std::string_view type, std::string_view target) {
  return "<Relationship" + Attr("Id", id) + Attr("Type", type) + Attr("Target", target) + "/>";
}

// The sheet's rows placed by cell references, bounded by the import cell limit.
class SheetGrid {
 public:
  // Expects an empty table: the cell count starts at 0, so cells already in it would not be
  // charged. The table belongs to the caller and must outlive the grid.
  SheetGrid(TStrArray2D& rows, std::int64_t maxCells, std::int64_t maxTextBytes)
      : rows_(rows), maxCells_(maxCells), maxTextBytes_(maxTextBytes) {}

  // Example on an empty table: Place(0, 2) makes row 0 with 1 cell, then widens it to 3, so 3
  // cells are charged. Place(3, 0) adds row 3 with 3 cells and leaves rows 1 and 2 empty, for 6 in
  // total. Place(0, 2) again reaches the widest column, so rows 1 and 2 are filled and the total
  // is 12. On false the table may be partly filled, and the caller has to discard it.
  [[nodiscard]] bool Place(std::int32_t row, std::int32_t column, std::string text) {
    // Bytes are charged per placement, so a text that is later replaced at the same place still
    // counts.
    textBytes_ += static_cast<std::int64_t>(text.size());
    if (textBytes_ > maxTextBytes_) return false;
    const auto r = static_cast<std::size_t>(row);
    const auto c = static_cast<std::size_t>(column);
    const std::size_t width = static_cast<std::size_t>(maxcol_) + 1;
    if (r >= rows_.size()) {
      // Cells are charged before the resize, here and below, so a sheet over the limit is refused
      // before memory is taken for them.
      if (!Grow(maxcol_ + 1)) return false;
      for (std::size_t between = rows_.size(); between < r; ++between) emptyRows_.push_back(between);
      rows_.resize(r + 1);  // rows in between stay without cells
      rows_[r].resize(width);
    }
    if (column > maxcol_) {
      // Every row widens to the new column.
      for (const TStrArray& each : rows_) {
        // All rows are charged before the first one is resized. Rows still without cells count
        // with the full new width, the others with the difference.
        if (!Grow(static_cast<std::int64_t>(c + 1) - static_cast<std::int64_t>(each.size()))) return false;
      }
      for (TStrArray& each : rows_) each.resize(c + 1);
      // The loop above has just widened the rows without cells too, so none is left to remember.
      emptyRows_.clear();
      maxcol_ = column;
    } else if (column == maxcol_) {
      // "Every row set to column + 1 cells" changes only the rows still without cells; all
      // others have that width already.
      if (!FillEmptyRows()) return false;
    }
    // Reached when the column lies left of the widest one. The row's index stays in the list of
    // empty rows, which does no harm: a later fill finds the full width and charges 0 cells for
    // it.
    if (rows_[r].size() <= c) {
      // A row left without cells earlier and reached now: give it the sheet's width.
      if (!Grow(static_cast<std::int64_t>(maxcol_) + 1 - static_cast<std::int64_t>(rows_[r].size()))) return false;
      rows_[r].resize(static_cast<std::size_t>(maxcol_) + 1);
    }
    // A place that is named twice keeps the later text.
    rows_[r][c] = std::move(text);
    return true;
  }
  // Place failed for the bytes of the texts, not the cells.
  bool TextsTooLarge() const noexcept { return textBytes_ > maxTextBytes_; }

 private:
  // Negative differences count as 0, so the total does not shrink. Exactly maxCells_ cells are
  // still accepted.
  bool Grow(std::int64_t cells) {
    cells_ += std::max<std::int64_t>(cells, 0);
    return cells_ <= maxCells_;
  }
  // Stops at the first row that would pass the limit and leaves the list as it is, since the load
  // ends there anyway.
  bool FillEmptyRows() {
    const std::size_t width = static_cast<std::size_t>(maxcol_) + 1;
    for (std::size_t index : emptyRows_) {
      if (!Grow(static_cast<std::int64_t>(width) - static_cast<std::int64_t>(rows_[index].size()))) return false;
      rows_[index].resize(width);
    }
    emptyRows_.clear();
    return true;
  }

  TStrArray2D& rows_;
  std::vector<std::size_t> emptyRows_;  // rows created without cells, not yet widened
  // Starts at column 0 although no cell exists yet, so the first row is created one cell wide.
  std::int32_t maxcol_ = 0;
  std::int64_t cells_ = 0;
  std::int64_t maxCells_;
  std::int64_t textBytes_ = 0;
  std::int64_t maxTextBytes_;
};

}  // namespace

// Reads the letters as a number in base 26 with digits 1 to 26, then subtracts 1. "AB12" splits
// into "AB" and 12: 1 * 26 + 2 - 1 gives column 27, and the row is 11. The outputs are set to 0
// first and filled after all checks have passed.
bool ParseCellReference(std::string_view reference, std::int32_t& column, std::int32_t& row) {
  column = 0;
  row = 0;
  if (reference.size() < 2) return false;
  const std::size_t digit = reference.find_first_of("0123456789");
  if (digit == std::string_view::npos || digit == 0) return false;
  std::int32_t number = 0;
  if (!dom_detail::TryDecimalInt32(reference.substr(digit), number)) return false;
  const std::string_view letters = reference.substr(0, digit);
  const auto code = [&](std::size_t i) { return static_cast<std::int64_t>(static_cast<unsigned char>(letters[i])); };
  std::int64_t col;
  switch (letters.size()) {
    // One letter needs no base: 65 is the code of 'A', so "A" gives 0. The longer forms subtract
    // 64 to get digits from 1.
    case 1:
      col = code(0) - 65;
      break;
    case 2:
      col = (code(0) - 64) * 26 + (code(1) - 64) - 1;
      break;
    case 3:
      // The largest column, "XFD", gives 24 * 676 + 6 * 26 + 4 - 1 = 16383.
      col = (code(0) - 64) * 676 + (code(1) - 64) * 26 + (code(2) - 64) - 1;
      break;
    default:
      return false;
  }
  // Row 0, as in "A0", becomes -1 here and is refused by the next check.
  const std::int64_t r = static_cast<std::int64_t>(number) - 1;
  if (col < 0 || r < 0 || col >= kSpreadsheetMaxColumns || r >= kSpreadsheetMaxRows) return false;
  column = static_cast<std::int32_t>(col);
  row = static_cast<std::int32_t>(r);
  return true;
}

namespace {

// Shared strings: one entry per si, the text of its t elements (phonetic runs left out).
// No more entries than a sheet has cells are kept: a part of more is refused.
class XlsxSharedStringsReader {
 public:
  // Fills a list owned by the caller. Its size also serves as the index of the entry being read,
  // so it has to start empty.
  XlsxSharedStringsReader(TStrArray& shared, std::int64_t maxStrings) : shared_(shared), maxStrings_(maxStrings) {}

  // Handles one scanner event and returns false to stop the scan. The caller then tells the normal
  // end from a failure by Failed and TooMany.
  bool On(const xml_stream::Scanner& scan, const xml_stream::Event& e) {
    if (e.Kind == xml_stream::EventKind::Error) {
      failed_ = true;
      reason_ = scan.ErrorReason();
    }
    if (e.Kind == xml_stream::EventKind::Done || e.Kind == xml_stream::EventKind::Error) return false;
    const std::string_view name = xml_stream::LocalName(e.Name);
    if (e.Kind == xml_stream::EventKind::Start) {
      if (siDepth_ == 0 && name == "si") {
        // Checked when an entry opens, so exactly maxStrings_ entries pass and the next one ends
        // the scan before its text is collected.
        if (static_cast<std::int64_t>(shared_.size()) >= maxStrings_) {
          tooMany_ = true;
          return false;
        }
        siDepth_ = scan.Depth();
        entry_.clear();
        cut_ = false;
      } else if (siDepth_ > 0 && phoneticDepth_ == 0 && name == "rPh") {
        // A phonetic run gives the reading of the text, not the text itself. While it is open, t
        // elements are tracked but add nothing to the entry.
        phoneticDepth_ = scan.Depth();
      } else if (siDepth_ > 0 && tDepth_ == 0 && name == "t") {
        tDepth_ = scan.Depth();
        t_.clear();
      }
    } else if (e.Kind == xml_stream::EventKind::End) {
      // At an end event the scanner has already left the element, hence the + 1. With si at depth
      // 2 and t at depth 3, the end of t reports 2 and gives 3, which matches tDepth_.
      const std::int32_t depth = scan.Depth() + 1;  // of the element that ends
      if (depth == tDepth_) {
        tDepth_ = 0;
        // The escape is decoded once the whole t element has been gathered, so a sequence that
        // came in two text events is still recognised. A rich text entry has several t elements,
        // joined here in order.
        if (phoneticDepth_ == 0)
          spreadsheet_detail::AppendCellText(entry_, spreadsheet_detail::XlsxUnescapeString(t_), cut_);
      }
      if (depth == phoneticDepth_) phoneticDepth_ = 0;
      if (depth == siDepth_) {
        siDepth_ = 0;
        // CutCellText comes first because it may shorten the entry; with the operands swapped, a
        // set cut_ would skip it. The size before the push is the index of this entry, which keeps
        // the list ascending for the binary search in the sheet reader.
        if (spreadsheet_detail::CutCellText(entry_) || cut_) cut.push_back(static_cast<std::int64_t>(shared_.size()));
        shared_.push_back(std::move(entry_));
        entry_.clear();
      }
    } else if (tDepth_ > 0 && phoneticDepth_ == 0) {
      spreadsheet_detail::AppendCellText(t_, e, cut_);
    }
    return true;
  }
  bool Failed() const noexcept { return failed_; }
  bool TooMany() const noexcept { return tooMany_; }
  const std::string& Reason() const noexcept { return reason_; }

  std::vector<std::int64_t> cut;  // the entries cut, ascending

 private:
  TStrArray& shared_;
  std::int64_t maxStrings_;
  std::string reason_;
  // Depths of the open elements; 0 means not open. Comparing depths rather than names keeps a
  // nested element of the same name from closing the outer one.
  std::int32_t siDepth_ = 0, tDepth_ = 0, phoneticDepth_ = 0;
  std::string entry_, t_;  // the entry so far, the text of its open t element
  bool failed_ = false, tooMany_ = false, cut_ = false;
};

// The sheet's cells placed as they are met. A cell's place is its reference; a cell without
// one follows the cell before it in its row.
class XlsxSheetReader {
 public:
  // Keeps references to the shared strings and to their cut list. Both have to be complete before
  // the sheet is scanned, since a cell is resolved as soon as it closes.
  XlsxSheetReader(TStrArray2D& rows, const TStrArray& shared, const std::vector<std::int64_t>& sharedCut,
                  std::int64_t maxCells, std::int64_t maxTextBytes)
      : grid_(rows, maxCells, maxTextBytes), shared_(shared), sharedCut_(sharedCut) {}

  // False to stop: at the end of the part, or on a failure. What follows the sheet data is
  // only read to the end to know that the part is well-formed.
  bool On(const xml_stream::Scanner& scan, const xml_stream::Event& e) {
    if (e.Kind == xml_stream::EventKind::Done || e.Kind == xml_stream::EventKind::Error) {
      broken_ = e.Kind == xml_stream::EventKind::Error;
      if (broken_) reason_ = scan.ErrorReason();
      // The end of the part without closed sheet data is a failure as well. An XML error after the
      // sheet data also clears ok_, although the cells were already placed.
      if (broken_ || !closed_) ok_ = false;
      return false;
    }
    // From here on the events are ignored, so a second sheetData element would add nothing.
    if (closed_) return true;
    const std::string_view name = xml_stream::LocalName(e.Name);
    if (!inData_) {
      // Whatever comes before the sheet data, such as views and column widths, is passed over.
      if (e.Kind == xml_stream::EventKind::Start && name == "sheetData") {
        inData_ = true;
        dataDepth_ = scan.Depth();
      }
      return true;
    }
    if (e.Kind == xml_stream::EventKind::Start) {
      StartElement(scan.Depth(), name, e.Attributes);
    } else if (e.Kind == xml_stream::EventKind::End) {
      const std::int32_t depth = scan.Depth() + 1;
      if (depth == dataDepth_) {
        closed_ = true;
        return true;
      }
      if (depth == valueDepth_) {
        valueDepth_ = 0;
        // From now on a further v element in the same cell is ignored.
        valueSeen_ = true;
      }
      if (depth == inlineTextDepth_) {
        inlineTextDepth_ = 0;
        if (phoneticDepth_ == 0)
          spreadsheet_detail::AppendCellText(inlineText_, spreadsheet_detail::XlsxUnescapeString(t_), cut_);
      }
      if (depth == phoneticDepth_) phoneticDepth_ = 0;
      if (depth == inlineDepth_) inlineDepth_ = 0;
      if (depth == cellDepth_) {
        // All depths are reset with the cell, so nothing from this cell can count as open in the
        // next one.
        cellDepth_ = valueDepth_ = inlineDepth_ = inlineTextDepth_ = phoneticDepth_ = 0;
        // The one way FinishCell fails is a limit of the grid, which is why a false result is
        // recorded as too large and ends the scan.
        ok_ = FinishCell();
        tooLarge_ = !ok_;
        return ok_;
      }
    } else if (cellDepth_ > 0) {
      // The value and the inline text are kept apart, each with its own cut flag, because the
      // choice between them is made when the cell closes.
      if (valueDepth_ > 0) spreadsheet_detail::AppendCellText(value_, e, valueCut_);
      if (inlineTextDepth_ > 0 && phoneticDepth_ == 0) spreadsheet_detail::AppendCellText(t_, e, cut_);
    }
    return true;
  }
  // Cells with text left out (beyond the sheet's limits or without a valid reference), and
  // cells whose text was cut.
  std::int64_t CellsLeftOut() const noexcept { return leftOut_; }
  std::int64_t CellsCut() const noexcept { return cutCells_; }
  // The sheet data was found, closed, and every cell placed.
  bool Read() const noexcept { return ok_ && closed_; }
  // Why it was not read.
  std::string Failure(std::int64_t maxCells, std::int64_t maxTextBytes) const {
    // The grid tells which of the two limits was passed; both end the scan in the same way.
    if (tooLarge_ && grid_.TextsTooLarge())
      return "the sheet's texts come to more than " + std::to_string(maxTextBytes) + " bytes";
    if (tooLarge_) return "the sheet holds more than " + std::to_string(maxCells) + " cells";
    if (!inData_ && !broken_) return "xl/worksheets/sheet1.xml holds no sheetData";
    return "xl/worksheets/sheet1.xml is not well-formed XML: " + reason_;
  }

 private:
  // Inside an open cell just its content elements matter. Outside of one, a row or a cell sets the
  // position for what follows.
  void StartElement(std::int32_t depth, std::string_view name, std::string_view attributes) {
    if (cellDepth_ > 0) {
      if (name == "v" && valueDepth_ == 0 && !valueSeen_) valueDepth_ = depth;
      if (name == "is" && inlineDepth_ == 0) inlineDepth_ = depth;
      if (inlineDepth_ > 0 && name == "rPh" && phoneticDepth_ == 0) phoneticDepth_ = depth;
      if (inlineDepth_ > 0 && name == "t" && inlineTextDepth_ == 0) {
        inlineTextDepth_ = depth;
        // Set even when the t element turns out empty, so an empty inline text still takes
        // precedence over a v element.
        inlineSeen_ = true;
        t_.clear();
      }
    } else if (name == "row") {
      std::string r;
      std::int32_t number = 0;
      // A row without a usable number follows the one before: after r="5" (row_ is 4), a row
      // without r gets 5. The first such row gets 0, since row_ starts at -1.
      row_ = xml_stream::FindAttribute(attributes, "r", r) && dom_detail::TryDecimalInt32(r, number) && number > 0
                 ? number - 1
                 : row_ + 1;
      lastColumn_ = -1;
    } else if (name == "c") {
      cellDepth_ = depth;
      type_.clear();
      reference_.clear();
      value_.clear();
      inlineText_.clear();
      valueSeen_ = inlineSeen_ = cut_ = valueCut_ = false;
      (void)xml_stream::FindAttribute(attributes, "t", type_);
      std::int32_t column = 0, refRow = 0;
      if (xml_stream::FindAttribute(attributes, "r", reference_)) {
        cellPlaced_ = ParseCellReference(reference_, column, refRow);
        if (cellPlaced_) {
          // The reference wins over the number of the enclosing row and moves the position too.
          // After "C7", a cell without a reference lands in D7.
          cellRow_ = row_ = refRow;
          cellColumn_ = lastColumn_ = column;
        }
      } else {
        // A cell met before a row element was seen belongs to row 0, because row_ is still -1
        // then.
        cellRow_ = std::max<std::int64_t>(row_, 0);
        row_ = cellRow_;
        cellColumn_ = ++lastColumn_;
        // Counted positions can run past the limits, so they are held in 64 bits and checked here.
        // That check lets FinishCell narrow them to 32 bits without changing the value.
        cellPlaced_ = cellRow_ < kSpreadsheetMaxRows && cellColumn_ < kSpreadsheetMaxColumns;
      }
    }
  }

  // Picks the text by the cell's type, drops it when empty or without a place, and otherwise hands
  // it to the grid. Returns false when the grid refuses it.
  bool FinishCell() {
    std::string text;
    bool cut = false;
    if (type_ == "s") {
      std::int32_t index = -1;
      // An index that is no number or lies outside the list leaves the text empty, and the cell is
      // then passed over.
      if (dom_detail::TryDecimalInt32(value_, index) && index >= 0 &&
          static_cast<std::size_t>(index) < shared_.size()) {
        // Copied, not moved, because other cells may name the same entry.
        text = shared_[static_cast<std::size_t>(index)];
        cut = std::binary_search(sharedCut_.begin(), sharedCut_.end(), std::int64_t{index});
      }
    } else if (type_ == "inlineStr") {
      cut = inlineSeen_ ? cut_ : valueCut_;
      // A cell marked as inline but without an inline t element falls back to its v element,
      // together with that element's cut flag.
      text = inlineSeen_ ? std::move(inlineText_) : std::move(value_);
    } else if (type_ == "b") {
      // The inverse of BuildSheetXML, which writes booleans as 1 and 0. Another value is kept as
      // it stands.
      text = value_ == "1" ? "true" : value_ == "0" ? "false" : std::move(value_);
    } else if (type_ == "str") {
      // A formula's text result is a string in the sheet's escape as well.
      text = spreadsheet_detail::XlsxUnescapeString(value_);
    } else {
      // Numbers, dates and errors: the value as the file holds it.
      text = std::move(value_);
    }
    if (type_ != "s" && type_ != "inlineStr") cut = valueCut_;
    // Comes before the place check, so cells without text are not reported as left out. It also
    // keeps them from widening the grid or using up the cell limit.
    if (text.empty()) return true;
    if (!cellPlaced_) {
      ++leftOut_;
      return true;
    }
    // The call stands first because it shortens the text. A cell is counted once, whether it was
    // cut here, while reading, or already as a shared string.
    if (spreadsheet_detail::CutCellText(text) || cut) ++cutCells_;
    return grid_.Place(static_cast<std::int32_t>(cellRow_), static_cast<std::int32_t>(cellColumn_), std::move(text));
  }

  SheetGrid grid_;
  const TStrArray& shared_;
  const std::vector<std::int64_t>& sharedCut_;
  std::int64_t leftOut_ = 0, cutCells_ = 0;
  bool cut_ = false, valueCut_ = false;  // the open cell's inline text, its value
  bool inData_ = false, closed_ = false, ok_ = true, tooLarge_ = false, broken_ = false;
  std::int32_t dataDepth_ = 0;
  // The position of the last row and cell. -1 lets the first one without a reference become 0 by
  // adding 1.
  std::int64_t row_ = -1, lastColumn_ = -1;
  // The open cell.
  std::int32_t cellDepth_ = 0, valueDepth_ = 0, inlineDepth_ = 0, inlineTextDepth_ = 0, phoneticDepth_ = 0;
  bool valueSeen_ = false, inlineSeen_ = false, cellPlaced_ = true;
  std::string reason_;                                     // why the part is not well-formed
  std::string type_, reference_, value_, inlineText_, t_;  // t_: the text of the open t element
  std::int64_t cellRow_ = 0, cellColumn_ = 0;
};

}  // namespace

// Works in two scans over one archive. The rows are filled directly during the second, so each
// failure from then on has to empty them again.
bool TDocXLSXMinimal::LoadFromFile(std::string_view path) {
  rows_.clear();
  LastZipStatus = ZipReadStatus::Ok;
  LastError.clear();
  LastWarning.clear();
  const std::string file(path);
  if (!zip_detail::RegularFileExists(file)) {
    LastError = spreadsheet_detail::kNoSheetFile;
    return false;
  }
  // Both parts are read as they are inflated, without their whole texts or a tree: the
  // shared strings first, then the sheet.
  TZipFileExtractor zip(file);
  // Has to be set before the first scan; it then holds for both entries.
  zip.MaxEntrySize = xml_stream::kSheetStreamMaxEntrySize;
  // A missing entry is not a failure here: a workbook may have no shared strings, and a missing
  // sheet is caught further down through the empty flag. Other statuses end the load.
  const auto zipFailed = [&](ZipReadStatus status) {
    if (status == ZipReadStatus::Ok || status == ZipReadStatus::EntryNotFound) return false;
    LastZipStatus = status;
    LastError = spreadsheet_detail::ZipFailureText(status);
    // Swapping with a temporary gives the memory back, while clear would keep the capacity of a
    // large, half-read table.
    TStrArray2D().swap(rows_);
    return true;
  };
  TStrArray shared;
  XlsxSharedStringsReader sharedReader(shared, MaxImportCells);
  bool empty = true;
  if (zipFailed(xml_stream::ScanZipEntry(
          zip, "xl/sharedStrings.xml",
          [&](const xml_stream::Scanner& scan, const xml_stream::Event& e) { return sharedReader.On(scan, e); }, empty,
          xml_stream::Check::WellFormed, true))) {
    return false;
  }
  // The rows are still empty at this point, so these two failures need no clean-up.
  if (sharedReader.TooMany()) {
    LastError = "xl/sharedStrings.xml holds more than " + std::to_string(MaxImportCells) +
                " strings, more than the cells a sheet is read with";
    return false;
  }
  if (sharedReader.Failed()) {
    LastError = "xl/sharedStrings.xml is not well-formed XML: " + sharedReader.Reason();
    return false;
  }
  // Holds references to the rows, the shared strings and the cut list, all of which live until the
  // end of this method.
  XlsxSheetReader sheet(rows_, shared, sharedReader.cut, MaxImportCells, MaxImportTextBytes);
  if (zipFailed(xml_stream::ScanZipEntry(
          zip, "xl/worksheets/sheet1.xml",
          [&](const xml_stream::Scanner& scan, const xml_stream::Event& e) { return sheet.On(scan, e); }, empty,
          xml_stream::Check::WellFormed, true))) {
    return false;
  }
  // The second scan has set the flag anew, so it now speaks of the sheet. A present sheet still
  // has to have closed sheet data and all cells within the limits.
  if (empty || !sheet.Read()) {
    LastError = empty ? std::string("the file holds no xl/worksheets/sheet1.xml")
                      : sheet.Failure(MaxImportCells, MaxImportTextBytes);
    TStrArray2D().swap(rows_);
    return false;
  }
  LastWarning = spreadsheet_detail::IncompleteLoadWarning(sheet.CellsLeftOut(), sheet.CellsCut());
  return true;
}

// Asked before the sheet is built, when no cell style has been collected yet. The answer therefore
// comes from the column settings and not from CellStyles.
bool TDocXLSXMinimal::NeedsStyles() const {
  return ColumnSpecifications.NeedsCellStyles() || ColumnWidthMax > 0;
}

// Index 0 is the plain format that BuildStylesXML writes first, so entry i of the list has index i
// + 1. The first new style returns 1, the same request later returns 1 again, and a different one
// returns 2.
std::int32_t TDocXLSXMinimal::FindOrAddCellStyle(TCSDataType dataType, TCSAlignment alignment, bool wrap) {
  // Data types other than percentage need no number format and share one key, so a centred text
  // column and a centred number column use the same style.
  const TCSDataType key = dataType == csDataPercentage ? csDataPercentage : csDataDefault;
  // For -1 the caller leaves the style attribute out, which selects format 0.
  if (alignment == csAlignDefault && !wrap && key == csDataDefault) return -1;
  for (std::size_t i = 0; i < CellStyles.size(); ++i) {
    const auto& style = CellStyles[i];
    if (style.Alignment == alignment && style.Wrap == wrap && style.DataType == key) {
      return static_cast<std::int32_t>(i + 1);
    }
  }
  // The name is made before the entry is added, so it equals the index returned below: "1" for the
  // first.
  CellStyles.push_back({key, std::to_string(CellStyles.size() + 1), alignment, wrap});
  return static_cast<std::int32_t>(CellStyles.size());
}

// Meaningful once BuildSheetXML has run, since percentage styles are collected while its cells are
// written.
bool TDocXLSXMinimal::HasPercentStyle() const {
  return std::any_of(CellStyles.begin(), CellStyles.end(),
                     [](const auto& style) { return style.DataType == csDataPercentage; });
}

// Changes state as it writes: the link list is rebuilt and new cell styles are appended. The order
// of views, columns, sheet data and links is fixed by the worksheet schema.
std::string TDocXLSXMinimal::BuildSheetXML() {
  Hyperlinks.clear();
  std::string out(kD1);
  out += "<worksheet" + Attr("xmlns", kNsMain) + Attr("xmlns:r", kNsRelationships) + ">";
  if (FreezePositionVertical > 0 || FreezePositionHorizontal > 0 || Zoom > 0) {
    const std::string zoom = std::to_string(Zoom);
    out += "<sheetViews><sheetView" + Attr("tabSelected", "1") + Attr("zoomScale", zoom) +
           Attr("zoomScaleNormal", zoom) + Attr("workbookViewId", "0") + ">";
    if (FreezePositionVertical > 0 || FreezePositionHorizontal > 0) {
      // xSplit counts frozen columns and ySplit frozen rows. The first scrolling cell comes right
      // after them: 1 column and 2 rows frozen give column 2, row 3, which is "B3".
      out += "<pane" + Attr("xSplit", std::to_string(FreezePositionHorizontal)) +
             Attr("ySplit", std::to_string(FreezePositionVertical)) +
             Attr("topLeftCell", SpreadsheetCellName(FreezePositionHorizontal + 1, FreezePositionVertical + 1)) +
             Attr("activePane", "bottomRight") + Attr("state", "frozen") + "/>";
    }
    out += "</sheetView></sheetViews>";
  }
  const spreadsheet_detail::SheetColumns columns = spreadsheet_detail::ComputeColumns(*this, 5.0, 1.1);
  if (columns.ListWritten) {
    out += "<cols>";
    for (std::size_t c = 0; c < columns.Columns.size(); ++c) {
      // min and max are equal, so each element describes one column, numbered from 1.
      const std::string index = std::to_string(c + 1);
      out += "<col" + Attr("min", index) + Attr("max", index);
      if (columns.Columns[c].WidthType != csWidthDefault) {
        out += Attr("width", FormatGeneral15(columns.Columns[c].Width)) + Attr("customWidth", "1");
      }
      out += "/>";
    }
    out += "</cols>";
  }
  const TCSDataTypeArr types = GetColumnDataTypes();
  const TCSAlignmentArr alignments = GetColumnAlignments();
  out += "<sheetData>";
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    const TStrArray& row = rows_[r];
    if (columns.ListWritten) {
      out += "<row" + Attr("r", std::to_string(r + 1)) + Attr("spans", "1:" + std::to_string(row.size())) + ">";
    } else {
      out += "<row>";
    }
    for (std::size_t c = 0; c < row.size(); ++c) {
      const std::string reference =
          SpreadsheetCellName(static_cast<std::int32_t>(c + 1), static_cast<std::int32_t>(r + 1));
      // The settings may cover fewer columns than the row has; the rest get defaults.
      const TCSDataType dataType = c < types.size() ? types[c] : csDataDefault;
      const TCSAlignment alignment = c < alignments.size() ? alignments[c] : csAlignDefault;
      const bool wrap = c < columns.Columns.size() && columns.Columns[c].Wrap;
      std::string text = row[c];
      std::string cellType;
      std::string before, target, linkText, remainder;
      // A link cell is written as text whatever its column's data type is; that type still goes
      // into the style lookup below.
      if (CreateLinks && spreadsheet_detail::SplitLinkCell(text, before, target, linkText, remainder)) {
        text = before + linkText + remainder;
        cellType = "inlineStr";
        // The position in this list becomes the relationship number, so the order must stay
        // unchanged until SaveToFile has written the link part.
        Hyperlinks.push_back({reference, target});
      } else {
        std::string value;
        switch (spreadsheet_detail::TypedCellValue(dataType, text, value)) {
          case CellKind::Number:
          case CellKind::Percentage:
            cellType = "n";
            text = value;
            break;
          case CellKind::Boolean:
            cellType = "b";
            text = value == "true" ? "1" : "0";
            break;
          case CellKind::Formula:
            // The text itself is left in place and goes into the f element; no computed result is
            // written with it.
            cellType = "str";
            break;
          default:
            cellType = "inlineStr";
            break;  // text, and dates, which this format writes as text
        }
      }
      out += "<c" + Attr("r", reference) + Attr("t", cellType);
      // Called for all cells, links included, so the styles part has to be built after this loop.
      const std::int32_t style = FindOrAddCellStyle(dataType, alignment, wrap);
      if (style != -1) out += Attr("s", std::to_string(style));
      out += '>';
      if (cellType == "str") {
        out += "<f>" + XmlEscape(text) + "</f>";
      } else if (cellType == "inlineStr") {
        // Blanks at either end are kept only with xml:space.
        const bool outerBlank = !text.empty() && (std::isspace(static_cast<unsigned char>(text.front())) ||
                                                  std::isspace(static_cast<unsigned char>(text.back())));
        // The spreadsheet escape goes first and the XML escape second. Reading undoes them in
        // reverse: the XML layer is decoded before XlsxUnescapeString sees the text.
        out += (outerBlank ? "<is><t xml:space=\"preserve\">" : "<is><t>") +
               XmlEscape(spreadsheet_detail::XlsxEscapeString(text)) + "</t></is>";
      } else {
        out += "<v>" + XmlEscape(text) + "</v>";
      }
      out += "</c>";
    }
    out += "</row>";
  }
  out += "</sheetData>";
  if (CreateLinks && !Hyperlinks.empty()) {
    out += "<hyperlinks>";
    for (std::size_t i = 0; i < Hyperlinks.size(); ++i) {
      // Entry 0 becomes "rId1". SaveToFile numbers the link targets by the same rule, and the two
      // have to agree.
      out += "<hyperlink" + Attr("ref", Hyperlinks[i].Str1) + Attr("r:id", "rId" + std::to_string(i + 1)) + "/>";
    }
    out += "</hyperlinks>";
  }
  out += "</worksheet>";
  return out;
}

// Writes what FindOrAddCellStyle has collected, in list order, since the cells already refer to
// the styles by position.
std::string TDocXLSXMinimal::BuildStylesXML() const {
  std::string out(kD2);
  out += "<styleSheet" + Attr("xmlns", kNsMain) + ">";
  // The number format is declared when a percentage style exists; the id 164 has to match the one
  // in the xf elements below.
  if (HasPercentStyle()) out += "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"0.00%\"/></numFmts>";
  out += "<fonts count=\"1\"><font /> </fonts>";
  out += "<fills count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills>";
  out += "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>";
  out += "<cellStyleXfs count=\"1\"><xf /></cellStyleXfs>";
  // The count includes the plain format written here as index 0. Two collected styles give a count
  // of 3.
  out += "<cellXfs" + Attr("count", std::to_string(CellStyles.size() + 1)) + "><xf />";
  // Indexed by the alignment value, so the order of these words has to follow the enumeration.
  static constexpr std::string_view kHorizontal[] = {"", "left", "center", "right", "justify"};
  for (const auto& style : CellStyles) {
    out += "<xf";
    if (style.DataType == csDataPercentage) out += Attr("numFmtId", "164") + Attr("applyNumberFormat", "1");
    // Also guards the table above against values outside the enumeration's range. The default
    // alignment writes no horizontal attribute.
    const bool aligned = style.Alignment > csAlignDefault && style.Alignment <= csAlignJustify;
    if (aligned || style.Wrap) {
      out += Attr("applyAlignment", "1") + "><alignment";
      if (aligned) out += Attr("horizontal", kHorizontal[style.Alignment]);
      if (style.Wrap) out += Attr("wrapText", "1");
      out += "/></xf>";
    } else {
      out += "/>";
    }
  }
  out += "</cellXfs></styleSheet>";
  return out;
}

// Collects the parts in memory and writes them in one step at the end, so nothing has been written
// when the size check fails.
bool TDocXLSXMinimal::SaveToFile(std::string_view path) {
  LastError.clear();
  if (!spreadsheet_detail::FitsSheet(rows_, "XLSX", LastError)) return false;
  // Decided once and used for the content type, the relationship and the part itself; these three
  // have to agree, or the package names a part it lacks.
  const bool styles = NeedsStyles();
  const std::string validName = MakeValidSheetName(SheetName);
  const std::string sheetName = XmlAttrEscape(validName);
  // The workbook's name is a string in the sheet's own escape, as cell texts are.
  const std::string bookSheetName = XmlAttrEscape(spreadsheet_detail::XlsxEscapeString(validName));
  std::vector<spreadsheet_detail::PackagePart> parts;

  std::string types(kD1);
  types += "<Types" + Attr("xmlns", kNsContentTypes) + ">";
  types += "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
  types += "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>";
  // The xml extension stands for plain XML by default, so the parts with a meaning of their own
  // are overridden by name. Relationship parts are covered by their extension.
  types += "<Override" + Attr("PartName", "/xl/worksheets/sheet1.xml") +
           Attr("ContentType", "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml") + " />";
  types +=
      "<Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
  types +=
      "<Override PartName=\"/docProps/app.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>";
  types +=
      "<Override PartName=\"/docProps/core.xml\" "
      "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>";
  if (styles) {
    types +=
        "<Override PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
  }
  types += "</Types>";
  parts.push_back({"[Content_Types].xml", std::move(types)});

  std::string rels(kD2);
  rels += "<Relationships" + Attr("xmlns", kNsPackageRels) + ">";
  // Ids are local to one relationship part, which is why "rId1" means the workbook here, the sheet
  // in the workbook's part and the first link in the sheet's part.
  rels += Relationship("rId1", kRelDocument, "xl/workbook.xml");
  rels += Relationship("rId2", kRelCore, "docProps/core.xml");
  rels += Relationship("rId3", kRelApp, "docProps/app.xml");
  rels += "</Relationships>";
  parts.push_back({"_rels/.rels", std::move(rels)});

  std::string core(kD2);
  core += "<cp:coreProperties" + Attr("xmlns:cp", kNsCore) + Attr("xmlns:dc", kNsDc) +
          Attr("xmlns:dcterms", kNsDcTerms) + Attr("xmlns:dcmitype", kNsDcmiType) + Attr("xmlns:xsi", kNsXsi) +
          "></cp:coreProperties>";
  parts.push_back({"docProps/core.xml", std::move(core)});

  std::string app(kD2);
  app += "<Properties" + Attr("xmlns", kNsExtended) + Attr("xmlns:vt", kNsVTypes) + ">";
  app +=
      "<TotalTime>0</TotalTime><DocSecurity>0</DocSecurity><TitlesOfParts>"
      "<vt:vector size=\"1\" baseType=\"lpstr\"><vt:lpstr>" +
      sheetName + "</vt:lpstr></vt:vector></TitlesOfParts></Properties>";
  parts.push_back({"docProps/app.xml", std::move(app)});

  std::string bookRels(kD2);
  bookRels += "<Relationships" + Attr("xmlns", kNsPackageRels) + ">";
  // Targets are relative to the folder of the part that owns the relationships, here xl, so the
  // path starts at worksheets.
  bookRels += Relationship("rId1", kRelSheet, "worksheets/sheet1.xml");
  if (styles) bookRels += Relationship("rId2", kRelStyles, "styles.xml");
  bookRels += "</Relationships>";
  parts.push_back({"xl/_rels/workbook.xml.rels", std::move(bookRels)});

  std::string book(kD1);
  book += "<workbook" + Attr("xmlns", kNsMain) + Attr("xmlns:r", kNsRelationships) + ">";
  book += "<bookViews><workbookView/></bookViews><sheets><sheet" + Attr("name", bookSheetName) + Attr("sheetId", "1") +
          Attr("r:id", "rId1") + " /></sheets></workbook>";
  parts.push_back({"xl/workbook.xml", std::move(book)});

  // Has to precede the next two steps, which use the cell styles and links it collects.
  parts.push_back({"xl/worksheets/sheet1.xml", BuildSheetXML()});
  if (styles) parts.push_back({"xl/styles.xml", BuildStylesXML()});
  // Without links the sheet holds no r:id references, so the part is left out.
  if (CreateLinks && !Hyperlinks.empty()) {
    std::string links(kD3);
    links += "<Relationships" + Attr("xmlns", kNsPackageRels) + ">";
    for (std::size_t i = 0; i < Hyperlinks.size(); ++i) {
      // Blanks are not allowed in a URI and become %20: "a b&c" is written as "a%20b&amp;c".
      const std::string target = ReplaceAll(XmlAttrEscape(Hyperlinks[i].Str2), " ", "%20");
      // External marks the target as an address outside the package; without it, a consumer would
      // look for a part of that name.
      links += "<Relationship" + Attr("Id", "rId" + std::to_string(i + 1)) + Attr("Type", kRelLink) +
               Attr("Target", target) + Attr("TargetMode", "External") + "/>";
    }
    links += "</Relationships>";
    parts.push_back({"xl/worksheets/_rels/sheet1.xml.rels", std::move(links)});
  }
  // Parent folders are listed before the folders inside them. The result and LastError come from
  // the package writer.
  return spreadsheet_detail::WritePackage(
      std::string(path), {"_rels", "docProps", "xl", "xl/_rels", "xl/worksheets", "xl/worksheets/_rels"}, parts, false,
      LastError);
}

}  // namespace orv
