#include "core/codepoints.h"

#include <cstring>
#include <optional>

#include "core/basic.h"
#include "core/detail/text.h"
#include "core/textshape.h"
#include "platform/utf8.h"

namespace orv {

namespace {

bool IsSurrogate(std::uint32_t cp) noexcept {
  return cp >= 0xD800 && cp <= 0xDFFF;
}
bool IsWritable(std::uint32_t cp) noexcept {
  return cp != 0 && cp <= utf8::kMaxCodePoint && !IsSurrogate(cp);
}

bool IsDelimiter(char c) noexcept {
  switch (c) {
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case ',':
    case '-':
    case ':':
    case ';':
      return true;
    default:
      return false;
  }
}

bool IsCopied(char c) noexcept {
  switch (c) {
    case '$':
    case '(':
    case ')':
    case '*':
    case '+':
    case '.':
    case '/':
    case '?':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '{':
    case '|':
    case '}':
      return true;
    default:
      return false;
  }
}

bool IsHexDigit(char c) noexcept {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The 32-bit value of a token read as a decimal (or prefixed) integer text, or as
// hexadecimal digits; taken as an unsigned code point.
std::optional<std::uint32_t> TokenValue(std::string_view token, bool hex) {
  std::int32_t v = 0;
  bool ok = false;
  if (hex) {
    std::string text(1, '$');
    text += token;
    ok = TryStrToIntStrict(text, v);
  } else {
    ok = TryStrToIntStrict(token, v);
  }
  if (!ok) return std::nullopt;
  return static_cast<std::uint32_t>(v);
}

std::string HexDigits(std::uint32_t v) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  do {
    out.insert(out.begin(), kDigits[v & 0xF]);
    v >>= 4;
  } while (v != 0);
  return out;
}

std::string ListItem(std::int32_t value, bool asHex, std::string_view prefix) {
  if (!asHex) return std::to_string(value);
  std::string digits = HexDigits(static_cast<std::uint32_t>(value));
  if (prefix == "U+") {
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    if (digits.size() % 2 == 1) digits.insert(0, 1, '0');
  } else if (digits.size() < 2) {
    digits.insert(0, 1, '0');
  }
  return std::string(prefix) + digits;
}

}  // namespace

namespace {

// The conversion of a code point list. With valid given, *valid turns false when a piece of
// the list names no character: a token that is no number or no writable code point, a range
// without a number on both sides, or a copied character outside quotes and percent signs.
std::string ConvertCodePointList(std::string_view text, bool* valid) {
  std::string s(TrimBlanksView(text));
  std::string out;
  const std::size_t n = s.size();
  bool inQuote = false, inPercent = false, hex = false, rangeMark = false;
  constexpr std::size_t kNoToken = std::string::npos;
  std::size_t tokenStart = kNoToken;
  std::size_t prefixHash = kNoToken;  // the "#" written in place of the "+" of "U+"
  std::optional<std::uint32_t> previous;
  const auto refuse = [valid] {
    if (valid != nullptr) *valid = false;
  };

  auto writeNumber = [&](std::uint32_t value) {
    if (rangeMark && previous && value >= *previous + 2) {
      for (std::uint32_t cp = *previous + 1; cp < value; ++cp)
        if (!IsSurrogate(cp)) utf8::Append(out, cp);
    }
    if (rangeMark && !previous) refuse();
    rangeMark = false;
    utf8::Append(out, value);
    previous = value;
  };
  auto convertToken = [&](std::size_t end) {
    if (tokenStart == kNoToken) return;
    const std::string_view token = std::string_view(s).substr(tokenStart, end - tokenStart);
    const auto value = TokenValue(token, hex);
    tokenStart = kNoToken;
    if (value && IsWritable(*value)) {
      writeNumber(*value);
    } else if (!(end == prefixHash && (token == "U" || token == "u"))) {
      refuse();
    }
  };

  for (std::size_t i = 0; i < n; ++i) {
    const char b = s[i];
    if (inQuote && b != '\'') {
      out += b;
      continue;
    }
    if (inPercent && b != '%') {
      out += b;
      continue;
    }
    const bool copied = IsCopied(b);
    bool toggle = false;
    if (b == '%') {
      inPercent = !inPercent;
      toggle = true;
    } else if (b == '\'') {
      inQuote = !inQuote;
      toggle = true;
      if (i > 0 && s[i - 1] == '\'') out += '\'';
    } else if ((b == 'U' || b == 'u') && i + 3 < n && s[i + 1] == '+') {
      s[i + 1] = '#';
      prefixHash = i + 1;
    }
    if (IsDelimiter(b) || toggle || copied) {
      convertToken(i);
      hex = b == '#';
      if (b == '-') {
        if (rangeMark || !previous) refuse();
        rangeMark = true;
      }
      if (b == '%') out += '%';
    } else if (tokenStart == kNoToken) {
      tokenStart = i;
    }
    if (copied) {
      out += b;
      refuse();
    }
  }
  convertToken(n);
  if (rangeMark || out.empty()) refuse();
  return out;
}

}  // namespace

std::string CodePointsToString(std::string_view text) {
  return ConvertCodePointList(text, nullptr);
}

bool TryCodePointsToString(std::string_view text, std::string& chars) {
  bool valid = true;
  std::string out = ConvertCodePointList(text, &valid);
  if (!valid) return false;
  chars = std::move(out);
  return true;
}

std::string StringToCodePointList(std::string_view text, bool asHexadecimal, bool sort, bool unique, bool useRanges,
                                  std::string_view separator, std::string_view prefix) {
  TIntArray cps;
  if (StrToCodePoints(cps, text) == 0) return {};
  if (sort) SortIntArray(cps);
  if (unique) cps = UniqueIntArray(cps);
  std::string out;
  const std::size_t n = cps.size();
  for (std::size_t i = 0; i < n;) {
    std::size_t last = i;
    if (useRanges && i + 2 < n && cps[i + 1] == cps[i] + 1 && cps[i + 2] == cps[i] + 2) {
      last = i + 2;
      while (last + 1 < n && cps[last + 1] == cps[last] + 1) ++last;
      out += ListItem(cps[i], asHexadecimal, prefix);
      out += '-';
      out += ListItem(cps[last], asHexadecimal, prefix);
    } else {
      out += ListItem(cps[i], asHexadecimal, prefix);
    }
    i = last + 1;
    if (i < n) out += separator;
  }
  return out;
}

std::string DecodeHexCharCodes(std::string_view text) {
  if (text.find('#') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    if (text[i] != '#' || i + 1 == n) {
      out += text[i++];
      continue;
    }
    std::size_t j = i + 1;
    while (j < n && IsHexDigit(text[j])) ++j;
    const std::string_view digits = text.substr(i + 1, j - i - 1);
    // The run converts when it is a 32-bit hexadecimal integer text.
    const auto value = digits.empty() ? std::nullopt : TokenValue(digits, true);
    if (value && IsWritable(*value)) {
      utf8::Append(out, *value);
    } else {
      out += '#';
      out += digits;
    }
    i = j;
  }
  return out;
}

bool HasCaseLengthChangingChars(std::string_view text) {
  if (text.size() < 2) return false;
  for (std::size_t pos = 0; pos < text.size();) {
    // Skip ASCII eight bytes at a time: none of these characters is ASCII.
    std::uint64_t word;
    if (pos + 8 <= text.size()) {
      std::memcpy(&word, text.data() + pos, 8);
      if ((word & 0x8080808080808080ULL) == 0) {
        pos += 8;
        continue;
      }
    }
    const auto b = static_cast<unsigned char>(text[pos]);
    if (b < 0xC0) {
      ++pos;
      continue;
    }
    const utf8::CodePoint cp = utf8::Decode(text, pos);
    if (cp.wellFormed && utf8::LowerCaseChangesLength(cp.value)) return true;
    pos += cp.size;
  }
  return false;
}

void InitItemTextInfo(TItemTextInfo& info) noexcept {
  info.Flag = 0;
  info.Created = info.Modified = info.Accessed = info.SpareDate = 0;
  info.Size = 0;
}

bool InsertEveryNCharacters(std::string& text, std::string_view insert, std::int32_t n, bool repeat) {
  if (insert.empty() || n == 0) return false;
  const std::int64_t wide = n;
  if (repeat && (n == 1 || n == -1)) {
    std::string out;
    out.reserve(text.size() * (insert.size() + 1) + insert.size());
    if (text.empty()) {
      out.assign(insert);
    } else {
      for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t size = utf8::CodePointSize(text, pos);
        if (n == 1) out += insert;
        out.append(text, pos, size);
        if (n == -1) out += insert;
        pos += size;
      }
    }
    text = std::move(out);
    return true;
  }
  if (repeat) {
    // Chunks of |n| - 1 code points, aligned to the start (n > 0) or to the end (n < 0).
    const std::int64_t chunk = wide > 0 ? wide - 1 : wide + 1;
    TStrArray pieces;
    SplitIntoChunks(text, pieces, static_cast<std::int32_t>(chunk));
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (i > 0) out += insert;
      out += pieces[i];
    }
    text = std::move(out);
    return true;
  }
  const auto length = static_cast<std::int64_t>(utf8::Length(text));
  const std::int64_t need = wide > 0 ? wide - 1 : -wide - 1;
  if (length < need) return true;
  const std::int64_t at = wide > 0 ? need : length - need;
  utf8::Insert(text, static_cast<std::size_t>(at), insert);
  return true;
}

}  // namespace orv
