/*
 * Keeps a settings panel as plain data: tabs, rows that each hold a text and an integer, and the
 * item lists of combo boxes. The Add... methods describe the panel, CreateControls has the view
 * build it, and UpdateControls pushes the row values to the view from then on. Code sets values
 * through SetValue, widgets report edits through ControlValueChange, and the busy flag keeps the
 * pushes of the first from returning as edits through the second. IntegerOfLoadedText judges
 * stored texts for JudgeStoredValue and for several kinds in SetValue, so both apply the same
 * rules.
 */
#include "settingsui/settings_container.h"

#include <algorithm>

#include "codepages/catalogue.h"
#include "core/basic.h"
#include "core/codepoints.h"
#include "core/keyvalue.h"
#include "core/quoted.h"
#include "core/textshape.h"
#include "textfiles/linebreaks.h"
#include "textproc/colors.h"

namespace orv {
namespace {

// A code page name that names nothing; no catalogued id is negative below -1.
constexpr std::int32_t kNoCodePage = INT32_MIN;
// No line-break setting has the id 0.
constexpr LineBreakId kNoLineBreak = 0;

// A setting the line-break chooser can hold: a keyword or a value form ("customstr-...")
// that the chooser offers (flags in the order of TLineBreakChooserFlags; a written line
// break is one text, not a list to read with). Code points must name characters: a list
// that names none would write no line break at all, or read none.
bool IsLineBreakParam(std::string_view text, const TIntArray& chooserFlags) {
  LineBreakId id = 0;
  std::string customStr;
  std::int32_t customInt = 0;
  if (!ParseLineBreakParamStr(text, id, customStr, customInt)) return false;
  // A position beyond the end of the flags counts as offered, so a row without flags accepts all
  // the forms.
  const auto offered = [&chooserFlags](std::size_t flag) {
    return flag >= chooserFlags.size() || chooserFlags[flag] != 0;
  };
  // Only the custom forms and the fixed length are compared with their flags; a plain keyword
  // passes whatever the flags say.
  if ((id == kLineBreakCustomStr && !offered(6)) || (id == kLineBreakCustomStrs && !offered(7)) ||
      (id == kLineBreakCustomCp && !offered(8)) || (id == kLineBreakCustomCps && !offered(9)) ||
      (id == kLineBreakFixedLength && !offered(10)))
    return false;
  std::string chars;
  if (id == kLineBreakCustomCp) return TryCodePointsToString(customStr, chars);
  if (id != kLineBreakCustomCps) return true;
  TStrArray alternatives;
  SplitQuoted(alternatives, customStr, ",", "\"");
  // The test for an empty list is needed because all_of is true for no elements. One alternative
  // that names no character rejects the whole setting.
  return !alternatives.empty() && std::all_of(alternatives.begin(), alternatives.end(), [&chars](const std::string& a) {
    return TryCodePointsToString(a, chars);
  });
}

std::string LineBreakBoxKeyword(std::int32_t id) {
  return std::string(GetLineBreakKeyword(static_cast<LineBreakId>(id)));
}

// Blanks around the number are allowed, so " 12 " gives 12, but other extra characters are not. On
// false the callers set their own fallback instead of relying on value.
bool TrimmedInteger(std::string_view text, std::int32_t& value) {
  return TryStrToIntStrict(TrimSides(text, true, true), value);
}

// Lets ListItems return a reference even for a row that has no list.
const TSettingsContainerListInitializationData kNoItems;

}  // namespace

// ---------------------------------------------------------------------------------------
// Description

std::int32_t TSettingsContainer::AddTab(std::string_view caption, std::string_view iniSection, std::int32_t tabId,
                                        bool defaultValueActive, bool defaultValueOpen,
                                        TSettingsContainerTabType tabType, TSettingsContainerTabContentType contentType,
                                        std::int32_t openMode, bool captionBold, bool extraTopSpace,
                                        bool executeValueChangeAlsoIfThisTabIsNotActive) {
  // A tab's id is its index in tabs_.
  const auto newId = static_cast<std::int32_t>(tabs_.size());
  // An explicit id is a check, not a choice: it must equal the next index. The exception comes
  // before anything is stored, so the panel stays as it was.
  if (tabId != -1 && tabId != newId)
    throw TSettingsContainerError("SC-TAB-ID " + std::to_string(tabId) +
                                  " INCORRECT - REQUIRED=" + std::to_string(newId));
  TSettingsContainerTab tab;
  tab.TabId = newId;
  tab.Caption = std::string(caption);
  tab.INISection = std::string(iniSection);
  // The default type is resolved now, so changing DefaultTabType later does not alter tabs that
  // exist already.
  tab.TabType = tabType == scTabTypeDefault ? DefaultTabType : tabType;
  tab.TabContentType = contentType;
  tab.DefaultValueActive = defaultValueActive;
  tab.DefaultValueOpen = defaultValueOpen;
  tab.ExecuteValueChangeAlsoIfThisTabIsNotActive = executeValueChangeAlsoIfThisTabIsNotActive;
  // The parent is the innermost section still on the stack. A new section is pushed further down,
  // after this read, so it does not become its own parent.
  tab.ParentSection = sectionStack_.empty() ? -1 : sectionStack_.back();
  tab.CaptionBold = captionBold;
  tab.ExtraTopSpace = extraTopSpace;
  tabs_.push_back(std::move(tab));
  // The view has to know the tab before SetTabOpen below sends a TabChanged for its id.
  if (view_) view_->TabAdded(newId);
  // An openMode of 1 opens the tab, 0 follows DefaultTabOpen, and other values leave it closed.
  // DefaultValueOpen plays no part until ResetToDefaults.
  const bool open = openMode == 1 || (openMode == 0 && DefaultTabOpen);
  SetTabOpen(newId, open);
  if (contentType == scTabContentSection) sectionStack_.push_back(newId);
  // A label tab has no box to tick, so it becomes active at once. The type is read from the stored
  // tab because the local one has been moved from.
  if (tabs_.back().TabType == scTabTypeLabel) SetTabActive(newId, true);
  return newId;
}

void TSettingsContainer::SetTabCaptionSprId(std::int32_t tabId, std::int32_t textId) {
  if (tabId < 0 || tabId >= TabCount()) return;
  tabs_[static_cast<std::size_t>(tabId)].CaptionSprId = textId;
}

// A control's id is its index in controls_, and ids may leave gaps. With 3 rows, id 5 grows the
// table to 6 and leaves rows 3 and 4 unused; the next id of -1 then gives 6. An unused row can
// still be claimed by its id, while a used one raises the error.
std::int32_t TSettingsContainer::AddControl(std::int32_t kind, std::int32_t tabId, std::int32_t captionId,
                                            std::string_view caption, bool store, std::string_view iniKey,
                                            std::int32_t controlId, std::int32_t defaultInt,
                                            std::string_view defaultStr, bool spaceBefore, bool indent) {
  const auto length = static_cast<std::int32_t>(controls_.size());
  std::int32_t id = controlId;
  if (id < -1) id = -1;  // below the model: taken as "next id"
  if (id == -1) {
    id = length;
    controls_.emplace_back();
  } else if (id >= length) {
    controls_.resize(static_cast<std::size_t>(id) + 1);
  } else if (controls_[static_cast<std::size_t>(id)].Used) {
    throw TSettingsContainerError("SC-CONTROL-ID " + std::to_string(id) + " ALREADY IN USE - LEN=" +
                                  std::to_string(length) + " - INIKEY=" + std::string(iniKey));
  }
  TSettingsContainerControl row;
  row.TabIndex = tabId;
  row.Used = true;
  row.Kind = kind;
  row.INIKey = std::string(iniKey);
  row.ValueInt = defaultInt;
  row.DefaultInt = defaultInt;
  row.ValueStr = std::string(defaultStr);
  row.DefaultStr = std::string(defaultStr);
  row.Caption = std::string(caption);
  row.CaptionId = captionId;
  row.Store = store;
  row.SpaceBefore = spaceBefore;
  row.Indent = indent;
  row.GroupMarker = groupMarker_;
  // Relies on the combo box kinds being neighbours in the kind numbering. Their items live in
  // lists_, and the row keeps just the index.
  if (kind >= sckIdComboBox && kind <= sckComboBoxWithLabel) {
    row.ListIndex = static_cast<std::int32_t>(lists_.size());
    lists_.emplace_back();
  }
  controls_[static_cast<std::size_t>(id)] = std::move(row);
  return id;
}

// Not stored and without a key, so JudgeStoredValue passes over such a row.
std::int32_t TSettingsContainer::AddDescription(std::int32_t tabId, std::int32_t captionTextId, bool spaceBefore) {
  return AddControl(sckDescription, tabId, captionTextId, "", false, "", -1, 0, "", spaceBefore, false);
}

std::int32_t TSettingsContainer::AddEdit(std::int32_t tabId, std::string_view iniKey, std::string_view defaultStr,
                                         std::int32_t captionId, std::int32_t controlId, std::int32_t defaultTextId,
                                         bool spaceBefore, std::int32_t hintId) {
  // The default text also supplies the integer default: "12" gives 12, and a text that is no whole
  // number gives 0.
  std::int32_t defaultInt = 0;
  if (!TrimmedInteger(defaultStr, defaultInt)) defaultInt = 0;
  const std::int32_t id = AddControl(sckEditWithLabel, tabId, captionId, "", true, iniKey, controlId, defaultInt,
                                     defaultStr, spaceBefore, false);
  // The row is looked up by id after AddControl, because adding a row can move the whole table and
  // invalidate earlier references.
  controls_[static_cast<std::size_t>(id)].DefaultTextId = defaultTextId;
  controls_[static_cast<std::size_t>(id)].HintId = hintId;
  return id;
}

std::int32_t TSettingsContainer::AddCheckBox(std::int32_t tabId, std::string_view iniKey, bool defaultState,
                                             std::int32_t captionId, std::int32_t controlId, bool spaceBefore,
                                             bool indent, std::int32_t hintId) {
  // The default is given in both forms, true as 1 and "1", so the row's integer and text agree
  // from the start.
  const std::int32_t id = AddControl(sckCheckBox, tabId, captionId, "", true, iniKey, controlId,
                                     BoolToInt(defaultState), BoolToStr01(defaultState), spaceBefore, indent);
  controls_[static_cast<std::size_t>(id)].HintId = hintId;
  return id;
}

std::int32_t TSettingsContainer::AddComboBoxEx(std::int32_t tabId, std::string_view iniKey, std::int32_t defaultIntId,
                                               std::string_view defaultStrId, bool withCaptionLabel,
                                               std::string_view caption, std::int32_t captionId, std::int32_t controlId,
                                               bool allowEditing, bool spaceBefore, bool indent, bool sorted) {
  const std::int32_t id = AddControl(withCaptionLabel ? sckIdComboBoxWithLabel : sckIdComboBox, tabId, captionId,
                                     caption, true, iniKey, controlId, defaultIntId, defaultStrId, spaceBefore, indent);
  TSettingsContainerControl& row = controls_[static_cast<std::size_t>(id)];
  // Option holds the sorting choice: 2 for sorted items, 1 for the order in which they were added.
  row.Option = sorted ? 2 : 1;
  row.AllowEditing = allowEditing;
  return id;
}

std::int32_t TSettingsContainer::AddComboBox(std::int32_t tabId, std::string_view iniKey, std::int32_t defaultIntId,
                                             std::string_view defaultStrId, std::int32_t captionId,
                                             std::int32_t controlId, bool allowEditing, bool spaceBefore, bool indent,
                                             bool sorted) {
  return AddComboBoxEx(tabId, iniKey, defaultIntId, defaultStrId, true, "", captionId, controlId, allowEditing,
                       spaceBefore, indent, sorted);
}

// Returns the index of the new item, or -1 when the id names no used row or the row has no list.
// When adding many items, leave refillNow off and fill once at the end, since each refill passes
// the complete list to the view and raises OnComboItemsFilled for id combos.
std::int32_t TSettingsContainer::AddListItemEx(std::int32_t controlId, std::int32_t intId, std::string_view strId,
                                               std::int32_t captionId, std::string_view caption, bool refillNow) {
  const TSettingsContainerControl* row = UsedControl(controlId);
  if (!row || row->ListIndex < 0 || row->ListIndex >= static_cast<std::int32_t>(lists_.size())) return -1;
  auto& list = lists_[static_cast<std::size_t>(row->ListIndex)];
  list.push_back({intId, std::string(strId), captionId, std::string(caption)});
  if (refillNow && controlsCreated_) FillListControl(controlId);
  return static_cast<std::int32_t>(list.size()) - 1;
}

// The literal caption is empty, so such an item shows text only through its text id and OnGetText.
std::int32_t TSettingsContainer::AddComboItem(std::int32_t controlId, std::int32_t intId, std::string_view strId,
                                              std::int32_t captionId, bool refillNow) {
  return AddListItemEx(controlId, intId, strId, captionId, "", refillNow);
}

std::int32_t TSettingsContainer::AddCodePageComboEx(std::int32_t tabId, std::string_view iniKey,
                                                    std::int32_t defaultCodePage, bool showAuto, bool showKeep,
                                                    bool withText, std::int32_t captionId, std::string_view caption,
                                                    std::int32_t controlId, bool spaceBefore) {
  if (!withText && OnDebugText) OnDebugText("Code page chooser without text is not implemented");
  // The text default is derived from the id, so the two forms of the value cannot disagree.
  const std::int32_t id = AddControl(sckCodePageChooser, tabId, captionId, "", true, iniKey, controlId, defaultCodePage,
                                     GetCodePageKey(defaultCodePage), spaceBefore, false);
  // The positions carry the meaning: first the automatic entry, then the keep entry.
  controls_[static_cast<std::size_t>(id)].Options = {BoolToInt(showAuto), BoolToInt(showKeep)};
  return id;
}

std::int32_t TSettingsContainer::AddCodePageCombo(std::int32_t tabId, std::string_view iniKey,
                                                  std::int32_t defaultCodePage, bool showAuto, bool showKeep,
                                                  std::int32_t captionId, std::int32_t controlId, bool spaceBefore) {
  return AddCodePageComboEx(tabId, iniKey, defaultCodePage, showAuto, showKeep, true, captionId, "", controlId,
                            spaceBefore);
}

std::int32_t TSettingsContainer::AddLineBreakComboEx(std::int32_t tabId, std::string_view iniKey,
                                                     std::string_view defaultKeyword,
                                                     const TLineBreakChooserFlags& flags, bool withText,
                                                     std::int32_t captionId, std::string_view caption,
                                                     std::int32_t controlId, bool spaceBefore) {
  if (!withText && OnDebugText) OnDebugText("Line-break chooser without text is not implemented");
  // The setting of this kind is in the text, which can also carry a custom string or a length; the
  // integer default is just 0.
  const std::int32_t id = AddControl(sckAdvancedLineBreakChooser, tabId, captionId, "", true, iniKey, controlId, 0,
                                     defaultKeyword, spaceBefore, false);
  TIntArray& options = controls_[static_cast<std::size_t>(id)].Options;
  // The order must stay that of the flags parameter, because IsLineBreakParam reads positions 6 to
  // 10 by number.
  for (bool flag : flags) options.push_back(BoolToInt(flag));
  return id;
}

std::int32_t TSettingsContainer::AddLineBreakCombo(std::int32_t tabId, std::string_view iniKey,
                                                   std::string_view defaultKeyword, const TLineBreakChooserFlags& flags,
                                                   std::int32_t captionId, std::int32_t controlId, bool spaceBefore) {
  return AddLineBreakComboEx(tabId, iniKey, defaultKeyword, flags, true, captionId, "", controlId, spaceBefore);
}

// ---------------------------------------------------------------------------------------
// Building

void TSettingsContainer::CreateControls() {
  // A second call does nothing, so the view builds its rows once.
  if (controlsCreated_) return;
  if (view_) view_->CreateRows();
  // Set between the two calls on purpose: the rows must exist first, and UpdateControls returns at
  // once while this is false.
  controlsCreated_ = true;
  UpdateControls();
}

// Does nothing before CreateControls. For id combos the event is raised even without a view; plain
// combos only refresh the view.
void TSettingsContainer::FillListControl(std::int32_t controlId) {
  const TSettingsContainerControl* row = UsedControl(controlId);
  if (!row || !controlsCreated_) return;
  switch (row->Kind) {
    case sckIdComboBox:
    case sckIdComboBoxWithLabel:
      if (view_) view_->FillListControl(controlId);
      if (OnComboItemsFilled) OnComboItemsFilled(controlId);
      break;
    case sckComboBox:
    case sckComboBoxWithLabel:
      if (view_) view_->FillListControl(controlId);
      break;
    default:
      break;
  }
}

// A text id of -1 means the literal caption. Any other id needs OnGetText, and without that
// handler the result is empty, as it is for an index out of range.
std::string TSettingsContainer::ItemCaption(std::int32_t controlId, std::int32_t itemIndex) const {
  const auto& items = ListItems(controlId);
  if (itemIndex < 0 || itemIndex >= static_cast<std::int32_t>(items.size())) return {};
  const auto& item = items[static_cast<std::size_t>(itemIndex)];
  if (item.CaptionId == -1) return item.Caption;
  return OnGetText ? OnGetText(item.CaptionId) : std::string();
}

// ---------------------------------------------------------------------------------------
// Tabs

bool TSettingsContainer::GetTabActive(std::int32_t tabId) const noexcept {
  if (tabId < 0 || tabId >= TabCount()) return false;
  return tabs_[static_cast<std::size_t>(tabId)].TabActive;
}

// For a check box tab a real change takes the same path as a click, with opening, section counts
// and event. Without a change, or for other tab types, the view is merely refreshed. The old state
// is compared before it is overwritten, or no change would be noticed.
void TSettingsContainer::SetTabActive(std::int32_t tabId, bool state) {
  if (tabId < 0 || tabId >= TabCount()) return;
  TSettingsContainerTab& tab = tabs_[static_cast<std::size_t>(tabId)];
  const bool changed = tab.TabActive != state;
  tab.TabActive = state;
  if (tab.TabType == scTabTypeCheckBox && changed) {
    TabCheckBoxClicked(tabId, state);
  } else if (view_) {
    view_->TabChanged(tabId);
  }
}

// Also the entry for the view's own clicks, so it stores the state itself although SetTabActive
// has already done so on its path.
void TSettingsContainer::TabCheckBoxClicked(std::int32_t tabId, bool checked) {
  if (tabId < 0 || tabId >= TabCount()) return;
  tabs_[static_cast<std::size_t>(tabId)].TabActive = checked;
  if (OpenWithCheckBox) SetTabOpen(tabId, checked);
  if (view_) view_->TabChanged(tabId);
  // During building and bulk changes neither the section counts nor the event follow each tab; the
  // bulk operation takes care of that when it ends.
  if (controlsCreated_ && !busy_) {
    UpdateSectionCaptions();
    if (OnTabActivationChange) OnTabActivationChange(*this, tabId, checked);
  }
}

void TSettingsContainer::SetTabOpen(std::int32_t tabId, bool open) {
  if (tabId < 0 || tabId >= TabCount()) return;
  tabs_[static_cast<std::size_t>(tabId)].TabOpen = open;
  if (view_) {
    view_->TabChanged(tabId);
    // Tells the view whether some tab is open at all; closing the last open one sends false.
    view_->AnyTabOpenChanged(IsAnyTabOpen());
  }
}

void TSettingsContainer::ToggleTabOpen(std::int32_t tabId) {
  if (tabId < 0 || tabId >= TabCount()) return;
  SetTabOpen(tabId, !tabs_[static_cast<std::size_t>(tabId)].TabOpen);
}

void TSettingsContainer::SetTabCaption(std::int32_t tabId, std::string_view caption) {
  if (tabId < 0 || tabId >= TabCount()) return;
  tabs_[static_cast<std::size_t>(tabId)].Caption = std::string(caption);
  if (view_) view_->TabChanged(tabId);
}

void TSettingsContainer::SetTabVisible(std::int32_t tabId, bool visible) {
  if (tabId < 0 || tabId >= TabCount()) return;
  tabs_[static_cast<std::size_t>(tabId)].TabVisible = visible;
  if (view_) view_->TabChanged(tabId);
}

void TSettingsContainer::CloseAllTabs() {
  for (std::int32_t i = 0; i < TabCount(); ++i) SetTabOpen(i, false);
}

// Sections without an active check box tab are left as they are, neither opened nor closed.
void TSettingsContainer::OpenSectionsWithActiveTabs() {
  for (std::int32_t i = 0; i < TabCount(); ++i)
    if (tabs_[static_cast<std::size_t>(i)].TabContentType == scTabContentSection && GetSectionActiveTabCount(i) > 0)
      SetTabOpen(i, true);
}

// With nothing open it opens just the sections that hold an active tab, not every tab. If even one
// tab is open, it closes them all.
void TSettingsContainer::ToggleAllTabsOpen() {
  if (!IsAnyTabOpen()) {
    OpenSectionsWithActiveTabs();
    if (view_) view_->AnyTabOpenChanged(true);
  } else {
    CloseAllTabs();
    if (view_) view_->AnyTabOpenChanged(false);
  }
}

void TSettingsContainer::SetSectionTabsActive(std::int32_t sectionTabId, bool state) {
  const bool openWithCheckBox = OpenWithCheckBox;
  // Otherwise ticking the boxes of a section would also open or close each of its tabs. The
  // caller's setting is put back after the loop.
  OpenWithCheckBox = false;
  {
    // Holds back the event and the caption update of each single tab. The scope must end before
    // UpdateSectionCaptions below, which returns at once while busy.
    TBusyScope busy(*this);
    for (std::int32_t i = 0; i < TabCount(); ++i) {
      const TSettingsContainerTab& tab = tabs_[static_cast<std::size_t>(i)];
      // Takes direct children only; a tab inside a nested section has that section as its parent.
      if (tab.TabType == scTabTypeCheckBox && tab.ParentSection == sectionTabId) SetTabActive(i, state);
    }
  }
  OpenWithCheckBox = openWithCheckBox;
  UpdateSectionCaptions();
  // One event stands for the whole change and carries the section's id instead of a tab's.
  if (OnTabActivationChange) OnTabActivationChange(*this, sectionTabId, state);
}

// Counts check box tabs only, since label tabs are made active without the user's choice.
std::int32_t TSettingsContainer::GetTabActiveCount() const noexcept {
  return static_cast<std::int32_t>(std::count_if(tabs_.begin(), tabs_.end(), [](const TSettingsContainerTab& t) {
    return t.TabType == scTabTypeCheckBox && t.TabActive;
  }));
}

// Counts tabs of every type, so one open section is enough for IsAnyTabOpen.
std::int32_t TSettingsContainer::GetOpenTabCount() const noexcept {
  return static_cast<std::int32_t>(
      std::count_if(tabs_.begin(), tabs_.end(), [](const TSettingsContainerTab& t) { return t.TabOpen; }));
}

bool TSettingsContainer::IsAnyTabOpen() const noexcept {
  return GetOpenTabCount() > 0;
}

std::int32_t TSettingsContainer::GetSectionCheckBoxTabCount(std::int32_t sectionTabId) const noexcept {
  return static_cast<std::int32_t>(std::count_if(tabs_.begin(), tabs_.end(), [&](const TSettingsContainerTab& t) {
    return t.TabType == scTabTypeCheckBox && t.ParentSection == sectionTabId;
  }));
}

std::int32_t TSettingsContainer::GetSectionActiveTabCount(std::int32_t sectionTabId) const noexcept {
  return static_cast<std::int32_t>(std::count_if(tabs_.begin(), tabs_.end(), [&](const TSettingsContainerTab& t) {
    return t.TabType == scTabTypeCheckBox && t.ParentSection == sectionTabId && t.TabActive;
  }));
}

// Shows the number of active tabs in the section captions, such as "Images (2)". The count goes by
// position: an active check box tab belongs to the nearest section before it in the tab order, and
// ParentSection is not used.
void TSettingsContainer::UpdateSectionCaptions() {
  if (!controlsCreated_ || busy_) return;
  std::int32_t section = -1;
  std::vector<std::int32_t> counts(tabs_.size(), 0);
  for (const TSettingsContainerTab& tab : tabs_) {
    if (tab.TabContentType == scTabContentSection) {
      section = tab.TabId;
    } else if (section >= 0 && tab.TabType == scTabTypeCheckBox && tab.TabActive) {
      ++counts[static_cast<std::size_t>(section)];
    }
  }
  for (std::int32_t i = 0; i < TabCount(); ++i) {
    const TSettingsContainerTab& tab = tabs_[static_cast<std::size_t>(i)];
    if (tab.TabContentType != scTabContentSection) continue;
    std::string base = tab.Caption;
    const std::size_t paren = base.find('(');
    // Removes an earlier count together with the blank before it. In "Images (2)" the parenthesis
    // is at 7, so the first 6 characters remain. Position 0 is handled apart because 0 - 1 would
    // wrap around. A section caption must not have a "(" of its own, as the text from there on is
    // dropped.
    if (paren != std::string::npos) base = base.substr(0, paren == 0 ? 0 : paren - 1);
    const std::int32_t count = counts[static_cast<std::size_t>(i)];
    std::string caption = base;
    if (count > 0 && showNumberOfCheckedTabs_) caption += " (" + std::to_string(count) + ")";
    // Unchanged captions are not sent, which spares the view needless refreshes.
    if (caption != tab.Caption) SetTabCaption(i, caption);
  }
}

void TSettingsContainer::SetShowNumberOfCheckedTabs(bool value) {
  showNumberOfCheckedTabs_ = value;
  // Applies at once: turning the display off strips the counts already in the captions.
  UpdateSectionCaptions();
}

void TSettingsContainer::SetStrCaptionOptionButtons(std::string_view value) {
  if (value == strCaptionOptionButtons_) return;
  strCaptionOptionButtons_ = std::string(value);
  if (view_) view_->ContainerOptionsChanged();
}

void TSettingsContainer::SetWantTabs(bool value) {
  if (value == wantTabs_) return;
  wantTabs_ = value;
  if (view_) view_->ContainerOptionsChanged();
}

// ---------------------------------------------------------------------------------------
// Rows and values

TSettingsContainerControl* TSettingsContainer::UsedControl(std::int32_t controlId) noexcept {
  // Ids outside the table and unused gap rows both give null, so the callers need one test for the
  // two cases.
  if (controlId < 0 || controlId >= ControlCount()) return nullptr;
  TSettingsContainerControl& row = controls_[static_cast<std::size_t>(controlId)];
  // The pointer leads into controls_ and is valid only until a row is added.
  return row.Used ? &row : nullptr;
}

const TSettingsContainerControl* TSettingsContainer::UsedControl(std::int32_t controlId) const noexcept {
  if (controlId < 0 || controlId >= ControlCount()) return nullptr;
  const TSettingsContainerControl& row = controls_[static_cast<std::size_t>(controlId)];
  return row.Used ? &row : nullptr;
}

// Unlike UsedControl this also returns unused gap rows, so the caller has to look at Used.
const TSettingsContainerControl* TSettingsContainer::FindControl(std::int32_t controlId) const noexcept {
  if (controlId < 0 || controlId >= ControlCount()) return nullptr;
  return &controls_[static_cast<std::size_t>(controlId)];
}

TSettingsContainerControl* TSettingsContainer::EditControl(std::int32_t controlId) noexcept {
  return UsedControl(controlId);
}

// Gives an empty list instead of failing for unknown ids and rows without items. Adding another
// combo box can move lists_, so the reference must not be kept across an AddControl.
const TSettingsContainerListInitializationData& TSettingsContainer::ListItems(std::int32_t controlId) const noexcept {
  const TSettingsContainerControl* row = UsedControl(controlId);
  if (!row || row->ListIndex < 0 || row->ListIndex >= static_cast<std::int32_t>(lists_.size())) return kNoItems;
  return lists_[static_cast<std::size_t>(row->ListIndex)];
}

// The default value is for ids outside the table only; an unused row inside it returns its own
// stored text.
std::string TSettingsContainer::GetValueStr(std::int32_t controlId, std::string_view defaultValue) const {
  if (controlId < 0 || controlId >= ControlCount()) return std::string(defaultValue);
  return controls_[static_cast<std::size_t>(controlId)].ValueStr;
}

std::int32_t TSettingsContainer::GetValueInt(std::int32_t controlId, std::int32_t defaultValue) const noexcept {
  if (controlId < 0 || controlId >= ControlCount()) return defaultValue;
  return controls_[static_cast<std::size_t>(controlId)].ValueInt;
}

bool TSettingsContainer::GetValueBool(std::int32_t controlId, bool defaultValue) const noexcept {
  if (controlId < 0 || controlId >= ControlCount()) return defaultValue;
  // Only exactly 1 counts as true, so a combo box whose integer is 2 reads as false.
  return controls_[static_cast<std::size_t>(controlId)].ValueInt == 1;
}

std::int32_t TSettingsContainer::GetListItemId(std::int32_t controlId, std::string_view strId) const {
  for (const auto& item : ListItems(controlId))
    if (item.StrId == strId) return item.IntId;
  // The 0 for "not found" looks the same as an item whose id is 0, so callers that must tell them
  // apart have to search the items themselves.
  return 0;
}

std::string TSettingsContainer::GetListItemStrId(std::int32_t controlId, std::int32_t intId) const {
  for (const auto& item : ListItems(controlId))
    if (item.IntId == intId) return item.StrId;
  return {};
}

// Translates a stored text into the integer of the member button that carries it. The first
// matching member wins, and an unknown text gives the default.
std::int32_t TSettingsContainer::GetRadioGroupValue(std::int32_t groupId, std::string_view text,
                                                    std::int32_t defaultValue) const {
  const TSettingsContainerControl* group = UsedControl(groupId);
  if (!group) return defaultValue;
  for (std::int32_t member : group->Members) {
    const TSettingsContainerControl* row = UsedControl(member);
    if (row && row->ItemValueStr == text) return row->ItemValueInt;
  }
  return defaultValue;
}

// Writes the order as the item texts joined by "|", the form that ParseListOrder reads back.
std::string TSettingsContainer::JoinListOrder(std::int32_t controlId, bool defaultOrder) const {
  const TSettingsContainerControl* row = UsedControl(controlId);
  if (!row) return {};
  std::string out;
  const TIntArray& order = defaultOrder ? row->DefaultOptions : row->Options;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i > 0) out += '|';
    const TSettingsContainerControl* item = UsedControl(order[i]);
    if (item) out += item->ItemValueStr;
  }
  return out;
}

// Turns item texts into row ids. With members 3 ("a") and 4 ("b"), the text "b|a" is framed to
// "|b|a|", becomes "|b|3|" and then "|4|3|", and gives {4, 3}. The frame makes a text match as a
// whole piece only, so "a" is not replaced inside "ab".
TIntArray TSettingsContainer::ParseListOrder(std::int32_t controlId, std::string_view text) const {
  const TSettingsContainerControl* row = UsedControl(controlId);
  if (!row) return {};
  std::string framed = "|" + std::string(text) + "|";
  for (std::int32_t member : row->Members) {
    const TSettingsContainerControl* item = UsedControl(member);
    if (item) framed = ReplaceAll(framed, "|" + item->ItemValueStr + "|", "|" + std::to_string(member) + "|");
  }
  TStrArray pieces;
  SplitString(pieces, "|", framed);
  TIntArray result;
  for (const std::string& piece : pieces) {
    std::int32_t id = 0;
    // Drops the empty pieces from the frame, texts that match no member, and repeated ids.
    if (TryStrToIntStrict(piece, id) && IndexOfInt(id, result) < 0) result.push_back(id);
  }
  // Members the text does not mention go to the end in member order, so a text written for a
  // shorter list still yields a full order.
  if (result.size() != row->DefaultOptions.size())
    for (std::int32_t member : row->Members)
      if (IndexOfInt(member, result) < 0) result.push_back(member);
  // If the count is still wrong, the default order replaces the result as a whole.
  if (result.size() != row->DefaultOptions.size()) result = row->DefaultOptions;
  return result;
}

// The source says which form leads: with 1 the integer does and the text is derived, with 2 it is
// the reverse, and otherwise both are taken as given. For a combo with items 1 "a" and 2 "b", the
// text "b" under source 2 stores 2. A value that names nothing gives false and leaves the row's
// value as it was.
bool TSettingsContainer::SetValue(std::int32_t controlId, std::string_view text, std::int32_t valueInt,
                                  bool updateControls, std::int32_t source) {
  TSettingsContainerControl* row = UsedControl(controlId);
  bool accepted = row != nullptr;
  std::string newText(text);
  std::int32_t newInt = valueInt;
  if (row) {
    switch (row->Kind) {
      case sckIdComboBox:
      case sckIdComboBoxWithLabel: {
        const auto& items = ListItems(controlId);
        if (source == 1) {
          const auto it = std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.IntId == valueInt; });
          accepted = it != items.end();
          if (accepted) newText = it->StrId;
        } else if (source == 2) {
          const auto it = std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.StrId == text; });
          accepted = it != items.end();
          if (accepted) newInt = it->IntId;
        }
        break;
      }
      case sckCodePageChooser:
        if (source == 1) {
          newText = GetCodePageKey(valueInt);
        } else if (source == 2) {
          newInt = CodePageNameToId(text, kNoCodePage);
          accepted = newInt != kNoCodePage;
          // Whichever accepted name came in, the row holds the key of the page found, so one page
          // has one spelling.
          if (accepted) newText = GetCodePageKey(newInt);
        }
        break;
      case sckLineBreakBox:
        if (source == 1) {
          newText = LineBreakBoxKeyword(valueInt);
        } else if (source == 2) {
          const LineBreakId id = LineBreakKeyToId(text, kNoLineBreak);
          accepted = id != kNoLineBreak;
          newInt = static_cast<std::int32_t>(id);
          if (accepted) newText = LineBreakBoxKeyword(newInt);
        }
        break;
      case sckAdvancedLineBreakChooser:
        // Only an incoming text is judged; the integer is kept as passed, because this kind's
        // setting is in its text.
        if (source == 2) accepted = IsLineBreakParam(text, row->Options);
        break;
      case sckListBox:
      case sckListBoxAlt:
        // Options receives the parsed order of row ids, while ValueStr below keeps the text as
        // given.
        row->Options = ParseListOrder(controlId, text);
        break;
      case sckAlignmentBox:
      case sckSizeTypeBox:
      case sckColorEdit:
        // The integer the text stands for, as loading reads it.
        if (source == 2) accepted = IntegerOfLoadedText(controlId, newText, newInt);
        break;
      default:
        break;
    }
    if (accepted) {
      row->ValueInt = newInt;
      row->ValueStr = std::move(newText);
      // Marks the value as given from outside; ResetToDefaults clears the mark.
      row->ValueSet = true;
    }
  }
  // Also runs after a rejection, so the view gets the kept value again.
  if (updateControls) UpdateControls();
  return accepted;
}

bool TSettingsContainer::SetValueFromStr(std::int32_t controlId, std::string_view text, bool updateControls) {
  std::int32_t value = 0;
  // No trimming here: "12" gives 12, while " 12" and "12 px" give 0. For kinds with named values
  // SetValue then derives the integer from the text, and for edits this number is stored.
  if (!TryStrToIntStrict(text, value)) value = 0;
  return SetValue(controlId, text, value, updateControls, 2);
}

// Keys missing from the parameters leave their rows alone, and a rejected value does not stop the
// bindings after it. Rejected keys are added to the caller's list, which is not cleared first.
bool TSettingsContainer::SetValuesFromParams(const TKeyValueArrayObj& params,
                                             std::span<const TSettingsParamBinding> bindings, bool updateControls,
                                             TStrArray* rejectedKeys) {
  bool all = true;
  for (const TSettingsParamBinding& binding : bindings) {
    std::string value;
    if (!params.TryGetValue(binding.Key, value, "")) continue;
    // The refresh is left out for single values and done once after the loop, since UpdateControls
    // walks through all rows.
    if (!SetValueFromStr(binding.ControlId, value, false)) {
      all = false;
      if (rejectedKeys) rejectedKeys->emplace_back(binding.Key);
    }
  }
  if (updateControls) UpdateControls();
  return all;
}

void TSettingsContainer::NotifyValueChange(std::int32_t reportId, const TSettingsContainerControl& row,
                                           const std::string& text, std::int32_t valueInt, double valueDouble) {
  const TSettingsContainerTab* tab =
      row.TabIndex >= 0 && row.TabIndex < TabCount() ? &tabs_[static_cast<std::size_t>(row.TabIndex)] : nullptr;
  // Under ExecuteValueChangeOnlyIfTabActive a row without a valid tab is never reported, as there
  // is no tab that could be active.
  const bool allowed = !ExecuteValueChangeOnlyIfTabActive ||
                       (tab && (tab->TabActive || tab->ExecuteValueChangeAlsoIfThisTabIsNotActive));
  if (!allowed) return;
  // A standard tab reports only that something on it changed, without the value. If it has no
  // handler, the change does not fall back to the custom event.
  if (tab && tab->StandardTabType != scStandardTabNone) {
    if (OnStandardTabValueChange) OnStandardTabValueChange(*this, tab->TabId, tab->StandardTabType);
  } else if (OnCustomTabValueChange) {
    OnCustomTabValueChange(*this, reportId, text, valueInt, valueDouble);
  }
}

// The entry for edits reported by the widgets. The form of the row's kind decides which argument
// counts and how the other half of the value is derived; then the row is stored and the event
// raised.
void TSettingsContainer::ControlValueChange(std::int32_t controlId, std::string_view text, std::int32_t valueInt,
                                            double valueDouble) {
  // A widget that is being filled by UpdateControls may report that as a change; such echoes end
  // here.
  if (busy_) return;
  TSettingsContainerControl* row = UsedControl(controlId);
  if (!row) return;
  row->ValueSet = true;
  std::string newText;
  std::int32_t newInt = 0;
  double newDouble = 0;
  switch (SettingsControlKindInfo(row->Kind).Form) {
    // These rows take no value on this path: a radio group gets its value through its members, and
    // a list order arrives through ListBoxRearranged.
    case TSettingsValueForm::None:
    case TSettingsValueForm::RadioGroup:
    case TSettingsValueForm::ListOrder:
      return;
    case TSettingsValueForm::Flag:
      newInt = valueInt == 1 ? 1 : 0;
      newText = BoolToStr01(newInt == 1);
      break;
    case TSettingsValueForm::Radio:
      // Only the button that gains the tick counts; the report of the one that loses it is
      // ignored.
      if (valueInt != 1) return;
      newText = "1";
      newInt = 1;
      break;
    case TSettingsValueForm::RadioMember: {
      if (valueInt != 1) return;
      newText = row->ItemValueStr;
      newInt = row->ItemValueInt;
      row->ValueStr = newText;
      row->ValueInt = newInt;
      // The choice belongs to the group row, so the value is copied there and reported under the
      // group's id. A member without a group keeps its value but raises no event.
      const std::int32_t groupId = row->GroupIndex;
      TSettingsContainerControl* group = UsedControl(groupId);
      if (!group) return;
      group->ValueStr = newText;
      group->ValueInt = newInt;
      group->ValueSet = true;
      NotifyValueChange(groupId, *group, newText, newInt, 0);
      return;
    }
    case TSettingsValueForm::Text:
      newText = std::string(text);
      // A text that is no number falls back to the row's default here, but to 0 for free text.
      // With a default of 10, "abc" gives 10 in this form and 0 in the next.
      if (!TrimmedInteger(text, newInt)) newInt = row->DefaultInt;
      break;
    case TSettingsValueForm::FreeText:
      newText = std::string(text);
      if (!TrimmedInteger(text, newInt)) newInt = 0;
      break;
    case TSettingsValueForm::DateTime:
      newText = std::string(text);
      // The number goes to the event only; the row keeps the text.
      newDouble = valueDouble;
      break;
    case TSettingsValueForm::ActionList:
      newText = std::string(text);
      newInt = valueInt;
      // Raised before the row is updated, so a handler that reads the row sees the previous value.
      // The row pointer is used again afterwards, so the handler must not add rows.
      if (OnActionListSelect) OnActionListSelect(controlId, newInt, newText);
      break;
    case TSettingsValueForm::TextOnly:
      newText = std::string(text);
      break;
    default:
      newText = std::string(text);
      newInt = valueInt;
      break;
  }
  row->ValueStr = newText;
  row->ValueInt = newInt;
  // The value is stored before the event, so handlers that read the container find the new one.
  NotifyValueChange(controlId, *row, newText, newInt, newDouble);
}

// The event carries no text and no number; a handler has to read the new order from the row. It is
// raised directly, so the rule about active tabs in NotifyValueChange does not apply.
void TSettingsContainer::ListBoxRearranged(std::int32_t controlId, const TIntArray& order) {
  TSettingsContainerControl* row = UsedControl(controlId);
  if (!row) return;
  row->Options = order;
  if (OnCustomTabValueChange) OnCustomTabValueChange(*this, controlId, "", 0, 0);
}

void TSettingsContainer::ButtonClick(std::int32_t id) {
  if (OnButtonClick) OnButtonClick(*this, id);
}

// The default text and the height are extra values of an action list besides its own value, and
// JudgeStoredValue knows them as the keys "default" and "height". Rows of other kinds give an
// empty text or the standard height, and setting has no effect on them.
std::string TSettingsContainer::GetActionListDefault(std::int32_t controlId) const {
  const TSettingsContainerControl* row = UsedControl(controlId);
  return row != nullptr && row->Kind == sckActionList ? row->ActionListDefault : std::string();
}

void TSettingsContainer::SetActionListDefault(std::int32_t controlId, std::string_view text) {
  TSettingsContainerControl* row = UsedControl(controlId);
  if (row != nullptr && row->Kind == sckActionList) row->ActionListDefault = std::string(text);
}

std::int32_t TSettingsContainer::GetActionListHeight(std::int32_t controlId) const {
  const TSettingsContainerControl* row = UsedControl(controlId);
  return row != nullptr && row->Kind == sckActionList ? row->ActionListHeight : kActionListPanelHeight;
}

void TSettingsContainer::SetActionListHeight(std::int32_t controlId, std::int32_t height) {
  TSettingsContainerControl* row = UsedControl(controlId);
  if (row != nullptr && row->Kind == sckActionList) row->ActionListHeight = height;
}

// Collects the title and the current text for the dialog and passes them to the handler; the
// edited text comes back through ApplyMemoText. A tab text "Page" and a row text "Header" give the
// title "Page - Header".
void TSettingsContainer::OpenMemoDialog(std::int32_t controlId, std::int32_t fontSize, std::string_view fontName) {
  const TSettingsContainerControl* row = UsedControl(controlId);
  if (!row || !OnOpenMemoDialog) return;
  std::string title;
  if (OnGetText) {
    if (row->CaptionId != -1) {
      title = OnGetText(row->CaptionId);
    } else if (row->GroupMarker == 1) {
      // A row in such a group without a caption borrows that of the check panel directly before
      // it, so the panel has to be added with the id just below the row's.
      const TSettingsContainerControl* panel = UsedControl(controlId - 1);
      if (panel && panel->Kind == sckCheckPanel && panel->CaptionId != -1) title = OnGetText(panel->CaptionId);
    }
    if (row->TabIndex >= 0 && row->TabIndex < TabCount()) {
      const std::string tabText = OnGetText(tabs_[static_cast<std::size_t>(row->TabIndex)].CaptionSprId);
      title = title.empty() ? tabText : tabText + " - " + title;
    }
  } else {
    // Without a text source the literal caption is used, and the tab is not named.
    title = row->Caption;
  }
  OnOpenMemoDialog(controlId, title, fontSize, std::string(fontName), row->ValueStr);
}

void TSettingsContainer::ApplyMemoText(std::int32_t controlId, std::string_view text) {
  TSettingsContainerControl* row = UsedControl(controlId);
  if (!row) return;
  // Stored first, because the view's refresh below reads the row.
  row->ValueStr = std::string(text);
  if (view_ && controlsCreated_) {
    // The widget's echo is swallowed inside this scope. It must close before ControlValueChange,
    // which would otherwise drop the edit and raise no event.
    TBusyScope busy(*this);
    view_->UpdateControl(controlId);
  }
  ControlValueChange(controlId, text, 0, 0);
}

void TSettingsContainer::UpdateControls() {
  if (!controlsCreated_) return;
  {
    // Filling the widgets must not count as editing, so their reports are ignored until the block
    // ends.
    TBusyScope busy(*this);
    for (std::int32_t id = 0; id < ControlCount(); ++id) {
      TSettingsContainerControl& row = controls_[static_cast<std::size_t>(id)];
      if (!row.Used) continue;
      if (row.Kind == sckIdComboBox || row.Kind == sckIdComboBoxWithLabel) {
        // The box selects the item of the text when it has one, and then holds its integer id.
        const auto& items = ListItems(id);
        const auto it =
            std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.StrId == row.ValueStr; });
        // If no item has the text, the integer stays as it was.
        if (it != items.end()) row.ValueInt = it->IntId;
      }
      if (view_) view_->UpdateControl(id);
      // An action list's content follows its value, so the selection event is repeated with each
      // refresh.
      if (row.Kind == sckActionList && OnActionListSelect) OnActionListSelect(id, row.ValueInt, row.ValueStr);
    }
  }
  // Outside the block on purpose, as it does nothing while busy.
  UpdateSectionCaptions();
}

void TSettingsContainer::ResetToDefaults() {
  {
    // Keeps the tab changes below from raising an activation event for each tab.
    TBusyScope busy(*this);
    for (std::int32_t i = 0; i < TabCount(); ++i) {
      // The order matters: with OpenWithCheckBox, activating a tab also opens or closes it, so the
      // default open state has to be set afterwards.
      SetTabActive(i, tabs_[static_cast<std::size_t>(i)].DefaultValueActive);
      SetTabOpen(i, tabs_[static_cast<std::size_t>(i)].DefaultValueOpen);
    }
    for (TSettingsContainerControl& row : controls_) {
      if (!row.Used) continue;
      row.ValueStr = row.DefaultStr;
      row.ValueInt = row.DefaultInt;
      row.Options = row.DefaultOptions;
      row.ValueSet = false;
    }
  }
  // The view is brought up to date once, after the busy scope has ended.
  UpdateControls();
}

double TSettingsContainer::GetDPIScale(bool flag) const noexcept {
  // A resolution of 0 counts as unset and gives 1.0, since a factor of 0 would shrink everything
  // to nothing. 144 pixels per inch give 1.5.
  if (!flag || ScreenPixelsPerInch == 96 || ScreenPixelsPerInch == 0) return 1.0;
  return static_cast<double>(ScreenPixelsPerInch) / 96.0;
}

// The result says whether the section has such a key, not whether the value is good. An unusable
// value leaves a hint in problem, an empty problem means that it is accepted, and isText marks
// keys that take free text. For a check box, "yes" gives true with the problem "use 1 or 0".
bool TSettingsContainer::JudgeStoredValue(std::string_view section, std::string_view key, const std::string& value,
                                          bool& isText, std::string& problem) const {
  isText = false;
  problem.clear();
  for (std::int32_t tabId = 0; tabId < TabCount(); ++tabId) {
    const TSettingsContainerTab& tab = tabs_[static_cast<std::size_t>(tabId)];
    if (tab.INISection.empty() || tab.INISection != section) continue;
    // A label tab has no box and so no "active" key; there the name can still match a row's key
    // below.
    if ((key == "active" && tab.TabType != scTabTypeLabel) || key == "open") {
      if (value != "0" && value != "1") problem = "use 1 or 0";
      return true;
    }
    for (std::int32_t id = 0; id < ControlCount(); ++id) {
      const TSettingsContainerControl& row = controls_[static_cast<std::size_t>(id)];
      // Rows that are not stored or have no key do not exist as far as the section is concerned.
      if (!row.Used || row.TabIndex != tabId || !row.Store || row.INIKey.empty()) continue;
      // These two names are checked before the row's own key, since an action list owns them
      // besides it.
      if (row.Kind == sckActionList && key == "default") {
        isText = true;
        return true;
      }
      if (row.Kind == sckActionList && key == "height") {
        std::int32_t height = 0;
        if (!TryStrToIntStrict(TrimSides(value, true, true), height)) problem = "use a whole number";
        return true;
      }
      if (row.INIKey != key) continue;
      const TSettingsValueForm form = SettingsControlKindInfo(row.Kind).Form;
      // Forms holding free text take whatever is written; the others must name a number or a known
      // value.
      switch (form) {
        case TSettingsValueForm::Text:
        case TSettingsValueForm::FreeText:
        case TSettingsValueForm::DateTime:
        case TSettingsValueForm::ListOrder:
        case TSettingsValueForm::ActionList:
        case TSettingsValueForm::None:
          isText = true;
          break;
        default:
          break;
      }
      if (isText) return true;
      std::int32_t number = 0;
      // The same test that SetValue uses for some kinds, so a judged value and an applied one
      // follow one rule. The branches below merely choose the wording of the hint.
      if (IntegerOfLoadedText(id, value, number)) return true;
      if (form == TSettingsValueForm::Flag) {
        problem = "use 1 or 0";
      } else if (form == TSettingsValueForm::CodePage) {
        problem = "unknown encoding";
      } else if (form == TSettingsValueForm::LineBreak || row.Kind == sckAdvancedLineBreakChooser) {
        problem = "unknown line break";
      } else if (form == TSettingsValueForm::IdCombo && !ListItems(id).empty()) {
        problem = "use";
        const auto& items = ListItems(id);
        // Lists the allowed ids: for items a, b and c the hint reads "use a, b or c", and for a
        // single item "use a".
        for (std::size_t i = 0; i < items.size(); ++i)
          problem += (i == 0 ? " " : i + 1 == items.size() ? " or " : ", ") + items[i].StrId;
      } else {
        problem = "names nothing";
      }
      return true;
    }
    // A section is judged by the first tab that carries its name; later tabs with the same section
    // are not looked at.
    return false;
  }
  return false;
}

// Finds the integer a stored text stands for; false means that it names nothing the row could
// hold. The id is used as an index without a test, so it must belong to a used row. After false
// the value may have been changed and must not be used.
bool TSettingsContainer::IntegerOfLoadedText(std::int32_t controlId, const std::string& text,
                                             std::int32_t& value) const {
  const TSettingsContainerControl& row = controls_[static_cast<std::size_t>(controlId)];
  if (row.Kind == sckAdvancedLineBreakChooser && !IsLineBreakParam(text, row.Options)) return false;
  const TSettingsValueForm form = SettingsControlKindInfo(row.Kind).Form;
  // A check box takes "1" or "0"; any other text would read as unchecked.
  if (form == TSettingsValueForm::Flag) {
    const std::string trimmed = TrimSides(text, true, true);
    if (trimmed != "0" && trimmed != "1") return false;
  }
  // A numeric text is taken as the stored integer whatever the form; only code pages and id combos
  // compare it further.
  if (TrimmedInteger(text, value)) {
    // A stored id: one that names no code page or no item of the box is a setting nobody
    // chose, as a name that names none is.
    if (form == TSettingsValueForm::CodePage) return IsCataloguedCodePage(value);
    if (form == TSettingsValueForm::IdCombo) {
      const auto& items = ListItems(controlId);
      // With no items there is nothing to compare with, so any id passes.
      return items.empty() || std::any_of(items.begin(), items.end(), [&](const auto& i) { return i.IntId == value; });
    }
    return true;
  }
  // Names are resolved from here on. The failed number test may have touched value, and the
  // default branch returns this 0.
  value = 0;
  switch (form) {
    case TSettingsValueForm::RadioGroup:
      // An unknown text is not refused: the group then gets its default integer.
      value = GetRadioGroupValue(controlId, text, row.DefaultInt);
      return true;
    case TSettingsValueForm::Alignment:
      // "right" gives 1 and "center" 2; any other text counts as 0 and is accepted.
      value = text == "right" ? 1 : text == "center" ? 2 : 0;
      return true;
    case TSettingsValueForm::SizeType:
      value = static_cast<std::int32_t>(StrToSizeType(text, sizeTypeBestUnit));
      return true;
    case TSettingsValueForm::CodePage:
      value = CodePageNameToId(text, kNoCodePage);
      return value != kNoCodePage;
    case TSettingsValueForm::LineBreak: {
      const LineBreakId id = LineBreakKeyToId(text, kNoLineBreak);
      value = static_cast<std::int32_t>(id);
      return id != kNoLineBreak;
    }
    case TSettingsValueForm::Color:
      // A colour text that is none would show as the colour before it, or as black.
      value = HexStrToColorDef(text, row.ValueInt);
      // The second argument comes back when the text is no colour. A real colour gives the same
      // number both times, while other text gives 0 and then -1, which differ.
      return HexStrToColorDef(text, 0) == HexStrToColorDef(text, -1);
    case TSettingsValueForm::IdCombo: {
      // The integer is the item's, as the box would select it; a string id the box does not
      // have would be a setting nobody chose.
      const auto& items = ListItems(controlId);
      // Without items a string id cannot be checked, so it passes with the integer 0.
      if (items.empty()) return true;
      const auto it = std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.StrId == text; });
      if (it == items.end()) return false;
      value = it->IntId;
      return true;
    }
    default:
      return true;
  }
}

}  // namespace orv
