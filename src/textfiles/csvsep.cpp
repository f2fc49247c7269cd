#include "textfiles/csvsep.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "core/paths.h"
#include "core/primitives.h"

namespace orv {
namespace {

struct CsvRow {
  CsvSeparatorId id;
  std::string_view keyword;  // the prefix for the value forms
  std::string_view caption;
  std::string_view chars;  // fixed characters; empty where they depend on the system or a value
};

constexpr std::array<CsvRow, 17> kRows{{
    {1, "auto", "Auto Detect", ""},
    {2, "keep", "Keep", ""},
    {10, "system", "System", ""},
    {11, "comma", "Comma", ","},
    {12, "semicolon", "Semicolon", ";"},
    {13, "pipe", "Pipe", "|"},
    {14, "hyphen", "Hyphen", "-"},
    {15, "space", "Space", " "},
    {16, "tab", "Tab", "\t"},
    {17, "nochar", "No Char", ""},
    {20, "squote", "Single Quote", "'"},
    {21, "dquote", "Double Quote", "\""},
    {30, "customstr-", "Custom String", ""},
    {31, "customstrs-", "Custom Strings", ""},
    {32, "customcp-", "Custom Code Point", ""},
    {33, "customcps-", "Custom Code Points", ""},
    {40, "fixedlength-", "Fixed Field Length", ""},
}};

const CsvRow* FindRow(CsvSeparatorId id) noexcept {
  for (const CsvRow& row : kRows)
    if (row.id == id) return &row;
  return nullptr;
}

bool IsValueForm(CsvSeparatorId id) noexcept { return (id >= 30 && id <= 33) || id == 40; }

struct KeyId {
  std::string_view key;
  CsvSeparatorId id;
};

constexpr KeyId kKeywords[] = {
    {"tab", 16},  {"system", 10}, {"squote", 20}, {"space", 15}, {"semicolon", 12}, {"pipe", 13}, {"nochar", 17},
    {"keep", 2},  {"hyphen", 14}, {"dquote", 21}, {"comma", 11}, {"auto", 1},       {"%tab%", 16},
};
constexpr KeyId kPrefixes[] = {
    {"fixedlength-", 40}, {"customstrs-", 31}, {"customstr-", 30}, {"customcps-", 33}, {"customcp-", 32},
};

std::int32_t DecimalOrZero(std::string_view text) noexcept {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return (ec == std::errc() && ptr == end && !text.empty()) ? value : 0;
}

// The separators that the scans match, with the first of the list that matches winning.
class SeparatorList {
 public:
  SeparatorList() = default;
  // Two or more candidates are used; one candidate becomes the value; otherwise the value
  // alone when it is not empty.
  SeparatorList(std::string& value, const TStrArray& candidates) {
    if (candidates.size() >= 2) {
      list_ = candidates;
    } else {
      if (candidates.size() == 1) value = candidates[0];
      if (!value.empty()) list_.push_back(value);
    }
  }
  explicit SeparatorList(TStrArray list) : list_(std::move(list)) {}

  // Length of the first entry that matches at pos (the whole entry within the text); 0.
  std::size_t MatchAt(std::string_view text, std::size_t pos) const noexcept {
    for (const std::string& entry : list_) {
      if (entry.empty() || entry.size() > text.size() - pos) continue;
      if (std::memcmp(text.data() + pos, entry.data(), entry.size()) == 0) return entry.size();
    }
    return 0;
  }

 private:
  TStrArray list_;
};

bool MatchesAt(std::string_view text, std::size_t pos, std::string_view what) noexcept {
  return !what.empty() && what.size() <= text.size() - pos && text.compare(pos, what.size(), what) == 0;
}

// Checks every 500th position (1-based) of a scan; a scan that jumps over separators of
// several bytes still passes each check once.
class CheckPoints {
 public:
  // True when the scan has reached the next check point at byte offset pos.
  bool Reached(std::size_t pos) noexcept {
    if (pos + 1 < next_) return false;
    while (next_ <= pos + 1) next_ += 500;
    return true;
  }

 private:
  std::size_t next_ = 500;
};

// The quoted stretches of a scan as the table parsers read them: a quote opens quoting only
// at the start of a field, or right after the closing quote of a quoted field (a doubled
// quote); anywhere else it is a character of the field.
class CsvQuoteTracker {
 public:
  bool InQuotes() const noexcept { return inQuotes_; }
  // At a quote of size bytes at pos: true when it opens or closes quoting.
  bool Toggles(std::size_t pos, std::size_t size, bool atFieldStart) noexcept {
    if (inQuotes_) {
      inQuotes_ = false;
      closedEnd_ = pos + size;
      return true;
    }
    if (atFieldStart || closedEnd_ == pos) {
      inQuotes_ = true;
      return true;
    }
    return false;
  }

 private:
  bool inQuotes_ = false;
  std::size_t closedEnd_ = std::string_view::npos;  // where the last closing quote ended
};

// Whether every q of the text belongs to a field enclosed in q as a whole: a field that
// begins with q ends with its closing q (doubled ones inside), and no other field holds q.
bool QuoteEnclosesWholeFields(std::string_view text, char q, const SeparatorList& fields,
                              const SeparatorList& lineBreaks) {
  const std::size_t n = text.size();
  const auto separatorAt = [&](std::size_t pos) -> std::size_t {
    const std::size_t length = fields.MatchAt(text, pos);
    return length > 0 ? length : lineBreaks.MatchAt(text, pos);
  };
  std::size_t pos = 0;
  while (pos < n) {
    if (text[pos] == q) {
      std::size_t i = pos + 1;
      for (;;) {
        i = text.find(q, i);
        if (i == std::string_view::npos) return false;  // never closed
        if (i + 1 < n && text[i + 1] == q) {
          i += 2;
          continue;
        }
        break;
      }
      pos = i + 1;
      if (pos == n) return true;
      const std::size_t length = separatorAt(pos);
      if (length == 0) return false;  // more text after the closing quote
      pos += length;
      continue;
    }
    for (;;) {
      if (pos >= n) return true;
      const std::size_t length = separatorAt(pos);
      if (length > 0) {
        pos += length;
        break;
      }
      if (text[pos] == q) return false;  // a quote inside an unquoted field
      ++pos;
    }
  }
  return true;
}

// Decides the quote character by the counters of quotes next to separators (step 3).
void GuessQuote(std::string_view text, bool detectLineBreak, bool detectFieldSeparator, const SeparatorList& fields,
                const SeparatorList& lineBreaks, std::string& quote) {
  const SeparatorList commonFields(TStrArray{",", ";", "|"});
  const SeparatorList anyLineBreak(TStrArray{"\n", "\r"});
  const SeparatorList& fieldList = detectFieldSeparator ? commonFields : fields;
  const SeparatorList& lineList = detectLineBreak ? anyLineBreak : lineBreaks;
  std::int32_t singleAfter = 0, doubleAfter = 0, singleBefore = 0, doubleBefore = 0;
  bool afterSeparator = true;  // the start of the text counts as a separator
  char quoteBefore = 0;        // the quote that the byte before the current one was
  bool stopAtSeparator = false, stopped = false;
  std::size_t lastScanned = 0;
  CheckPoints checks;
  const std::size_t n = text.size();
  for (std::size_t pos = 0; pos < n;) {
    if (checks.Reached(pos) && singleAfter + doubleAfter + singleBefore + doubleBefore > 100) stopAtSeparator = true;
    const char b = text[pos];
    if (b == '"' || b == '\'') {
      if (afterSeparator) ++(b == '"' ? doubleAfter : singleAfter);
      quoteBefore = b;
      afterSeparator = false;
      lastScanned = pos++;
      continue;
    }
    std::size_t length = fieldList.MatchAt(text, pos);
    if (length == 0) length = lineList.MatchAt(text, pos);
    if (length > 0) {
      if (quoteBefore != 0) ++(quoteBefore == '"' ? doubleBefore : singleBefore);
      afterSeparator = true;
      quoteBefore = 0;
      lastScanned = pos + length - 1;
      pos += length;
      if (stopAtSeparator) {
        stopped = true;
        break;
      }
      continue;
    }
    afterSeparator = false;
    quoteBefore = 0;
    lastScanned = pos++;
  }
  // The end of the text counts as a separator.
  if (!stopped && quoteBefore != 0) ++(quoteBefore == '"' ? doubleBefore : singleBefore);
  if (singleAfter <= 0 || singleBefore <= 0) return;
  if (singleAfter == doubleAfter && singleBefore == doubleBefore) {
    // A tie: the last byte scanned and the first byte of the text count once more.
    if (text[lastScanned] == '"') ++doubleBefore;
    if (text[lastScanned] == '\'') ++singleBefore;
    if (text[0] == '"') ++doubleAfter;
    if (text[0] == '\'') ++singleAfter;
  }
  // The apostrophe is a quote only where it encloses whole fields: in "O'Brien" it is a letter.
  if (singleAfter > doubleAfter && singleBefore > doubleBefore &&
      QuoteEnclosesWholeFields(text.substr(0, lastScanned + 1), '\'',
                               detectFieldSeparator ? SeparatorList(TStrArray{",", ";", "\t", "|"}) : fields, lineList))
    quote = std::string(1, '\'');
}

// The line break by counting outside quotes (step 4); fields are those the field separators
// start, for the quotes that open only at the start of a field.
// With wholeText the scan never stops early.
std::string GuessLineBreak(std::string_view text, bool quoteInUse, std::string_view quote, const SeparatorList& fields,
                           bool wholeText = false) {
  std::int64_t crlf = 0, lf = 0, cr = 0;
  CsvQuoteTracker quotes;
  std::size_t fieldStart = 0;
  CheckPoints checks;
  const std::size_t n = text.size();
  for (std::size_t pos = 0; pos < n;) {
    if (!wholeText && checks.Reached(pos) && crlf + lf + cr > 25) break;
    if (quoteInUse && MatchesAt(text, pos, quote) && quotes.Toggles(pos, quote.size(), pos == fieldStart)) {
      pos += quote.size();
      continue;
    }
    if (quotes.InQuotes()) {
      ++pos;
      continue;
    }
    const char b = text[pos];
    if (b == '\r' && pos + 1 < n && text[pos + 1] == '\n') {
      ++crlf;
      pos += 2;
      fieldStart = pos;
      continue;
    }
    if (b == '\n' || b == '\r') {
      ++(b == '\n' ? lf : cr);
      fieldStart = ++pos;
      continue;
    }
    const std::size_t length = fields.MatchAt(text, pos);
    pos += length > 0 ? length : 1;
    if (length > 0) fieldStart = pos;
  }
  if (crlf > 0) return "\r\n";
  if (lf > 0) return "\n";
  if (cr > 0) return "\r";
  return wholeText ? "" : "\r\n";
}

constexpr std::size_t kMaxLines = 25;
constexpr char kKindChars[4] = {',', ';', '\t', '|'};

// The field separator by counting the four common ones in the first 25 lines (step 5).
std::string GuessFieldSeparator(std::string_view text, bool quoteInUse, std::string_view quote,
                                const SeparatorList& lineBreaks) {
  std::array<std::array<std::int32_t, 4>, kMaxLines> counts{};
  std::array<std::int32_t, 4> neighbours{};
  std::size_t line = 0;
  CsvQuoteTracker quotes;
  std::size_t fieldStart = 0;  // a field starts after any of the four kinds or a line break
  const std::size_t n = text.size();
  for (std::size_t pos = 0; pos < n;) {
    if (quoteInUse && MatchesAt(text, pos, quote) && quotes.Toggles(pos, quote.size(), pos == fieldStart)) {
      pos += quote.size();
      continue;
    }
    if (quotes.InQuotes()) {
      ++pos;
      continue;
    }
    const char* kind = static_cast<const char*>(std::memchr(kKindChars, text[pos], sizeof kKindChars));
    if (kind != nullptr) {
      const std::size_t k = static_cast<std::size_t>(kind - kKindChars);
      ++counts[line][k];
      if (quoteInUse) {
        if (pos > 0 && text[pos - 1] == quote.back()) ++neighbours[k];
        if (pos + 1 < n && text[pos + 1] == quote.front()) ++neighbours[k];
      }
      fieldStart = ++pos;
      continue;
    }
    const std::size_t length = lineBreaks.MatchAt(text, pos);
    if (length > 0) {
      if (line == kMaxLines - 1) break;
      ++line;
      pos += length;
      fieldStart = pos;
      continue;
    }
    ++pos;
  }
  const std::size_t lines = line + 1;

  std::array<std::int32_t, 4> scores{};
  std::array<bool, 4> inEveryLine{}, constant{};
  std::array<std::int64_t, 4> totals{};
  for (std::size_t k = 0; k < 4; ++k) {
    inEveryLine[k] = true;
    constant[k] = counts[0][k] > 0;
    for (std::size_t l = 0; l < lines; ++l) {
      inEveryLine[k] = inEveryLine[k] && counts[l][k] > 0;
      constant[k] = constant[k] && counts[l][k] == counts[0][k];
      totals[k] += counts[l][k];
    }
  }
  auto award = [&scores](const std::array<bool, 4>& flags, std::int32_t one, std::int32_t two) {
    const auto count = std::count(flags.begin(), flags.end(), true);
    for (std::size_t k = 0; k < 4; ++k)
      if (flags[k]) scores[k] += count == 1 ? one : count == 2 ? two : 0;
  };
  award(inEveryLine, 6, 3);
  std::array<bool, 4> hasNeighbours{};
  for (std::size_t k = 0; k < 4; ++k) hasNeighbours[k] = neighbours[k] > 0;
  if (std::count(hasNeighbours.begin(), hasNeighbours.end(), true) == 1) {
    award(hasNeighbours, 5, 0);
  } else {
    const std::int32_t highest = *std::max_element(neighbours.begin(), neighbours.end());
    for (std::size_t k = 0; k < 4; ++k)
      if (neighbours[k] == highest) scores[k] += 2;
  }
  for (std::size_t k = 0; k < 4; ++k) {
    bool greatest = true;
    for (std::size_t o = 0; o < 4; ++o) greatest = greatest && (o == k || totals[k] > totals[o]);
    if (greatest) scores[k] += 4;
  }
  if (lines > 1) award(constant, 2, 1);

  const std::int32_t best = *std::max_element(scores.begin(), scores.end());
  if (std::count(scores.begin(), scores.end(), best) == 1)
    return std::string(1, kKindChars[std::max_element(scores.begin(), scores.end()) - scores.begin()]);
  if (scores[0] == best || scores[1] == best) return std::string(GetSystemCsvSeparator());
  if (scores[2] == best) return "\t";
  return "|";
}

}  // namespace

std::string_view GetSystemCsvSeparator() noexcept { return kDecimalSeparator == ',' ? ";" : ","; }

bool ParseCsvParamStr(std::string_view s, CsvSeparatorId& id, std::string& customStr, std::int32_t& customInt) {
  id = 0;
  customStr.clear();
  customInt = 0;
  for (const KeyId& entry : kKeywords) {
    if (EqualsIgnoreAsciiCase(s, entry.key)) {
      id = entry.id;
      return true;
    }
  }
  const std::size_t dash = s.find('-');
  if (dash == std::string_view::npos) return false;
  for (const KeyId& entry : kPrefixes) {
    if (!EqualsIgnoreAsciiCase(s.substr(0, dash + 1), entry.key)) continue;
    id = entry.id;
    if (id == kCsvFixedLength)
      customInt = DecimalOrZero(s.substr(dash + 1));
    else
      customStr.assign(s.substr(dash + 1));
    return true;
  }
  return false;
}

bool FormatCsvParamStr(CsvSeparatorId id, std::string_view customStr, std::int32_t customInt, std::string& s) {
  s.clear();
  const CsvRow* row = FindRow(id);
  if (row == nullptr) return false;
  s.assign(row->keyword);
  if (id == kCsvFixedLength)
    s += std::to_string(customInt);
  else if (IsValueForm(id))
    s.append(customStr);
  return true;
}

void CsvParamIdToChars(CsvSeparatorId id, std::int32_t kind, std::string& chars) {
  const CsvRow* row = FindRow(id);
  if (row == nullptr || id == kCsvAuto || id == kCsvKeep) {
    if (kind == kCsvKindFieldSeparator) chars = std::string(GetSystemCsvSeparator());
    if (kind == kCsvKindQuote) chars = std::string(1, '"');
    return;
  }
  chars = std::string(id == kCsvSystem ? GetSystemCsvSeparator() : row->chars);
}

void GetCsvSeparatorParamItems(bool autoDetect, bool keep, bool system, bool separators, bool quotes,
                               bool customStr, bool customStrs, bool customCp, bool customCps, bool fixedLength,
                               bool noChar, TCSVParamArray& items) {
  items.clear();
  auto add = [&items](CsvSeparatorId id) {
    const CsvRow* row = FindRow(id);
    std::string chars;
    if (id != kCsvAuto && id != kCsvKeep) CsvParamIdToChars(id, kCsvKindFieldSeparator, chars);
    items.push_back({id, std::string(row->keyword), std::string(row->caption), chars, IsValueForm(id)});
  };
  if (autoDetect) add(kCsvAuto);
  if (keep) add(kCsvKeep);
  if (system) add(kCsvSystem);
  if (separators)
    for (CsvSeparatorId id : {11u, 12u, 13u, 14u, 15u, 16u}) add(id);
  if (quotes) {
    add(kCsvDoubleQuote);
    add(kCsvSingleQuote);
  }
  if (customStr) add(kCsvCustomStr);
  if (customCp) add(kCsvCustomCp);
  if (customStrs) add(kCsvCustomStrs);
  if (customCps) add(kCsvCustomCps);
  if (fixedLength) add(kCsvFixedLength);
  if (noChar) add(kCsvNoChar);
}

std::string DetectCsvRowLineBreak(std::string_view text, std::string_view quote, const TStrArray& fieldSeparators) {
  const SeparatorList fields(fieldSeparators.empty() ? TStrArray{",", ";", "\t", "|"} : fieldSeparators);
  return GuessLineBreak(text, !quote.empty(), quote, fields, true);
}

bool QuoteSurroundsSeparators(std::string_view text, std::string_view quoteChar, std::string_view separator) {
  const std::size_t n = text.size();
  if (n <= 6 || quoteChar.empty()) return false;
  const char q = quoteChar[0];
  if (text.front() != q || text.back() != q) return false;
  const std::size_t limit = n > 500 ? 25 : std::max<std::size_t>(n / 20, 5);
  auto isSeparator = [&separator](char b) {
    if (!separator.empty()) return b == separator[0];
    return b == '\t' || b == ',' || b == ';' || b == '|';
  };
  std::size_t found = 0;
  // 0-based start i of the pattern: from the second byte, never reaching the last one.
  for (std::size_t i = 1; i + 3 < n;) {
    if (text[i] == q && isSeparator(text[i + 1]) && text[i + 2] == q) {
      if (++found > limit) return true;
      i += 3;
    } else {
      ++i;
    }
  }
  return false;
}

bool DetectCsvSeparators(std::string_view text, bool detectLineBreak, bool detectFieldSeparator, bool detectQuote,
                         std::string& lineBreak, std::string& fieldSeparator, std::string& quote,
                         const TStrArray& lineBreakCandidates, const TStrArray& fieldSeparatorCandidates) {
  if (detectLineBreak && lineBreak.empty()) lineBreak = std::string("\r\n");
  if (detectFieldSeparator && fieldSeparator.empty()) fieldSeparator = std::string(GetSystemCsvSeparator());
  if (detectQuote && quote.empty()) quote = std::string(1, '"');
  if (text.empty()) return false;

  const SeparatorList lineBreaks(lineBreak, lineBreakCandidates);
  const SeparatorList fields(fieldSeparator, fieldSeparatorCandidates);
  const bool quoteInUse = !quote.empty();

  const SeparatorList commonFields(TStrArray{",", ";", "\t", "|"});
  const SeparatorList& fieldStarts = detectFieldSeparator ? commonFields : fields;
  if (detectQuote && text.find('\'') != std::string_view::npos) {
    const std::string_view surroundSeparator = detectFieldSeparator ? std::string_view() : fieldSeparator;
    const SeparatorList anyLineBreak(TStrArray{"\n", "\r"});
    if (QuoteSurroundsSeparators(text, "\"", surroundSeparator)) {
      quote = std::string(1, '"');
    } else if (QuoteSurroundsSeparators(text, "'", surroundSeparator) &&
               QuoteEnclosesWholeFields(text, '\'', fieldStarts, detectLineBreak ? anyLineBreak : lineBreaks)) {
      quote = std::string(1, '\'');
    } else {
      GuessQuote(text, detectLineBreak, detectFieldSeparator, fields, lineBreaks, quote);
    }
  }
  if (detectLineBreak) lineBreak = GuessLineBreak(text, quoteInUse, quote, fieldStarts);
  if (detectFieldSeparator) {
    // A line break detected just now is the one that ends the lines, unless candidates rule.
    const SeparatorList lines = lineBreakCandidates.size() >= 2 ? lineBreaks : SeparatorList(TStrArray{lineBreak});
    fieldSeparator = GuessFieldSeparator(text, quoteInUse, quote, lines);
  }
  return true;
}

}  // namespace orv
