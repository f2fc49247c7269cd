#include "textproc/translit.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/numbers.h"
#include "core/quoted.h"
#include "core/split.h"
#include "platform/utf8.h"
#include "textproc/generated/translit_tables.inc"

namespace orv {
namespace {

const detail::TranslitTableData* FindTable(std::int64_t id) {
  for (const detail::TranslitTableData& t : detail::kTranslitTables)
    if (t.id == id) return &t;
  return nullptr;
}

TTransliteration BuildScriptTable(const detail::TranslitTableData& t) {
  TTransliteration set;
  set.Direction = t.direction;
  set.CaseMode = t.caseMode;
  set.UsesWordPositions = t.usesWordPositions;
  set.StepCount = t.stepCount;
  set.Rules.reserve(t.rules.size());
  for (const detail::TranslitRuleData& r : t.rules)
    AddTransliterationRule(set, r.source, r.replacement, r.step, r.position);
  return set;
}

TTransliteration BuildTable(const detail::TranslitTableData& t) {
  if (t.fromId == 0) return BuildScriptTable(t);
  const detail::TranslitTableData* base = FindTable(t.fromId);
  if (!base) return {};
  TTransliteration set = BuildScriptTable(*base);
  ReverseTransliterationRules(set);
  set.Reversed = false;
  for (const detail::TranslitEditData& e : t.edits) {
    TTransliterationRule& rule = set.Rules.at(static_cast<std::size_t>(e.index - 1));
    rule.Source = e.source;
    rule.Replacement = e.replacement;
  }
  for (const detail::TranslitRuleData& r : t.rules)
    AddTransliterationRule(set, r.source, r.replacement, r.step, r.position);
  return set;
}

bool IsDecimal(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void InitTransliteration(std::int32_t direction, std::int32_t caseMode, std::int32_t ruleCount,
                         bool usesWordPositions, std::int32_t stepCount, TTransliteration& set) {
  set = TTransliteration{};
  set.Direction = direction;
  set.CaseMode = caseMode;
  set.UsesWordPositions = usesWordPositions;
  set.StepCount = std::max(stepCount, 1);
  set.Rules.resize(static_cast<std::size_t>(std::max(ruleCount, 0)));
}

std::int32_t AddTransliterationRule(TTransliteration& set, std::string_view source, std::string_view replacement,
                                    std::int32_t step, std::int32_t position) {
  set.Rules.push_back({std::string(source), std::string(replacement), step, position});
  return static_cast<std::int32_t>(set.Rules.size() - 1);
}

void ReverseTransliterationRules(TTransliteration& set) {
  for (TTransliterationRule& rule : set.Rules) std::swap(rule.Source, rule.Replacement);
  set.Reversed = !set.Reversed;
}

TTransliteration GenerateMissingCaseRules(const TTransliteration& set, bool makeLower, bool makeUpper) {
  if (!makeLower && !makeUpper) return set;
  std::string known = " ";
  for (const TTransliterationRule& rule : set.Rules) {
    known += rule.Source;
    known += ' ';
  }
  auto isKnown = [&](const std::string& source) { return known.find(" " + source + " ") != std::string::npos; };
  TTransliteration result = set;
  result.Rules.clear();
  result.Rules.reserve(set.Rules.size() * 2);
  for (const TTransliterationRule& rule : set.Rules) {
    result.Rules.push_back(rule);
    if (makeLower) {
      std::string lower = utf8::LowerCase(rule.Source);
      if (lower != rule.Source && !isKnown(lower))
        result.Rules.push_back({std::move(lower), utf8::LowerCase(rule.Replacement), rule.Step, rule.Position});
    }
    if (makeUpper) {
      std::string upper = utf8::UpperCase(rule.Source);
      if (upper != rule.Source && !isKnown(upper))
        result.Rules.push_back({std::move(upper), utf8::UpperCase(rule.Replacement), rule.Step, rule.Position});
    }
  }
  return result;
}

TTransliteration GetBuiltinTransliteration(std::int32_t id, bool reverse) {
  const std::int64_t absId = id < 0 ? -static_cast<std::int64_t>(id) : id;
  const detail::TranslitTableData* table = FindTable(absId);
  TTransliteration set = table ? BuildTable(*table) : TTransliteration{};
  if ((id < 0) != reverse) ReverseTransliterationRules(set);
  return set;
}

TTransliteration ParseTransliterationLines(const TStrArray& lines, bool reverse) {
  TTransliteration set;
  std::int32_t step = 1, highest = 1;
  TStrArray fields;
  for (const std::string& line : lines) {
    fields.clear();
    if (line.find('"') != std::string::npos)
      SplitQuoted(fields, line, " ", "\"");
    else
      SplitString(fields, " ", line);
    if (fields.size() == 1) {
      const std::string& key = fields[0];
      if (key.starts_with("#STEP")) {
        std::int32_t value = 0;
        if (IsDecimal(std::string_view(key).substr(5)) && TryStrToIntStrict(std::string_view(key).substr(5), value)) {
          step = value;
          highest = std::max(highest, value);
        }
      } else if (key == "#RTL") {
        set.Direction = 1;
      } else if (key == "#LTR") {
        set.Direction = 0;
      } else if (key == "#CASE_UP") {
        set.CaseMode = 2;
      } else if (key == "#CASE_LOW") {
        set.CaseMode = 1;
      } else if (key == "#CASE_BOTH") {
        set.CaseMode = 0;
      }
      continue;
    }
    if (fields.size() < 2) continue;
    std::int32_t position = 0;
    if (fields.size() == 3) {
      const std::string& p = fields[2];
      if (p.find('b') != std::string::npos) position = 1;
      if (p.find('m') != std::string::npos) position = 2;
      if (p.find('e') != std::string::npos) position = 3;
      if (position != 0) set.UsesWordPositions = true;
    }
    AddTransliterationRule(set, fields[0], fields[1], step, position);
  }
  set.StepCount = highest;
  if (reverse) ReverseTransliterationRules(set);
  return set;
}

TTransliteration ParseTransliterationRules(std::string_view text, bool reverse) {
  TStrArray lines;
  SplitLines(lines, text);
  return ParseTransliterationLines(lines, reverse);
}

TTransliteration LoadTransliterationFile(const std::string& fileName, bool reverse,
                                         const std::function<std::string(const std::string&)>& loadText) {
  std::error_code ec;
  if (!fileName.empty() && loadText && std::filesystem::is_regular_file(fileName, ec))
    return ParseTransliterationRules(loadText(fileName), reverse);
  TTransliteration set;
  set.Reversed = reverse;
  return set;
}

}  // namespace orv
