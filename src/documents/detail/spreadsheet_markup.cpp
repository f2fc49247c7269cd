#include "documents/detail/spreadsheet_markup.h"

#include <charconv>
#include <cmath>

#include "documents/detail/dom_walk.h"
#include "platform/utf8.h"

namespace orv::spreadsheet_detail {

std::string FormatGeneral15(double value) {
  if (std::isnan(value)) return "0";
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  return std::string(buffer, result.ptr);
}

namespace {

// Length of the valid shortest-form UTF-8 sequence at pos, 0 when none starts there.
std::size_t ValidSequenceLength(std::string_view text, std::size_t pos) noexcept {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char c = b(pos);
  if (c < 0x80) return 1;
  std::size_t n;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (text.size() - pos < n) return 0;
  if (b(pos + 1) < lo || b(pos + 1) > hi) return 0;
  for (std::size_t i = 2; i < n; ++i) {
    if (b(pos + i) < 0x80 || b(pos + i) > 0xBF) return 0;
  }
  return n;
}

}  // namespace

std::string XmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '&': out += "&amp;"; ++i; continue;
      case '<': out += "&lt;"; ++i; continue;
      case '>': out += "&gt;"; ++i; continue;
      case '\'': out += "&apos;"; ++i; continue;
      case '"': out += "&quot;"; ++i; continue;
      default: break;
    }
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
      out += ' ';
      ++i;
      continue;
    }
    const std::size_t n = ValidSequenceLength(text, i);
    if (n == 0) {
      out += ' ';
      ++i;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::string XmlUnescape(std::string_view text) {
  if (text.find('&') == std::string_view::npos) return std::string(text);
  static constexpr struct {
    std::string_view entity;
    char character;
  } kPasses[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&apos;", '\''}, {"&quot;", '"'}, {"&amp;", '&'}};
  std::string current(text);
  for (const auto& pass : kPasses) {
    std::string next;
    next.reserve(current.size());
    std::size_t from = 0;
    for (std::size_t at; (at = current.find(pass.entity, from)) != std::string::npos; from = at + pass.entity.size()) {
      next.append(current, from, at - from);
      next.push_back(pass.character);
    }
    next.append(current, from, std::string::npos);
    current.swap(next);
  }
  return current;
}

std::string StripHtmlTags(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '<') {
      out.push_back(text[i]);
      continue;
    }
    const std::size_t close = text.find('>', i + 1);
    if (close == std::string_view::npos) break;
    i = close;
  }
  return out;
}

std::int64_t MaxCellTextLength(const TStrArray2D& rows, std::int32_t column) {
  std::int64_t longest = 0;
  if (column < 0) return 0;
  for (const TStrArray& row : rows) {
    if (row.size() <= static_cast<std::size_t>(column)) continue;
    const std::string& cell = row[static_cast<std::size_t>(column)];
    const bool tagged = cell.find('<') != std::string::npos && cell.find('>') != std::string::npos;
    const std::int64_t length = static_cast<std::int64_t>(tagged ? utf8::Length(StripHtmlTags(cell)) : utf8::Length(cell));
    if (length > longest) longest = length;
  }
  return longest;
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
