// LIBS: documents textproc core platform
// Number formats and cell-number texts come from the user's actions: any separators,
// pattern and number text format without a fault, a text the formatter changes carries the
// pattern's texts around it, and with a usable import format a recognised number keeps every
// digit from the text's first digit to its last (separators made of digits aside), and holds
// nothing but those digits, a sign that stood directly before them and one decimal
// character. Any selection text selects
// cells of the table only: the mask keeps the table's shape, and a text with its inverse
// selects every cell or none. Input: import decimal separator, thousands separator,
// pattern, number text, selection text, value list; NUL-separated.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "documents/csv_table.h"
#include "documents/number_formatter.h"
#include "harness.h"

namespace {

bool SameShape(const orv::TCellMask& mask, const orv::TStrArray2D& rows) {
  if (mask.RowCount() != rows.size()) return false;
  for (std::size_t r = 0; r < rows.size(); ++r)
    if (mask.RowLength(r) != rows[r].size()) return false;
  return true;
}

// Every entry set, or none.
bool Uniform(const orv::TCellMask& mask) {
  const orv::TBooleanArray2D flags = mask.ToBooleanArray2D();
  bool seen = false, first = false;
  for (const auto& row : flags)
    for (std::uint8_t f : row) {
      if (!seen) first = f, seen = true;
      if (static_cast<bool>(f) != first) return false;
    }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  std::string_view fields[6];
  fuzz::SplitFields(std::string_view(reinterpret_cast<const char*>(data), size), fields);

  const orv::TNumberFormatter formatter(fields[0], fields[1], fields[2]);
  const std::string formatted = formatter.FormatNumber(fields[3]);
  if (formatted != fields[3]) {
    const auto& out = formatter.ExportFormat;
    fuzz::Check(formatted.starts_with(out.TextBefore) && formatted.ends_with(out.TextAfter));
  }
  std::int32_t kind = 0;
  std::string number;
  if (formatter.ImportFormat.FormatValid && formatter.ParseNumber(fields[3], kind, number)) {
    fuzz::Check(kind == 1 || kind == 2);
    // The number is the text from its first digit to its last, none of them lost; a sign
    // only where one stood directly before it (or before a fraction's leading separator).
    const std::string_view text = fields[3];
    const std::size_t first = text.find_first_of("0123456789"), last = text.find_last_of("0123456789");
    std::string digits, theirs;
    for (std::size_t i = first; i <= last; ++i)
      if (text[i] >= '0' && text[i] <= '9') digits += text[i];
    for (const char c : number)
      if (c >= '0' && c <= '9') theirs += c;
    const bool fraction = first > 0 && (text[first - 1] == ',' || text[first - 1] == '.');
    // (Separators made of digits take digits for themselves.)
    const bool digitSeparators = fields[0].find_first_of("0123456789") != std::string_view::npos ||
                                 fields[1].find_first_of("0123456789") != std::string_view::npos;
    fuzz::Check(digitSeparators || theirs == digits || (fraction && theirs == "0" + digits));
    if (number.starts_with('-'))
      fuzz::Check((first > 0 && text[first - 1] == '-') || (fraction && first > 1 && text[first - 2] == '-'));
    std::size_t others = 0;
    for (std::size_t i = 0; i < number.size(); ++i) {
      const char c = number[i];
      if (c >= '0' && c <= '9') continue;
      if (c == '-' && i == 0) continue;
      ++others;
      fuzz::Check(kind == 2 && (c == ',' || c == '.'));
    }
    fuzz::Check(others <= 1);
  }

  orv::TDocCSV csv;
  csv.Rows = {{"1", "2,5", "x", ""}, {"-3", "4"}, {"10", "7.25", " 8 "}};
  for (bool invert : {false, true}) csv.SelectCellsByNumbers(fields[4], invert, 1, true);
  fuzz::Check(SameShape(csv.SelectionMask, csv.Rows) && Uniform(csv.SelectionMask));
  csv.ClearSelection();
  for (bool invert : {false, true}) csv.SelectRowsByNumbers(fields[4], invert, 0, true);
  fuzz::Check(Uniform(csv.SelectionMask));
  csv.ClearSelection();
  for (bool invert : {false, true}) csv.SelectCellsWithValues(fields[5], invert, true);
  fuzz::Check(SameShape(csv.SelectionMask, csv.Rows) && Uniform(csv.SelectionMask));
  csv.SelectColumnsByNumbers(fields[4], false, -1, false);
  csv.SelectCellsValueGreater(fields[5], true, true);
  fuzz::Check(SameShape(csv.SelectionMask, csv.Rows));
  return 0;
}
