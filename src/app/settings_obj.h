// The program-wide settings object as a model: the program's own settings (language,
// storage location and save-on-exit options, splash screen and always-on-top switches, the
// built-in page switches), a registry of custom settings tabs and their controls, a registry
// of stored objects (option container, file list, save-settings panel, layout panels), and
// the settings files: saving, loading, the start settings, profiles and "lang.cfg".
//
// Settings file layout (INI text, UTF-8 without byte order mark, CR LF lines, "#" comment
// lines kept), sections in the order first written: "storage" (save-settings panel), the
// option container's tab sections ("linebreaks", "encoding"), "filelist", the custom tabs
// ("general"), "textfiles" (with TabCodePage), "regex" (with TabRegularExpressions),
// "systemintegration", "settings" (with TabSaveSettings), "windowsize" (window state,
// written by the window layer). With SaveNoDefaultValues a key whose value equals its
// default is left out, and a section without keys does not appear.
//
// Where files live: the program folder and the configuration folder (app/config_folder.h).
// Start settings ("start." + the settings extension) are looked for in the program folder,
// then in the configuration folder, never in the current working folder. Start settings and
// profiles are saved into the program folder in portable mode (SaveToAppDir), else into the
// configuration folder (created on first save). Every save is atomic; a failed save is
// reported by the result and never leaves a half-written file.
//
// Loading checks the values as the command line does: a value that names nothing (an
// encoding or line-break name, a switch other than "1" or "0", a size, date or level filter,
// a byte-order-mark or add-folders choice, a whole number) is not taken and is listed in
// LoadProblems with the file, section and key, so that a batch run can refuse it; so is
// each value of a key given twice, a key or section no one reads (a typo: names are
// case-sensitive), a key before the first section and a line that is neither a section, a
// key nor a "#" comment. Of a key given twice (in its section, or in a section
// given twice) the first value counts. Blanks around a section name, a key, and a value
// that is no text are no part of them; a text value (a pattern, a folder, a replacement,
// a filter text) is taken as it stands.
//
// The windows (settings window, message boxes, questions) belong to the GUI layer: it
// installs OnShowMessage and OnAskYesNo and listens to the events.
//
// Lifetime: owned by the program object or a batch run; does not own the registered objects.
// Single-threaded.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/config_folder.h"
#include "core/types.h"
#include "i18n/languages.h"

namespace orv {

class TFileListView;
class TSaveSettingsContainerSpr;
class TSettingsContainerSpr;

// A control id registered twice: "SO-CONTROL-ID <id> ALREADY IN USE - LEN=<n> - INIKEY=<key>".
class TSettingsObjError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Where a settings file is saved.
enum TSettingsSaveMode : std::int32_t {
  ssmProgramFolder = 0,  // the name in the program folder
  ssmConfigFolder = 1,   // the name in the configuration folder (created when missing)
  ssmPath = 2,           // the path as given
};

// Control kinds the registration operations create.
inline constexpr std::int32_t kSoKindHeaderLabel = 1;
inline constexpr std::int32_t kSoKindLabel = 2;
inline constexpr std::int32_t kSoKindCheckBox = 5;
inline constexpr std::int32_t kSoKindRadioButton = 6;
inline constexpr std::int32_t kSoKindButton = 12;
inline constexpr std::int32_t kSoKindColumnsButton = 25;
inline constexpr std::int32_t kSoKindFilterButton = 26;
// Tab index of controls on the built-in storage page (stored in the "settings" section).
inline constexpr std::int32_t kSoTabStoragePage = 7003;

// Store kinds.
inline constexpr std::int32_t kSoStoreOptionContainer = 0;
inline constexpr std::int32_t kSoStoreFileList = 1;
inline constexpr std::int32_t kSoStoreSaveSettings = 2;
inline constexpr std::int32_t kSoStoreSplitterPanel = 8;
inline constexpr std::int32_t kSoStoreCollapsiblePanel = 9;

// The settings window as the settings object sees it (installed by the GUI while the window
// is open).
class TSettingsObjDialogView {
 public:
  virtual ~TSettingsObjDialogView() = default;
  // The interface texts of the language are loaded: re-caption the window.
  virtual void LanguageChanged(TLanguageId id) = 0;
  // Values were loaded or reset: show them, without raising change events.
  virtual void RefreshControls() = 0;
};

struct TSettingsObjCustomTab {
  std::int32_t CaptionId = -1;
  std::int32_t MenuCaptionId = -1;
  bool DividerAfter = false;
  std::string INISection;
};

struct TSettingsObjControl {
  std::int32_t TabIndex = 0;
  std::int32_t Id = -1;
  std::string GroupValueText;
  std::int32_t GroupIndex = -1;
  bool Stored = false;
  std::int32_t CaptionId = -1;
  bool LabelBeside = false;
  std::int32_t HintId = -1;
  std::int32_t Kind = 0;
  std::int32_t LinkedIndex = -1;
  TFileListView* LinkedObject = nullptr;  // the list a columns or filter button acts on
  std::int32_t Indent = 0;
  std::int32_t Width = 0;
  std::string INIKey;
  // 64-bit, so that a whole number read from a file keeps its value.
  std::int64_t ValueInt = 0;
  std::int64_t DefaultInt = 0;
  std::string ValueText;
  std::string DefaultText;
  bool SameRow = false;
  bool RowStart = false;
  std::int32_t MinWidth = 0;
  TIntArray GroupMembers;
  TStrArray ComboItems;
  bool InUse = false;
};

// A panel whose layout value (a splitter ratio times 10000, a collapsible panel's open
// state) the window layer keeps; implemented by the widget.
class TSettingsLayoutPanel {
 public:
  virtual ~TSettingsLayoutPanel() = default;
  virtual std::int32_t LayoutValue() const = 0;
  virtual void SetLayoutValue(std::int32_t value) = 0;
};

struct TSettingsObjStore {
  std::int32_t Kind = 0;
  TSettingsContainerSpr* Container = nullptr;
  TFileListView* FileList = nullptr;
  TSaveSettingsContainerSpr* SavePanel = nullptr;
  TSettingsLayoutPanel* Panel = nullptr;
  std::string Section;
  std::string Key;
  std::int64_t DefaultInt = 0;
  std::string DefaultText;
  std::int32_t DefaultTextId = -1;
};

// A splitter value read from a file, applied when the window shows.
struct TSettingsObjPendingValue {
  TSettingsLayoutPanel* Panel = nullptr;
  std::int32_t Kind = 0;
  std::int32_t ValueInt = 0;
  std::string ValueText;
};

class TSettingsObj {
 public:
  enum class TMessageKind { Information, Error };
  using TNotify = std::function<void()>;
  using TLoadOrSave = std::function<void(TConfigSaver& settings)>;

  TSettingsObj();
  TSettingsObj(const TSettingsObj&) = delete;
  TSettingsObj& operator=(const TSettingsObj&) = delete;

  // ---- Identity and options (set by the program object at start)
  std::string ProgName;
  std::string ProgNameDE;
  std::string ProgID;
  std::string ProgURLRef;
  const std::string& ProgFileExtSettings() const noexcept { return progFileExtSettings_; }
  // Also sets the start-settings file name to "start." + ext.
  void SetProgFileExtSettings(std::string_view ext);
  const std::string& StartSettingsFileName() const noexcept { return startSettingsFileName_; }

  TLanguageId Language() const noexcept { return language_; }
  // Loads the interface texts of a different language, then stores it.
  void SetLanguage(TLanguageId id);
  TLanguageSet Languages;
  bool BatchMode = false;
  bool BatchLoadStartSettingsInBatchMode = false;
  // Installed program: settings may not be stored in the program folder.
  bool IsInstalledInSystem = false;
  // The text-file page's default encoding (TabCodePage).
  std::int32_t CodePage = 65001;
  bool CodePageWriteBOM = false;
  // The regular-expression page's defaults (TabRegularExpressions): the modifier letters
  // (i, d, m, s, g, x), the word characters, and the space characters and line separators
  // as "#" and hexadecimal codes ("#20#09").
  std::string RegExModifiers = std::string(kRegExDefaultModifiers);
  std::string RegExWordChars = std::string(kRegExDefaultWordChars);
  std::string RegExSpaceChars = std::string(kRegExDefaultSpaceChars);
  std::string RegExLineSeparators = std::string(kRegExDefaultLineSeparators);
  static constexpr std::string_view kRegExDefaultModifiers = "sg";
  static constexpr std::string_view kRegExDefaultWordChars =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
  static constexpr std::string_view kRegExDefaultSpaceChars = "#20#09#0A#0D#0C";
  static constexpr std::string_view kRegExDefaultLineSeparators = "#0D#0A#0B#0C#2028#2029#85";
  bool AlwaysOnTop() const noexcept { return alwaysOnTop_; }
  void SetAlwaysOnTop(bool value);
  bool ShowSplashScreen = true;
  TStrArray FileExtensions;
  bool FileExtensionSettings = true;
  bool TabCodePage = false;
  bool TabRegularExpressions = false;
  bool TabLanguage = true;
  bool TabSaveSettings = true;
  bool TabFileAssociations = false;
  bool TabContextMenu = false;
  bool TabProgramShortCut = false;
  bool TabAutoStart = false;
  bool TabAlwaysOnTop = false;
  bool TabShowSplashScreen = false;
  bool TabTrayOnMinimizing = false;
  bool TabTrayOnClosing = false;
  bool SaveToAppDir() const noexcept { return saveToAppDir_; }
  // Forced off when installed; a change raises OnSaveSettingsChange.
  void SetSaveToAppDir(bool value);
  bool SaveWindowSize() const noexcept { return saveWindowSize_; }
  void SetSaveWindowSize(bool value);
  bool AutoSaveOnExit() const noexcept { return autoSaveOnExit_; }
  void SetAutoSaveOnExit(bool value);
  bool SaveNoDefaultValues = true;
  bool LoadDefaultValueIfNoKey = true;
  std::int32_t ColorLinks = 0xB57254;
  // The owner is the program object: the "systemintegration" keys are written and read.
  bool OwnerIsProgObj = true;
  // Tray options of the program object ("minimizetotray", "closetotray").
  bool TrayOnMinimizing = false;
  bool TrayOnClosing = false;
  bool ProgObjInitialized = false;
  bool StartSettingsLoaded() const noexcept { return startSettingsLoaded_; }
  // Set by FinishRegistration: a switch of the system-integration page is on.
  bool SystemIntegrationPage() const noexcept { return systemIntegrationPage_; }

  // The folders; TConfigPlaces::ForProgram(ProgName) unless set (tests, portable checks).
  const TConfigPlaces& Places() const;
  void SetPlaces(const TConfigPlaces& places) {
    places_ = places;
    placesSet_ = true;
  }
  // At start: portable mode (program folder writable and holding the start settings)
  // decides where settings are saved; an installed program never saves into its folder.
  void ChooseStorageLocation();

  // ---- Events
  TLanguageChangeNotification OnLanguageChange;
  // The text-file page changed CodePage or CodePageWriteBOM.
  std::function<void(std::int32_t newCodePage, bool writeBOM)> OnCodePageChange;
  // The regular-expression defaults were applied to the engines.
  TNotify OnRegExSettingsChange;
  TNotify OnSaveSettingsChange;
  TNotify OnProfilesChange;
  TLoadOrSave OnLoadSettings;
  TLoadOrSave OnSaveSettings;
  TNotify OnResetSettings;
  std::function<void(bool value)> OnAlwaysOnTopChange;
  // Window state for SaveWindowSettings: writes the "windowsize" keys.
  TLoadOrSave OnSaveWindowState;
  // The GUI's message box and yes/no question; unassigned: no message, and a reset that
  // asks does nothing.
  std::function<void(TMessageKind kind, const std::string& title, const std::string& text)> OnShowMessage;
  // The question's two buttons: yes confirms, no declines.
  std::function<bool(const std::string& title, const std::string& text, const std::string& yes,
                     const std::string& no)>
      OnAskYesNo;
  // A custom control's value changed in the settings window (after the record took it).
  std::function<void(std::int32_t controlId, const std::string& value, std::int64_t valueInt)> OnCustomControlChange;
  // A custom button (kind 12) was clicked.
  std::function<void(std::int32_t controlId)> OnButtonClick;
  // The open settings window; null while closed. Not owned.
  TSettingsObjDialogView* DialogView = nullptr;

  // ---- Registration
  std::int32_t AddCustomTab(std::int32_t captionId, std::string_view iniSection);
  std::int32_t AddLabel(std::int32_t tabIndex, std::int32_t captionId, bool header, bool sameRow, std::int32_t indent,
                        std::int32_t width, std::int32_t controlId);
  std::int32_t AddCheckBox(std::int32_t tabIndex, std::int32_t captionId, bool radio, std::string_view iniKey,
                           bool defaultValue, std::int32_t controlId, bool sameRow, std::int32_t indent,
                           std::int32_t width);
  std::int32_t AddColumnsButton(std::int32_t tabIndex, std::int32_t captionId, TFileListView* fileList,
                                std::int32_t controlId, bool sameRow, std::int32_t indent);
  std::int32_t AddFilterButton(std::int32_t tabIndex, std::int32_t captionId, TFileListView* fileList,
                               std::int32_t controlId, bool sameRow, std::int32_t indent);
  // The common step: id -1 appends; a larger id leaves free slots; an id in use raises
  // TSettingsObjError.
  std::int32_t AddControl(std::int32_t tabIndex, std::int32_t kind, std::int32_t captionId, bool labelBeside,
                          bool stored, std::string_view iniKey, std::int64_t defaultInt, std::string_view defaultText,
                          std::int32_t controlId, bool sameRow, std::int32_t indent, std::int32_t width);
  void RegisterSettingsContainer(TSettingsContainerSpr* container);
  void RegisterFileList(TFileListView* fileList, std::string_view section);
  void RegisterSaveSettingsContainer(TSaveSettingsContainerSpr* panel, std::string_view section);
  void RegisterSplitterPanel(TSettingsLayoutPanel* panel, std::string_view section, std::string_view key);
  void RegisterCollapsiblePanel(TSettingsLayoutPanel* panel, std::string_view section, std::string_view key,
                                bool defaultOpen);
  // Computes the system-integration page switch and lets every option container create its
  // controls.
  void FinishRegistration();

  // ---- Queries
  const std::vector<TSettingsObjCustomTab>& CustomTabs() const noexcept { return tabs_; }
  std::int32_t CustomTabCount() const noexcept { return static_cast<std::int32_t>(tabs_.size()); }
  const std::vector<TSettingsObjControl>& Controls() const noexcept { return controls_; }
  const std::vector<TSettingsObjStore>& Stores() const noexcept { return stores_; }
  const std::vector<TSettingsObjPendingValue>& PendingValues() const noexcept { return pending_; }
  void ClearPendingValues() { pending_.clear(); }
  // ValueInt = 1 of the control; the default for an id outside the records.
  bool GetControlBool(std::int32_t controlId, bool defaultValue) const;
  // Sets a control's value text (and its number when the text is a whole number).
  void SetControlValue(std::int32_t controlId, std::string_view text);
  // A value the user gave a custom control: an empty text changes nothing; otherwise the
  // record takes the text and number and OnCustomControlChange follows. Ids outside the
  // records are ignored.
  void CustomControlChange(std::int32_t controlId, std::string_view text, std::int64_t number);
  // The text of the tab's MenuCaptionId; text unchanged for an index outside the tabs.
  void GetCustomTabCaption(std::int32_t tabIndex, std::string& text) const;
  bool GetCustomTabDividerAfter(std::int32_t tabIndex) const;
  void GetProgNameForLanguage(std::string& text) const;
  // The German, French or Spanish text for those languages, else the English one.
  std::string SelectTextForLanguage(std::string_view english, std::string_view german, std::string_view french,
                                    std::string_view spanish) const;
  // Re-captions the option containers, the file list and the save-settings panel in
  // registration order (the language's texts must be loaded).
  void SetContainersLanguage(TLanguageId languageId);
  // Hands the help-link appendix and the link part it applies to to every option container.
  void SetContainerLinkAppendix(std::string_view appendix, std::string_view urlPart);

  // ---- Commands
  // CodePage 65001 without BOM, splash screen on, always-on-top off; with
  // TabRegularExpressions the regular-expression defaults, applied to the engines.
  void SetDefaults();
  // Installs the regular-expression texts as the defaults of the engines made from now on,
  // each part by its switch: the modifier letters i, m, s, g, x in both engines and d in
  // the wide one (on when the letter occurs); the word characters, and the space characters
  // and line separators decoded from their "#" codes, in the wide one. Then
  // OnRegExSettingsChange.
  void ApplyRegExSettings(bool modifiers, bool wordChars, bool spaceChars, bool lineSeparators);
  // With ask, asks first (OnAskYesNo) and stops unless confirmed. Then SetDefaults, every
  // control and store back to its default, OnResetSettings. Storage options and language
  // stay; no file is written.
  void ResetSettings(bool ask);

  // ---- Settings files
  // Writes every setting to the file chosen by mode. When the file exists, its "#" comment
  // lines are kept in their places. True only when the whole file was written.
  [[nodiscard]] bool SaveSettings(TSettingsSaveMode mode, std::string_view fileName, bool showMessage);
  // Finds, reads and applies a settings file: the name as given (a relative name from the
  // current working folder), then in the program folder and the configuration folder, then
  // the same with "." and the extension appended. The start settings name is looked for
  // only in the two folders. False, applying nothing, when no file was read.
  [[nodiscard]] bool LoadSettings(std::string_view fileName, bool showMessage);
  // Loads the profile of that name (as GetProfileNames gives it): the name, "." and the
  // settings extension, in the program folder, else the configuration folder; never a file
  // of the working folder. As LoadSettings otherwise.
  [[nodiscard]] bool LoadProfile(std::string_view name, bool showMessage);
  // A settings file named among the parameters: the first one as LoadSettings, each later one
  // overriding only the keys it holds, so that files named together add up in their order.
  [[nodiscard]] bool LoadNamedSettings(std::string_view fileName);
  // The start settings (unless a batch run skips them), then every parameter with the
  // settings extension, in order (LoadNamedSettings); sets StartSettingsLoaded.
  bool LoadStartSettings(const TStrArray& parameters);
  // The start step of the program object: SetDefaults, LoadStartSettings, the storage
  // location (portable mode decides it, whatever "location" the start settings held), then
  // FinishRegistration. The result of LoadStartSettings.
  bool StartUp(const TStrArray& parameters);
  // Writes the storage options and the window state into the file, keeping everything else
  // the file holds. True when written.
  [[nodiscard]] bool SaveWindowSettings(TSettingsSaveMode mode, std::string_view fileName);
  // The window layout of the registered stores, only while SaveWindowSize is on: the file
  // list's column widths, the splitter's ratio ("ratio_horizontal", when above 0) and the
  // collapsible panels' states (left out at their default with SaveNoDefaultValues).
  void SaveWindowLayout(TDocINI& document) const;
  // Opens or closes the collapsible panels by their keys (a missing or non-numeric key sets
  // the default with LoadDefaultValueIfNoKey). Splitter values are queued by LoadSettings.
  void LoadWindowLayout(const TDocINI& document);
  // At the window's show: RestoreLayout while SaveWindowSize is on (off: the queue stays).
  void RestoreLayoutOnShow();
  // Applies the queued splitter values in order and empties the queue.
  void RestoreLayout();
  // Closing: the start settings with AutoSaveOnExit, else only the storage options and the
  // window state with SaveWindowSize, else nothing; never in a batch run. True when written.
  bool SaveOnExit();
  // Full paths of the settings files of the two folders (NAME and the settings extension,
  // written as the program writes it) without the start settings, sorted ignoring case.
  TStrArray ListSettingsFiles(bool includeProgramFolder, bool includeConfigFolder) const;
  // Their names without folder and extension, descending ignoring case, each once.
  void GetProfileNames(bool includeProgramFolder, bool includeConfigFolder, TStrArray& names) const;
  // The save mode of start settings and profiles: program folder in portable mode.
  TSettingsSaveMode ProfileSaveMode() const noexcept;
  // How a name typed for "Save as Profile" is taken.
  enum class TProfileName : std::uint8_t {
    Empty,          // nothing, or blanks only: nothing is saved
    StartSettings,  // the start settings' own name ("start" or "start.ovs", any case): refused, it would
                    // replace them or be taken for them
    NoFileName,     // holds "/" or NUL, or is "." or "..": no file name of its own in the settings
                    // folder; refused
    Usable,         // saved as the name, "." and the settings extension
  };
  TProfileName CheckProfileName(std::string_view name) const;
  // The file the last LoadSettings read (empty when none).
  const std::string& LastLoadedFile() const noexcept { return lastLoadedFile_; }
  // What the last LoadSettings did not take: "<file>: [section] key=value" per value.
  const TStrArray& LoadProblems() const noexcept { return loadProblems_; }
  // Why the last LoadSettings read no file, in the system's words where it has some ("No
  // such file or directory", "line 3 holds the byte 0x01 ..."); empty after a load.
  const std::string& LoadFailure() const noexcept { return loadFailure_; }
  // The file LoadFailure is about when the look-up found one elsewhere than the name given
  // (in the program's or the configuration folder); empty otherwise.
  const std::string& LoadFailurePath() const noexcept { return loadFailurePath_; }

  // ---- Language file
  // Writes "lang.cfg" (program folder in portable mode, else configuration folder).
  [[nodiscard]] bool SaveLanguageFile(bool showMessage);

 private:
  // Finds and reads a settings file: the start settings (startSettings) only in the program
  // and the configuration folder, any other name as LoadSettings says.
  bool FindAndRead(std::string_view fileName, bool startSettings, TConfigSaver& document);
  [[nodiscard]] bool LoadSettingsAs(std::string_view fileName, bool showMessage, bool startSettings);
  // The path of a settings file the lookup found but could not load, else the name itself.
  std::string FoundButUnread(const std::string& name) const;
  // Applies a document found, then the message of a load when asked (startSettings: the
  // one for missing start settings); the result is found.
  bool FinishLoad(bool found, TConfigSaver& document, bool showMessage, bool startSettings);
  void ApplyDocument(TConfigSaver& document);
  // Checks every key and value the document holds (a key given twice, in its section or in a
  // section given twice, too) into loadProblems_, then leaves one section per name and the
  // first value of each key, names and non-text values without blanks at their ends.
  void CheckLoadedDocument(TConfigSaver& document);
  // Whether the key is one this object or a registered store reads, and how: isText for a
  // text taken as it stands; problem says what the value may be when it names nothing.
  [[nodiscard]] bool JudgeLoadedValue(std::string_view section, std::string_view key, const std::string& value,
                                      bool& isText, std::string& problem) const;
  // Whether this object or a registered store reads the section (names are case-sensitive).
  [[nodiscard]] bool KnownLoadedSection(std::string_view section) const;
  void WriteDocument(TConfigSaver& document);
  [[nodiscard]] bool WriteByMode(const TDocINI& document, TSettingsSaveMode mode, std::string_view fileName,
                                 std::string& path) const;
  void ReadControl(const TDocINI& document, std::string_view section, TSettingsObjControl& control,
                   bool keepIntForText);
  void Message(TMessageKind kind, std::int32_t titleId, std::int32_t textId) const;
  void RaiseSaveSettingsChange();

  std::string progFileExtSettings_ = "cfg";
  std::string startSettingsFileName_ = "start.cfg";
  TLanguageId language_ = 0;
  bool alwaysOnTop_ = false;
  bool saveToAppDir_ = false;
  bool saveWindowSize_ = false;
  bool autoSaveOnExit_ = false;
  bool startSettingsLoaded_ = false;
  bool namedSettingsLoaded_ = false;  // a settings file named among the parameters was loaded
  bool systemIntegrationPage_ = false;
  mutable TConfigPlaces places_;
  mutable bool placesSet_ = false;
  std::vector<TSettingsObjCustomTab> tabs_;
  std::vector<TSettingsObjControl> controls_;
  std::vector<TSettingsObjStore> stores_;
  std::vector<TSettingsObjPendingValue> pending_;
  std::string lastLoadedFile_;
  TStrArray loadProblems_;
  std::string loadFailure_;
  std::string loadFailurePath_;
};

}  // namespace orv
