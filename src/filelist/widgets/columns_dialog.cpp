/*
 * Builds and runs a modal window with two tabs, one for the visibility and order of columns, one
 * for the sort rules and the automatic sort. Values travel in a circle: ShowFileListColumnsDialog
 * copies them from the list into the dialog's properties, Build puts them into controls, ReadBack
 * returns them to the properties when the window finishes, and the caller writes them to the list
 * after OK. The column rows are the exception, since GetColumns reads them straight from the list
 * view. The three show flags decide which controls exist, so code that touches the sort controls
 * tests the same flags first.
 */
#include "filelist/widgets/columns_dialog.h"

#include <QCheckBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "controls/id_combo_box.h"
#include "controls/virtual_list_view.h"
#include "platform/gui/application.h"
#include "platform/gui/canvas.h"
#include "platform/gui/reading_order.h"

namespace orv {

namespace {

QLabel* Heading(const std::string& text, QWidget* parent) {
  auto* label = new QLabel(gui::ToQ(text), parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

}  // namespace

TFileListViewColumnsDialog::TFileListViewColumnsDialog(TFileListView& list, bool showColumns, bool showSortAlgo,
                                                       bool showAutoSort, QWidget* parent)
    : list_(list),
      parent_(parent),
      showColumns_(showColumns),
      showSortAlgo_(showSortAlgo),
      showAutoSort_(showAutoSort) {}

// The controls are children of the window and go with it. If Execute was never called the pointer
// is null and nothing happens.
TFileListViewColumnsDialog::~TFileListViewColumnsDialog() {
  delete window_;
}

// Entries whose InfoIndex lies outside the list's column infos are dropped, so the rows can be
// fewer than the elements passed. Before Build the rows are just stored. With a window open, both
// the column list and the automatic sort choices are refilled, because both are made from these
// rows.
void TFileListViewColumnsDialog::SetColumns(const TFileListViewColumnVisInfoArray& columns) {
  rows_.clear();
  const auto& infos = list_.ColumnInfos();
  for (const TFileListViewColumnVisInfoRec& column : columns) {
    if (column.InfoIndex < 0 || column.InfoIndex >= static_cast<std::int32_t>(infos.size())) continue;
    const TFileListViewColumnInfo& info = infos[static_cast<std::size_t>(column.InfoIndex)];
    rows_.push_back({column.InfoIndex, info.Index, info.ColType, info.Caption, list_.GetColumnCategory(info.ColType),
                     column.Visible});
  }
  if (window_ != nullptr) {
    FillColumnList();
    FillAutoSortColumns();
  }
}

// Ticks and drags change the items of the list view and are not written back to rows_, so once the
// view exists it is the source. Before that the rows answer in the order SetColumns stored them.
TFileListViewColumnVisInfoArray TFileListViewColumnsDialog::GetColumns() const {
  TFileListViewColumnVisInfoArray columns;
  if (columnList_ == nullptr) {
    for (const TColInfoRec& row : rows_) columns.push_back({row.InfoIndex, row.Visible});
    return columns;
  }
  for (const TVirtualListViewItem& item : columnList_->VirtualItems) columns.push_back({item.ID, item.Checked});
  return columns;
}

// The info index becomes the item's ID, which GetColumns later hands back as the column's
// identity. Captions would not do for that, as two columns may share one.
void TFileListViewColumnsDialog::FillColumnList() {
  if (columnList_ == nullptr) return;
  columnList_->Clear();
  for (const TColInfoRec& row : rows_)
    columnList_->AddItemSixStringsChecked(row.Visible, row.InfoIndex, row.Caption, row.Category);
  columnList_->RefreshItemCount();
}

// The key to select is made from the AutoSortColumn and AutoSortIndex properties, then looked up
// among the new entries. The first entry, "none", switches automatic sorting off, and the
// numbering column is not offered.
void TFileListViewColumnsDialog::FillAutoSortColumns() {
  if (autoColumn_ == nullptr) return;
  const std::string selected = ColumnTypeToKey(AutoSortColumn, AutoSortIndex);
  autoColumn_->Clear();
  autoColumn_->AddItem(list_.StrRes.TxtInactive, "none", 0);
  for (const TColInfoRec& row : rows_)
    if (row.ColType != flvColNumbering)
      autoColumn_->AddItem(row.Caption, ColumnTypeToKey(row.ColType, row.Index), row.InfoIndex);
  autoColumn_->SetSelectedStrId(selected);
}

// Runs once, from the first Execute. The sort controls take their starting values from the
// properties here, so those must be set beforehand.
void TFileListViewColumnsDialog::Build() {
  const TFileListViewStrRes& t = list_.StrRes;
  window_ = new gui::TDialog(parent_);
  window_->setWindowTitle(gui::ToQ(t.TxtColumns));
  window_->setLayoutDirection(BidiMode);
  window_->setMinimumSize(350, 450);
  window_->resize(450, showAutoSort_ ? 570 : 480);
  auto* layout = new QVBoxLayout(window_);
  layout->setContentsMargins(10, 10, 10, 10);
  pages_ = new QTabWidget(window_);
  layout->addWidget(pages_, 1);

  // This page is built even when it is to be hidden, which keeps the columns tab at index 0 and
  // the sorting tab at index 1. The tab calls below use those fixed numbers.
  columnsTab_ = new QWidget;
  {
    auto* box = new QVBoxLayout(columnsTab_);
    box->addWidget(Heading(t.TxtVisibilityAndOrder, columnsTab_));
    columnList_ = new TVirtualListView(columnsTab_);
    columnList_->setAccessibleName(gui::ToQ(t.TxtVisibilityAndOrder));
    columnList_->AddColumn(vlvColCustomStr, 0, t.TxtColumn, 185, 0, taLeftJustify, vlvEditNone, vlvFormatDefault, {});
    columnList_->AddColumn(vlvColCustomStr, 1, t.TxtCategory, 190, 1, taLeftJustify, vlvEditNone, vlvFormatDefault, {});
    columnList_->SetCheckboxes(true);
    columnList_->CheckboxViaRow = false;
    // Dragging rows is how the user sets the column order, since GetColumns returns the items in
    // their current sequence. Sorting by a header click is switched off because it would overwrite
    // that order.
    columnList_->SetAllowItemRearranging(true);
    columnList_->AllowSortingColumnHeaders = false;
    // Rows are never removed here: a column leaves the header by losing its tick.
    columnList_->AllowDelKey = false;
    box->addWidget(columnList_, 1);
  }
  pages_->addTab(columnsTab_, gui::ToQ(t.TxtColumns));
  if (!showColumns_) pages_->setTabVisible(0, false);

  auto* sortTab = new QScrollArea;
  sortTab->setFrameShape(QFrame::NoFrame);
  sortTab->setWidgetResizable(true);
  auto* inner = new QWidget;
  auto* box = new QVBoxLayout(inner);
  // Without this part the pointers to its controls stay null. ResetShownTab and ReadBack test the
  // same flag before using them.
  if (showSortAlgo_) {
    box->addWidget(Heading(t.TxtSortingAlgorithm, inner));
    // The position of a caption is its TFileListViewSortType number, as ReadBack casts the button
    // index back to that type. Reordering the captions would change what a choice means. The
    // samples show the effect: alphabetical order puts 10 before 5 because it compares character
    // by character.
    const std::string captions[4] = {t.TxtAlphabetical + " (1-10-5)", t.TxtNatural + " (1-5-10)", t.TxtSystemAlgorithm,
                                     t.TxtRandomlyMixed};
    for (int i = 0; i < 4; ++i) {
      sortTypes_[i] = new QRadioButton(gui::ToQ(captions[i]), inner);
      box->addWidget(sortTypes_[i]);
    }
    stable_ = new QCheckBox(gui::ToQ(t.TxtMaintainOrderOfOtherColumns), inner);
    box->addWidget(stable_);
    box->addSpacing(10);
    box->addWidget(Heading(t.TxtTextSorting, inner));
    ignoreCase_ = new QCheckBox(gui::ToQ(t.TxtIgnoreCase + " (a = A)"), inner);
    ignoreDiacritics_ = new QCheckBox(
        gui::ToQ(t.TxtIgnoreDiacritics + " (\xC3\xA1/\xC4\x83/\xC3\xA3/\xC4\x81/\xC3\xA4/\xC4\x85/... = a)"), inner);
    ignoreWords_ = new QCheckBox(gui::ToQ(t.TxtIgnoreWords), inner);
    wordsEdit_ = new QLineEdit(inner);
    wordsEdit_->setAccessibleName(gui::ToQ(t.TxtIgnoreWords));
    spaceChars_ = new QCheckBox(gui::ToQ(t.TxtTreatAsSpaces), inner);
    spaceCharsEdit_ = new QLineEdit(inner);
    spaceCharsEdit_->setAccessibleName(gui::ToQ(t.TxtTreatAsSpaces));
    umlauts_ = new QCheckBox(gui::ToQ(t.TxtTreatUmlauts), inner);
    box->addWidget(ignoreCase_);
    box->addWidget(ignoreDiacritics_);
    box->addWidget(ignoreWords_);
    wordsEdit_->setContentsMargins(25, 0, 0, 0);
    box->addWidget(wordsEdit_);
    box->addWidget(spaceChars_);
    spaceCharsEdit_->setContentsMargins(25, 0, 0, 0);
    box->addWidget(spaceCharsEdit_);
    box->addWidget(umlauts_);
    // The clamp keeps the index inside the four buttons: a SortType of 7 would tick the last one.
    sortTypes_[std::clamp<int>(SortType, 0, 3)]->setChecked(true);
    stable_->setChecked(SortStable);
    ignoreCase_->setChecked(SortIgnoreCase);
    ignoreDiacritics_->setChecked(SortIgnoreDiacritics);
    ignoreWords_->setChecked(SortIgnorableWordsEnabled);
    wordsEdit_->setText(gui::ToQ(SortIgnorableWordsText));
    spaceChars_->setChecked(SortSpaceCharsEnabled);
    spaceCharsEdit_->setText(gui::ToQ(SortSpaceCharsText));
    umlauts_->setChecked(SortUmlautsToAlternative);
  }
  if (showAutoSort_) {
    if (showSortAlgo_) box->addSpacing(15);
    box->addWidget(Heading(t.TxtAutomaticSorting, inner));
    autoColumn_ = new TIDComboBox(inner);
    gui::NameField(autoColumn_, gui::ToQ(t.TxtAutomaticSorting));
    autoOrder_ = new TIDComboBox(inner);
    gui::NameField(autoOrder_, gui::ToQ(t.TxtSorting));
    // Only the listed choices: no text of one's own.
    autoColumn_->SetAllowEditing(false);
    autoOrder_->SetAllowEditing(false);
    // The ids 1 and 2 are compared with the numeric value of AutoSortOrder just below and
    // translated back in ReadBack, so these places have to agree.
    autoOrder_->AddItem(t.TxtAscending, "asc", 1);
    autoOrder_->AddItem(t.TxtDescending, "desc", 2);
    autoOrder_->SetSelectedIntId(static_cast<std::int32_t>(AutoSortOrder));
    box->addWidget(autoColumn_);
    box->addWidget(autoOrder_);
  }
  box->addStretch(1);
  sortTab->setWidget(inner);
  pages_->addTab(sortTab, gui::ToQ(t.TxtSorting));
  // With neither sorting part shown the page holds nothing but headroom, so its tab is hidden.
  // When the columns tab is hidden, the sorting tab is brought to the front instead.
  if (!showSortAlgo_ && !showAutoSort_) pages_->setTabVisible(1, false);
  if (!showColumns_) pages_->setCurrentIndex(1);

  auto* buttons = new QHBoxLayout;
  auto* cancel = new QPushButton(gui::ToQ(t.TxtCancel), window_);
  auto* ok = new QPushButton(gui::ToQ(t.TxtOK), window_);
  auto* reset = new QPushButton(gui::ToQ(t.TxtReset), window_);
  reset->setToolTip(gui::ToQ(t.TxtResetToDefault));
  for (QPushButton* b : {cancel, ok, reset}) b->setMinimumWidth(75);
  ok->setDefault(true);
  buttons->addWidget(cancel);
  buttons->addWidget(ok);
  buttons->addStretch(1);
  buttons->addWidget(reset);
  layout->addLayout(buttons);
  QObject::connect(cancel, &QPushButton::clicked, window_, &QDialog::reject);
  QObject::connect(ok, &QPushButton::clicked, window_, &QDialog::accept);
  QObject::connect(reset, &QPushButton::clicked, window_, [this] { ResetShownTab(); });
  // QDialog emits finished for OK, Cancel and closing alike, and does so before exec returns. The
  // properties are thus up to date by the time the caller looks at the result.
  QObject::connect(window_, &QDialog::finished, window_, [this](int) { ReadBack(); });

  // Filled last, because both need the controls made above. A SetColumns call made before Build
  // could only store the rows.
  FillColumnList();
  FillAutoSortColumns();
  ok->setFocus();
}

// Only the controls change here. The sort properties follow in ReadBack, and the list itself is
// changed only if the user then presses OK, so a reset can still be cancelled.
void TFileListViewColumnsDialog::ResetShownTab() {
  if (window_ == nullptr) return;
  if (pages_->currentWidget() == columnsTab_) {
    if (!showColumns_) return;
    SetColumns(list_.GetDefaultColumnLayout());
    return;
  }
  if (showSortAlgo_) {
    // The enum value serves as the button index. The values set in this block repeat the initial
    // values of the properties in the class, so a changed default has to be changed in both
    // places.
    sortTypes_[flvSortTypeNatural]->setChecked(true);
    stable_->setChecked(true);
    ignoreCase_->setChecked(true);
    for (QCheckBox* box : {ignoreDiacritics_, ignoreWords_, spaceChars_, umlauts_}) box->setChecked(false);
    wordsEdit_->setText(QStringLiteral("the a an"));
    spaceCharsEdit_->setText(QStringLiteral("_-.,;"));
  }
  if (showAutoSort_) {
    autoColumn_->SetSelectedStrId("none");
    autoOrder_->SetSelectedIntId(1);
  }
}

// Properties belonging to a part that was not shown keep the values they had.
void TFileListViewColumnsDialog::ReadBack() {
  if (showSortAlgo_) {
    SortIgnoreCase = ignoreCase_->isChecked();
    SortIgnoreDiacritics = ignoreDiacritics_->isChecked();
    SortUmlautsToAlternative = umlauts_->isChecked();
    SortStable = stable_->isChecked();
    SortSpaceCharsEnabled = spaceChars_->isChecked();
    SortIgnorableWordsEnabled = ignoreWords_->isChecked();
    // The buttons share a parent and exclude one another, so one index at most matches. If none is
    // ticked, SortType stays as it was.
    for (int i = 0; i < 4; ++i)
      if (sortTypes_[i]->isChecked()) SortType = static_cast<TFileListViewSortType>(i);
    SortSpaceCharsText = spaceCharsEdit_->text().toStdString();
    SortIgnorableWordsText = wordsEdit_->text().toStdString();
  }
  if (showAutoSort_) {
    TFileListViewColumnType kind = flvColNone;
    std::int32_t index = 0;
    // A key that cannot be read counts as no automatic sort. Both variables are set again so that
    // nothing the failed call left in them is used.
    if (!KeyToColumnType(autoColumn_->SelectedStrId(), kind, index)) {
      kind = flvColNone;
      index = 0;
    }
    AutoSortColumn = kind;
    AutoSortIndex = index;
    const std::int32_t order = autoOrder_->SelectedIntId();
    AutoSortOrder = order == 0 ? soKeep : order == 2 ? soDescending : soAscending;
  }
}

int TFileListViewColumnsDialog::Execute() {
  if (window_ == nullptr) Build();
  window_->setWindowModality(Qt::ApplicationModal);
  if (OnShowing) {
    // The zero timer fires in the event loop that exec starts, because exec blocks and nothing
    // after it would run while the window is open. The hook is tested again inside, as it may be
    // cleared in between.
    QTimer::singleShot(0, window_, [this] {
      if (OnShowing) OnShowing(*this);
    });
  }
  return window_->exec();
}

// Each of the three Allow flags governs its part from end to end: whether it is shown, filled from
// the list and written back. A part that is not allowed leaves its list settings untouched.
bool ShowFileListColumnsDialog(TFileListView& list, const TIntArray& widths, QWidget* parent) {
  TFileListViewColumnsDialog dialog(list, list.AllowColumnCustomization, list.AllowColumnSortAlgoSettings,
                                    list.AllowColumnAutoSortSettings, parent);
  if (parent != nullptr) dialog.BidiMode = parent->layoutDirection();
  if (list.AllowColumnCustomization) dialog.SetColumns(list.GetColumnLayout());
  if (list.AllowColumnSortAlgoSettings) {
    dialog.SortType = list.SortType;
    dialog.SortStable = list.SortStable;
    dialog.SortSpaceCharsText = list.SortSpaceChars;
    dialog.SortIgnorableWordsText = list.SortIgnorableWords;
    const TFileListViewSortTextAdjustments a = list.SortTextAdjustments;
    // The list packs five switches into one bit mask, while the dialog has a bool for each. After
    // OK the mask is put together again from zero.
    dialog.SortIgnoreCase = (a & flvSortTextAdjustmentIgnoreCase) != 0;
    dialog.SortIgnoreDiacritics = (a & flvSortTextAdjustmentIgnoreDiacritics) != 0;
    dialog.SortUmlautsToAlternative = (a & flvSortTextAdjustmentUmlautsToAlternative) != 0;
    dialog.SortSpaceCharsEnabled = (a & flvSortTextAdjustmentUseSpaceChars) != 0;
    dialog.SortIgnorableWordsEnabled = (a & flvSortTextAdjustmentUseIgnorableWords) != 0;
  }
  if (list.AllowColumnAutoSortSettings) {
    dialog.AutoSortColumn = list.AutoSortColumn;
    dialog.AutoSortIndex = list.AutoSortIndex;
    dialog.AutoSortOrder = list.AutoSortOrder;
  }
  // Cancel and closing end here, before anything has been written to the list.
  if (dialog.Execute() != QDialog::Accepted) return false;
  if (list.AllowColumnCustomization) {
    // Widths belong to places in the order shown before the dialog, so widths[2] goes to the
    // column in DisplayColumns[2]. This must come before SetColumns, which may change that order
    // and would pair widths with the wrong columns. The loop stops at the shorter of the two
    // arrays.
    for (std::size_t place = 0; place < widths.size() && place < list.DisplayColumns.size(); ++place)
      (void)list.SetColumnWidth(list.DisplayColumns[place], widths[place]);
    list.SetColumns(true, true, dialog.GetColumns());
  }
  if (list.AllowColumnSortAlgoSettings) {
    list.SortStable = dialog.SortStable;
    list.SortType = dialog.SortType;
    list.SortSpaceChars = dialog.SortSpaceCharsText;
    list.SortIgnorableWords = dialog.SortIgnorableWordsText;
    TFileListViewSortTextAdjustments a = 0;
    if (dialog.SortIgnoreCase) a |= flvSortTextAdjustmentIgnoreCase;
    if (dialog.SortIgnoreDiacritics) a |= flvSortTextAdjustmentIgnoreDiacritics;
    if (dialog.SortUmlautsToAlternative) a |= flvSortTextAdjustmentUmlautsToAlternative;
    if (dialog.SortSpaceCharsEnabled) a |= flvSortTextAdjustmentUseSpaceChars;
    if (dialog.SortIgnorableWordsEnabled) a |= flvSortTextAdjustmentUseIgnorableWords;
    list.SortTextAdjustments = a;
  }
  if (list.AllowColumnAutoSortSettings) {
    list.AutoSortColumn = dialog.AutoSortColumn;
    list.AutoSortIndex = dialog.AutoSortIndex;
    list.AutoSortOrder = dialog.AutoSortOrder;
    // The sort runs last so that it uses the sort type, text options and column just stored.
    if (list.AutoSortColumn != flvColNone) list.AutoSort();
  }
  return true;
}

}  // namespace orv
