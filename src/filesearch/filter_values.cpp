#include "filesearch/filter_values.h"

#include <algorithm>
#include <iterator>

#include "core/arrays.h"
#include "core/paths.h"
#include "core/primitives.h"
#include "core/split.h"
#include "core/textshape.h"
#include "filesearch/date_filter.h"
#include "filesearch/file_categories.h"
#include "filesearch/text_filter.h"

namespace orv {

bool IsSizeFilterText(std::string_view text) {
  const std::string value = TrimSides(text, true, true);
  // Digits, at most one decimal separator with digits after it, then a unit: the forms a
  // size is written in. The size reader would take more (a sign, "0x300", "1e18") and read
  // some of it as another size than meant.
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < value.size() && value[i] >= '0' && value[i] <= '9') ++i;
    return i > start;
  };
  if (!digits()) return false;
  if (i < value.size() && (value[i] == '.' || value[i] == ',')) {
    ++i;
    if (!digits()) return false;
  }
  std::string unit;
  for (char c : TrimBlanksView(std::string_view(value).substr(i)))
    unit += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  constexpr std::string_view kUnits[] = {"", "b", "byte", "kb", "mb", "gb", "tb", "pb"};
  if (std::find(std::begin(kUnits), std::end(kUnits), unit) == std::end(kUnits)) return false;
  return ParseByteSize(value, -1) >= 0;
}

bool IsDateFilterText(std::string_view text) {
  const std::string value = TrimSides(text, true, true);
  if (value.empty()) return true;
  TFileDateFilterObj probe;
  probe.SetFilters(value, {}, {});
  return probe.StampMode(TFileDateFilterObj::kCreated) != TFileDateFilterObj::kInactive;
}

bool IsLevelListText(std::string_view text) {
  const std::string value = TrimSides(text, true, true);
  if (value.empty()) return true;
  if (value.find_first_not_of("0123456789-,; ") != std::string::npos) return false;
  // Every piece must name levels a path has: no level lies below 0, so a negative number
  // (or a range reaching below 0) would make a filter that matches nothing.
  bool any = false;
  TStrArray pieces;
  SplitString(pieces, ",", ReplaceAll(value, ";", ","));
  for (const std::string& piece : pieces) {
    if (TrimBlanksView(piece).empty()) continue;
    TIntIntArray ranges;
    if (!ParseIntRangeIntervals(piece, ranges) || ranges.size() != 1 || ranges.front().Int1 < 0) return false;
    any = true;
  }
  return any;
}

bool IsBomFilterText(std::string_view text) {
  const std::string value = TrimSides(text, true, true);
  return value.empty() || value == "all" || value == "0" || value == "1";
}

namespace {

// The pieces of a text-filter list that the filter does not take.
template <typename Probe>
TStrArray UnknownTextFilterPieces(std::string_view list, const Probe& names) {
  TStrArray unknown;
  const std::string value = TrimSides(list, true, true);
  if (value.empty() || value == "all") return unknown;
  for (const std::string& piece : TextFilterListPieces(value)) {
    if (!names(piece)) unknown.push_back(piece);
  }
  return unknown;
}

}  // namespace

TStrArray UnknownEncodings(std::string_view list) {
  return UnknownTextFilterPieces(list, [](const std::string& piece) {
    TTextFileFilterObj probe;
    (void)probe.SetFilters(piece, "", "");
    return probe.EncodingMode() != TTextFileFilterObj::kOff;
  });
}

TStrArray UnknownLineBreaks(std::string_view list) {
  return UnknownTextFilterPieces(list, [](const std::string& piece) {
    TTextFileFilterObj probe;
    (void)probe.SetFilters("", "", piece);
    return probe.LineBreakMode() != TTextFileFilterObj::kOff;
  });
}

TStrArray UnknownFileTypes(std::string_view list) {
  TStrArray unknown;
  std::string commas = TrimSides(list, true, true);
  if (commas.empty() || commas == "all") return unknown;
  for (char& c : commas) {
    if (c == '-' || c == '/' || c == ';' || c == '|') c = ',';
  }
  TStrArray pieces;
  (void)SplitStringByChar(pieces, ',', commas);
  for (const std::string& piece : pieces) {
    const std::string id = TrimSides(piece, true, true);
    if (!id.empty() && FileCategoryIdToNumber(id) < 0) unknown.push_back(id);
  }
  return unknown;
}

}  // namespace orv
