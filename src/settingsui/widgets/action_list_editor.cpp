/*
 * Implements the action list editor window and the table model behind its rows. Execute loads a
 * list by its type and fills the view chosen. From then on only the view on show holds the current
 * content: SetDialogMode converts it when the view changes, and Content reads it back for
 * SaveActionList. Menu items, buttons and the rows' popup pass through Command by tag, and
 * closeEvent asks about unsaved changes before the window goes. The model keeps references to the
 * window's rows_ and list_, so code that adds or removes rows must reset the model afterwards.
 */
#include "settingsui/widgets/action_list_editor.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>
#include <filesystem>
#include <system_error>

#include "controls/advanced_edit.h"
#include "controls/advanced_memo.h"
#include "controls/dialogs.h"
#include "controls/monospace.h"
#include "core/paths.h"
#include "core/textshape.h"
#include "i18n/lang.h"
#include "i18n/languages.h"
#include "platform/gui/application.h"
#include "platform/gui/canvas.h"
#include "settingsui/widgets/action_chooser.h"
#include "settingsui/widgets/memo_dialog.h"
#include "textfiles/textfile.h"

namespace orv {

namespace {

// The options column of the action rows (the letters such as "-cw").
constexpr int kActionRowsModelOptionsColumn = 4;

// The error_code overload makes a path that cannot be examined count as absent instead of
// throwing; a directory also gives false.
bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Cells hold list syntax (keywords, "1:ALL", "-cd"): written left to right also in a
// mirrored view, where they are aligned to the right.
class TLeftToRightCells : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->direction == Qt::RightToLeft) {
      // Set after the base call, which fills displayAlignment itself and would overwrite a value
      // set earlier. Views laid out left to right keep what the base chose.
      option->direction = Qt::LeftToRight;
      option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
  }
};

// Caption ids in column order. Columns 2 and 3 share one id because headerData tells them apart
// with a trailing number.
constexpr std::int32_t kColumnTextIds[kActionRowCells] = {878, 903, 899, 899, 27};

}  // namespace

// ---- rows model

TActionRowsModel::TActionRowsModel(TActionRows& rows, const TBaseActionList*& list, QObject* parent)
    : QAbstractTableModel(parent), rows_(rows), list_(list) {}

// The table is flat, so a valid parent has no rows. The count is read live from rows_, which
// changes outside the model, so the view learns of added or removed rows only through Reset.
int TActionRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_.Count();
}
int TActionRowsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kActionRowCells;
}

QVariant TActionRowsModel::data(const QModelIndex& index, int role) const {
  // The row is checked against the live count because a view can still hold an index from before
  // rows_ shrank.
  if (!index.isValid() || index.row() >= rows_.Count() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  const std::string& cell =
      rows_.Rows[static_cast<std::size_t>(index.row())].Cells[static_cast<std::size_t>(index.column())];
  // Option letters read left to right also in a right-to-left list ("-cw", not "cw-"):
  // between left-to-right marks (U+200E) the dash keeps its place before the letters.
  if (role == Qt::DisplayRole && index.column() == kActionRowsModelOptionsColumn && !cell.empty())
    return gui::ToQ("\xE2\x80\x8E" + cell + "\xE2\x80\x8E");
  // The edit role comes here for the options column too. With the marks added, an editor would
  // hand them back through setData and they would end up in the stored cell.
  return gui::ToQ(cell);
}

// Column 1 takes its caption from ScopeCaption when that is set, so it can follow the owner's
// context; the other columns use their fixed ids. The numbers are added after translation, giving
// the shared caption once with 1 and once with 2.
QVariant TActionRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kActionRowCells) return {};
  std::string caption = section == 1 && ScopeCaption ? ScopeCaption() : Lang(kColumnTextIds[section]);
  if (section == 2) caption += " 1";
  if (section == 3) caption += " 2";
  return gui::ToQ(caption);
}

// Decides cell by cell what can be edited, from the definition of the row's action. The keyword in
// column 0 stays read-only, and so does the whole row when its Id is outside the definitions or no
// list is set. A parameter cell opens only if the action has that parameter, the options cell only
// if it has at least one option to count.
Qt::ItemFlags TActionRowsModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (!index.isValid() || list_ == nullptr || index.row() >= rows_.Count()) return f;
  const TActionRow& row = rows_.Rows[static_cast<std::size_t>(index.row())];
  if (row.Id < 0 || row.Id >= list_->ActionDefinitionsCount()) return f;
  const TActionListActionDefinition& d = list_->ActionDefinitions()[static_cast<std::size_t>(row.Id)];
  bool editable = false;
  switch (index.column()) {
    case 1:
      editable = d.ScopeType != alScopeTypeAll && d.ScopeType != alScopeTypeComment;
      break;
    case 2:
      editable = d.Param1Type != alParamTypeNone;
      break;
    case 3:
      editable = d.Param2Type != alParamTypeNone;
      break;
    case 4:
      editable = TBaseActionList::CountOptionTypes(d.OptionTypes, true, true) > 0;
      break;
    default:
      break;
  }
  return editable ? f | Qt::ItemIsEditable : f;
}

bool TActionRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // The flags check also guards the code below: an editable index is valid, list_ is set and
  // row.Id lies within the definitions, so the lookups need no checks of their own. Loosening
  // flags would remove that protection.
  if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
  TActionRow& row = rows_.Rows[static_cast<std::size_t>(index.row())];
  std::string& cell = row.Cells[static_cast<std::size_t>(index.column())];
  const std::string text = value.toString().toStdString();
  // An unchanged text ends here, before OnCellEdited, so opening a cell and leaving it as it was
  // does not mark the list modified.
  if (cell == text) return false;
  // A parameter with a value list takes one of its values: the text form could not carry
  // any other (a line without one reads as the first value and the text after it).
  const TActionListActionDefinition& d = list_->ActionDefinitions()[static_cast<std::size_t>(row.Id)];
  // Scope and options cells get alParamTypeNone and so skip the value check; it applies to columns
  // 2 and 3 alone.
  const TActionListParamType type = index.column() == 2 ? d.Param1Type : index.column() == 3 ? d.Param2Type : alParamTypeNone;
  if (type == alParamTypeOptions && list_->IndexOfParamValue(row.Id, text) < 0) return false;
  cell = text;
  Q_EMIT dataChanged(index, index);
  if (OnCellEdited) OnCellEdited();
  return true;
}

// Makes attached views read everything again, which also clears their selection and current cell.
// Where only cell texts changed, dataChanged is used instead to keep the selection.
void TActionRowsModel::Reset() {
  beginResetModel();
  endResetModel();
}

// ---- window

TSettingsContainerActionListEditorSpr::TSettingsContainerActionListEditorSpr(QWidget* mainForm)
    : QWidget(mainForm, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint),
      mainForm_(mainForm) {
  // Closing destroys the window, so whoever keeps a pointer to it must hold a guarded one such as
  // QPointer.
  setAttribute(Qt::WA_DeleteOnClose);
  setMinimumSize(550, 350);
  resize(1100, 700);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  auto* menuBar = new QMenuBar(this);
  outer->setMenuBar(menuBar);
  QMenu* file = menuBar->addMenu(QString());
  fileMenu_ = file->menuAction();
  save_ = file->addAction(QString(), this, [this] { Command(10); });
  save_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  saveAsNew_ = file->addAction(QString(), this, [this] { Command(11); });
  saveAsNew_->setVisible(false);
  file->addSeparator();
  close_ = file->addAction(QString(), this, [this] { Command(14); });
  close_->setShortcut(QKeySequence(Qt::Key_Escape));
  close_->setShortcutContext(Qt::WindowShortcut);
  // Added to the window as well as to the menu, so that the Escape shortcut belongs to the window
  // itself and does not hang on the menu alone.
  addAction(close_);
  QMenu* view = menuBar->addMenu(QString());
  viewMenu_ = view->menuAction();
  viewList_ = view->addAction(QString(), this, [this] { Command(30); });
  viewList_->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L));
  viewText_ = view->addAction(QString(), this, [this] { Command(31); });
  viewText_->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T));

  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setChildrenCollapsible(false);
  outer->addWidget(splitter_, 1);

  // Left: name and the inputs of one action.
  auto* left = new QWidget(splitter_);
  left->setMinimumWidth(200);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(10, 10, 8, 0);
  leftLayout->setSpacing(10);
  nameGroup_ = new QGroupBox(left);
  auto* nameLayout = new QVBoxLayout(nameGroup_);
  nameLayout->setContentsMargins(5, 5, 0, 0);
  nameEdit_ = new TAdvancedEdit(nameGroup_);
  nameLayout->addWidget(nameEdit_);
  leftLayout->addWidget(nameGroup_);
  actionGroup_ = new QGroupBox(left);
  auto* actionLayout = new QVBoxLayout(actionGroup_);
  actionLayout->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(actionGroup_);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* inner = new QWidget(scroll);
  auto* innerLayout = new QVBoxLayout(inner);
  innerLayout->setContentsMargins(5, 0, 0, 0);
  chooser_ = new TActionChooser(inner);
  panel_ = new TActionPanel(inner);
  innerLayout->addWidget(chooser_);
  innerLayout->addWidget(panel_);
  auto* addStrip = new QHBoxLayout;
  add_ = new QPushButton(inner);
  update_ = new QPushButton(inner);
  update_->setVisible(false);
  addStrip->addWidget(add_);
  addStrip->addSpacing(20);
  addStrip->addWidget(update_);
  addStrip->addStretch(1);
  innerLayout->addLayout(addStrip);
  innerLayout->addStretch(1);
  scroll->setWidget(inner);
  actionLayout->addWidget(scroll);
  leftLayout->addWidget(actionGroup_, 1);
  splitter_->addWidget(left);

  // Right: the list as rows or text.
  auto* right = new QWidget(splitter_);
  right->setMinimumWidth(300);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(8, 5, 10, 0);
  auto* tabStrip = new QHBoxLayout;
  tabCaption_ = new QLabel(right);
  tabs_ = new QTabBar(right);
  tabs_->addTab(QString());
  tabs_->addTab(QString());
  tabs_->setDrawBase(false);
  tabCaption_->setBuddy(tabs_);
  tabStrip->addWidget(tabCaption_);
  tabStrip->addWidget(tabs_);
  tabStrip->addStretch(1);
  rightLayout->addLayout(tabStrip);
  pages_ = new QStackedWidget(right);
  table_ = new QTableView(pages_);
  // The model is bound to the members, not to their present values: the list that Execute stores
  // in list_ later reaches it without a new model.
  model_ = new TActionRowsModel(rows_, list_, this);
  table_->setModel(model_);
  table_->setItemDelegate(new TLeftToRightCells(table_));
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->setContextMenuPolicy(Qt::CustomContextMenu);
  const int widths[kActionRowCells] = {130, 140, 175, 175, 80};
  for (int c = 0; c < kActionRowCells; ++c) table_->setColumnWidth(c, widths[c]);
  table_->horizontalHeader()->setStretchLastSection(true);
  memo_ = new TAdvancedMemo(pages_);
  memo_->setFont(QFont(gui::ToQ(GetMonospaceFontName("Monospace"))));
  pages_->addWidget(table_);
  pages_->addWidget(memo_);
  rightLayout->addWidget(pages_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 7, 0, 10);
  buttons->addStretch(1);
  saveButton_ = new QPushButton(right);
  discardButton_ = new QPushButton(right);
  buttons->addWidget(saveButton_);
  buttons->addSpacing(5);
  buttons->addWidget(discardButton_);
  rightLayout->addLayout(buttons);
  splitter_->addWidget(right);
  splitter_->setStretchFactor(1, 1);
  for (QPushButton* b : {add_, update_, saveButton_, discardButton_}) {
    b->setMinimumWidth(100);
    b->setAutoDefault(false);
  }

  connect(add_, &QPushButton::clicked, this, [this] { Command(20); });
  connect(update_, &QPushButton::clicked, this, [this] { Command(21); });
  connect(saveButton_, &QPushButton::clicked, this, [this] { Command(10); });
  connect(discardButton_, &QPushButton::clicked, this, [this] { Command(12); });
  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { SetDialogMode(index); });
  // textEdited fires for typing only, so the setText calls in Execute do not count as a change.
  // The memo's textChanged also fires for text set by code, which is why loading goes through
  // SetMemoText and loading_.
  connect(nameEdit_, &QLineEdit::textEdited, this, [this] { SetModified(); });
  connect(memo_, &QPlainTextEdit::textChanged, this, [this] { SetModified(); });
  model_->OnCellEdited = [this] { SetModified(); };
  // Choosing another action turns the inputs into a new action: the link to the edited row is
  // dropped and Update hidden, so the new choice cannot overwrite that row.
  chooser_->OnChange = [this](std::int32_t action) {
    panel_->SetActionType(action);
    editedRowTag_ = -1;
    update_->setVisible(false);
  };
  connect(table_, &QTableView::clicked, this, [this](const QModelIndex& index) { EditRow(index.row()); });
  connect(table_, &QTableView::customContextMenuRequested, this, [this](const QPoint& pos) {
    if (QMenu* menu = BuildRowsPopup()) {
      // A new popup is built for each request, so it has to delete itself on closing; otherwise
      // they would pile up as children of the window.
      menu->setAttribute(Qt::WA_DeleteOnClose);
      menu->popup(table_->viewport()->mapToGlobal(pos));
    }
  });
}

// Loads the list and shows the window. The meaning of text depends on listType: for kTypeDefault
// it is the list's content, for a file its full path, and for kTypeNew it is not used. A path with
// no file behind it opens as an empty list. The visibility of the name group and of saveAsNew_ is
// set only for the default list and otherwise stays as the constructor left it.
void TSettingsContainerActionListEditorSpr::Execute(std::int32_t registrationIndex, std::int32_t controlIndex,
                                                    const TBaseActionList* list, const std::string& folder,
                                                    const std::string& extension, std::int32_t listType,
                                                    const std::string& text,
                                                    const TSettingsContainerActionListDialogSizeRec& lastSize,
                                                    std::int32_t mode, std::int32_t view) {
  registrationIndex_ = registrationIndex;
  controlIndex_ = controlIndex;
  list_ = list;
  // Text is parsed with this window's own copy, while definitions are looked up through the shared
  // const list, which must outlive the window.
  if (list != nullptr) parseList_ = *list;
  folder_ = folder;
  // SaveActionList joins folder, name and extension directly, so the separator must be there:
  // "/lists" becomes "/lists/", and the name "a" with extension "al" gives "/lists/a.al".
  if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
  extension_ = extension;
  listType_ = listType;
  mode_ = mode;
  listFile_.clear();
  loading_ = true;
  // Only 0 (rows) and 1 (text) exist; any other value, such as -1 or 2, falls back to the rows.
  view_ = view >= 2 || view < 0 ? 0 : view;
  {
    const QSignalBlocker block(tabs_);
    tabs_->setCurrentIndex(view_);
  }
  pages_->setCurrentIndex(view_);
  SetLanguage();
  std::string content;
  if (listType == kTypeNew) {
    new_ = true;
    nameEdit_->setText(gui::ToQ(Lang(883)));
  } else if (listType == kTypeDefault) {
    new_ = false;
    nameEdit_->setText(QStringLiteral("default"));
    content = text;
    nameGroup_->setVisible(false);
    saveAsNew_->setVisible(true);
  } else {
    new_ = false;
    listFile_ = text;
    nameEdit_->setText(gui::ToQ(ExtractFileNameNoExt(text)));
    if (FileExists(text)) content = LoadTextFile(text);
  }
  rows_.Clear();
  if (view_ == 0) {
    if (list != nullptr) LoadActionListRows(rows_, parseList_, content, true);
    model_->Reset();
  } else {
    SetMemoText(content);
  }
  // Cleared after the content is in, so that nothing done while loading leaves the new window
  // marked as changed.
  modified_ = false;
  loading_ = false;
  // SetLanguage already set a caption above, but before new_ and listFile_ were known for this
  // list, so it is built again.
  UpdateCaption();
  chooser_->SetActionList(list, mode);
  panel_->SetActionList(list, mode, chooser_->SelectedAction());
  if (lastSize.Valid)
    setGeometry(lastSize.Left, lastSize.Top, lastSize.Width, lastSize.Height);
  else
    CenterOnMainForm(this, mainForm_);
  show();
  // Measured after show, because the layout gives the splitter its real width only then. The
  // stored ratio is in ten-thousandths: with 3421 and a width of 1100 the left side gets 1100 *
  // 3421 / 10000 = 376 pixels. Without a stored ratio the left side gets 375 and the right side
  // the rest, at least 300.
  const int total = splitter_->width();
  if (lastSize.Valid && lastSize.SplitterRatio > 0 && total > 0) {
    const int leftWidth = static_cast<int>(static_cast<std::int64_t>(total) * lastSize.SplitterRatio / 10000);
    splitter_->setSizes({leftWidth, total - leftWidth});
  } else {
    splitter_->setSizes({375, std::max(total - 375, 300)});
  }
}

// Puts text into the memo as loaded content, not as an edit. The former flag is restored instead
// of cleared, because Execute and SetDialogMode call this in the middle of their own loading and
// still need it set.
void TSettingsContainerActionListEditorSpr::SetMemoText(const std::string& text) {
  const bool wasLoading = loading_;
  loading_ = true;
  memo_->setPlainText(gui::ToQ(text));
  loading_ = wasLoading;
}

void TSettingsContainerActionListEditorSpr::UpdateCaption() {
  std::string caption;
  if (new_)
    caption = Lang(883);
  else if (!listFile_.empty())
    caption = Lang(885) + ": " + ExtractFileNameNoExt(listFile_);
  else
    caption = Lang(881);
  setWindowTitle(gui::ToQ(caption));
}

void TSettingsContainerActionListEditorSpr::SetLanguage() {
  setLayoutDirection(IsRightToLeftLanguage(CurrentLanguageId()) ? Qt::RightToLeft : Qt::LeftToRight);
  UpdateCaption();
  fileMenu_->setText(gui::ToQ(Lang(10)));
  save_->setText(gui::ToQ(Lang(253)));
  saveAsNew_->setText(gui::ToQ(Lang(884)));
  close_->setText(gui::ToQ(Lang(279)));
  viewMenu_->setText(gui::ToQ(Lang(175)));
  viewList_->setText(gui::ToQ(Lang(315)));
  viewText_->setText(gui::ToQ(Lang(737)));
  nameGroup_->setTitle(gui::ToQ(Lang(887)));
  actionGroup_->setTitle(gui::ToQ(Lang(897)));
  add_->setText(gui::ToQ(Lang(680)));
  update_->setText(gui::ToQ(Lang(37)));
  tabCaption_->setText(gui::ToQ(Lang(880)));
  // The rows and the text are heard as the strip reads: "Actions as List", "Actions as Text".
  gui::NameField(table_, gui::ToQ(Lang(880) + " " + Lang(315)));
  gui::NameField(memo_, gui::ToQ(Lang(880) + " " + Lang(737)));
  tabs_->setTabText(0, gui::ToQ(Lang(315)));
  tabs_->setTabText(1, gui::ToQ(Lang(737)));
  saveButton_->setText(gui::ToQ(Lang(253)));
  discardButton_->setText(gui::ToQ(Lang(80)));
  model_->HeaderChanged();
  // The scope cells of some actions hold a text in the interface language, so they are rewritten
  // after a language change. An empty FixedScopeText means the scope is the user's own and stays.
  // In the text view there is nothing to do, since the rows are parsed anew when that view is
  // left.
  if (view_ == 0 && list_ != nullptr) {
    for (TActionRow& row : rows_.Rows) {
      if (row.Id < 0 || row.Id >= list_->ActionDefinitionsCount()) continue;
      const std::string fixed = FixedScopeText(list_->ActionDefinitions()[static_cast<std::size_t>(row.Id)]);
      if (!fixed.empty()) row.Cells[1] = fixed;
    }
    if (rows_.Count() > 0) Q_EMIT model_->dataChanged(model_->index(0, 1), model_->index(rows_.Count() - 1, 1));
  }
  chooser_->SetLanguage();
  panel_->SetLanguage();
}

// Copies the view's selection into the rows' Selected flags, which the row functions work from.
// The flags are not kept up to date by themselves, so this has to run before each operation that
// depends on the selection.
void TSettingsContainerActionListEditorSpr::SyncSelection() {
  for (TActionRow& row : rows_.Rows) row.Selected = false;
  const QItemSelectionModel* selection = table_->selectionModel();
  if (selection == nullptr) return;
  for (const QModelIndex& index : selection->selectedRows())
    if (index.row() < rows_.Count()) rows_.Rows[static_cast<std::size_t>(index.row())].Selected = true;
}

void TSettingsContainerActionListEditorSpr::EditRow(std::int32_t index) {
  if (list_ == nullptr || index < 0 || index >= rows_.Count()) return;
  const TActionRow& row = rows_.Rows[static_cast<std::size_t>(index)];
  // The tag is remembered, not the index: deleting a row above moves the index but leaves the tag
  // with its row.
  editedRowTag_ = row.Tag;
  const std::int32_t action = list_->IndexOfKeyword(row.Cells[0]);
  if (action < 0) return;
  chooser_->SetSelectedAction(action);
  panel_->SetValues(action, row.Cells[1], row.Cells[2], row.Cells[3], row.Cells[4]);
  update_->setVisible(true);
}

// Keeps the inputs in step with the edited row after a command. With reload they are filled again
// from the row; without it the call only checks that the row still exists, and the inputs keep
// what the user has typed.
void TSettingsContainerActionListEditorSpr::ReloadEditedRow(bool reload) {
  if (editedRowTag_ < 0) return;
  for (std::int32_t i = 0; i < rows_.Count(); ++i)
    if (rows_.Rows[static_cast<std::size_t>(i)].Tag == editedRowTag_) {
      if (reload) EditRow(i);
      return;
    }
  // The edited row is gone: the inputs make a new action again.
  editedRowTag_ = -1;
  update_->setVisible(false);
}

// Carries the inputs into the view on show. Among the rows, -1 adds a new one and a row's tag
// replaces that row; in the text view the action is appended and the tag plays no part. If the
// panel reports failure, neither the view nor the modified state changes.
void TSettingsContainerActionListEditorSpr::ApplyInputs(std::int32_t rowTag) {
  if (list_ == nullptr) return;
  if (view_ == 0) {
    if (!panel_->UpdateRow(rows_, rowTag)) return;
    model_->Reset();
  } else {
    std::string text = memo_->toPlainText().toStdString();
    if (!panel_->AppendToText(text)) return;
    memo_->setPlainText(gui::ToQ(text));
  }
  modified_ = true;
}

std::string TSettingsContainerActionListEditorSpr::Content() const {
  if (view_ == 0) return list_ == nullptr ? std::string() : ActionListRowsToText(rows_, *list_, false);
  // toPlainText separates lines with a bare line feed, so the line ends are converted for storing.
  return ActionListTextWithCrLf(memo_->toPlainText().toStdString());
}

// Converts the content from the view being left to the one requested. The early return also stops
// the loop through the tab strip: a click arrives here from currentChanged, while a menu command
// has to move the tab itself.
void TSettingsContainerActionListEditorSpr::SetDialogMode(std::int32_t view) {
  if (view == view_ || view < 0 || view > 1) return;
  // Converting between the views is not an edit, so the state from before is put back at the end,
  // whatever the loading did to it.
  const bool modified = modified_;
  loading_ = true;
  if (view == 0) {
    LoadActionListRows(rows_, parseList_, memo_->toPlainText().toStdString(), true);
    model_->Reset();
  } else {
    SyncSelection();
    SetMemoText(list_ == nullptr ? std::string() : ActionListRowsToText(rows_, *list_, false));
    // The text view has no row to update, and going back parses new rows, so the link to the
    // edited row ends here.
    update_->setVisible(false);
    editedRowTag_ = -1;
  }
  view_ = view;
  {
    const QSignalBlocker block(tabs_);
    tabs_->setCurrentIndex(view);
  }
  pages_->setCurrentIndex(view);
  loading_ = false;
  modified_ = modified;
  if (OnSettingsChange) OnSettingsChange(this, controlIndex_);
}

// Stores the content and returns false if the user cancels or something fails, which closeEvent
// uses to stay open. All questions come before the first write, so cancelling leaves the files as
// they were. The default list skips name and file handling and is handed to
// OnDefaultActionListChange.
bool TSettingsContainerActionListEditorSpr::SaveActionList() {
  std::string target;
  bool rename = false;
  if (listType_ == kTypeNew || listType_ == kTypeFile) {
    const std::string name = nameEdit_->text().toStdString();
    if (name.empty()) {
      MessageForm(Lang(5), Lang(888), Lang(241));
      return false;
    }
    if (!IsValidFileName(name)) {
      MessageForm(Lang(5), Lang(201) + "\n" + InvalidFileNameCharsText(" "), Lang(241));
      return false;
    }
    target = folder_ + name + "." + extension_;
    // The paths are compared as text, so the one given to Execute must be spelled as folder, name
    // and extension are joined here. Changing "a" to "b" asks: Yes renames, so a.al is removed
    // after b.al is written; No writes b.al and keeps a.al; Cancel stores nothing.
    if (!listFile_.empty() && target != listFile_) {
      const std::int32_t answer =
          QuestionForm(Lang(2), Lang(889) + "\n\n" + Lang(890), Lang(729), Lang(884), Lang(249), "", false);
      if (answer == mrCancel) return false;  // also Escape
      rename = answer == mrYes;
    }
    // Asks before replacing a different list that already has this name. Saving a list to its own
    // file does not ask.
    if ((target != listFile_ || listFile_.empty()) && FileExists(target)) {
      if (QuestionForm(Lang(2), Lang(891) + "\n\n" + Lang(892), Lang(242), Lang(249), "", "", false) != mrYes)
        return false;
    }
  }
  const std::string content = Content();
  bool nameChanged = false;
  if (listType_ == kTypeNew || listType_ == kTypeFile) {
    // Written before the old file is removed, so a failed write during a rename still leaves the
    // list under its old name.
    if (!WriteTextFile(content, target, 65001, false, false, "?")) {
      MessageForm(Lang(8), Lang(219) + "\n\n" + target + "\n\n" + (FileExists(target) ? Lang(226) : Lang(221)),
                  Lang(241));
      return false;
    }
    std::string removedId;
    const std::string oldFile = listFile_;
    if (rename) {
      std::error_code ec;
      std::filesystem::remove(oldFile, ec);
      removedId = std::filesystem::path(oldFile).filename().string();
    }
    const std::string newId = std::filesystem::path(target).filename().string();
    // Also true when a new list is stored for the first time, because oldFile is empty then.
    nameChanged = target != oldFile;
    listFile_ = target;
    // A new list is a file list from now on, so the next save under the same name asks nothing.
    listType_ = kTypeFile;
    if (OnListFileStored) OnListFileStored(this, controlIndex_, newId, removedId);
  } else if (OnDefaultActionListChange) {
    OnDefaultActionListChange(this, controlIndex_, content);
  }
  modified_ = false;
  new_ = false;
  UpdateCaption();
  if (OnActionListChange) OnActionListChange(this, controlIndex_, nameChanged);
  return true;
}

void TSettingsContainerActionListEditorSpr::Command(std::int32_t tag) {
  // Cell changes keep the view's selection; removing rows resets it.
  const auto considerRows = [this](auto&& work, bool removesRows = false) {
    if (list_ == nullptr) return;
    // The work reads the Selected flags, so they are taken from the view first; the later reset
    // would clear the selection.
    SyncSelection();
    work();
    if (removesRows)
      model_->Reset();
    else if (rows_.Count() > 0)
      Q_EMIT model_->dataChanged(model_->index(0, 0), model_->index(rows_.Count() - 1, kActionRowCells - 1));
    modified_ = true;
    // The inputs show the edited row as it is now, so that Update never undoes the command;
    // removing other rows leaves the inputs as they are.
    ReloadEditedRow(!removesRows);
  };
  switch (tag) {
    case 10:
      (void)SaveActionList();
      // Turns the default list into a new file list with the same content. The name starts empty
      // and SaveActionList refuses an empty one, so the user has to choose it; with listFile_
      // cleared, no rename is offered.
      break;
    case 11:
      nameGroup_->setVisible(true);
      nameEdit_->clear();
      listType_ = kTypeFile;
      listFile_.clear();
      new_ = modified_ = true;
      UpdateCaption();
      saveAsNew_->setVisible(false);
      break;
    case 12:
      // Cleared before closing, so that closeEvent does not ask about the changes being discarded.
      modified_ = false;
      close();
      break;
    case 14:
      close();
      break;
    case 20:
      ApplyInputs(-1);
      break;
    case 21:
      ApplyInputs(editedRowTag_);
      break;
    case 30:
      SetDialogMode(0);
      break;
    case 31:
      SetDialogMode(1);
      break;
    case 40: {
      if (list_ == nullptr) break;
      SyncSelection();
      const std::string text = TrimSides(ActionListRowsToText(rows_, *list_, true), true, true);
      // An empty result leaves the clipboard's present content alone.
      if (!text.empty()) QApplication::clipboard()->setText(gui::ToQ(text));
      break;
    }
    case 41: {
      if (list_ == nullptr) break;
      const std::int32_t before = rows_.Count();
      LoadActionListRows(rows_, parseList_, QApplication::clipboard()->text().toStdString(), false);
      model_->Reset();
      // A clipboard text that yields no rows leaves the count as it was, and then the list does
      // not count as changed.
      if (rows_.Count() != before) modified_ = true;
      break;
    }
    case 50:
      considerRows([this] { rows_.DeleteSelected(); }, true);
      break;
    case 51:
      considerRows([this] { rows_.DeleteUnselected(); }, true);
      break;
    case 52:
      considerRows([this] { rows_.Clear(); }, true);
      break;
    case 60:
      considerRows([this] { (void)SwapActionListRowParams(rows_, *list_); });
      break;
    default:
      // Option commands carry their position in EditorOptionOrder: 103 adds the option at index 3,
      // 123 removes it. The two ranges start 20 apart, so kActionListOptionLetterCount must not
      // exceed 20 or they would overlap.
      if (tag >= 100 && tag < 100 + kActionListOptionLetterCount) {
        const TActionListOptionType type = EditorOptionOrder()[static_cast<std::size_t>(tag - 100)];
        considerRows([this, type] { AddActionListRowOption(rows_, *list_, type); });
      } else if (tag >= 120 && tag < 120 + kActionListOptionLetterCount) {
        const TActionListOptionType type = EditorOptionOrder()[static_cast<std::size_t>(tag - 120)];
        considerRows([this, type] { RemoveActionListRowOption(rows_, *list_, type); });
      }
      break;
  }
}

// Builds the menu from the present selection, rows and clipboard, and returns null when there
// would be nothing to offer. The caller owns showing and deleting it. Each entry's tag goes back
// to Command, so the numbers here must match its cases.
QMenu* TSettingsContainerActionListEditorSpr::BuildRowsPopup() {
  if (list_ == nullptr) return nullptr;
  SyncSelection();
  const bool selected = rows_.HasSelection();
  const bool clipboardText = !QApplication::clipboard()->text().isEmpty();
  if (rows_.Count() == 0 && !selected && !clipboardText) return nullptr;
  auto* menu = new QMenu(this);
  const auto add = [this, menu](const std::string& text, std::int32_t tag) {
    QAction* action = menu->addAction(gui::ToQ(text), this, [this, tag] { Command(tag); });
    action->setData(tag);
  };
  if (selected) add(Lang(42), 40);
  if (clipboardText) add(Lang(43), 41);
  menu->addSeparator();
  if (ActionListRowsCanSwapParams(rows_, *list_)) add(Lang(900), 60);
  const TActionRowOptionMasks masks = GetActionListRowOptionMasks(rows_, *list_, true);
  for (std::int32_t i = 0; i < kActionListOptionLetterCount; ++i) {
    const TActionListOptionType type = EditorOptionOrder()[static_cast<std::size_t>(i)];
    if (HasOption(masks.CanAdd, type)) add(OptionMenuEntry(901, type, false), 100 + i);
  }
  for (std::int32_t i = 0; i < kActionListOptionLetterCount; ++i) {
    const TActionListOptionType type = EditorOptionOrder()[static_cast<std::size_t>(i)];
    if (HasOption(masks.CanRemove, type)) add(OptionMenuEntry(902, type, false), 120 + i);
  }
  menu->addSeparator();
  // With every row selected these two would only repeat "all" or do nothing, so they appear for a
  // partial selection only.
  if (selected && !rows_.AllSelected()) {
    add(Lang(60), 50);
    add(Lang(63), 51);
  }
  if (rows_.Count() > 0) add(Lang(58), 52);
  // Separators at the ends or next to each other.
  QAction* last = nullptr;
  // last is the latest action still visible. A separator is hidden if nothing visible precedes it
  // or if last is a separator too, so two in a row leave one; a separator left at the end is
  // hidden after the loop.
  for (QAction* a : menu->actions()) {
    if (a->isSeparator() && (last == nullptr || last->isSeparator())) a->setVisible(false);
    if (a->isVisible()) last = a;
  }
  if (last != nullptr && last->isSeparator()) last->setVisible(false);
  return menu;
}

void TSettingsContainerActionListEditorSpr::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
    Command(14);
  else
    QWidget::keyPressEvent(event);
}

// No discards the changes and closes, while Yes closes only if saving succeeds. Once a close has
// been accepted, closing_ prevents the question from being asked again.
void TSettingsContainerActionListEditorSpr::closeEvent(QCloseEvent* event) {
  if (modified_ && !closing_) {
    const std::int32_t answer =
        QuestionForm(Lang(2), new_ ? Lang(894) : Lang(893), Lang(78), Lang(80), Lang(249), "", false);
    // Cancel (also Escape) keeps the window open with its changes.
    if (answer == mrCancel || (answer == mrYes && !SaveActionList())) {
      event->ignore();
      return;
    }
  }
  closing_ = true;
  TSettingsContainerActionListDialogSizeRec size;
  size.Valid = true;
  // Position and size are taken without the window frame, matching setGeometry in Execute, so the
  // window does not drift by the frame's size each time it is reopened.
  size.Top = geometry().top();
  size.Left = geometry().left();
  size.Height = height();
  size.Width = width();
  const QList<int> sizes = splitter_->sizes();
  const int total = sizes.value(0) + sizes.value(1);
  // The left share in ten-thousandths, rounded down: 375 of 1096 pixels gives 3421. The product is
  // formed in 64 bits so that it cannot overflow, and an empty splitter gives 0, which Execute
  // takes as no stored ratio.
  size.SplitterRatio =
      total > 0 ? static_cast<std::int32_t>(static_cast<std::int64_t>(sizes.value(0)) * 10000 / total) : 0;
  if (OnUnregister) OnUnregister(this, registrationIndex_, size);
  event->accept();
}

}  // namespace orv
