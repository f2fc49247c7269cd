#include "settingsui/detail/text_placeholders.h"

#include <cstdint>

#include "core/basic.h"
#include "core/textshape.h"
#include "platform/utf8.h"
#include "textproc/regex_utils.h"

namespace orv::detail {
namespace {

// An optional sign and decimal digits within 32 bits after trimming; 0 otherwise.
std::int32_t ReadNumber(std::string_view text) {
  std::int32_t value = 0;
  const std::string trimmed = TrimSides(text, true, true);
  if (trimmed.empty()) return 0;
  std::size_t i = (trimmed[0] == '-' || trimmed[0] == '+') ? 1 : 0;
  if (i == trimmed.size()) return 0;
  for (std::size_t j = i; j < trimmed.size(); ++j) {
    if (trimmed[j] < '0' || trimmed[j] > '9') return 0;
  }
  if (!TryStrToIntStrict(trimmed, value)) return 0;
  return value;
}

TStrArray WordsOf(std::string_view value, bool useSeparatorSet) {
  TStrArray words;
  const std::string collapsed = CollapseWhitespace(value);
  if (useSeparatorSet) {
    TByteSet set;
    for (char c : std::string_view(" ,-._")) set.set(static_cast<unsigned char>(c));
    SplitStringByCharSet(words, set, collapsed);
  } else {
    SplitString(words, " ", collapsed);
  }
  return words;
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

}  // namespace

std::string ReplaceCharRangePlaceholder(std::string_view text, std::string_view name, std::string_view value) {
  std::string result(text);
  if (!Contains(result, "%" + std::string(name))) return result;
  TStrArray matches;
  RegexMatchAll(text, "%" + std::string(name) + ",[-0-9]+,[-0-9]+%", matches);
  const auto n = static_cast<std::int64_t>(utf8::Length(value));
  for (const std::string& m : matches) {
    const std::size_t c1 = m.find(',', 1 + name.size());
    if (c1 == std::string::npos) continue;
    const std::size_t c2 = m.find(',', c1 + 1);
    if (c2 == std::string::npos) continue;
    std::int64_t f = ReadNumber(std::string_view(m).substr(c1 + 1, c2 - c1 - 1));
    std::int64_t t = ReadNumber(std::string_view(m).substr(c2 + 1, m.size() - c2 - 2));
    if (f < 0) {
      f = n + f + 1;
      t = t < 0 ? n + t + 1 : f + t - 1;
    }
    if (f < 1) f = 1;
    std::string part;
    auto copy = [&](std::int64_t from, std::int64_t count) {
      if (from > n || count <= 0) return std::string();
      return std::string(utf8::Copy(value, static_cast<std::size_t>(from - 1), static_cast<std::size_t>(count)));
    };
    if (t <= 0) {
      part = copy(f, n - f + 1);
    } else if (t < f) {
      part = copy(1, t);
    } else {
      part = copy(f, t - f + 1);
    }
    if (!part.empty() || value.empty()) result = ReplaceAll(result, m, part);
  }
  return result;
}

std::string ReplaceWordPlaceholder(std::string_view text, std::string_view name, std::string_view value,
                                   bool useSeparatorSet) {
  std::string result(text);
  const std::string head = "%" + std::string(name);
  if (!Contains(result, head)) return result;
  TStrArray groups;
  RegexGroupsAll(text, head + "([\\-0-9]+)%", true, groups);
  if (groups.empty()) return result;
  const TStrArray words = WordsOf(value, useSeparatorSet);
  const auto count = static_cast<std::int64_t>(words.size());
  for (const std::string& g : groups) {
    if (g.empty()) continue;
    const std::int64_t k = ReadNumber(g);
    if (k == 0) continue;
    std::string word;
    if (k > 0 && k <= count) {
      word = words[static_cast<std::size_t>(k - 1)];
    } else if (k < 0 && -k <= count) {
      word = words[static_cast<std::size_t>(count + k)];
    }
    result = ReplaceAll(result, head + g + "%", word);
  }
  return result;
}

std::string ReplaceWordRangePlaceholder(std::string_view text, std::string_view name, std::string_view value,
                                        bool useSeparatorSet) {
  std::string result(text);
  const std::string head = "%" + std::string(name);
  if (!Contains(result, head)) return result;
  TStrArray groups;
  RegexGroupsAll(text, head + ",([-0-9]+,[-0-9]+)%", true, groups);
  if (groups.empty()) return result;
  const TStrArray words = WordsOf(value, useSeparatorSet);
  const auto n = static_cast<std::int64_t>(words.size());
  for (const std::string& g : groups) {
    const std::size_t comma = g.find(',');
    if (g.empty() || comma == std::string::npos) continue;
    std::int64_t f = ReadNumber(std::string_view(g).substr(0, comma));
    std::int64_t t = ReadNumber(std::string_view(g).substr(comma + 1));
    if (f == 0 || t == 0) continue;
    if (f > 0 && f <= n) {
      --f;
      --t;
      if (t < 1) continue;
    } else if (f < 0 && -f <= n) {
      f = n + f;
      t = t < 0 ? n + t : f + t - 1;
    }
    if (t >= n) t = n - 1;
    if (f < 0) f = 0;
    std::string joined;
    if (n > 0 && f < n && f <= t) {
      for (std::int64_t i = f; i <= t; ++i) {
        if (i > f) joined += ' ';
        joined += words[static_cast<std::size_t>(i)];
      }
    }
    result = ReplaceAll(result, head + "," + g + "%", joined);
  }
  return result;
}

}  // namespace orv::detail
