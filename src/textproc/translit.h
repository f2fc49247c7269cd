// Transliteration: rewriting a text from one script into another by ordered replacement
// rules, taken from the built-in tables (by id) or from a rule file, optionally reversed.
//
// A rule set is a plain value; building one never touches shared state, so any thread may
// build and apply sets. Texts are UTF-8; every plain replacement is byte-wise, left to right,
// case-sensitive. Rules act in list order and each sees the text the earlier ones produced.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace orv {

struct TTransliterationRule {
  std::string Source;       // empty: the rule is skipped
  std::string Replacement;  // empty: the source is deleted
  std::int32_t Step = 1;    // pass in which the rule acts when the set is applied reversed
  std::int32_t Position = 0;  // 0 anywhere, 1 at a word start, 2 inside a word, 3 at a word end
  friend bool operator==(const TTransliterationRule&, const TTransliterationRule&) = default;
};
using TTransliterationRules = std::vector<TTransliterationRule>;

struct TTransliteration {
  std::int32_t Direction = 0;  // 0 left to right, 1 right to left (for callers; not used when applying)
  std::int32_t CaseMode = 0;   // 0 none, 1 lower-case the text first, 2 upper-case it first
  bool UsesWordPositions = false;  // rules are applied with their Position
  TTransliterationRules Rules;
  std::int32_t StepCount = 1;  // passes over the rules when Reversed
  bool Reversed = false;
  friend bool operator==(const TTransliteration&, const TTransliteration&) = default;
};

// A set of ruleCount rules with empty texts, Step 1 and Position 0; Reversed false.
// Negative counts give no rules; a step count below 1 is taken as 1.
void InitTransliteration(std::int32_t direction, std::int32_t caseMode, std::int32_t ruleCount,
                         bool usesWordPositions, std::int32_t stepCount, TTransliteration& set);
// Appends one rule; its index.
std::int32_t AddTransliterationRule(TTransliteration& set, std::string_view source, std::string_view replacement,
                                    std::int32_t step, std::int32_t position);
// Swaps Source and Replacement of every rule and inverts Reversed.
void ReverseTransliterationRules(TTransliteration& set);

// A copy of the set in which, after each rule, a rule for the lower-case (makeLower) and then
// the upper-case (makeUpper) form of its source follows, unless that form equals the source
// or some rule of the set already has it as its source.
TTransliteration GenerateMissingCaseRules(const TTransliteration& set, bool makeLower, bool makeUpper);

// The text with the set applied: the case step of CaseMode, then ReplaceUmlauts (with smart
// capitals) and RemoveDiacritics when asked, then the rules (with the missing case rules
// when makeLower or makeUpper), once in list order, or, when Reversed, in passes by Step.
// With UsesWordPositions the rules act through regular expressions on their literal texts
// (with the front-end's default modifiers), word separators being white space and
// . ? ! ; : ( ); otherwise every rule is a plain byte-wise replacement.
std::string ApplyTransliteration(std::string_view text, const TTransliteration& set, bool makeLower, bool makeUpper,
                                 bool replaceUmlauts, bool removeDiacritics);

// The built-in set of |id| (a script table, or a Latin-input set made from one), reversed when
// exactly one of "id < 0" and reverse holds. An unknown id gives a set without rules.
//   script to Latin: 9, 100, 101, 102 Cyrillic; 843 Greek; 9985 Armenian; 9984 Georgian;
//     259 Hebrew; 233 Arabic; 11940 Thai; 15919 Devanagari; 36020 Hiragana; 36021 Katakana.
//   Latin input: 200 (from 9), 201 (102), 202 (100), 203 (101), 210 (843), 220 (9984),
//     230 (259), 240 (11940), 250 (15919), 260 (233), 270 (9985), 280 (36020), 281 (36021).
TTransliteration GetBuiltinTransliteration(std::int32_t id, bool reverse);

// Rule file format, one line each: a keyword line (#STEPn, #RTL, #LTR, #CASE_UP, #CASE_LOW,
// #CASE_BOTH) or a rule "source replacement [position]" with fields cut at single blanks
// (double quotes group a field; "" is the empty text). A third field holding b, m or e sets
// the position (the last of them present wins) and turns word positions on. Lines of one
// other field are ignored. With reverse the result is reversed.
TTransliteration ParseTransliterationLines(const TStrArray& lines, bool reverse);
// The same for a whole text, cut into lines at its line breaks (CR LF when it holds one,
// else LF, else CR).
TTransliteration ParseTransliterationRules(std::string_view text, bool reverse);
// The rule file fileName, read with loadText (the text file reader, which detects the
// encoding); a missing file gives a set without rules whose Reversed is reverse.
TTransliteration LoadTransliterationFile(const std::string& fileName, bool reverse,
                                         const std::function<std::string(const std::string&)>& loadText);

}  // namespace orv
