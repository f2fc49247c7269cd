/*
 * Parses script text into action items under the control of a table of definitions. LoadFromText
 * splits the text into lines and arguments, AddItemFromArgs assigns the arguments to scope,
 * parameters and options as the definition asks, and AddItem converts them and stores the record.
 * Definitions have to be in place before a text is loaded, because items are interpreted once,
 * when they are added. Changes to definitions go through MutableVocabulary, which keeps lists that
 * share a vocabulary independent. Several functions also rely on the numeric order of the option
 * enums.
 */
#include "conversion/action_list.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "core/arrays.h"
#include "core/codepoints.h"
#include "core/numbers.h"
#include "core/primitives.h"
#include "core/quoted.h"
#include "core/split.h"
#include "core/textshape.h"

namespace orv {

namespace {

// The position of a letter is the number of its TActionListOptionType member, so string and enum
// must change together. The extra element holds the terminating zero.
constexpr char kOptionLetters[kActionListOptionLetterCount + 1] = "cdwpqrubeafix";

// Number parameters and scopes are both read through this helper, so they follow the same
// numbering rules.
TIntArray NumberList(std::string_view text) {
  TIntArray numbers;
  ParseIntRangeListSigned(text, false, false, -1, 0, numbers);
  return numbers;
}

// Replaces every backslash-letter pair by the character, except inside a doubled
// backslash before the letter, which stays a backslash and the letter.
std::string UnescapeOne(std::string_view text, bool textHadTriple, char letter, char character) {
  const std::string pair{'\\', letter};
  const std::string single(1, character);
  if (!textHadTriple) return ReplaceAll(text, pair, single);
  // Cutting the text at each doubled form keeps the plain replacement away from it. For a\\rb\r
  // with letter r, the hit at 1 gives a and then \r as two characters; the rest, b\r, becomes b
  // and a real CR.
  const std::string triple{'\\', '\\', letter};
  std::string result;
  std::size_t start = 0;
  for (;;) {
    const std::size_t hit = text.find(triple, start);
    result += ReplaceAll(text.substr(start, hit == std::string_view::npos ? hit : hit - start), pair, single);
    if (hit == std::string_view::npos) break;
    result += pair;
    start = hit + triple.size();
  }
  return result;
}

}  // namespace

TBaseActionList::TBaseActionList() : TBaseActionList(std::make_shared<TActionListVocabulary>()) {
  DefineMode(0, aleControlTypeAuto);
}

TBaseActionList::TBaseActionList(std::shared_ptr<TActionListVocabulary> vocabulary)
    : vocabulary_(std::move(vocabulary)) {}

TActionListVocabulary& TBaseActionList::MutableVocabulary() {
  // Copying a list copies only the pointer, so a vocabulary with a second owner is cloned before
  // the first write. Without this, defining an action in one list would change the others.
  if (vocabulary_.use_count() > 1) vocabulary_ = std::make_shared<TActionListVocabulary>(*vocabulary_);
  return *vocabulary_;
}

// The pointer leads into the definitions vector, so it must not be kept across a DefineAction call
// that may grow the table.
const TActionListActionDefinition* TBaseActionList::Definition(std::int32_t actionIndex) const noexcept {
  if (actionIndex < 0 || actionIndex >= ActionDefinitionsCount()) return nullptr;
  return &vocabulary_->ActionDefinitions[static_cast<std::size_t>(actionIndex)];
}

void TBaseActionList::DefineMode(std::int32_t index, TActionListEditorControlType controlType) {
  if (index < 0) return;
  auto& modes = MutableVocabulary().ModeDefinitions;
  // Slots skipped by the growth hold the defaults: defining mode 3 when only mode 0 exists leaves
  // 1 and 2 with caption -1 and the automatic control.
  if (modes.size() <= static_cast<std::size_t>(index)) modes.resize(static_cast<std::size_t>(index) + 1);
  modes[static_cast<std::size_t>(index)] = {-1, controlType};
}

void TBaseActionList::DefineAction(std::int32_t index, std::string_view keyword, std::int32_t mode,
                                   TActionListScopeType scopeType, TActionListParamType param1Type,
                                   TActionListParamType param2Type, bool swappable, TActionListOptionTypes optionTypes,
                                   TActionListControlOrderType controlOrder) {
  if (index < 0) return;
  TActionListVocabulary& vocabulary = MutableVocabulary();
  auto& definitions = vocabulary.ActionDefinitions;
  if (definitions.size() <= static_cast<std::size_t>(index)) definitions.resize(static_cast<std::size_t>(index) + 1);
  // Bound only after the resize, which may move the definitions in memory.
  TActionListActionDefinition& d = definitions[static_cast<std::size_t>(index)];
  d.Keyword = keyword;
  d.Mode = mode;
  d.ScopeType = scopeType;
  // Derived here so that AddItem can tell how many scope entries to store without looking at the
  // scope type.
  d.ScopeCount = ScopeCount(scopeType);
  d.Param1Type = param1Type;
  d.Param2Type = param2Type;
  d.Swappable = swappable;
  d.OptionTypes = optionTypes;
  d.ControlOrder = controlOrder;
  if (mode > vocabulary.ModeMax) vocabulary.ModeMax = mode;
  vocabulary.Keywords.AddOrSet(keyword, index);
}

void TBaseActionList::SetActionParamValues(std::int32_t actionIndex, std::int32_t paramNumber,
                                           const std::vector<std::string_view>& values) {
  SetParamValuesAndCaptionsForActions({static_cast<std::int8_t>(actionIndex)}, paramNumber, values,
                                      std::vector<TActionListActionOptionParams>(values.size(), alActOptParamsDefault));
}

void TBaseActionList::SetParamValuesForActions(const std::vector<std::int8_t>& actionIndexes, std::int32_t paramNumber,
                                               const std::vector<std::string_view>& values) {
  SetParamValuesAndCaptionsForActions(actionIndexes, paramNumber, values,
                                      std::vector<TActionListActionOptionParams>(values.size(), alActOptParamsDefault));
}

// Values are appended, so a repeated call adds them again. Their order matters: the first value is
// the one AddItem inserts when a script leaves it out. Action indexes outside the table are
// skipped.
void TBaseActionList::SetParamValuesAndCaptionsForActions(const std::vector<std::int8_t>& actionIndexes,
                                                          std::int32_t paramNumber,
                                                          const std::vector<std::string_view>& values,
                                                          const std::vector<TActionListActionOptionParams>& params) {
  auto& definitions = MutableVocabulary().ActionDefinitions;
  for (const std::int8_t action : actionIndexes) {
    if (action < 0 || static_cast<std::size_t>(action) >= definitions.size()) continue;
    TActionListActionDefinition& d = definitions[static_cast<std::size_t>(action)];
    for (std::size_t i = 0; i < values.size(); ++i) {
      TActionListActionOption option;
      // The parameter number is only recorded; IndexOfParamValue searches the whole list by value,
      // whichever parameter it was given for.
      option.ParamNumber = paramNumber;
      option.Value = values[i];
      option.Caption = values[i];
      option.Params = i < params.size() ? params[i] : alActOptParamsDefault;
      d.ParamValues.push_back(std::move(option));
    }
  }
}

std::string TBaseActionList::UnescapeArgument(std::string_view arg) {
  // A doubled form such as \\r also contains the pair \r, so this shortcut cannot skip text that
  // needs work.
  if (arg.empty() || (arg.find("\\r") == std::string_view::npos && arg.find("\\n") == std::string_view::npos))
    return std::string(arg);
  const std::string crDone = UnescapeOne(arg, arg.find("\\\\r") != std::string_view::npos, 'r', '\r');
  return UnescapeOne(crDone, arg.find("\\\\n") != std::string_view::npos, 'n', '\n');
}

bool TBaseActionList::LoadFromText(std::string_view text, bool unescape) {
  Clear();
  TStrArray lines;
  SplitLines(lines, text);
  TStrArray args;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    args.clear();
    SplitQuoted(args, line, " ", "\"");
    if (unescape && args.size() >= 2) {
      // Unescaping comes after the split, so a CR or LF it produces cannot break a line or an
      // argument apart. It starts at 1 because the keyword must reach the lookup unchanged.
      for (std::size_t i = 1; i < args.size(); ++i) args[i] = UnescapeArgument(args[i]);
    }
    (void)AddItemFromArgs(args);
  }
  return !items_.empty();
}

std::int32_t TBaseActionList::AddItemFromArgs(const TStrArray& args) {
  if (args.empty()) return -1;
  const std::int32_t action = IndexOfKeyword(args[0]);
  // An unknown first word turns the whole line, that word included, into parameter 1 of the
  // comment action. If the vocabulary has no comment action, the line adds no item.
  if (action < 0) {
    const std::int32_t comment = IndexOfCommentAction();
    if (comment < 0) return -1;
    std::string joined;
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (i > 0) joined += ' ';
      joined += args[i];
    }
    return AddItem(comment, joined, {}, {}, {});
  }
  const TActionListActionDefinition& d = *Definition(action);
  // pos advances only past parts the definition has, so the same position can mean different
  // things. With a scope, parameter 1, no parameter 2 and letters, KEY 2 text cd gives scope 2,
  // parameter text and options cd; without a scope, KEY text cd fills the last two from positions
  // 1 and 2. Missing parts stay empty and surplus arguments are ignored.
  std::size_t pos = 1;
  std::string_view scope, param1, param2, options;
  if (args.size() > 1 && d.ScopeType != alScopeTypeAll && d.ScopeType != alScopeTypeComment) scope = args[pos++];
  if (pos < args.size() && d.Param1Type != alParamTypeNone) param1 = args[pos++];
  if (pos < args.size() && d.Param2Type != alParamTypeNone) param2 = args[pos++];
  // Scope and flag members do not count as letters, so an action that has only those takes no
  // options argument.
  if (pos < args.size() && CountOptionTypes(d.OptionTypes, true, true) > 0) options = args[pos];
  return AddItem(action, param1, param2, scope, options);
}

std::int32_t TBaseActionList::AddItem(std::int32_t actionIndex, std::string_view param1, std::string_view param2,
                                      std::string_view scope, std::string_view options) {
  const TActionListActionDefinition* d = Definition(actionIndex);
  if (d == nullptr) return -1;
  std::string p1(param1), p2(param2);
  // Lets a script omit the first listed value. With values V1 and V2 and the omit flag set, KEY
  // foo arrives as p1 foo and p2 empty; foo is not a listed value, so it moves to p2 and p1
  // becomes V1. KEY V2 stays as it is, and a p2 that is already filled prevents the shift.
  if (d->Param1Type == alParamTypeOptions && d->Param2Type != alParamTypeNone && p2.empty() &&
      !d->ParamValues.empty() && HasOption(d->OptionTypes, alOptTypeFirstOptOmit) &&
      IndexOfParamValue(actionIndex, p1) < 0) {
    p2 = std::move(p1);
    p1 = d->ParamValues.front().Value;
  }

  TActionListActionRecord item;
  item.ActionIndex = actionIndex;
  item.Mode = d->Mode;
  item.Scope = scope;
  // Writes only the output that matches the parameter type; the others keep the record's zero or
  // empty defaults. Text and option parameters need no conversion.
  const auto fill = [](TActionListParamType type, const std::string& text, std::int32_t& asInt, double& asFloat,
                       TIntArray& numbers) {
    switch (type) {
      case alParamTypeInt:
        if (!TryStrToIntStrict(text, asInt)) asInt = 0;
        break;
      case alParamTypeIntArr:
        numbers = NumberList(text);
        break;
      case alParamTypeDouble:
        asFloat = static_cast<double>(StrToFloatOrFraction(text, true, 0));
        break;
      default:
        break;
    }
  };
  // The conversions have to run before p1 and p2 are moved into the record, which leaves their
  // contents unspecified.
  fill(d->Param1Type, p1, item.Param1Int, item.Param1Float, item.Param1Numbers);
  fill(d->Param2Type, p2, item.Param2Int, item.Param2Float, item.Param2Numbers);
  item.Param1 = std::move(p1);
  item.Param2 = std::move(p2);

  if (d->ScopeCount > 0) {
    // Appends one entry to each of the four scope arrays, so they stay parallel and index 0 or 1
    // means the same scope in all of them. ALL and SELECTED leave numbers and text empty, so a
    // reader has to check the flags before taking an empty list at face value.
    const auto addScope = [&item](std::string_view text) {
      const bool selected = text == "SELECTED";
      const bool all = text == "ALL";
      item.ScopeNumbers.push_back(selected || all ? TIntArray{} : NumberList(text));
      item.ScopeTexts.emplace_back(selected || all ? std::string_view{} : text);
      item.ScopeAll.push_back(all ? 1 : 0);
      item.ScopeSelected.push_back(selected ? 1 : 0);
    };
    if (d->ScopeCount == 1) {
      addScope(scope);
    } else {
      std::string first, second;
      SplitDoubleScope(scope, first, second);
      // Trimming lets blanks stand around the colon: "2 : SELECTED" yields 2 and SELECTED, and the
      // second half is still recognised as the special word.
      addScope(TrimBlanksView(first));
      addScope(TrimBlanksView(second));
    }
  }
  item.Options = options;
  // The letters are stored as written in the script and are not compared with the set the
  // definition accepts.
  item.OptionTypes = ParseOptionLetters(options);
  items_.push_back(std::move(item));
  return Count() - 1;
}

void TBaseActionList::ItemToText(std::int32_t itemIndex, std::string& text) const {
  text.clear();
  if (itemIndex < 0 || itemIndex >= Count()) return;
  const TActionListActionDefinition* d = Definition(items_[static_cast<std::size_t>(itemIndex)].ActionIndex);
  if (d != nullptr) text = d->Keyword;
}

std::int32_t TBaseActionList::IndexOfKeyword(std::string_view keyword) const {
  return vocabulary_->Keywords.GetValue(keyword, -1);
}

// The comment action is recognised by its scope type, not its keyword. Skipped slots default to
// alScopeTypeAll and so never match; the first match wins.
std::int32_t TBaseActionList::IndexOfCommentAction() const {
  const auto& definitions = vocabulary_->ActionDefinitions;
  for (std::size_t i = 0; i < definitions.size(); ++i)
    if (definitions[i].ScopeType == alScopeTypeComment) return static_cast<std::int32_t>(i);
  return -1;
}

// Compares exactly, case included, and returns the first of equal values.
std::int32_t TBaseActionList::IndexOfParamValue(std::int32_t actionIndex, std::string_view value) const {
  const TActionListActionDefinition* d = Definition(actionIndex);
  if (d == nullptr) return -1;
  for (std::size_t i = 0; i < d->ParamValues.size(); ++i)
    if (d->ParamValues[i].Value == value) return static_cast<std::int32_t>(i);
  return -1;
}

bool TBaseActionList::FindDefinitionMode(std::int32_t actionIndex, std::string_view value,
                                         TActionListActionOptionParams& params, std::int32_t& param2CaptionId) const {
  // The outputs get their defaults before the search because GetDefinitionModeKind ignores the
  // result and reads params even when the value is not found.
  params = alActOptParamsDefault;
  param2CaptionId = -1;
  const std::int32_t index = IndexOfParamValue(actionIndex, value);
  if (index < 0) return false;
  const TActionListActionOption& option = Definition(actionIndex)->ParamValues[static_cast<std::size_t>(index)];
  params = option.Params;
  param2CaptionId = option.Param2CaptionTextId;
  return true;
}

bool TBaseActionList::IndexOfDefinitionMode(std::int32_t actionIndex, std::string_view value) const {
  TActionListActionOptionParams params = alActOptParamsDefault;
  std::int32_t captionId = -1;
  if (!FindDefinitionMode(actionIndex, value, params, captionId)) return false;
  // Default defers to the definition, which needs parameter 2 if it declares one. Of the explicit
  // kinds, only alActOptParamsParam1 does without it.
  if (params == alActOptParamsDefault) return Definition(actionIndex)->Param2Type != alParamTypeNone;
  return params != alActOptParamsParam1;
}

bool TBaseActionList::GetDefinitionModeKind(std::int32_t actionIndex, std::string_view value,
                                            TActionListActionOptionParams& params) const {
  std::int32_t captionId = -1;
  (void)FindDefinitionMode(actionIndex, value, params, captionId);
  // Depends on the enum order: the kinds with letters start at alActOptParamsParam1Param2Opts (3),
  // so alActOptParamsParam1Param2 (2) gives false and alActOptParamsParam1Param2CDR (4) gives
  // true. A new kind has to be placed on the correct side of that limit.
  return params >= alActOptParamsParam1Param2Opts;
}

void TBaseActionList::SplitDoubleScope(std::string_view scope, std::string& first, std::string& second) {
  if (scope == "ALL" || scope == "SELECTED") {
    first = second = scope;
    return;
  }
  // Without a colon, substr receives npos and first takes the whole text. Only the first colon
  // separates, so 1:2:3 gives 1 and 2:3.
  const std::size_t colon = scope.find(':');
  first = scope.substr(0, colon);
  second = colon == std::string_view::npos ? std::string("ALL") : std::string(scope.substr(colon + 1));
}

std::int32_t TBaseActionList::ScopeCount(TActionListScopeType scopeType) noexcept {
  switch (scopeType) {
    case alScopeTypeString:
    case alScopeTypeIntArr:
      return 1;
    case alScopeTypeDoubleIntArr:
    case alScopeTypeDoubleStrArr:
      return 2;
    // AddItemFromArgs names the types without a scope separately. A new scope type must be
    // considered in both places, or its argument would be consumed while no scope entries are
    // stored.
    default:
      return 0;
  }
}

// Each known letter sets the bit of its position, so "cr" gives bits 0 and 5, or 33. Repeated
// letters change nothing, and unknown or uppercase ones are ignored.
TActionListOptionTypes TBaseActionList::ParseOptionLetters(std::string_view text) noexcept {
  TActionListOptionTypes set = 0;
  for (const char ch : text) {
    for (std::int32_t i = 0; i < kActionListOptionLetterCount; ++i)
      if (kOptionLetters[i] == ch) set |= TActionListOptionTypes{1} << i;
  }
  return set;
}

char TBaseActionList::OptionLetter(std::int32_t member) noexcept {
  return member >= 0 && member < kActionListOptionLetterCount ? kOptionLetters[member] : '\0';
}

// The filters are ranges over the enum order: letters are 0 to 12, scopes 13 to 16, flags 17 to
// 19. A set of r, alOptTypeScopeAll1 and alOptTypeFirstOptOmit counts 3 unfiltered and 1 with both
// filters.
std::int32_t TBaseActionList::CountOptionTypes(TActionListOptionTypes set, bool withoutScopes,
                                               bool withoutFlags) noexcept {
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < kActionListOptionTypeCount; ++i) {
    if ((set & (TActionListOptionTypes{1} << i)) == 0) continue;
    if (withoutScopes && i >= alOptTypeScopeAll1 && i <= alOptTypeScopeSelected2) continue;
    if (withoutFlags && i >= alOptTypeFirstOptOmit) continue;
    ++count;
  }
  return count;
}

void TBaseActionList::AddOptionIdByFlag(bool lettersOnly, TActionListOptionTypeArr& list) {
  list.clear();
  // The list ends at member 12 or 16, so the flags from alOptTypeFirstOptOmit on are never
  // included.
  const std::int32_t last = lettersOnly ? alOptTypeExclude : alOptTypeScopeSelected2;
  for (std::int32_t i = 0; i <= last; ++i) list.push_back(static_cast<TActionListOptionType>(i));
}

bool ActionItemRegex(std::string_view keyword, std::string_view param1, std::string_view param2,
                     TActionListOptionTypes options, std::string& pattern) {
  // Cleared first, so pattern is empty whenever the result is false.
  pattern.clear();
  if (!HasOption(options, alOptTypeRegex)) return false;
  std::string_view search;
  if (keyword.starts_with("REPLACE_IN") || keyword.starts_with("DELETE_IN") || keyword == "REPLACE" ||
      keyword == "DELETE") {
    search = param1;
  } else if (keyword.starts_with("TRIM")) {
    // Only the trims up to a text have a search text, and it is in parameter 2 because parameter 1
    // names the kind of trim.
    if (!param1.starts_with("TILL_TEXT")) return false;
    search = param2;
  } else if (keyword.starts_with("SELECT_") || keyword.starts_with("DESELECT_")) {
    static constexpr std::string_view kTextFilters[] = {"CONTAINING_TEXT",    "NOT_CONTAINING_TEXT",
                                                        "MATCHING_TEXT",      "NOT_MATCHING_TEXT",
                                                        "STARTING_WITH_TEXT", "NOT_STARTING_WITH_TEXT"};
    // The filter name must match in full; with any other filter, parameter 2 is not treated as a
    // search text.
    if (std::find(std::begin(kTextFilters), std::end(kTextFilters), param1) == std::end(kTextFilters)) return false;
    search = param2;
  } else {
    return false;
  }
  pattern = HasOption(options, alOptTypeCodePoints) ? CodePointsToString(search) : std::string(search);
  // An empty search text counts as no expression, even when r is set.
  return !pattern.empty();
}

}  // namespace orv
