// Picture readers of text headers: the portable pixmap family, XPM and XBM.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/split.h"
#include "core/textshape.h"
#include "fileinfo/image_info.h"
#include "fileinfo/read_stream.h"

namespace orv {

namespace {

// A whole token as a 32-bit integer: blanks and tabs first, a sign, then decimal digits,
// hexadecimal after "$", "x" or "0x", binary after "%", octal after "&".
bool ParseIntToken(std::string_view text, std::int32_t& value) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  // The sign is taken before the base mark, so "-$10" gives -16.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int base = 10;
  // Tested ahead of the one-character marks because its "0" would otherwise be read as a decimal
  // digit. The index never passes the end of the text, so substr cannot throw.
  if (text.substr(i, 2) == "0x" || text.substr(i, 2) == "0X") {
    base = 16;
    i += 2;
  } else if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i < text.size() && text[i] == '%') {
    base = 2;
    ++i;
  } else if (i < text.size() && text[i] == '&') {
    base = 8;
    ++i;
  }
  // Refuses an empty text, a lone sign and a mark without digits, such as "0x".
  if (i >= text.size()) return false;
  std::int64_t result = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return false;
    // Letters are decoded whatever the base, so this test is what refuses "1a" as decimal and "2"
    // after "%".
    if (digit >= base) return false;
    result = result * base + digit;
    // Stopping inside the loop keeps the 64-bit sum from overflowing on a long token. 2147483648
    // itself may pass here because its negative fits 32 bits; without a minus sign it is refused
    // after the loop.
    if (result > 2147483648LL) return false;
  }
  if (negative) result = -result;
  if (result > 2147483647LL) return false;
  value = static_cast<std::int32_t>(result);
  return true;
}

// The words are views into the text, which must outlive them. The cast keeps bytes from 128 up
// from counting as negative and so as blanks.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
    const std::size_t start = i;
    while (i < text.size() && static_cast<unsigned char>(text[i]) > ' ') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) < 33) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) < 33) text.remove_suffix(1);
  return text;
}

}  // namespace

// The magic picks the format, then the header's words fill the figures. Sizes still at 0 mark what
// is yet to be found, so the object must be cleared first: an old Width would send the first
// number to Height.
bool TImageInfo::ReadPNM(const std::string& fileName) {
  std::unique_ptr<TFileReadStream> s = TFileReadStream::Open(fileName);
  if (!s || s->Size() < 8) return false;
  char head[2];
  if (!s->ReadExact(head, 2) || head[0] != 'P') return false;
  format_ = iifUnknow;
  switch (head[1]) {
    case '1':
    case '4':
      format_ = iifPBM;
      break;
    case '2':
    case '5':
      format_ = iifPGM;
      break;
    case '3':
    case '6':
      format_ = iifPPM;
      break;
    case '7':
      format_ = iifPAM;
      break;
    case 'F':
    case 'f':
      format_ = iifPFM;
      break;
    default:
      return false;
  }
  char buffer[257];
  const std::size_t got = s->Read(buffer, sizeof buffer);
  // Binary pixels may follow the header, so the text ends at the first zero byte or at the end of
  // the window.
  std::string text(buffer, strnlen(buffer, got));
  // Comments run from "#" to the end of their line.
  std::string clean;
  bool inComment = false;
  for (const char c : text) {
    if (c == '\n' || c == '\r')
      inComment = false;
    else if (c == '#')
      inComment = true;
    // Comment characters become blanks and the line end stays, so "12#note" with 34 on the next
    // line still gives two words.
    clean += inComment ? ' ' : c;
  }
  bool widthNext = false, heightNext = false, depthNext = false;
  std::int32_t maxValue = 0;
  for (const std::string_view token : Words(clean)) {
    std::int32_t value = 0;
    const bool isInt = ParseIntToken(token, value);
    // A keyword's flag lasts for one word, number or not, so a keyword without a value cannot
    // claim a later number.
    if (widthNext) {
      if (isInt) Width = value;
      widthNext = false;
    }
    if (heightNext) {
      if (isInt) Height = value;
      heightNext = false;
    }
    if (depthNext) {
      if (isInt) BitDepth = value;
      depthNext = false;
    }
    // A number after a keyword comes through here too. In "WIDTH 640 HEIGHT 480" the 640 also
    // lands in Height, until the 480 replaces it through heightNext.
    if (isInt) {
      if (Width == 0)
        Width = value;
      else if (Height == 0)
        Height = value;
      else if (maxValue == 0)
        maxValue = value;
    } else if (token == "WIDTH") {
      widthNext = true;
    } else if (token == "HEIGHT") {
      heightNext = true;
    } else if (token == "DEPTH") {
      depthNext = true;
    }
  }
  const bool floatRgb = head[1] == 'F';
  if (BitDepth == 0) {
    switch (format_) {
      case iifPBM:
        BitDepth = 1;
        break;
      case iifPGM:
        // A maximum of 255 gives 8 and 65535 gives 16; a header without one leaves 0 and so gives
        // 8.
        BitDepth = maxValue >= 256 ? 16 : 8;
        break;
      case iifPPM:
        BitDepth = maxValue >= 256 ? 32 : 24;
        break;
      case iifPAM:
        BitDepth = 32;
        break;
      default:
        BitDepth = floatRgb ? 24 : 1;
        break;
    }
  }
  switch (format_) {
    case iifPBM:
      ColorMode = 8;
      break;
    case iifPGM:
      ColorMode = 7;
      break;
    case iifPPM:
      ColorMode = 1;
      break;
    case iifPFM:
      ColorMode = floatRgb ? 1 : 7;
      break;
    default:
      break;
  }
  ImageCount = 1;
  Quality = 100;
  return true;
}

// Three header styles fill the same local figures. The object is written only once both sizes
// prove positive, so a failed read leaves it as it was.
bool TImageInfo::ReadXPM(const std::string& fileName) {
  std::unique_ptr<TFileReadStream> s = TFileReadStream::Open(fileName);
  if (!s) return false;
  std::string text(static_cast<std::size_t>(std::min<std::int64_t>(s->Size(), kMaxXpmHeader)), '\0');
  text.resize(s->Read(text.data(), text.size()));
  TStrArray lines;
  SplitLines(lines, text);
  if (lines.size() < 3) return false;
  std::int32_t w = 0, h = 0, n = 0;
  bool hash = false, percent = false, none = false;
  // A part that is no number leaves its target alone; a size left at 0 makes the read fail at the
  // end.
  const auto take = [](const std::string& part, std::int32_t& target) {
    std::int32_t value = 0;
    if (ParseIntToken(part, value)) target = value;
  };
  if (lines[0].starts_with("#define ")) {
    for (const std::string& line : lines) {
      if (!line.starts_with("#define ")) continue;
      const std::size_t first = line.find(' ');
      const std::size_t second = line.find(' ', first + 1);
      if (second == std::string::npos) continue;
      // In "#define XFACE_width 48" the blanks stand at 7 and 19, giving the name "XFACE_width"
      // and the value "48".
      const std::string_view name = Trim(std::string_view(line).substr(first + 1, second - first - 1));
      const std::string value(Trim(std::string_view(line).substr(second + 1)));
      if (name == "XFACE_width") take(value, w);
      if (name == "XFACE_height") take(value, h);
      if (name == "XFACE_ncolors") take(value, n);
    }
    hash = text.find("\"#") != std::string::npos;
  } else if (lines[0] == "! XPM2") {
    TStrArray values;
    SplitString(values, " ", lines[1]);
    if (values.size() < 4) return false;
    take(values[0], w);
    take(values[1], h);
    take(values[2], n);
    // Colour lines start at index 2, so 3 colours end at index 4, or at the last line of a shorter
    // text. The 64-bit sum keeps the largest count from overflowing.
    const std::int64_t last = std::min<std::int64_t>(std::int64_t{n} + 1, static_cast<std::int64_t>(lines.size()) - 1);
    for (std::int64_t i = 2; i <= last; ++i) {
      TStrArray parts;
      SplitString(parts, " ", lines[static_cast<std::size_t>(i)]);
      if (parts.size() > 2 && parts[2].starts_with('#')) hash = true;
    }
  } else if (lines[0] == "/* XPM */") {
    TByteSet edges;
    edges.set(' ');
    edges.set('"');
    edges.set(',');
    std::size_t i = 1;
    bool found = false;
    for (; i < lines.size(); ++i) {
      if (!lines[i].starts_with('"')) continue;
      TStrArray values;
      SplitString(values, " ", TrimCharSet(lines[i], edges));
      if (values.size() <= 3) continue;
      take(values[0], w);
      take(values[1], h);
      take(values[2], n);
      found = true;
      break;
    }
    if (!found) return false;
    // The colour lines; comments and short lines do not count.
    std::int32_t counted = 0;
    // The search above stopped on the values line, so the first step moves to the line after it.
    for (++i; i < lines.size() && counted < n; ++i) {
      std::string line = lines[i];
      if (line.starts_with('/') || line.size() <= 2) continue;
      ++counted;
      // A blank can be a pixel's symbol. Collapsing the spaces would lose it and shift the parts,
      // so "x" takes its place and the colour stays in parts[2].
      if (line[1] == ' ' && line[2] == ' ') line[1] = 'x';
      TStrArray parts;
      SplitString(parts, " ", CollapseSpaces(std::string_view(line).substr(1)));
      if (parts.size() < 3 || parts[2].size() < 2) break;
      if (parts[2].starts_with('#')) hash = true;
      if (parts[2].starts_with('%')) percent = true;
      // The closing quote and comma still cling to the colour, so only its first four characters
      // are compared with "NONE".
      std::string key = parts[2].substr(0, 4);
      for (char& c : key)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (key == "NONE") none = true;
    }
  }
  if (w > 0 && h > 0) {
    Width = w;
    Height = h;
    // A "%" colour outranks a "#" colour when the lines hold both.
    ColorMode = percent ? 3 : hash ? 1 : 9;
    if (hash || percent) BitDepth = none ? 32 : 24;
    ImageCount = 1;
    Quality = 100;
    format_ = iifXPM;
    return true;
  }
  return false;
}

// Names are matched by their endings, so "#define icon_width 16" gives a width of 16 whatever the
// prefix. Figures go straight into the object, which must be cleared beforehand for the
// first-value tests and the image count to hold.
bool TImageInfo::ReadXBM(const std::string& fileName) {
  std::unique_ptr<TFileReadStream> s = TFileReadStream::Open(fileName);
  if (!s) return false;
  // The defines stand at the top: only a header window is read, whatever the file's size.
  std::string text(static_cast<std::size_t>(std::min(s->Size(), kMaxXbmHeader)), '\0');
  text.resize(s->Read(text.data(), text.size()));
  TStrArray lines;
  SplitLines(lines, text);
  if (lines.size() < 3) return false;
  for (const std::string& raw : lines) {
    const std::string_view line = Trim(raw);
    // A shorter line gives a shorter piece here and is skipped, so taking the rest from 8 on is
    // within range.
    if (line.substr(0, 8) != "#define ") continue;
    const std::string_view rest8 = line.substr(8);
    const std::size_t blank = rest8.find(' ');
    if (blank == std::string_view::npos) continue;
    const std::string_view name = rest8.substr(0, blank);
    std::int32_t value = 0;
    if (!ParseIntToken(rest8.substr(blank + 1), value)) continue;
    if (name.ends_with("width")) {
      // The first width stands while each one counts as an image: widths of 16 and 32 give Width
      // 16 and ImageCount 2.
      if (Width == 0) Width = value;
      ++ImageCount;
    } else if (name.ends_with("height")) {
      if (Height == 0) Height = value;
    }
  }
  // The count is above 0 only when a width define with a numeric value was met, so both defines
  // are needed.
  if (ImageCount > 0 && Height > 0) {
    BitDepth = 1;
    ColorMode = 8;
    Quality = 100;
    format_ = iifXBM;
    return true;
  }
  return false;
}

}  // namespace orv
