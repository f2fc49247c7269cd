#include "documents/spreadsheet.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"
#include "documents/detail/spreadsheet_markup.h"
#include "platform/utf8.h"

namespace orv {

std::string MakeValidSheetName(std::string_view name) {
  std::string clean;
  for (char c : name) clean.push_back(std::string_view(":\\/?*[]").find(c) == std::string_view::npos ? c : '_');
  std::size_t begin = 0;
  std::size_t end = clean.size();
  while (begin < end && clean[begin] == '\'') ++begin;
  while (end > begin && clean[end - 1] == '\'') --end;
  clean = clean.substr(begin, end - begin);
  std::size_t units = 0;
  std::size_t pos = 0;
  while (pos < clean.size()) {
    const utf8::CodePoint cp = utf8::Decode(clean, pos);
    const std::size_t width = cp.value > 0xFFFF ? 2 : 1;
    if (units + width > 31) break;
    units += width;
    pos += cp.size;
  }
  clean.resize(pos);
  while (!clean.empty() && clean.back() == '\'') clean.pop_back();
  return clean.empty() ? std::string("Sheet") : clean;
}

bool TColumnSpecificationObj::HasWidthTypes() const noexcept {
  return std::any_of(Columns.begin(), Columns.end(), [](const TCSColumnRec& c) { return c.WidthType != csWidthDefault; });
}

bool TColumnSpecificationObj::HasAlignments() const noexcept {
  return std::any_of(Columns.begin(), Columns.end(), [](const TCSColumnRec& c) { return c.Alignment != csAlignDefault; });
}

bool TColumnSpecificationObj::NeedsCellStyles() const noexcept {
  return std::any_of(Columns.begin(), Columns.end(), [](const TCSColumnRec& c) {
    return c.Alignment != csAlignDefault || c.DataType == csDataPercentage || c.DataType == csDataDate;
  });
}

bool TColumnSpecificationObj::GetWidth(std::int32_t index, TCSWidthType& widthType, double& width) const noexcept {
  if (index < 0 || index >= Count()) {
    widthType = csWidthDefault;
    width = 0.0;
    return false;
  }
  widthType = Columns[static_cast<std::size_t>(index)].WidthType;
  width = Columns[static_cast<std::size_t>(index)].Width;
  return true;
}

TCSAlignment TColumnSpecificationObj::GetAlignment(std::int32_t index, TCSAlignment def) const noexcept {
  if (index < 0 || index >= Count()) return def;
  return Columns[static_cast<std::size_t>(index)].Alignment;
}

void TDocBaseSpreadsheetMinimal::SetRows(const TStrArray2D& rows) {
  rows_.clear();
  AppendRows(rows);
}

void TDocBaseSpreadsheetMinimal::AppendRows(const TStrArray2D& rows) {
  rows_.insert(rows_.end(), rows.begin(), rows.end());
  std::size_t width = 0;
  for (const TStrArray& row : rows_) width = std::max(width, row.size());
  for (TStrArray& row : rows_) row.resize(width);
}

TCSDataTypeArr TDocBaseSpreadsheetMinimal::GetColumnDataTypes() const {
  TCSDataTypeArr types;
  if (rows_.empty()) return types;
  types.assign(rows_.front().size(), DynamicCellFormat ? csDataDynamic : csDataDefault);
  const std::size_t n = std::min(types.size(), ColumnSpecifications.Columns.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (ColumnSpecifications.Columns[i].DataType != csDataDefault) types[i] = ColumnSpecifications.Columns[i].DataType;
  }
  return types;
}

TCSAlignmentArr TDocBaseSpreadsheetMinimal::GetColumnAlignments() const {
  TCSAlignmentArr alignments;
  if (rows_.empty()) return alignments;
  alignments.assign(rows_.front().size(), csAlignDefault);
  const std::size_t n = std::min(alignments.size(), ColumnSpecifications.Columns.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (ColumnSpecifications.Columns[i].Alignment != csAlignDefault) {
      alignments[i] = ColumnSpecifications.Columns[i].Alignment;
    }
  }
  return alignments;
}

bool TDocBaseSpreadsheetMinimal::TryGetNumberText(std::string_view cellText, std::string& numberText) {
  numberText.clear();
  const bool percent = cellText.find('%') != std::string_view::npos;
  std::string text(cellText);
  if (percent) text.erase(std::remove(text.begin(), text.end(), '%'), text.end());
  Extended value = 0;
  if (!TryStrToFloatAnySep(text, value)) return false;
  if (percent) value /= 100;
  // Infinity ("Inf", or beyond the double range) is no number a spreadsheet cell can hold.
  const double number = static_cast<double>(value);
  if (!std::isfinite(number)) return false;
  numberText = spreadsheet_detail::FormatGeneral15(number);
  return true;
}

}  // namespace orv
