#include "textproc/markup.h"

#include <algorithm>

#include "core/numbers.h"
#include "core/primitives.h"
#include "platform/utf8.h"
#include "textproc/generated/html_entities.inc"
#include "textproc/numbases.h"

namespace orv {
namespace {

unsigned char Byte(std::string_view text, std::size_t pos) { return static_cast<unsigned char>(text[pos]); }

bool InRange(std::string_view text, std::size_t pos, unsigned char lo, unsigned char hi) {
  return pos < text.size() && Byte(text, pos) >= lo && Byte(text, pos) <= hi;
}

// Length of the valid shortest-form UTF-8 sequence at pos (no surrogates, nothing above
// U+10FFFF), 0 when none starts there.
std::size_t ValidSequenceLength(std::string_view text, std::size_t pos) {
  const unsigned char b = Byte(text, pos);
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) return InRange(text, pos + 1, 0x80, 0xBF) ? 2 : 0;
  if (b >= 0xE0 && b <= 0xEF) {
    const unsigned char lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
    return InRange(text, pos + 1, lo, hi) && InRange(text, pos + 2, 0x80, 0xBF) ? 3 : 0;
  }
  if (b >= 0xF0 && b <= 0xF4) {
    const unsigned char lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
    return InRange(text, pos + 1, lo, hi) && InRange(text, pos + 2, 0x80, 0xBF) && InRange(text, pos + 3, 0x80, 0xBF)
               ? 4
               : 0;
  }
  return 0;
}

// The code point at pos: a valid sequence gives its value, any other byte its own value.
char32_t ReadCodePoint(std::string_view text, std::size_t pos, std::size_t& size) {
  size = ValidSequenceLength(text, pos);
  if (size == 0) {
    size = 1;
    return Byte(text, pos);
  }
  return utf8::Decode(text, pos).value;
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

int HexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

bool IsUnreserved(unsigned char b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '*' || b == '-' ||
         b == '.' || b == '@' || b == '_';
}

const detail::HtmlEntity* FindEntityByName(std::string_view name) {
  const auto* begin = std::begin(detail::kHtmlEntitiesByName);
  const auto* end = std::end(detail::kHtmlEntitiesByName);
  const auto* it = std::lower_bound(begin, end, name, [](const detail::HtmlEntity& e, std::string_view n) {
    return e.name < n;
  });
  return it != end && it->name == name ? it : nullptr;
}

const detail::HtmlEntity* FindEntityByCodePoint(char32_t cp) {
  const auto* begin = std::begin(detail::kHtmlEntitiesByCodePoint);
  const auto* end = std::end(detail::kHtmlEntitiesByCodePoint);
  const auto* it = std::lower_bound(begin, end, cp, [](const detail::HtmlEntity& e, char32_t c) {
    return e.codePoint < c;
  });
  return it != end && it->codePoint == cp ? it : nullptr;
}

// The replacement of a complete reference "&name;".
void AppendReference(std::string& out, std::string_view name) {
  if (name.empty()) {
    out += "&;";
    return;
  }
  if (name[0] == '#') {
    std::int64_t value = 0;
    if (name.size() > 2 && name[1] == 'x') {
      value = static_cast<std::int32_t>(static_cast<std::uint32_t>(StrToIntBase(name.substr(2), 16)));
    } else {
      std::int32_t v = 0;
      if (TryStrToIntStrict(name.substr(1), v)) value = v;
    }
    // 0, negative values, surrogates and values beyond Unicode have no character: the
    // reference stays as written, so the result never holds invalid UTF-8.
    if (value <= 0 || value > utf8::kMaxCodePoint || (value >= 0xD800 && value <= 0xDFFF)) {
      out += '&';
      out += name;
      out += ';';
    } else {
      utf8::Append(out, static_cast<char32_t>(value));
    }
    return;
  }
  if (const detail::HtmlEntity* e = FindEntityByName(name)) {
    utf8::Append(out, e->codePoint);
    return;
  }
  out += '&';
  out += name;
  out += ';';
}

static_assert(std::size(detail::kHtmlEntitiesByName) == 178 && std::size(detail::kHtmlEntitiesByCodePoint) == 178);

}  // namespace

std::string RepairBrokenUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t n = ValidSequenceLength(text, pos);
    if (n == 0) {
      out += ' ';
      ++pos;
    } else {
      out.append(text.substr(pos, n));
      pos += n;
    }
  }
  return out;
}

void AppendXmlEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\'': out += "&apos;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
}

std::string XmlEscape(std::string_view text, bool fixBrokenUtf8) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  AppendXmlEscaped(out, text);
  return fixBrokenUtf8 ? RepairBrokenUtf8(out) : out;
}

std::string XmlUnescape(std::string_view text) {
  if (text.find('&') == std::string_view::npos) return std::string(text);
  std::string out = ReplaceAll(text, "&lt;", "<");
  out = ReplaceAll(out, "&gt;", ">");
  out = ReplaceAll(out, "&apos;", "'");
  out = ReplaceAll(out, "&quot;", "\"");
  return ReplaceAll(out, "&amp;", "&");
}

std::string UrlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (IsUnreserved(b)) {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

std::string UrlDecode(std::string_view text, std::int32_t codePage) {
  std::string out;
  out.reserve(text.size());
  std::size_t p = 0;
  while (p < text.size()) {
    if (text[p] != '%') {
      out += text[p++];
      continue;
    }
    const std::string_view digits = text.substr(p + 1, 2);
    const bool valid = !digits.empty() && std::all_of(digits.begin(), digits.end(), IsHexDigit);
    if (valid) {
      int value = 0;
      for (char d : digits) value = value * 16 + HexValue(d);
      if (codePage == 65001)
        out += static_cast<char>(value);
      else if (codePage == 28591)
        utf8::Append(out, static_cast<char32_t>(value));
    } else {
      out += '%';
      out += digits;
    }
    p += 3;
  }
  return out;
}

std::string StripHtmlTags(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool inTag = false;
  for (char c : text) {
    if (inTag) {
      if (c == '>') inTag = false;
    } else if (c == '<') {
      inTag = true;
    } else {
      out += c;
    }
  }
  return out;
}

std::string HtmlEntitiesDecode(std::string_view text) {
  if (text.find('&') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::string name;
  bool inside = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t size = 0;
    const char32_t cp = ReadCodePoint(text, pos, size);
    pos += size;
    if (cp == '&') {
      if (inside) {
        out += '&';
        out += name;
      }
      inside = true;
      name.clear();
    } else if (cp == ';' && inside) {
      AppendReference(out, name);
      inside = false;
      name.clear();
    } else {
      utf8::Append(inside ? name : out, cp);
    }
  }
  if (inside) {
    out += '&';
    out += name;
  }
  return out;
}

bool AppendBrowserReference(std::string& out, std::string_view name) {
  if (name.empty()) return false;
  if (name[0] != '#') {
    if (name == "apos") {
      out += '\'';
      return true;
    }
    const detail::HtmlEntity* e = FindEntityByName(name);
    if (e == nullptr) return false;
    utf8::Append(out, e->codePoint);
    return true;
  }
  const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
  const std::string_view digits = name.substr(hex ? 2 : 1);
  if (digits.empty() || digits.size() > 8) return false;
  std::uint32_t value = 0;
  for (const char c : digits) {
    if (hex ? !IsHexDigit(c) : !(c >= '0' && c <= '9')) return false;
    value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(hex ? HexValue(c) : c - '0');
  }
  if (value == 0 || value > utf8::kMaxCodePoint || (value >= 0xD800 && value <= 0xDFFF)) return false;
  // What windows-1252 gives for the bytes 0x80 to 0x9F (the five it leaves undefined stay).
  static constexpr char16_t kWindows1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  if (value >= 0x80 && value <= 0x9F) value = kWindows1252[value - 0x80];
  utf8::Append(out, static_cast<char32_t>(value));
  return true;
}

std::string HtmlReferencesDecode(std::string_view text) {
  if (text.find('&') == std::string_view::npos) return std::string(text);
  const auto isNameChar = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  };
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t amp = text.find('&', pos);
    if (amp == std::string_view::npos) {
      out.append(text.substr(pos));
      break;
    }
    out.append(text.substr(pos, amp - pos));
    // A name of letters and digits, or "#" and digits; the longest of the table has 8.
    std::size_t end = amp + 1;
    if (end < text.size() && text[end] == '#') ++end;
    while (end < text.size() && end - amp <= 32 && isNameChar(text[end])) ++end;
    if (end < text.size() && text[end] == ';' && end > amp + 1 &&
        AppendBrowserReference(out, text.substr(amp + 1, end - amp - 1))) {
      pos = end + 1;
    } else {
      out += '&';
      pos = amp + 1;
    }
  }
  return out;
}

std::string HtmlEntitiesEncode(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t size = 0;
    const char32_t cp = ReadCodePoint(text, pos, size);
    pos += size;
    switch (cp) {
      case '"': out += "&quot;"; continue;
      case '&': out += "&amp;"; continue;
      case '<': out += "&lt;"; continue;
      case '>': out += "&gt;"; continue;
      default: break;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    const detail::HtmlEntity* e = cp == 0xA0 ? nullptr : FindEntityByCodePoint(cp);
    if (e) {
      out += '&';
      out += e->name;
      out += ';';
    } else {
      out += "&#";
      out += std::to_string(static_cast<std::uint32_t>(cp));
      out += ';';
    }
  }
  return out;
}

std::int32_t MaxCellTextLength(const TStrArray2D& rows, std::int32_t column) {
  if (column < 0) return 0;
  std::size_t best = 0;
  for (const TStrArray& row : rows) {
    if (row.size() <= static_cast<std::size_t>(column)) continue;
    const std::string& cell = row[column];
    const bool tags = cell.find('<') != std::string::npos && cell.find('>') != std::string::npos;
    best = std::max(best, tags ? utf8::Length(StripHtmlTags(cell)) : utf8::Length(cell));
  }
  return static_cast<std::int32_t>(std::min<std::size_t>(best, INT32_MAX));
}

}  // namespace orv
