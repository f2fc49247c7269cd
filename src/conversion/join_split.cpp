#include "conversion/join_split.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/arrays.h"
#include "core/paths.h"
#include "core/primitives.h"
#include "core/split.h"
#include "core/text_kernels.h"
#include "platform/utf8.h"
#include "textfiles/linebreaks.h"
#include "textproc/regex_utils.h"

namespace orv {

namespace {

// Mode 2: each part ends with the line break after an occurrence of the text.
void CutAfterLines(std::string_view text, const TFileSplitSettings& s, std::string_view lineBreak, TStrArray& parts) {
  std::size_t pos = 0;
  for (;;) {
    const std::string_view rest = text.substr(pos);
    std::size_t end = std::string_view::npos;
    if (s.FileSplitTextRegex) {
      const std::int32_t at = RegexPos(rest, s.FileSplitTextText);
      if (at > 0) end = static_cast<std::size_t>(at - 1) + RegexFirstMatch(rest, s.FileSplitTextText).size();
    } else {
      const std::size_t at = rest.find(s.FileSplitTextText);
      if (at != std::string_view::npos) end = at + s.FileSplitTextText.size();
    }
    const std::size_t lb =
        end == std::string_view::npos || lineBreak.empty() ? std::string_view::npos : rest.find(lineBreak, end);
    if (lb == std::string_view::npos) {
      parts.emplace_back(rest);
      return;
    }
    parts.emplace_back(rest.substr(0, lb + lineBreak.size()));
    pos += lb + lineBreak.size();
  }
}

}  // namespace

bool AnySplitMethodActive(const TFileSplitSettings& s) noexcept {
  return s.FileSplitTextActive || s.FileSplitLineBreakActive || s.FileSplitNumActive;
}

bool AnySplitMethodInForce(const TFileSplitSettings& s) noexcept {
  return (s.FileSplitTextActive && !s.FileSplitTextText.empty()) || s.FileSplitLineBreakActive ||
         (s.FileSplitNumActive && s.FileSplitNumNumberOfChars > 0);
}

void MakeSplitParts(std::string_view text, const TFileSplitSettings& s, TLineBreakManagerObj& lineBreaks,
                    std::vector<std::string_view>& views, TStrArray& owned) {
  views.clear();
  owned.clear();
  const auto viewOwned = [&] { views.assign(owned.begin(), owned.end()); };

  if (s.FileSplitTextActive && !s.FileSplitTextText.empty()) {
    if (s.FileSplitTextMode == 1) {
      if (s.FileSplitTextRegex) {
        (void)RegexSplit(owned, s.FileSplitTextText, text, s.FileSplitTextKeepTextBegin, s.FileSplitTextKeepTextEnd);
      } else {
        (void)SplitString(owned, s.FileSplitTextText, text);
        if (s.FileSplitTextKeepTextBegin)
          for (std::size_t i = 1; i < owned.size(); ++i) owned[i].insert(0, s.FileSplitTextText);
        if (s.FileSplitTextKeepTextEnd)
          for (std::size_t i = 0; i + 1 < owned.size(); ++i) owned[i] += s.FileSplitTextText;
      }
    } else if (s.FileSplitTextMode == 2) {
      CutAfterLines(text, s, lineBreaks.GetWriteChars(), owned);
    } else {
      return;
    }
    viewOwned();
  } else {
    views.push_back(text);
  }

  if (s.FileSplitLineBreakActive) {
    const std::int32_t group = s.FileSplitLineBreakNumberOfLinebreaks > 0 ? s.FileSplitLineBreakNumberOfLinebreaks : 1;
    const std::string cut = lineBreaks.GetCurrentChars(false);
    if (!cut.empty() && !lineBreaks.IsMultiType() && lineBreaks.GetCurrentType() != kLineBreakFixedLength &&
        !lineBreaks.ExplodeWithQuotes().Active) {
      // One line break: the groups are found in the text, as Explode would cut them. A
      // line break at the very end of a part ends its last line and opens no empty one.
      std::vector<std::string_view> groups;
      for (std::string_view part : views) {
        std::size_t start = 0;
        std::int32_t count = 0;
        for (std::size_t at = part.find(cut); at != std::string_view::npos; at = part.find(cut, at + cut.size())) {
          if (at + cut.size() == part.size()) {
            part = part.substr(0, at);
            break;
          }
          if (++count < group) continue;
          groups.push_back(part.substr(start, at - start));
          start = at + cut.size();
          count = 0;
        }
        groups.push_back(part.substr(start));
      }
      views = std::move(groups);
    } else {
      TStrArray pieces;
      const bool fixedLength = lineBreaks.GetCurrentType() == kLineBreakFixedLength;
      for (const std::string_view part : views) {
        const std::size_t first = pieces.size();
        if (!lineBreaks.Explode(pieces, part, group)) {
          pieces.emplace_back(part);
        } else if (!fixedLength && pieces.size() - first >= 2 && pieces.back().empty()) {
          pieces.pop_back();  // the empty piece after a line break at the very end
        }
      }
      views.clear();
      // The earlier texts go only after the views into them were cut.
      owned = std::move(pieces);
      viewOwned();
    }
  }

  if (s.FileSplitNumActive && s.FileSplitNumNumberOfChars > 0) {
    const auto width = static_cast<std::size_t>(s.FileSplitNumNumberOfChars);
    std::vector<std::string_view> chunks;
    for (const std::string_view part : views) {
      if (part.empty()) {
        chunks.push_back(part);
        continue;
      }
      const auto* bytes = reinterpret_cast<const unsigned char*>(part.data());
      std::size_t pos = 0;
      while (pos < part.size()) {
        const std::size_t start = pos;
        // A run of ASCII bytes is as many characters; the rest is stepped one at a time.
        for (std::size_t n = 0; n < width && pos < part.size();) {
          const std::size_t ascii = kernels::AsciiPrefixLength(bytes + pos, std::min(part.size() - pos, width - n));
          pos += ascii;
          n += ascii;
          if (n < width && pos < part.size()) {
            pos += utf8::CodePointSize(part, pos);
            ++n;
          }
        }
        chunks.push_back(part.substr(start, pos - start));
      }
    }
    views = std::move(chunks);
  }
}

void MakeSplitParts(std::string_view text, const TFileSplitSettings& s, TLineBreakManagerObj& lineBreaks,
                    TStrArray& parts) {
  std::vector<std::string_view> views;
  TStrArray owned;
  MakeSplitParts(text, s, lineBreaks, views, owned);
  parts.assign(views.begin(), views.end());
}

std::string SplitPartNumberText(std::int32_t number, std::int32_t count) {
  std::string digits = std::to_string(number);
  const std::size_t width = std::to_string(count).size();
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

std::string SplitPartName(std::string_view target, std::string_view numberText, std::int32_t count,
                          bool onlyIfNecessary) {
  std::string name;
  if (target.find("%part_num%") != std::string_view::npos) {
    name = ReplaceAll(target, "%part_num%", numberText);
  } else if (onlyIfNecessary) {
    name = target;
  } else {
    name = AddFileNameSuffix(target, "-" + std::string(numberText));
  }
  if (name.find("%part_abs%") == std::string::npos) return name;
  return ReplaceAll(name, "%part_abs%", std::to_string(count));
}

std::string ReplacePartPlaceholders(std::string_view text, std::string_view numberText, std::int32_t count) {
  return ReplaceAll(ReplaceAll(text, "%part_num%", numberText), "%part_abs%", std::to_string(count));
}

}  // namespace orv
