/*
 * Turns a table into what a spreadsheet package needs and puts the finished package on disk.
 * ComputeColumns settles the width and wrapping of the columns, TypedCellValue decides what a cell
 * is written as and in which spelling, and FitsSheet refuses a table larger than a sheet.
 * WritePackage lays the finished parts out as files in a work folder, zips them, reads the archive
 * back and writes it to the target last, so a failure before that step leaves the target as it
 * was. The functions share no state.
 */
#include "documents/detail/spreadsheet_write.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/dates.h"
#include "core/numbers.h"
#include "documents/detail/spreadsheet_markup.h"
#include "documents/detail/zip_file_io.h"
#include "documents/zip.h"
#include "textfiles/detail/file_io.h"
#include "platform/utf8.h"
#include "textproc/markup.h"

namespace orv::spreadsheet_detail {

// Later settings override earlier ones: the column's own type, then DynamicColumnWidth, then
// ColumnWidthMax, which makes a column dynamic with ShrinkShortCells and fixed at the maximum
// without it. The column count is that of row 0, and an empty table gives no columns.
SheetColumns ComputeColumns(const TDocBaseSpreadsheetMinimal& doc, double scale, double perChar) {
  SheetColumns result;
  const TStrArray2D& rows = doc.GetRows();
  const std::size_t count = rows.empty() ? 0 : rows.front().size();
  const TColumnSpecificationObj& specs = doc.ColumnSpecifications;
  result.ListWritten =
      doc.DynamicColumnWidth || specs.HasWidthTypes() || specs.HasAlignments() || doc.ColumnWidthMax > 0;
  result.Columns.resize(count);
  for (std::size_t c = 0; c < count; ++c) {
    ColumnLayout& column = result.Columns[c];
    const auto index = static_cast<std::int32_t>(c);
    double width = 0;
    specs.GetWidth(index, column.WidthType, width);
    if (doc.DynamicColumnWidth) column.WidthType = csWidthDynamic;
    if (doc.ColumnWidthMax > 0) {
      if (doc.ShrinkShortCells) {
        column.WidthType = csWidthDynamic;
      } else {
        column.WidthType = csWidthFixed;
        width = doc.ColumnWidthMax;
        column.Wrap = doc.WrapLongCells;
      }
    }
    if (column.WidthType == csWidthDynamic) {
      std::int64_t longest = 0;
      if (doc.CreateLinks) {
        longest = orv::MaxCellTextLength(rows, index);
      } else {
        for (const TStrArray& row : rows) {
          if (row.size() > c) longest = std::max<std::int64_t>(longest, static_cast<std::int64_t>(utf8::Length(row[c])));
        }
      }
      // The limits are in centimetres, w is in the format's unit. With scale 5, perChar 1.1 and 40
      // characters, w is 44, or 8.8 cm; a ColumnWidthMax of 5 brings it down to 25, and the column
      // becomes fixed, wrapping as WrapLongCells says.
      double w = perChar * static_cast<double>(longest);
      if (w < scale * doc.ColumnWidthMin) w = scale * doc.ColumnWidthMin;
      if (doc.ColumnWidthMax > 0 && doc.ColumnWidthMax < w / scale) {
        w = scale * doc.ColumnWidthMax;
        column.WidthType = csWidthFixed;
        column.Wrap = doc.WrapLongCells;
      }
      column.Width = w;
    } else if (column.WidthType == csWidthFixed) {
      column.Width = scale * width;
    }
    if (!result.ListWritten) column.Wrap = false;
  }
  return result;
}

namespace {

// -? digits (. digits)? ([eE] [+-]? digits)?
bool IsPlainDecimalText(std::string_view s) noexcept {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i > start;
  };
  if (i < s.size() && s[i] == '-') ++i;
  // Digits are needed at this place, so ".5" and "+5" are not plain; NumberCellValue writes such a
  // text in FormatGeneral15's form if it reads as a number.
  if (!digits()) return false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == s.size();
}

}  // namespace

bool NumberCellValue(std::string_view text, std::string& value) {
  value.clear();
  Extended number = 0;
  // The value is tested after narrowing to double, since a number beyond that range would become
  // infinite, which no number cell can hold.
  if (!TryStrToFloatAnySep(text, number) || !std::isfinite(static_cast<double>(number))) return false;
  // A plain text is kept as typed, so digits past the fifteenth survive.
  value = IsPlainDecimalText(text) ? std::string(text) : FormatGeneral15(static_cast<double>(number));
  return true;
}

CellKind TypedCellValue(TCSDataType dataType, std::string_view text, std::string& value) {
  value.assign(text);
  // NumberCellValue clears its output even when it fails, so it gets a separate string; value then
  // still holds the text for the Text case.
  std::string number;
  switch (dataType) {
    case csDataDynamic:
      // "12" becomes a number, while "12.5" and "3000000000", which does not fit 32 bits, stay
      // text.
      if (IsWholeInt32Text(text)) return CellKind::Number;
      break;
    case csDataNumber:
      // A text that is no number stays text: a number cell holding it would damage the file.
      if (NumberCellValue(text, number)) {
        value = std::move(number);
        return CellKind::Number;
      }
      break;
    case csDataPercentage:
      if (TDocBaseSpreadsheetMinimal::TryGetNumberText(text, number)) {
        value = std::move(number);
        return CellKind::Percentage;
      }
      break;
    case csDataDate:
      if (IsIsoDateText(text, '-')) return CellKind::Date;
      break;
    case csDataBoolean:
      // The comparison is exact: "TRUE" stays text.
      if (text == "1" || text == "0" || text == "true" || text == "false") {
        value = text == "1" || text == "true" ? "true" : "false";
        return CellKind::Boolean;
      }
      break;
    case csDataFormula: return CellKind::Formula;
    default: break;
  }
  return CellKind::Text;
}

bool FitsSheet(const TStrArray2D& rows, std::string_view format, std::string& error) {
  std::size_t columns = 0;
  // Rows may differ in length, so the widest one counts, not the first.
  for (const TStrArray& row : rows) columns = std::max(columns, row.size());
  if (rows.size() <= static_cast<std::size_t>(kSpreadsheetMaxRows) &&
      columns <= static_cast<std::size_t>(kSpreadsheetMaxColumns)) {
    return true;
  }
  error = "the table has " + std::to_string(rows.size()) + " rows and " + std::to_string(columns) + " columns; an " +
          std::string(format) + " sheet holds at most 1048576 rows and 16384 columns; nothing was written";
  return false;
}

bool WritePackage(const std::string& target, const std::vector<std::string>& folders,
                  const std::vector<PackagePart>& parts, bool storeFirst, std::string& error) {
  error.clear();
  // With withErrno the reason is read from errno here, so call this straight after the failing
  // step, before anything else can set it.
  const auto fail = [&](std::string_view what, bool withErrno) {
    error.assign(what);
    if (withErrno) error += std::string(": ") + std::strerror(errno);
    return false;
  };
  if (target.empty()) return fail("no file name", false);
  if (zip_detail::PathExists(target) && !zip_detail::RegularFileExists(target)) {
    return fail("not a regular file", false);
  }
  // The package is made in a private folder of the system's temporary folder: nothing is
  // made by name beside the target, whose folder (created when missing) the safe writer
  // opens part by part.
  const char* temporary = std::getenv("TMPDIR");
  // An unset, empty or relative TMPDIR falls back to /tmp.
  const std::string base = temporary != nullptr && temporary[0] == '/' ? temporary : "/tmp";
  zip_detail::WorkFolder work;
  if (!work.Create(base + "/.orvalis-package")) return fail("cannot make a temporary folder in " + base, true);
  for (const std::string& folder : folders) {
    if (!work.MakeFolder(folder)) return fail("cannot write the package's parts in " + base, true);
  }
  std::vector<std::string> files;
  for (const PackagePart& part : parts) {
    if (!work.WriteFile(part.Name, part.Bytes, files)) return fail("cannot write the package's parts in " + base, true);
  }
  // The archive's own path is not added to files, so it is not packed into itself.
  const std::string archive = work.ReserveFile("package.zip");
  TZipperFilelist zipper(archive, files);
  zipper.SetBaseFolder(work.Path());
  // OpenDocument wants its mimetype entry first and uncompressed, so the order of the parts
  // matters together with storeFirst.
  zipper.StoreFirstEntry = storeFirst;
  if (!zipper.Zip()) return fail("cannot pack the package in " + base, true);
  std::uint64_t size = 0;
  const zip_detail::FileHandle file = zip_detail::OpenRegularFileForReading(archive, size);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (!file.IsOpen() || (size > 0 && !zip_detail::ReadAt(file.Get(), 0, bytes.data(), bytes.size()))) {
    return fail("cannot read the packed package in " + base, true);
  }
  if (!textfiles::detail::WriteFileSafely(target, false,
                                          [&](const textfiles::detail::ByteSink& sink) { return sink(bytes); })) {
    error = textfiles::detail::LastWriteFailure();
    if (error.empty()) error = "write error";
    return false;
  }
  return true;
}

}  // namespace orv::spreadsheet_detail
