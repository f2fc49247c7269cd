// LIBS: textproc textfiles codepages core platform
// Transliteration rule files come from users: any file parses, reversing is its own inverse,
// a file read reversed is the reversed file, and applying the rules (the built-in tables
// too) to well-formed text gives well-formed text.
// Input: one option byte, one byte that picks a built-in table, the rule file up to a NUL
// byte, then the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/utf8.h"
#include "harness.h"
#include "textfiles/textfile.h"
#include "textproc/translit.h"

namespace {

constexpr std::int32_t kTables[] = {9,   100, 101, 102, 843, 9985, 9984, 259, 233, 11940, 15919, 36020, 36021,
                                    200, 201, 202, 203, 210, 220,  230,  240, 250, 260,   270,   280,   281};

bool RulesAreValid(const orv::TTransliteration& set) {
  for (const orv::TTransliterationRule& rule : set.Rules) {
    if (!orv::utf8::IsValid(rule.Source) || !orv::utf8::IsValid(rule.Replacement)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 4096) return 0;
  const std::uint8_t bits = data[0];
  const bool reverse = bits & 1, lower = bits & 2, upper = bits & 4, umlauts = bits & 8, diacritics = bits & 16;
  const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::size_t cut = rest.find('\0');
  const std::string_view rules = rest.substr(0, cut);
  const std::string_view text = cut == std::string_view::npos ? std::string_view("Abc") : rest.substr(cut + 1);

  const orv::TTransliteration set = orv::ParseTransliterationRules(rules, false);
  orv::TTransliteration twice = set;
  orv::ReverseTransliterationRules(twice);
  fuzz::Check(twice.Reversed != set.Reversed);
  orv::ReverseTransliterationRules(twice);
  fuzz::Check(twice == set);
  orv::TTransliteration reversed = set;
  orv::ReverseTransliterationRules(reversed);
  fuzz::Check(orv::ParseTransliterationRules(rules, true) == reversed);

  // The file as the program reads it.
  const std::string path = fuzz::ScratchFile("rules.txt");
  fuzz::Check(fuzz::WriteFile(path, rules));
  const auto read = [](const std::string& name) { return orv::LoadTextFile(name); };
  const orv::TTransliteration loaded = orv::LoadTransliterationFile(path, reverse, read);
  fuzz::Check(loaded == orv::ParseTransliterationRules(orv::LoadTextFile(path), reverse));
  fuzz::Check(orv::LoadTransliterationFile(fuzz::ScratchFile("missing.txt"), reverse, read).Rules.empty());

  // Every rule stays, in its order, among the generated case rules.
  const orv::TTransliteration withCase = orv::GenerateMissingCaseRules(set, lower, upper);
  fuzz::Check(withCase.Rules.size() <= 3 * set.Rules.size());
  std::size_t next = 0;
  for (const orv::TTransliterationRule& rule : withCase.Rules) {
    if (next < set.Rules.size() && rule == set.Rules[next]) ++next;
  }
  fuzz::Check(next == set.Rules.size());

  const bool valid = orv::utf8::IsValid(text);
  const std::string applied = orv::ApplyTransliteration(text, loaded, lower, upper, umlauts, diacritics);
  if (valid && RulesAreValid(loaded)) fuzz::Check(orv::utf8::IsValid(applied));
  const orv::TTransliteration table = orv::GetBuiltinTransliteration(kTables[data[1] % std::size(kTables)],
                                                                     (data[1] & 0x80) != 0);
  const std::string transliterated = orv::ApplyTransliteration(text, table, lower, upper, umlauts, diacritics);
  if (valid) fuzz::Check(orv::utf8::IsValid(transliterated));
  return 0;
}
