#include "conversion/numbering.h"

#include <algorithm>
#include <limits>

#include "core/paths.h"
#include "core/placeholders.h"
#include "core/primitives.h"
#include "core/textshape.h"
#include "textproc/placeholders_text.h"

namespace orv {

namespace {

// Counters wrap instead of overflowing.
void Step(std::int32_t& value, std::int32_t increment) noexcept {
  value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(increment));
}

std::string LowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Replaces every "%" zeros word "%" (word "numf%" or "numfa%") from the left, each with the
// counter padded to one digit more than the zeros, stepping the counter. The result is the
// one of finding the first match, replacing it and searching again from the start: a
// number made only of zeros can complete a placeholder with the "%" and zeros before it.
std::string ReplaceCounterDigits(std::string_view text, std::string_view word, std::int32_t& value,
                                 std::int32_t increment) {
  std::string out;
  std::size_t pos = 0;  // text[pos..] is not copied yet
  std::size_t search = 0;
  // Characters of a match beyond the zeros: "%" and the word.
  const std::int64_t fixed = static_cast<std::int64_t>(word.size()) + 1;
  for (;;) {
    const std::size_t at = text.find(word, search);
    if (at == std::string_view::npos) break;
    search = at + word.size();
    std::size_t j = at;
    while (j > pos && text[j - 1] == '0') --j;
    std::size_t zeros = at - j;
    bool found = false;
    if (j > pos) {
      if (text[j - 1] == '%') {
        out.append(text.substr(pos, j - 1 - pos));
        found = true;
      }
    } else {
      // The match may begin in what was written already.
      std::size_t k = out.size();
      while (k > 0 && out[k - 1] == '0') --k;
      if (k > 0 && out[k - 1] == '%') {
        zeros += out.size() - k;
        out.resize(k - 1);
        found = true;
      }
    }
    if (!found) continue;
    const std::int64_t width = static_cast<std::int64_t>(zeros) + fixed > 6 ? static_cast<std::int64_t>(zeros) + 1 : 0;
    out += PadLeftToCharacters(std::to_string(value), '0', width);
    Step(value, increment);
    pos = search;
  }
  if (pos == 0) return std::string(text);
  out.append(text.substr(pos));
  return out;
}

// Replaces every occurrence of the placeholder from the left with the counter's column
// letters, stepping the counter each time.
std::string ReplaceCounterLetters(std::string_view text, std::string_view placeholder, bool lower, std::int32_t& value,
                                  std::int32_t increment) {
  std::size_t at = text.find(placeholder);
  if (at == std::string_view::npos) return std::string(text);
  std::string out;
  std::size_t pos = 0;
  while (at != std::string_view::npos) {
    out.append(text.substr(pos, at - pos));
    const std::string letters = SpreadsheetColumnName(value);
    out += lower ? LowerAscii(letters) : letters;
    Step(value, increment);
    pos = at + placeholder.size();
    at = text.find(placeholder, pos);
  }
  out.append(text.substr(pos));
  return out;
}

bool Has(std::string_view text, std::string_view what) {
  return text.find(what) != std::string_view::npos;
}

}  // namespace

std::int32_t NumberingFileNumber(const TNumberingSettings& s) noexcept {
  const std::int64_t n = (static_cast<std::int64_t>(s.FileNumber) - 1) * s.FileCountIncrement +
                         static_cast<std::int64_t>(s.FileCountOffset) + 1;
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(n, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::string ExpandNumberingPlaceholders(std::string_view input, TNumberingSettings& s, std::string_view filePath,
                                        const TItemTextInfo& info, TDateTime now) {
  std::string text(input);
  if (!Has(text, "%")) return text;
  text = ReplaceDatePlaceholders(text, false, now);
  if (!Has(text, "%")) return text;
  text = ReplaceFileNamePlaceholders(text, filePath);
  if (!Has(text, "%")) return text;
  if (Has(text, "-m%")) text = ReplaceDatePlaceholdersSuffixed(text, "-m", false, info.Modified);
  if (Has(text, "-c%")) text = ReplaceDatePlaceholdersSuffixed(text, "-c", false, info.Created);
  if (Has(text, "-a%")) text = ReplaceDatePlaceholdersSuffixed(text, "-a", false, info.Accessed);
  text = ReplaceSizePlaceholders(text, info.Size);
  if (!Has(text, "%")) return text;

  if (Has(text, "num%") || Has(text, "%num-alph-uc%") || Has(text, "%num-alph-lc%")) {
    const std::int32_t n = NumberingFileNumber(s);
    text = ReplaceNumberPlaceholders(text, n);
    const std::string letters = SpreadsheetColumnName(n);
    text = ReplaceAll(text, "%num-alph-uc%", letters);
    text = ReplaceAll(text, "%num-alph-lc%", LowerAscii(letters));
    text = ReplaceAbsNumberPlaceholders(text, n, s.FileCount);
  }
  text = ReplaceAll(text, "%abs%", std::to_string(s.FileCount));

  if (Has(text, "numf%")) text = ReplaceCounterDigits(text, "numf%", s.NumFVal, s.NumFIncrement);
  text = ReplaceCounterLetters(text, "%numf-alph-uc%", false, s.NumFVal, s.NumFIncrement);
  text = ReplaceCounterLetters(text, "%numf-alph-lc%", true, s.NumFVal, s.NumFIncrement);

  if (Has(text, "numfa%")) {
    text = ReplaceCounterDigits(text, "numfa%", s.NumFAVal, s.NumFAIncrement);
    text = ReplaceCounterLetters(text, "%numfa-alph-uc%", false, s.NumFAVal, s.NumFAIncrement);
    text = ReplaceCounterLetters(text, "%numfa-alph-lc%", true, s.NumFAVal, s.NumFAIncrement);
  }
  return text;
}

}  // namespace orv
