// TSOWindow: the settings window. One page per custom tab of the settings object (control
// kinds 1 to 8, 11 to 13 and 18 to 26; radio groups and the linked character box are not
// made), then the built-in pages for the text files' default encoding, the regular
// expressions' defaults, system integration, the interface language and the storage of
// settings, each when its switch is on. Every change takes effect at once; there is no OK
// or Cancel. Not modal, stays on top, Escape closes it; closing frees it.
//
// The dialogs behind the system-integration buttons, the settings delete dialog and the font
// controls belong to other parts of the program: the window calls the hooks of
// TSOWindowHooks, which the owner fills (an empty hook leaves its button without effect).
//
// TSettingsWindowObj is what the owner keeps: the hooks and at most one open window, which it
// builds when needed and shows at a page (ShowSettingsDialog).
//
// Lifetime: the window belongs to the owner widget given to TSettingsWindowObj and registers
// itself as the settings object's DialogView while it exists. GUI thread.
#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/settings_obj.h"

class QTabWidget;
class QLabel;

namespace orv {

class TFileListView;
class TRawFlowPanel;
class TRawPanel;
class TScroller;

// Page numbers of ShowSettingsDialog besides the custom tab numbers.
inline constexpr std::int32_t kSoPageRegularExpressions = 7000;
inline constexpr std::int32_t kSoPageCodePage = 7001;
inline constexpr std::int32_t kSoPageLanguage = 7002;
inline constexpr std::int32_t kSoPageSaveSettings = 7003;
inline constexpr std::int32_t kSoPageSystemIntegration = 7004;

// The dialogs get the settings window as their parent, so that they stand above it.
struct TSOWindowHooks {
  // "Open with" entry of the desktop (in place of a Send-To link).
  std::function<void(QWidget* parent)> OpenWith;
  // File associations: extension (without dot) and description pairs.
  std::function<void(const std::vector<std::pair<std::string, std::string>>& extensions, QWidget* parent)>
      FileAssociations;
  std::function<void(QWidget* parent)> AutoStart;
  // Called after the settings object took the new value.
  std::function<void(bool on)> AlwaysOnTop;
  std::function<void(bool on)> ShowSplashScreen;
  // The settings delete dialog (modal); the profiles are refreshed afterwards.
  std::function<void(QWidget* parent)> DeleteSettings;
  // The linked file list's columns and filter dialogs (kinds 25 and 26). Unset: the columns
  // dialog without the header's current widths, and no filter dialog.
  std::function<void(TFileListView& list, QWidget* parent)> ColumnsDialog;
  std::function<void(TFileListView& list, QWidget* parent)> FilterDialog;
  // Makes the control of a font setting (kind 18 font name, 19 font style) under parent; it
  // reports the user's changes through changed (text and number). Null leaves the item out.
  std::function<QWidget*(const TSettingsObjControl& control, QWidget* parent,
                         std::function<void(const std::string& text, std::int64_t number)> changed)>
      CreateFontControl;
  // Shows a value in a control made by CreateFontControl (without reporting it back).
  std::function<void(QWidget* control, const TSettingsObjControl& record)> SetFontControlValue;
  // Re-captions it (the interface language changed).
  std::function<void(QWidget* control, const TSettingsObjControl& record)> FontControlLanguage;
  // The save and open dialogs of "Save as File" and "Load File": title, proposed name,
  // Qt name filter; the chosen path, empty when cancelled. Unset: the Qt file dialogs.
  std::function<std::string(const std::string& title, const std::string& name, const std::string& filter)>
      ChooseSaveFile;
  std::function<std::string(const std::string& title, const std::string& filter)> ChooseOpenFile;
  // The program's help page behind the description links (an address with scheme); empty:
  // the description panels are left out.
  std::function<std::string()> HelpAddress;
};

class TSOWindow : public QDialog, public TSettingsObjDialogView {
 public:
  TSOWindow(TSettingsObj& settings, const TSOWindowHooks& hooks, QWidget* owner);
  ~TSOWindow() override;

  // Makes the page active: a custom tab number or one of the kSoPage numbers; a number
  // without a page keeps the current one. False then.
  bool SelectPage(std::int32_t page);
  // The page number of the active page (-1 when none).
  std::int32_t CurrentPage() const;
  QTabWidget* Pages() const { return pc_; }

  // Re-captions the window from Lang.
  void ApplyLanguage();
  // Mirrors the rows and turns the flow panels for a right-to-left language.
  void ApplyDialogDirection(TLanguageId id);
  // Sets the controls from the current values, raising nothing.
  void RefreshDialogControls();

  // TSettingsObjDialogView
  void LanguageChanged(TLanguageId id) override;
  void RefreshControls() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct TEntry;
  struct TPage;
  TPage& NewPage(std::int32_t number, const char* name);
  void BuildCustomTab(std::int32_t tab);
  // The text-file and regular-expression pages (TabCodePage, TabRegularExpressions).
  void BuildCodePagePage();
  void BuildRegExPage();
  void BuildSystemIntegrationPage();
  void BuildLanguagePage();
  void BuildSavePage();
  QWidget* MakeCustomControl(const TSettingsObjControl& control, QWidget* parent, bool inRow);
  // Built-in controls: entry (0-29 fixed, -1 appended), text id, kind.
  QLabel* AddHeader(TPage& page, std::int32_t textId);
  QLabel* AddLabel(TPage& page, std::int32_t textId);
  void AddDescription(TPage& page, std::int32_t entry);
  TRawPanel* AddRow(TPage& page);
  QWidget* AddButton(TRawPanel* row, std::int32_t entry, std::int32_t textId, bool dots, std::function<void()> click);
  QWidget* AddCheckBox(QWidget* parent, std::int32_t entry, std::int32_t textId, bool checked,
                       std::function<void(bool)> change);
  void Place(TPage& page, QWidget* control, bool sectionStart, std::int32_t indent = 0);
  std::string BuiltInText(std::int32_t entry) const;
  void Register(std::int32_t entry, std::int32_t textId, std::int32_t kind, QWidget* control, bool dots = false);
  void CustomChange(std::int32_t id, const std::string& text, std::int64_t number);
  void SetCustomValue(QWidget* control, const TSettingsObjControl& record);
  void SaveProfile();
  void LoadProfile();
  void SaveAsFile();
  void LoadFile();

  TSettingsObj& settings_;
  TSOWindowHooks hooks_;
  QTabWidget* pc_ = nullptr;
  std::vector<TPage> pages_;
  std::vector<TEntry> entries_;
  // Custom controls by id, and the caption labels of the factory kinds.
  std::vector<std::pair<std::int32_t, QWidget*>> customs_;
  std::vector<std::pair<std::int32_t, QLabel*>> captionLabels_;
  std::vector<TRawPanel*> rows_;
  std::vector<TRawFlowPanel*> flows_;
  bool rightToLeft_ = false;
  int silent_ = 0;
};

class TSettingsWindowObj : public QObject {
 public:
  TSettingsWindowObj(TSettingsObj& settings, QWidget* owner);
  ~TSettingsWindowObj() override;

  // Taken by each window when it is built.
  TSOWindowHooks Hooks;

  // Builds the window when it is closed, shows it in front and makes the page active.
  void ShowSettingsDialog(std::int32_t page);
  // The open window, null while closed.
  TSOWindow* Window() const { return window_; }
  // Stacks the open window above its owner again (after the owner's stay-on-top style
  // changed, which brings the owner to the front): its style is set to normal and back to
  // stay-on-top, and it is shown in front again.
  void KeepAboveOwner();

 private:
  TSettingsObj& settings_;
  QWidget* owner_;
  QPointer<TSOWindow> window_;
};

}  // namespace orv
