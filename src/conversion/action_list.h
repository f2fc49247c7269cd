// Action lists: small scripts of editing steps, one action per line, that the conversion job
// runs on a file's content.
//
// TBaseActionList is the model: a vocabulary (action definitions with their parameters,
// scopes and option letters, modes, a keyword table) and the items a script text was parsed
// into. TMorvelActionList is the list of the conversion job with the converter's vocabulary.
//
// Text form of a list: one action per line, arguments separated by blanks, an argument that
// holds blanks in double quotes. A line reads keyword, scope (when the action has scopes),
// parameter 1, parameter 2 (each when the action has it), option letters (when it accepts
// any). A word that is not a keyword makes the line a comment item. Nothing here fails on
// bad input: an out-of-range index gives -1, false or the empty text, a number that does not
// read is 0, a missing argument the empty text.
//
// Lifetime and threads: the vocabulary is immutable once built and shared by every list that
// uses it (the converter's is built once, on first use, thread-safe); the items belong to
// the list, which one thread uses at a time. A Define* call on a list with a shared
// vocabulary gives that list its own copy first.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "textproc/hashtables.h"

namespace orv {

enum TActionListScopeType : std::uint8_t {
  alScopeTypeAll,           // no scope
  alScopeTypeString,        // one scope
  alScopeTypeIntArr,        // one scope
  alScopeTypeDoubleIntArr,  // two scopes
  alScopeTypeDoubleStrArr,  // two scopes
  alScopeTypeComment,       // the comment action: no scope
};

enum TActionListParamType : std::uint8_t {
  alParamTypeNone,
  alParamTypeTextSingleLine,
  alParamTypeTextMultiLine,
  alParamTypeInt,
  alParamTypeIntArr,
  alParamTypeDouble,
  alParamTypeOptions,  // one value of the definition's value list
};

enum TActionListOptionType : std::uint8_t {
  alOptTypeCase,         // c
  alOptTypeDiacritics,   // d
  alOptTypeWords,        // w
  alOptTypeWordsFront,   // p
  alOptTypeWordsBack,    // q
  alOptTypeRegex,        // r
  alOptTypeCodePoints,   // u
  alOptTypeMatchBegin,   // b
  alOptTypeMatchEnd,     // e
  alOptTypeMatchAll,     // a
  alOptTypeRepeat,       // f
  alOptTypeInclude,      // i
  alOptTypeExclude,      // x
  alOptTypeScopeAll1,    // scope 1 may be ALL
  alOptTypeScopeAll2,
  alOptTypeScopeSelected1,  // scope 1 may be SELECTED
  alOptTypeScopeSelected2,
  alOptTypeFirstOptOmit,  // the first value of parameter 1 may be left out
  alOptTypeParam1CanBeEmptyString,
  alOptTypeParam2CanBeEmptyString,
};
inline constexpr std::int32_t kActionListOptionTypeCount = 20;
inline constexpr std::int32_t kActionListOptionLetterCount = 13;

// Set of TActionListOptionType: bit n is member n.
using TActionListOptionTypes = std::uint32_t;
using TActionListOptionTypeArr = std::vector<TActionListOptionType>;
constexpr TActionListOptionTypes OptionBit(TActionListOptionType type) noexcept {
  return TActionListOptionTypes{1} << type;
}
constexpr bool HasOption(TActionListOptionTypes set, TActionListOptionType type) noexcept {
  return (set & OptionBit(type)) != 0;
}

enum TActionListControlOrderType : std::uint8_t {
  alControlOrderTypeParamsOptsScopes,
  alControlOrderTypeScopesParamsOpts,
};

enum TActionListEditorControlType : std::uint8_t {
  aleControlTypeAuto,
  aleControlTypeComboBox,
  aleControlTypeRadioButtons,
};

// What a chosen value of parameter 1 requires.
enum TActionListActionOptionParams : std::uint8_t {
  alActOptParamsDefault,  // as the definition says
  alActOptParamsParam1,   // the value alone
  alActOptParamsParam1Param2,
  alActOptParamsParam1Param2Opts,  // value, parameter 2 and the definition's letters
  alActOptParamsParam1Param2CDR,
  alActOptParamsParam1Param2CDRU,
  alActOptParamsParam1Param2CDWR,
  alActOptParamsParam1Param2CDWRU,
  alActOptParamsParam1Param2CDWPQRBEA,
  alActOptParamsParam1Param2CDWPQRUBEA,
};

struct TActionListActionOption {
  std::int32_t ParamNumber = 1;
  std::string Value;
  std::string Caption;
  std::int32_t CaptionTextId = -1;
  TActionListActionOptionParams Params = alActOptParamsDefault;
  std::int32_t Param2CaptionTextId = -1;
};
using TActionListActionOptions = std::vector<TActionListActionOption>;

struct TActionListActionDefinition {
  std::string Keyword;
  std::int32_t Mode = 0;  // representation the action needs: 0 none, 1 text, 2 lines, 3 table, 4 tree
  std::int32_t ScopeCount = 0;
  TActionListScopeType ScopeType = alScopeTypeAll;
  TActionListParamType Param1Type = alParamTypeNone;
  TActionListParamType Param2Type = alParamTypeNone;
  TActionListActionOptions ParamValues;
  bool Swappable = false;
  TActionListOptionTypes OptionTypes = 0;
  TActionListControlOrderType ControlOrder = alControlOrderTypeParamsOptsScopes;
  // Interface text ids the editor shows (negative: its own default caption).
  std::int32_t CaptionTextId = 0;
  std::int32_t Param1LabelTextId = 0;
  std::int32_t Param2LabelTextId = 0;
  std::int32_t Scope1LabelTextId = 0;
  std::int32_t Scope1AllTextId = 0;
  std::int32_t Scope1SelectedTextId = 0;
  std::int32_t Scope2LabelTextId = 0;
  std::int32_t Scope2AllTextId = 0;
  std::int32_t Scope2SelectedTextId = 0;
  std::int32_t IncludeTextId = 0;
  std::int32_t ExcludeTextId = 0;
  std::int32_t MatchTargetTextId = 0;
  std::int32_t MatchBeginTextId = 0;
  std::int32_t MatchEndTextId = 0;
  std::int32_t MatchAllTextId = 0;
};
using TActionListActionDefinitionArr = std::vector<TActionListActionDefinition>;

struct TActionListModeDefinition {
  std::int32_t CaptionTextId = -1;
  TActionListEditorControlType ControlType = aleControlTypeAuto;
};
using TActionListModeDefinitionArr = std::vector<TActionListModeDefinition>;

// One parsed action item. Numbers written from 1 are kept 0-based; negative numbers count
// from the end and are kept as written.
struct TActionListActionRecord {
  std::int32_t ActionIndex = 0;
  std::int32_t Mode = 0;
  std::string Param1, Param2;
  std::int32_t Param1Int = 0, Param2Int = 0;
  double Param1Float = 0, Param2Float = 0;
  TIntArray Param1Numbers, Param2Numbers;
  std::string Scope;  // as written
  TIntArray2D ScopeNumbers;
  TStrArray ScopeTexts;
  TBooleanArray ScopeAll;
  TBooleanArray ScopeSelected;
  std::string Options;  // as written
  TActionListOptionTypes OptionTypes = 0;
};
using TActionListActionRecordArr = std::vector<TActionListActionRecord>;

// The definitions of one vocabulary.
struct TActionListVocabulary {
  TActionListModeDefinitionArr ModeDefinitions;
  TActionListActionDefinitionArr ActionDefinitions;
  TStrIntHashTable Keywords{263};
  std::int32_t ModeMax = 0;
};

class TBaseActionList {
 public:
  // Active, no items, no actions, mode 0 defined (aleControlTypeAuto).
  TBaseActionList();
  virtual ~TBaseActionList() = default;
  TBaseActionList(const TBaseActionList&) = default;
  TBaseActionList& operator=(const TBaseActionList&) = default;

  bool Active = true;  // the model never reads it

  const TActionListActionRecordArr& Items() const noexcept { return items_; }
  const TActionListModeDefinitionArr& ModeDefinitions() const noexcept { return vocabulary_->ModeDefinitions; }
  const TActionListActionDefinitionArr& ActionDefinitions() const noexcept { return vocabulary_->ActionDefinitions; }
  std::int32_t ModeMax() const noexcept { return vocabulary_->ModeMax; }
  std::int32_t Count() const noexcept { return static_cast<std::int32_t>(items_.size()); }
  std::int32_t ActionDefinitionsCount() const noexcept {
    return static_cast<std::int32_t>(vocabulary_->ActionDefinitions.size());
  }

  // --- building the vocabulary ---
  void DefineMode(std::int32_t index, TActionListEditorControlType controlType);
  // Fills slot index (growing the table; skipped slots stay empty and unfound); keeps the
  // slot's values and caption ids. A keyword defined again points to the newer index.
  void DefineAction(std::int32_t index, std::string_view keyword, std::int32_t mode, TActionListScopeType scopeType,
                    TActionListParamType param1Type, TActionListParamType param2Type, bool swappable,
                    TActionListOptionTypes optionTypes, TActionListControlOrderType controlOrder);
  // Appends values to the definitions' value lists (Params alActOptParamsDefault, or the
  // i-th entry of params for the i-th value).
  void SetActionParamValues(std::int32_t actionIndex, std::int32_t paramNumber, const std::vector<std::string_view>& values);
  void SetParamValuesForActions(const std::vector<std::int8_t>& actionIndexes, std::int32_t paramNumber,
                                const std::vector<std::string_view>& values);
  void SetParamValuesAndCaptionsForActions(const std::vector<std::int8_t>& actionIndexes, std::int32_t paramNumber,
                                           const std::vector<std::string_view>& values,
                                           const std::vector<TActionListActionOptionParams>& params);

  // --- items ---
  // Replaces the items by those of the text (with unescape, the arguments after the keyword
  // turn backslash-r and backslash-n into CR and LF); true when an item exists then.
  bool LoadFromText(std::string_view text, bool unescape);
  // One line's arguments, keyword first; the new item's index or -1.
  std::int32_t AddItemFromArgs(const TStrArray& args);
  // The new item's index, or -1 when the action index is outside the definitions.
  std::int32_t AddItem(std::int32_t actionIndex, std::string_view param1, std::string_view param2,
                       std::string_view scope, std::string_view options);
  void Clear() noexcept { items_.clear(); }
  // The keyword of the item's action; empty for an index outside the items or definitions.
  void ItemToText(std::int32_t itemIndex, std::string& text) const;

  // --- questions on definitions ---
  std::int32_t IndexOfKeyword(std::string_view keyword) const;
  std::int32_t IndexOfCommentAction() const;
  std::int32_t IndexOfParamValue(std::int32_t actionIndex, std::string_view value) const;
  bool FindDefinitionMode(std::int32_t actionIndex, std::string_view value, TActionListActionOptionParams& params,
                          std::int32_t& param2CaptionId) const;
  // Whether choosing the value needs parameter 2.
  bool IndexOfDefinitionMode(std::int32_t actionIndex, std::string_view value) const;
  // Whether the value takes option letters; params receives its Params (0 when absent).
  bool GetDefinitionModeKind(std::int32_t actionIndex, std::string_view value,
                             TActionListActionOptionParams& params) const;

  static std::int32_t ScopeCount(TActionListScopeType scopeType) noexcept;
  // The halves of a two-scope text: "ALL" and "SELECTED" stand for both, a text without
  // ":" has "ALL" as its second half; split at the first ":".
  static void SplitDoubleScope(std::string_view scope, std::string& first, std::string& second);
  static TActionListOptionTypes ParseOptionLetters(std::string_view text) noexcept;
  // The letter of members 0 to 12, the character 0 otherwise.
  static char OptionLetter(std::int32_t member) noexcept;
  static std::int32_t CountOptionTypes(TActionListOptionTypes set, bool withoutScopes, bool withoutFlags) noexcept;
  static void AddOptionIdByFlag(bool lettersOnly, TActionListOptionTypeArr& list);
  // The unescaping of LoadFromText for one argument.
  static std::string UnescapeArgument(std::string_view arg);

 protected:
  // A list that shares the given vocabulary.
  explicit TBaseActionList(std::shared_ptr<TActionListVocabulary> vocabulary);

 private:
  TActionListVocabulary& MutableVocabulary();
  const TActionListActionDefinition* Definition(std::int32_t actionIndex) const noexcept;

  std::shared_ptr<TActionListVocabulary> vocabulary_;
  TActionListActionRecordArr items_;
};

// The regular expression an item of the job's vocabulary searches with: the search text of a
// replace or delete in texts, of a trim till a text, or of a text filter, when the options
// hold r (written as code points with u); false for any other item.
bool ActionItemRegex(std::string_view keyword, std::string_view param1, std::string_view param2,
                     TActionListOptionTypes options, std::string& pattern);

// The list of the conversion job: 80 actions (index 79 is the comment "#") and their values.
class TMorvelActionList : public TBaseActionList {
 public:
  TMorvelActionList();
};

}  // namespace orv
