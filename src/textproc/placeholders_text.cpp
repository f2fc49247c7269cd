#include "textproc/placeholders_text.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>
#include <vector>

#include "core/paths.h"
#include "core/placeholders.h"
#include "core/primitives.h"
#include "core/split.h"
#include "core/textshape.h"
#include "platform/utf8.h"
#include "textproc/regex_utils.h"
#include "textproc/search.h"

namespace orv {
namespace {

constexpr char AsciiLower(char ch) noexcept { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + 32) : ch; }

// Placeholders are ASCII, so presence without regard to case compares ASCII letters.
bool ContainsNoCase(std::string_view text, std::string_view what) noexcept {
  if (what.empty()) return true;
  if (text.size() < what.size()) return false;
  for (std::size_t i = 0; i + what.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < what.size() && AsciiLower(text[i + k]) == AsciiLower(what[k])) ++k;
    if (k == what.size()) return true;
  }
  return false;
}

bool PlaceholderTextContains(std::string_view text, std::string_view what) noexcept {
  return text.find(what) != std::string_view::npos;
}

// An optional sign and decimal digits within 32 bits; 0 for anything else.
std::int32_t NumberOrZero(std::string_view text) noexcept {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return (ec == std::errc() && ptr == end && !text.empty()) ? value : 0;
}

// "%" followed by the parts (built by appending, which spares the release build a false
// overlap warning of inserting in front).
std::string Percent(std::string_view part, std::string_view more = {}) {
  std::string text(1, '%');
  text += part;
  text += more;
  return text;
}

TStrArray WordsOf(std::string_view value, bool useSeparatorSet) {
  const std::string collapsed = CollapseWhitespace(value);
  TStrArray words;
  if (useSeparatorSet) {
    TByteSet separators;
    for (char ch : {' ', ',', '-', '.', '_'}) separators.set(static_cast<unsigned char>(ch));
    SplitStringByCharSet(words, separators, collapsed);
  } else {
    SplitString(words, " ", collapsed);
  }
  return words;
}

std::string JoinWords(const TStrArray& words, std::int64_t first, std::int64_t last) {
  std::string text;
  for (std::int64_t i = first; i <= last; ++i) {
    if (i > first) text += ' ';
    text += words[static_cast<std::size_t>(i)];
  }
  return text;
}

}  // namespace

std::string ReplaceCharRangePlaceholder(std::string_view text, std::string_view name, std::string_view value) {
  std::string result(text);
  const std::string head = Percent(name);
  if (!PlaceholderTextContains(result, head)) return result;
  TStrArray matches;
  RegexMatchAll(text, head + ",[-0-9]+,[-0-9]+%", matches);
  const auto n = static_cast<std::int64_t>(utf8::Length(value));
  for (const std::string& match : matches) {
    const std::size_t comma1 = match.find(',', head.size());
    const std::size_t comma2 = comma1 == std::string::npos ? std::string::npos : match.find(',', comma1 + 1);
    if (comma2 == std::string::npos || match.size() < comma2 + 2) continue;
    std::int64_t f = NumberOrZero(TrimSides(std::string_view(match).substr(comma1 + 1, comma2 - comma1 - 1), true, true));
    std::int64_t t = NumberOrZero(TrimSides(std::string_view(match).substr(comma2 + 1, match.size() - comma2 - 2), true, true));
    if (f < 0) {
      f = n + f + 1;
      t = t < 0 ? n + t + 1 : f + t - 1;
    }
    f = std::max<std::int64_t>(f, 1);
    std::string_view part;
    if (t <= 0)
      part = utf8::Copy(value, static_cast<std::size_t>(f - 1), std::string_view::npos);
    else if (t < f)
      part = utf8::Copy(value, 0, static_cast<std::size_t>(t));
    else
      part = utf8::Copy(value, static_cast<std::size_t>(f - 1), static_cast<std::size_t>(t - f + 1));
    if (!part.empty() || value.empty()) result = ReplaceAll(result, match, part);
  }
  return result;
}

std::string ReplaceWordPlaceholder(std::string_view text, std::string_view name, std::string_view value,
                                   bool useSeparatorSet) {
  std::string result(text);
  const std::string head = Percent(name);
  if (!PlaceholderTextContains(result, head)) return result;
  TStrArray groups;
  RegexGroupsAll(text, head + "([\\-0-9]+)%", false, groups);
  if (groups.empty()) return result;
  const TStrArray words = WordsOf(value, useSeparatorSet);
  const auto count = static_cast<std::int64_t>(words.size());
  for (const std::string& group : groups) {
    const std::int64_t k = group.empty() ? 0 : NumberOrZero(group);
    if (k == 0) continue;
    std::string word;
    if (k > 0 && k <= count) word = words[static_cast<std::size_t>(k - 1)];
    if (k < 0 && -k <= count) word = words[static_cast<std::size_t>(count + k)];
    result = ReplaceAll(result, head + group + "%", word);
  }
  return result;
}

std::string ReplaceWordRangePlaceholder(std::string_view text, std::string_view name, std::string_view value,
                                        bool useSeparatorSet) {
  std::string result(text);
  const std::string head = Percent(name);
  if (!PlaceholderTextContains(result, head)) return result;
  TStrArray groups;
  RegexGroupsAll(text, head + ",([-0-9]+,[-0-9]+)%", false, groups);
  if (groups.empty()) return result;
  const TStrArray words = WordsOf(value, useSeparatorSet);
  const auto n = static_cast<std::int64_t>(words.size());
  for (const std::string& group : groups) {
    const std::size_t comma = group.find(',');
    if (comma == std::string::npos) continue;
    std::int64_t f = NumberOrZero(TrimSides(std::string_view(group).substr(0, comma), true, true));
    std::int64_t t = NumberOrZero(TrimSides(std::string_view(group).substr(comma + 1), true, true));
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
    const std::string joined = (n > 0 && f < n && f <= t) ? JoinWords(words, f, t) : std::string();
    result = ReplaceAll(result, head + "," + group + "%", joined);
  }
  return result;
}

std::optional<std::string> ReplaceFileNameToken(std::string_view token, std::string_view filePath) {
  // The whole values are given even where they are the token's own text.
  const std::string lower = utf8::LowerCase(token);
  const std::size_t lastSlash = filePath.rfind(kPathDelimiter);
  if (lower == "%filepath%" || lower == "%dateipfad%") return std::string(filePath);
  if (lower == "%filename%" || lower == "%dateiname%") {
    return std::string(lastSlash == std::string_view::npos ? filePath : filePath.substr(lastSlash + 1));
  }
  if (lower == "%name%") return ExtractFileNameNoExt(filePath);
  if (lower == "%ext%") return ExtractFileExtNoDot(filePath);
  if (lower == "%path%" || lower == "%pfad%") return ExtractFolderWithoutDrive(filePath);
  if (lower == "%drive%") return std::string();  // POSIX paths have no drive
  for (const char* folder : {"folder", "ordner", "carpeta", "dossier", "dir"}) {
    const std::string prefix = "%" + std::string(folder);
    if (!lower.starts_with(prefix) || lower.size() < prefix.size() + 2) continue;
    std::string_view number = std::string_view(lower).substr(prefix.size(), lower.size() - prefix.size() - 1);
    const bool down = number.starts_with('-');
    if (down) number.remove_prefix(1);
    std::int32_t k = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), k);
    if (error == std::errc() && end == number.data() + number.size() && k >= 1 && k <= 51 &&
        number.front() != '0' && number.front() != '+') {
      return ExtractFolderNameByIndex(filePath, down ? -k : k);
    }
  }
  std::string result(token);
  const auto done = [&result, token] { return result != token; };
  auto replaceNoCase = [&result, &done](std::string_view find, std::string_view by) {
    if (!done() && ContainsNoCase(result, find)) result = ReplaceAllEx(result, find, by, false);
  };
  const std::size_t slash = filePath.rfind(kPathDelimiter);
  const std::string_view fileName = slash == std::string_view::npos ? filePath : filePath.substr(slash + 1);

  replaceNoCase("%filepath%", filePath);
  replaceNoCase("%dateipfad%", filePath);
  replaceNoCase("%filename%", fileName);
  replaceNoCase("%dateiname%", fileName);

  if (!done() && ContainsNoCase(result, "%name")) {
    const std::string name = ExtractFileNameNoExt(filePath);
    replaceNoCase("%name%", name);
    if (!done() && ContainsNoCase(result, "%name,")) result = ReplaceCharRangePlaceholder(result, "name", name);
    if (!done() && PlaceholderTextContains(result, "%name,wor")) {
      for (const char* word : {"name,wordex", "name,wortex"})
        if (!done() && ContainsNoCase(result, Percent(word))) result = ReplaceWordPlaceholder(result, word, name, true);
      for (const char* word : {"name,word", "name,wort"})
        if (!done() && ContainsNoCase(result, Percent(word))) result = ReplaceWordPlaceholder(result, word, name, false);
      for (const char* word : {"name,words", "name,worte"})
        if (!done() && ContainsNoCase(result, Percent(word)))
          result = ReplaceWordRangePlaceholder(result, word, name, false);
    }
  }

  if (!done()) {
    if (ContainsNoCase(result, "%ext")) {
      const std::string extension = ExtractFileExtNoDot(filePath);
      replaceNoCase("%ext%", extension);
      if (!done() && ContainsNoCase(result, "%ext,")) result = ReplaceCharRangePlaceholder(result, "ext", extension);
    }
    const std::string folder = ExtractFolderWithoutDrive(filePath);
    replaceNoCase("%path%", folder);
    replaceNoCase("%pfad%", folder);
    replaceNoCase("%drive%", "");  // POSIX paths have no drive
  }

  if (done()) return result;
  struct FolderWord {
    const char* folder;
    const char* word;  // the word placeholders of this folder word; none when empty
  };
  constexpr FolderWord kFolderWords[] = {
      {"folder", "word"}, {"ordner", "wort"}, {"carpeta", ""}, {"dossier", ""}, {"dir", ""}};
  constexpr std::int32_t kMaxFolder = 51;
  for (const FolderWord& entry : kFolderWords) {
    const std::string f = entry.folder;
    for (std::int32_t k = 1; k <= kMaxFolder && !done() && ContainsNoCase(result, Percent(f)); ++k) {
      const std::string up = f + std::to_string(k);          // folder k below the root
      const std::string down = f + "-" + std::to_string(k);  // folder k from the innermost
      const std::string upName = ExtractFolderNameByIndex(filePath, k);
      const std::string downName = ExtractFolderNameByIndex(filePath, -k);
      replaceNoCase(Percent(up, "%"), upName);
      replaceNoCase(Percent(down, "%"), downName);
      if (!done() && ContainsNoCase(result, Percent(up, ","))) result = ReplaceCharRangePlaceholder(result, up, upName);
      if (!done() && ContainsNoCase(result, Percent(down, ",")))
        result = ReplaceCharRangePlaceholder(result, down, downName);
      if (*entry.word == '\0') continue;
      for (const auto& [folderName, value] : {std::pair{up, upName}, std::pair{down, downName}}) {
        const std::string words = folderName + "," + entry.word;
        if (!done() && PlaceholderTextContains(result, Percent(words, "ex")))
          result = ReplaceWordPlaceholder(result, words + "ex", value, true);
        if (!done() && PlaceholderTextContains(result, Percent(words, "s")))
          result = ReplaceWordRangePlaceholder(result, words + "s", value, false);
        if (!done() && PlaceholderTextContains(result, Percent(words, "e")))
          result = ReplaceWordRangePlaceholder(result, words + "e", value, false);
        if (!done() && PlaceholderTextContains(result, Percent(words)))
          result = ReplaceWordPlaceholder(result, words, value, false);
      }
    }
  }
  if (done()) return result;
  return std::nullopt;
}

std::string ReplaceFileNamePlaceholders(std::string_view text, std::string_view filePath) {
  if (!PlaceholderTextContains(text, "%")) return std::string(text);
  return ReplacePlaceholderTokens(text, [filePath](std::string_view token) { return ReplaceFileNameToken(token, filePath); });
}

std::string IncrementNumberKeepWidth(std::string_view digits, std::int32_t delta, std::int32_t width) {
  std::int64_t number = 0;
  for (char ch : digits) number = number * 10 + (ch - '0');
  const std::int64_t value = number + delta;
  std::string magnitude = std::to_string(value < 0 ? -value : value);
  // The width counts the sign; zeros go between the sign and the digits.
  std::size_t target = width > 0 ? static_cast<std::size_t>(width) : 0;
  if (!digits.empty() && digits.front() == '0') target = std::max(target, digits.size());
  const std::size_t signWidth = value < 0 ? 1 : 0;
  if (magnitude.size() + signWidth < target) magnitude.insert(0, target - magnitude.size() - signWidth, '0');
  if (value < 0) magnitude.insert(magnitude.begin(), '-');
  return magnitude;
}

std::string IncrementNumbersInText(std::string_view text, std::int32_t delta, std::int32_t which, std::int32_t width) {
  if (text.empty()) return {};
  if (delta == 0 && width == 0) return std::string(text);
  auto isDigit = [](char ch) { return ch >= '0' && ch <= '9'; };
  struct Piece {
    std::string_view text;
    bool number;
  };
  std::vector<Piece> pieces;
  std::size_t start = 0;
  for (std::size_t i = 1; i <= text.size(); ++i) {
    if (i < text.size() && isDigit(text[i]) == isDigit(text[start])) continue;
    const std::string_view piece = text.substr(start, i - start);
    std::int32_t value = 0;
    const bool number = isDigit(piece[0]) &&
                        std::from_chars(piece.data(), piece.data() + piece.size(), value).ec == std::errc();
    pieces.push_back({piece, number});
    start = i;
  }
  const auto numbers = std::count_if(pieces.begin(), pieces.end(), [](const Piece& p) { return p.number; });
  // The 1-based number (counted from the start) that changes; 0 for all of them.
  std::int64_t chosen = 0;
  if (which > 0) chosen = which;
  if (which < 0) chosen = numbers + which + 1;
  if (which != 0 && (chosen < 1 || chosen > numbers)) return std::string(text);
  std::string result;
  result.reserve(text.size() + 8);
  std::int64_t seen = 0;
  for (const Piece& piece : pieces) {
    if (piece.number && (which == 0 || ++seen == chosen))
      result += IncrementNumberKeepWidth(piece.text, delta, width);
    else
      result.append(piece.text);
  }
  return result;
}

std::string TextBeforeLast(std::string_view text, std::string_view search, bool inclusive, bool matchCase,
                           bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool isRegex) {
  std::int32_t pos = 0, len = 0;
  if (search.empty() ||
      !FindTextLast(text, search, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, isRegex, pos, len))
    return std::string(text);
  const std::size_t end = static_cast<std::size_t>(inclusive ? pos + len - 1 : pos - 1);
  return std::string(text.substr(0, std::min(end, text.size())));
}

std::string TextBetweenFirstAndLast(std::string_view text, std::string_view search, bool inclusive, bool matchCase,
                                    bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool isRegex) {
  std::int32_t pos = 0, len = 0;
  if (search.empty() ||
      !FindTextFirst(text, search, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, isRegex, pos, len, 1))
    return std::string(text);
  const std::string before =
      TextBeforeLast(text, search, inclusive, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, isRegex);
  const std::size_t from = static_cast<std::size_t>(inclusive ? pos - 1 : pos + len - 1);
  return from < before.size() ? before.substr(from) : std::string();
}

}  // namespace orv
