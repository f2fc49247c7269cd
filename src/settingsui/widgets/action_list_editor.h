// The window in which one action list is created, edited and stored: the default list kept
// with the settings, or a list file in the action-list folder. The left side holds the
// list's name and the inputs of one action; the right side shows the list as rows (a
// virtual table over TActionRows, no widget per row) or as its text.
//
// Saves write UTF-8 without a mark through the codec's atomic write; a renamed list's old
// file is removed only after the new one is written. The window deletes itself when
// closed, after OnUnregister. GUI thread.
#pragma once

#include <QAbstractTableModel>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "settingsui/action_list_rows.h"
#include "platform/gui/reading_order.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QTableView;

namespace orv {

class TAdvancedEdit;
class TActionChooser;
class TActionPanel;

// The rows of an action list as a table: five text columns read from the rows on demand.
class TActionRowsModel : public QAbstractTableModel {
 public:
  TActionRowsModel(TActionRows& rows, const TBaseActionList*& list, QObject* parent);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  // The rows changed as a whole.
  void Reset();
  void HeaderChanged() { Q_EMIT headerDataChanged(Qt::Horizontal, 0, kActionRowCells - 1); }
  std::function<void()> OnCellEdited;
  // The caption of the scope column; unset: text 903 ("Scope").
  std::function<std::string()> ScopeCaption;

 private:
  TActionRows& rows_;
  const TBaseActionList*& list_;
};

struct TSettingsContainerActionListDialogSizeRec {
  bool Valid = false;
  std::int32_t Top = 0, Left = 0, Height = 0, Width = 0;
  std::int32_t SplitterRatio = 0;  // ratio of the left side x 10000
};

class TSettingsContainerActionListEditorSpr : public gui::TReadingOrder<QWidget> {
 public:
  enum : std::int32_t { kTypeNew = 1, kTypeDefault = 2, kTypeFile = 3 };

  explicit TSettingsContainerActionListEditorSpr(QWidget* mainForm = nullptr);

  // folder: the action-list folder (created by the first save when missing); text: the
  // list's text (type 2) or the full path of its file (type 3).
  void Execute(std::int32_t registrationIndex, std::int32_t controlIndex, const TBaseActionList* list,
               const std::string& folder, const std::string& extension, std::int32_t listType, const std::string& text,
               const TSettingsContainerActionListDialogSizeRec& lastSize, std::int32_t mode, std::int32_t view);
  void SetLanguage();
  // Stores the list; whether it was stored.
  bool SaveActionList();
  void SetDialogMode(std::int32_t view);
  // Runs a command by its tag (menus, popup and buttons).
  void Command(std::int32_t tag);

  std::int32_t ActionListType() const noexcept { return listType_; }
  const std::string& ActionListFile() const noexcept { return listFile_; }
  std::int32_t DialogMode() const noexcept { return view_; }
  bool Modified() const noexcept { return modified_; }
  TActionRows& Rows() noexcept { return rows_; }
  TActionRowsModel* RowsModel() const noexcept { return model_; }
  QTableView* RowsView() const noexcept { return table_; }
  QPlainTextEdit* TextMemo() const noexcept { return memo_; }
  TAdvancedEdit* NameEdit() const noexcept { return nameEdit_; }
  TActionChooser* Chooser() const noexcept { return chooser_; }
  TActionPanel* Panel() const noexcept { return panel_; }
  QPushButton* UpdateButton() const noexcept { return update_; }
  QAction* SaveAsNewAction() const noexcept { return saveAsNew_; }
  // The popup of the rows as it would open now (null when it would not open).
  QMenu* BuildRowsPopup();
  // Copies the view's selection into the rows' selected flags.
  void SyncSelection();
  // Loads the row at the index into the inputs (the user selected it).
  void EditRow(std::int32_t index);
  // The tag of the row loaded into the inputs, -1 for none.
  std::int32_t EditedRowTag() const noexcept { return editedRowTag_; }

  std::function<void(TSettingsContainerActionListEditorSpr* Sender, std::int32_t AControlIndex,
                     bool AActionListNameChange)>
      OnActionListChange;
  std::function<void(TSettingsContainerActionListEditorSpr* Sender, std::int32_t AControlIndex)> OnSettingsChange;
  std::function<void(TSettingsContainerActionListEditorSpr* Sender, std::int32_t AControlIndex,
                     const std::string& AString)>
      OnDefaultActionListChange;
  // A list file was stored: its id (the file name in the folder) and, after a rename, the
  // id of the file removed (else empty).
  std::function<void(TSettingsContainerActionListEditorSpr* Sender, std::int32_t AControlIndex,
                     const std::string& ANewId, const std::string& ARemovedId)>
      OnListFileStored;
  std::function<void(TSettingsContainerActionListEditorSpr* Sender, std::int32_t AControlIndex,
                     const TSettingsContainerActionListDialogSizeRec& ALastSize)>
      OnUnregister;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // After a command on the rows: loads the edited row into the inputs again (reload), or
  // forgets it when it is gone.
  void ReloadEditedRow(bool reload);
  void SetModified() {
    if (!loading_) modified_ = true;
  }
  void UpdateCaption();
  void ApplyInputs(std::int32_t rowTag);
  std::string Content() const;
  void SetMemoText(const std::string& text);

  QWidget* mainForm_;
  std::int32_t listType_ = kTypeDefault;
  std::string listFile_;
  std::int32_t view_ = 0;
  std::int32_t registrationIndex_ = -1;
  std::int32_t controlIndex_ = -1;
  const TBaseActionList* list_ = nullptr;
  TBaseActionList parseList_;  // a copy of list_ that parses texts
  std::int32_t mode_ = 0;
  std::string folder_;
  std::string extension_ = "al";
  bool modified_ = false;
  bool new_ = true;
  bool loading_ = false;
  bool closing_ = false;
  std::int32_t editedRowTag_ = -1;
  TActionRows rows_;

  QAction* fileMenu_;
  QAction* save_;
  QAction* saveAsNew_;
  QAction* close_;
  QAction* viewMenu_;
  QAction* viewList_;
  QAction* viewText_;
  QSplitter* splitter_;
  QGroupBox* nameGroup_;
  TAdvancedEdit* nameEdit_;
  QGroupBox* actionGroup_;
  TActionChooser* chooser_;
  TActionPanel* panel_;
  QPushButton* add_;
  QPushButton* update_;
  QLabel* tabCaption_;
  QTabBar* tabs_;
  QStackedWidget* pages_;
  QTableView* table_;
  TActionRowsModel* model_;
  QPlainTextEdit* memo_;
  QPushButton* saveButton_;
  QPushButton* discardButton_;
};

}  // namespace orv
