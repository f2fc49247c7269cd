// TMainWindow: the program's window. The file list on the left; on the right the two option
// tabs of a conversion above the collapsible storage panel and the Convert button. It makes
// and owns the objects a batch run also uses (program object, file list, option tabs, save
// settings, settings object, conversion engine), configured by the same routines, and runs
// interactive conversions over them.
//
// While a conversion runs the window takes no other command (menus, buttons, drops and the
// list are switched off); Cancel in the progress window works, and closing the window
// cancels the run and closes once it has stopped.
//
// Lifetime: one window for the program's run. GUI thread.
#pragma once

#include <QMainWindow>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/gui/tray_icon.h"
#include "core/types.h"
#include "i18n/languages.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QPushButton;
class QTranslator;

namespace orv {

class TCollapsiblePanel;
class TDocINI;
class TFileListViewSpr;
class TFileListWidget;
class TFileProcessProgressWindow;
class TInfoDialogObj;
class THvnProgObj;
class TMorvelObj;
class TSaveSettingsContainerSpr;
class TSaveSettingsWidget;
class TSettingsContainerSpr;
class TSettingsContainerWidget;
class TSettingsLayoutPanel;
class TSettingsObj;
class TSettingsWindowObj;
class TSplitterPanel;
class TWebMenu;
class TRawPanel;

class TMainWindow : public QMainWindow {
 public:
  // Makes the objects, the 23 columns, the option tabs, the settings group and the
  // registrations, and builds the window.
  explicit TMainWindow(QWidget* parent = nullptr);
  ~TMainWindow() override;

  // The rest of start-up with the command line's parameters (1 to the last): the start
  // settings and settings files, the files and folders named, the captions.
  void Start(const TStrArray& parameters);
  // Called by Start once the start settings are loaded, before the parameters' files are
  // added (the program's start shows its splash here).
  std::function<void()> OnStartSettingsLoaded;
  // The window's place came from the settings.
  bool PositionRestored() const noexcept { return positionRestored_; }
  // Start warns (text 1052) when the program runs from inside a ZIP archive, a folder
  // whose name ends in ".zip" (an archive opened as a folder by the desktop).
  bool ShowWarningIfAppIsNotExtracted = true;
  std::function<bool()> StartedFromArchive;  // unset: the program's own folder is looked at

  // ---- Commands
  // "Convert": the checks and the only-selected question, then the run.
  void Convert();
  // The run itself (interactive), over all or the selected entries.
  void ConvertFiles(bool onlySelected);
  bool Running() const noexcept { return running_; }
  void AddFilesDialog();
  void SearchFolderDialog();
  void RemoveAll();
  void RemoveSelected();
  void RemoveNotSelected();
  void ImportFileListDialog();
  void ExportFileListDialog();
  void ShowCharMap();
  // "Help and Introduction" (F1).
  void ShowInfo();
  // "Reset Settings" with its question.
  void ResetSettings();

  // ---- Parts (tests and the GUI entry)
  TFileListViewSpr& FileList() const noexcept { return *list_; }
  TFileListWidget* FileListWidget() const noexcept { return listView_; }
  TSettingsContainerSpr& Options() const noexcept { return *options_; }
  TSettingsContainerWidget* OptionsWidget() const noexcept { return optionsView_; }
  TSaveSettingsContainerSpr& SaveSettings() const noexcept { return *save_; }
  TSaveSettingsWidget* SaveSettingsWidget() const noexcept { return saveView_; }
  TMorvelObj& Engine() const noexcept { return *engine_; }
  THvnProgObj& ProgObj() const noexcept { return *prog_; }
  TSettingsObj& Settings() const noexcept { return *settings_; }
  TSplitterPanel* Splitter() const noexcept { return splitter_; }
  TInfoDialogObj& Info() const noexcept { return *info_; }
  // The settings window and the hooks of its system-integration and storage buttons.
  TSettingsWindowObj& SettingsWindow() const noexcept { return *settingsWindow_; }
  TCollapsiblePanel* StoragePanel() const noexcept { return storage_; }
  QLabel* FilesLabel() const noexcept { return filesLabel_; }
  QPushButton* ConvertButton() const noexcept { return convertButton_; }
  // Menu items and buttons by their component names ("m_convert", "bt_addfiles", ...).
  QAction* Action(const std::string& name) const;
  QPushButton* Button(const std::string& name) const;
  // The tray options (all off); Start makes the tray icon when one of them is on.
  TTrayOptions TrayOptions;
  TTrayIcon* TrayIcon() const noexcept { return tray_; }
  // The progress window of the running conversion (none otherwise).
  TFileProcessProgressWindow* Progress() const noexcept { return progress_; }
  // Called when a run's progress window is made (tests drive the run from here).
  std::function<void(TFileProcessProgressWindow& window)> OnProgressShown;
  // Why entries failed in the last run, by entry position.
  const std::map<std::int64_t, std::string>& EntryMessages() const noexcept { return entryMessages_; }

  // The caption of the file count and the target path of an entry ("New Path").
  void RefreshFileCount();
  std::string TargetPathOf(std::int64_t index) const;
  void ApplyLanguage();
  // Switches the interface language at run time: the texts, the registered containers, the
  // window's captions and its direction (Arabic mirrors the window).
  void SetLanguage(TLanguageId id);
  // The language at start: "lang.cfg", else the system's language; English when neither
  // names an admitted language.
  TLanguageId StartLanguage() const;
  // The main window's "windowsize" keys and the layout of the panels.
  void SaveWindowPlacement(TDocINI& document) const;
  // Reads them back while "save window size" is on; unusable values are ignored.
  void LoadWindowPlacement(const TDocINI& document);
  // Without a restored placement: maximised when the designed window does not fit the
  // screen, or moved to fit it. The program calls it after Start, before the window shows.
  void PlaceWindowAtFirstStart();

  // Splits local paths into files and folders and adds them as a drop does.
  void AddDroppedPaths(const TStrArray& paths);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateObjects();
  void BuildWindow();
  void BuildMenus();
  void BuildLanguageMenu(QMenu* parent);
  // F10: the first menu opens with its first item selected.
  void OpenFirstMenu();
  // The names and descriptions screen readers give the lists and buttons whose captions
  // repeat, in the interface language (after the containers re-captioned their rows).
  void NameControlsByPurpose();
  // The stored profiles at the end of the settings menu; a click loads one.
  void BuildProfilesMenu();
  void SetCommandsEnabled(bool enabled);
  QAction* AddAction(QMenu* menu, const std::string& name, const QKeySequence& shortcut, void (TMainWindow::*slot)());
  // The referral text of links into the program's web domain for a letter ("m" menus).
  std::string Referral(char letter) const;

  std::unique_ptr<TMorvelObj> engine_;
  std::unique_ptr<TFileListViewSpr> list_;
  std::unique_ptr<TSettingsContainerSpr> options_;
  std::unique_ptr<TSaveSettingsContainerSpr> save_;
  std::unique_ptr<THvnProgObj> prog_;
  std::unique_ptr<TSettingsObj> settings_;
  std::unique_ptr<TSettingsLayoutPanel> storageState_;
  std::unique_ptr<TSettingsLayoutPanel> splitterState_;

  TSplitterPanel* splitter_ = nullptr;
  QLabel* filesLabel_ = nullptr;
  TRawPanel* filesBottom_ = nullptr;
  TRawPanel* actionsBottom_ = nullptr;
  QActionGroup* languageGroup_ = nullptr;
  TInfoDialogObj* info_ = nullptr;
  TWebMenu* webMenu_ = nullptr;
  TTrayIcon* tray_ = nullptr;
  TSettingsWindowObj* settingsWindow_ = nullptr;
  std::vector<QAction*> profileItems_;
  bool maximizeOnShow_ = false;
  bool placementRestored_ = false;  // size or place read from a settings file
  bool positionRestored_ = false;
  QLabel* changesLabel_ = nullptr;
  TFileListWidget* listView_ = nullptr;
  TSettingsContainerWidget* optionsView_ = nullptr;
  TCollapsiblePanel* storage_ = nullptr;
  TSaveSettingsWidget* saveView_ = nullptr;
  QPushButton* convertButton_ = nullptr;
  std::map<std::string, QAction*> actions_;
  std::map<std::string, QPushButton*> buttons_;
  std::map<std::string, QMenu*> menus_;
  // Qt's own texts in the interface language (a child: removed from the application with
  // the window).
  QTranslator* qtTexts_ = nullptr;

  bool running_ = false;
  bool closeAfterRun_ = false;
  bool shownOnce_ = false;
  TFileProcessProgressWindow* progress_ = nullptr;
  std::map<std::int64_t, std::string> entryMessages_;
};

}  // namespace orv
