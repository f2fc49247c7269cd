// Temporary stand-ins for the shared text and list routines of core/basic.h, used only
// until that header is available. Removed once it is.
#pragma once

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/types.h"
#include "platform/utf8.h"

namespace orv {

using TByteSet = std::bitset<256>;

namespace pending {
inline bool ParseInt(std::string_view s, int bits, std::int64_t& out) {
  out = 0;
  if (s.size() >= 256) return false;
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  int base = 10;
  if (i < s.size() && s[i] == '$') base = 16, ++i;
  else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) base = 16, i += 2;
  else if (i < s.size() && (s[i] == 'x' || s[i] == 'X')) base = 16, ++i;
  else if (i < s.size() && s[i] == '%') base = 2, ++i;
  else if (i < s.size() && s[i] == '&') base = 8, ++i;
  unsigned __int128 v = 0;
  int digits = 0;
  for (; i < s.size() && s[i] != '\0'; ++i) {
    int d;
    char c = s[i];
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    if (d >= base) return false;
    v = v * base + d;
    if (v > (unsigned __int128)1 << 64) return false;
    ++digits;
  }
  if (digits == 0) return false;
  if (base == 10) {
    unsigned __int128 lim = (unsigned __int128)1 << (bits - 1);
    if (v > lim || (!neg && v == lim)) return false;
    out = neg ? -(std::int64_t)(std::uint64_t)(v - 1) - 1 : (std::int64_t)(std::uint64_t)v;
    if (neg && v == 0) out = 0;
    return true;
  }
  if (v >> bits) return false;
  std::uint64_t u = (std::uint64_t)v;
  if (bits == 32) out = (std::int32_t)(std::uint32_t)u; else out = (std::int64_t)u;
  if (neg) out = bits == 32 ? (std::int32_t)(0u - (std::uint32_t)out) : (std::int64_t)(0ull - (std::uint64_t)out);
  return true;
}
}  // namespace pending

inline bool TryStrToIntStrict(std::string_view s, std::int32_t& v) {
  std::int64_t x;
  bool ok = !s.empty() && pending::ParseInt(s, 32, x);
  v = ok ? (std::int32_t)x : 0;
  return ok;
}
inline bool IsIntegerStr(std::string_view s) { std::int32_t v; return TryStrToIntStrict(s, v); }
inline bool TryStrToInt64Strict(std::string_view s, std::int64_t& v) {
  bool ok = !s.empty() && pending::ParseInt(s, 64, v);
  if (!ok) v = 0;
  return ok;
}
inline bool TryStrToFloatAnySep(std::string_view s, Extended& v) {
  std::string t(s);
  while (!t.empty() && (unsigned char)t.back() <= 32) t.pop_back();
  std::size_t a = 0;
  while (a < t.size() && (unsigned char)t[a] <= 32) ++a;
  t = t.substr(a);
  std::replace(t.begin(), t.end(), ',', '.');
  v = 0;
  if (t.empty()) return false;
  std::size_t i = 0;
  if (t[i] == '+' || t[i] == '-') ++i;
  bool any = false, dot = false;
  std::size_t j = i;
  for (; j < t.size(); ++j) {
    if (t[j] >= '0' && t[j] <= '9') any = true;
    else if (t[j] == '.' && !dot) dot = true;
    else break;
  }
  if (!any) {
    std::string rest = t.substr(i);
    for (auto& c : rest) c = (char)std::tolower((unsigned char)c);
    if (rest == "inf") { v = t[0] == '-' ? -HUGE_VALL : HUGE_VALL; return true; }
    return false;
  }
  if (j < t.size()) {
    if (t[j] != 'e' && t[j] != 'E') return false;
    std::size_t k = j + 1;
    if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
    if (k >= t.size()) return false;
    for (; k < t.size(); ++k) if (t[k] < '0' || t[k] > '9') return false;
  }
  v = std::strtold(t.c_str(), nullptr);
  return true;
}
inline std::string KeepDigits(std::string_view s) {
  std::string r;
  for (char c : s) if (c >= '0' && c <= '9') r += c;
  return r;
}
inline bool IsCombiningMark(std::uint32_t cp) {
  if (cp < 0x300) return false;
  return (cp <= 0x36F) || (cp >= 0xBBE && cp <= 0xBC2) || (cp >= 0x1AB0 && cp <= 0x1AFF) ||
         (cp >= 0x1DC0 && cp <= 0x1DFF) || (cp >= 0x20D0 && cp <= 0x20FF) || (cp >= 0x2DE0 && cp <= 0x2DFF) ||
         (cp >= 0xFE20 && cp <= 0xFE2F) || cp == 0x3099 || cp == 0x309A;
}
inline bool IsPlainAsciiText(std::string_view s) {
  for (unsigned char c : s)
    if (!((c >= 32 && c <= 127) || (c >= 9 && c <= 13) || c == 21 || c == 26)) return false;
  return true;
}
inline std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view repl) {
  if (find.empty()) return std::string(text);
  std::string r;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, find.size(), find) == 0 && i + find.size() <= text.size()) {
      r += repl;
      i += find.size();
    } else {
      r += text[i++];
    }
  }
  return r;
}
inline std::string ReplaceAllEx(std::string_view text, std::string_view find, std::string_view repl, bool cs) {
  if (find.empty()) return std::string(text);
  std::string ct = cs ? std::string(text) : utf8::LowerCase(text);
  std::string cf = cs ? std::string(find) : utf8::LowerCase(find);
  std::size_t k = utf8::Length(cf);
  std::string r;
  std::size_t pc = 0, pg = 0, mark = 0;
  while (pc < ct.size()) {
    if (ct.compare(pc, cf.size(), cf) == 0 && pc + cf.size() <= ct.size()) {
      r.append(text.substr(mark, pg - mark));
      r += repl;
      pc += cf.size();
      for (std::size_t n = 0; n < k && pg < text.size(); ++n) pg += utf8::CodePointSize(text, pg);
      mark = pg;
    } else {
      pc += utf8::CodePointSize(ct, pc);
      if (pg < text.size()) pg += utf8::CodePointSize(text, pg);
    }
  }
  if (mark < text.size()) r.append(text.substr(mark));
  return r;
}
inline std::int32_t IndexOfStrInArray(std::string_view s, bool exact, bool ignoreCase, const TStrArray& list,
                                      bool alsoReverse) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (exact && list[i] == s) return (std::int32_t)i;
  return -1;
}
inline std::int32_t IndexOfInt(std::int32_t v, const TIntArray& list) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == v) return (std::int32_t)i;
  return -1;
}
inline std::int32_t SplitString(TStrArray& list, std::string_view sep, std::string_view text) {
  if (text.empty() || sep.empty()) { list.emplace_back(text); return (std::int32_t)list.size() - 1; }
  std::size_t start = 0;
  for (;;) {
    std::size_t p = text.find(sep, start);
    if (p == std::string_view::npos) break;
    list.emplace_back(text.substr(start, p - start));
    start = p + sep.size();
  }
  list.emplace_back(text.substr(start));
  return (std::int32_t)list.size();
}
inline std::int32_t SplitLines(TStrArray& list, std::string_view text) {
  if (text.find("\r\n") != std::string_view::npos) return SplitString(list, "\r\n", text);
  if (text.find('\n') != std::string_view::npos) return SplitString(list, "\n", text);
  return SplitString(list, "\r", text);
}
inline std::int32_t SplitStringByCharSet(TStrArray& list, const TByteSet& set, std::string_view text) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (set.test((unsigned char)text[i])) { list.emplace_back(text.substr(start, i - start)); start = i + 1; }
  list.emplace_back(text.substr(start));
  return (std::int32_t)list.size();
}
inline std::int32_t SplitCharacters(TStrArray& list, std::string_view text, bool keepMarks) {
  std::int32_t n = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto cp = utf8::Decode(text, pos);
    if (cp.value == 0) break;
    std::string e = utf8::Encode(cp.value);
    if (e.empty()) break;
    if (keepMarks && cp.value > 0x2FF && IsCombiningMark(cp.value) && n > 0) list.back() += e;
    else { list.push_back(e); ++n; }
    pos += cp.size;
  }
  return n;
}
inline std::int32_t StrToCodePoints(TIntArray& list, std::string_view text) {
  std::int32_t n = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto cp = utf8::Decode(text, pos);
    if (cp.value == 0) break;
    list.push_back((std::int32_t)cp.value);
    ++n;
    pos += cp.size;
  }
  return n;
}
inline void SortIntArray(TIntArray& list) { std::sort(list.begin(), list.end()); }
inline TIntArray UniqueIntArray(const TIntArray& values) {
  TIntArray out;
  if (values.size() < 75) {
    for (auto v : values)
      if (IndexOfInt(v, out) < 0) out.push_back(v);
    return out;
  }
  TIntArray s = values;
  SortIntArray(s);
  for (std::size_t i = 0; i < s.size(); ++i)
    if (i == 0 || s[i] != s[i - 1]) out.push_back(s[i]);
  return out;
}
inline void SplitIntoChunks(std::string_view text, TStrArray& list, std::int32_t n) {
  std::size_t len = utf8::Length(text);
  std::size_t w = n < 0 ? -(std::int64_t)n : n;
  if (n == 0 || w >= len) { list.emplace_back(text); return; }
  std::size_t r = n < 0 ? len % w : 0;
  if (r > 0) list.emplace_back(utf8::Copy(text, 0, r));
  for (std::size_t k = 0; k <= len / w; ++k) {
    auto c = utf8::Copy(text, r + k * w, w);
    if (!c.empty()) list.emplace_back(c);
  }
}

}  // namespace orv
