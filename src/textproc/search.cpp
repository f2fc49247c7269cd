#include "textproc/search.h"

#include <cstring>

#include "core/codepoints.h"
#include "platform/utf8.h"
#include "textproc/detail/find_bytes.h"
#include "textproc/folding.h"
#include "textproc/regex_utils.h"

namespace orv {

namespace {

bool IsAsciiWordByte(unsigned char b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9');
}

// A formed neighbour character passes when its case forms are equal.
bool NeighbourPasses(std::string_view ch) {
  const utf8::CodePoint cp = utf8::Decode(ch, 0);
  if (!cp.wellFormed || cp.size != ch.size()) return true;  // no case forms
  return utf8::ToUpper(cp.value) == utf8::ToLower(cp.value);
}

bool UnitPasses(char16_t u) {
  if (u < 0x80) return !IsAsciiWordByte(static_cast<unsigned char>(u));
  if (u >= 0xD800 && u <= 0xDFFF) return true;  // half of a pair has no case forms
  return utf8::ToUpper(u) == utf8::ToLower(u);
}

using detail::FindBytes;

inline unsigned char AsciiLowerByte(unsigned char b) { return b >= 'A' && b <= 'Z' ? b + 32 : b; }

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// An ASCII needle is compared with the text in ASCII lower case: lower-casing a text
// without length-changing characters leaves every byte of a non-ASCII character at or
// above 0x80, so this finds exactly what a byte search in the lower-cased text finds.
using detail::FindBytesAsciiNoCase;

// Searches with the plain path's comparison (lower case when !matchCase).
class PlainFinder {
 public:
  PlainFinder(std::string_view text, std::string_view search, bool matchCase) {
    if (matchCase) {
      needle_ = search;
      hay_ = text;
      mode_ = kExact;
    } else if (IsAscii(search)) {
      lowerNeedle_ = utf8::LowerCase(search);
      needle_ = lowerNeedle_;
      hay_ = text;
      mode_ = kAsciiNoCase;
    } else {
      lowerNeedle_ = utf8::LowerCase(search);
      lowerText_ = utf8::LowerCase(text);
      needle_ = lowerNeedle_;
      hay_ = lowerText_;
      mode_ = kExact;
    }
  }
  // 0-based offset of the first occurrence at or after from, npos when none.
  std::size_t Next(std::size_t from) const {
    return mode_ == kAsciiNoCase ? FindBytesAsciiNoCase(hay_, needle_, from) : FindBytes(hay_, needle_, from);
  }
  // 0-based offset of the last occurrence that starts at or before maxStart.
  std::size_t Last(std::size_t maxStart) const {
    if (needle_.empty() || needle_.size() > hay_.size()) return std::string_view::npos;
    std::size_t start = std::min(maxStart, hay_.size() - needle_.size());
    for (std::size_t i = start + 1; i-- > 0;)
      if (Equal(i)) return i;
    return std::string_view::npos;
  }
  std::size_t Length() const { return needle_.size(); }

 private:
  bool Equal(std::size_t i) const {
    if (mode_ == kExact) return std::memcmp(hay_.data() + i, needle_.data(), needle_.size()) == 0;
    for (std::size_t k = 0; k < needle_.size(); ++k)
      if (AsciiLowerByte(static_cast<unsigned char>(hay_[i + k])) != static_cast<unsigned char>(needle_[k]))
        return false;
    return true;
  }
  enum Mode { kExact, kAsciiNoCase };
  std::string_view hay_;
  std::string_view needle_;
  std::string lowerNeedle_;
  std::string lowerText_;
  Mode mode_ = kExact;
};

bool UsesRegexPath(std::string_view text, std::string_view search, bool matchCase, bool ignoreDiacritics,
                   bool isRegex) {
  return isRegex || ignoreDiacritics ||
         (!matchCase && (HasCaseLengthChangingChars(search) || HasCaseLengthChangingChars(text)));
}

}  // namespace

bool IsWholeWordAt(std::string_view text, std::int32_t pos, std::int32_t len, bool wholeWordsFront,
                   bool wholeWordsBack) {
  const auto size = static_cast<std::int64_t>(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::int64_t p = pos, l = len;
  bool front = !wholeWordsFront || p == 1;
  bool back = !wholeWordsBack || p + l - 1 == size;
  // Byte at 1-based k.
  auto at = [&](std::int64_t k) { return s[k - 1]; };
  if (!front) {
    if (p - 1 < 1 || p - 1 > size) return false;
    const unsigned char b = at(p - 1);
    if (b < 0x80) {
      front = !IsAsciiWordByte(b);
    } else {
      std::int64_t from = 0;
      if (p - 2 >= 1 && (at(p - 2) & 0xE0) == 0xC0)
        from = p - 2;
      else if (p - 3 >= 1 && (at(p - 3) & 0xF0) == 0xE0)
        from = p - 3;
      else if (p - 4 >= 1 && (at(p - 4) & 0xF8) == 0xF0)
        from = p - 4;
      front = from > 0 && NeighbourPasses(text.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(p - from)));
    }
  }
  if (!back) {
    const std::int64_t q = p + l;  // 1-based start of the neighbour
    if (q < 1 || q > size) return false;
    const unsigned char b = at(q);
    if (b < 0x80) {
      back = !IsAsciiWordByte(b);
    } else {
      std::int64_t n = 0;
      if ((b & 0xE0) == 0xC0)
        n = 2;
      else if ((b & 0xF0) == 0xE0)
        n = 3;
      else if ((b & 0xF8) == 0xF0)
        n = 4;
      if (n == 0) return false;
      if (q + n - 1 > size) return false;
      back = NeighbourPasses(text.substr(static_cast<std::size_t>(q - 1), static_cast<std::size_t>(n)));
    }
  }
  return front && back;
}

bool IsWholeWordAtWide(std::u16string_view text, std::int32_t pos, std::int32_t len, bool wholeWordsFront,
                       bool wholeWordsBack) {
  const auto size = static_cast<std::int64_t>(text.size());
  const std::int64_t p = pos, l = len;
  bool front = !wholeWordsFront || p == 1;
  bool back = !wholeWordsBack;
  if (!front) front = p - 1 >= 1 && p - 1 <= size && UnitPasses(text[static_cast<std::size_t>(p - 2)]);
  if (!back) {
    const std::int64_t q = p + l;  // 1-based unit after the occurrence
    back = q < 1 || q > size || UnitPasses(text[static_cast<std::size_t>(q - 1)]);
  }
  return front && back;
}

namespace {

// True when the occurrence at byte offset at, n bytes long, passes the whole-word tests asked for.
bool PassesWholeWords(std::string_view text, std::size_t at, std::size_t n, bool front, bool back) {
  return !(front || back) ||
         IsWholeWordAt(text, static_cast<std::int32_t>(at + 1), static_cast<std::int32_t>(n), front, back);
}

}  // namespace

bool FindTextFirst(std::string_view text, std::string_view search, bool matchCase, bool ignoreDiacritics,
                   bool wholeWordsFront, bool wholeWordsBack, bool isRegex, std::int32_t& pos, std::int32_t& len,
                   std::int32_t startPos) {
  pos = 0;
  len = 0;
  if (UsesRegexPath(text, search, matchCase, ignoreDiacritics, isRegex)) {
    const std::string pattern = isRegex ? std::string(search) : QuoteRegexMetaCharsUtf8(search);
    return RegexFindFirstEx(text, pattern, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, pos, len,
                            startPos);
  }
  if (search.empty()) return false;
  const PlainFinder finder(text, search, matchCase);
  const std::size_t n = finder.Length();
  std::size_t from = startPos >= 2 ? static_cast<std::size_t>(startPos - 1) : 0;
  for (;;) {
    const std::size_t at = finder.Next(from);
    if (at == std::string_view::npos) return false;
    if (PassesWholeWords(text, at, n, wholeWordsFront, wholeWordsBack)) {
      pos = static_cast<std::int32_t>(at + 1);
      len = static_cast<std::int32_t>(n);
      return true;
    }
    from = at + 1;
  }
}

bool FindTextLast(std::string_view text, std::string_view search, bool matchCase, bool ignoreDiacritics,
                  bool wholeWordsFront, bool wholeWordsBack, bool isRegex, std::int32_t& pos, std::int32_t& len) {
  pos = 0;
  len = 0;
  if (UsesRegexPath(text, search, matchCase, ignoreDiacritics, isRegex)) {
    const std::string pattern = isRegex ? std::string(search) : QuoteRegexMetaCharsUtf8(search);
    return RegexFindLastEx(text, pattern, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, pos, len);
  }
  if (search.empty() || search.size() > text.size()) return false;
  const PlainFinder finder(text, search, matchCase);
  const std::size_t n = finder.Length();
  std::size_t maxStart = text.size() - n;
  for (;;) {
    const std::size_t at = finder.Last(maxStart);
    if (at == std::string_view::npos) return false;
    if (PassesWholeWords(text, at, n, wholeWordsFront, wholeWordsBack)) {
      pos = static_cast<std::int32_t>(at + 1);
      len = static_cast<std::int32_t>(n);
      return true;
    }
    // The next candidate must end before the rejected one begins.
    if (at < n) return false;
    maxStart = at - n;
  }
}

std::int32_t FindTextPos(std::string_view text, std::string_view search, bool matchCase, bool ignoreDiacritics,
                         bool wholeWordsFront, bool wholeWordsBack, bool isRegex, std::int32_t startPos) {
  std::int32_t pos = 0, len = 0;
  return FindTextFirst(text, search, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, isRegex, pos, len,
                       startPos)
             ? pos
             : 0;
}

bool TextMatchesFilter(std::string_view text, std::string_view search, bool isRegex, bool matchCase,
                       bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool matchStart,
                       bool matchEnd, bool matchWholeText) {
  if (matchWholeText) matchStart = matchEnd = false;
  std::string foldedText, foldedSearch;
  if (ignoreDiacritics) {
    foldedText = RemoveDiacritics(text);
    foldedSearch = RemoveDiacritics(search);
    text = foldedText;
    search = foldedSearch;
  }
  std::int32_t pos = 0, len = 0;
  const bool found = FindTextFirst(text, search, matchCase, false, wholeWordsFront, wholeWordsBack, isRegex, pos, len, 1);
  bool result = matchWholeText ? found && pos == 1 && static_cast<std::size_t>(len) == text.size()
                               : found && (pos == 1 || !matchStart);
  if (result && matchEnd) {
    result = FindTextLast(text, search, matchCase, false, wholeWordsFront, wholeWordsBack, isRegex, pos, len) &&
             static_cast<std::size_t>(pos) + static_cast<std::size_t>(len) - 1 == text.size();
  }
  return result;
}

bool TextMatchesAnyFilter(std::string_view text, bool isRegex, bool matchCase, const TStrArray& searches,
                          bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool matchStart,
                          bool matchEnd, bool matchWholeText) {
  for (const auto& s : searches) {
    if (s.empty()) continue;
    if (TextMatchesFilter(text, s, isRegex, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, matchStart,
                          matchEnd, matchWholeText))
      return true;
  }
  return false;
}

bool TextMatchesAllFilters(std::string_view text, bool isRegex, bool matchCase, const TStrArray& searches,
                           bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool matchStart,
                           bool matchEnd, bool matchWholeText) {
  for (const auto& s : searches) {
    if (s.empty()) continue;
    if (!TextMatchesFilter(text, s, isRegex, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, matchStart,
                           matchEnd, matchWholeText))
      return false;
  }
  return true;
}

std::string ReplaceTextCore(std::string_view text, std::string_view search, std::string_view replacement,
                            bool matchCase, bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack,
                            bool allOccurrences) {
  if (search.empty()) return std::string(text);
  const bool wholeWords = wholeWordsFront || wholeWordsBack;
  if (matchCase && !wholeWords && !ignoreDiacritics && search.size() == replacement.size()) {
    std::string out(text);
    std::size_t p = 0;
    for (;;) {
      p = FindBytes(text, search, p);
      if (p == std::string_view::npos) break;
      std::memcpy(out.data() + p, replacement.data(), replacement.size());
      if (!allOccurrences) break;
      p += replacement.size();
    }
    return out;
  }
  std::string t = matchCase ? std::string(text) : utf8::LowerCase(text);
  std::string s = matchCase ? std::string(search) : utf8::LowerCase(search);
  if (ignoreDiacritics) {
    t = RemoveDiacritics(t);
    s = RemoveDiacritics(s);
  }
  const std::size_t n = s.size();
  const std::size_t k = utf8::Length(s);
  std::string out;
  out.reserve(text.size());
  std::size_t ti = 0, o = 0, chunk = 0;
  while (ti < t.size()) {
    if (t.compare(ti, n, s) != 0) {
      ti += utf8::CodePointSize(t, ti);
      o += utf8::CodePointSize(text, o);
      continue;
    }
    // A candidate: its source span is the k characters from o.
    std::size_t spanEnd = o;
    for (std::size_t c = 0; c < k && spanEnd < text.size(); ++c) spanEnd += utf8::CodePointSize(text, spanEnd);
    if (wholeWords && !IsWholeWordAt(text, static_cast<std::int32_t>(o + 1), static_cast<std::int32_t>(spanEnd - o),
                                     wholeWordsFront, wholeWordsBack)) {
      out.append(text.substr(chunk, spanEnd - chunk));
    } else {
      out.append(text.substr(chunk, o - chunk));
      out.append(replacement);
    }
    ti += n;
    o = spanEnd;
    chunk = o;
    if (!allOccurrences) {
      out.append(text.substr(o));
      return out;
    }
  }
  out.append(text.substr(chunk));
  return out;
}

bool TextStartsWithEx(std::string_view text, std::string_view prefix, bool ignoreCase, bool ignoreDiacritics,
                      bool wholeWordsFront, bool wholeWordsBack) {
  if (prefix.empty()) return false;
  const bool wholeWords = wholeWordsFront || wholeWordsBack;
  std::string both;
  if (ignoreCase && wholeWords) {
    both = std::string(text) + std::string(prefix);
  }
  if (ignoreDiacritics || (ignoreCase && wholeWords && HasCaseLengthChangingChars(both))) {
    std::string t = ignoreCase ? utf8::LowerCase(text) : std::string(text);
    std::string p = ignoreCase ? utf8::LowerCase(prefix) : std::string(prefix);
    if (ignoreDiacritics) {
      t = RemoveDiacritics(t);
      p = RemoveDiacritics(p);
    }
    const std::u16string t16 = utf8::ToUtf16(t), p16 = utf8::ToUtf16(p);
    if (p16.empty() || t16.compare(0, p16.size(), p16) != 0) return false;
    return IsWholeWordAtWide(t16, 1, static_cast<std::int32_t>(p16.size()), wholeWordsFront, wholeWordsBack);
  }
  if (ignoreCase) {
    const std::string t = utf8::LowerCase(text), p = utf8::LowerCase(prefix);
    if (t.compare(0, p.size(), p) != 0) return false;
  } else if (text.substr(0, prefix.size()) != prefix) {
    return false;
  }
  return !wholeWords || IsWholeWordAt(text, 1, static_cast<std::int32_t>(prefix.size()), wholeWordsFront, wholeWordsBack);
}

bool TextEqualsEx(std::string_view first, std::string_view second, bool ignoreCase, bool ignoreDiacritics) {
  std::string a(first), b(second);
  if (ignoreDiacritics) {
    a = RemoveDiacritics(a);
    b = RemoveDiacritics(b);
  }
  if (ignoreCase) {
    a = utf8::LowerCase(a);
    b = utf8::LowerCase(b);
  }
  return a == b;
}

bool TextContainsEx(std::string_view text, std::string_view search, bool ignoreCase, bool ignoreDiacritics,
                    bool wholeWordsFront, bool wholeWordsBack) {
  std::string t = ignoreCase ? utf8::LowerCase(text) : std::string(text);
  std::string s = ignoreCase ? utf8::LowerCase(search) : std::string(search);
  if (ignoreDiacritics) {
    t = RemoveDiacritics(t);
    s = RemoveDiacritics(s);
  }
  std::size_t p = 0;
  for (;;) {
    p = FindBytes(t, s, p);
    if (p == std::string_view::npos) return false;
    if (PassesWholeWords(t, p, s.size(), wholeWordsFront, wholeWordsBack)) return true;
    ++p;
  }
}

}  // namespace orv
