/*
 * Shows the entries of a TFileListView as rows of a virtual table and turns keys, drags and
 * selection changes into calls on that list. Entry data stays in list_: row count, cell texts and
 * column layout are asked from it, while the widget holds view state such as the selection, the
 * status label and the progress window. Reader threads only announce queued results; a single-shot
 * timer then drains them in batches on the widget's thread and repaints once per batch. Column
 * indexes in the cell methods are display places, which DisplayColumns maps to entries of
 * ColumnInfos.
 */
#include "filelist/widgets/file_list_widget.h"

#include <sys/stat.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QHelpEvent>
#include <QUrl>
#include <algorithm>
#include <set>

#include "filelist/widgets/progress_window.h"
#include "i18n/lang.h"
#include "i18n/languages.h"

namespace orv {

namespace {

// The texts a column of a kind shows for most entries; a column is made wide enough for
// them, whatever the language (statuses of a normal run, yes and no, common encodings).
TStrArray UsualCellTexts(const TFileListView& list, std::int32_t kind) {
  switch (kind) {
    case flvColStatus: {
      // The error statuses with their reasons are long and rare; the column may cut them.
      constexpr std::size_t kPlainStatuses = 6;
      // The bound covers a list with fewer texts: with 4 texts all 4 are taken, with 9 only the
      // first 6.
      const std::size_t n = std::min(kPlainStatuses, list.StatusTexts.size());
      return TStrArray(list.StatusTexts.begin(), list.StatusTexts.begin() + static_cast<std::ptrdiff_t>(n));
    }
    case flvColTextBOM:
    case flvColAttributeHidden:
    case flvColAttributeReadOnly:
      return {list.StrRes.TxtYes, list.StrRes.TxtNo};
    case flvColTextEncoding:
      return list.ShowEncodingAlternatives ? TStrArray{"UTF-16LE", "US-ASCII/UTF-8"} : TStrArray{"UTF-16LE"};
    case flvColTextEncodingWithBOM:
      return {"UTF-16LE BOM"};
    // No texts means no minimum from this side; the column is then fitted to its caption alone.
    default:
      return {};
  }
}

}  // namespace

// Keeps the order of the URLs and any duplicates; a URL that is not a local file is left out, so
// the result may be shorter than the input or empty.
TStrArray LocalPathsOfUrls(const QList<QUrl>& urls) {
  TStrArray paths;
  for (const QUrl& url : urls) {
    if (!url.isLocalFile()) continue;
    // The name's own bytes: decoded as text, a name in another encoding than UTF-8 would
    // hold U+FFFD for its bytes and name another file.
    if (url.host().isEmpty()) {
      // The fully encoded path is pure ASCII, so toLatin1 loses nothing. "/a%E9" becomes "/a"
      // followed by the single byte 0xE9, whether or not that is valid UTF-8.
      paths.push_back(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
    } else {
      // With a host, toLocalFile puts it in front as "//host/path", which the plain path would
      // lose.
      paths.push_back(url.toLocalFile().toStdString());
    }
  }
  return paths;
}

// Keeps a reference to the list, which the destructor still uses, so the list must outlive the
// widget. The row source and the view are set before ColumnsChanged builds the first columns.
TFileListWidget::TFileListWidget(TFileListView& list, QWidget* parent)
    : TVirtualListView(parent), list_(list), readers_(std::make_unique<TFileListReaders>(list)) {
  setAccessibleName(QString::fromStdString(list.StrRes.TxtFileList));
  SetMultiSelect(true);
  // Selected rows are dragged to another place (MoveSelectedRows); dropped files are added.
  SetAllowItemRearranging(true);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  // Delete is handled by keyPressEvent here, which tells Shift and Ctrl apart.
  AllowDelKey = false;
  drainTimer_ = new QTimer(this);
  // One start gives one call of DrainReaders, which starts the timer again itself while results
  // are left.
  drainTimer_->setSingleShot(true);
  QObject::connect(drainTimer_, &QTimer::timeout, this, [this] { DrainReaders(); });
  // A reader thread posts to this object; the posted call is dropped when it is gone.
  readers_->OnResultsQueued = [this] {
    // The queued call moves the work to this object's thread. The timer must be started there,
    // because a QTimer cannot be started from another thread.
    QMetaObject::invokeMethod(this, [this] { ResultsQueued(); }, Qt::QueuedConnection);
  };
  // The label is created on first use, so it is still null when a run ends without having shown a
  // status.
  readers_->OnReadingOutDone = [this] {
    if (readingStatus_ != nullptr) readingStatus_->hide();
    if (OnReadingDone) OnReadingDone();
  };
  readers_->OnReadingOutStatus = [this](std::int32_t, std::int32_t,
                                        const TFileListViewReadingOutStatusInfoArray& kinds) {
    ShowReadingStatus(kinds);
  };
  SetRowSource(this);
  list_.SetView(this);
  ColumnsChanged(true, true, true);
  SetShowFileIcons(list_.ShowFileIcons);
}

// The readers are detached first, while the list and the members they report to still exist.
TFileListWidget::~TFileListWidget() {
  readers_->Detach();
  // Another view may have taken this one's place in the list; that one must stay registered.
  if (list_.View() == this) list_.SetView(nullptr);
  // The base class is destroyed after this part of the object and must not keep a row source that
  // points to it.
  SetRowSource(nullptr);
}

std::int32_t TFileListWidget::RowCount() const {
  return list_.GetFileCount();
}

// listColumn is a display place, not an index into ColumnInfos.
std::string TFileListWidget::CellText(std::int32_t row, std::int32_t listColumn) const {
  return list_.GetDisplayCellText(row, listColumn);
}

// A running timer is left alone. Restarting it at each notice would let a steady stream of results
// push the hand-over back again and again.
void TFileListWidget::ResultsQueued() {
  if (!drainTimer_->isActive()) drainTimer_->start(DrainDelay);
}

// Returns how many results were handed over, 0 when nothing was queued.
std::size_t TFileListWidget::DrainReaders() {
  // Large batches keep the GUI responsive: the hand-over of one result costs little, the
  // repaint is once per batch.
  const std::size_t taken = readers_->Drain(20000);
  // A delay of 0 returns to the event loop between batches, so input and painting get their turn.
  // With 45000 results waiting, the batches are 20000, 20000 and 5000.
  if (readers_->HasQueued()) drainTimer_->start(0);
  if (taken > 0) viewport()->update();
  return taken;
}

// An index outside the list counts as not selected. The range check comes first, so that narrowing
// to int cannot turn a large index into a valid row.
bool TFileListWidget::IsSelected(std::int64_t index) const {
  if (index < 0 || index >= list_.GetFileCount() || selectionModel() == nullptr) return false;
  return selectionModel()->isRowSelected(static_cast<int>(index), QModelIndex());
}

std::int32_t TFileListWidget::SelectedCount() const {
  return selectionModel() == nullptr ? 0 : static_cast<std::int32_t>(selectionModel()->selectedRows().size());
}

// Gives -1 without a current row, and also when the current index still points past the end of a
// list that has become shorter.
std::int64_t TFileListWidget::CurrentRow() const {
  const QModelIndex current = currentIndex();
  return current.isValid() && current.row() < list_.GetFileCount() ? current.row() : -1;
}

void TFileListWidget::ClearSelection() {
  if (selectionModel() != nullptr) selectionModel()->clearSelection();
}

// Carries the selection and the current row over to a new order, where order[new row] is the old
// row. With order {2, 0, 1}, old rows 0 and 1 selected and old row 2 current, new row 0 is
// skipped, new rows 1 and 2 form one range, and the current row becomes 0.
void TFileListWidget::EntriesReordered(const std::vector<std::int32_t>& order) {
  QItemSelectionModel* selection = selectionModel();
  if (selection == nullptr || model() == nullptr) return;
  const QModelIndex current = currentIndex();
  const bool anySelected = selection->hasSelection();
  if (!anySelected && !current.isValid()) return;
  // The rows still hold the old positions: take the selected ones before the model changes.
  std::vector<bool> wasSelected(order.size(), false);
  for (const QModelIndex& index : selection->selectedRows())
    if (index.row() >= 0 && static_cast<std::size_t>(index.row()) < order.size())
      wasSelected[static_cast<std::size_t>(index.row())] = true;
  QItemSelection moved;
  const int lastColumn = std::max(0, model()->columnCount() - 1);
  std::int32_t newCurrent = -1;
  for (std::size_t row = 0; row < order.size();) {
    const auto from = static_cast<std::size_t>(order[row]);
    // Tested before the selection, because the current row need not be a selected one.
    if (current.isValid() && static_cast<std::int32_t>(from) == current.row())
      newCurrent = static_cast<std::int32_t>(row);
    if (from >= wasSelected.size() || !wasSelected[from]) {
      ++row;
      continue;
    }
    // A run of selected entries that now stand side by side becomes one range.
    std::size_t end = row + 1;
    while (end < order.size() && static_cast<std::size_t>(order[end]) < wasSelected.size() &&
           wasSelected[static_cast<std::size_t>(order[end])]) {
      // The outer loop jumps over the rows of this run, so the current row has to be looked for
      // here too.
      if (current.isValid() && order[end] == current.row()) newCurrent = static_cast<std::int32_t>(end);
      ++end;
    }
    moved.select(model()->index(static_cast<int>(row), 0),
                 model()->index(static_cast<int>(end - 1), lastColumn));
    row = end;
  }
  // NoUpdate moves the current row without touching the selection, which the next call replaces as
  // a whole.
  if (newCurrent >= 0)
    selection->setCurrentIndex(model()->index(newCurrent, std::max(0, current.column())),
                               QItemSelectionModel::NoUpdate);
  // The old rows are cleared in the same call. If no selected entry was found in the new order,
  // the range list is empty and the selection simply ends up empty.
  selection->select(moved, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Returns the full text only when the cell is too narrow for it; an empty result means that no
// tooltip is needed.
QString TFileListWidget::CutCellText(const QModelIndex& index) const {
  if (!index.isValid()) return {};
  const QString text = index.data(Qt::DisplayRole).toString();
  if (text.isEmpty()) return {};
  // Example for the room left: a cell 100 wide with a style margin of 2 leaves 100 - 2 * (2 + 1) =
  // 94, and with an icon 16 wide in the first column 94 - (16 + 4) = 74. A text of exactly that
  // width is not cut.
  const QRect cell = visualRect(index);
  // The picture in front of the first cell and the cell's margins take their part.
  int room = cell.width() - 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
  if (index.column() == 0 && !index.data(Qt::DecorationRole).isNull()) room -= iconSize().width() + 4;
  return fontMetrics().horizontalAdvance(text) > room ? text : QString();
}

// Answers tooltip requests for the cell under the mouse. Outside the cells the index is invalid,
// the text is empty and a tip still showing is hidden.
bool TFileListWidget::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString text = CutCellText(index);
    if (text.isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      // The cell's rectangle makes Qt hide the tip once the mouse leaves that cell.
      QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
    }
    return true;
  }
  return TVirtualListView::viewportEvent(event);
}

// The keypad flag is masked out so that the keypad's Delete works like the other one. Modifiers
// are compared as a whole: Ctrl+Shift+A is left to the base class, and Ctrl+Shift+Delete removes
// the selected rows.
void TFileListWidget::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (event->key() == Qt::Key_A && (modifiers == Qt::ControlModifier || modifiers == Qt::MetaModifier)) {
    SelectAllRows();
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_Delete && RemoveOnDeleteKey && isEnabled()) {
    // Shift alone: the rows not selected; Ctrl alone: every row; otherwise the selected ones.
    const Qt::KeyboardModifiers shift = event->modifiers() & ~Qt::KeypadModifier;
    if (shift == Qt::ShiftModifier)
      list_.RemoveNotSelected();
    else if (shift == Qt::ControlModifier)
      list_.RemoveAll();
    else
      list_.RemoveSelected();
    event->accept();
    return;
  }
  TVirtualListView::keyPressEvent(event);
}

void TFileListWidget::SelectAllRows() {
  if (selectionModel() == nullptr || model() == nullptr) return;
  // One report for the whole list, not one per row.
  selectingAll_ = true;
  // selectionChanged runs inside this call and sees the flag, so it skips the reports per item;
  // OnSelectionChange is still called.
  selectAll();
  selectingAll_ = false;
  if (list_.GetFileCount() == 0) return;
  // The first entry stands for the whole list in this single report. An empty list has no such
  // entry and is not reported.
  if (OnSelectFileListItem) OnSelectFileListItem(0, true, list_.Items()[0].ID, list_.Items()[0].Path);
}

// The set puts the rows in ascending order, whatever order they were selected in: clicking row 7
// and then row 2 gives {2, 7}.
TIntArray TFileListWidget::SelectedIndexes() const {
  std::set<std::int32_t> rows;
  if (selectionModel() != nullptr)
    for (const QModelIndex& index : selectionModel()->selectedRows()) rows.insert(index.row());
  return TIntArray(rows.begin(), rows.end());
}

void TFileListWidget::ClearCellInfo(TFileListViewCellInfo& cell) {
  cell = TFileListViewCellInfo();
}

// Fills as much as the position allows. Without an entry the cell stays at its defaults; with an
// entry but no such column only the row fields and the ID are set; otherwise all fields are
// filled.
TFileListViewCellInfo TFileListWidget::CellOf(std::int64_t row, std::int32_t columnPosition) const {
  TFileListViewCellInfo cell;
  const TFileListViewItem* item = list_.Item(row);
  if (item == nullptr) return cell;
  cell.ListItem = static_cast<std::int32_t>(row);
  cell.EntryIndex = row;
  cell.ID = item->ID;
  if (columnPosition < 0 || columnPosition >= static_cast<std::int32_t>(list_.DisplayColumns.size())) return cell;
  // A display place is not a column's own number: with DisplayColumns {3, 0}, place 0 shows
  // ColumnInfos entry 3.
  const std::int32_t infoIndex = list_.DisplayColumns[static_cast<std::size_t>(columnPosition)];
  const TFileListViewColumnInfo& info = list_.ColumnInfos()[static_cast<std::size_t>(infoIndex)];
  cell.ColumnPosition = columnPosition;
  cell.ColumnInfoIndex = infoIndex;
  cell.Kind = info.ColType;
  cell.EditType = info.EditType;
  cell.FormatType = info.FormatType;
  cell.Text = list_.GetDisplayCellText(row, columnPosition);
  return cell;
}

// Takes viewport coordinates. Beside the last column columnAt gives -1, so the result names the
// row but no column.
TFileListViewCellInfo TFileListWidget::GetCellAt(int x, int y) const {
  const int row = rowAt(y);
  if (row < 0) return {};
  return CellOf(row, columnAt(x));
}

// The neighbour is worked out from the positions stored in the cell, not from its ID. A cell taken
// before the list was reordered therefore leads to whatever stands below that position now.
TFileListViewCellInfo TFileListWidget::GetCellBelow(const TFileListViewCellInfo& cell) const {
  if (cell.EntryIndex < 0 || cell.ColumnPosition < 0 || !list_.IsValidIndex(cell.EntryIndex + 1)) return {};
  return CellOf(cell.EntryIndex + 1, cell.ColumnPosition);
}

// Left means the next lower display place, whatever the layout direction; place 0 has no left
// neighbour.
TFileListViewCellInfo TFileListWidget::GetCellLeft(const TFileListViewCellInfo& cell) const {
  if (cell.EntryIndex < 0 || cell.ColumnPosition <= 0) return {};
  return CellOf(cell.EntryIndex, cell.ColumnPosition - 1);
}

TFileListViewCellInfo TFileListWidget::GetCellRight(const TFileListViewCellInfo& cell) const {
  const auto places = static_cast<std::int32_t>(list_.DisplayColumns.size());
  if (cell.EntryIndex < 0 || cell.ColumnPosition < 0 || cell.ColumnPosition + 1 >= places) return {};
  return CellOf(cell.EntryIndex, cell.ColumnPosition + 1);
}

// Without columns the result is empty, not a cell with only its row filled as CellOf would give.
TFileListViewCellInfo TFileListWidget::GetFirstCellOfRow(std::int64_t row) const {
  if (!list_.IsValidIndex(row) || list_.DisplayColumns.empty()) return {};
  return CellOf(row, 0);
}

TFileListViewCellInfo TFileListWidget::GetLastCellOfRow(std::int64_t row) const {
  if (!list_.IsValidIndex(row) || list_.DisplayColumns.empty()) return {};
  return CellOf(row, static_cast<std::int32_t>(list_.DisplayColumns.size()) - 1);
}

void TFileListWidget::ScrollToColumn(std::int32_t columnPosition) {
  EnsureColumnVisible(columnPosition);
}

void TFileListWidget::GetCellRect(std::int64_t row, std::int32_t columnPosition, QRect& rect, bool scrollFirst) {
  TVirtualListView::GetCellRect(static_cast<std::int32_t>(row), columnPosition, scrollFirst, rect);
}

void TFileListWidget::EndCellEdit() {
  CancelCellEdit();
}

// The passed count is not used, since RowCount reads the list itself. Listeners are told because
// added or removed rows can change what the selection covers.
void TFileListWidget::RowCountChanged(std::int32_t) {
  RefreshItemCount();
  if (OnSelectionChange) OnSelectionChange();
}

// Only schedules a paint, so several calls in a row are merged into one.
void TFileListWidget::Repaint() {
  viewport()->update();
}

// Replaces any progress window that is still open. Texts and direction are set before Show so that
// the window appears complete.
void TFileListWidget::SearchProgressShow(bool addFolders) {
  searchProgress_ = std::make_unique<TFileSearchProgressWindow>(this);
  // The list's own words, in the language it was given.
  const TFileListViewStrRes& t = list_.StrRes;
  TProgressWindowTexts& texts = searchProgress_->Texts;
  texts.Caption = addFolders ? t.TxtSearchFolder : t.TxtAddFiles;
  texts.Status = t.TxtFound + ":";
  texts.CurrentFile = t.TxtLastFound + ":";
  texts.CurrentFolder = t.TxtCurrentFolder + ":";
  texts.SearchedFiles = t.TxtSearchedFiles + ":";
  texts.SearchedFolders = t.TxtSearchedFolders + ":";
  texts.TargetFile = t.TxtTargetFile + ":";
  texts.Cancel = t.TxtCancel;
  // With this off, the setters in SearchProgressUpdate do not each refresh the window; one
  // RefreshGUI call shows all values together.
  searchProgress_->AutoRefreshGUIOnValueChange = false;
  searchProgress_->RightToLeft = IsRightToLeftLanguage(CurrentLanguageId());
  searchProgress_->Show();
  if (OnSearchProgressShown) OnSearchProgressShown(*searchProgress_);
}

// Returns true to go on with the search and false to stop it. Without a window there is nothing to
// cancel, so the search goes on.
bool TFileListWidget::SearchProgressUpdate(const std::string& currentFolder, const std::string& currentFile,
                                           std::int64_t searchedFiles, std::int64_t searchedFolders) {
  if (!searchProgress_) return true;
  TFileSearchProgressWindow& w = *searchProgress_;
  w.AutoRefreshGUIOnValueChange = false;
  w.SetCurrentFolder(currentFolder);
  // An empty name leaves the last found file on display.
  if (!currentFile.empty() && currentFile != w.CurrentFile()) w.SetCurrentFile(currentFile);
  // The window counts in 32 bits: 3000000000 is shown as 2147483647 and does not wrap to a
  // negative number.
  w.SetSearchedFiles(static_cast<std::int32_t>(std::min<std::int64_t>(searchedFiles, INT32_MAX)));
  w.SetSearchedFolders(static_cast<std::int32_t>(std::min<std::int64_t>(searchedFolders, INT32_MAX)));
  // From here on w may refer to a destroyed window, which is why the result is read from the
  // member.
  w.RefreshGUI();
  // The window may have been closed by a cancel handled while refreshing.
  return searchProgress_ && !searchProgress_->Canceled();
}

void TFileListWidget::SearchProgressHide() {
  searchProgress_.reset();
}

void TFileListWidget::StartReaders() {
  readers_->Start(false);
}

// Brings the header in line with the list. A structure change rebuilds the columns and implies new
// widths, a caption change alone relabels them, and a width change alone takes the widths from the
// list again.
void TFileListWidget::ColumnsChanged(bool captions, bool widths, bool structure) {
  // The list's words changed (a language switch re-captions the header): its name too.
  if (captions) setAccessibleName(QString::fromStdString(list_.StrRes.TxtFileList));
  const auto& infos = list_.ColumnInfos();
  const auto places = static_cast<std::int32_t>(list_.DisplayColumns.size());
  const int listWidth = viewport()->width();
  if (structure) {
    Reset();
    for (std::int32_t place = 0; place < places; ++place) {
      const TFileListViewColumnInfo& info = infos[static_cast<std::size_t>(list_.DisplayColumns[place])];
      AddColumn(vlvColCustomStr, place, info.Caption, list_.ColumnDisplayWidth(place, listWidth), place,
                info.Alignment, vlvEditNone, vlvFormatDefault, {});
    }
    RefreshItemCount();
    // The new columns have the list's plain widths so far; this sends them through the fitting
    // below.
    widths = true;
  } else if (captions) {
    for (std::int32_t place = 0; place < places; ++place)
      SetColumnCaption(vlvColCustomStr, place,
                       infos[static_cast<std::size_t>(list_.DisplayColumns[place])].Caption);
  }
  // A column is never narrower than its caption nor than its usual cell texts: the widths
  // were chosen for English texts in another font, and translated ones would be cut.
  QHeaderView* header = horizontalHeader();
  const int cellMargin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 4;
  // Example with a cell margin of 10: a width of 50, a caption needing 64 and a usual text of 60
  // give max(50, 64) = 64, then max(64, 60 + 10) = 70.
  const auto fitted = [&](int place, int width) {
    width = std::max(width, header->sectionSizeHint(place));
    std::int32_t kind = flvColNone, index = 0;
    // A place without a known kind is fitted to its caption only.
    if (!list_.GetDisplayColumnKind(place, kind, index)) return width;
    for (const std::string& text : UsualCellTexts(list_, kind))
      width = std::max(width, fontMetrics().horizontalAdvance(QString::fromStdString(text)) + cellMargin);
    return width;
  };
  if (widths) {
    // The second bound matters while the header has fewer sections than the list has display
    // columns.
    for (std::int32_t place = 0; place < places && place < header->count(); ++place)
      header->resizeSection(place, fitted(place, list_.ColumnDisplayWidth(place, listWidth)));
  } else if (captions) {
    // Starts from the present width, so a width set by the user is kept and a column can only grow
    // here. It does not shrink again when the new captions are shorter.
    for (std::int32_t place = 0; place < places && place < header->count(); ++place)
      header->resizeSection(place, fitted(place, header->sectionSize(place)));
  }
}

// The automatic widths depend on the viewport's width and are worked out anew at each resize. A
// hidden status label is left alone, since ShowReadingStatus places it before showing it.
void TFileListWidget::resizeEvent(QResizeEvent* event) {
  TVirtualListView::resizeEvent(event);
  if (list_.ColumnAutoSize) ColumnsChanged(false, true, false);
  if (readingStatus_ != nullptr && readingStatus_->isVisible()) PlaceReadingStatus();
}

// Puts the progress of all kinds into the list's text. Kinds A (3 of 10) and B (1 of 4) with the
// text "Reading <X> now" give "Reading A (3/10), B (1/4) now". Without the mark the parts are
// appended after a space.
std::string TFileListWidget::ReadingStatusText(const TFileListViewReadingOutStatusInfoArray& kinds) const {
  std::string parts;
  for (const TFileListViewReadingOutStatusInfoRec& kind : kinds) {
    if (!parts.empty()) parts += ", ";
    parts += kind.Caption + " (" + std::to_string(kind.FileCurrent) + "/" + std::to_string(kind.FileCount) + ")";
  }
  std::string text = list_.StrRes.TxtReadingOut;
  const std::size_t at = text.find("<X>");
  if (at == std::string::npos) return text + " " + parts;
  return text.replace(at, 3, parts);
}

// An empty report changes nothing, so a label already on display keeps its last text.
void TFileListWidget::ShowReadingStatus(const TFileListViewReadingOutStatusInfoArray& kinds) {
  if (kinds.empty()) return;
  if (readingStatus_ == nullptr) {
    // A child of the frame, not of the viewport: scrolling the rows leaves it in place.
    readingStatus_ = new QLabel(this);
    readingStatus_->setObjectName(QStringLiteral("la_readingstatus"));
    readingStatus_->setAutoFillBackground(true);
    readingStatus_->setBackgroundRole(QPalette::ToolTipBase);
    readingStatus_->setForegroundRole(QPalette::ToolTipText);
    readingStatus_->setFrameShape(QFrame::StyledPanel);
    readingStatus_->setMargin(2);
    // Captions are shown literally, even if they contain characters that Qt would otherwise take
    // for markup.
    readingStatus_->setTextFormat(Qt::PlainText);
    // The label covers part of the rows; clicks on it go through to the row below.
    readingStatus_->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  const QString text = QString::fromStdString(ReadingStatusText(kinds));
  readingStatus_->setText(text);
  readingStatus_->setAccessibleName(text);
  // Placed after the text is set, because the size is taken from the label's size hint.
  PlaceReadingStatus();
  readingStatus_->show();
  readingStatus_->raise();
}

// The label must exist already. In an area from 0 to 399 a label 120 wide starts at 399 - 1 - 120
// = 278 and ends at 397, leaving 2 pixels free; right to left it starts at 2. A label too wide for
// the area is narrowed to leave that gap on both sides.
void TFileListWidget::PlaceReadingStatus() {
  // In the trailing bottom corner, away from the names.
  const bool rightToLeft = isRightToLeft();
  const QRect area = viewport()->geometry();
  const QSize wanted = readingStatus_->sizeHint();
  const int width = std::min(wanted.width(), std::max(0, area.width() - 4));
  const int left = rightToLeft ? area.left() + 2 : area.right() - 1 - width;
  readingStatus_->setGeometry(left, area.bottom() - 1 - wanted.height(), width, wanted.height());
}

// Sorts dropped paths into files and folders. A handler in OnDropPaths replaces the default adding
// and gets the two groups apart, while the list itself gets the paths in the order they were
// dropped.
void TFileListWidget::AddDroppedPaths(const TStrArray& paths) {
  TStrArray existing, files, folders;
  for (const std::string& path : paths) {
    struct stat st {};
    // stat follows symbolic links, so a link to a folder counts as a folder and a broken link is
    // skipped like a missing path.
    if (::stat(path.c_str(), &st) != 0) continue;
    existing.push_back(path);
    (S_ISDIR(st.st_mode) ? folders : files).push_back(path);
  }
  if (existing.empty()) return;
  if (OnDropPaths) {
    OnDropPaths(files, folders);
    return;
  }
  list_.AddDroppedFiles(existing, true);
}

// Below the last row there is no row to drop on; the entry count then stands for the end of the
// list.
bool TFileListWidget::DropSelectedRowsAt(const QPoint& viewportPos) {
  if (!list_.AllowItemRearranging) return false;
  const int row = rowAt(viewportPos.y());
  return list_.MoveSelectedRows(row < 0 ? list_.GetFileCount() : row);
}

// Refuses the widget's own rows while the list forbids rearranging, takes URLs from elsewhere, and
// leaves other drags to the base class.
void TFileListWidget::dragEnterEvent(QDragEnterEvent* event) {
  if (event->source() == this && !list_.AllowItemRearranging) {
    event->ignore();
    return;
  }
  if (event->source() != this && event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
    return;
  }
  TVirtualListView::dragEnterEvent(event);
}

// Decides as dragEnterEvent does, but asks the list again, so a change of AllowItemRearranging
// takes effect during a drag.
void TFileListWidget::dragMoveEvent(QDragMoveEvent* event) {
  if (event->source() == this && !list_.AllowItemRearranging) {
    event->ignore();
    return;
  }
  if (event->source() != this && event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
    return;
  }
  TVirtualListView::dragMoveEvent(event);
}

void TFileListWidget::dropEvent(QDropEvent* event) {
  if (event->source() == this) {
    if (!list_.AllowItemRearranging) {
      event->ignore();
      return;
    }
    (void)DropSelectedRowsAt(event->position().toPoint());
    // Copy, so that the view does not remove the dragged rows once more.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return;
  }
  if (event->mimeData()->hasUrls()) {
    // Accepted before the paths are looked at, so a drop whose URLs name no existing local file is
    // still taken, with nothing added.
    event->acceptProposedAction();
    AddDroppedPaths(LocalPathsOfUrls(event->mimeData()->urls()));
    return;
  }
  TVirtualListView::dropEvent(event);
}

// Reports entries that lost the selection before those that gained it, each group in row order.
// Going from row 3 to row 5 gives (3, false), then (5, true), then one OnSelectionChange.
void TFileListWidget::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  TVirtualListView::selectionChanged(selected, deselected);
  if (OnSelectFileListItem && !selectingAll_) {
    const auto report = [this](const QItemSelection& selection, bool on) {
      std::set<int> rows;  // a range per column may name a row more than once
      for (const QItemSelectionRange& range : selection)
        for (int row = range.top(); row <= range.bottom(); ++row) rows.insert(row);
      for (const int row : rows) {
        // The selection may still name rows past the end of a list that has shrunk; they have no
        // entry to report.
        if (!list_.IsValidIndex(row)) continue;
        const TFileListViewItem& item = list_.Items()[static_cast<std::size_t>(row)];
        OnSelectFileListItem(row, on, item.ID, item.Path);
      }
    };
    report(deselected, false);
    report(selected, true);
  }
  if (OnSelectionChange) OnSelectionChange();
}

}  // namespace orv
