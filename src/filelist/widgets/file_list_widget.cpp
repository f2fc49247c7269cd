#include "filelist/widgets/file_list_widget.h"

#include <sys/stat.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <set>

#include "filelist/widgets/progress_window.h"

namespace orv {

namespace {

// The texts a column of a kind shows for most entries; a column is made wide enough for
// them, whatever the language (statuses of a normal run, yes and no, common encodings).
TStrArray UsualCellTexts(const TFileListView& list, std::int32_t kind) {
  switch (kind) {
    case flvColStatus: {
      // The error statuses with their reasons are long and rare; the column may cut them.
      constexpr std::size_t kPlainStatuses = 6;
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
    default:
      return {};
  }
}

}  // namespace

TStrArray LocalPathsOfUrls(const QList<QUrl>& urls) {
  TStrArray paths;
  for (const QUrl& url : urls)
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
  return paths;
}

TFileListWidget::TFileListWidget(TFileListView& list, QWidget* parent)
    : TVirtualListView(parent), list_(list), readers_(std::make_unique<TFileListReaders>(list)) {
  setAccessibleName(QStringLiteral("File list"));
  SetMultiSelect(true);
  SetAllowItemRearranging(false);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  AllowDelKey = false;
  drainTimer_ = new QTimer(this);
  drainTimer_->setSingleShot(true);
  QObject::connect(drainTimer_, &QTimer::timeout, this, [this] { DrainReaders(); });
  // A reader thread posts to this object; the posted call is dropped when it is gone.
  readers_->OnResultsQueued = [this] {
    QMetaObject::invokeMethod(this, [this] { ResultsQueued(); }, Qt::QueuedConnection);
  };
  readers_->OnReadingOutDone = [this] {
    if (OnReadingDone) OnReadingDone();
  };
  SetRowSource(this);
  list_.SetView(this);
  ColumnsChanged(true, true, true);
  SetShowFileIcons(list_.ShowFileIcons);
}

TFileListWidget::~TFileListWidget() {
  readers_->Detach();
  if (list_.View() == this) list_.SetView(nullptr);
  SetRowSource(nullptr);
}

std::int32_t TFileListWidget::RowCount() const {
  return list_.GetFileCount();
}

std::string TFileListWidget::CellText(std::int32_t row, std::int32_t listColumn) const {
  return list_.GetDisplayCellText(row, listColumn);
}

void TFileListWidget::ResultsQueued() {
  if (!drainTimer_->isActive()) drainTimer_->start(DrainDelay);
}

std::size_t TFileListWidget::DrainReaders() {
  // Large batches keep the GUI responsive: the hand-over of one result costs little, the
  // repaint is once per batch.
  const std::size_t taken = readers_->Drain(20000);
  if (readers_->HasQueued()) drainTimer_->start(0);
  if (taken > 0) viewport()->update();
  return taken;
}

bool TFileListWidget::IsSelected(std::int64_t index) const {
  if (index < 0 || index >= list_.GetFileCount() || selectionModel() == nullptr) return false;
  return selectionModel()->isRowSelected(static_cast<int>(index), QModelIndex());
}

std::int32_t TFileListWidget::SelectedCount() const {
  return selectionModel() == nullptr ? 0 : static_cast<std::int32_t>(selectionModel()->selectedRows().size());
}

std::int64_t TFileListWidget::CurrentRow() const {
  const QModelIndex current = currentIndex();
  return current.isValid() && current.row() < list_.GetFileCount() ? current.row() : -1;
}

void TFileListWidget::ClearSelection() {
  if (selectionModel() != nullptr) selectionModel()->clearSelection();
}

void TFileListWidget::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && RemoveOnDeleteKey && isEnabled()) {
    list_.RemoveSelected();
    event->accept();
    return;
  }
  TVirtualListView::keyPressEvent(event);
}

TIntArray TFileListWidget::SelectedIndexes() const {
  std::set<std::int32_t> rows;
  if (selectionModel() != nullptr)
    for (const QModelIndex& index : selectionModel()->selectedRows()) rows.insert(index.row());
  return TIntArray(rows.begin(), rows.end());
}

void TFileListWidget::RowCountChanged(std::int32_t) {
  RefreshItemCount();
  if (OnSelectionChange) OnSelectionChange();
}

void TFileListWidget::Repaint() {
  viewport()->update();
}

void TFileListWidget::SearchProgressShow(bool) {
  searchProgress_ = std::make_unique<TFileSearchProgressWindow>(this);
  searchProgress_->Show();
  if (OnSearchProgressShown) OnSearchProgressShown(*searchProgress_);
}

bool TFileListWidget::SearchProgressUpdate(const std::string& currentFolder, const std::string& currentFile,
                                           std::int64_t searchedFiles, std::int64_t searchedFolders) {
  if (!searchProgress_) return true;
  TFileSearchProgressWindow& w = *searchProgress_;
  w.AutoRefreshGUIOnValueChange = false;
  w.SetCurrentFolder(currentFolder);
  if (!currentFile.empty() && currentFile != w.CurrentFile()) w.SetCurrentFile(currentFile);
  w.SetSearchedFiles(static_cast<std::int32_t>(std::min<std::int64_t>(searchedFiles, INT32_MAX)));
  w.SetSearchedFolders(static_cast<std::int32_t>(std::min<std::int64_t>(searchedFolders, INT32_MAX)));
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

void TFileListWidget::ColumnsChanged(bool captions, bool widths, bool structure) {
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
  const auto fitted = [&](int place, int width) {
    width = std::max(width, header->sectionSizeHint(place));
    std::int32_t kind = flvColNone, index = 0;
    if (!list_.GetDisplayColumnKind(place, kind, index)) return width;
    for (const std::string& text : UsualCellTexts(list_, kind))
      width = std::max(width, fontMetrics().horizontalAdvance(QString::fromStdString(text)) + cellMargin);
    return width;
  };
  if (widths) {
    for (std::int32_t place = 0; place < places && place < header->count(); ++place)
      header->resizeSection(place, fitted(place, list_.ColumnDisplayWidth(place, listWidth)));
  } else if (captions) {
    for (std::int32_t place = 0; place < places && place < header->count(); ++place)
      header->resizeSection(place, fitted(place, header->sectionSize(place)));
  }
}

void TFileListWidget::AddDroppedPaths(const TStrArray& paths) {
  TStrArray existing, files, folders;
  for (const std::string& path : paths) {
    struct stat st {};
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

void TFileListWidget::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
    return;
  }
  TVirtualListView::dragEnterEvent(event);
}

void TFileListWidget::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
    return;
  }
  TVirtualListView::dragMoveEvent(event);
}

void TFileListWidget::dropEvent(QDropEvent* event) {
  if (event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
    AddDroppedPaths(LocalPathsOfUrls(event->mimeData()->urls()));
    return;
  }
  TVirtualListView::dropEvent(event);
}

void TFileListWidget::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  TVirtualListView::selectionChanged(selected, deselected);
  if (OnSelectionChange) OnSelectionChange();
}

}  // namespace orv
