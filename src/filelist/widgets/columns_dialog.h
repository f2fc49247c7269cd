// TFileListViewColumnsDialog: which columns of a file list are shown and in which order,
// how text columns sort and by which column the list sorts itself. The window is built by
// the first Execute and reused by later ones; closing it (any way) reads the controls back
// into the properties, which the caller applies only after OK (ShowFileListColumnsDialog).
//
// Lifetime: one call of ShowFileListColumnsDialog; the list outlives it. GUI thread.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>

#include "core/enums.h"
#include "filelist/file_list.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace orv {

class TIDComboBox;
class TVirtualListView;

class TFileListViewColumnsDialog {
 public:
  struct TColInfoRec {
    std::int32_t InfoIndex = 0;
    std::int32_t Index = 0;
    TFileListViewColumnType ColType = flvColNone;
    std::string Caption;
    std::string Category;
    bool Visible = false;
  };

  TFileListViewColumnsDialog(TFileListView& list, bool showColumns, bool showSortAlgo, bool showAutoSort,
                             QWidget* parent = nullptr);
  ~TFileListViewColumnsDialog();
  TFileListViewColumnsDialog(const TFileListViewColumnsDialog&) = delete;
  TFileListViewColumnsDialog& operator=(const TFileListViewColumnsDialog&) = delete;

  TFileListViewSortType SortType = flvSortTypeNatural;
  bool SortStable = true;
  bool SortIgnoreCase = true;
  bool SortIgnoreDiacritics = false;
  bool SortUmlautsToAlternative = false;
  bool SortSpaceCharsEnabled = false;
  std::string SortSpaceCharsText = "_-.,;";
  bool SortIgnorableWordsEnabled = false;
  std::string SortIgnorableWordsText = "the a an";
  TFileListViewColumnType AutoSortColumn = flvColNone;
  std::int32_t AutoSortIndex = 0;
  TSortingOrderType AutoSortOrder = soAscending;
  Qt::LayoutDirection BidiMode = Qt::LeftToRight;

  // Replaces the rows (one per element, in order).
  void SetColumns(const TFileListViewColumnVisInfoArray& columns);
  // The rows as they stand now: info index and tick.
  TFileListViewColumnVisInfoArray GetColumns() const;
  // Shows the window modally; QDialog::Accepted for OK.
  int Execute();

  // The window and its controls (made by the first Execute).
  QDialog* Window() const noexcept { return window_; }
  TVirtualListView* ColumnList() const noexcept { return columnList_; }
  TIDComboBox* AutoSortColumnBox() const noexcept { return autoColumn_; }
  TIDComboBox* AutoSortOrderBox() const noexcept { return autoOrder_; }
  QTabWidget* Pages() const noexcept { return pages_; }
  // Resets the controls of the tab shown to the defaults.
  void ResetShownTab();

  // Runs once the window is up, before its modal loop (tests drive it from here).
  static inline std::function<void(TFileListViewColumnsDialog& dialog)> OnShowing;

 private:
  void Build();
  void FillColumnList();
  void FillAutoSortColumns();
  void ReadBack();

  TFileListView& list_;
  QWidget* parent_;
  bool showColumns_, showSortAlgo_, showAutoSort_;
  std::vector<TColInfoRec> rows_;
  QDialog* window_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QWidget* columnsTab_ = nullptr;
  TVirtualListView* columnList_ = nullptr;
  QRadioButton* sortTypes_[4] = {};
  QCheckBox* stable_ = nullptr;
  QCheckBox* ignoreCase_ = nullptr;
  QCheckBox* ignoreDiacritics_ = nullptr;
  QCheckBox* ignoreWords_ = nullptr;
  QLineEdit* wordsEdit_ = nullptr;
  QCheckBox* spaceChars_ = nullptr;
  QLineEdit* spaceCharsEdit_ = nullptr;
  QCheckBox* umlauts_ = nullptr;
  TIDComboBox* autoColumn_ = nullptr;
  TIDComboBox* autoOrder_ = nullptr;
};

// Fills the dialog from the list, runs it and applies the result after OK (columns shown and
// their order, the sort options, the automatic sort, sorting at once by an active one).
// True after OK. widths: the header's current width per place of DisplayColumns (stored into
// the infos first); may be empty.
bool ShowFileListColumnsDialog(TFileListView& list, const TIntArray& widths, QWidget* parent = nullptr);

}  // namespace orv
