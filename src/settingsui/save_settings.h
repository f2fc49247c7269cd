// The save settings as a model: whether converted files replace their sources or are
// written as new files, the folder, name and extension patterns of new files with the
// preset items their choosers offer, the options (save only on change, keep the date,
// delete the source, open the result), the output path of every list entry, and loading
// and saving in a settings section ("storage").
//
// A view (the widget layer, TSaveSettingsView) shows the values, items and captions and
// reports the user's edits through the User... operations, which store the value and then
// raise OnChange; the property setters raise nothing.
//
// Output paths come from the pattern engine (settingsui/filename_creator.h). A run begins
// with BeginRun so that every file of it sees the same date and time.
//
// Lifetime: one object for the program's lifetime (main window or batch run);
// single-threaded.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/dates.h"
#include "core/types.h"
#include "i18n/languages.h"
#include "settingsui/filename_creator.h"

namespace orv {

class TDocINI;

// Preset items of the three choosers: images, texts and further document kinds, each
// "from file" (odd values: the source's folder and name offered first) or "new" (even).
enum TSaveSettingsContainerStorageProfile : std::int32_t {
  spCustom,
  spImgDefFromFile,
  spImgDefNew,
  spImgAllFromFile,
  spImgAllNew,
  spTextDefFromFile,
  spTextDefNew,
  spTextAndImgDefFromFile,
  spTextAndImgDefNew,
  spTextImgSpreadsheetDefFromFile,
  spTextImgSpreadsheetDefNew,
  spTextDocImgSpreadsheetDefFromFile,
  spTextDocImgSpreadsheetDefNew,
};

// The four options with a check box.
enum class TSaveSettingsOption : std::uint8_t {
  DeleteOriginalFile,
  OpenFileAfterCreating,
  SaveOnlyInCaseOfChange,
  KeepDateOfOriginalFile,
};

// What a widget layer implements to present the save settings; every call defaults to
// nothing.
class TSaveSettingsView {
 public:
  virtual ~TSaveSettingsView() = default;
  virtual void ValuesChanged() {}    // a pattern or an option to show
  virtual void ItemsChanged() {}     // the preset items or AllowCustomFormat
  virtual void CaptionsChanged() {}  // label, radio button or check box captions
  virtual void LayoutChanged() {}    // a Show property
};

// The captions of the children.
struct TSaveSettingsCaptions {
  std::string OverwriteFile = "Overwrite File";
  std::string SaveAsNewFile = "Save as new File";
  std::string Folder = "Folder:";
  std::string Name = "Name:";
  std::string Format = "Format:";
  std::string SaveOnlyInCaseOfChange = "Save only in case of a Change";
  std::string KeepDateOfOriginalFile = "Keep Date of original File";
  std::string DeleteOriginalFile = "Delete original File";
  std::string OpenFileAfterCreating = "Open File after creating";
};

class TSaveSettingsContainer {
 public:
  TSaveSettingsContainer();
  virtual ~TSaveSettingsContainer() = default;
  TSaveSettingsContainer(const TSaveSettingsContainer&) = delete;
  TSaveSettingsContainer& operator=(const TSaveSettingsContainer&) = delete;

  void SetView(TSaveSettingsView* view) noexcept { view_ = view; }

  // ---- Values (setters store and show; they raise no OnChange)
  const std::string& ValFolder() const noexcept { return valFolder_; }
  const std::string& ValName() const noexcept { return valName_; }
  const std::string& ValFormat() const noexcept { return valFormat_; }
  void SetValFolder(std::string_view value);
  void SetValName(std::string_view value);
  void SetValFormat(std::string_view value);
  bool OptOverwriteFile() const noexcept { return optOverwriteFile_; }
  void SetOptOverwriteFile(bool value);
  bool Option(TSaveSettingsOption option) const noexcept;
  void SetOption(TSaveSettingsOption option, bool value);
  bool OptDeleteOriginalFile() const noexcept { return Option(TSaveSettingsOption::DeleteOriginalFile); }
  bool OptOpenFileAfterCreating() const noexcept { return Option(TSaveSettingsOption::OpenFileAfterCreating); }
  bool OptSaveOnlyInCaseOfChange() const noexcept { return Option(TSaveSettingsOption::SaveOnlyInCaseOfChange); }
  bool OptKeepDateOfOriginalFile() const noexcept { return Option(TSaveSettingsOption::KeepDateOfOriginalFile); }
  void SetOptDeleteOriginalFile(bool v) { SetOption(TSaveSettingsOption::DeleteOriginalFile, v); }
  void SetOptOpenFileAfterCreating(bool v) { SetOption(TSaveSettingsOption::OpenFileAfterCreating, v); }
  void SetOptSaveOnlyInCaseOfChange(bool v) { SetOption(TSaveSettingsOption::SaveOnlyInCaseOfChange, v); }
  void SetOptKeepDateOfOriginalFile(bool v) { SetOption(TSaveSettingsOption::KeepDateOfOriginalFile, v); }
  bool OptKeepSubDirs = false;  // reproduce sub-folders below FileInfoBaseDir (no control)

  // Defaults taken by a reset and by loading with defaults.
  std::string DefaultValFolder = "<keep>";
  std::string DefaultValName = "%name%-1";
  std::string DefaultFormat = "<keep>";
  bool DefaultOptOverwriteFile = false;
  bool DefaultOptDeleteOriginalFile = false;
  bool DefaultOptOpenFileAfterCreating = false;
  bool DefaultOptSaveOnlyInCaseOfChange = false;
  bool DefaultOptKeepDateOfOriginalFile = false;

  // Shown options; a hidden option is neither loaded, saved nor reset. Without the two
  // storage-mode radio buttons the panel always writes new files.
  bool ShowOverwriteFile() const noexcept { return showOverwriteFile_; }
  void SetShowOverwriteFile(bool value);
  bool ShowOption(TSaveSettingsOption option) const noexcept;
  void SetShowOption(TSaveSettingsOption option, bool value);

  bool AllowCustomFormat() const noexcept { return allowCustomFormat_; }
  void SetAllowCustomFormat(bool value);
  bool CreateFolderIfNotExists = true;
  bool RemoveDisallowedChars = true;
  std::string RemovedDisallowedCharReplacement = "_";

  // Set by the caller before each GetTargetFileName.
  std::int32_t FileInfoFileNumber = 1;  // the entry's 1-based position in the list
  std::int32_t FileInfoFileCount = 1;   // the number of entries
  std::string FileInfoBaseDir;          // base folder for OptKeepSubDirs

  // Fills the preset items (and selects the first folder and format, the second name
  // item of a "from file" profile). spCustom and an unchanged profile do nothing.
  TSaveSettingsContainerStorageProfile StorageProfile() const noexcept { return storageProfile_; }
  void SetStorageProfile(TSaveSettingsContainerStorageProfile profile);
  const TStrArray& FolderItems() const noexcept { return folderItems_; }
  const TStrArray& NameItems() const noexcept { return nameItems_; }
  const TStrArray& FormatItems() const noexcept { return formatItems_; }

  const TSaveSettingsCaptions& Captions() const noexcept { return captions_; }
  void SetCaptionFolder(std::string_view caption);
  void SetCaptionName(std::string_view caption);
  void SetCaptionFormat(std::string_view caption);
  std::int32_t VerticalControlDistanceLarge = 8;
  std::int32_t VerticalControlDistanceSmall = 3;

  // ---- Edits by the user: store, then raise OnChange.
  void UserEditFolder(std::string_view text);
  void UserEditName(std::string_view text);
  // A preset such as "JPG - JPEG-Image" gives JPG.
  void UserEditFormat(std::string_view text);
  void UserSetOverwrite(bool overwriteChecked);
  void UserSetOption(TSaveSettingsOption option, bool checked);
  std::function<void(TSaveSettingsContainer& sender)> OnChange;

  // ---- Output paths

  // Every date and time placeholder until the next BeginRun shows this moment.
  void BeginRun(TDateTime now) { creator_.BeginRun(now); }
  void BeginRun() { creator_.BeginRun(); }
  // The output path of a source. In overwrite mode the source itself, checked. Otherwise
  // made from the patterns and FileInfo values; false when it has no usable file name (the
  // entry's status "Invalid Filename"), and with check also when its missing folder could not
  // be created (CreateFolderIfNotExists).
  [[nodiscard]] bool GetTargetFileName(std::string_view sourcePath, std::string& target, bool check);
  // The command line's single output path: folder, name and format, or name and format of
  // a path without folder. False, changing nothing, for a path without extension.
  [[nodiscard]] bool SetValuesFromPath(std::string_view path);

  // Patterns from their defaults; each shown option from its default.
  virtual void ResetToDefaults();
  // Keys "folder", "name", "format" (raw text), "overwrite_file", "delete_original_file",
  // "open_file_after_creating", "save_only_in_case_of_change", "keep_file_date" ("1"/"0"),
  // the options only while shown. With takeDefaults missing keys give the defaults, else
  // they leave the values.
  void LoadFromINI(const TDocINI& ini, std::string_view section, bool takeDefaults);
  // One of the option keys above, which take "1" or "0".
  static bool IsSwitchKey(std::string_view key) noexcept;
  // With skipDefaults, keys equal to their defaults are not written.
  void SaveToINI(TDocINI& ini, std::string_view section, bool skipDefaults);

 protected:
  TSaveSettingsView* View() const noexcept { return view_; }
  void SetItems(TStrArray folders, TStrArray names, TStrArray formats);
  TStrArray& MutableFolderItems() noexcept { return folderItems_; }
  TStrArray& MutableNameItems() noexcept { return nameItems_; }
  TStrArray& MutableFormatItems() noexcept { return formatItems_; }
  TSaveSettingsCaptions& MutableCaptions() noexcept { return captions_; }

 private:
  bool CheckTarget(const std::string& target) const;
  bool DefaultOption(TSaveSettingsOption option) const noexcept;

  std::string valFolder_ = "<keep>";
  std::string valName_ = "%name%-1";
  std::string valFormat_ = "<keep>";
  bool optOverwriteFile_ = false;
  bool options_[4] = {false, false, false, false};
  bool showOverwriteFile_ = true;
  bool showOptions_[4] = {true, true, true, true};
  bool allowCustomFormat_ = true;
  TSaveSettingsContainerStorageProfile storageProfile_ = spCustom;
  TStrArray folderItems_{"<keep>"};
  TStrArray nameItems_{"<keep>"};
  TStrArray formatItems_{"<keep>"};
  TSaveSettingsCaptions captions_;
  TFileNameCreatorObj creator_;
  TSaveSettingsView* view_ = nullptr;
};

// Which caption the format row shows.
enum TCaptionFormatSpr : std::int32_t { capFormat, capFileExtension, capFormatAndFileExt };

// The format row's caption from the texts "Format", "File Extension" and "Extension" (the
// short word when the long one has more than 17 bytes).
std::string FormatCaptionText(TCaptionFormatSpr kind, std::string_view formatText, std::string_view fileExtensionText,
                              std::string_view extensionText);

// The save settings with interface texts: captions from the text table, patterns shown in
// the interface language and stored in English.
class TSaveSettingsContainerSpr : public TSaveSettingsContainer {
 public:
  TSaveSettingsContainerSpr() = default;

  TCaptionFormatSpr CaptionFormatSpr = capFormat;  // takes effect at the next SetLanguage
  bool TranslateSuggestionDirNew = true;           // also translate the folder name of the preset "%folder%/new"

  // Captions from the text table, then the patterns and items in the language.
  void SetLanguage(TLanguageId languageId);
  TLanguageId LanguageId() const noexcept { return languageId_; }
  // A pattern as the language shows it (keep values, placeholders, the suggested folder).
  std::string TranslateForDisplay(std::string_view pattern, TLanguageId languageId) const;

  void ResetToDefaults() override;
  // The base load, then the patterns and items shown in the interface language.
  void LoadFromINI(const TDocINI& ini, std::string_view section, bool takeDefaults);
  // Writes the patterns in English spelling, whatever the interface language.
  void SaveToINI(TDocINI& ini, std::string_view section, bool skipDefaults);

 private:
  void TranslateChoosers(TLanguageId languageId);

  TLanguageId languageId_ = 0;
};

}  // namespace orv
