// The program object: the program's identity, the detection of a batch run, and the
// parameter parser that sorts the command line into settings files, folders, files and
// key=value pairs and, in a batch run, fills the file list, applies the search and save
// keys and hands everything to the batch handler.
//
// The window-related duties of start-up (language, splash, menus, placement) belong to the
// GUI layer; this object holds what a run without a window needs.
//
// Lifetime: one object for the program's run; single-threaded.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/keyvalue.h"
#include "core/types.h"
#include "i18n/languages.h"

namespace orv {

class TConfigSaver;
class TFileListView;
class TSaveSettingsContainer;
class TSettingsObj;

// The main window's form style, which the always-on-top option sets.
enum TFormStyle : std::int32_t {
  fsNormal,           // an ordinary window
  fsSystemStayOnTop,  // above the other programs' windows
};

class THvnProgObj {
 public:
  using TOpenFilesEvent = std::function<void(const TStrArray& files, const TStrArray& folders)>;
  using TBatchProcessEvent = std::function<void(const TStrArray& files, const TStrArray& folders,
                                                const TStrArray& parameters, TKeyValueArrayObj& keyValues)>;

  THvnProgObj();
  THvnProgObj(const THvnProgObj&) = delete;
  THvnProgObj& operator=(const THvnProgObj&) = delete;

  // ---- Identity
  std::string ProgID = "XX";
  std::string ProgName = "ProgName";
  std::string ProgNameDE;
  std::string ProgYear = "2008";
  std::string ProgFileExtSettings = "cfg";  // settings files, without dot
  // Build date, "yyyy/mm/dd" (or "dd.mm.yyyy").
  std::string ProgCompilationDate = "2026/07/31";
  // The year of the build date: its first four characters when they are a number, else its
  // last four when they are; empty for a date of 5 characters or fewer.
  std::string ProgCompilationYear() const;
  // "26.7.31" for "2026/07/31" or "31.07.2026"; the date itself when it has another form.
  std::string ProgVersion() const;
  // "260731" for the same dates; the date itself otherwise.
  std::string ProgVersionAsYYMMDD() const;
  // The program's home page, host and path, of the German, English, Spanish and French
  // editions (the program's address data at creation).
  std::string ProgWebsiteDE;
  std::string ProgWebsiteEN;
  std::string ProgWebsiteES;
  std::string ProgWebsiteFR;
  // The home page for a language: German, Spanish, French, else English.
  const std::string& ProgWebsite(TLanguageId language) const noexcept;
  // The program name as title: OnSetTitle with it (the window takes it as its caption).
  void SetTitle();
  std::function<void(const std::string& title)> OnSetTitle;

  // ---- Info dialog
  // Credit lines handed to the info dialog, which keeps them (no page shows them).
  TStrArray InfoThanks;
  // Each value that is a number n names text n + 1150 as a paragraph of the info dialog's
  // introduction; the others are skipped. The list replaces the one before.
  void SetInfoDialogTexts(std::optional<std::int32_t> text1, std::optional<std::int32_t> text2,
                          std::optional<std::int32_t> text3, std::optional<std::int32_t> text4);
  const TIntArray& InfoDialogTexts() const noexcept { return infoDialogTexts_; }

  // ---- Language
  // The interface language (0 English until InitLanguage or a change sets another).
  TLanguageId Language() const noexcept { return language_; }
  void SetLanguage(TLanguageId language) noexcept { language_ = language; }
  // Chooses the start language and makes it Language: the code "lang.cfg" holds (in the
  // settings object's folders), else the system's language codes (such as "de_DE" and
  // "de"); only a language the settings object admits, else English. English without a
  // settings object.
  TLanguageId InitLanguage(std::string_view systemName, std::string_view systemLanguage);

  // ---- Batch switches
  bool EnableBatchProcessor = false;  // honour "-batch" and "-cl"
  bool BatchLoadStartSettingsInBatchMode = false;
  bool BatchExcludeFilesFromParameters = true;
  bool BatchExcludeFoldersFromParameters = true;
  bool BatchExcludeKeyValuesFromParameters = true;
  // Set by Start: the batch processor is on and "-batch" or "-cl" is a parameter.
  bool BatchMode() const noexcept { return batchMode_; }

  // ---- Window start switches
  bool SplashScreenAutoShow = true;
  std::int32_t SplashScreenDuration = 2500;  // ms
  // Honour "-hide" (the window is not shown, no splash) and "-tray" (the window starts in
  // the notification area, no splash); both off in this program.
  bool EnableParameterHide = false;
  bool EnableParameterTray = false;
  // On a virtual screen larger than the limits, a window whose place was not restored is
  // made as high and as wide as the limits; off in this program. A limit of 0 or less
  // limits nothing.
  bool BigScreenLayoutEnabled = false;
  std::int32_t BigScreenLayoutScaleToFormWidthMax = 0;
  std::int32_t BigScreenLayoutScaleToFormHeightMax = 0;
  // Reads "-hide" and "-tray" among the parameters for the switches that are on: a switch
  // honoured turns SplashScreenAutoShow off. Start calls it; a window's start calls it
  // before the splash would show.
  void ApplyWindowSwitches(const TStrArray& parameters);
  bool HideParameterHonoured() const noexcept { return hideHonoured_; }
  bool TrayParameterHonoured() const noexcept { return trayHonoured_; }
  // The main window is not shown at start ("-hide" or "-tray" honoured).
  bool StartHidden() const noexcept { return hideHonoured_ || trayHonoured_; }
  // The large-screen limit applied to a window size on a virtual screen of the given size;
  // the size unchanged while BigScreenLayoutEnabled is off.
  void LimitToBigScreen(std::int32_t screenWidth, std::int32_t screenHeight, std::int32_t& width,
                        std::int32_t& height) const noexcept;
  // False lets a second start hand its parameters to the first window and end (the GUI
  // entry checks before any window exists); a batch run sets it back to true.
  bool AllowMultipleInstances = true;
  // Set when the check for another instance handed this start's parameters over: this start
  // ends without a window.
  bool InstanceWillBeClosed = false;
  // Without a place restored from the settings, the window is maximised at its first start
  // when it does not fit the screen, or moved onto it.
  bool EnableAutoMaximizeIfProgIsTooBigForScreen = true;
  // The form style the always-on-top option gave the window.
  TFormStyle WindowFormStyle() const noexcept { return windowFormStyle_; }
  // The settings object's always-on-top option changed: WindowFormStyle follows, then
  // OnFormStyleChange with it (the window changes its own style there).
  void SetAlwaysOnTop(bool value);
  std::function<void(TFormStyle style)> OnFormStyleChange;

  // ---- Tray icon (none of the options is on in this program)
  bool TrayMinimizeToTrayIcon = false;
  bool TrayCloseToTrayIcon = false;
  bool TrayIconAlwaysVisible = false;
  bool TrayShowOptionActive = false;   // the "Active" item of the tray menu shows
  bool TrayStateOptionActive = false;  // and is ticked

  // ---- Settings object: the pages of the settings window and the storage options
  bool SettingsTabCodePage = false;
  bool SettingsTabLanguage = true;
  bool SettingsTabSaveSettings = true;
  bool SettingsTabRegularExpressions = false;
  bool SettingsTabFileAssociations = true;
  bool SettingsTabContextMenu = false;
  bool SettingsTabProgramShortCut = false;
  bool SettingsTabAutoStart = false;
  bool SettingsTabAlwaysOnTop = true;
  bool SettingsTabShowSplashScreen = true;
  bool SettingsTabTrayOnMinimizing = false;
  bool SettingsTabTrayOnClosing = false;
  // Kept equal to the settings object's options (SetSettingsObj relays their changes).
  bool SettingsSaveToAppDir = false;
  bool SettingsAutoSaveOnExit = false;
  bool SettingsSaveWindowSize = false;
  bool SettingsSaveNoDefaultValues = true;
  bool SettingsLoadDefaultValueIfNoKey = true;
  // Copies the identity (name, German name, id, settings extension), the start-settings
  // switch of batch runs, the twelve page switches (each SettingsTab... to the Tab... of the
  // same name) and the five storage options into the settings object.
  void HandToSettingsObj(TSettingsObj& settings) const;
  // The settings object of the program (not owned; it must outlive this object): its
  // storage options are mirrored, its always-on-top option sets the form style, and its
  // events come out as the OnSettings... events below. Nothing is copied into it.
  void SetSettingsObj(TSettingsObj& settings);
  TSettingsObj* SettingsObj() const noexcept { return settings_; }
  // A custom control of the settings window changed its value.
  std::function<void(std::int32_t controlId, const std::string& value, std::int64_t valueInt)>
      OnSettingsCustomInputChange;
  // A settings file is being written or was read.
  std::function<void(TConfigSaver& settings)> OnSettingsSave;
  std::function<void(TConfigSaver& settings)> OnSettingsLoad;
  std::function<void()> OnSettingsReset;
  // A custom button of the settings window was clicked.
  std::function<void(std::int32_t controlId)> OnSettingsButtonClick;

  // ---- Registrations (not owned)
  // The file list of batch runs; also makes the defaults of "filter-onlytextfiles" and
  // "filter-onlybinaryfiles" those of the list.
  void SetFileList(TFileListView* list);
  void SetSaveSettingsContainer(TSaveSettingsContainer* panel) noexcept { saveSettings_ = panel; }
  const TKeyValueArrayObj& DefaultBatchKeys() const noexcept { return defaultKeys_; }

  // ---- Events
  TOpenFilesEvent OnOpenFiles;
  TBatchProcessEvent OnBatchProcess;
  // Parameters a later start handed over; batch only when the batch processor is on.
  std::function<void(const TStrArray& parameters, bool batch)> OnNewInstance;
  // Loads a settings file named among the parameters (the settings object installs it);
  // its result is the settings-loaded flag, failure says why a file did not load (empty
  // when nothing is known) and foundPath the file that did not load when the look-up found
  // it elsewhere than the path given (empty: the path given). Unassigned: settings files
  // load nothing. In a batch run a file that does not load makes the parameters unusable.
  std::function<bool(const std::string& path, std::string& failure, std::string& foundPath)> OnLoadSettingsFile;
  // Further checks of a batch run's pairs before anything is added (the batch handler
  // checks the conversion keys against its option controls): working holds the defaults
  // with every given pair set, explicitPairs only the given keys. Appends messages.
  std::function<void(const TKeyValueArrayObj& working, const TKeyValueArrayObj& explicitPairs, TStrArray& errors)>
      OnCheckBatchKeys;
  // A message for the user of a batch run (an error or a failed step).
  std::function<void(const std::string& message)> OnBatchMessage;

  // ---- Start-up
  // Detects a batch run and processes the parameters (1 to the last). False in a batch
  // run (the program then ends), true otherwise.
  bool Start(const TStrArray& parameters);
  // Sorts the parameters; see the header comment.
  void ProcessParameters(bool batch, const TStrArray& parameters);
  // The parameters of a later start: raises OnNewInstance.
  void HandleNewInstanceParams(const TStrArray& parameters, bool batch);

  // ---- Outcome of a batch run
  // The parameters could not be used: nothing was added or converted.
  bool ParametersUnusable() const noexcept { return parametersUnusable_; }
  // A step failed (a parameter that names nothing, an exception in the batch handler).
  bool BatchFailed() const noexcept { return batchFailed_; }

 private:
  void Report(const std::string& message);
  void ApplySearchKeys(const TKeyValueArrayObj& working, const TStrArray& folders);
  void ApplySaveKeys(const TKeyValueArrayObj& working, const TKeyValueArrayObj& explicitPairs, bool settingsLoaded);

  TKeyValueArrayObj defaultKeys_;
  TSettingsObj* settings_ = nullptr;
  TIntArray infoDialogTexts_;
  TLanguageId language_ = 0;
  TFormStyle windowFormStyle_ = fsNormal;
  TFileListView* fileList_ = nullptr;
  TSaveSettingsContainer* saveSettings_ = nullptr;
  bool batchMode_ = false;
  bool hideHonoured_ = false;
  bool trayHonoured_ = false;
  bool parametersUnusable_ = false;
  bool batchFailed_ = false;
};

}  // namespace orv
