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

#include "charmap/codepage_rows.h"

class QLabel;
class QLineEdit;
class QSplitter;
class QTableView;
class QCheckBox;
class QPushButton;
class QGroupBox;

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
  // Clears every filter and the controls that show them.
  void ResetFilters();

 protected:
  void done(int result) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildList(QWidget* side);
  void BuildSections(QWidget* side);
  QGroupBox* Section(QWidget* parent, const std::string& caption);
  void RowSelected();
  void ListMenu(const QPoint& point);

  CodePageDialogModel& model_;
  CodePageListModel* listModel_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QTableView* list_ = nullptr;
  QLabel* heading_ = nullptr;
  QPushButton* ok_ = nullptr;
  QLineEdit* nameEdit_ = nullptr;
  QLineEdit* regionEdit_ = nullptr;
  QLineEdit* charSearch_ = nullptr;
  QLabel* charInfo_ = nullptr;
  QGroupBox* charMapSection_ = nullptr;
  TCharMap* charMap_ = nullptr;
  std::vector<QCheckBox*> resetChecks_;
  std::vector<std::function<void()>> resetters_;
};

}  // namespace orv
