/*
 * Turns cell values and strings into spreadsheet markup and back. Text passes through two
 * independent layers: the _xHHHH_ escapes of XLSX strings, and XML's own references around them.
 * When writing, the XLSX layer has to come first, because the XML layer blanks the characters it
 * would have saved; reading undoes them in the opposite order. The remaining helpers format
 * numbers, recognise whole 32-bit integers and take apart a cell that holds an HTML link. No state
 * is kept between calls.
 */
#include "documents/detail/spreadsheet_markup.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "documents/detail/dom_walk.h"
#include "documents/xml_builder.h"
#include "platform/utf8.h"
#include "textproc/markup.h"

namespace orv::spreadsheet_detail {

// Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 comes out as "0.3", not
// "0.30000000000000004". std::to_chars ignores the locale, so the decimal separator stays a point.
std::string FormatGeneral15(double value) {
  if (std::isnan(value)) return "0";
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  return std::string(buffer, result.ptr);
}

// The value is written as it stands, so the caller must have escaped it already. The leading blank
// lets results be joined straight after a tag name or one another.
std::string Attr(std::string_view name, std::string_view value) {
  std::string out = " ";
  out += name;
  out += "=\"";
  out += value;
  out += '"';
  return out;
}

namespace {

// Characters XML cannot hold as blanks; CR always as a reference (every XML reader turns a
// raw CR into LF), TAB and LF in attribute values.
std::string EscapeWithReferences(std::string_view text, bool attribute) {
  // Declared outside the if because text may become a view into it and is still read afterwards.
  std::string blanked;
  if (HoldsNonXmlCharacters(text)) {
    blanked = BlankNonXmlCharacters(text);
    text = blanked;
  }
  // The qualified name picks the two-argument function of orv; the XmlEscape of this namespace
  // calls back into this one. Escaping comes before the loop, or the "&" of "&#13;" would itself
  // be escaped.
  const std::string escaped = orv::XmlEscape(text, false);
  std::string out;
  out.reserve(escaped.size());
  for (const char c : escaped) {
    if (c == '\r') {
      out += "&#13;";
    } else if (attribute && c == '\t') {
      // A reader turns a raw TAB or LF in an attribute value into a blank; as a reference it
      // survives.
      out += "&#9;";
    } else if (attribute && c == '\n') {
      out += "&#10;";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

bool IsXmlChar(std::uint32_t cp) noexcept {
  return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
         (cp >= 0x10000 && cp <= 0x10FFFF);
}

std::string XmlEscape(std::string_view text) {
  return EscapeWithReferences(text, false);
}

std::string XmlAttrEscape(std::string_view text) {
  return EscapeWithReferences(text, true);
}

std::string XmlDecodeText(std::string_view text) {
  if (text.find('&') == std::string_view::npos) return std::string(text);
  static constexpr std::pair<std::string_view, char> kNamed[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&apos;", '\''}, {"&quot;", '"'}};
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '&') {
      out += text[i++];
      continue;
    }
    bool done = false;
    // Output is never scanned again, so "&amp;lt;" gives "&lt;" and not "<". The break matters
    // too: i has moved, and further names would be tested at the new position.
    for (const auto& [name, c] : kNamed) {
      if (text.substr(i, name.size()) == name) {
        out += c;
        i += name.size();
        done = true;
        break;
      }
    }
    if (!done && text.substr(i, 2) == "&#") {
      const bool hex = text.substr(i + 2, 1) == "x";
      const std::size_t start = i + (hex ? 3 : 2);
      const std::size_t end = text.find(';', start);
      std::uint32_t cp = 0;
      // At most eight digits are accepted, which cannot overflow 32 bits in either base and keeps
      // a stray "&#" from pairing with a distant semicolon.
      if (end != std::string_view::npos && end > start && end - start <= 8) {
        const auto [ptr, ec] = std::from_chars(text.data() + start, text.data() + end, cp, hex ? 16 : 10);
        // The ptr test demands that the digits reach the semicolon, so "&#12a;" stays as written,
        // as does "&#0;", which IsXmlChar refuses.
        if (ec == std::errc() && ptr == text.data() + end && IsXmlChar(cp)) {
          utf8::Append(out, cp);
          i = end + 1;
          done = true;
        }
      }
    }
    // An unresolved "&" is copied alone and the scan goes on behind it, which leaves unknown
    // references unchanged.
    if (!done) out += text[i++];
  }
  return out;
}

namespace {

// The UTF-16 unit of "_xHHHH_" at i; false when none stands there.
bool XlsxEscapeAt(std::string_view text, std::size_t i, std::uint32_t& unit) noexcept {
  // The length test comes first, so the indexing stays in bounds even when a caller passes an i at
  // the end of the text.
  if (i + 7 > text.size() || text[i] != '_' || text[i + 1] != 'x' || text[i + 6] != '_') return false;
  const auto [ptr, ec] = std::from_chars(text.data() + i + 2, text.data() + i + 6, unit, 16);
  // All four places must be hex digits: "_x00G1_" stops at the G and is ordinary text.
  return ec == std::errc() && ptr == text.data() + i + 6;
}

}  // namespace

std::string XlsxEscapeString(std::string_view text) {
  if (text.find("_x") == std::string_view::npos && !HoldsNonXmlCharacters(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 6);
  std::uint32_t unit = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (XlsxEscapeAt(text, i, unit)) {
      // Text that merely looks like an escape gets its underscore escaped: "_x0041_" becomes
      // "_x005F_x0041_", which XlsxUnescapeString reads back as "_x0041_". Only the underscore is
      // consumed here; the rest is copied by later rounds.
      out += "_x005F_";
      ++i;
      continue;
    }
    const utf8::CodePoint cp = utf8::Decode(text, i);
    if (cp.wellFormed && (cp.value < 0x20 || cp.value == 0xFFFE || cp.value == 0xFFFF) && !IsXmlChar(cp.value)) {
      // Seven characters and the terminator; the test above admits no value over 0xFFFF, so four
      // digits suffice.
      char escape[8];
      std::snprintf(escape, sizeof escape, "_x%04X_", static_cast<unsigned>(cp.value));
      out += escape;
    } else {
      out.append(text, i, cp.size);
    }
    i += cp.size;
  }
  return out;
}

std::string XlsxUnescapeString(std::string_view text) {
  if (text.find("_x") == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t unit = 0, low = 0;
    if (!XlsxEscapeAt(text, i, unit)) {
      out += text[i++];
      continue;
    }
    // Two neighbouring escapes can form one character beyond 0xFFFF: "_xD83D__xDE00_" gives
    // 0x10000 + 0xF400 + 0x200 = 0x1F600, and both, 14 bytes, are consumed.
    if (unit >= 0xD800 && unit <= 0xDBFF && XlsxEscapeAt(text, i + 7, low) && low >= 0xDC00 && low <= 0xDFFF) {
      utf8::Append(out, static_cast<char32_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
      i += 14;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      out.append(text, i, 7);  // a lone surrogate is no character
      i += 7;
    } else {
      utf8::Append(out, static_cast<char32_t>(unit));
      i += 7;
    }
  }
  return out;
}

// The entire text must be the number: "+5" and "007" pass, while "", " 5" and "2147483648" do not.
bool IsWholeInt32Text(std::string_view text) noexcept {
  std::int32_t value = 0;
  return dom_detail::TryDecimalInt32(text, value);
}

// For 'See <a href="u">t</a> now' the parts are "See ", "u", "t" and " now". On false the four
// outputs are left untouched.
bool SplitLinkCell(std::string_view text, std::string& before, std::string& target, std::string& linkText,
                   std::string& remainder) {
  static constexpr std::string_view kOpen = "<a href=\"";
  static constexpr std::string_view kClose = "\">";
  static constexpr std::string_view kEnd = "</a>";
  if (text.find(kEnd) == std::string_view::npos) return false;
  const std::size_t open = text.find(kOpen);
  const std::size_t close = text.find(kClose);
  // The close must not precede the end of the opening mark, or the length computed for target
  // would wrap around; an empty target is allowed.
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
