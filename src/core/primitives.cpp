#include "core/primitives.h"

#include "core/detail/text.h"
#include "core/numbers.h"
#include "core/textshape.h"
#include "platform/utf8.h"

namespace orv {

namespace {

std::int32_t LastIndex(std::size_t size) noexcept { return static_cast<std::int32_t>(size) - 1; }

bool IsContinuation(char c) noexcept { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Appends other's elements; other may be list itself.
template <class List>
void AppendList(List& list, const List& other) {
  if (&list == &other) {
    List copy = other;
    list.insert(list.end(), copy.begin(), copy.end());
  } else {
    list.insert(list.end(), other.begin(), other.end());
  }
}

}  // namespace

std::int32_t AddToStrArray(TStrArray& list, std::string_view text) {
  list.emplace_back(text);
  return LastIndex(list.size());
}

std::int32_t AddToIntArray(TIntArray& list, std::int32_t value) {
  list.push_back(value);
  return LastIndex(list.size());
}

std::int32_t AddToFloatArray(TFloatArray& list, Extended value) {
  list.push_back(value);
  return LastIndex(list.size());
}

std::int32_t AddToIntIntArray(TIntIntArray& list, std::int32_t int1, std::int32_t int2) {
  list.push_back({int1, int2});
  return LastIndex(list.size());
}

std::int32_t AddToFloatFloatArray(TFloatFloatArray& list, Extended float1, Extended float2) {
  list.push_back({float1, float2});
  return LastIndex(list.size());
}

std::int32_t AddRowToStrArray2D(TStrArray2D& table, std::string_view text) {
  table.push_back(TStrArray{std::string(text)});
  return LastIndex(table.size());
}

bool AddStrArrayRowToStrArray2D(TStrArray2D& table, const TStrArray& row) {
  table.push_back(row);  // copies before the table grows, so row may be one of its rows
  return true;
}

bool AppendStrArray(TStrArray& list, const TStrArray& other) {
  AppendList(list, other);
  return true;
}

bool AppendIntArray(TIntArray& list, const TIntArray& other) {
  AppendList(list, other);
  return true;
}

std::int32_t AddToStrArrayRepeated(TStrArray& list, std::string_view text, std::int32_t n) {
  if (n > 0) list.insert(list.end(), static_cast<std::size_t>(n), std::string(text));
  return static_cast<std::int32_t>(list.size());
}

std::int32_t IndexOfStrInArray(std::string_view text, bool exact, bool ignoreCase, const TStrArray& list,
                               bool alsoReverse) {
  std::string loweredText;
  if (ignoreCase) {
    loweredText = utf8::LowerCase(text);
    text = loweredText;
  }
  auto element = [&](std::size_t i, std::string& buffer) -> std::string_view {
    if (!ignoreCase) return list[i];
    buffer = utf8::LowerCase(list[i]);
    return buffer;
  };
  std::string buffer;
  if (exact) {
    for (std::size_t i = 0; i < list.size(); ++i)
      if (element(i, buffer) == text) return static_cast<std::int32_t>(i);
    return -1;
  }
  if (!text.empty()) {
    for (std::size_t i = 0; i < list.size(); ++i)
      if (detail::Contains(element(i, buffer), text)) return static_cast<std::int32_t>(i);
  }
  if (alsoReverse) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      std::string_view e = element(i, buffer);
      if (!e.empty() && detail::Contains(text, e)) return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

std::int32_t IndexOfInt(std::int32_t value, const TIntArray& list) noexcept {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == value) return static_cast<std::int32_t>(i);
  return -1;
}

bool IsCombiningMark(std::uint32_t cp) noexcept {
  if (cp < 0x0300) return false;
  return cp <= 0x036F || (cp >= 0x0BBE && cp <= 0x0BC2) || (cp >= 0x1AB0 && cp <= 0x1AFF) ||
         (cp >= 0x1DC0 && cp <= 0x1DFF) || (cp >= 0x20D0 && cp <= 0x20FF) || (cp >= 0x2DE0 && cp <= 0x2DFF) ||
         (cp >= 0xFE20 && cp <= 0xFE2F) || cp == 0x3099 || cp == 0x309A;
}

std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replace) {
  std::size_t hit = detail::FindBytes(text, find);
  if (hit == detail::npos) return std::string(text);
  const std::size_t findSize = find.size();
  if (findSize == replace.size()) {
    // Rewrite one copy in place. The search runs on the original text: it never sees the
    // bytes already rewritten because the scan continues after each match.
    std::string result(text);
    if (findSize == 1) {
      const char from = find[0];
      const char to = replace[0];
      for (std::size_t i = hit; i < result.size(); ++i)
        if (result[i] == from) result[i] = to;
      return result;
    }
    while (hit != detail::npos) {
      result.replace(hit, findSize, replace);
      hit = detail::FindBytes(text, find, hit + findSize);
    }
    return result;
  }
  std::string result;
  result.reserve(text.size());
  std::size_t copied = 0;
  while (hit != detail::npos) {
    result.append(text, copied, hit - copied);
    result.append(replace);
    copied = hit + findSize;
    hit = detail::FindBytes(text, find, copied);
  }
  result.append(text, copied, detail::npos);
  return result;
}

namespace {

// Byte length of the code point at pos (pos < size) by the walk; bytes below 0xC0 stand alone.
inline std::size_t CpSize(std::string_view text, std::size_t pos) noexcept {
  return static_cast<unsigned char>(text[pos]) < 0xC0 ? 1 : utf8::CodePointSize(text, pos);
}

// ReplaceAll with matches that begin and end on code point boundaries of the text's walk.
std::string ReplaceAtBoundaries(std::string_view text, std::string_view find, std::string_view replace) {
  std::string result;
  std::size_t pos = 0;     // a code point boundary; no match starts before it
  std::size_t copied = 0;  // start of the text not yet copied
  while (pos < text.size()) {
    std::size_t hit = detail::FindBytes(text, find, pos);
    if (hit == detail::npos) break;
    // A byte that is not a continuation byte always starts a code point, so the walk that
    // decides whether hit is a boundary starts at the last such byte before it.
    std::size_t at = hit;
    while (at > pos && IsContinuation(text[at])) --at;
    while (at < hit) at += CpSize(text, at);
    if (at != hit) {
      pos = at;  // the bytes matched inside a code point
      continue;
    }
    std::size_t end = hit;
    while (end < hit + find.size()) end += CpSize(text, end);
    if (end != hit + find.size()) {
      pos = hit + CpSize(text, hit);  // the match would cut a code point of the text in two
      continue;
    }
    if (result.capacity() == 0) result.reserve(text.size());
    result.append(text, copied, hit - copied);
    result.append(replace);
    pos = copied = end;
  }
  if (copied == 0) return std::string(text);
  result.append(text, copied, detail::npos);
  return result;
}

}  // namespace

std::string ReplaceAllEx(std::string_view text, std::string_view find, std::string_view replace,
                         bool caseSensitive) {
  if (find.empty()) return std::string(text);
  if (caseSensitive) return ReplaceAtBoundaries(text, find, replace);
  // Matching runs on the lower-case forms. Simple case mapping keeps the number of code
  // points of every piece, so walking both texts code point by code point keeps the
  // positions in step even where a character changes its byte length.
  const std::string lowerText = utf8::LowerCase(text);
  const std::string lowerFind = utf8::LowerCase(find);
  std::string_view compared = lowerText;
  std::string_view pattern = lowerFind;
  std::string result;
  std::size_t cmpPos = 0;   // position in the compared text (always a code point boundary)
  std::size_t textPos = 0;  // the same code point in the given text
  std::size_t copied = 0;   // start of the given text not yet copied
  auto step = [&]() {
    cmpPos += CpSize(compared, cmpPos);
    if (textPos < text.size()) textPos += CpSize(text, textPos);
  };
  while (cmpPos < compared.size()) {
    std::size_t hit = detail::FindBytes(compared, pattern, cmpPos);
    if (hit == detail::npos) break;
    while (cmpPos < hit) step();
    if (cmpPos != hit) continue;  // the bytes matched inside a code point
    // The match must also end on a code point boundary of the text's walk.
    std::size_t endCmp = cmpPos;
    std::size_t endText = textPos;
    while (endCmp < hit + pattern.size()) {
      endCmp += CpSize(compared, endCmp);
      if (endText < text.size()) endText += CpSize(text, endText);
    }
    if (endCmp != hit + pattern.size()) {
      step();
      continue;
    }
    if (result.capacity() == 0) result.reserve(text.size());
    result.append(text, copied, textPos - copied);
    result.append(replace);
    cmpPos = endCmp;
    textPos = endText;
    copied = textPos;
  }
  if (copied == 0) return std::string(text);
  result.append(text, copied, detail::npos);
  return result;
}

bool TrySplitIntPair(std::string_view text, std::string_view separator, std::int32_t& first,
                     std::int32_t& second) noexcept {
  first = 0;
  second = 0;
  std::size_t at = detail::FindBytes(text, separator);
  if (at == detail::npos) return false;
  std::string_view left = TrimBlanksView(text.substr(0, at));
  std::string_view right = TrimBlanksView(text.substr(at + separator.size()));
  std::int32_t a, b;
  if (!TryStrToIntStrict(left, a) || !TryStrToIntStrict(right, b)) return false;
  first = a;
  second = b;
  return true;
}

bool TrySplitFloatPair(std::string_view text, std::string_view separator, Extended& first, Extended& second) {
  first = 0;
  second = 0;
  std::size_t at = detail::FindBytes(text, separator);
  if (at == detail::npos) return false;
  if (!TryStrToFloatAnySep(TrimBlanksView(text.substr(0, at)), first)) return false;
  return TryStrToFloatAnySep(TrimBlanksView(text.substr(at + separator.size())), second);
}

std::string FirstCodePointOf(std::string_view text) {
  if (text.size() <= 1) return std::string(text);
  return utf8::Encode(utf8::Decode(text, 0).value);
}

std::string LastCodePointOf(std::string_view text) {
  if (text.size() <= 1) return std::string(text);
  // A byte that is not a continuation byte always starts a code point of the walk, so the
  // walk may begin at the last such byte instead of the start of the text.
  std::size_t pos = text.size() - 1;
  while (pos > 0 && IsContinuation(text[pos])) --pos;
  char32_t last = 0;
  while (pos < text.size()) {
    utf8::CodePoint cp = utf8::Decode(text, pos);
    last = cp.value;
    pos += cp.size;
  }
  return utf8::Encode(last);
}

std::string StripLeadingZeros(std::string_view text) {
  if (text.find('0') == std::string_view::npos) return std::string(text);
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::string out;
  out.reserve(text.size());
  bool inNumber = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '1' && c <= '9') {
      out.push_back(c);
      inNumber = true;
    } else if (c == '0') {
      if (inNumber || i + 1 >= text.size() || !isDigit(text[i + 1])) out.push_back(c);
    } else {
      out.push_back(c);
      inNumber = false;
    }
  }
  return out;
}

bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

bool IsPlainAsciiText(std::string_view text) noexcept {
  for (char ch : text) {
    auto b = static_cast<unsigned char>(ch);
    if (b >= 32 && b <= 127) continue;
    if ((b >= 9 && b <= 13) || b == 21 || b == 26) continue;
    return false;
  }
  return true;
}

}  // namespace orv
