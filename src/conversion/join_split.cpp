#include "conversion/join_split.h"

#include <utility>

#include "core/arrays.h"
#include "core/paths.h"
#include "core/split.h"
#include "textproc/regex_utils.h"

namespace orv {

namespace {

std::string ReplaceAllOf(std::string_view text, std::string_view what, std::string_view with) {
  std::string out;
  std::size_t pos = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, pos)) {
    out.append(text.substr(pos, at - pos));
    out.append(with);
    pos = at + what.size();
  }
  out.append(text.substr(pos));
  return out;
}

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
    const std::size_t lb = end == std::string_view::npos || lineBreak.empty() ? std::string_view::npos
                                                                               : rest.find(lineBreak, end);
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
                    TStrArray& parts) {
  parts.clear();
  if (s.FileSplitTextActive && !s.FileSplitTextText.empty()) {
    if (s.FileSplitTextMode == 1) {
      if (s.FileSplitTextRegex) {
        (void)RegexSplit(parts, s.FileSplitTextText, text, s.FileSplitTextKeepTextBegin, s.FileSplitTextKeepTextEnd);
      } else {
        (void)SplitString(parts, s.FileSplitTextText, text);
        if (s.FileSplitTextKeepTextBegin)
          for (std::size_t i = 1; i < parts.size(); ++i) parts[i].insert(0, s.FileSplitTextText);
        if (s.FileSplitTextKeepTextEnd)
          for (std::size_t i = 0; i + 1 < parts.size(); ++i) parts[i] += s.FileSplitTextText;
      }
    } else if (s.FileSplitTextMode == 2) {
      CutAfterLines(text, s, lineBreaks.GetWriteChars(), parts);
    } else {
      return;
    }
  } else {
    parts.emplace_back(text);
  }

  if (s.FileSplitLineBreakActive) {
    const std::int32_t group = s.FileSplitLineBreakNumberOfLinebreaks > 0 ? s.FileSplitLineBreakNumberOfLinebreaks : 1;
    TStrArray pieces;
    for (std::string& part : parts) {
      TStrArray lines;
      if (!lineBreaks.Explode(lines, part, group)) lines.push_back(std::move(part));
      for (std::string& line : lines) pieces.push_back(std::move(line));
      std::string().swap(part);
    }
    parts = std::move(pieces);
  }

  if (s.FileSplitNumActive && s.FileSplitNumNumberOfChars > 0) {
    TStrArray chunks;
    for (std::string& part : parts) {
      SplitIntoChunks(part, chunks, s.FileSplitNumNumberOfChars);
      std::string().swap(part);
    }
    parts = std::move(chunks);
  }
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
    name = ReplaceAllOf(target, "%part_num%", numberText);
  } else if (onlyIfNecessary) {
    name = target;
  } else {
    name = AddFileNameSuffix(target, "-" + std::string(numberText));
  }
  if (name.find("%part_abs%") == std::string::npos) return name;
  return ReplaceAllOf(name, "%part_abs%", std::to_string(count));
}

std::string ReplacePartPlaceholders(std::string_view text, std::string_view numberText, std::int32_t count) {
  return ReplaceAllOf(ReplaceAllOf(text, "%part_num%", numberText), "%part_abs%", std::to_string(count));
}

}  // namespace orv
