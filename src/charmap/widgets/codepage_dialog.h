// TCodePageDialogSpr: the searchable code page dialog. A plain object with the properties of
// its model (code page, filters, window layout); Execute builds the window anew, shows it
// modally and returns true for OK. The list reads the model's listed rows on demand; every
// filter control writes the model's state through its setters and re-runs ApplyFilters.
// GUI thread.
#pragma once

#include <QDialog>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <map>

#include "charmap/codepage_rows.h"

class QLabel;
class QLineEdit;
class QSplitter;
class QTableView;
class QCheckBox;
class QPushButton;
class QGroupBox;
class QMenu;
class QStyle;

namespace orv {

class TCharMap;
class CodePageListModel;

class TCodePageDialogWindow;

class TCodePageDialogSpr {
 public:
  explicit TCodePageDialogSpr(TCodePageFilter itemFilter = cpfAllCodePages);
  ~TCodePageDialogSpr();

  CodePageDialogModel& Model() noexcept { return model_; }
  bool RightToLeft = false;

  // Builds the window from the model's state, shows it modally, true when closed with OK.
  bool Execute();
  // Called with the built window just before it is shown (tests drive it from there).
  std::function<void(TCodePageDialogWindow&)> OnShowing;

 private:
  CodePageDialogModel model_;
  QPointer<TCodePageDialogWindow> window_;
};

class TCodePageDialogWindow : public QDialog {
 public:
  TCodePageDialogWindow(CodePageDialogModel& model, bool rightToLeft);
  ~TCodePageDialogWindow() override;

  QTableView* List() const noexcept { return list_; }
  QLabel* Heading() const noexcept { return heading_; }
  QLineEdit* NameEdit() const noexcept { return nameEdit_; }
  TCharMap* CharMap() const noexcept { return charMap_; }
  QGroupBox* CharMapSection() const noexcept { return charMapSection_; }
  // Selects the listed row (the user's click): the model's CodePage follows it.
  void SelectListedRow(int row);
  // Runs ApplyFilters and refreshes the list and the heading.
  void Refilter();
  // Sorts the list by a column as a click on its header does (a second click on the same
  // column reverses the order); the selected row stays selected.
  void SortByColumn(int column);
  // Clears every filter and the controls that show them.
  void ResetFilters();
  // The popup of the option grid that holds the widget (a box of it, or the grid itself),
  // prepared as when it opens there: "Activate only this option" shows only on a box.
  // Null for any other widget. Entries carry the tags below.
  QMenu* PrepareGridMenu(QWidget* openedOn);
  static constexpr int kGridMenuOnlyThis = 1;
  static constexpr int kGridMenuAll = 2;
  static constexpr int kGridMenuNone = 3;
  // The list's popup, prepared as when it opens on the list: null for an empty list. The
  // show-similar entries (tags kSimilarFamily ... kSimilarRanges) show only while one row is
  // selected (kSimilarRanges only when that row has ranges); the copy entry carries
  // kListMenuCopy and names one or all code pages.
  QMenu* PrepareListMenu();
  static constexpr int kListMenuCopy = 200;
  // The yes and no fields of the supported characters.
  QLineEdit* YesEdit() const noexcept { return yesEdit_; }
  QLineEdit* NoEdit() const noexcept { return noEdit_; }

 protected:
  void done(int result) override;
  void showEvent(QShowEvent* event) override;
  // Tab in reading order, mirrored with the dialog.
  bool focusNextPrevChild(bool next) override;

 private:
  void BuildList(QWidget* side);
  void BuildSections(QWidget* side);
  QGroupBox* Section(QWidget* parent, const std::string& caption);
  void RowSelected();
  void ListMenu(const QPoint& point);
  // Narrows one filter to the selected row's class and shows it in that filter's section.
  void ShowSimilar(int tag);

  CodePageDialogModel& model_;
  CodePageListModel* listModel_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QTableView* list_ = nullptr;
  QLabel* heading_ = nullptr;
  QPushButton* ok_ = nullptr;
  QLineEdit* nameEdit_ = nullptr;
  QLineEdit* regionEdit_ = nullptr;
  QLineEdit* charSearch_ = nullptr;
  QLineEdit* yesEdit_ = nullptr;
  QLineEdit* noEdit_ = nullptr;
  QStyle* sectionStyle_ = nullptr;
  std::vector<QMenu*> gridMenus_;
  QMenu* listMenu_ = nullptr;
  // By show-similar tag: opens the filter's section and shows the model's state in it.
  std::map<int, std::function<void()>> showFilter_;
  QLabel* charInfo_ = nullptr;
  QGroupBox* charMapSection_ = nullptr;
  TCharMap* charMap_ = nullptr;
  // The column the user sorted by (-1: the order of the filters) and its direction.
  int sortColumn_ = -1;
  bool sortAscending_ = true;
  std::vector<QCheckBox*> resetChecks_;
  std::vector<std::function<void()>> resetters_;
};

}  // namespace orv
