// The filter column of the folder selection dialog: collapsible sections for the name, the
// extension, the path, the folder levels, the size, the three dates and the search options.
// Every edit is written at once into a TFolderDialogFilters; the caller turns those texts
// and flags into its filter objects after OK (ApplyTo), through the objects' own setters.
//
// GUI thread. The filters object must outlive the column.
#pragma once

#include <array>
#include <string>

#include "filesearch/filter_terms.h"
#include "platform/gui/layout.h"

class QCheckBox;
class QLineEdit;

namespace orv {

class TCollapsiblePanel;
class TDateRangeEdit;
class TFileDateFilterObj;
class TFileExtensionFilterObj;
class TFileNameFilterObj;
class TFileSizeFilterObj;
class TSizeEdit;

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

  // Sets the filter objects from the texts, as a search from these keys would.
  void ApplyTo(TFileNameFilterObj& name, TFileNameFilterObj& path, TFileExtensionFilterObj& extension,
               TFileSizeFilterObj& size, TFileDateFilterObj& dates) const;
};

class TFilterColumn : public gui::TWinControl {
 public:
  TFilterColumn(TFolderDialogFilters& filters, QWidget* parent = nullptr);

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

  // Empties every filter; search sub-folders on, hidden files off.
  void Reset();

 private:
  void ReadBoxes(bool path);
  TFolderDialogFilters& filters_;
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
};

}  // namespace orv
