// TFileFilterOptionsDialog: the modal dialog in which the user edits every filter of a file
// list (name and path with their options, extensions or formats, file types, folder levels,
// size, dates, text-file properties) and the list's adding and follow-up settings. It knows
// nothing of the list: the caller fills the properties, calls Execute and on OK reads them
// back (ShowFileListFilterDialog does this for a list).
//
// The window is built by the first Execute from the properties; a later Execute shows the
// same window again without reading them anew. Whenever the window closes, in any way, the
// controls are written back into the properties; the caller uses them only after OK.
//
// Lifetime: owns its window, freed with the dialog. GUI thread.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/types.h"
#include "filesearch/widgets/dir_select_dialog.h"

class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace orv {

class TDateRangeEdit;
class TFileListView;
class TLinkLabel;
class TOptionsPanel;
class TSizeEdit;

class TFileFilterOptionsDialog {
 public:
  // Modal results of Execute.
  static constexpr int kModalOk = 1;
  static constexpr int kModalCancel = 2;

  TFileFilterOptionsDialog() = default;
  ~TFileFilterOptionsDialog();
  TFileFilterOptionsDialog(const TFileFilterOptionsDialog&) = delete;
  TFileFilterOptionsDialog& operator=(const TFileFilterOptionsDialog&) = delete;

  Qt::LayoutDirection BidiMode = Qt::LeftToRight;
  std::string FilterNameStr;
  bool FilterNameIsRegEx = false;
  bool FilterNameMatchCase = false;
  bool FilterNameMatchAll = false;
  bool FilterNameStart = false;
  bool FilterNameEnd = false;
  bool FilterNameWholeWords = false;
  bool FilterNameWholeWordsFront = false;
  bool FilterNameWholeWordsBack = false;
  bool FilterNameIgnoreDiacritics = false;
  std::string FilterPathStr;
  bool FilterPathIsRegEx = false;
  bool FilterPathMatchCase = false;
  bool FilterPathMatchAll = false;
  bool FilterPathStart = false;
  bool FilterPathEnd = false;
  bool FilterPathWholeWords = false;
  bool FilterPathWholeWordsBack = false;
  bool FilterPathWholeWordsFront = false;
  bool FilterPathIgnoreDiacritics = false;
  std::string FilterPathLevel;       // path levels to check (1-3;7)
  std::string FilterFolderLevelStr;  // folder levels to add files from (2;4;6-9)
  std::string FilterFileSizeMinStr;  // a number with a unit (10 KB)
  std::string FilterFileSizeMaxStr;
  std::string FilterFileDateCreated;
  std::string FilterFileDateModified;
  std::string FilterFileDateAccessed;
  // The extensions offered as check boxes ("|", "," or ";" between them); empty: a free
  // extension edit.
  std::string FilterExtensionGeneral;
  std::string FilterExtensionCurrent;
  std::string FilterFileType = "all";
  std::string FilterTextFilesEncoding = "all";
  std::string FilterTextFilesBOM = "all";
  std::string FilterTextFilesLineBreakType = "all";
  bool SearchSubDirs = true;
  std::string AddFoldersType = "ask";  // "self", "sub", "both" or "ask"
  bool ShowOptionAddFoldersType = false;
  bool ApplyFilterForSingleFiles = false;
  bool AddHiddenFiles = false;
  bool AddOnlyTextFiles = false;
  bool AddOnlyTextFilesDefault = false;  // what Reset sets
  bool AddOnlyBinaryFiles = false;
  bool AddOnlyBinaryFilesDefault = false;
  bool ShowOptionOnlyTextFiles = false;
  bool ShowOptionOnlyBinaryFiles = false;
  bool ShowFilterFileType = false;
  bool ShowFilterTextFiles = false;
  bool ShowMessageRejectedFiles = true;
  TAlwaysNeverAskOption UpdateFileListAfterFilterChange = anaOptAsk;

  // Captions (ShowFileListFilterDialog replaces them with the list's texts).
  std::string StrCaption;
  std::string StrOk = "OK";
  std::string StrCancel = "Cancel";
  std::string StrSearchSubDirs = "Search Subfolders";
  std::string StrGeneral = "General";
  std::string StrOptionen = "Options";
  std::string StrName = "Name";
  std::string StrFolderName = "Folder Name";
  std::string StrExtension = "Extension";
  std::string StrFormat = "Format";
  std::string StrFileType = "File Type";
  std::string StrPath = "Path";
  std::string StrFolderLevel = "Folder Level";
  std::string StrCheckFolderNames_PathLevels = "Check Folder Names only on the following Path Levels:";
  std::string StrAddOnlyFiles_FolderLevels = "Add only Files from the following Folder Levels:";
  std::string StrSize = "Size";
  std::string StrFileSize = "File Size";
  std::string StrDate = "Date";
  std::string StrFonts = "Fonts";
  std::string StrImages = "Images";
  std::string StrVideos = "Videos";
  std::string StrAudioFiles = "Audio Files";
  std::string StrTextFiles = "Text Files";
  std::string StrDocuments = "Documents";
  std::string StrArchives = "Archives";
  std::string StrOthers = "Others";
  // The categories the extension filter has no caption for.
  std::string StrExecutables = "Executables";
  std::string StrSpreadsheets = "Spreadsheets";
  std::string StrSourceCodes = "Source Codes";
  std::string StrWebsites = "Websites";
  std::string StrPlaylists = "Playlists";
  std::string StrMatchCase = "Match Case";
  std::string StrXStarts = "<X> has to start with the Search Term";
  std::string StrXEnds = "<X> has to end with Search Term";
  std::string StrXTotalMatch = "Total <X> has to match the Search Term";
  std::string StrOnlyWholeWords = "Only Whole Words";
  std::string StrBeginning = "Beginning";
  std::string StrEnd = "End";
  std::string StrAsX = "As <X>";
  std::string StrCreated = "Date Created";
  std::string StrModified = "Last Modified";
  std::string StrAccessed = "Last Accessed";
  std::string StrAttrChanged = "Last Attribute Change";
  std::string StrIgnoreDiacritics = "Ignore Diacritics";
  std::string StrInterpretAsRegex = "Interpret as Regular Expression";
  std::string StrIncludeHiddenFilesAndFolders = "Include Hidden Files and Folders";
  std::string StrOnlyTextFiles = "Only Text Files";
  std::string StrOnlyBinaryFiles = "Only Binary Files";
  std::string StrExtensionFilterDesc;
  std::string StrNameFilterDesc;
  std::string StrPathFilterDesc;
  std::string StrAlways = "Always";
  std::string StrNever = "Never";
  std::string StrAsk = "Ask";
  std::string StrSettings = "Settings";
  std::string StrUpdateN = "Update";
  std::string StrApplicationApply = "Application";
  std::string StrActivateAll = "Activate All";
  std::string StrDeactivateAll = "Deactivate All";
  std::string StrActivateOnlyThisOption = "Activate only this option";
  std::string StrExample = "Example";
  // The help page on file filters: German, Spanish, French, every other language.
  std::array<std::string, 4> HelpAddresses = kFileFilterHelpAddresses;

  // Builds the window on the first call and shows it modally: kModalOk for OK, kModalCancel
  // for Cancel, Escape or closing it.
  int Execute(QWidget* parent = nullptr);

  // ---- The window and its controls (after the first Execute)
  QDialog* Window() const noexcept { return window_; }
  QTabWidget* Pages() const noexcept { return pages_; }
  // The name (path: true) filter's edit and its eight option boxes: match case, ignore
  // diacritics, whole words at the beginning, at the end, starts, ends, total match, regex.
  QLineEdit* FilterEdit(bool path) const noexcept { return groups_[path ? 1 : 0].edit; }
  QCheckBox* OptionBox(bool path, int index) const noexcept {
    return groups_[path ? 1 : 0].boxes[static_cast<std::size_t>(index)];
  }
  QLineEdit* PathLevelEdit() const noexcept { return pathLevel_; }
  QLineEdit* FolderLevelEdit() const noexcept { return folderLevel_; }
  QLineEdit* ExtensionEdit() const noexcept { return extensionEdit_; }
  // The check-box panels (none when not shown).
  TOptionsPanel* FormatPanel() const noexcept { return formats_; }
  TOptionsPanel* FileTypePanel() const noexcept { return fileTypes_; }
  TOptionsPanel* EncodingPanel() const noexcept { return encodings_; }
  TOptionsPanel* BomPanel() const noexcept { return boms_; }
  TOptionsPanel* LineBreakPanel() const noexcept { return lineBreaks_; }
  TSizeEdit* SizeEdit(bool max) const noexcept { return max ? sizeMax_ : sizeMin_; }
  TDateRangeEdit* DateEdit(int stamp) const noexcept { return dates_[static_cast<std::size_t>(stamp)]; }
  QCheckBox* SubDirsBox() const noexcept { return subDirs_; }
  QCheckBox* HiddenBox() const noexcept { return hidden_; }
  QCheckBox* OnlyTextBox() const noexcept { return onlyText_; }
  QCheckBox* OnlyBinaryBox() const noexcept { return onlyBinary_; }
  // Application: only when searching folders (0), also for single files (1).
  QRadioButton* ApplyButton(int index) const noexcept { return apply_[static_cast<std::size_t>(index)]; }
  QCheckBox* RejectedBox() const noexcept { return rejected_; }
  // Update after a filter change: always, never, ask (the TAlwaysNeverAskOption order).
  QRadioButton* UpdateButton(TAlwaysNeverAskOption option) const noexcept {
    return update_[static_cast<std::size_t>(option)];
  }
  // Adding of folders: self, sub, both, ask (none unless ShowOptionAddFoldersType).
  QRadioButton* FoldersButton(int index) const noexcept { return folders_[static_cast<std::size_t>(index)]; }
  QPushButton* OkButton() const noexcept { return ok_; }
  QPushButton* CancelButton() const noexcept { return cancel_; }
  QPushButton* ResetButton() const noexcept { return reset_; }
  TLinkLabel* HelpLink() const noexcept { return help_; }

  // The option popup menu of the name (path: true) group, and its preparation as when it
  // opens over a widget (one of the group's boxes, or anything else of the group).
  enum TOptionMenuItem { omActivateAll = 1, omDeactivateAll, omActivateOnlyThis, omInlineFlags };
  QMenu* OptionMenu(bool path) const noexcept { return groups_[path ? 1 : 0].menu; }
  void PrepareOptionMenu(bool path, QWidget* openedOn);
  QAction* OptionMenuItem(bool path, TOptionMenuItem item) const;

  // The Reset button: the controls to their defaults (not yet the properties).
  void Reset();

  // Runs once the window is up, before its modal loop (tests drive it from here).
  static inline std::function<void(TFileFilterOptionsDialog& dialog)> OnShowing;

 private:
  struct TOptionGroup {
    QLineEdit* edit = nullptr;
    std::array<QCheckBox*, 8> boxes{};
    QMenu* menu = nullptr;
    QWidget* openedOn = nullptr;  // the box the menu was opened over
  };
  void Build(QWidget* parent);
  QWidget* BuildGeneralPage();
  QWidget* BuildPathPage();
  QWidget* BuildSizePage();
  QWidget* BuildDatePage();
  QWidget* BuildTextFilesPage();
  QWidget* BuildSettingsPage();
  void BuildOptionGroup(bool path, QWidget* page, const std::string& x, const std::array<bool, 8>& states);
  void OptionMenuClick(bool path, TOptionMenuItem item);
  void ReadBack();

  QDialog* window_ = nullptr;
  QTabWidget* pages_ = nullptr;
  std::array<TOptionGroup, 2> groups_{};
  QLineEdit* pathLevel_ = nullptr;
  QLineEdit* folderLevel_ = nullptr;
  QLineEdit* extensionEdit_ = nullptr;
  TOptionsPanel* formats_ = nullptr;
  TOptionsPanel* fileTypes_ = nullptr;
  TOptionsPanel* encodings_ = nullptr;
  TOptionsPanel* boms_ = nullptr;
  TOptionsPanel* lineBreaks_ = nullptr;
  TSizeEdit* sizeMin_ = nullptr;
  TSizeEdit* sizeMax_ = nullptr;
  std::array<TDateRangeEdit*, 3> dates_{};
  QCheckBox* subDirs_ = nullptr;
  QCheckBox* hidden_ = nullptr;
  QCheckBox* onlyText_ = nullptr;
  QCheckBox* onlyBinary_ = nullptr;
  std::array<QRadioButton*, 2> apply_{};
  QCheckBox* rejected_ = nullptr;
  std::array<QRadioButton*, 3> update_{};
  std::array<QRadioButton*, 4> folders_{};
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* reset_ = nullptr;
  TLinkLabel* help_ = nullptr;
};

// The list's filter dialog: fills a dialog from the list's texts, settings and filter
// objects, runs it, and after OK copies the result back, tells the owner the number of
// active filter conditions and removes, keeps or asks about the entries the new filters
// reject (TFileListView::ApplyFilterChange). Anything but OK leaves the list unchanged.
// True after OK.
bool ShowFileListFilterDialog(TFileListView& list, QWidget* parent = nullptr);

}  // namespace orv
