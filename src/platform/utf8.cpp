#include "platform/utf8.h"

#include <algorithm>
#include <iterator>

#include "platform/generated/case_tables.inc"

namespace orv::utf8 {

namespace {

inline bool IsCont(unsigned char b) noexcept { return (b & 0xC0) == 0x80; }

// ASCII runs are the common case: they are mapped in place without decoding.
template <bool kToLower, typename F>
std::string MapCase(std::string_view text, F map) {
  std::string out(text);
  constexpr unsigned char from = kToLower ? 'A' : 'a';
  std::size_t pos = 0;
  const std::size_t n = text.size();
  while (pos < n && static_cast<unsigned char>(text[pos]) < 0x80) {
    unsigned char b = static_cast<unsigned char>(text[pos]);
    if (static_cast<unsigned char>(b - from) < 26) out[pos] = static_cast<char>(b ^ 0x20);
    ++pos;
  }
  if (pos == n) return out;
  // Non-ASCII text may change its byte length: rebuild from here on.
  out.resize(pos);
  while (pos < n) {
    unsigned char b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(static_cast<unsigned char>(b - from) < 26 ? b ^ 0x20 : b));
      ++pos;
      continue;
    }
    CodePoint cp = Decode(text, pos);
    char32_t mapped = (cp.wellFormed && cp.value != 0) ? map(cp.value) : cp.value;
    if (!cp.wellFormed || cp.value == 0 || mapped == cp.value)
      out.append(text.substr(pos, cp.size));
    else
      Append(out, mapped);
    pos += cp.size;
  }
  return out;
}

inline char32_t Lookup(const std::uint8_t* stage1, const std::int32_t* deltas, char32_t cp) noexcept {
  if (cp > kMaxCodePoint) return cp;
  return static_cast<char32_t>(static_cast<std::int32_t>(cp) + deltas[(stage1[cp >> 8] << 8) | (cp & 0xFF)]);
}

}  // namespace

CodePoint Decode(std::string_view text, std::size_t pos) noexcept {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t rest = text.size() - pos;
  unsigned char b = s[pos];
  if (b < 0xC0) return {b, 1, b < 0x80};
  if (b < 0xE0) {
    if (rest >= 2 && IsCont(s[pos + 1])) {
      char32_t v = (char32_t(b & 0x1F) << 6) | (s[pos + 1] & 0x3F);
      return {v < 0x80 ? 0 : v, 2, true};
    }
  } else if (b < 0xF0) {
    if (rest >= 3 && IsCont(s[pos + 1]) && IsCont(s[pos + 2])) {
      char32_t v = (char32_t(b & 0x0F) << 12) | (char32_t(s[pos + 1] & 0x3F) << 6) | (s[pos + 2] & 0x3F);
      return {v < 0x800 ? 0 : v, 3, true};
    }
  } else if (b < 0xF8) {
    if (rest >= 4 && IsCont(s[pos + 1]) && IsCont(s[pos + 2]) && IsCont(s[pos + 3])) {
      char32_t v = (char32_t(b & 0x07) << 18) | (char32_t(s[pos + 1] & 0x3F) << 12) |
                   (char32_t(s[pos + 2] & 0x3F) << 6) | (s[pos + 3] & 0x3F);
      return {v < 0x10000 ? 0 : v, 4, true};
    }
  }
  return {b, 1, false};
}

std::size_t CodePointSize(std::string_view text, std::size_t pos) noexcept {
  if (pos >= text.size()) return 0;
  if (static_cast<unsigned char>(text[pos]) < 0xC0) return 1;
  return Decode(text, pos).size;
}

std::size_t Length(std::string_view text) noexcept {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); pos += CodePointSize(text, pos)) ++count;
  return count;
}

std::size_t ByteOffset(std::string_view text, std::size_t n) noexcept {
  std::size_t pos = 0;
  while (n > 0 && pos < text.size()) {
    pos += CodePointSize(text, pos);
    --n;
  }
  return std::min(pos, text.size());
}

std::string_view Copy(std::string_view text, std::size_t start, std::size_t count) noexcept {
  std::size_t from = ByteOffset(text, start);
  std::size_t to = from + ByteOffset(text.substr(from), count);
  return text.substr(from, to - from);
}

void Insert(std::string& text, std::size_t n, std::string_view piece) {
  text.insert(ByteOffset(text, n), piece);
}

void Append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    char buf[2] = {char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F))};
    out.append(buf, 2);
  } else if (cp < 0x10000) {
    char buf[3] = {char(0xE0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
    out.append(buf, 3);
  } else if (cp <= kMaxCodePoint) {
    char buf[4] = {char(0xF0 | (cp >> 18)), char(0x80 | ((cp >> 12) & 0x3F)),
                   char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
    out.append(buf, 4);
  }
}

std::string Encode(char32_t cp) {
  std::string s;
  Append(s, cp);
  return s;
}

bool IsValid(std::string_view text) noexcept {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    unsigned char b = s[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    CodePoint cp = Decode(text, i);
    if (!cp.wellFormed || cp.value == 0 || cp.value > kMaxCodePoint ||
        (cp.value >= 0xD800 && cp.value <= 0xDFFF))
      return false;
    i += cp.size;
  }
  return true;
}

std::string FromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() * 3 / 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    Append(out, c);
  }
  return out;
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    CodePoint cp = Decode(text, pos);
    pos += cp.size;
    char32_t v = cp.value > kMaxCodePoint ? 0xFFFD : cp.value;
    if (v >= 0x10000) {
      v -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(v));
    }
  }
  return out;
}

char32_t ToLower(char32_t cp) noexcept { return Lookup(detail::kLowerStage1, detail::kLowerDeltas, cp); }
char32_t ToUpper(char32_t cp) noexcept { return Lookup(detail::kUpperStage1, detail::kUpperDeltas, cp); }

std::string LowerCase(std::string_view text) { return MapCase<true>(text, ToLower); }
std::string UpperCase(std::string_view text) { return MapCase<false>(text, ToUpper); }

bool LowerCaseChangesLength(char32_t cp) noexcept {
  return std::binary_search(std::begin(detail::kLowerLengthChanging), std::end(detail::kLowerLengthChanging), cp);
}

}  // namespace orv::utf8
