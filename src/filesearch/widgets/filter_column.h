// The filter column of the folder selection dialog: collapsible sections for the name, the
// extension (an edit, or a check-box list of the general extensions), the file type, the
// path, the folder levels, the size, the three dates, the encoding, the byte order mark, the
// line-break type and the search options. Every edit is written at once into a
// TFolderDialogFilters; the caller turns those texts and flags into its filter objects after
// OK (ApplyTo), through the objects' own setters. Check-box lists write their checked values
// joined by ",", or "all" when every box is checked.
//
// The name and path sections carry a popup menu: activate all, deactivate all, activate
// only the option the menu was opened on, and "As Inline Flags", which writes the section's
// options into its filter text as term prefixes (the boxes keep their state).
//
// GUI thread. The filters object must outlive the column.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "filesearch/filter_terms.h"
#include "platform/gui/layout.h"

class QCheckBox;
class QLineEdit;
class QAction;
class QMenu;

namespace orv {

class TCollapsiblePanel;
class TDateRangeEdit;
class TFileDateFilterObj;
class TFileExtensionFilterObj;
class TFileNameFilterObj;
class TFileSizeFilterObj;
class TOptionsPanel;
class TSizeEdit;
class TTextFileFilterObj;

// The filter texts and flags the dialog edits.
struct TFolderDialogFilters {
  std::string FilterNameStr;
  TFileNameFilterOptions FilterNameOptions;
  std::string FilterPathStr;
  TFileNameFilterOptions FilterPathOptions;
  std::string FilterPathLevel;
  std::string FilterFolderLevelStr;
  std::string FilterExtensionCurrent;
  std::string FilterFileSizeMinStr;
  std::string FilterFileSizeMaxStr;
  std::string FilterFileDateCreated;
  std::string FilterFileDateModified;
  std::string FilterFileDateAccessed;
  bool SearchSubDirs = true;
  bool AddHiddenFiles = false;
  bool AddOnlyTextFiles = false;
  bool AddOnlyBinaryFiles = false;
  // Not empty: the extension section is a check-box list of these extensions (separated by
  // ",", ";" or "|"), checked from FilterExtensionCurrent.
  std::string FilterExtensionGeneral;
  std::string FilterFileType = "all";  // file category ids, or "all"
  std::string FilterTextFilesEncoding = "all";
  std::string FilterTextFilesBOM = "all";  // "1", "0" or "all"
  std::string FilterTextFilesLineBreakType = "all";
  // Which sections and boxes the column shows (read when it is built).
  bool ShowFilterFileType = false;
  bool ShowFilterTextFiles = false;
  bool ShowOptionOnlyTextFiles = false;
  bool ShowOptionOnlyBinaryFiles = false;
  // What the only-text and only-binary boxes become on Reset.
  bool AddOnlyTextFilesDefault = false;
  bool AddOnlyBinaryFilesDefault = false;

  // Sets the filter objects from the texts, as a search from these keys would (the file
  // type goes into the extension filter).
  void ApplyTo(TFileNameFilterObj& name, TFileNameFilterObj& path, TFileExtensionFilterObj& extension,
               TFileSizeFilterObj& size, TFileDateFilterObj& dates) const;
  // The same, and the encoding, byte-order-mark and line-break texts into the text filter.
  void ApplyTo(TFileNameFilterObj& name, TFileNameFilterObj& path, TFileExtensionFilterObj& extension,
               TFileSizeFilterObj& size, TFileDateFilterObj& dates, TTextFileFilterObj& text) const;
  // The number of filters set (texts not empty and not "all", option boxes of the name and
  // path count with their text), for the filter button's caption.
  int CountFilters() const;
};

// Values and captions of the check-box lists of the file types and the text-file filters
// (the line-break captions end with the one of "unknown", which the caller adds).
inline constexpr const char* kFilterFileTypeValues =
    "audio,text,archive,video,document,executable,image,spreadsheet,sourcecode,font,website,playlist,other";
inline constexpr const char* kFilterEncodingValues =
    "us-ascii,utf-16le,ansi,utf-16be,utf-1,utf-32le,utf-7,utf-32be,utf-8,utf-ebcdic,gb18030";
inline constexpr const char* kFilterEncodingCaptions =
    "US-ASCII,UTF-16LE,ANSI,UTF-16BE,UTF-1,UTF-32LE,UTF-7,UTF-32BE,UTF-8,UTF-EBCDIC,GB18030";
inline constexpr const char* kFilterLineBreakValues = "crlf,ff,lf,nel,cr,ls,nl,ps,rnl,vt,unknown";
inline const std::string kFilterLineBreakCaptions =
    "CRLF (Windows/DOS)|FF (Form Feed)|LF (Unix/Mac)|NEL (Next Line)|CR (Classic Mac/C64)|LS (Line Separator)|"
    "NL (New Line)|PS (Paragraph Separator)|RNL (Require New Line)|VT (Vertical Tab)|";

// The eight option boxes of a name or path filter (match case, ignore diacritics, whole
// words at the beginning, at the end, starts, ends, total match, regex): their states for
// the options (whole words ticks both word boxes), and the options of their states (both
// word boxes give whole words, one of them a word start or end).
std::array<bool, 8> FilterOptionBoxStates(const TFileNameFilterOptions& options);
TFileNameFilterOptions FilterOptionsOfBoxes(const std::array<QCheckBox*, 8>& boxes);

// The column's captions, in English until its owner gives them in the interface language
// (the folder dialog's caption properties). "<X>" in the three term texts stands for the
// name of what is searched (StrName, StrFolderName), in StrAsX for "Inline Flags".
struct TFilterColumnTexts {
  std::string StrSearchSubDirs = "Search Subfolders";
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
  std::string StrFileSize = "File Size";
  std::string StrMatchCase = "Match Case";
  std::string StrOnlyWholeWords = "Only Whole Words";
  std::string StrBeginning = "Beginning";
  std::string StrEnd = "End";
  std::string StrXStarts = "<X> has to start with the Search Term";
  std::string StrXEnds = "<X> has to end with the Search Term";
  std::string StrXTotalMatch = "Total <X> has to match the Search Term";
  std::string StrIgnoreDiacritics = "Ignore Diacritics";
  std::string StrInterpretAsRegex = "Interpret as Regular Expression";
  std::string StrIncludeHiddenFilesAndFolders = "Include Hidden Files and Folders";
  std::string StrOnlyTextFiles = "Only Text Files";
  std::string StrOnlyBinaryFiles = "Only Binary Files";
  std::string StrAsX = "As <X>";
  std::string StrExample = "Example";
  std::string StrNameFilterDesc;       // hint of the name edit (none when empty)
  std::string StrPathFilterDesc;       // hint of the path edit
  std::string StrExtensionFilterDesc;  // hint of the extension edit
  std::string StrCreated = "Date Created";
  std::string StrModified = "Last Modified";
  std::string StrAccessed = "Last Accessed";
  std::string StrAudioFiles = "Audio Files";
  std::string StrTextFiles = "Text Files";
  std::string StrArchives = "Archives";
  std::string StrVideos = "Videos";
  std::string StrDocuments = "Documents";
  std::string StrImages = "Images";
  std::string StrFonts = "Fonts";
  std::string StrOthers = "Others";
  std::string StrActivateAll = "Activate all";
  std::string StrDeactivateAll = "Deactivate all";
  std::string StrActivateOnlyThisOption = "Activate only this option";
};

class TFilterColumn : public gui::TWinControl {
 public:
  TFilterColumn(TFolderDialogFilters& filters, QWidget* parent = nullptr, const TFilterColumnTexts& texts = {});

  enum TSection {
    secName,
    secExtension,
    secPath,
    secFolderLevel,
    secSize,
    secCreated,
    secModified,
    secAccessed,
    secOptions,
    secFormat,    // the extension section as a check-box list (shown instead of secExtension)
    secFileType,  // shown with ShowFilterFileType
    secEncoding,  // these three with ShowFilterTextFiles
    secBom,
    secLineBreak,
    kSectionCount
  };
  TCollapsiblePanel* Section(TSection section) const { return sections_[section]; }
  QLineEdit* NameEdit() const { return nameEdit_; }
  QLineEdit* PathEdit() const { return pathEdit_; }
  QLineEdit* PathLevelEdit() const { return pathLevel_; }
  QLineEdit* FolderLevelEdit() const { return folderLevel_; }
  QLineEdit* ExtensionEdit() const { return extension_; }
  // The eight option boxes of the name (path: false) section: match case, ignore
  // diacritics, whole words at the beginning, at the end, starts, ends, total match, regex.
  QCheckBox* OptionBox(bool path, int index) const { return (path ? pathBoxes_ : nameBoxes_)[index]; }
  TSizeEdit* SizeMin() const { return sizeMin_; }
  TSizeEdit* SizeMax() const { return sizeMax_; }
  TDateRangeEdit* DateEdit(int stamp) const { return dates_[stamp]; }
  QCheckBox* SubDirsBox() const { return subDirs_; }
  QCheckBox* HiddenBox() const { return hidden_; }
  QCheckBox* OnlyTextBox() const { return onlyText_; }
  QCheckBox* OnlyBinaryBox() const { return onlyBinary_; }
  // The check-box list of secFormat, secFileType, secEncoding, secBom or secLineBreak.
  TOptionsPanel* List(TSection section) const;

  // The popup menu of the name (path: false) section, and its preparation as when it opens
  // on a widget (an option box, or anything else of the section).
  enum TOptionMenuItem { omActivateAll = 1, omDeactivateAll, omActivateOnlyThis, omInlineFlags };
  QMenu* OptionMenu(bool path) const { return (path ? pathMenu_ : nameMenu_); }
  void PrepareOptionMenu(bool path, QWidget* openedOn);
  QAction* OptionMenuItem(bool path, TOptionMenuItem item) const;

  // Whether a shown section other than the name section is open (the dialog then starts
  // with the column expanded).
  bool AnyFilterSectionOpen() const;
  // The width the widest check-box grid needs, open or closed (the file types in three
  // columns side by side).
  int NeededWidth() const;

  // Sets the search-subfolders box without reporting it (the dialog's top box follows it).
  void SetSearchSubDirs(bool value);
  // The user changed the search-subfolders box.
  std::function<void(bool)> OnSearchSubDirsChange;

  // Empties every filter and checks every list box; search subfolders on, hidden files off,
  // only-text and only-binary to their defaults. Sections keep their open state.
  void Reset();

  // The height the sections need for a width: a scroll area around the column sizes it by
  // this and learns of every change (a section opened, closed or grown).
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FitLater();
  bool fitPending_ = false;
  void ReadBoxes(bool path);
  void BuildOptionMenu(bool path);
  void OptionMenuClick(bool path, TOptionMenuItem item);
  TOptionsPanel* AddList(TSection section, int columns, const std::string& checked, const std::string& values,
                         const std::string& captions, std::string TFolderDialogFilters::*field,
                         int fixedControlWidth = 0);
  TFolderDialogFilters& filters_;
  TFilterColumnTexts texts_;
  std::array<TCollapsiblePanel*, kSectionCount> sections_{};
  QLineEdit* nameEdit_;
  QLineEdit* pathEdit_;
  QLineEdit* pathLevel_;
  QLineEdit* folderLevel_;
  QLineEdit* extension_;
  std::array<QCheckBox*, 8> nameBoxes_{};
  std::array<QCheckBox*, 8> pathBoxes_{};
  TSizeEdit* sizeMin_;
  TSizeEdit* sizeMax_;
  std::array<TDateRangeEdit*, 3> dates_{};
  QCheckBox* subDirs_;
  QCheckBox* hidden_;
  QCheckBox* onlyText_;
  QCheckBox* onlyBinary_;
  std::array<TOptionsPanel*, kSectionCount> lists_{};
  QMenu* nameMenu_ = nullptr;
  QMenu* pathMenu_ = nullptr;
  QWidget* menuOpenedOn_ = nullptr;
};

}  // namespace orv
