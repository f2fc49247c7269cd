// Applying a transliteration set: the case and folding steps, then the rules.
#include <algorithm>
#include <vector>

#include "core/primitives.h"
#include "platform/utf8.h"
#include "textproc/folding.h"
#include "textproc/regex_utils.h"
#include "textproc/translit.h"

namespace orv {
namespace {

constexpr std::string_view kSeparator = R"(([\s\.\?!;:\(\)]))";
constexpr std::string_view kWordChar = R"(([^\s\.\?!;:\(\)]))";

// The passes of a set: one pass with every rule (step 0 here), or, when reversed, the steps
// 1 to StepCount in order, each with the rules of that step. Steps without rules change
// nothing, so only the steps that occur are visited.
std::vector<std::int32_t> Passes(const TTransliteration& set) {
  if (!set.Reversed) return {0};
  std::vector<std::int32_t> steps;
  for (const TTransliterationRule& rule : set.Rules)
    if (rule.Step >= 1 && rule.Step <= set.StepCount) steps.push_back(rule.Step);
  std::sort(steps.begin(), steps.end());
  steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
  return steps;
}

bool TakesPart(const TTransliterationRule& rule, std::int32_t pass) {
  return !rule.Source.empty() && (pass == 0 || rule.Step == pass);
}

// One rule with its word position, through a regular expression on the literal texts. Group
// references are written ${n} so that a replacement beginning with a digit stays literal.
void ApplyPositioned(std::string& text, const TTransliterationRule& rule) {
  const std::string source = QuoteRegexMetaCharsUtf8(rule.Source);
  const std::string replacement = QuoteRegexMetaCharsUtf8(rule.Replacement);
  switch (rule.Position) {
    case 1:
      text = RegexReplaceAll(text, std::string(kSeparator) + source, "${1}" + replacement);
      break;
    case 2: {
      // Three times, so that occurrences sharing a word character are all caught.
      const std::string pattern = std::string(kWordChar) + source + std::string(kWordChar);
      const std::string tmpl = "${1}" + replacement + "${2}";
      for (int k = 0; k < 3; ++k) text = RegexReplaceAll(text, pattern, tmpl);
      break;
    }
    case 3:
      text = RegexReplaceAll(text, source + std::string(kSeparator), replacement + "${1}");
      break;
    default:
      text = RegexReplaceAll(text, source, replacement);
      break;
  }
}

// The text without its first and last code point (the blanks put around it, unless a rule
// changed them).
std::string WithoutFirstAndLastCharacter(const std::string& text) {
  if (text.empty()) return {};
  std::size_t first = utf8::CodePointSize(text, 0);
  if (first >= text.size()) return {};
  std::size_t last = text.size() - 1;
  for (std::size_t back = 1; back <= 4 && back <= text.size() - first; ++back) {
    const std::size_t start = text.size() - back;
    if (utf8::CodePointSize(text, start) == back) last = start;
  }
  return text.substr(first, last - first);
}

}  // namespace

std::string ApplyTransliteration(std::string_view text, const TTransliteration& set, bool makeLower, bool makeUpper,
                                 bool replaceUmlauts, bool removeDiacritics) {
  std::string result(text);
  if (set.CaseMode == 1)
    result = utf8::LowerCase(result);
  else if (set.CaseMode == 2)
    result = utf8::UpperCase(result);
  if (replaceUmlauts) result = ReplaceUmlauts(result, true);
  if (removeDiacritics) result = RemoveDiacritics(result);

  TTransliteration generated;
  const TTransliteration* rules = &set;
  if (makeLower || makeUpper) {
    generated = GenerateMissingCaseRules(set, makeLower, makeUpper);
    rules = &generated;
  }
  const std::vector<std::int32_t> passes = Passes(*rules);

  if (!rules->UsesWordPositions) {
    for (std::int32_t pass : passes)
      for (const TTransliterationRule& rule : rules->Rules)
        if (TakesPart(rule, pass)) result = ReplaceAll(result, rule.Source, rule.Replacement);
    return result;
  }

  result.insert(result.begin(), ' ');
  result.push_back(' ');
  for (std::int32_t pass : passes) {
    for (const TTransliterationRule& rule : rules->Rules)
      if (TakesPart(rule, pass)) ApplyPositioned(result, rule);
    for (const TTransliterationRule& rule : rules->Rules)
      if (TakesPart(rule, pass) && rule.Position == 0) result = ReplaceAll(result, rule.Source, rule.Replacement);
  }
  return WithoutFirstAndLastCharacter(result);
}

}  // namespace orv
