#include "documents/detail/spreadsheet_markup.h"

#include <charconv>
#include <cmath>

#include "documents/detail/dom_walk.h"
#include "textproc/markup.h"

namespace orv::spreadsheet_detail {

std::string FormatGeneral15(double value) {
  if (std::isnan(value)) return "0";
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  return std::string(buffer, result.ptr);
}

std::string Attr(std::string_view name, std::string_view value) {
  std::string out = " ";
  out += name;
  out += "=\"";
  out += value;
  out += '"';
  return out;
}

std::string XmlEscape(std::string_view text) {
  std::string out = orv::XmlEscape(text, true);
  for (char& c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') c = ' ';
  }
  return out;
}

bool IsWholeInt32Text(std::string_view text) noexcept {
  std::int32_t value = 0;
  return dom_detail::TryDecimalInt32(text, value);
}

bool SplitLinkCell(std::string_view text, std::string& before, std::string& target, std::string& linkText,
                   std::string& remainder) {
  static constexpr std::string_view kOpen = "<a href=\"";
  static constexpr std::string_view kClose = "\">";
  static constexpr std::string_view kEnd = "</a>";
  if (text.find(kEnd) == std::string_view::npos) return false;
  const std::size_t open = text.find(kOpen);
  const std::size_t close = text.find(kClose);
  if (open == std::string_view::npos || close == std::string_view::npos || close < open + kOpen.size()) return false;
  const std::string_view after = text.substr(close + kClose.size());
  const std::size_t end = after.find(kEnd);
  if (end == std::string_view::npos) return false;
  before.assign(text.substr(0, open));
  target.assign(text.substr(open + kOpen.size(), close - open - kOpen.size()));
  linkText.assign(after.substr(0, end));
  remainder.assign(after.substr(end + kEnd.size()));
  return true;
}

}  // namespace orv::spreadsheet_detail
