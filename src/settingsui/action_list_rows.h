// Action lists shown as rows, and the inputs of one action.
//
// TActionRows is the data of a row view of an action list: each row holds a tag (unique,
// 1 or greater), the index of its action in the list's definitions (-1: none), the five
// cells keyword, scope as shown, parameter 1, parameter 2, options ("" or "-" and letters),
// and a selected state. Line breaks inside parameters stay as the escapes "\r" and "\n".
// The free routines fill rows from action-list text, write them back, swap parameters and
// add or remove option letters. Apart from loading and writing, they work on the
// considered rows: the selected rows when any is selected, otherwise all rows.
//
// TActionInputs is the state of the inputs of one action (scopes, parameters, option
// boxes) for the action chosen: which inputs the action shows, their values, loading one
// action into them and reading them back as validated values, a row or a line of text.
// A window only mirrors it.
//
// Nothing here raises; rows with id -1 are passed over. GUI thread (texts come from Lang).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/action_list.h"

namespace orv {

inline constexpr std::int32_t kActionRowCells = 5;
using TActionRowCells = std::array<std::string, kActionRowCells>;

struct TActionRow {
  std::int32_t Tag = 0;
  std::int32_t Id = -1;
  TActionRowCells Cells;
  bool Selected = false;
};

class TActionRows {
 public:
  std::vector<TActionRow> Rows;

  std::int32_t Count() const noexcept { return static_cast<std::int32_t>(Rows.size()); }
  // The smallest value not below start that exceeds every row's tag.
  std::int32_t GetFreeTag(std::int32_t start) const noexcept;
  bool HasSelection() const noexcept;
  bool AllSelected() const noexcept;
  // Index of the row with the tag, -1 when none.
  std::int32_t IndexOfTag(std::int32_t tag) const noexcept;
  std::int32_t AddItemWithId(std::int32_t tag, std::int32_t id, const TActionRowCells& cells);
  // Replaces the cells of the row with the tag (its id stays); appends it when missing and
  // addIfMissing. The row's index, -1 when nothing happened.
  std::int32_t UpdateOrAddItem(std::int32_t tag, bool addIfMissing, std::int32_t id, const TActionRowCells& cells);
  void DeleteSelected();
  void DeleteUnselected();
  void Clear() noexcept { Rows.clear(); }
  // Whether routine-style work applies to the row: selected, or nothing selected.
  bool Considered(const TActionRow& row, bool anySelected) const noexcept { return !anySelected || row.Selected; }
};

// Mask of the letters a value kind allows (kinds 4 to 9), 0 for kinds 0 to 3.
TActionListOptionTypes KindLetterMask(TActionListActionOptionParams kind) noexcept;
// The letter options in the order the editor offers them: c d r u b e a w p q i x f.
const std::array<TActionListOptionType, kActionListOptionLetterCount>& EditorOptionOrder() noexcept;
// The editor's menu text of a letter option ("-c (case)"); empty for a flag.
std::string OptionLetterMenuText(TActionListOptionType type);
// A menu entry of a letter option: the text of textId (901 "Add Option <X>", 902 "Remove
// Option <X>") with <X> the letter's menu text; with wholeWords the w letter reads
// "-w (whole words)", as the action-list area of a settings page words it.
std::string OptionMenuEntry(std::int32_t textId, TActionListOptionType type, bool wholeWords);
// The caption of the scope column of a settings page's action-list area: "Bereich" in German,
// "Ámbito" in Spanish, "Domaine" in French, text 903 ("Scope") in the other languages.
std::string ActionListAreaScopeCaption();
// The scope cell of an action without a scope of its own (all or comment); empty otherwise.
std::string FixedScopeText(const TActionListActionDefinition& definition);

void LoadActionListRows(TActionRows& rows, TBaseActionList& list, std::string_view text, bool replace);
std::string ActionListRowsToText(const TActionRows& rows, const TBaseActionList& list, bool onlySelected);
// Lines of an edited text ended by CR LF, as list files are written.
std::string ActionListTextWithCrLf(const std::string& text);
// One row as a line of text without line end; false for a row with no action.
bool ActionRowToLine(const TActionRow& row, const TBaseActionList& list, std::string& line);
bool ActionListRowsCanSwapParams(const TActionRows& rows, const TBaseActionList& list);
std::int32_t SwapActionListRowParams(TActionRows& rows, const TBaseActionList& list);
struct TActionRowOptionMasks {
  TActionListOptionTypes CanAdd = 0;
  TActionListOptionTypes CanRemove = 0;
};
TActionRowOptionMasks GetActionListRowOptionMasks(const TActionRows& rows, const TBaseActionList& list, bool forAdding);
void AddActionListRowOption(TActionRows& rows, const TBaseActionList& list, TActionListOptionType type);
void RemoveActionListRowOption(TActionRows& rows, const TBaseActionList& list, TActionListOptionType type);

// A multi-line parameter as the memo shows it ("\r" and "\n" become CR and LF, "\\r" and
// "\\n" the two characters "\r" and "\n") and back.
std::string DecodeMultiLineParam(std::string_view value);
std::string EncodeMultiLineParam(std::string_view memoText);

// Whether an input of the type takes the text: an integer parameter takes digits after at
// most one leading "-" (the engine counts negative positions from the end).
bool ParamInputAccepts(TActionListParamType type, std::string_view text) noexcept;

// One scope's inputs.
struct TActionScopeInput {
  bool Visible = false;
  bool AllVisible = false, SelectedVisible = false;
  bool All = false, Selected = false;
  std::string Text;
};

// One parameter's inputs: an edit or memo text, or a chosen option value.
struct TActionParamInput {
  bool Visible = false;
  TActionListParamType Type = alParamTypeNone;
  std::string Text;  // edit text, or memo text with real line breaks
  std::vector<std::int32_t> ValueIndexes;  // positions in the definition's values shown in the list
  std::int32_t Chosen = -1;  // index into ValueIndexes
  std::string LabelOverride;  // set by the option-value rule (parameter 2)
};

class TActionInputs {
 public:
  enum class TPart : std::uint8_t { Params, Options, Scopes };

  // Stores list and mode, then sets the action.
  void SetActionList(const TBaseActionList* list, std::int32_t mode, std::int32_t actionIndex);
  const TBaseActionList* List() const noexcept { return list_; }
  std::int32_t Mode() const noexcept { return mode_; }
  std::int32_t ActionType() const noexcept { return actionType_; }
  // Shapes the inputs for the action; nothing for the current action, no list or an index
  // outside the definitions. Option boxes keep their state.
  void SetActionType(std::int32_t index);
  void ClearValues();
  void SetValues(std::int32_t actionIndex, std::string_view scope, std::string_view param1, std::string_view param2,
                 std::string_view options);

  struct TValues {
    std::int32_t ActionIndex = -1;
    std::string Scope, Param1, Param2, Options;
  };
  // The inputs as values; false when they are not valid (see the error text below).
  bool GetValues(TValues& values) const;
  // Cells of a row; false (action -1) without a list or with invalid input.
  bool GetRow(std::int32_t& actionIndex, TActionRowCells& cells) const;
  // One line of action-list text; false without a list or with invalid input.
  bool GetActionText(std::string& line) const;
  bool AddToRows(TActionRows& rows) const { return UpdateRow(rows, -1); }
  // Tag -1 appends with a new tag; another tag replaces that row's cells (appends when
  // missing).
  bool UpdateRow(TActionRows& rows, std::int32_t tag) const;
  // Adds the line as the new last line of the text.
  bool AppendToText(std::string& text) const;

  // --- the inputs, as the window edits them ---
  TActionScopeInput& Scope(std::int32_t n) { return scopes_[static_cast<std::size_t>(n)]; }
  const TActionScopeInput& Scope(std::int32_t n) const { return scopes_[static_cast<std::size_t>(n)]; }
  TActionParamInput& Param(std::int32_t n) { return params_[static_cast<std::size_t>(n)]; }
  const TActionParamInput& Param(std::int32_t n) const { return params_[static_cast<std::size_t>(n)]; }
  // A scope box switched on switches the other box of the same scope off.
  void SetScopeBox(std::int32_t scope, bool allBox, bool on);
  // Chooses an option value by its position in the parameter's list and applies its rule.
  void ChooseParamValue(std::int32_t param, std::int32_t chosen);
  // The keyword of the chosen option value, "" when none.
  std::string ChosenValue(std::int32_t param) const;
  bool OptionVisible(TActionListOptionType type) const noexcept { return HasOption(optionVisible_, type); }
  bool OptionChecked(TActionListOptionType type) const noexcept { return HasOption(optionChecked_, type); }
  void SetOptionChecked(TActionListOptionType type, bool on) noexcept;
  bool OptionsVisible() const noexcept { return optionsBlockVisible_; }
  bool ParamsVisible() const noexcept { return params_[0].Visible || params_[1].Visible; }
  bool ScopesVisible() const noexcept { return scopes_[0].Visible || scopes_[1].Visible; }
  bool Visible() const noexcept { return ParamsVisible() || OptionsVisible() || ScopesVisible(); }
  // The visible parts top to bottom.
  std::vector<TPart> PartOrder() const;

  // Captions by the action's text ids (the window's own default when the id is below 0).
  std::string ParamLabel(std::int32_t param) const;
  std::string ScopeLabel(std::int32_t scope) const;
  std::string ScopeAllCaption(std::int32_t scope) const;
  std::string ScopeSelectedCaption(std::int32_t scope) const;
  std::string OptionCaption(TActionListOptionType type) const;
  std::string ValueCaption(std::int32_t param, std::int32_t chosen) const;
  // "Action caption (KEYWORD)", with the mode's caption first when mode is 0 and the
  // action belongs to a mode.
  static std::string ActionCaption(const TBaseActionList& list, std::int32_t mode, std::int32_t index);

 private:
  const TActionListActionDefinition* Definition() const noexcept;
  void ApplyOptionValueRule(std::int32_t param);
  void SetOneScope(std::int32_t n, std::string_view s);
  std::string ReadOneScope(std::int32_t n) const;

  const TBaseActionList* list_ = nullptr;
  std::int32_t mode_ = 0;
  std::int32_t actionType_ = -1;
  std::array<TActionScopeInput, 2> scopes_;
  std::array<TActionParamInput, 2> params_;
  bool optionsBlockVisible_ = false;
  TActionListOptionTypes optionVisible_ = 0;
  TActionListOptionTypes optionChecked_ = 0;
};

}  // namespace orv
