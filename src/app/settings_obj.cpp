/*
 * Holds the program's settings in memory and reports changes through callbacks. Tabs, controls and
 * stores are registered first; FinishRegistration then sets the built-in page switch and lets the
 * option containers build their controls. After that a control is reached by its id, which is its
 * index in the control vector, while language changes, link texts and resets walk the stores in
 * registration order and act by store kind. The storage and always-on-top setters raise their
 * event only on a real change, whereas SetDefaults and ChooseStorageLocation write the fields
 * directly and bypass those events.
 */
#include "app/settings_obj.h"

#include "core/codepoints.h"
#include "core/numbers.h"
#include "core/textshape.h"
#include "filelist/file_list.h"
#include "i18n/lang.h"
#include "platform/utf8.h"
#include "settingsui/save_settings.h"
#include "settingsui/settings_container_spr.h"
#include "textproc/regex.h"

namespace orv {

TSettingsObj::TSettingsObj() = default;

void TSettingsObj::SetProgFileExtSettings(std::string_view ext) {
  progFileExtSettings_ = ext;
  startSettingsFileName_ = "start." + progFileExtSettings_;
}

void TSettingsObj::SetLanguage(TLanguageId id) {
  // The number is stored only after the load, so a load that throws leaves language_ at the old
  // value.
  if (id != language_) LoadLanguage(id);
  language_ = id;
  // Must follow the load, because the window takes its captions from the loaded texts. The window
  // is told even when the language stayed the same.
  if (DialogView != nullptr) DialogView->LanguageChanged(id);
}

void TSettingsObj::SetAlwaysOnTop(bool value) {
  if (value == alwaysOnTop_) return;
  alwaysOnTop_ = value;
  // With OwnerIsProgObj off the flag is still stored, but no event follows.
  if (OwnerIsProgObj && OnAlwaysOnTopChange) OnAlwaysOnTopChange(value);
}

void TSettingsObj::RaiseSaveSettingsChange() {
  if (OnSaveSettingsChange) OnSaveSettingsChange();
}

void TSettingsObj::SetSaveToAppDir(bool value) {
  // Forced before the comparison: asking an installed program for portable mode while it is off
  // then counts as no change and raises no event.
  if (IsInstalledInSystem) value = false;
  if (value == saveToAppDir_) return;
  saveToAppDir_ = value;
  RaiseSaveSettingsChange();
}

void TSettingsObj::SetSaveWindowSize(bool value) {
  if (value == saveWindowSize_) return;
  saveWindowSize_ = value;
  RaiseSaveSettingsChange();
}

void TSettingsObj::SetAutoSaveOnExit(bool value) {
  if (value == autoSaveOnExit_) return;
  autoSaveOnExit_ = value;
  RaiseSaveSettingsChange();
}

// Works out the folders on first use and keeps them, hence the mutable members. ProgName must be
// set before the first call, as a later change no longer moves the folders; SetPlaces replaces
// them at any time.
const TConfigPlaces& TSettingsObj::Places() const {
  if (!placesSet_) {
    places_ = TConfigPlaces::ForProgram(ProgName);
    placesSet_ = true;
  }
  return places_;
}

void TSettingsObj::ChooseStorageLocation() {
  const TConfigPlaces& places = Places();
  // A program folder that cannot be written to is what counts as installed, so this overwrites any
  // value the flag had before.
  IsInstalledInSystem = !IsFolderWritable(places.ProgramFolder);
  saveToAppDir_ = ChoosePortableMode(places, startSettingsFileName_);
}

// Tests both flags because IsInstalledInSystem is a public field and can be switched on after
// saveToAppDir_ was set. SaveLanguageFile uses the same condition, which keeps both kinds of file
// in the same folder.
TSettingsSaveMode TSettingsObj::ProfileSaveMode() const noexcept {
  return saveToAppDir_ && !IsInstalledInSystem ? ssmProgramFolder : ssmConfigFolder;
}

// ---- Registration

std::int32_t TSettingsObj::AddCustomTab(std::int32_t captionId, std::string_view iniSection) {
  // The one caption id serves as both tab caption and menu caption. The index returned is the
  // tabIndex that the tab queries expect.
  tabs_.push_back(TSettingsObjCustomTab{captionId, captionId, false, std::string(iniSection)});
  return static_cast<std::int32_t>(tabs_.size()) - 1;
}

// Finds or makes the slot for the id, links it to its left neighbour for a shared row, then fills
// the record. The neighbour is the slot id - 1, not the control registered last, so a row must be
// registered from left to right: filling a slot clears the RowStart and MinWidth that a right
// neighbour gave it.
std::int32_t TSettingsObj::AddControl(std::int32_t tabIndex, std::int32_t kind, std::int32_t captionId,
                                      bool labelBeside, bool stored, std::string_view iniKey, std::int64_t defaultInt,
                                      std::string_view defaultText, std::int32_t controlId, bool sameRow,
                                      std::int32_t indent, std::int32_t width) {
  const auto length = static_cast<std::int32_t>(controls_.size());
  std::int32_t id = controlId;
  if (id < 0) {
    id = length;
    controls_.emplace_back();
  } else if (id >= length) {
    // Slots skipped here stay with InUse false and can be claimed later by their id. With 3
    // controls, id 5 grows the vector to 6 and leaves 3 and 4 free.
    controls_.resize(static_cast<std::size_t>(id) + 1);
  } else if (controls_[static_cast<std::size_t>(id)].InUse) {
    // Thrown before any record is touched, so the registry is unchanged after a clash.
    throw TSettingsObjError("SO-CONTROL-ID " + std::to_string(id) + " ALREADY IN USE - LEN=" + std::to_string(length) +
                            " - INIKEY=" + std::string(iniKey));
  }
  if (sameRow && id > 0) {
    TSettingsObjControl& previous = controls_[static_cast<std::size_t>(id) - 1];
    // Only a control that does not itself continue a row can start one; in a row of three, the
    // second keeps RowStart off and the first keeps it on.
    if (!previous.SameRow) previous.RowStart = true;
  }
  TSettingsObjControl& c = controls_[static_cast<std::size_t>(id)];
  c = TSettingsObjControl{};
  c.Kind = kind;
  c.InUse = true;
  c.TabIndex = tabIndex;
  c.Id = id;
  c.Stored = stored;
  c.CaptionId = captionId;
  c.LabelBeside = labelBeside;
  c.Indent = indent;
  c.Width = width;
  c.INIKey = iniKey;
  c.DefaultInt = defaultInt;
  c.ValueInt = defaultInt;
  c.DefaultText = defaultText;
  c.ValueText = defaultText;
  c.SameRow = sameRow;
  // These button kinds start a row even when nothing follows them; other kinds get RowStart only
  // once a same-row control is added after them.
  c.RowStart =
      !sameRow && (kind == kSoKindButton || kind == 24 || kind == kSoKindColumnsButton || kind == kSoKindFilterButton);
  // A wanted start position of a same-row control becomes the minimum width of the control
  // before it.
  if (sameRow && indent > 0 && id > 0) {
    const bool textKind = kind == kSoKindHeaderLabel || kind == kSoKindLabel || kind == kSoKindCheckBox ||
                          kind == kSoKindRadioButton || kind == 27;
    std::int64_t rest = indent;
    // Walks left to the start of the row, taking off the space each control uses. Example: a check
    // box wanted at 200 follows a row start of Width 100, MinWidth 0 and Indent 10, so 200 - 119 +
    // 7 - 10 leaves 78 as that control's MinWidth.
    for (std::int32_t i = id - 1; i >= 0; --i) {
      const TSettingsObjControl& p = controls_[static_cast<std::size_t>(i)];
      rest -= p.Width + p.MinWidth + 19;
      // Depends on the kind of the new control, not of p, and is added once for every control
      // passed.
      if (textKind) rest += 7;
      if (p.RowStart) {
        if (p.Indent > 0) rest -= p.Indent;
        break;
      }
    }
    // A start position that is already taken gives 0: wanted at 100 after a button of width 100,
    // the rest would be negative, so the control simply follows its neighbour.
    controls_[static_cast<std::size_t>(id) - 1].MinWidth = static_cast<std::int32_t>(rest < 0 ? 0 : rest);
  }
  return id;
}

std::int32_t TSettingsObj::AddLabel(std::int32_t tabIndex, std::int32_t captionId, bool header, bool sameRow,
                                    std::int32_t indent, std::int32_t width, std::int32_t controlId) {
  return AddControl(tabIndex, header ? kSoKindHeaderLabel : kSoKindLabel, captionId, false, false, "", 0, "", controlId,
                    sameRow, indent, width);
}

std::int32_t TSettingsObj::AddCheckBox(std::int32_t tabIndex, std::int32_t captionId, bool radio,
                                       std::string_view iniKey, bool defaultValue, std::int32_t controlId, bool sameRow,
                                       std::int32_t indent, std::int32_t width) {
  return AddControl(tabIndex, radio ? kSoKindRadioButton : kSoKindCheckBox, captionId, false, true, iniKey,
                    defaultValue ? 1 : 0, defaultValue ? "1" : "0", controlId, sameRow, indent, width);
}

std::int32_t TSettingsObj::AddColumnsButton(std::int32_t tabIndex, std::int32_t captionId, TFileListView* fileList,
                                            std::int32_t controlId, bool sameRow, std::int32_t indent) {
  const std::int32_t id =
      AddControl(tabIndex, kSoKindColumnsButton, captionId, false, false, "", 0, "", controlId, sameRow, indent, 0);
  // Set after AddControl, which resets the whole record, and through the index, since adding may
  // have moved the vector's elements.
  controls_[static_cast<std::size_t>(id)].LinkedObject = fileList;
  return id;
}

std::int32_t TSettingsObj::AddFilterButton(std::int32_t tabIndex, std::int32_t captionId, TFileListView* fileList,
                                           std::int32_t controlId, bool sameRow, std::int32_t indent) {
  const std::int32_t id =
      AddControl(tabIndex, kSoKindFilterButton, captionId, false, false, "", 0, "", controlId, sameRow, indent, 0);
  controls_[static_cast<std::size_t>(id)].LinkedObject = fileList;
  return id;
}

// Keeps only the pointer, so the container must outlive its use here. A null one is accepted and
// skipped by the loops over the stores.
void TSettingsObj::RegisterSettingsContainer(TSettingsContainerSpr* container) {
  TSettingsObjStore store;
  store.Kind = kSoStoreOptionContainer;
  store.Container = container;
  stores_.push_back(store);
}

void TSettingsObj::RegisterFileList(TFileListView* fileList, std::string_view section) {
  TSettingsObjStore store;
  store.Kind = kSoStoreFileList;
  store.FileList = fileList;
  store.Section = section;
  stores_.push_back(store);
}

void TSettingsObj::RegisterSaveSettingsContainer(TSaveSettingsContainerSpr* panel, std::string_view section) {
  TSettingsObjStore store;
  store.Kind = kSoStoreSaveSettings;
  store.SavePanel = panel;
  store.Section = section;
  stores_.push_back(store);
}

// No default is recorded, and ResetSettings leaves splitters where they are.
void TSettingsObj::RegisterSplitterPanel(TSettingsLayoutPanel* panel, std::string_view section, std::string_view key) {
  TSettingsObjStore store;
  store.Kind = kSoStoreSplitterPanel;
  store.Panel = panel;
  store.Section = section;
  store.Key = key;
  stores_.push_back(store);
}

void TSettingsObj::RegisterCollapsiblePanel(TSettingsLayoutPanel* panel, std::string_view section, std::string_view key,
                                            bool defaultOpen) {
  TSettingsObjStore store;
  store.Kind = kSoStoreCollapsiblePanel;
  store.Panel = panel;
  store.Section = section;
  store.Key = key;
  // ResetSettings hands this number to the panel as its layout value: 1 open, 0 closed.
  store.DefaultInt = defaultOpen ? 1 : 0;
  store.DefaultText = defaultOpen ? "1" : "0";
  stores_.push_back(store);
}

// Call it once, after the Tab switches are set and the containers registered: the page switch is
// not recomputed later, and a second call would run CreateControls again on each container.
void TSettingsObj::FinishRegistration() {
  systemIntegrationPage_ = TabFileAssociations || TabAutoStart || TabContextMenu || TabProgramShortCut ||
                           TabAlwaysOnTop || TabShowSplashScreen || TabTrayOnMinimizing || TabTrayOnClosing;
  for (const TSettingsObjStore& store : stores_) {
    if (store.Kind == kSoStoreOptionContainer && store.Container != nullptr) store.Container->CreateControls();
  }
}

// ---- Queries

bool TSettingsObj::GetControlBool(std::int32_t controlId, bool defaultValue) const {
  if (controlId < 0 || controlId >= static_cast<std::int32_t>(controls_.size())) return defaultValue;
  // Only exactly 1 counts as on. A free slot inside the range holds 0 and gives false, not
  // defaultValue.
  return controls_[static_cast<std::size_t>(controlId)].ValueInt == 1;
}

void TSettingsObj::SetControlValue(std::int32_t controlId, std::string_view text) {
  if (controlId < 0 || controlId >= static_cast<std::int32_t>(controls_.size())) return;
  TSettingsObjControl& c = controls_[static_cast<std::size_t>(controlId)];
  c.ValueText = text;
  std::int64_t number = 0;
  // Text that is no whole number, such as "abc", replaces ValueText but leaves the earlier
  // ValueInt. No event is raised, unlike in CustomControlChange.
  if (TryStrToInt64Strict(TrimSides(text, true, true), number)) c.ValueInt = number;
}

void TSettingsObj::CustomControlChange(std::int32_t controlId, std::string_view text, std::int64_t number) {
  if (controlId < 0 || controlId >= static_cast<std::int32_t>(controls_.size()) || text.empty()) return;
  TSettingsObjControl& c = controls_[static_cast<std::size_t>(controlId)];
  // Free slots are ignored like ids out of range. Beyond this point the number is taken as passed,
  // without comparing it with the text.
  if (!c.InUse) return;
  c.ValueText = text;
  c.ValueInt = number;
  if (OnCustomControlChange) OnCustomControlChange(controlId, c.ValueText, number);
}

void TSettingsObj::GetCustomTabCaption(std::int32_t tabIndex, std::string& text) const {
  if (tabIndex < 0 || tabIndex >= CustomTabCount()) return;
  text = Lang(tabs_[static_cast<std::size_t>(tabIndex)].MenuCaptionId);
}

bool TSettingsObj::GetCustomTabDividerAfter(std::int32_t tabIndex) const {
  if (tabIndex < 0 || tabIndex >= CustomTabCount()) return false;
  return tabs_[static_cast<std::size_t>(tabIndex)].DividerAfter;
}

void TSettingsObj::GetProgNameForLanguage(std::string& text) const {
  text = language_ == kLangIdDE && !ProgNameDE.empty() ? ProgNameDE : ProgName;
}

std::string TSettingsObj::SelectTextForLanguage(std::string_view english, std::string_view german,
                                                std::string_view french, std::string_view spanish) const {
  if (language_ == kLangIdDE) return std::string(german);
  if (language_ == kLangIdFR) return std::string(french);
  if (language_ == kLangIdES) return std::string(spanish);
  return std::string(english);
}

void TSettingsObj::SetContainersLanguage(TLanguageId languageId) {
  for (const TSettingsObjStore& store : stores_) {
    switch (store.Kind) {
      case kSoStoreOptionContainer:
        if (store.Container != nullptr) store.Container->SetLanguage(languageId);
        break;
      case kSoStoreFileList:
        // The store holds the base type, while the language is set through TFileListViewSpr;
        // another kind of list, or null, fails the cast and is skipped.
        if (auto* list = dynamic_cast<TFileListViewSpr*>(store.FileList)) list->SetLanguage(languageId);
        break;
      case kSoStoreSaveSettings:
        if (store.SavePanel != nullptr) store.SavePanel->SetLanguage(languageId);
        break;
      default:
        break;
    }
  }
}

void TSettingsObj::SetContainerLinkAppendix(std::string_view appendix, std::string_view urlPart) {
  for (const TSettingsObjStore& store : stores_) {
    if (store.Kind != kSoStoreOptionContainer || store.Container == nullptr) continue;
    store.Container->URLAppendix = appendix;
    store.Container->URLAppendixForURLPart = urlPart;
  }
}

// ---- Commands

void TSettingsObj::SetDefaults() {
  CodePage = 65001;
  CodePageWriteBOM = false;
  // Without this page the expression texts and the engine defaults stay as they are, even on a
  // reset.
  if (TabRegularExpressions) {
    RegExModifiers = kRegExDefaultModifiers;
    RegExWordChars = kRegExDefaultWordChars;
    RegExSpaceChars = kRegExDefaultSpaceChars;
    RegExLineSeparators = kRegExDefaultLineSeparators;
    ApplyRegExSettings(true, true, true, true);
  }
  ShowSplashScreen = true;
  // Written past SetAlwaysOnTop, so OnAlwaysOnTopChange stays silent; after a reset,
  // OnResetSettings is the signal to read the value again.
  alwaysOnTop_ = false;
}

void TSettingsObj::ApplyRegExSettings(bool modifiers, bool wordChars, bool spaceChars, bool lineSeparators) {
  // Starts from the engine's current defaults, so that parts whose switch is off keep their values
  // when the whole set is written back.
  TRegexDefaultsW wide = TRegexEngineW::Defaults();
  if (modifiers) {
    // Case-sensitive, and the order of letters does not matter. "sg" turns S and G on and the
    // other modifiers off.
    const auto has = [this](char letter) { return RegExModifiers.find(letter) != std::string::npos; };
    TRegexDefaultsA bytes = TRegexEngineA::Defaults();
    bytes.DefaultModifierI = wide.DefaultModifierI = has('i');
    bytes.DefaultModifierM = wide.DefaultModifierM = has('m');
    bytes.DefaultModifierS = wide.DefaultModifierS = has('s');
    bytes.DefaultModifierG = wide.DefaultModifierG = has('g');
    bytes.DefaultModifierX = wide.DefaultModifierX = has('x');
    wide.DefaultModifierD = has('d');
    TRegexEngineA::SetDefaults(bytes);
  }
  // The word characters go through the same code decoder as the two sets below. The byte engine
  // receives none of the three, only modifiers.
  if (wordChars) wide.DefaultWordCharacters = utf8::ToUtf16(DecodeHexCharCodes(RegExWordChars));
  if (spaceChars) wide.DefaultSpaceCharacters = utf8::ToUtf16(DecodeHexCharCodes(RegExSpaceChars));
  if (lineSeparators) wide.DefaultLineSeparators = utf8::ToUtf16(DecodeHexCharCodes(RegExLineSeparators));
  TRegexEngineW::SetDefaults(wide);
  if (OnRegExSettingsChange) OnRegExSettingsChange();
}

void TSettingsObj::ResetSettings(bool ask) {
  // "Yes" and "Cancel": declining keeps every setting.
  if (ask && !(OnAskYesNo && OnAskYesNo(Lang(2), Lang(1001), Lang(242), Lang(249)))) return;
  SetDefaults();
  // Writes the records directly, so no OnCustomControlChange is raised for the controls.
  for (TSettingsObjControl& c : controls_) {
    c.ValueText = c.DefaultText;
    c.ValueInt = c.DefaultInt;
  }
  for (const TSettingsObjStore& store : stores_) {
    switch (store.Kind) {
      case kSoStoreOptionContainer:
        if (store.Container != nullptr) store.Container->ResetToDefaults();
        break;
      case kSoStoreFileList:
        if (store.FileList != nullptr) store.FileList->ResetSettings(true, true, true);
        break;
      case kSoStoreSaveSettings:
        if (store.SavePanel != nullptr) store.SavePanel->ResetToDefaults();
        break;
      case kSoStoreCollapsiblePanel:
        if (store.Panel != nullptr) store.Panel->SetLayoutValue(static_cast<std::int32_t>(store.DefaultInt));
        break;
      default:
        break;
    }
  }
  // Comes after all values are back at their defaults, so that the window, and then the
  // OnResetSettings handler, see the finished state.
  if (DialogView != nullptr) DialogView->RefreshControls();
  if (OnResetSettings) OnResetSettings();
}

bool TSettingsObj::SaveLanguageFile(bool showMessage) {
  const bool ok = WriteLanguageFile(Places(), language_, saveToAppDir_ && !IsInstalledInSystem);
  // The message only reports the outcome; the caller gets the result either way.
  if (showMessage) Message(ok ? TMessageKind::Information : TMessageKind::Error, ok ? 1 : 8, ok ? 234 : 206);
  return ok;
}

void TSettingsObj::Message(TMessageKind kind, std::int32_t titleId, std::int32_t textId) const {
  // Texts are looked up at the moment of the call, so they appear in the language loaded then.
  if (OnShowMessage) OnShowMessage(kind, Lang(titleId), Lang(textId));
}

}  // namespace orv
