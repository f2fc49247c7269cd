#include "settingsui/action_list_rows.h"

#include <algorithm>

#include "core/quoted.h"
#include "core/split.h"
#include "core/textshape.h"
#include "i18n/lang.h"

namespace orv {

namespace {

constexpr TActionListOptionTypes kLetterBits = (TActionListOptionTypes{1} << kActionListOptionLetterCount) - 1;

// A text id of a definition names a text when it lies inside the table; the vocabulary's
// unset ids are 0, a fixed entry that is never a caption.
bool HasText(std::int32_t id) { return id > 0 && id < LangLength() && !Lang(id).empty(); }

const TActionListActionDefinition* DefinitionOf(const TBaseActionList& list, std::int32_t index) {
  if (index < 0 || index >= list.ActionDefinitionsCount()) return nullptr;
  return &list.ActionDefinitions()[static_cast<std::size_t>(index)];
}

bool HasOwnScope(TActionListScopeType type) { return type != alScopeTypeAll && type != alScopeTypeComment; }

// The first value of parameter 1 is the default and is left out of the text. Reading puts
// it back only when parameter 2 then stands alone and is no value itself, so only then.
void OmitFirstValue(const TBaseActionList& list, std::int32_t action, const TActionListActionDefinition& d,
                    std::string& p1, std::string& p2) {
  if (d.Param1Type == alParamTypeOptions && d.Param2Type != alParamTypeNone && !d.ParamValues.empty() &&
      HasOption(d.OptionTypes, alOptTypeFirstOptOmit) && p1 == d.ParamValues.front().Value && !p2.empty() &&
      list.IndexOfParamValue(action, p2) < 0) {
    p1 = std::move(p2);
    p2.clear();
  }
}

// A line of the tokens an action has, in the order the reader takes them. Arguments are
// read by position, so an empty one before a written one is written as "" (dropping it
// would move the next into its place: an empty search text before "q" would make "q" the
// search text); empty ones at the end are left out.
std::string ActionLine(const TActionListActionDefinition& d, std::string keyword, std::string scope, std::string p1,
                       std::string p2, std::string options) {
  TStrArray tokens{std::move(keyword)};
  if (HasOwnScope(d.ScopeType)) tokens.push_back(std::move(scope));
  if (d.Param1Type != alParamTypeNone) tokens.push_back(std::move(p1));
  if (d.Param2Type != alParamTypeNone) tokens.push_back(std::move(p2));
  if (TBaseActionList::CountOptionTypes(d.OptionTypes, true, true) > 0) tokens.push_back(std::move(options));
  while (tokens.size() > 1 && tokens.back().empty()) tokens.pop_back();
  return JoinQuoted(' ', '"', true, tokens);
}

std::string WithoutDashes(std::string_view text) {
  std::string s;
  for (const char ch : text)
    if (ch != '-') s += ch;
  return s;
}

// The mask of letters a row may carry; false when the row does not count (its value takes
// no letters).
bool RowLetterMask(const TBaseActionList& list, const TActionRow& row, const TActionListActionDefinition& d,
                   TActionListOptionTypes& mask) {
  TActionListActionOptionParams kind = alActOptParamsDefault;
  if (d.Param1Type == alParamTypeOptions && !list.GetDefinitionModeKind(row.Id, row.Cells[2], kind)) return false;
  const TActionListOptionTypes kindMask = KindLetterMask(kind);
  mask = kindMask != 0 ? kindMask : d.OptionTypes;
  return true;
}

}  // namespace

// ---- TActionRows

std::int32_t TActionRows::GetFreeTag(std::int32_t start) const noexcept {
  std::int32_t tag = start;
  for (const TActionRow& row : Rows) tag = std::max(tag, row.Tag + 1);
  return tag;
}

bool TActionRows::HasSelection() const noexcept {
  return std::any_of(Rows.begin(), Rows.end(), [](const TActionRow& r) { return r.Selected; });
}

bool TActionRows::AllSelected() const noexcept {
  return !Rows.empty() && std::all_of(Rows.begin(), Rows.end(), [](const TActionRow& r) { return r.Selected; });
}

std::int32_t TActionRows::IndexOfTag(std::int32_t tag) const noexcept {
  for (std::size_t i = 0; i < Rows.size(); ++i)
    if (Rows[i].Tag == tag) return static_cast<std::int32_t>(i);
  return -1;
}

std::int32_t TActionRows::AddItemWithId(std::int32_t tag, std::int32_t id, const TActionRowCells& cells) {
  Rows.push_back(TActionRow{tag, id, cells, false});
  return Count() - 1;
}

std::int32_t TActionRows::UpdateOrAddItem(std::int32_t tag, bool addIfMissing, std::int32_t id,
                                          const TActionRowCells& cells) {
  const std::int32_t index = IndexOfTag(tag);
  if (index >= 0) {
    Rows[static_cast<std::size_t>(index)].Cells = cells;
    return index;
  }
  return addIfMissing ? AddItemWithId(tag, id, cells) : -1;
}

void TActionRows::DeleteSelected() {
  std::erase_if(Rows, [](const TActionRow& r) { return r.Selected; });
}

void TActionRows::DeleteUnselected() {
  std::erase_if(Rows, [](const TActionRow& r) { return !r.Selected; });
}

// ---- letters

TActionListOptionTypes KindLetterMask(TActionListActionOptionParams kind) noexcept {
  switch (kind) {
    case alActOptParamsParam1Param2CDR: return 35;
    case alActOptParamsParam1Param2CDRU: return 99;
    case alActOptParamsParam1Param2CDWR: return 39;
    case alActOptParamsParam1Param2CDWRU: return 103;
    case alActOptParamsParam1Param2CDWPQRBEA: return 959;
    case alActOptParamsParam1Param2CDWPQRUBEA: return 1023;
    default: return 0;
  }
}

const std::array<TActionListOptionType, kActionListOptionLetterCount>& EditorOptionOrder() noexcept {
  static constexpr std::array<TActionListOptionType, kActionListOptionLetterCount> order{
      alOptTypeCase,       alOptTypeDiacritics, alOptTypeRegex,     alOptTypeCodePoints, alOptTypeMatchBegin,
      alOptTypeMatchEnd,   alOptTypeMatchAll,   alOptTypeWords,     alOptTypeWordsFront, alOptTypeWordsBack,
      alOptTypeInclude,    alOptTypeExclude,    alOptTypeRepeat};
  return order;
}

std::string OptionLetterMenuText(TActionListOptionType type) {
  switch (type) {
    case alOptTypeCase: return "-c (case)";
    case alOptTypeDiacritics: return "-d (ignore diacritics)";
    case alOptTypeWords: return "-w (words)";
    case alOptTypeWordsFront: return "-p (word start)";
    case alOptTypeWordsBack: return "-q (word end)";
    case alOptTypeRegex: return "-r (regex)";
    case alOptTypeCodePoints: return "-u (unicode code points)";
    case alOptTypeMatchBegin: return "-b (match beginning)";
    case alOptTypeMatchEnd: return "-e (match end)";
    case alOptTypeMatchAll: return "-a (match all)";
    case alOptTypeRepeat: {
      std::string repeat = Lang(35);
      std::transform(repeat.begin(), repeat.end(), repeat.begin(),
                     [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; });
      return "-f (fill/" + repeat + ")";
    }
    case alOptTypeInclude: return "-i (include)";
    case alOptTypeExclude: return "-x (exclude)";
    default: return {};
  }
}

std::string OptionMenuEntry(std::int32_t textId, TActionListOptionType type, bool wholeWords) {
  std::string text = Lang(textId);
  const std::string letter =
      wholeWords && type == alOptTypeWords ? std::string("-w (whole words)") : OptionLetterMenuText(type);
  if (const std::size_t at = text.find("<X>"); at != std::string::npos) text.replace(at, 3, letter);
  return text;
}

std::string ActionListAreaScopeCaption() {
  switch (CurrentLanguageId()) {
    case kLangIdDE: return "Bereich";
    case kLangIdES: return "\xC3\x81mbito";  // "Ambito" with an acute accent on the A
    case kLangIdFR: return "Domaine";
    default: return Lang(903);
  }
}

std::string FixedScopeText(const TActionListActionDefinition& d) {
  if (d.ScopeType == alScopeTypeAll) return HasText(d.Scope1AllTextId) ? Lang(d.Scope1AllTextId) : "All";
  if (d.ScopeType == alScopeTypeComment) return Lang(915);
  return {};
}

// ---- row routines

void LoadActionListRows(TActionRows& rows, TBaseActionList& list, std::string_view text, bool replace) {
  (void)list.LoadFromText(text, false);
  if (replace) rows.Clear();
  const std::int32_t first = replace ? 1 : rows.GetFreeTag(1);
  std::string keyword;
  for (std::int32_t i = 0; i < list.Count(); ++i) {
    const TActionListActionRecord& item = list.Items()[static_cast<std::size_t>(i)];
    const TActionListActionDefinition* d = DefinitionOf(list, item.ActionIndex);
    if (d == nullptr) continue;
    list.ItemToText(i, keyword);
    TActionRowCells cells{keyword, HasOwnScope(d->ScopeType) ? item.Scope : FixedScopeText(*d), item.Param1,
                          item.Param2, item.Options};
    rows.AddItemWithId(first + i, item.ActionIndex, cells);
  }
  list.Clear();
}

bool ActionRowToLine(const TActionRow& row, const TBaseActionList& list, std::string& line) {
  line.clear();
  const TActionListActionDefinition* d = DefinitionOf(list, row.Id);
  if (d == nullptr) return false;
  std::string p1 = row.Cells[2], p2 = row.Cells[3];
  OmitFirstValue(list, row.Id, *d, p1, p2);
  line = ActionLine(*d, row.Cells[0], row.Cells[1], std::move(p1), std::move(p2), row.Cells[4]);
  return true;
}

std::string ActionListRowsToText(const TActionRows& rows, const TBaseActionList& list, bool onlySelected) {
  std::string text, line;
  for (const TActionRow& row : rows.Rows) {
    if (onlySelected && !row.Selected) continue;
    if (!ActionRowToLine(row, list, line)) continue;
    text += line;
    text += "\r\n";
  }
  return text;
}

bool ActionListRowsCanSwapParams(const TActionRows& rows, const TBaseActionList& list) {
  const bool anySelected = rows.HasSelection();
  for (const TActionRow& row : rows.Rows) {
    const TActionListActionDefinition* d = DefinitionOf(list, row.Id);
    if (rows.Considered(row, anySelected) && d != nullptr && d->Swappable) return true;
  }
  return false;
}

std::int32_t SwapActionListRowParams(TActionRows& rows, const TBaseActionList& list) {
  const bool anySelected = rows.HasSelection();
  std::int32_t count = 0;
  for (TActionRow& row : rows.Rows) {
    const TActionListActionDefinition* d = DefinitionOf(list, row.Id);
    if (!rows.Considered(row, anySelected) || d == nullptr || !d->Swappable) continue;
    std::swap(row.Cells[2], row.Cells[3]);
    ++count;
  }
  return count;
}

TActionRowOptionMasks GetActionListRowOptionMasks(const TActionRows& rows, const TBaseActionList& list,
                                                  bool forAdding) {
  TActionRowOptionMasks masks;
  const bool anySelected = rows.HasSelection();
  std::string letters;  // every letter some considered row carries
  for (const TActionRow& row : rows.Rows) {
    const TActionListActionDefinition* d = DefinitionOf(list, row.Id);
    TActionListOptionTypes mask = 0;
    if (!rows.Considered(row, anySelected) || d == nullptr || !RowLetterMask(list, row, *d, mask)) continue;
    const std::string rowLetters = WithoutDashes(row.Cells[4]);
    if (letters.find(rowLetters) == std::string::npos) letters += rowLetters;
    if (!forAdding) {
      masks.CanAdd |= mask;
      continue;
    }
    for (std::int32_t bit = 0; bit < kActionListOptionTypeCount; ++bit) {
      if ((mask & (TActionListOptionTypes{1} << bit)) == 0) continue;
      const char letter = TBaseActionList::OptionLetter(bit);
      if (letter == 0 || rowLetters.find(letter) == std::string::npos) masks.CanAdd |= TActionListOptionTypes{1} << bit;
    }
  }
  for (std::int32_t bit = 0; bit < kActionListOptionLetterCount; ++bit)
    if (letters.find(TBaseActionList::OptionLetter(bit)) != std::string::npos)
      masks.CanRemove |= TActionListOptionTypes{1} << bit;
  return masks;
}

void AddActionListRowOption(TActionRows& rows, const TBaseActionList& list, TActionListOptionType type) {
  const char letter = TBaseActionList::OptionLetter(type);
  if (letter == 0) return;
  const bool anySelected = rows.HasSelection();
  for (TActionRow& row : rows.Rows) {
    const TActionListActionDefinition* d = DefinitionOf(list, row.Id);
    if (!rows.Considered(row, anySelected) || d == nullptr || !HasOption(d->OptionTypes, type)) continue;
    if (d->Param1Type == alParamTypeOptions) {
      TActionListActionOptionParams kind = alActOptParamsDefault;
      if (!list.GetDefinitionModeKind(row.Id, row.Cells[2], kind)) continue;
      const TActionListOptionTypes kindMask = KindLetterMask(kind);
      if (kindMask != 0 && !HasOption(kindMask, type)) continue;
    }
    std::string& options = row.Cells[4];
    if (options.find(letter) != std::string::npos) continue;
    if (options.empty()) options = "-";
    options += letter;
  }
}

void RemoveActionListRowOption(TActionRows& rows, const TBaseActionList& list, TActionListOptionType type) {
  (void)list;
  const char letter = TBaseActionList::OptionLetter(type);
  if (letter == 0) return;
  const bool anySelected = rows.HasSelection();
  for (TActionRow& row : rows.Rows) {
    if (!rows.Considered(row, anySelected)) continue;
    std::string& options = row.Cells[4];
    std::erase(options, letter);
    if (options == "-") options.clear();
  }
}

// ---- parameter texts

std::string DecodeMultiLineParam(std::string_view v) {
  if (v.find("\\r") == std::string_view::npos && v.find("\\n") == std::string_view::npos) return std::string(v);
  std::string out;
  out.reserve(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    const char next = i + 1 < v.size() ? v[i + 1] : '\0';
    if (v[i] == '\\' && next == '\\' && i + 2 < v.size() && (v[i + 2] == 'r' || v[i + 2] == 'n')) {
      out += '\\';
      out += v[i + 2];
      i += 2;
    } else if (v[i] == '\\' && (next == 'r' || next == 'n')) {
      out += next == 'r' ? '\r' : '\n';
      ++i;
    } else {
      out += v[i];
    }
  }
  return out;
}

std::string EncodeMultiLineParam(std::string_view memoText) { return EscapeLineBreaks(memoText); }

bool ParamInputAccepts(TActionListParamType type, std::string_view text) noexcept {
  if (type != alParamTypeInt) return true;
  // One leading "-": negative positions and counts are taken from the end.
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  return std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// ---- TActionInputs

const TActionListActionDefinition* TActionInputs::Definition() const noexcept {
  return list_ == nullptr ? nullptr : DefinitionOf(*list_, actionType_);
}

void TActionInputs::SetActionList(const TBaseActionList* list, std::int32_t mode, std::int32_t actionIndex) {
  list_ = list;
  mode_ = mode;
  actionType_ = -1;
  SetActionType(actionIndex);
}

void TActionInputs::SetActionType(std::int32_t index) {
  if (index == actionType_ || list_ == nullptr || DefinitionOf(*list_, index) == nullptr) return;
  actionType_ = index;
  ClearValues();
  const TActionListActionDefinition& d = *Definition();
  for (TActionScopeInput& s : scopes_) s.Visible = s.AllVisible = s.SelectedVisible = false;
  const std::int32_t scopeCount = TBaseActionList::ScopeCount(d.ScopeType);
  for (std::int32_t n = 0; n < scopeCount; ++n) {
    TActionScopeInput& s = scopes_[static_cast<std::size_t>(n)];
    s.Visible = true;
    s.AllVisible = HasOption(d.OptionTypes, n == 0 ? alOptTypeScopeAll1 : alOptTypeScopeAll2);
    s.SelectedVisible = HasOption(d.OptionTypes, n == 0 ? alOptTypeScopeSelected1 : alOptTypeScopeSelected2);
  }
  for (std::int32_t n = 0; n < 2; ++n) {
    TActionParamInput& p = params_[static_cast<std::size_t>(n)];
    p.Type = n == 0 ? d.Param1Type : d.Param2Type;
    p.Visible = p.Type != alParamTypeNone;
    p.LabelOverride.clear();
    p.ValueIndexes.clear();
    p.Chosen = -1;
    if (p.Type != alParamTypeOptions) continue;
    for (std::size_t i = 0; i < d.ParamValues.size(); ++i)
      if (d.ParamValues[i].ParamNumber == n + 1) p.ValueIndexes.push_back(static_cast<std::int32_t>(i));
    if (!p.ValueIndexes.empty()) p.Chosen = 0;
  }
  optionVisible_ = d.OptionTypes & kLetterBits;
  optionsBlockVisible_ = optionVisible_ != 0;
  for (std::int32_t n = 0; n < 2; ++n)
    if (params_[static_cast<std::size_t>(n)].Type == alParamTypeOptions) ApplyOptionValueRule(n);
}

void TActionInputs::ClearValues() {
  for (TActionParamInput& p : params_) {
    p.Text.clear();
    p.Chosen = p.ValueIndexes.empty() ? -1 : 0;
  }
  for (TActionScopeInput& s : scopes_) {
    s.Text.clear();
    s.All = s.Selected = false;
  }
}

void TActionInputs::ApplyOptionValueRule(std::int32_t param) {
  const TActionListActionDefinition* d = Definition();
  if (d == nullptr) return;
  TActionListActionOptionParams kind = alActOptParamsDefault;
  std::int32_t labelId = -1;
  if (!list_->FindDefinitionMode(actionType_, ChosenValue(param), kind, labelId)) return;
  switch (kind) {
    case alActOptParamsDefault: return;
    case alActOptParamsParam1:
      params_[0].Visible = true;
      params_[1].Visible = false;
      optionsBlockVisible_ = false;
      break;
    case alActOptParamsParam1Param2:
      params_[0].Visible = params_[1].Visible = true;
      optionsBlockVisible_ = false;
      break;
    case alActOptParamsParam1Param2Opts:
      params_[0].Visible = params_[1].Visible = true;
      optionVisible_ = d->OptionTypes & kLetterBits;
      optionsBlockVisible_ = true;
      break;
    default:
      params_[0].Visible = params_[1].Visible = true;
      optionVisible_ = KindLetterMask(kind);
      optionsBlockVisible_ = true;
      break;
  }
  params_[1].LabelOverride.clear();
  if (kind >= alActOptParamsParam1Param2 && labelId != -1) params_[1].LabelOverride = Lang(labelId) + ":";
}

void TActionInputs::SetOneScope(std::int32_t n, std::string_view s) {
  TActionScopeInput& scope = scopes_[static_cast<std::size_t>(n)];
  scope.All = s == "ALL";
  scope.Selected = s == "SELECTED";
  scope.Text = scope.All || scope.Selected ? std::string() : std::string(s);
}

std::string TActionInputs::ReadOneScope(std::int32_t n) const {
  const TActionScopeInput& scope = scopes_[static_cast<std::size_t>(n)];
  if (scope.All) return "ALL";
  if (scope.Selected) return "SELECTED";
  return scope.Text;
}

void TActionInputs::SetValues(std::int32_t actionIndex, std::string_view scope, std::string_view param1,
                              std::string_view param2, std::string_view options) {
  SetActionType(actionIndex);
  const TActionListActionDefinition* d = Definition();
  if (d == nullptr || actionType_ != actionIndex) return;
  const std::int32_t scopeCount = TBaseActionList::ScopeCount(d->ScopeType);
  if (scopeCount == 1) {
    SetOneScope(0, scope);
  } else if (scopeCount == 2) {
    std::string first, second;
    TBaseActionList::SplitDoubleScope(scope, first, second);
    SetOneScope(0, first);
    SetOneScope(1, second);
  }
  const std::string_view values[2] = {param1, param2};
  for (std::int32_t n = 0; n < 2; ++n) {
    TActionParamInput& p = params_[static_cast<std::size_t>(n)];
    switch (p.Type) {
      case alParamTypeNone: p.Text.clear(); break;
      case alParamTypeTextMultiLine: p.Text = DecodeMultiLineParam(values[n]); break;
      case alParamTypeOptions: {
        const std::int32_t at = list_->IndexOfParamValue(actionType_, values[n]);
        const auto it = std::find(p.ValueIndexes.begin(), p.ValueIndexes.end(), at);
        if (at >= 0 && it != p.ValueIndexes.end()) p.Chosen = static_cast<std::int32_t>(it - p.ValueIndexes.begin());
        ApplyOptionValueRule(n);
        break;
      }
      default: p.Text = std::string(values[n]); break;
    }
  }
  optionChecked_ = 0;
  for (std::int32_t bit = 0; bit < kActionListOptionLetterCount; ++bit)
    if (options.find(TBaseActionList::OptionLetter(bit)) != std::string_view::npos)
      optionChecked_ |= TActionListOptionTypes{1} << bit;
}

bool TActionInputs::GetValues(TValues& values) const {
  values = TValues{};
  const TActionListActionDefinition* d = Definition();
  if (d == nullptr) return false;
  values.ActionIndex = actionType_;
  bool scopeValid = true;
  switch (TBaseActionList::ScopeCount(d->ScopeType)) {
    case 1: values.Scope = ReadOneScope(0); break;
    case 2: {
      const std::string a = ReadOneScope(0), b = ReadOneScope(1);
      scopeValid = !a.empty() && !b.empty();
      values.Scope = a + ":" + b;
      if (values.Scope == "ALL:ALL")
        values.Scope = "ALL";
      else if (values.Scope == "SELECTED:SELECTED")
        values.Scope = "SELECTED";
      break;
    }
    default: values.Scope = FixedScopeText(*d); break;
  }
  std::string* out[2] = {&values.Param1, &values.Param2};
  for (std::int32_t n = 0; n < 2; ++n) {
    const TActionParamInput& p = params_[static_cast<std::size_t>(n)];
    *out[n] = p.Type == alParamTypeOptions ? ChosenValue(n) : p.Type == alParamTypeNone ? std::string() : p.Text;
  }
  if (optionsBlockVisible_) {
    for (const TActionListOptionType type : EditorOptionOrder())
      if (OptionVisible(type) && OptionChecked(type) && HasOption(d->OptionTypes, type))
        values.Options += TBaseActionList::OptionLetter(type);
    if (!values.Options.empty()) values.Options.insert(0, "-");
  }
  // An integer parameter typed as "-" alone is no number yet.
  if ((d->Param1Type == alParamTypeInt && values.Param1 == "-") || (d->Param2Type == alParamTypeInt && values.Param2 == "-"))
    return false;
  const bool p1Valid = !values.Param1.empty() || d->Param1Type == alParamTypeNone ||
                       HasOption(d->OptionTypes, alOptTypeParam1CanBeEmptyString);
  const bool p2Valid = !values.Param2.empty() || d->Param2Type == alParamTypeNone ||
                       HasOption(d->OptionTypes, alOptTypeParam2CanBeEmptyString) ||
                       (d->Param1Type == alParamTypeOptions && !list_->IndexOfDefinitionMode(actionType_, values.Param1));
  return scopeValid && !values.Scope.empty() && p1Valid && p2Valid;
}

bool TActionInputs::GetRow(std::int32_t& actionIndex, TActionRowCells& cells) const {
  actionIndex = -1;
  TValues v;
  if (!GetValues(v)) return false;
  const TActionListActionDefinition& d = *Definition();
  actionIndex = v.ActionIndex;
  if (d.Param1Type == alParamTypeTextMultiLine) v.Param1 = EncodeMultiLineParam(v.Param1);
  if (d.Param2Type == alParamTypeTextMultiLine) v.Param2 = EncodeMultiLineParam(v.Param2);
  cells = TActionRowCells{d.Keyword, v.Scope, v.Param1, v.Param2, v.Options};
  return true;
}

bool TActionInputs::GetActionText(std::string& line) const {
  line.clear();
  // The cells of the row the inputs make, so that the line reads back as that row: a
  // single-line parameter is written as typed, as in the row ("\n" in it stays the escape
  // of a line break in both views).
  std::int32_t action = -1;
  TActionRowCells cells;
  if (!GetRow(action, cells)) return false;
  const TActionListActionDefinition& d = *Definition();
  if (d.Keyword.empty()) return true;
  OmitFirstValue(*list_, actionType_, d, cells[2], cells[3]);
  line = ActionLine(d, d.Keyword, TrimSides(cells[1], true, true), cells[2], cells[3],
                    (d.OptionTypes & kLetterBits) != 0 ? TrimSides(cells[4], true, true) : "");
  return true;
}

bool TActionInputs::UpdateRow(TActionRows& rows, std::int32_t tag) const {
  std::int32_t actionIndex = -1;
  TActionRowCells cells;
  if (!GetRow(actionIndex, cells)) return false;
  if (tag == -1)
    rows.AddItemWithId(rows.GetFreeTag(1), actionIndex, cells);
  else
    (void)rows.UpdateOrAddItem(tag, true, actionIndex, cells);
  return true;
}

bool TActionInputs::AppendToText(std::string& text) const {
  std::string line;
  if (!GetActionText(line)) return false;
  if (!text.empty() && text.back() != '\n' && text.back() != '\r') text += '\n';
  text += line;
  return true;
}

void TActionInputs::SetScopeBox(std::int32_t scope, bool allBox, bool on) {
  TActionScopeInput& s = scopes_[static_cast<std::size_t>(scope)];
  (allBox ? s.All : s.Selected) = on;
  if (on) (allBox ? s.Selected : s.All) = false;
}

void TActionInputs::ChooseParamValue(std::int32_t param, std::int32_t chosen) {
  TActionParamInput& p = params_[static_cast<std::size_t>(param)];
  if (chosen < 0 || chosen >= static_cast<std::int32_t>(p.ValueIndexes.size())) return;
  p.Chosen = chosen;
  ApplyOptionValueRule(param);
}

std::string TActionInputs::ChosenValue(std::int32_t param) const {
  const TActionParamInput& p = params_[static_cast<std::size_t>(param)];
  const TActionListActionDefinition* d = Definition();
  if (d == nullptr || p.Chosen < 0 || p.Chosen >= static_cast<std::int32_t>(p.ValueIndexes.size())) return {};
  return d->ParamValues[static_cast<std::size_t>(p.ValueIndexes[static_cast<std::size_t>(p.Chosen)])].Value;
}

void TActionInputs::SetOptionChecked(TActionListOptionType type, bool on) noexcept {
  if (on)
    optionChecked_ |= OptionBit(type);
  else
    optionChecked_ &= ~OptionBit(type);
}

std::vector<TActionInputs::TPart> TActionInputs::PartOrder() const {
  const TActionListActionDefinition* d = Definition();
  const bool scopesFirst = d != nullptr && d->ControlOrder == alControlOrderTypeScopesParamsOpts;
  std::vector<TPart> order;
  const auto add = [&](TPart part, bool visible) {
    if (visible) order.push_back(part);
  };
  if (scopesFirst) add(TPart::Scopes, ScopesVisible());
  add(TPart::Params, ParamsVisible());
  add(TPart::Options, OptionsVisible());
  if (!scopesFirst) add(TPart::Scopes, ScopesVisible());
  return order;
}

std::string TActionInputs::ParamLabel(std::int32_t param) const {
  const TActionParamInput& p = params_[static_cast<std::size_t>(param)];
  if (!p.LabelOverride.empty()) return p.LabelOverride;
  const TActionListActionDefinition* d = Definition();
  const std::int32_t id = d == nullptr ? -1 : param == 0 ? d->Param1LabelTextId : d->Param2LabelTextId;
  return HasText(id) ? Lang(id) + ":" : param == 0 ? "Param 1" : "Param 2";
}

std::string TActionInputs::ScopeLabel(std::int32_t scope) const {
  const TActionListActionDefinition* d = Definition();
  const std::int32_t id = d == nullptr ? -1 : scope == 0 ? d->Scope1LabelTextId : d->Scope2LabelTextId;
  return HasText(id) ? Lang(id) + ":" : scope == 0 ? "Scope 1" : "Scope 2";
}

std::string TActionInputs::ScopeAllCaption(std::int32_t scope) const {
  const TActionListActionDefinition* d = Definition();
  const std::int32_t id = d == nullptr ? -1 : scope == 0 ? d->Scope1AllTextId : d->Scope2AllTextId;
  return HasText(id) ? Lang(id) : "ALL";
}

std::string TActionInputs::ScopeSelectedCaption(std::int32_t scope) const {
  const TActionListActionDefinition* d = Definition();
  const std::int32_t id = d == nullptr ? -1 : scope == 0 ? d->Scope1SelectedTextId : d->Scope2SelectedTextId;
  return HasText(id) ? Lang(id) : "SELECTED";
}

std::string TActionInputs::OptionCaption(TActionListOptionType type) const {
  const TActionListActionDefinition* d = Definition();
  const auto over = [&](std::int32_t id, const std::string& fallback, std::string_view letter) {
    return (d != nullptr && HasText(id) ? Lang(id) : fallback) + " (-" + std::string(letter) + ")";
  };
  const auto matchText = [&](std::int32_t textId) {
    const std::int32_t word = d == nullptr ? -1 : d->MatchTargetTextId;
    std::string text = Lang(textId);
    const std::size_t at = text.find("<X>");
    if (at != std::string::npos) text.replace(at, 3, HasText(word) ? Lang(word) : Lang(737));
    return text;
  };
  switch (type) {
    case alOptTypeCase: return Lang(136) + " (-c)";
    case alOptTypeDiacritics: return Lang(149) + " (-d)";
    case alOptTypeWords: return Lang(141) + " (-w)";
    case alOptTypeWordsFront: return Lang(142) + " (-p)";
    case alOptTypeWordsBack: return Lang(143) + " (-q)";
    case alOptTypeRegex: return Lang(150) + " (-r)";
    case alOptTypeCodePoints: return Lang(424) + " (-u)";
    case alOptTypeMatchBegin: return over(d ? d->MatchBeginTextId : -1, matchText(158), "b");
    case alOptTypeMatchEnd: return over(d ? d->MatchEndTextId : -1, matchText(159), "e");
    case alOptTypeMatchAll: return over(d ? d->MatchAllTextId : -1, Lang(156), "a");
    case alOptTypeRepeat: return Lang(35) + " (-f)";
    case alOptTypeInclude: return over(d ? d->IncludeTextId : -1, Lang(682), "i");
    case alOptTypeExclude: return over(d ? d->ExcludeTextId : -1, "Exclude", "x");
    default: return {};
  }
}

std::string TActionInputs::ValueCaption(std::int32_t param, std::int32_t chosen) const {
  const TActionParamInput& p = params_[static_cast<std::size_t>(param)];
  const TActionListActionDefinition* d = Definition();
  if (d == nullptr || chosen < 0 || chosen >= static_cast<std::int32_t>(p.ValueIndexes.size())) return {};
  const TActionListActionOption& o = d->ParamValues[static_cast<std::size_t>(p.ValueIndexes[static_cast<std::size_t>(chosen)])];
  if (HasText(o.CaptionTextId)) return Lang(o.CaptionTextId) + " (" + o.Value + ")";
  return o.Caption.empty() ? o.Value : o.Caption;
}

std::string TActionInputs::ActionCaption(const TBaseActionList& list, std::int32_t mode, std::int32_t index) {
  const TActionListActionDefinition* d = DefinitionOf(list, index);
  if (d == nullptr) return {};
  std::string caption;
  if (mode == 0 && d->Mode != 0 && d->Mode < static_cast<std::int32_t>(list.ModeDefinitions().size())) {
    const std::int32_t id = list.ModeDefinitions()[static_cast<std::size_t>(d->Mode)].CaptionTextId;
    if (HasText(id)) caption = Lang(id) + " - ";
  }
  if (HasText(d->CaptionTextId)) return caption + Lang(d->CaptionTextId) + " (" + d->Keyword + ")";
  return caption + d->Keyword;
}

std::string ActionListTextWithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

}  // namespace orv
