// The settings container as a model: a vertical stack of option tabs, each with a header
// (caption, optional check box that switches the tab on and off, open state) and rows of
// described controls; the value of every row, its change notification, and loading and
// saving in one INI section per tab.
//
// The owner describes tabs and rows first (AddTab, AddEdit, AddCheckBox, AddComboBox, ...),
// each addressed by an explicit integer id (-1 takes the next id), then calls
// CreateControls. A view (the widget layer, TSettingsContainerView) builds the controls from
// the descriptions, puts stored values into them when asked, and reports what the user does
// through ControlValueChange and the tab handlers. Without a view the container is a
// complete model: batch runs describe it, set values from parameters and read them back.
//
// Values travel as text plus integer (plus a floating-point value for dates, passed to the
// events only); booleans are "1"/"0"; -1 means "not set". While the container changes values
// itself (loading, resetting, updating controls) it is busy: control events are ignored and
// no value or activation event fires.
//
// Programming errors raise TSettingsContainerError: a tab id out of sequence, a control id
// already in use. Nothing else raises; ids outside the lists are ignored or give the
// caller's default.
//
// Lifetime: owned by its window or batch run; single-threaded (the GUI thread, or the batch
// thread).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "i18n/languages.h"
#include "settingsui/settings_kinds.h"

namespace orv {

class TDocINI;
class TKeyValueArrayObj;

// A command-line key and the row it sets.
struct TSettingsParamBinding {
  std::string_view Key;
  std::int32_t ControlId;
};

// The two programming errors of a description.
class TSettingsContainerError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

enum TSettingsContainerTabType : std::int32_t {
  scTabTypeDefault,   // the container's DefaultTabType
  scTabTypeLabel,     // header is a caption label; the tab is always active
  scTabTypeCheckBox,  // header is a check box that switches the tab on and off
  scTabTypeHeader,    // a heading between tabs; no option button
};

enum TSettingsContainerTabContentType : std::int32_t {
  scTabContentDefault,  // rows
  scTabContentSection,  // holds the tabs added after it
};

enum TSettingsContainerStandardTabType : std::int32_t {
  scStandardTabNone,
  scStandardTabReplacement,
  scStandardTabMultiReplacements,
  scStandardTabTextEncoding,
  scStandardTabLineBreaks,
  scStandardTabWriting,
};

// One tab. Read through TSettingsContainer::Tab; changed through the container.
struct TSettingsContainerTab {
  std::int32_t TabId = 0;
  std::string Caption;
  std::int32_t CaptionSprId = -1;  // text id the language-aware container captions the tab from
  std::string INISection;
  TSettingsContainerTabType TabType = scTabTypeCheckBox;
  TSettingsContainerTabContentType TabContentType = scTabContentDefault;
  bool TabOpen = false;
  bool TabActive = false;
  bool TabVisible = true;
  bool ExecuteValueChangeAlsoIfThisTabIsNotActive = false;
  bool DefaultValueActive = false;
  bool DefaultValueOpen = false;
  std::int32_t ParentSection = -1;  // id of the section tab that holds it, -1 for none
  TSettingsContainerStandardTabType StandardTabType = scStandardTabNone;
  bool CaptionBold = false;    // header label in bold (label and header tabs)
  bool ExtraTopSpace = false;  // 10 pixels above the tab
};
using TSettingsContainerTabArray = std::vector<TSettingsContainerTab>;

// The description of one row and its value.
// The height of an action-list area's list panel until a settings file gives another.
inline constexpr std::int32_t kActionListPanelHeight = 140;
// Stored heights are bounded to this.
inline constexpr std::int32_t kActionListPanelMaxHeight = 100000;

struct TSettingsContainerControl {
  std::int32_t TabIndex = -1;
  bool Used = false;               // false for id slots skipped by an explicit id
  std::int32_t GroupIndex = -1;    // radio button: control id of its group
  std::int32_t ItemValueInt = -1;  // radio button: its integer value
  std::string ItemValueStr;        // radio button: its text value; list-box item: its string id
  std::int32_t Kind = sckNothing39;
  std::string INIKey;  // empty: not stored
  std::int32_t ValueInt = 0;
  std::int32_t DefaultInt = 0;
  std::string ValueStr;
  std::string DefaultStr;
  std::int32_t DefaultTextId = -1;  // edits: text id of a default that follows the language
  TIntArray Options;                // per kind (code page chooser: auto, keep; line-break chooser: 12 flags;
                                    // number box: lower bound, upper bound, step; slider: bounds; memo:
                                    // height; kind 9: text ids of the label's left and right parts; list
                                    // box: current item order)
  TIntArray DefaultOptions;         // list box: default item order
  std::int32_t ListIndex = -1;      // id and text combo boxes: index of their item list
  bool Store = false;               // takes part in INI loading and saving
  bool AllowEditing = false;        // id combo box and number box: text may be typed
  std::string Caption;
  std::string CaptionRight;  // edit under a three-part label (kind 9): the label's right part
  std::int32_t CaptionId = -1;
  std::int32_t HintId = -1;
  std::int32_t Option = -1;  // combo boxes: 1 unsorted, 2 sorted; radio group: 1 one row; ...
  TIntArray Members;         // radio group: its buttons; list box: its items
  bool ValueSet = false;     // set by the user, an INI file or SetValue since the last reset
  bool SpaceBefore = false;
  bool Indent = false;
  std::int32_t GroupMarker = 0;  // 0 tab content; 1 in the check panel before; 2 in the collapsible panel before
  std::string Hint;              // hint shown by the view (set by the language-aware container)
  std::string ActionListDefault;  // action-list area: the text of its default list ("default" key)
  // Action-list area: the height of its list panel in pixels at 96 pixels per inch (the
  // "height" key holds it in the screen's pixels); the view takes it when the values are put
  // into the controls and keeps it when the user drags the panel.
  std::int32_t ActionListHeight = kActionListPanelHeight;
};
using TSettingsContainerControls = std::vector<TSettingsContainerControl>;

// One item of a combo box.
struct TSettingsContainerListInitializationDataRec {
  std::int32_t IntId = 0;
  std::string StrId;
  std::int32_t CaptionId = -1;  // -1: the caption is given as text
  std::string Caption;
};
using TSettingsContainerListInitializationData = std::vector<TSettingsContainerListInitializationDataRec>;
using TSettingsContainerListInitializationDataArr = std::vector<TSettingsContainerListInitializationData>;

// The twelve item flags of a line-break chooser, in this order: auto detect, keep, system,
// standard items, extended items, tab, custom text, custom texts, custom code point, custom
// code points, fixed line length, no character.
using TLineBreakChooserFlags = std::array<bool, 12>;

class TSettingsContainer;

// What a widget layer implements to present a container. Every call has a default that
// does nothing. The container calls the view on its own thread.
class TSettingsContainerView {
 public:
  virtual ~TSettingsContainerView() = default;
  // A tab was described: make its panels, header and option button.
  virtual void TabAdded(std::int32_t tabId) {}
  // Caption, open, active or visible state of the tab changed.
  virtual void TabChanged(std::int32_t tabId) {}
  // Whether any tab is open changed (check mark of the open-all menu item).
  virtual void AnyTabOpenChanged(bool anyOpen) {}
  // Build every described row (once, from CreateControls).
  virtual void CreateRows() {}
  // Put the row's stored value into its control (the container is busy meanwhile).
  virtual void UpdateControl(std::int32_t controlId) {}
  // Refill the row's combo box from its item list (ItemCaption gives the captions).
  virtual void FillListControl(std::int32_t controlId) {}
  // Caption, hint or item captions of the row changed (language change).
  virtual void RowCaptionChanged(std::int32_t controlId) {}
  // StrCaptionOptionButtons or WantTabs changed.
  virtual void ContainerOptionsChanged() {}
  // The interface language changed; the view re-captions what it draws from the text
  // table itself (unit names, alignment items, chooser items, ...).
  virtual void LanguageChanged(TLanguageId languageId) {}
  // Before the container is saved: content edited in the view and not yet stored (the
  // lists of action-list areas) is stored now.
  virtual void SaveEditedContent() {}
};

class TSettingsContainer {
 public:
  using TCustomTabValueChange =
      std::function<void(TSettingsContainer& sender, std::int32_t controlId, const std::string& newValue,
                         std::int32_t newValueInt, double newValueDouble)>;
  using TStandardTabValueChange =
      std::function<void(TSettingsContainer& sender, std::int32_t tabId, TSettingsContainerStandardTabType tabType)>;
  using TTabActivationChange = std::function<void(TSettingsContainer& sender, std::int32_t tabId, bool newState)>;
  using TButtonClick = std::function<void(TSettingsContainer& sender, std::int32_t controlId)>;

  TSettingsContainer() = default;
  virtual ~TSettingsContainer() = default;
  TSettingsContainer(const TSettingsContainer&) = delete;
  TSettingsContainer& operator=(const TSettingsContainer&) = delete;

  // The view presenting this container, or none (it is not owned).
  void SetView(TSettingsContainerView* view) noexcept { view_ = view; }
  TSettingsContainerView* View() const noexcept { return view_; }

  // ---- Description (before CreateControls). Each returns the id of what it made.

  // Raises TSettingsContainerError "SC-TAB-ID <id> INCORRECT - REQUIRED=<next id>" for an id
  // that is neither -1 nor the next tab id. Open mode 0 takes DefaultTabOpen, 1 opens, 2
  // leaves closed.
  std::int32_t AddTab(std::string_view caption, std::string_view iniSection, std::int32_t tabId,
                      bool defaultValueActive = false, bool defaultValueOpen = false,
                      TSettingsContainerTabType tabType = scTabTypeDefault,
                      TSettingsContainerTabContentType contentType = scTabContentDefault, std::int32_t openMode = 0,
                      bool captionBold = false, bool extraTopSpace = false,
                      bool executeValueChangeAlsoIfThisTabIsNotActive = false);
  void SetTabCaptionSprId(std::int32_t tabId, std::int32_t textId);

  // The common step of every row: reserves the id (-1 appends; a larger id leaves free
  // slots that only explicit ids fill) and fills the description; a combo box (kinds 17 to
  // 20) gets an empty item list that AddListItemEx fills. Raises
  // TSettingsContainerError "SC-CONTROL-ID <id> ALREADY IN USE - LEN=<slots> - INIKEY=<key>"
  // for an id whose slot is used.
  std::int32_t AddControl(std::int32_t kind, std::int32_t tabId, std::int32_t captionId, std::string_view caption,
                          bool store, std::string_view iniKey, std::int32_t controlId, std::int32_t defaultInt,
                          std::string_view defaultStr, bool spaceBefore, bool indent);
  std::int32_t AddDescription(std::int32_t tabId, std::int32_t captionTextId, bool spaceBefore);
  // Default integer: the trimmed default text's integer, else 0.
  std::int32_t AddEdit(std::int32_t tabId, std::string_view iniKey, std::string_view defaultStr, std::int32_t captionId,
                       std::int32_t controlId, std::int32_t defaultTextId, bool spaceBefore, std::int32_t hintId);
  std::int32_t AddCheckBox(std::int32_t tabId, std::string_view iniKey, bool defaultState, std::int32_t captionId,
                           std::int32_t controlId, bool spaceBefore, bool indent, std::int32_t hintId);
  std::int32_t AddComboBoxEx(std::int32_t tabId, std::string_view iniKey, std::int32_t defaultIntId,
                             std::string_view defaultStrId, bool withCaptionLabel, std::string_view caption,
                             std::int32_t captionId, std::int32_t controlId, bool allowEditing, bool spaceBefore,
                             bool indent, bool sorted);
  std::int32_t AddComboBox(std::int32_t tabId, std::string_view iniKey, std::int32_t defaultIntId,
                           std::string_view defaultStrId, std::int32_t captionId, std::int32_t controlId,
                           bool allowEditing, bool spaceBefore, bool indent, bool sorted);
  // Index of the new item in the combo's list; -1 (nothing added) for a row without list.
  std::int32_t AddListItemEx(std::int32_t controlId, std::int32_t intId, std::string_view strId, std::int32_t captionId,
                             std::string_view caption, bool refillNow);
  std::int32_t AddComboItem(std::int32_t controlId, std::int32_t intId, std::string_view strId, std::int32_t captionId,
                            bool refillNow);
  // Default text: the code page key. Options: show "auto", show "keep" as 1/0.
  std::int32_t AddCodePageComboEx(std::int32_t tabId, std::string_view iniKey, std::int32_t defaultCodePage,
                                  bool showAuto, bool showKeep, bool withText, std::int32_t captionId,
                                  std::string_view caption, std::int32_t controlId, bool spaceBefore);
  std::int32_t AddCodePageCombo(std::int32_t tabId, std::string_view iniKey, std::int32_t defaultCodePage,
                                bool showAuto, bool showKeep, std::int32_t captionId, std::int32_t controlId,
                                bool spaceBefore);
  std::int32_t AddLineBreakComboEx(std::int32_t tabId, std::string_view iniKey, std::string_view defaultKeyword,
                                   const TLineBreakChooserFlags& flags, bool withText, std::int32_t captionId,
                                   std::string_view caption, std::int32_t controlId, bool spaceBefore);
  std::int32_t AddLineBreakCombo(std::int32_t tabId, std::string_view iniKey, std::string_view defaultKeyword,
                                 const TLineBreakChooserFlags& flags, std::int32_t captionId, std::int32_t controlId,
                                 bool spaceBefore);

  // ---- Building

  // Asks the view to build every row once, then puts the stored values into the controls.
  // Later calls do nothing.
  virtual void CreateControls();
  bool ControlsCreated() const noexcept { return controlsCreated_; }
  bool Busy() const noexcept { return busy_; }
  // Refills an id combo box (kinds 17, 18; then OnComboItemsFilled) or a free-text combo
  // box (19, 20) once the controls exist.
  void FillListControl(std::int32_t controlId);
  // The caption a combo item shows: its caption text, or the text of its caption id.
  virtual std::string ItemCaption(std::int32_t controlId, std::int32_t itemIndex) const;

  // ---- Tabs

  std::int32_t TabCount() const noexcept { return static_cast<std::int32_t>(tabs_.size()); }
  const TSettingsContainerTab& Tab(std::int32_t tabId) const { return tabs_.at(static_cast<std::size_t>(tabId)); }
  // False for an id outside the tabs.
  bool GetTabActive(std::int32_t tabId) const noexcept;
  // Stores the state; a check-box tab whose state changes runs its header handler (opens or
  // closes it with OpenWithCheckBox, and reports the activation unless busy).
  void SetTabActive(std::int32_t tabId, bool state);
  void SetTabOpen(std::int32_t tabId, bool open);
  void ToggleTabOpen(std::int32_t tabId);
  void SetTabCaption(std::int32_t tabId, std::string_view caption);
  void SetTabVisible(std::int32_t tabId, bool visible);
  void CloseAllTabs();
  // Opens every section tab that holds an active check-box tab.
  void OpenSectionsWithActiveTabs();
  // No tab open: opens the sections holding active check-box tabs; else closes every tab.
  void ToggleAllTabsOpen();
  // Gives every check-box tab of the section the state, then reports the section once.
  void SetSectionTabsActive(std::int32_t sectionTabId, bool state);
  std::int32_t GetTabActiveCount() const noexcept;  // active check-box tabs
  std::int32_t GetOpenTabCount() const noexcept;
  bool IsAnyTabOpen() const noexcept;
  std::int32_t GetSectionCheckBoxTabCount(std::int32_t sectionTabId) const noexcept;
  std::int32_t GetSectionActiveTabCount(std::int32_t sectionTabId) const noexcept;
  // Section captions followed by " (" + active check-box tabs + ")" (ShowNumberOfCheckedTabs).
  void UpdateSectionCaptions();
  // Header events of the view: the user clicked a tab's check box, or its caption, expand
  // icon or option button.
  void TabCheckBoxClicked(std::int32_t tabId, bool checked);
  void TabHeaderClicked(std::int32_t tabId) { ToggleTabOpen(tabId); }

  // ---- Rows and values

  std::int32_t ControlCount() const noexcept { return static_cast<std::int32_t>(controls_.size()); }
  // The row, or none for an id outside the list.
  const TSettingsContainerControl* FindControl(std::int32_t controlId) const noexcept;
  // For descriptions beyond the Add operations (radio members, list-box items, options).
  TSettingsContainerControl* EditControl(std::int32_t controlId) noexcept;
  const TSettingsContainerListInitializationDataArr& Lists() const noexcept { return lists_; }
  // The items of the row's combo box (empty for a row without list).
  const TSettingsContainerListInitializationData& ListItems(std::int32_t controlId) const noexcept;

  std::string GetValueStr(std::int32_t controlId, std::string_view defaultValue) const;
  std::int32_t GetValueInt(std::int32_t controlId, std::int32_t defaultValue) const noexcept;
  bool GetValueBool(std::int32_t controlId, bool defaultValue) const noexcept;
  // The default list text of an action-list area (empty for other rows).
  std::string GetActionListDefault(std::int32_t controlId) const;
  void SetActionListDefault(std::int32_t controlId, std::string_view text);
  // The list panel's height of an action-list area (the default height for other rows);
  // the setter ignores other rows.
  std::int32_t GetActionListHeight(std::int32_t controlId) const;
  void SetActionListHeight(std::int32_t controlId, std::int32_t height);

  // Source 1: the integer is the value (the text follows from it); source 2: the text is the
  // value (the integer follows from it); any other: both as given. False for an id outside
  // the list, and, so that a typing error never becomes another setting, for a value that
  // names nothing: a code page name that names no code page, an item id a combo box does not
  // have, a line-break keyword or chooser setting that is none, a colour that is not
  // "#RRGGBB". The row keeps its value then. With source 2 the integer of an alignment, size
  // unit or colour text is the one its control shows ("right" 1, "KB" 2, "#FF0000" red).
  [[nodiscard]] bool SetValue(std::int32_t controlId, std::string_view text, std::int32_t valueInt, bool updateControls,
                              std::int32_t source);
  // SetValue with source 2 and the text's integer (0 when none).
  [[nodiscard]] bool SetValueFromStr(std::int32_t controlId, std::string_view text, bool updateControls);
  // Command-line parameters: for each binding whose key is among the pairs, the value of
  // the first pair with that key goes to the binding's row (SetValueFromStr). False when a
  // value was refused; the keys refused are appended to rejectedKeys.
  [[nodiscard]] bool SetValuesFromParams(const TKeyValueArrayObj& params,
                                         std::span<const TSettingsParamBinding> bindings, bool updateControls,
                                         TStrArray* rejectedKeys = nullptr);

  // Item lookups of combo boxes: first item with the string id (0 when none) / integer id
  // (empty when none).
  std::int32_t GetListItemId(std::int32_t controlId, std::string_view strId) const;
  std::string GetListItemStrId(std::int32_t controlId, std::int32_t intId) const;
  // ItemValueInt of the group's first member whose ItemValueStr is the text, else the default.
  std::int32_t GetRadioGroupValue(std::int32_t groupId, std::string_view text, std::int32_t defaultValue) const;
  // ItemValueStr of a list box's items in current or default order, joined by "|".
  std::string JoinListOrder(std::int32_t controlId, bool defaultOrder) const;
  // An item order read from string ids (or item ids) separated by "|", completed with the
  // missing items; the default order when it cannot be completed.
  TIntArray ParseListOrder(std::int32_t controlId, std::string_view text) const;

  // The change handler of every value control. The view passes what its control holds:
  // edits, memos and free-text boxes their text (the integer is derived here); check boxes,
  // check panels and radio buttons 1 when checked and 0 when not; id combo boxes the chosen
  // string and integer id; code page choosers the key and id; date-time edits the 14-digit
  // stamp and the date-time; every other kind its text and integer as the kind table says.
  // Ignored while busy and for ids outside the list.
  void ControlValueChange(std::int32_t controlId, std::string_view text, std::int32_t valueInt, double valueDouble = 0);
  // A list box's items were rearranged by the user.
  void ListBoxRearranged(std::int32_t controlId, const TIntArray& order);
  // A button row or a link of a description block was clicked.
  void ButtonClick(std::int32_t id);
  // The plus button of a memo row: calls OnOpenMemoDialog with the dialog's title.
  void OpenMemoDialog(std::int32_t controlId, std::int32_t fontSize, std::string_view fontName);
  // The memo dialog's result: the row's new text, reported as a change.
  void ApplyMemoText(std::int32_t controlId, std::string_view text);

  // Puts every stored value into its control (busy meanwhile); nothing before CreateControls.
  void UpdateControls();
  // Every tab and row back to its defaults; no event fires.
  virtual void ResetToDefaults();

  // One section per tab (its INISection; tabs without one are skipped): "active" (not for
  // label tabs), "open", and one key per stored row. Loading with takeDefaults puts
  // defaults where keys are missing; without it missing keys leave the values. A stored
  // value that names nothing (a code page, line-break setting or combo item that does not
  // exist) is not taken: the row keeps its value (its default when defaults are taken) and
  // the value is listed in LoadProblems. An action-list area also takes its default list
  // from the key "default" (emptied when missing and defaults are taken) and its panel
  // height from the whole number of "height", divided by GetDPIScale(scaleHeights) and
  // rounded (the default height when missing and defaults are taken). No event fires.
  void LoadFromINI(const TDocINI& ini, bool takeDefaults, bool scaleHeights);
  // Writes the keys (first the view stores edited content); with skipDefaults a key whose
  // value equals its default is not written. An action-list area's default list goes to
  // "default" when not empty, its panel height times GetDPIScale(true) to "height" unless
  // that is the default height times the same, rounded.
  void SaveToINI(TDocINI& ini, bool skipDefaults) const;
  // What the last LoadFromINI did not take, one text per value: section, key and value.
  const TStrArray& LoadProblems() const noexcept { return loadProblems_; }
  // Whether a key of a settings file is this container's ("active" or "open" of a tab's
  // section, or a stored row's key), and how LoadFromINI takes its value: isText for a text
  // the row takes as it stands; otherwise problem says what the value may be when it names
  // nothing (empty when it is taken). A check box and "active"/"open" take "1" or "0".
  [[nodiscard]] bool JudgeStoredValue(std::string_view section, std::string_view key, const std::string& value,
                                      bool& isText, std::string& problem) const;

  // Screen pixels per inch / 96 with the flag, when that is neither 96 nor 0; else 1.
  double GetDPIScale(bool flag) const noexcept;

  // ---- Properties

  TSettingsContainerTabType DefaultTabType = scTabTypeCheckBox;
  bool DefaultTabOpen = false;
  std::int32_t ColorTabContentBackground = 0xFFFFFF;  // white, as a GUI colour (red in the low byte) or a system colour
  std::int32_t ColorLinks = 0xB57254;                 // #5472B5
  bool ShowOptionButtons = true;
  bool OpenWithCheckBox = true;
  bool ExecuteValueChangeOnlyIfTabActive = true;
  std::int32_t WidthEditTextRight = 50;
  bool FontMemoMonospace = false;
  std::string FontMonospaceName;
  std::int32_t FontMonospaceSize = 0;
  std::string URLAppendix;
  std::string URLAppendixForURLPart;
  std::int32_t ScreenPixelsPerInch = 96;  // set by the view

  bool ShowNumberOfCheckedTabs() const noexcept { return showNumberOfCheckedTabs_; }
  void SetShowNumberOfCheckedTabs(bool value);
  const std::string& StrCaptionOptionButtons() const noexcept { return strCaptionOptionButtons_; }
  void SetStrCaptionOptionButtons(std::string_view value);
  bool WantTabs() const noexcept { return wantTabs_; }
  void SetWantTabs(bool value);

  // Events.
  TCustomTabValueChange OnCustomTabValueChange;
  TStandardTabValueChange OnStandardTabValueChange;
  TTabActivationChange OnTabActivationChange;
  TButtonClick OnButtonClick;

  // Hooks of the language-aware container.
  std::function<std::string(std::int32_t textId)> OnGetText;
  std::function<void(std::int32_t controlId)> OnComboItemsFilled;
  std::function<void(std::int32_t controlId, const std::string& title, std::int32_t fontSize,
                     const std::string& fontName, const std::string& text)>
      OnOpenMemoDialog;
  std::function<bool(std::int32_t controlId, std::int32_t intId, const std::string& strId)> OnActionListSelect;
  // A describing mistake worth a developer's attention (a chooser described without text).
  std::function<void(const std::string& text)> OnDebugText;

 protected:
  // Sets the busy flag for a scope.
  class TBusyScope {
   public:
    explicit TBusyScope(TSettingsContainer& c) : c_(c), was_(c.busy_) { c_.busy_ = true; }
    ~TBusyScope() { c_.busy_ = was_; }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

   private:
    TSettingsContainer& c_;
    bool was_;
  };

  TSettingsContainerControl* UsedControl(std::int32_t controlId) noexcept;
  const TSettingsContainerControl* UsedControl(std::int32_t controlId) const noexcept;
  void NotifyValueChange(std::int32_t reportId, const TSettingsContainerControl& row, const std::string& text,
                         std::int32_t valueInt, double valueDouble);
  // The integer of a loaded text that is not an integer, by kind; false when the text names
  // nothing the row knows.
  bool IntegerOfLoadedText(std::int32_t controlId, const std::string& text, std::int32_t& value) const;

  TSettingsContainerTabArray tabs_;
  TSettingsContainerControls controls_;
  TSettingsContainerListInitializationDataArr lists_;
  TIntArray sectionStack_;
  std::int32_t groupMarker_ = 0;

 private:
  bool controlsCreated_ = false;
  bool busy_ = false;
  bool showNumberOfCheckedTabs_ = true;
  std::string strCaptionOptionButtons_ = "Options";
  bool wantTabs_ = false;
  TSettingsContainerView* view_ = nullptr;
  TStrArray loadProblems_;
};

}  // namespace orv
