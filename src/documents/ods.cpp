/*
 * Loads and saves a spreadsheet of one table in the OpenDocument format. Loading reads content.xml
 * once as a stream of events: a handler follows the element depths and gathers rows in a compact
 * form, with repeat counts and uncreated empty ends, while it checks the limits. Only after the
 * whole part has been read are these rows spread out into rows_. Saving checks that the rows fit a
 * sheet, builds each XML part as a string and packs them together. The cell styles are registered
 * while the columns are written, so the order of the steps in the content matters.
 */
#include "documents/ods.h"

#include <algorithm>

#include "documents/detail/dom_walk.h"
#include "documents/detail/office_namespaces.h"
#include "documents/detail/spreadsheet_markup.h"
#include "documents/detail/spreadsheet_read.h"
#include "documents/detail/spreadsheet_write.h"
#include "documents/detail/xml_stream.h"
#include "documents/detail/zip_file_io.h"
#include "documents/dom.h"
#include "textproc/markup.h"

namespace orv {

namespace {

using spreadsheet_detail::Attr;
using spreadsheet_detail::CellKind;
using spreadsheet_detail::FormatGeneral15;
using spreadsheet_detail::WorkBudget;
using spreadsheet_detail::XmlAttrEscape;
using spreadsheet_detail::XmlEscape;

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
constexpr std::string_view kNsOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view kNsXlink = "http://www.w3.org/1999/xlink";
constexpr std::string_view kNsFo = "http://www.w3.org/1999/XSL/Format";
constexpr std::string_view kNsOoo = "http://openoffice.org/2004/office";
constexpr std::string_view kMimeType = "application/vnd.oasis.opendocument.spreadsheet";

// The value is put in as it stands, so the caller has to escape it, as BuildSettingsXML does with
// the sheet name.
std::string ConfigItem(std::string_view name, std::string_view type, std::string_view value) {
  return "<config:config-item" + Attr("config:name", name) + Attr("config:type", type) + ">" + std::string(value) +
         "</config:config-item>";
}

}  // namespace

namespace {

// table:number-columns-repeated (or -rows-) as GetAttributeInt reads it: trimmed, not a
// number gives 1.
std::int64_t OdsRepeatCount(std::string_view attributes, std::string_view name = "number-columns-repeated") {
  std::string text;
  if (!xml_stream::FindAttribute(attributes, name, text)) return 1;
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  std::int32_t n = 1;
  if (first == std::string::npos ||
      !dom_detail::TryDecimalInt32(std::string_view(text).substr(first, last - first + 1), n)) {
    return 1;
  }
  // Counts below 1 become 1, so a cell or row that is written is there at least once.
  return std::max<std::int32_t>(n, 1);
}

// A row as read: its cells, the empty cells at its end not yet added, and how many rows it
// stands for (table:number-rows-repeated).
struct OdsReadRow {
  // Reaches only up to the last cell with text; empty cells wait in EmptyTail until a text follows
  // them.
  TStrArray Cells;
  std::int64_t EmptyTail = 0;
  std::int64_t Repeat = 1;
  std::int64_t RepeatLeftOut = 0;  // repeats beyond the sheet's last row
  std::int64_t TextBytes = 0;      // of its cells' texts
  std::int64_t TextCells = 0;      // cells with text
};

}  // namespace

// On failure LastError is set and there are no rows, since rows_ is cleared here and filled only
// after the last check. LastZipStatus leaves Ok only for errors in reading the archive, not for
// unsuitable content. Cells beyond the sheet's limits do not fail the load; they are counted for
// LastWarning.
bool TDocODSMinimal::LoadFromFile(std::string_view path) {
  rows_.clear();
  LastZipStatus = ZipReadStatus::Ok;
  LastError.clear();
  LastWarning.clear();
  const std::string file(path);
  if (!zip_detail::RegularFileExists(file)) {
    LastError = spreadsheet_detail::kNoSheetFile;
    return false;
  }
  // One pass over the content: the first table at document-content/body/spreadsheet/table.
  // A cell's text is its paragraphs joined by LF, with text:s, text:tab and
  // text:line-break expanded; annotations, notes, shapes (a frame's text box among them)
  // anchored in the cell and the ruby (phonetic) text above a base are no part of it, as in
  // spreadsheet programs.
  static constexpr std::string_view kPath[] = {"document-content", "body", "spreadsheet", "table"};
  std::int32_t matched = 0;  // steps of the path open so far
  // Each holds the depth at which its element was opened, or 0 while none is open. End tags are
  // matched by this depth alone, without their names.
  std::int32_t tableDepth = 0, rowDepth = 0, cellDepth = 0, paragraphDepth = 0;
  std::int32_t leftOutDepth = 0;  // an annotation, note, shape or ruby text in the cell, with all it holds
  // Prefixes of the drawing namespaces, as the root declares them (and as they are usually
  // written): their elements are shapes.
  TStrArray shapePrefixes = {"draw", "dr3d"};
  bool covered = false;        // the cell is hidden under a merged one: an empty cell
  std::int64_t rowsTotal = 0;  // rows with their repeats
  std::int32_t paragraphs = 0;
  bool found = false, ok = true;
  bool tooLarge = false;  // beyond MaxImportCells or MaxImportTextBytes
  std::vector<OdsReadRow> rows;
  std::int64_t cells = 0;  // cells other than empty row ends
  std::int64_t textBytes = 0;
  std::int64_t leftOut = 0, cutCells = 0;  // cells with text beyond the sheet's limits, cells cut
  bool rowBeyond = false;                  // the open row lies beyond the sheet's last row
  bool textCut = false;                    // the open cell's text was longer than kept
  std::int64_t repeat = 1;
  std::string text, stringValue;
  // One budget for the whole content: 64 * 2^20 = 67,108,864 blanks.
  std::int64_t blankBudget = std::int64_t{64} << 20;
  // Adds the closed cell to the open row, as often as it is repeated. False means that a limit was
  // passed, which ends the scan.
  const auto finishCell = [&]() -> bool {
    // A cell with a paragraph takes its text from there, even if that is empty. The string-value
    // attribute counts only for a cell without one, which is how BuildContentXML writes plain text
    // cells.
    if (covered) {
      text.clear();
    } else if (paragraphs == 0) {
      text = std::move(stringValue);
    }
    if (rows.empty() || rowBeyond) {
      if (!text.empty()) leftOut += repeat;
      return true;
    }
    OdsReadRow& row = rows.back();
    const std::int64_t width = static_cast<std::int64_t>(row.Cells.size()) + row.EmptyTail;
    // Only as many repeats are kept as there are columns left: with 3 left, a text repeated 5
    // times is added 3 times and 2 go to leftOut. Empty cells beyond the limit are dropped
    // uncounted.
    const std::int64_t n = std::min(repeat, kSpreadsheetMaxColumns - width);
    if (!text.empty() && n < repeat) leftOut += repeat - std::max<std::int64_t>(n, 0);
    if (n <= 0) return true;  // beyond the column limit
    // Empty cells are counted but not created. Spreadsheet programs may end a row with one empty
    // cell repeated up to the last column, which would otherwise use up the cell limit.
    if (text.empty()) {
      row.EmptyTail += n;
      return true;
    }
    if (spreadsheet_detail::CutCellText(text) || textCut) ++cutCells;
    // A text turns the waiting empty cells into real ones, so they count from now on. The limits
    // are tested before the inserts, so a huge repeat count is refused before its copies are made.
    cells += row.EmptyTail + n;
    textBytes += static_cast<std::int64_t>(text.size()) * n;
    row.TextBytes += static_cast<std::int64_t>(text.size()) * n;
    row.TextCells += n;
    if (cells > MaxImportCells || textBytes > MaxImportTextBytes) {
      tooLarge = true;
      return false;
    }
    row.Cells.insert(row.Cells.end(), static_cast<std::size_t>(row.EmptyTail), std::string());
    row.EmptyTail = 0;
    row.Cells.insert(row.Cells.end(), static_cast<std::size_t>(n), text);
    return true;
  };
  bool tableRead = false;    // the rest is only read to know that the part is well-formed
  std::string brokenReason;  // why the part is not well-formed
  const auto handle = [&](const xml_stream::Scanner& scan, const xml_stream::Event& e) -> bool {
    if (e.Kind == xml_stream::EventKind::Error) {
      ok = false;
      brokenReason = scan.ErrorReason();
      return false;
    }
    if (e.Kind == xml_stream::EventKind::Done) {
      // A missing table is no XML error: ok stays true and the message for it is chosen after the
      // scan.
      ok = !found || tableRead;
      return false;
    }
    // Later events are passed over, but the scan goes on, so broken XML behind the first table is
    // still reported.
    if (tableRead) return true;
    const std::string_view name = xml_stream::LocalName(e.Name);
    if (e.Kind == xml_stream::EventKind::Start) {
      const std::int32_t depth = scan.Depth();
      if (depth == 1) {
        // A document may bind the drawing namespaces to prefixes of its own: "xmlns:d" gives "d"
        // once the 6 characters of "xmlns:" are cut off.
        xml_stream::ForEachAttribute(e.Attributes, [&](std::string_view attribute, const std::string& value) {
          if (attribute.starts_with("xmlns:") && (value == office_ns::kOdfDrawing || value == office_ns::kOdfDr3d))
            shapePrefixes.emplace_back(attribute.substr(6));
        });
      }
      if (!found) {
        // matched is the number of steps of kPath now open. A step counts only directly below the
        // one before it, so "table" is accepted at depth 4 under "spreadsheet" and nowhere else.
        if (depth == matched + 1 && matched < 4 && name == kPath[matched]) {
          if (++matched == 4) {
            found = true;
            tableDepth = depth;
          }
        }
        return true;
      }
      if (leftOutDepth > 0) return true;
      // While a cell is open, row and cell tags are not looked at, so a table nested in a cell
      // starts no rows of its own.
      if (cellDepth > 0) {
        const std::size_t colon = e.Name.find(':');
        const std::string_view prefix = colon == std::string_view::npos ? std::string_view() : e.Name.substr(0, colon);
        if (name == "annotation" || name == "note" || name == "ruby-text" ||
            std::find(shapePrefixes.begin(), shapePrefixes.end(), prefix) != shapePrefixes.end()) {
          // Start tags and texts are ignored until the end tag at this depth, so the paragraphs of
          // a note do not reach the cell.
          leftOutDepth = depth;
        } else if (paragraphDepth == 0 && (name == "p" || name == "h")) {
          paragraphDepth = depth;
          // The LF goes in before the second and each later paragraph, so a single paragraph gets
          // none.
          if (paragraphs++ > 0) spreadsheet_detail::AppendCellText(text, "\n", textCut);
        } else if (paragraphDepth > 0 && name == "s") {
          // Without a count, or with one that is no number or below 1, the element stands for one
          // blank.
          std::string count;
          std::int32_t n = 1;
          if (!xml_stream::FindAttribute(e.Attributes, "c", count) || !dom_detail::TryDecimalInt32(count, n) || n < 1) {
            n = 1;
          }
          // Blanks made from counts are bounded, so that a small file cannot ask for gigabytes.
          blankBudget -= n;
          if (blankBudget < 0) {
            ok = false;
            return false;
          }
          spreadsheet_detail::AppendCellText(text, std::string(static_cast<std::size_t>(n), ' '), textCut);
        } else if (paragraphDepth > 0 && name == "tab") {
          spreadsheet_detail::AppendCellText(text, "\t", textCut);
        } else if (paragraphDepth > 0 && name == "line-break") {
          spreadsheet_detail::AppendCellText(text, "\n", textCut);
        }
      } else if (name == "table-row") {
        // Rows are accepted at any depth below the table, so those inside row groups or header
        // rows belong to the sheet as well.
        rowDepth = depth;
        // Rows beyond the sheet's last row are not kept (their cells with text are counted).
        rowBeyond = rowsTotal >= kSpreadsheetMaxRows;
        if (!rowBeyond) {
          rows.emplace_back();
          // Repeats reach at most the sheet's last row, as in the programs that write them.
          const std::int64_t asked = OdsRepeatCount(e.Attributes, "number-rows-repeated");
          // With 10 rows left and 1000 asked for, Repeat becomes 10 and RepeatLeftOut 990.
          rows.back().Repeat = std::min(asked, kSpreadsheetMaxRows - rowsTotal);
          rows.back().RepeatLeftOut = asked - rows.back().Repeat;
          rowsTotal += rows.back().Repeat;
        }
      } else if (name == "table-cell" || name == "covered-table-cell") {
        // Resets what the previous cell left behind. The attributes are read now, because
        // finishCell runs only at the end tag.
        covered = name == "covered-table-cell";
        cellDepth = depth;
        paragraphs = 0;
        text.clear();
        textCut = false;
        stringValue.clear();
        (void)xml_stream::FindAttribute(e.Attributes, "string-value", stringValue);
        repeat = OdsRepeatCount(e.Attributes);
      }
    } else if (e.Kind == xml_stream::EventKind::End) {
      if (!found) {
        // Closing a step of the path shortens it: after the end of "body" Depth() is 1, and
        // matched falls from 2 to 1. The end of an element beside the path changes nothing.
        if (scan.Depth() + 1 <= matched) matched = std::max(scan.Depth(), 0);
        return true;
      }
      // At an end tag the scanner has already left the element, so the element's own depth is one
      // more.
      const std::int32_t depth = scan.Depth() + 1;
      if (depth == leftOutDepth) {
        leftOutDepth = 0;
      } else if (leftOutDepth > 0) {
        return true;
      } else if (depth == paragraphDepth) {
        paragraphDepth = 0;
      } else if (depth == cellDepth) {
        cellDepth = paragraphDepth = 0;
        ok = finishCell();
        return ok;
      } else if (depth == rowDepth) {
        rowDepth = 0;
        // The copies of a repeated row count against the limits as its own cells do.
        if (!rows.empty() && !rowBeyond) {
          const OdsReadRow& row = rows.back();
          // finishCell has counted the row's own cells, so only the copies are added: 3 cells in a
          // row repeated 5 times add 12.
          cells += static_cast<std::int64_t>(row.Cells.size()) * (row.Repeat - 1);
          textBytes += row.TextBytes * (row.Repeat - 1);
          leftOut += row.TextCells * row.RepeatLeftOut;
          if (cells > MaxImportCells || textBytes > MaxImportTextBytes) {
            ok = false;
            tooLarge = true;
            return false;
          }
        }
        rowBeyond = false;
      } else if (depth == tableDepth) {
        tableRead = true;  // the first table
      }
    } else if (paragraphDepth > 0 && leftOutDepth == 0) {
      // Only text inside a paragraph is content; blanks and line ends between the elements of a
      // cell are just layout of the XML.
      spreadsheet_detail::AppendCellText(text, e, textCut);
    }
    return true;
  };
  bool empty = true;
  TZipFileExtractor zip(file);
  zip.MaxEntrySize = xml_stream::kSheetStreamMaxEntrySize;
  const ZipReadStatus status =
      xml_stream::ScanZipEntry(zip, "content.xml", handle, empty, xml_stream::Check::WellFormed, true);
  // A missing content.xml is let through here, because it gets its own message below.
  if (status != ZipReadStatus::Ok && status != ZipReadStatus::EntryNotFound) {
    LastZipStatus = status;
    LastError = spreadsheet_detail::ZipFailureText(status);
    return false;
  }
  if (empty || !ok || !found) {
    // The order matters: passing a limit or the blank budget also sets ok to false, so these
    // causes are tested before the XML error.
    if (empty) {
      LastError = "the file holds no content.xml";
    } else if (tooLarge && textBytes > MaxImportTextBytes) {
      LastError = "the sheet's texts come to more than " + std::to_string(MaxImportTextBytes) + " bytes";
    } else if (tooLarge) {
      LastError = "the sheet holds more than " + std::to_string(MaxImportCells) + " cells";
    } else if (blankBudget < 0) {
      LastError = "the sheet asks for more blanks than the import reads";
    } else if (!ok) {
      LastError = "content.xml is not well-formed XML: " + brokenReason;
    } else {
      LastError = "content.xml holds no table at office:body/office:spreadsheet/table:table";
    }
    return false;
  }

  // Empty cells at the ends of rows are kept while the sheet stays within the cell limit;
  // beyond it they are cut (with rows that hold nothing else at the end of the table)
  // instead of refusing the sheet.
  // Repeated rows of nothing at the end are the sheet's formatting, not its content.
  while (!rows.empty() && rows.back().Cells.empty() && rows.back().Repeat > 1) rows.pop_back();
  // Empty row ends count once per repeat of their row: 1000 empty cells in a row repeated 50 times
  // come to 50,000.
  std::int64_t tails = 0, rowCount = 0;
  for (const OdsReadRow& row : rows) {
    tails += row.EmptyTail * row.Repeat;
    rowCount += row.Repeat;
  }
  const bool keepTails = cells + tails <= MaxImportCells;
  if (!keepTails) {
    // Only rows at the end are removed. Those without text further up stay, as the rows below them
    // would otherwise move up.
    while (!rows.empty() && rows.back().Cells.empty()) {
      rowCount -= rows.back().Repeat;
      rows.pop_back();
    }
  }
  rows_.reserve(static_cast<std::size_t>(rowCount));
  for (OdsReadRow& row : rows) {
    if (keepTails) row.Cells.resize(row.Cells.size() + static_cast<std::size_t>(row.EmptyTail));
    // The last copy takes over the cells themselves, so the move has to come after the other
    // copies are made.
    for (std::int64_t k = 1; k < row.Repeat; ++k) rows_.push_back(row.Cells);
    rows_.push_back(std::move(row.Cells));
  }
  LastWarning = spreadsheet_detail::IncompleteLoadWarning(leftOut, cutCells);
  return true;
}

// Asked by both SaveToFile and BuildManifestXML, so that the manifest names settings.xml exactly
// when the package holds it.
bool TDocODSMinimal::NeedsSettings() const noexcept {
  return FreezePositionHorizontal > 0 || FreezePositionVertical > 0 || Zoom > 0;
}

// Finds the cell style for an alignment and wrap setting, or registers a new one in CellStyles,
// from where BuildContentXML writes it. Centred with wrap is named "cell_center_wordwrap"; the
// default alignment without wrap needs no style and gives an empty name.
std::string TDocODSMinimal::GetCellStyleName(TCSAlignment alignment, bool wrap) {
  if (alignment == csAlignDefault && !wrap) return {};
  for (const auto& style : CellStyles) {
    if (style.Alignment == alignment && style.Wrap == wrap) return style.Name;
  }
  // Indexed by the alignment value, so the order must follow TCSAlignment, as must that of kAlign
  // in BuildContentXML.
  static constexpr std::string_view kSuffix[] = {"", "_left", "_center", "_right", "_justify"};
  std::string name = "cell";
  if (alignment > csAlignDefault && alignment <= csAlignJustify) name += kSuffix[alignment];
  if (wrap) name += "_wordwrap";
  CellStyles.push_back({csDataDefault, name, alignment, wrap});
  return name;
}

std::string TDocODSMinimal::BuildContentXML() {
  std::string out(kDeclaration);
  out +=
      "<office:document-content office:version=\"1.2\" "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
      "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" ";
  // Only link cells use the xlink prefix, so it is declared only when links are written.
  if (CreateLinks) out += "xmlns:xlink=\"" + std::string(kNsXlink) + "\" ";
  out += "xmlns:fo=\"" + std::string(kNsFo) + "\">";

  const spreadsheet_detail::SheetColumns columns = spreadsheet_detail::ComputeColumns(*this, 1.0, 0.2);
  // One loop writes the column styles and gathers the column declarations, which belong inside the
  // table and wait here until it is opened.
  std::string declarations;
  if (columns.ListWritten) {
    out += "<office:automatic-styles>";
    for (std::size_t c = 0; c < columns.Columns.size(); ++c) {
      const auto& column = columns.Columns[c];
      const std::string name = "col" + std::to_string(c + 1);
      out += "<style:style" + Attr("style:name", name) + Attr("style:family", "table-column") +
             "><style:table-column-properties";
      if (column.WidthType != csWidthDefault) {
        out += Attr("style:column-width", FormatGeneral15(column.Width) + "cm");
      }
      if (column.WidthType == csWidthDynamic) out += Attr("style:use-optimal-column-width", "true");
      out += "/></style:style>";
      declarations += "<table:table-column" + Attr("table:style-name", name);
      const std::string cellStyle = GetCellStyleName(
          ColumnSpecifications.GetAlignment(static_cast<std::int32_t>(c), csAlignDefault), column.Wrap);
      if (!cellStyle.empty()) declarations += Attr("table:default-cell-style-name", cellStyle);
      declarations += "/>";
    }
    static constexpr std::string_view kAlign[] = {"", "start", "center", "end", "justify"};
    // Has to follow the column loop, because the calls of GetCellStyleName there fill CellStyles.
    for (const auto& style : CellStyles) {
      out += "<style:style" + Attr("style:name", style.Name) + Attr("style:family", "table-cell") + ">";
      if (style.Alignment > csAlignDefault && style.Alignment <= csAlignJustify) {
        out += "<style:paragraph-properties" + Attr("fo:text-align", kAlign[style.Alignment]) + "/>";
      }
      if (style.Wrap) out += "<style:table-cell-properties fo:wrap-option=\"wrap\"/>";
      out += "</style:style>";
    }
    out += "</office:automatic-styles>";
  }

  out += "<office:body><office:spreadsheet><table:table" +
         Attr("table:name", XmlAttrEscape(MakeValidSheetName(SheetName))) + ">";
  out += declarations;
  const TCSDataTypeArr types = GetColumnDataTypes();
  for (const TStrArray& row : rows_) {
    out += "<table:table-row>";
    for (std::size_t c = 0; c < row.size(); ++c) {
      const std::string& x = row[c];
      // A row may be longer than the list of column types; its further cells get the default type.
      const TCSDataType dataType = c < types.size() ? types[c] : csDataDefault;
      std::string before, target, linkText, remainder;
      if (CreateLinks && spreadsheet_detail::SplitLinkCell(x, before, target, linkText, remainder)) {
        // The target becomes a URI, whose path steps are separated by "/": "docs\a.txt" is written
        // as "docs/a.txt".
        std::replace(target.begin(), target.end(), '\\', '/');
        out += "<table:table-cell office:value-type=\"string\"><text:p>" + XmlEscape(before) + "<text:a" +
               Attr("xlink:href", XmlAttrEscape(target)) + ">" + XmlEscape(linkText) + "</text:a>" +
               XmlEscape(remainder) + "</text:p></table:table-cell>";
        continue;
      }
      std::string valueType = "string";
      std::string value = x;
      // With links switched on, a cell that has link markup but was not accepted by SplitLinkCell
      // stays a string, markup included.
      if (!CreateLinks || x.find("<a href=\"") == std::string::npos || x.find("\">") == std::string::npos ||
          x.find("</a>") == std::string::npos) {
        switch (spreadsheet_detail::TypedCellValue(dataType, x, value)) {
          case CellKind::Number:
            valueType = "float";
            break;
          case CellKind::Percentage:
            valueType = "percentage";
            break;
          case CellKind::Date:
            valueType = "date";
            break;
          case CellKind::Boolean:
            valueType = "boolean";
            break;
          default:
            break;  // text, and formulas, which this format gets as their text
        }
      }
      // Float and percentage share office:value; the other types have an attribute of their own.
      // The value stands in the attribute alone, without a paragraph, and LoadFromFile takes such
      // a string from office:string-value.
      const char* valueAttribute = valueType == "string"    ? "office:string-value"
                                   : valueType == "date"    ? "office:date-value"
                                   : valueType == "boolean" ? "office:boolean-value"
                                                            : "office:value";
      out += "<table:table-cell" + Attr("office:value-type", valueType) + Attr(valueAttribute, XmlAttrEscape(value)) +
             "/>";
    }
    out += "</table:table-row>";
  }
  out += "</table:table></office:spreadsheet></office:body></office:document-content>";
  return out;
}

std::string TDocODSMinimal::BuildManifestXML() const {
  std::string out(kDeclaration);
  out += "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">";
  out +=
      "<manifest:file-entry manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\" "
      "manifest:version=\"1.2\" manifest:full-path=\"/\"/>";
  // The entry for "/" above is the package itself. The mimetype and the manifest are not listed,
  // as is usual in OpenDocument packages.
  out += "<manifest:file-entry manifest:media-type=\"text/xml\" manifest:full-path=\"content.xml\"/>";
  if (NeedsSettings())
    out += "<manifest:file-entry manifest:media-type=\"text/xml\" manifest:full-path=\"settings.xml\"/>";
  out += "</manifest:manifest>";
  return out;
}

std::string TDocODSMinimal::BuildSettingsXML() const {
  // Has to be made from SheetName in the same way as in BuildContentXML, since the settings refer
  // to the table by its name. It is escaped once for both uses, as an attribute and as element
  // text.
  const std::string name = XmlAttrEscape(MakeValidSheetName(SheetName));
  const std::string h = std::to_string(FreezePositionHorizontal);
  const std::string v = std::to_string(FreezePositionVertical);
  std::string out(kDeclaration);
  out += "<office:document-settings" + Attr("xmlns:office", kNsOffice) + Attr("xmlns:xlink", kNsXlink) +
         Attr("xmlns:config", "urn:oasis:names:tc:opendocument:xmlns:config:1.0") + Attr("xmlns:ooo", kNsOoo) +
         Attr("office:version", "1.2") + ">";
  out +=
      "<office:settings><config:config-item-set config:name=\"ooo:view-settings\">"
      "<config:config-item-map-indexed config:name=\"Views\"><config:config-item-map-entry>"
      "<config:config-item-map-named config:name=\"Tables\">";
  out += "<config:config-item-map-entry" + Attr("config:name", name) + ">";
  out += ConfigItem("CursorPositionX", "int", "0");
  out += ConfigItem("CursorPositionY", "int", "0");
  // A freeze position above 0 switches on the split in its own direction only; with a zoom alone
  // both modes are "0".
  out += ConfigItem("HorizontalSplitMode", "short", FreezePositionHorizontal > 0 ? "2" : "0");
  out += ConfigItem("VerticalSplitMode", "short", FreezePositionVertical > 0 ? "2" : "0");
  out += ConfigItem("HorizontalSplitPosition", "int", h);
  out += ConfigItem("VerticalSplitPosition", "int", v);
  out += ConfigItem("PositionLeft", "int", "0");
  // The right and the lower pane begin where the frozen part ends: with 2 frozen columns the right
  // pane starts at column 2, counted from 0.
  out += ConfigItem("PositionRight", "int", h);
  out += ConfigItem("PositionTop", "int", "0");
  out += ConfigItem("PositionBottom", "int", v);
  out += ConfigItem("ZoomType", "short", "0");
  out += ConfigItem("ZoomValue", "int", std::to_string(Zoom));
  out += "</config:config-item-map-entry></config:config-item-map-named>";
  out += ConfigItem("ActiveTable", "string", name);
  out +=
      "</config:config-item-map-entry></config:config-item-map-indexed></config:config-item-set>"
      "</office:settings></office:document-settings>";
  return out;
}

bool TDocODSMinimal::SaveToFile(std::string_view path) {
  LastError.clear();
  // Tested before anything is built or written, so a table too large for a sheet leaves an
  // existing file as it was.
  if (!spreadsheet_detail::FitsSheet(rows_, "ODS", LastError)) return false;
  std::vector<spreadsheet_detail::PackagePart> parts;
  // OpenDocument expects mimetype as the first entry, so that the type can be told from the start
  // of the file. Keep it at the head of the list.
  parts.push_back({"mimetype", std::string(kMimeType)});
  parts.push_back({"content.xml", BuildContentXML()});
  parts.push_back({"META-INF/manifest.xml", BuildManifestXML()});
  if (NeedsSettings()) parts.push_back({"settings.xml", BuildSettingsXML()});
  return spreadsheet_detail::WritePackage(std::string(path), {"META-INF"}, parts, true, LastError);
}

}  // namespace orv
