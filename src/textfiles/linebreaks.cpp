#include "textfiles/linebreaks.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <span>

#include "core/primitives.h"
#include "core/split.h"
#include "core/text_kernels.h"
#include "core/textshape.h"
#include "textfiles/detail/file_io.h"

namespace orv {
namespace {

constexpr std::string_view kCrLf = "\r\n";

struct LineBreakRow {
  LineBreakId id;
  std::string_view keyword;
  std::string_view friendly;
  std::string_view plain;
  std::string_view chars;
};

// Ids 1, 2, 3 and 5 have no characters of their own and stand for CRLF.
constexpr std::array<LineBreakRow, 22> kLineBreakRows{{
    {1, "unknown", "Unknown", "UNKOWN", kCrLf},
    {2, "auto", "Auto Detect", "AUTO", kCrLf},
    {3, "keep", "Keep", "KEEP", kCrLf},
    {4, "system", "System", "SYSTEM", "\n"},
    {5, "binary", "BINARY", "BINARY", kCrLf},
    {6, "rnl", "RNL - EBCDIC Require New Line (U+0006)", {}, "\x06"},
    {7, "nochar", "No Linebreak Character", "NO LINEBREAK", ""},
    {9, "tab", "TAB - Horizontal Tab (U+0009)", {}, "\t"},
    {10, "lf", "LF - Unix, Linux, macOS, Mac OS X, Android, AmigaOS, BSD (U+000A)", {}, "\n"},
    {11, "vt", "VT - Vertical Tab (U+000B)", {}, "\x0B"},
    {12, "ff", "FF - Unicode Form Feed (U+000C)", {}, "\x0C"},
    {13, "cr", "CR - Classic Mac OS, Apple II, Commodore C64, OS-9 (U+000D)", {}, "\r"},
    {21, "nl", "NL - EBCDIC New Line - IBM Mainframe Systems (U+0015)", {}, "\x15"},
    {29, "gs", "GS - Group Separator (U+001D)", {}, "\x1D"},
    {30, "rs", "RS - Record Separator (U+001E)", {}, "\x1E"},
    {31, "us", "US - Unit Separator (U+001F)", {}, "\x1F"},
    {37, "lf_ebcdic", "LF - EBCDIC Line Feed (U+0025)", {}, "\x25"},
    {85, "nel", "NEL - Unicode Next Line (U+0085)", {}, "\xC2\x85"},
    {155, "eol", "EOL - ATASCII End Of Line (U+009B)", {}, "\x9B"},
    {1310, "crlf", "CRLF - Windows, DOS, OS/2, CP/M, Symbian, Palm, Atari (U+000D + U+000A)", {}, kCrLf},
    {2028, "ls", "LS - Unicode Line Separator (U+2028)", {}, "\xE2\x80\xA8"},
    {2029, "ps", "PS - Unicode Paragraph Separator (U+2029)", {}, "\xE2\x80\xA9"},
}};

constexpr bool RowsAscending() {
  for (std::size_t i = 1; i < kLineBreakRows.size(); ++i)
    if (kLineBreakRows[i - 1].id >= kLineBreakRows[i].id) return false;
  return true;
}
static_assert(RowsAscending(), "line-break rows are looked up in id order");

const LineBreakRow* FindLineBreakRow(LineBreakId id) noexcept {
  for (const LineBreakRow& row : kLineBreakRows)
    if (row.id == id) return &row;
  return nullptr;
}

// The order in which LineBreakCharsToId compares characters.
constexpr LineBreakId kCharsOrder[] = {2029, 2028, 85, 155, 37, 31, 30, 29, 21, 1310, 13, 12, 11, 10, 9, 6};

struct LineBreakKeyId {
  std::string_view key;
  LineBreakId id;
};

constexpr LineBreakKeyId kKeyReaderKeys[] = {
    {"vt", 11},   {"us", 31},        {"unknown", 1}, {"tab", 9},   {"system", 4},      {"rs", 30},
    {"rnl", 6},   {"ps", 2029},      {"nl", 21},     {"nel", 85},  {"ls", 2028},       {"lf_ebcdic", 37},
    {"lf", 10},   {"keep", 3},       {"gs", 29},     {"ff", 12},   {"eol", 155},       {"crlf", 1310},
    {"cr", 13},   {"binary", 5},     {"autodetect", 2}, {"auto", 2},
};

constexpr LineBreakKeyId kParamKeywords[] = {
    {"vt", 11},   {"us", 31},   {"tab", 9},    {"system", 4}, {"rs", 30},         {"rnl", 6},   {"ps", 2029},
    {"nochar", 7}, {"nl", 21},  {"nel", 85},   {"ls", 2028},  {"lf_ebcdic", 37},  {"lf", 10},   {"keep", 3},
    {"gs", 29},   {"ff", 12},   {"eol", 155},  {"crlf", 1310}, {"cr", 13},        {"auto", 2},  {"%tab%", 9},
};

constexpr LineBreakKeyId kParamPrefixes[] = {
    {"fixedlength-", kLineBreakFixedLength}, {"customstrs-", kLineBreakCustomStrs},
    {"customstr-", kLineBreakCustomStr},     {"customcps-", kLineBreakCustomCps},
    {"customcp-", kLineBreakCustomCp},
};

// Longest keyword or prefix: longer texts can never match and are not copied.
constexpr std::size_t kMaxKeyLength = 12;

LineBreakId LookUpKey(std::string_view key, std::span<const LineBreakKeyId> table, LineBreakId def) noexcept {
  if (key.size() > kMaxKeyLength) return def;
  for (const LineBreakKeyId& entry : table)
    if (EqualsIgnoreAsciiCase(key, entry.key)) return entry.id;
  return def;
}

// A decimal integer with an optional sign that fits 32 bits; 0 for anything else.
std::int32_t LineBreakDecimalOrZero(std::string_view text) noexcept {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return (ec == std::errc() && ptr == end && !text.empty()) ? value : 0;
}

const char* FindByte(const char* begin, const char* end, char byte) noexcept {
  return static_cast<const char*>(std::memchr(begin, byte, static_cast<std::size_t>(end - begin)));
}

// The first occurrence of from (not empty) in [begin, end), or nullptr.
const char* FindSeparator(const char* begin, const char* end, std::string_view from) noexcept {
  const std::size_t m = from.size();
  if (m == 1) return FindByte(begin, end, from[0]);
  while (static_cast<std::size_t>(end - begin) >= m) {
    const char* hit = kernels::FindByteOrPair(begin, end, from[0], from[1], true);
    if (hit == nullptr || static_cast<std::size_t>(end - hit) < m) return nullptr;
    if (std::memcmp(hit + 2, from.data() + 2, m - 2) == 0) return hit;
    begin = hit + 1;
  }
  return nullptr;
}

// Replacements longer than this go the plain way rather than through the scratch buffer.
constexpr std::size_t kMaxScratchReplacement = 1024;

// Appends [p, stop) with every occurrence of from that starts before stop (and ends by end)
// replaced by to, through a scratch buffer in the cache; returns where the copy ended (stop,
// or the end of an occurrence that crosses it).
const char* ReplaceThroughScratch(const char* p, const char* stop, const char* end, std::string_view from,
                                  std::string_view to, std::string& out, std::int64_t& count) {
  constexpr std::size_t kScratch = 1 << 16;
  char scratch[kScratch + 2 * kMaxScratchReplacement + kernels::kKernelSlack];
  // A slice of s bytes gives at most s * max(1, to.size()) bytes, and one replacement more.
  const std::size_t slice = kScratch / std::max<std::size_t>(1, to.size());
  while (p < stop) {
    const char* sliceStop = static_cast<std::size_t>(stop - p) > slice ? p + slice : stop;
    char* w = scratch;
    p = kernels::ReplaceSeparators(p, sliceStop, end, from, to, w, count);
    out.append(scratch, static_cast<std::size_t>(w - scratch));
  }
  return p;
}

// Appends text[start, stop) with every occurrence of from replaced by to; returns the count.
std::int64_t ReplaceInto(const char* start, const char* stop, std::string_view from, std::string_view to,
                         std::string& out) {
  std::int64_t count = 0;
  const char* p = start;
  if (to.size() <= kMaxScratchReplacement) {
    ReplaceThroughScratch(p, stop, stop, from, to, out, count);
    return count;
  }
  while (const char* hit = FindSeparator(p, stop, from)) {
    out.append(p, static_cast<std::size_t>(hit - p));
    out.append(to);
    p = hit + from.size();
    ++count;
  }
  out.append(p, static_cast<std::size_t>(stop - p));
  return count;
}

// The number of bytes equal to byte. Blocks of 255 bytes are counted in 8-bit lanes, which
// the compiler turns into vector compares.
std::size_t CountByte(std::string_view text, char byte) noexcept {
  std::size_t count = 0;
  const char* p = text.data();
  std::size_t n = text.size();
  while (n > 0) {
    const std::size_t block = n < 255 ? n : 255;
    std::uint8_t lane = 0;
    for (std::size_t i = 0; i < block; ++i) lane = static_cast<std::uint8_t>(lane + (p[i] == byte));
    count += lane;
    p += block;
    n -= block;
  }
  return count;
}

// Occurrences of from (not empty) found left to right without overlap.
std::size_t CountSeparators(std::string_view text, std::string_view from) noexcept {
  std::size_t count = 0;
  if (from.size() == 1) return CountByte(text, from[0]);
  const char* p = text.data();
  const char* end = p + text.size();
  while (const char* hit = FindSeparator(p, end, from)) {
    ++count;
    p = hit + from.size();
  }
  return count;
}

// The converted size: exact when the text grows, so that one reservation of the right size
// serves the whole conversion; the text's own size when it shrinks.
std::size_t ConvertedSize(std::string_view text, std::string_view from, std::string_view to) noexcept {
  if (to.size() <= from.size()) return text.size();
  return text.size() + CountSeparators(text, from) * (to.size() - from.size());
}

}  // namespace

std::string_view LineBreakIdToChars(LineBreakId id) noexcept {
  if (id == kLineBreakFixedLength) return {};
  const LineBreakRow* row = FindLineBreakRow(id);
  return row != nullptr ? row->chars : kCrLf;
}

LineBreakId LineBreakCharsToId(std::string_view chars, LineBreakId def) noexcept {
  if (chars.empty()) return kLineBreakNoChar;
  for (LineBreakId id : kCharsOrder)
    if (chars == FindLineBreakRow(id)->chars) return id;
  return def;
}

LineBreakId DetectLineBreakInText(std::string_view text) noexcept {
  if (text.empty()) return kLineBreakUnknown;
  const char* end = text.data() + text.size();
  // One search for every kind at once. A byte below 0x80 never belongs to a longer UTF-8
  // sequence and neither C2 nor E2 is a continuation byte, so the byte forms are found
  // exactly where decoding the text would give the character. After each find only the kinds
  // that outrank it are looked for, from there on: none of them came before it.
  using namespace kernels;
  unsigned kinds = kFindCr | kFindLf | kFindNl | kFindFf | kFindNel | kFindLs | kFindPs | kFindVt;
  LineBreakId best = kLineBreakUnknown;
  const char* p = text.data();
  while (const char* hit = FindLineBreakChar(p, end, kinds)) {
    switch (static_cast<unsigned char>(*hit)) {
      case '\r':
      case '\n':
        // CR LF wins wherever it is, then LF, then CR; no CR comes before hit.
        if (FindByteOrPair(hit, end, '\r', '\n', true) != nullptr) return kLineBreakCrLf;
        if (*hit == '\n' || FindByte(hit, end, '\n') != nullptr) return kLineBreakLf;
        return kLineBreakCr;
      case 0x15: best = kLineBreakNl, kinds = kFindCr | kFindLf; break;
      case 0x0C: best = kLineBreakFf, kinds = kFindCr | kFindLf | kFindNl; break;
      case 0xC2: best = kLineBreakNel, kinds = kFindCr | kFindLf | kFindNl | kFindFf; break;
      case 0xE2:
        if (hit[2] == '\xA8') {
          best = kLineBreakLs, kinds = kFindCr | kFindLf | kFindNl | kFindFf | kFindNel;
        } else {
          best = kLineBreakPs, kinds = kFindCr | kFindLf | kFindNl | kFindFf | kFindNel | kFindLs;
        }
        break;
      default:
        best = kLineBreakVt, kinds = kFindCr | kFindLf | kFindNl | kFindFf | kFindNel | kFindLs | kFindPs;
        break;
    }
    p = hit + 1;
  }
  return best;
}

std::string_view GetTextLineBreakChars(std::string_view text) noexcept {
  return LineBreakIdToChars(DetectLineBreakInText(text));
}

std::int32_t SplitTextByOwnLineBreak(TStrArray& lines, std::string_view text) {
  return SplitString(lines, GetTextLineBreakChars(text), text);
}

std::int64_t CountLineBreaks(std::string_view text, LineBreakId id) noexcept {
  const std::string_view chars = LineBreakIdToChars(id);
  if (chars.empty() || text.size() < chars.size()) return 0;
  if (chars.size() == 1) return static_cast<std::int64_t>(CountByte(text, chars[0]));
  std::int64_t count = 0;
  const char* p = text.data();
  const char* end = p + text.size();
  // The next search starts one byte after the start of the previous occurrence.
  while (const char* hit = FindSeparator(p, end, chars)) {
    ++count;
    p = hit + 1;
  }
  return count;
}

bool IsRealLineBreakId(LineBreakId id) noexcept {
  switch (id) {
    case 4: case 6: case 10: case 11: case 12: case 13: case 21: case 29: case 30: case 31: case 37: case 85:
    case 155: case 1310: case 2028: case 2029:
      return true;
    default:
      return false;
  }
}

std::string GetLineBreakDisplayName(std::int32_t id, bool friendly) {
  const LineBreakRow* row = id > 0 ? FindLineBreakRow(static_cast<LineBreakId>(id)) : nullptr;
  if (row == nullptr) row = FindLineBreakRow(kLineBreakUnknown);
  if (friendly || row->plain.empty()) return std::string(row->friendly);
  return std::string(row->plain);
}

std::string_view GetLineBreakKeyword(LineBreakId id) noexcept {
  const LineBreakRow* row = FindLineBreakRow(id);
  return row != nullptr ? row->keyword : FindLineBreakRow(kLineBreakUnknown)->keyword;
}

LineBreakId LineBreakKeyToId(std::string_view key, LineBreakId def) noexcept {
  return LookUpKey(TrimBlanksView(key), kKeyReaderKeys, def);
}

void GetLineBreakIdList(bool extended, TIntArray& ids) {
  ids = {1310, 10, 13};
  if (extended) ids.insert(ids.end(), {21, 6, 37, 155, 29, 30, 31, 12, 85, 2028, 2029, 11});
}

bool ParseLineBreakParamStr(std::string_view s, LineBreakId& id, std::string& customStr, std::int32_t& customInt) {
  id = kLineBreakUnknown;
  customStr.clear();
  customInt = 0;
  const LineBreakId keyword = LookUpKey(TrimBlanksView(s), kParamKeywords, 0);
  if (keyword != 0) {
    id = keyword;
    return true;
  }
  const std::size_t dash = s.find('-');
  if (dash == std::string_view::npos) return false;
  const std::string_view prefix = s.substr(0, dash + 1);
  const std::string_view value = s.substr(dash + 1);
  const LineBreakId form = LookUpKey(prefix, kParamPrefixes, 0);
  if (form == 0) return false;
  id = form;
  if (form == kLineBreakFixedLength)
    customInt = LineBreakDecimalOrZero(value);
  else
    customStr.assign(value);
  return true;
}

bool FormatLineBreakParamStr(LineBreakId id, std::string_view customStr, std::int32_t customInt, std::string& s) {
  s.clear();
  for (const LineBreakKeyId& prefix : kParamPrefixes) {
    if (prefix.id != id) continue;
    s.assign(prefix.key);
    if (id == kLineBreakFixedLength)
      s += std::to_string(customInt);
    else
      s.append(customStr);
    return true;
  }
  if (id == kLineBreakUnknown || id == kLineBreakBinary) return false;
  const LineBreakRow* row = FindLineBreakRow(id);
  if (row == nullptr) return false;
  s.assign(row->keyword);
  return true;
}

void GetLineBreakParamItems(bool autoDetect, bool keep, bool system, bool standard, bool extended, bool tab,
                            bool customStr, bool customStrs, bool customCp, bool customCps, bool fixedLength,
                            bool noChar, TLineBreakParamArray& items) {
  items.clear();
  auto addFixed = [&items](LineBreakId id) {
    items.push_back({id, std::string(GetLineBreakKeyword(id)), GetLineBreakDisplayName(static_cast<std::int32_t>(id), false),
                     false});
  };
  auto addValue = [&items](LineBreakId id, std::string_view key, std::string_view caption) {
    items.push_back({id, std::string(key), std::string(caption), true});
  };
  if (autoDetect) addFixed(kLineBreakAuto);
  if (keep) addFixed(kLineBreakKeep);
  if (system) addFixed(kLineBreakSystem);
  if (standard)
    for (LineBreakId id : {kLineBreakCrLf, kLineBreakLf, kLineBreakCr}) addFixed(id);
  if (extended)
    for (LineBreakId id : {21u, 6u, 37u, 155u, 29u, 30u, 31u, 12u, 85u, 2028u, 2029u, 11u}) addFixed(id);
  if (tab) items.push_back({kLineBreakTab, "tab", "Tab", false});
  if (customStr) addValue(kLineBreakCustomStr, "customstr-", "Custom String");
  if (customCp) addValue(kLineBreakCustomCp, "customcp-", "Code Point(s)");
  if (customStrs) addValue(kLineBreakCustomStrs, "customstrs-", "Custom Strings");
  if (customCps) addValue(kLineBreakCustomCps, "customcps-", "Code Points");
  if (fixedLength) addValue(kLineBreakFixedLength, "fixedlength-", "Fixed Line Length");
  if (noChar) items.push_back({kLineBreakNoChar, "nochar", "No Linebreak Character", false});
}

std::string ConvertLineBreaks(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty() || text.empty()) return std::string(text);
  std::string out;
  textfiles::detail::ReserveLarge(out, ConvertedSize(text, from, to));
  ReplaceInto(text.data(), text.data() + text.size(), from, to, out);
  return out;
}

TLineBreakConverter::TLineBreakConverter(std::string_view from, std::string_view to) : from_(from), to_(to) {}

void TLineBreakConverter::Feed(std::string_view piece, std::string& out) {
  if (from_.empty()) {
    out.append(piece);
    return;
  }
  const std::size_t m = from_.size();
  std::size_t start = 0;
  if (!pending_.empty()) {
    // The held-back bytes may begin a line break that the piece completes. Try every start
    // inside them, leftmost first, as a scan of the joined text would.
    const std::size_t k = pending_.size();
    bool settled = false;
    for (std::size_t i = 0; i < k && !settled; ++i) {
      const std::string_view head = std::string_view(pending_).substr(i);
      if (std::string_view(from_).substr(0, head.size()) != head) continue;
      const std::size_t need = m - head.size();
      const std::size_t have = std::min(need, piece.size());
      if (std::string_view(from_).substr(head.size(), have) != piece.substr(0, have)) continue;
      out.append(pending_, 0, i);
      if (have < need) {
        // Still a prefix of the line break: keep holding it back.
        pending_ = std::string(head) + std::string(piece);
        return;
      }
      out.append(to_);
      ++replaced_;
      start = need;
      settled = true;
    }
    if (!settled) out.append(pending_);
    pending_.clear();
  }
  // Line breaks that lie wholly inside the piece come first: one that the end of the piece
  // cuts cannot start before them. What remains may begin such a cut line break.
  const char* begin = piece.data();
  const char* stop = begin + piece.size();
  const char* p = begin + start;
  if (to_.size() <= kMaxScratchReplacement) {
    // Every whole occurrence starts before the last m - 1 bytes.
    const std::size_t cut = std::max(start, piece.size() >= m - 1 ? piece.size() - (m - 1) : std::size_t{0});
    p = ReplaceThroughScratch(p, begin + cut, stop, from_, to_, out, replaced_);
  } else {
    while (const char* hit = FindSeparator(p, stop, from_)) {
      out.append(p, static_cast<std::size_t>(hit - p));
      out.append(to_);
      ++replaced_;
      p = hit + m;
    }
  }
  const std::size_t done = static_cast<std::size_t>(p - begin);
  std::size_t tail = piece.size();
  for (std::size_t j = std::max(done, piece.size() >= m ? piece.size() - (m - 1) : std::size_t{0}); j < piece.size();
       ++j) {
    if (std::string_view(from_).substr(0, piece.size() - j) == piece.substr(j)) {
      tail = j;
      break;
    }
  }
  out.append(p, tail - done);
  pending_.assign(piece.substr(tail));
}

void TLineBreakConverter::Finish(std::string& out) {
  out.append(pending_);
  pending_.clear();
}

}  // namespace orv
