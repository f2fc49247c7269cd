#include "core/split.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/detail/lists.h"
#include "core/detail/text.h"
#include "core/numbers.h"
#include "core/primitives.h"
#include "core/textshape.h"
#include "platform/utf8.h"

namespace orv {

namespace {

constexpr std::size_t kReserveThreshold = 1 << 16;

std::int32_t Size(const TStrArray& list) noexcept { return static_cast<std::int32_t>(list.size()); }

std::int32_t AppendWhole(TStrArray& list, std::string_view text) {
  list.emplace_back(text);
  return Size(list) - 1;
}

// Pieces between the non-overlapping occurrences of a non-empty separator, found left to
// right; the text is not empty.
std::int32_t SplitAtOccurrences(TStrArray& list, std::string_view separator, std::string_view text) {
  // Long texts: count the pieces first so the list grows once instead of moving its
  // elements at every doubling.
  if (text.size() >= kReserveThreshold) {
    std::size_t pieces = 1;
    if (separator.size() == 1) {
      pieces += static_cast<std::size_t>(std::count(text.begin(), text.end(), separator[0]));
    } else {
      for (std::size_t hit = detail::FindBytes(text, separator); hit != detail::npos;
           hit = detail::FindBytes(text, separator, hit + separator.size()))
        ++pieces;
    }
    // Geometric growth all the same, so that many calls on one list stay linear.
    const std::size_t needed = list.size() + pieces;
    if (needed > list.capacity()) list.reserve(std::max(needed, 2 * list.capacity()));
  }
  std::size_t start = 0;
  for (std::size_t hit = detail::FindBytes(text, separator); hit != detail::npos;
       hit = detail::FindBytes(text, separator, start)) {
    list.emplace_back(text.substr(start, hit - start));
    start = hit + separator.size();
  }
  list.emplace_back(text.substr(start));
  return Size(list);
}

std::array<bool, 256> ToTable(const TByteSet& set) noexcept {
  std::array<bool, 256> table{};
  for (std::size_t i = 0; i < 256; ++i) table[i] = set[i];
  return table;
}

// The separators that take part: the non-empty entries, in list order.
std::vector<std::string_view> ActiveSeparators(const TStrArray& separators) {
  std::vector<std::string_view> active;
  for (const std::string& s : separators)
    if (!s.empty()) active.push_back(s);
  return active;
}

std::int32_t MultiSepSplit(TStrArray& list, std::string_view text, TStrArray* met, const TStrArray& separators) {
  std::vector<std::string_view> active = ActiveSeparators(separators);
  if (text.empty() || active.empty()) {
    std::int32_t index = AppendWhole(list, text);
    if (met) met->clear();
    return index;
  }
  std::array<bool, 256> firstByte{};
  for (std::string_view s : active) firstByte[static_cast<unsigned char>(s[0])] = true;
  std::vector<std::string> metFound;
  std::size_t start = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (firstByte[static_cast<unsigned char>(text[pos])]) {
      bool matched = false;
      for (std::string_view s : active) {
        if (detail::MatchesAt(text, pos, s)) {
          list.emplace_back(text.substr(start, pos - start));
          if (met) metFound.emplace_back(s);
          pos += s.size();
          start = pos;
          matched = true;
          break;
        }
      }
      if (matched) continue;
    }
    ++pos;
  }
  list.emplace_back(text.substr(start));
  if (met) *met = std::move(metFound);
  return Size(list) - 1;
}

}  // namespace

std::int32_t SplitString(TStrArray& list, std::string_view separator, std::string_view text) {
  detail::StableText stable(list, text);
  text = stable.view();
  if (text.empty() || separator.empty()) return AppendWhole(list, text);
  return SplitAtOccurrences(list, separator, text);
}

std::int32_t SplitStringByChar(TStrArray& list, char separator, std::string_view text) {
  detail::StableText stable(list, text);
  text = stable.view();
  if (text.empty()) return AppendWhole(list, text);
  return SplitAtOccurrences(list, std::string_view(&separator, 1), text);
}

std::int32_t SplitStringByTwoChars(TStrArray& list, std::string_view separator, std::string_view text) {
  return SplitString(list, separator, text);
}

std::int32_t SplitLines(TStrArray& list, std::string_view text) {
  detail::StableText stable(list, text);
  text = stable.view();
  if (text.empty()) return AppendWhole(list, text);
  if (detail::Contains(text, "\r\n")) return SplitAtOccurrences(list, "\r\n", text);
  if (detail::Contains(text, "\n")) return SplitAtOccurrences(list, "\n", text);
  if (detail::Contains(text, "\r")) return SplitAtOccurrences(list, "\r", text);
  return AppendWhole(list, text);
}

std::int32_t SplitStringByCharSet(TStrArray& list, const TByteSet& separators, std::string_view text) {
  detail::StableText stable(list, text);
  text = stable.view();
  if (text.empty()) return AppendWhole(list, text);
  const std::array<bool, 256> table = ToTable(separators);
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (table[static_cast<unsigned char>(text[i])]) {
      list.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  list.emplace_back(text.substr(start));
  return Size(list);
}

std::int32_t SplitStringByCharSetEx(TStrArray& list, const TByteSet& separators, std::string_view text,
                                    bool skipEmpty, std::int32_t limit) {
  detail::StableText stable(list, text);
  text = stable.view();
  if (text.empty()) {
    std::int32_t before = Size(list);
    if (!skipEmpty) list.emplace_back();
    return before;
  }
  const std::array<bool, 256> table = ToTable(separators);
  // Appends the piece [start, end); true when the limit is reached and the split is over.
  auto append = [&](std::size_t start, std::size_t end) {
    if (skipEmpty && end == start) return false;
    if (limit > 0 && Size(list) + 1 >= limit) {
      list.emplace_back(text.substr(start));
      return true;
    }
    list.emplace_back(text.substr(start, end - start));
    return false;
  };
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (table[static_cast<unsigned char>(text[i])]) {
      if (append(start, i)) return Size(list);
      start = i + 1;
    }
  }
  append(start, text.size());
  return Size(list);
}

std::int32_t SplitStringInGroups(TStrArray& list, std::string_view separator, std::string_view text,
                                 std::int32_t groupSize) {
  if (groupSize < 1) groupSize = 1;
  TStrArray pieces;
  SplitString(pieces, separator, text);
  const std::size_t size = static_cast<std::size_t>(groupSize);
  for (std::size_t i = 0; i < pieces.size(); i += size) {
    std::string group = pieces[i];
    for (std::size_t j = i + 1; j < std::min(pieces.size(), i + size); ++j) {
      group.append(separator);
      group.append(pieces[j]);
    }
    list.push_back(std::move(group));
  }
  return Size(list) - 1;
}

std::int32_t SplitIntList(TIntArray& list, std::string_view separator, std::string_view text) {
  TStrArray pieces;
  SplitString(pieces, separator, text);
  std::int32_t count = 0;
  for (const std::string& piece : pieces) {
    std::int32_t value;
    if (TryStrToIntStrict(TrimBlanksView(piece), value)) {
      list.push_back(value);
      ++count;
    }
  }
  return count;
}

std::int32_t SplitCharacters(TStrArray& list, std::string_view text, bool keepMarks) {
  detail::StableText stable(list, text);
  text = stable.view();
  if (text.empty()) {
    list.emplace_back();
    return 0;
  }
  std::int32_t appended = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    utf8::CodePoint cp = utf8::Decode(text, pos);
    pos += cp.size;
    if (cp.value == 0 || cp.value > utf8::kMaxCodePoint) break;
    if (keepMarks && appended > 0 && cp.value > 0x02FF && IsCombiningMark(cp.value)) {
      utf8::Append(list.back(), cp.value);
      continue;
    }
    list.push_back(utf8::Encode(cp.value));
    ++appended;
  }
  return appended;
}

std::int32_t StrToCodePoints(TIntArray& list, std::string_view text) {
  std::int32_t appended = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    utf8::CodePoint cp = utf8::Decode(text, pos);
    pos += cp.size;
    if (cp.value == 0) break;
    list.push_back(static_cast<std::int32_t>(cp.value));
    ++appended;
  }
  return appended;
}

std::int32_t SplitStringMultiSep(TStrArray& list, std::string_view text, const TStrArray& separators) {
  detail::StableText stable(list, text);
  const TStrArray* seps = &separators;
  TStrArray sepCopy;
  if (seps == &list) seps = &(sepCopy = separators);
  return MultiSepSplit(list, stable.view(), nullptr, *seps);
}

std::int32_t SplitStringMultiSepKeepSeps(TStrArray& list, std::string_view text, TStrArray& metSeparators,
                                         const TStrArray& separators) {
  detail::StableText stable(list, text);
  TStrArray sepCopy;
  const TStrArray* seps = &separators;
  if (seps == &list || seps == &metSeparators) seps = &(sepCopy = separators);
  return MultiSepSplit(list, stable.view(), &metSeparators, *seps);
}

}  // namespace orv
