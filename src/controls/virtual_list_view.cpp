/*
 * Shows a table over the records in VirtualItems, or over an outside row source, through a Qt
 * model that stores no cells and reads them when asked. A line is a position in the view, a row an
 * index into VirtualItems, and a list column a position in ColumnOrder that leads to its
 * definition in columnInfos_; LineToRow and RowToLine translate through FilteredIndexes while the
 * filter is on. After rows change, the filter is rebuilt first and RefreshItemCount then brings
 * the model's line count into step. Updating holds back the refresh and events of single
 * additions. In-place edits remember their row by Key, because sorting and event handlers may move
 * or delete it.
 */
#include "controls/virtual_list_view.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTime>
#include <algorithm>
#include <chrono>
#include <limits>

#include "controls/date_time_edit.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/paths.h"
#include "core/textshape.h"
#include "documents/text_table.h"
#include "platform/gui/canvas.h"
#include "platform/utf8.h"
#include "textproc/natsort.h"

namespace orv {

namespace {

// The drag carries just this type with empty data; whether a drop is accepted is decided by the
// event's source.
constexpr char kRowsMime[] = "application/x-orvalis-list-rows";

int QtAlignment(TAlignment a) {
  switch (a) {
    case taRightJustify:
      return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
      return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// Quoted when the field holds the quote, the field separator, CR or LF (a lone LF in a file
// name must not split the row); quotes inside are doubled; empty fields stay bare.
std::string JoinTable(const TStrArray2D& table, std::string_view fieldSep) {
  std::string out;
  for (std::size_t r = 0; r < table.size(); ++r) {
    // The line break goes in front of each row but the first, so the text does not end with one.
    if (r > 0) out += "\r\n";
    for (std::size_t c = 0; c < table[r].size(); ++c) {
      if (c > 0) out += fieldSep;
      const std::string& f = table[r][c];
      // Ordinary fields are copied as they are. A field such as 5" disk is written as "5"" disk",
      // with quotes around it and its own quote doubled.
      if (f.find_first_of("\"\r\n") == std::string::npos && f.find(fieldSep) == std::string::npos) {
        out += f;
        continue;
      }
      out += '"';
      for (char ch : f) {
        if (ch == '"') out += '"';
        out += ch;
      }
      out += '"';
    }
  }
  return out;
}

// MS-DOS packed date and time in the user's short date and long time, both written by the
// same locale (so with one kind of digits); empty for values that name no valid date or time.
std::string FormatPackedFileDate(std::uint32_t v) {
  // From the top bit down: seven bits of years since 1980, four of month, five of day, then five
  // of hour, six of minute and five of seconds halved. 0x58215460 gives 1 January 2024, 10:35:00.
  QDate date(static_cast<int>(1980 + (v >> 25)), static_cast<int>((v >> 21) & 15), static_cast<int>((v >> 16) & 31));
  QTime time(static_cast<int>((v >> 11) & 31), static_cast<int>((v >> 5) & 63), static_cast<int>((v & 31) * 2));
  // The value 0 has month 0 and day 0, which is no valid date, so it shows as empty text.
  if (!date.isValid() || !time.isValid()) return {};
  const QLocale locale;
  QString text = locale.toString(date, QLocale::ShortFormat);
  // Without the zone: a packed file time has none.
  if (time != QTime(0, 0)) text += " " + locale.toString(time, LongTimeFormatWithoutZone(locale));
  return text.toStdString();
}

}  // namespace

// Selected lines take ColorHighlight while the view has the focus. (The program's style keeps
// each cell's own reading direction in a mirrored view.)
class TCellDelegate : public QStyledItemDelegate {
 public:
  explicit TCellDelegate(TVirtualListView* view) : QStyledItemDelegate(view), view_(view) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // Changes the palette of this one paint option. As the colour is read for each cell painted, a
    // new ColorHighlight needs no more than a repaint.
    option->palette.setColor(QPalette::Active, QPalette::Highlight,
                             gui::ColorToQColor(view_->ColorHighlight, view_->palette()));
  }

 private:
  TVirtualListView* view_;
};

// The Qt model: lines and their texts, read from the control's rows when painted.
class TVirtualListModel : public QAbstractTableModel {
 public:
  explicit TVirtualListModel(TVirtualListView* view) : QAbstractTableModel(view), view_(view) {}

  // Returns the count last announced to Qt and not the size of VirtualItems, which may already
  // differ while rows are being added or deleted. The table is flat, so a valid parent has no
  // children.
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : view_->lineCount_; }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(view_->ColumnOrder.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    const int line = index.row();
    const int col = index.column();
    if (line < 0 || line >= view_->lineCount_ || col < 0 || col >= columnCount({})) return {};
    TVirtualListRowSource* source = view_->source_;
    // A source is asked by line directly. Otherwise the line may have lost its row before the
    // count was refreshed; LineToRow then gives -1 and the cell stays empty.
    const int row = source ? line : view_->LineToRow(line);
    if (row < 0) return {};
    const TVirtualListViewColumnInfo& def = view_->columnInfos_[view_->ColumnOrder[col]];
    switch (role) {
      case Qt::DisplayRole:
        return QString::fromStdString(source ? source->CellText(line, col) : view_->GetDisplayText(row, col));
      case Qt::TextAlignmentRole:
        return QtAlignment(def.Alignment);
      // Pictures appear in the first list column alone. A source's own image comes first, even
      // with icons switched off; after that Images[1] or Images[0] shows the check mark's state,
      // or without checkboxes the row's ImageIndex picks the icon. An index outside Images shows
      // nothing.
      case Qt::DecorationRole: {
        if (col != 0) return {};
        if (source) {
          const QPixmap own = source->RowImage(line);
          if (!own.isNull()) return own;
        }
        if (!view_->showIcons_) return {};
        int image = -1;
        if (view_->checkboxes_)
          image = (source ? source->RowChecked(line) : view_->VirtualItems[row].Checked) ? 1 : 0;
        else if (!source)
          image = view_->VirtualItems[row].ImageIndex;
        if (image < 0 || image >= static_cast<int>(view_->Images.size())) return {};
        return view_->Images[image];
      }
      case Qt::ForegroundRole: {
        if (source || view_->DefaultDraw) return {};
        const TVirtualListViewItem& item = view_->VirtualItems[row];
        // The colours are indexed by list column. With two entries in CellFontColors, the third
        // column falls back to the row's FontColor.
        TGraphicsColor c =
            static_cast<int>(item.CellFontColors.size()) > col ? item.CellFontColors[col] : item.FontColor;
        if (c == clBlack) return {};  // the palette's text colour
        return gui::ColorToQColor(c, view_->palette());
      }
      case Qt::FontRole: {
        if (source || view_->DefaultDraw) return {};
        TFontStyles s = view_->VirtualItems[row].FontStyle;
        if (s == 0) return {};
        QFont f = view_->font();
        f.setBold(s & fsBold);
        f.setItalic(s & fsItalic);
        f.setUnderline(s & fsUnderline);
        f.setStrikeOut(s & fsStrikeOut);
        return f;
      }
      default:
        return {};
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount({})) return {};
    const TVirtualListViewColumnInfo& def = view_->columnInfos_[view_->ColumnOrder[section]];
    if (role == Qt::DisplayRole) return QString::fromStdString(def.Caption);
    // The header does not mirror an alignment by itself: a caption stands above its values.
    if (role == Qt::TextAlignmentRole) {
      const Qt::Alignment own(QtAlignment(def.Alignment));
      // In a right-to-left view visualAlignment turns left into right, and AlignAbsolute marks the
      // result as final so that it is not turned back when drawn.
      return static_cast<int>(QStyle::visualAlignment(view_->layoutDirection(), own) | Qt::AlignAbsolute);
    }
    return {};
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    // The invalid index stands for the empty area around the lines; letting it take drops makes it
    // possible to drop below the last line.
    if (!index.isValid()) return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
  }
  QStringList mimeTypes() const override { return {kRowsMime}; }
  QMimeData* mimeData(const QModelIndexList&) const override {
    auto* data = new QMimeData;
    data->setData(kRowsMime, QByteArray());
    return data;
  }
  Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

  void SetLineCount(int n) {
    const int old = view_->lineCount_;
    if (n > old) {
      beginInsertRows({}, old, n - 1);
      view_->lineCount_ = n;
      endInsertRows();
    } else if (n < old) {
      beginRemoveRows({}, n, old - 1);
      view_->lineCount_ = n;
      endRemoveRows();
    }
  }
  void ColumnAdded(int column) {
    beginInsertColumns({}, column, column);
    endInsertColumns();
  }
  void BeginReset() { beginResetModel(); }
  void EndReset() { endResetModel(); }
  void HeaderChanged() { Q_EMIT headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount({}) - 1)); }

 private:
  TVirtualListView* view_;
};

// Draws the two states with the application's current style. The order matters: the model takes
// index 0 for unchecked and 1 for checked.
void CreateCheckBoxStateImages(std::vector<QPixmap>& images) {
  QStyle* style = QApplication::style();
  // At least one pixel, since a pixmap of size zero is null and cannot be painted on.
  const int w = std::max(1, style->pixelMetric(QStyle::PM_IndicatorWidth));
  const int h = std::max(1, style->pixelMetric(QStyle::PM_IndicatorHeight));
  images.clear();
  for (bool on : {false, true}) {
    QPixmap pixmap(w, h);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    QStyleOptionButton option;
    option.rect = pixmap.rect();
    option.state = QStyle::State_Enabled | (on ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
    painter.end();
    images.push_back(pixmap);
  }
}

TVirtualListView::TVirtualListView(QWidget* parent) : QTableView(parent), model_(new TVirtualListModel(this)) {
  setModel(model_);
  setItemDelegate(new TCellDelegate(this));
  setSelectionBehavior(SelectRows);
  setSelectionMode(SingleSelection);
  setEditTriggers(NoEditTriggers);
  setShowGrid(false);
  setWordWrap(false);
  // Tab leaves the view instead of walking through its cells; during an edit eventFilter gives the
  // key its own meaning.
  setTabKeyNavigation(false);
  setHorizontalScrollMode(ScrollPerPixel);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setStretchLastSection(false);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setDragEnabled(true);
  setDragDropMode(DragDrop);
  setDefaultDropAction(Qt::MoveAction);
  setDropIndicatorShown(true);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) { HeaderClick(section); });
  // Scrolling and column resizing close an open cell edit.
  auto cancel = [this] {
    // The editor is placed once on the cell's rectangle and would stay there while the cell moves
    // away. Cancelling does not write the typed text.
    if (editor_) CancelCellEdit();
  };
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, cancel);
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, cancel);
  connect(horizontalHeader(), &QHeaderView::sectionPressed, this, cancel);
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, cancel);
}

TVirtualListView::~TVirtualListView() {
  // The editors are children of the viewport and are destroyed later, by the base class. Without
  // their filters, events raised then no longer come to this object. editor_ is the same object as
  // one of the other two, and removing a filter twice does no harm.
  if (editor_) editor_->removeEventFilter(this);
  if (textEditor_) textEditor_->removeEventFilter(this);
  if (comboEditor_) comboEditor_->removeEventFilter(this);
  editor_ = nullptr;
}

// --- rows -------------------------------------------------------------------------------

TVirtualListViewItem& TVirtualListView::NewRow(std::int32_t id, bool insertFirst, std::int32_t& index) {
  TVirtualListViewItem item;
  item.ID = id;
  // The counter gives each new row its own key, by which RowOfKey finds it again after sorting,
  // moving or deleting. ID cannot serve for that, as callers choose it and may repeat it.
  item.Key = nextKey_++;
  // Sized to the present column counts, so that a column's IndexInType finds its cell;
  // SetCellCount does the same for rows that exist when a column is added.
  item.StrCells.resize(static_cast<std::size_t>(StrColumnCount));
  item.IntCells.resize(static_cast<std::size_t>(IntColumnCount));
  if (insertFirst) {
    VirtualItems.insert(VirtualItems.begin(), std::move(item));
    index = 0;
  } else {
    VirtualItems.push_back(std::move(item));
    index = static_cast<std::int32_t>(VirtualItems.size()) - 1;
  }
  // The reference points into the vector and holds until the next row is added or removed.
  return VirtualItems[static_cast<std::size_t>(index)];
}

void TVirtualListView::FireAdded(std::int32_t index) {
  // The count is refreshed before the events, so that handlers do not meet an outdated one.
  RefreshItemCount();
  if (OnAddingDone) OnAddingDone(this, TIntArray{index});
  Fire(OnChange);
}

std::int32_t TVirtualListView::AddItem(std::int32_t id, bool insertFirst, const TStrArray& texts,
                                       const TIntArray& ints) {
  std::int32_t index = 0;
  TVirtualListViewItem& row = NewRow(id, insertFirst, index);
  // Texts are taken when they fit and ignored as a whole when there are too many. With two text
  // columns {"a"} fills the first cell, while {"a", "b", "c"} leaves both empty. Numbers follow
  // the same rule.
  if (!texts.empty() && texts.size() <= row.StrCells.size()) {
    std::fill(row.StrCells.begin(), row.StrCells.end(), std::string());
    std::copy(texts.begin(), texts.end(), row.StrCells.begin());
  }
  if (!ints.empty() && ints.size() <= row.IntCells.size()) {
    std::fill(row.IntCells.begin(), row.IntCells.end(), 0);
    std::copy(ints.begin(), ints.end(), row.IntCells.begin());
  }
  // During an update neither the count nor the events follow; the caller refreshes once at the
  // end.
  if (!Updating) FireAdded(index);
  return index;
}

std::int32_t TVirtualListView::AddItemWithTag(std::int32_t id, std::int32_t tag, bool insertFirst,
                                              const TStrArray& texts, const TIntArray& ints) {
  // The flag keeps the inner AddItem quiet until the tag is written, so that OnAddingDone already
  // sees it. Restoring the former state keeps the method quiet inside a BeginUpdate block.
  const bool saved = Updating;
  Updating = true;
  const std::int32_t index = AddItem(id, insertFirst, texts, ints);
  VirtualItems[static_cast<std::size_t>(index)].Tag = tag;
  Updating = saved;
  if (!Updating) FireAdded(index);
  return index;
}

std::int32_t TVirtualListView::AddItemWithInt64s(std::int32_t id, bool insertFirst, const TInt64Array& values,
                                                 const TStrArray& texts) {
  std::int32_t index = 0;
  TVirtualListViewItem& row = NewRow(id, insertFirst, index);
  // Surplus values are dropped here and the ones that fit are kept, unlike in AddItem, which then
  // ignores the list.
  std::copy_n(values.begin(), std::min(values.size(), row.IntCells.size()), row.IntCells.begin());
  std::copy_n(texts.begin(), std::min(texts.size(), row.StrCells.size()), row.StrCells.begin());
  if (!Updating) FireAdded(index);
  return index;
}

std::int32_t TVirtualListView::AddItemSixStrings(std::int32_t id, const std::string& s1, const std::string& s2,
                                                 const std::string& s3, const std::string& s4, const std::string& s5,
                                                 const std::string& s6) {
  std::int32_t index = 0;
  TVirtualListViewItem& row = NewRow(id, false, index);
  // A text for a column that does not exist is dropped.
  auto put = [&row](std::size_t cell, const std::string& s) {
    if (cell < row.StrCells.size()) row.StrCells[cell] = s;
  };
  put(0, s1);
  if (s2 != kNone) put(1, s2);
  if (s3 != kNone) put(2, s3);
  // kNone means no text. s5 and s6 are looked at just when s4 is given, so leaving out s4 leaves
  // out the two after it as well.
  if (s4 != kNone) {
    put(3, s4);
    if (s5 != kNone) put(4, s5);
    if (s6 != kNone) put(5, s6);
  }
  // Refreshes the count but raises neither OnAddingDone nor OnChange, unlike AddItem.
  if (!Updating) RefreshItemCount();
  return index;
}

std::int32_t TVirtualListView::AddItemSixStringsChecked(bool checked, std::int32_t id, const std::string& s1,
                                                        const std::string& s2, const std::string& s3,
                                                        const std::string& s4, const std::string& s5,
                                                        const std::string& s6) {
  const bool saved = Updating;
  Updating = true;
  const std::int32_t index = AddItemSixStrings(id, s1, s2, s3, s4, s5, s6);
  VirtualItems[static_cast<std::size_t>(index)].Checked = checked;
  Updating = saved;
  if (!Updating) RefreshItemCount();
  return index;
}

// Cells beyond the given lists keep their content. The number of rows stays the same, so a repaint
// is enough. Both events are raised even while Updating is set, which holds back the repaint
// alone.
bool TVirtualListView::ReplaceItem(std::int32_t index, const TStrArray& texts, const TIntArray& ints) {
  if (index < 0 || index >= GetItemCount()) return false;
  TVirtualListViewItem& row = VirtualItems[static_cast<std::size_t>(index)];
  std::copy_n(texts.begin(), std::min(texts.size(), row.StrCells.size()), row.StrCells.begin());
  std::copy_n(ints.begin(), std::min(ints.size(), row.IntCells.size()), row.IntCells.begin());
  if (!Updating) Refresh();
  if (OnReplacingDone) OnReplacingDone(this, index);
  Fire(OnChange);
  return true;
}

std::int32_t TVirtualListView::UpdateOrAddItem(std::int32_t id, bool addIfMissing, const TStrArray& texts,
                                               const TIntArray& ints) {
  // With several rows of the same id the first one is replaced.
  const std::int32_t index = IndexOfID(id);
  if (index >= 0) {
    (void)ReplaceItem(index, texts, ints);
    return index;
  }
  return addIfMissing ? AddItem(id, false, texts, ints) : -1;
}

// Works in three steps: mark the rows that goes names, let OnDeleteItem confirm them one by one,
// then close the gaps. No row is removed before the last question is answered. goes receives line
// -1 for a row the filter hides.
void TVirtualListView::DeleteWhere(const std::function<bool(std::int32_t line, std::int32_t row)>& goes,
                                   bool clearSel) {
  // Candidates first, so that a handler sees stable row indexes.
  std::vector<std::uint8_t> candidate(VirtualItems.size(), 0);
  std::vector<std::int32_t> lineOf(VirtualItems.size(), -1);
  for (std::int32_t r = 0; r < GetItemCount(); ++r) lineOf[static_cast<std::size_t>(r)] = RowToLine(r);
  for (std::int32_t r = 0; r < GetItemCount(); ++r)
    candidate[static_cast<std::size_t>(r)] = goes(lineOf[static_cast<std::size_t>(r)], r) ? 1 : 0;
  bool applyToAll = false;
  bool remembered = true;
  // The size is tested again in each round because a handler may have shortened the list.
  for (std::size_t r = 0; r < candidate.size() && r < VirtualItems.size(); ++r) {
    if (!candidate[r] || !OnDeleteItem) continue;
    // A handler that sets all has its answer used for the candidates that follow. With candidates
    // 2, 5 and 7, refusing 5 with all set keeps 7 too without asking; the answer already given for
    // 2 stands.
    if (applyToAll) {
      candidate[r] = remembered ? 1 : 0;
      continue;
    }
    bool canDelete = true;
    bool all = false;
    OnDeleteItem(this, lineOf[r], static_cast<std::int32_t>(r), VirtualItems[r].ID, canDelete, all);
    candidate[r] = canDelete ? 1 : 0;
    if (all) {
      applyToAll = true;
      remembered = canDelete;
    }
  }
  std::size_t kept = 0;
  for (std::size_t r = 0; r < VirtualItems.size(); ++r) {
    if (r < candidate.size() && candidate[r]) continue;
    // Remaining rows are moved forward over the gaps in one pass and keep their order; the test
    // avoids moving a row onto itself. The resize below then cuts off the emptied tail.
    if (kept != r) VirtualItems[kept] = std::move(VirtualItems[r]);
    ++kept;
  }
  VirtualItems.resize(kept);
  if (clearSel) clearSelection();
  // FilteredIndexes still holds row numbers from before the deletion, so it is rebuilt before the
  // lines are counted.
  if (filterOn_) ApplyFilter();
  RefreshItemCount();
  Fire(OnDeletionDone);
  Fire(OnChange);
}

void TVirtualListView::DeleteSelected() {
  DeleteBySelection(true);
}

void TVirtualListView::DeleteUnselected() {
  DeleteBySelection(false);
}

void TVirtualListView::DeleteBySelection(bool selectedGo) {
  // The edit is closed first, since its row may be among those that go.
  CancelCellEdit();
  // The selection is copied into one flag per line, which gives the predicate below a plain
  // lookup.
  std::vector<std::uint8_t> selected(static_cast<std::size_t>(lineCount_), 0);
  std::int32_t count = 0;
  for (const QModelIndex& index : selectionModel()->selectedRows()) {
    if (index.row() < lineCount_ && !selected[static_cast<std::size_t>(index.row())]) {
      selected[static_cast<std::size_t>(index.row())] = 1;
      ++count;
    }
  }
  if (!OnDeleteItem) {
    // Without a handler: deleting nothing returns at once, deleting everything clears.
    const bool none = count == 0;
    // The selected lines are compared with the total of rows, so with rows hidden by the filter a
    // full selection of the visible lines does not count as everything.
    const bool all = count == GetItemCount();
    if ((selectedGo && none) || (!selectedGo && all)) return;
    if ((selectedGo && all) || (!selectedGo && none)) {
      Clear();
      return;
    }
  }
  // Rows hidden by the filter have line -1 and stay in both directions, whether the selected or
  // the unselected lines are to go.
  DeleteWhere([&](std::int32_t line,
                  std::int32_t) { return line >= 0 && (selected[static_cast<std::size_t>(line)] != 0) == selectedGo; },
              true);
}

// Goes by id alone, so rows hidden by the filter are deleted too. The selection marks are not
// cleared and keep their line numbers.
void TVirtualListView::DeleteItemsByID(std::int32_t id) {
  DeleteWhere([&](std::int32_t, std::int32_t row) { return VirtualItems[static_cast<std::size_t>(row)].ID == id; },
              false);
}

void TVirtualListView::Clear() {
  ClearSilently();
  Fire(OnDeletionDone);
  Fire(OnChange);
}

void TVirtualListView::ClearSilently() {
  CancelCellEdit();
  VirtualItems.clear();
  // With the filter on, the lines are counted from this list, so it has to be emptied along with
  // the rows.
  FilteredIndexes.clear();
  RefreshItemCount();
}

void TVirtualListView::Reset() {
  // The columns go as well, so the whole model is reset instead of removing lines. The members
  // change between the two calls, and Qt then drops its indexes, selection and header sections.
  model_->BeginReset();
  VirtualItems.clear();
  FilteredIndexes.clear();
  ColumnOrder.clear();
  columnInfos_.clear();
  StrColumnCount = 0;
  IntColumnCount = 0;
  lineCount_ = 0;
  model_->EndReset();
  Refresh();
}

// One above the highest id, but at least minimum: ids 3 and 7 with minimum 1 give 8. The sum is
// made in 64 bits so that the highest 32-bit id does not overflow, and the result is capped at
// 2147483647.
std::int32_t TVirtualListView::GetFreeID(std::int32_t minimum) const {
  std::int64_t result = minimum;
  for (const TVirtualListViewItem& item : VirtualItems)
    result = std::max<std::int64_t>(result, std::int64_t{item.ID} + 1);
  return static_cast<std::int32_t>(std::min<std::int64_t>(result, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t TVirtualListView::IndexOfID(std::int32_t id) const {
  for (std::size_t i = 0; i < VirtualItems.size(); ++i)
    if (VirtualItems[i].ID == id) return static_cast<std::int32_t>(i);
  return -1;
}

bool TVirtualListView::HasSelection() const {
  return selectionModel()->hasSelection();
}

// The pair keeps a flag and not a counter, so the first EndUpdate ends the update even when
// BeginUpdate was called twice.
void TVirtualListView::BeginUpdate() {
  setUpdatesEnabled(false);
  Updating = true;
}

void TVirtualListView::EndUpdate() {
  Updating = false;
  // Runs before painting is allowed again, so the first repaint already has the right number of
  // lines. The additions made meanwhile are not reported afterwards.
  RefreshItemCount();
  setUpdatesEnabled(true);
}

// Brings lineCount_ into step with the data. With the filter on it counts FilteredIndexes, so
// ApplyFilter must have run after a change of rows. The repaint follows even for an equal count,
// because content or order may have changed.
void TVirtualListView::RefreshItemCount() {
  std::int32_t n = 0;
  if (source_)
    n = std::max(0, source_->RowCount());
  else
    n = static_cast<std::int32_t>(filterOn_ ? FilteredIndexes.size() : VirtualItems.size());
  model_->SetLineCount(n);
  Refresh();
}

void TVirtualListView::Refresh() {
  viewport()->update();
}

std::int32_t TVirtualListView::LineToRow(std::int32_t line) const {
  if (line < 0) return -1;
  if (filterOn_) {
    if (line >= static_cast<std::int32_t>(FilteredIndexes.size())) return -1;
    line = FilteredIndexes[static_cast<std::size_t>(line)];
  }
  return line < GetItemCount() ? line : -1;
}

// Without a filter the number comes back unchecked. With it, a hidden row gives -1.
std::int32_t TVirtualListView::RowToLine(std::int32_t row) const {
  if (!filterOn_) return row;
  auto it = std::find(FilteredIndexes.begin(), FilteredIndexes.end(), row);
  return it == FilteredIndexes.end() ? -1 : static_cast<std::int32_t>(it - FilteredIndexes.begin());
}

std::int32_t TVirtualListView::RowOfKey(std::uint64_t key) const {
  for (std::size_t i = 0; i < VirtualItems.size(); ++i)
    if (VirtualItems[i].Key == key) return static_cast<std::int32_t>(i);
  return -1;
}

// Moves the selected rows as one block to the place of targetLine; a negative line or one past the
// end means behind the last row. The rows of a source are not held here and cannot be moved.
void TVirtualListView::RearrangeSelectedTo(std::int32_t targetLine) {
  if (source_) return;
  const std::int32_t n = GetItemCount();
  std::vector<std::uint8_t> selected(VirtualItems.size(), 0);
  for (const QModelIndex& index : selectionModel()->selectedRows()) {
    const std::int32_t row = LineToRow(index.row());
    if (row >= 0) selected[static_cast<std::size_t>(row)] = 1;
  }
  const std::int32_t target = targetLine < 0 || targetLine >= lineCount_ ? n : LineToRow(targetLine);
  TVirtualListViewItems moved;
  TVirtualListViewItems kept;
  std::int32_t selBefore = 0;
  // Splits the rows into the block and the rest, both in their old order. selBefore counts the
  // block's rows above the target, which no longer take up places in kept.
  for (std::int32_t r = 0; r < n; ++r) {
    if (selected[static_cast<std::size_t>(r)]) {
      if (r < target) ++selBefore;
      moved.push_back(std::move(VirtualItems[static_cast<std::size_t>(r)]));
    } else {
      kept.push_back(std::move(VirtualItems[static_cast<std::size_t>(r)]));
    }
  }
  std::size_t insertPos = kept.size();
  // The block takes the target's place: moved up it lands in front of the target, moved down
  // behind it. In A B C D E, moving A and B to D (target 3) gives selBefore 2 and position 3 - 1 =
  // 2 in C D E, so C D A B E. Moving E to B gives position 1 and A E B C D.
  if (target < n)
    insertPos = std::min(kept.size(), static_cast<std::size_t>(std::max(0, target - std::max(0, selBefore - 1))));
  kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(insertPos), std::make_move_iterator(moved.begin()),
              std::make_move_iterator(moved.end()));
  VirtualItems = std::move(kept);
  // The marks belong to lines, which now show other rows.
  clearSelection();
  if (filterOn_) ApplyFilter();
  RefreshItemCount();
  Fire(OnRearrangingDone);
  Fire(OnChange);
}

// Collects the numbers of the visible rows in rising order, so the filtered lines keep the order
// of the rows. It has to run again after sorting, moving or deleting, as it stores positions and
// not keys.
void TVirtualListView::ApplyFilter() {
  FilteredIndexes.clear();
  for (std::int32_t r = 0; r < GetItemCount(); ++r) {
    const TVirtualListViewItem& item = VirtualItems[static_cast<std::size_t>(r)];
    // Starts as false, so a row to which no filter record applies is hidden, and without filter
    // records the view is empty.
    bool verdict = false;
    for (const TVirtualListViewFilterRec& f : FilterRecs) {
      if (f.Mode == 0 && f.ColumnType == 1 && f.Index >= 0 &&
          f.Index < static_cast<std::int32_t>(item.StrCells.size())) {
        const std::string& cell = item.StrCells[static_cast<std::size_t>(f.Index)];
        // Operators for text: 0 equal, 1 not equal, 2 contains, 3 begins with. The comparison goes
        // by bytes and respects case.
        switch (f.Operator) {
          case 0:
            verdict = cell == f.Text;
            break;
          case 1:
            verdict = cell != f.Text;
            break;
          case 2:
            verdict = cell.find(f.Text) != std::string::npos;
            break;
          case 3:
            verdict = cell.starts_with(f.Text);
            break;
          default:
            break;
        }
      } else if (f.Mode == 1 && f.ColumnType == 2 && f.Index >= 0 &&
                 f.Index < static_cast<std::int32_t>(item.IntCells.size())) {
        const std::int64_t cell = item.IntCells[static_cast<std::size_t>(f.Index)];
        // Numbers know just equal (0) and not equal (1).
        if (f.Operator == 0) verdict = cell == f.Value;
        if (f.Operator == 1) verdict = cell != f.Value;
      }
    }
    if (verdict) FilteredIndexes.push_back(r);
  }
  if (filterOn_) RefreshItemCount();
}

// The view keeps the pointer and asks it for cells at each paint, so the source must stay alive
// while it is set; null returns the view to VirtualItems. The reset drops the selection and
// indexes of the former data, and RefreshItemCount then adds the new lines.
void TVirtualListView::SetRowSource(TVirtualListRowSource* source) {
  CancelCellEdit();
  source_ = source;
  model_->BeginReset();
  lineCount_ = 0;
  model_->EndReset();
  ApplyColumnLayout(false, true);
  RefreshItemCount();
}

// --- properties -------------------------------------------------------------------------

void TVirtualListView::SetAllowItemRearranging(bool value) {
  if (value == allowRearranging_) return;
  allowRearranging_ = value;
  setDragEnabled(value);
  setDragDropMode(value ? DragDrop : NoDragDrop);
}

void TVirtualListView::SetShowIcons(bool value) {
  showIcons_ = value;
  Refresh();
}

void TVirtualListView::SetCheckboxes(bool value) {
  if (value == checkboxes_) return;
  checkboxes_ = value;
  // Checkboxes and icons share Images, so switching either way discards the icons that were there.
  // Switching off leaves the icons hidden until SetShowIcons is called.
  Images.clear();
  SetShowIcons(false);
  if (value) {
    CreateCheckBoxStateImages(Images);
    SetShowIcons(true);
  }
}

void TVirtualListView::SetItemLimit(std::int32_t value) {
  if (value == itemLimit_) return;
  itemLimit_ = value;
  if (value < GetItemCount()) {
    // Cuts surplus rows from the end; a limit of zero or less empties the list.
    VirtualItems.resize(static_cast<std::size_t>(std::max(0, value)));
    if (filterOn_) ApplyFilter();
    RefreshItemCount();
  }
}

void TVirtualListView::SetFilterOn(bool value) {
  if (value == filterOn_) return;
  // Set before ApplyFilter, which updates the line count just while the filter is on.
  filterOn_ = value;
  if (value)
    ApplyFilter();
  else
    RefreshItemCount();
}

void TVirtualListView::SetColumnAutoSize(TVirtualListViewColumnAutoSizeType value) {
  if (value == autoSize_) return;
  autoSize_ = value;
  // Switching to none leaves the columns at the widths they have at that moment.
  if (value != vlvColAutoSizeNone) ApplyColumnLayout(false, true);
}

void TVirtualListView::SetMultiSelect(bool value) {
  setSelectionMode(value ? ExtendedSelection : SingleSelection);
}

// --- columns ----------------------------------------------------------------------------

std::int32_t TVirtualListView::FindColumnInfo(TVirtualListViewColumnType columnType, std::int32_t indexInType) const {
  for (std::size_t i = 0; i < columnInfos_.size(); ++i)
    if (columnInfos_[i].ColumnType == columnType && columnInfos_[i].IndexInType == indexInType)
      return static_cast<std::int32_t>(i);
  return -1;
}

// The count grows and does not shrink, and existing rows get blank cells or zeros at the end. A
// first text column with index 3 creates four cells per row.
void TVirtualListView::SetCellCount(std::int32_t& count, std::int32_t needed, bool text) {
  if (needed <= count) return;
  count = needed;
  for (TVirtualListViewItem& item : VirtualItems) {
    if (text)
      item.StrCells.resize(static_cast<std::size_t>(needed));
    else
      item.IntCells.resize(static_cast<std::size_t>(needed));
  }
}

std::int32_t TVirtualListView::AddColumn(TVirtualListViewColumnType columnType, std::int32_t indexInType,
                                         const std::string& caption, std::int32_t width, std::int32_t columnID,
                                         TAlignment alignment, TVirtualListViewEditType editType,
                                         TVirtualListViewFormatType formatType, const TStrArray& options) {
  if (columnType == vlvColNone || indexInType < 0) return -1;
  // Type and index together identify a definition. Adding the same pair again makes a second list
  // column but overwrites the shared definition, so both columns then show the new caption and
  // format.
  std::int32_t defIndex = FindColumnInfo(columnType, indexInType);
  if (defIndex < 0) {
    columnInfos_.emplace_back();
    defIndex = static_cast<std::int32_t>(columnInfos_.size()) - 1;
  }
  TVirtualListViewColumnInfo& def = columnInfos_[static_cast<std::size_t>(defIndex)];
  def.ColumnType = columnType;
  def.Alignment = alignment;
  def.Caption = caption;
  def.DefaultWidth = width;
  def.ColumnID = columnID;
  def.IndexInType = indexInType;
  def.EditType = editType;
  def.FormatType = formatType;
  if (options.empty()) {
    def.Options.clear();
    def.OptionMap.Items.clear();
  } else if (columnType == vlvColCustomInt) {
    // For numbers the position is the value: a cell holding 1 shows the second option.
    def.Options = options;
  } else if (columnType == vlvColCustomStr) {
    def.Options.clear();
    def.OptionMap.Items.clear();
    for (const std::string& s : options) {
      // "de=German" stores "de" in the cell and shows "German"; an option without "=" serves as
      // both. The split is at the first "=", so the shown text may contain others. Options keeps
      // the shown texts in order for the drop-down list, OptionMap translates between the two.
      const std::size_t eq = s.find('=');
      if (eq == std::string::npos) {
        def.Options.push_back(s);
        def.OptionMap.Add(s, s);
      } else {
        const std::string key(TrimBlanksView(std::string_view(s).substr(0, eq)));
        const std::string text(TrimBlanksView(std::string_view(s).substr(eq + 1)));
        def.Options.push_back(text);
        def.OptionMap.Add(key, text);
      }
    }
  }
  const auto column = static_cast<std::int32_t>(ColumnOrder.size());
  ColumnOrder.push_back(defIndex);
  // Number columns have cells of their own; the other types, dynamic text included, use the text
  // cells. The highest index decides how many there are.
  if (columnType == vlvColCustomInt)
    SetCellCount(IntColumnCount, indexInType + 1, false);
  else
    SetCellCount(StrColumnCount, indexInType + 1, true);
  // The header learns of the new section here, so its width cannot be set earlier.
  model_->ColumnAdded(column);
  horizontalHeader()->resizeSection(column, std::max(0, width));
  model_->HeaderChanged();
  return column;
}

void TVirtualListView::SetColumnCaption(TVirtualListViewColumnType columnType, std::int32_t indexInType,
                                        const std::string& caption) {
  const std::int32_t i = FindColumnInfo(columnType, indexInType);
  if (i < 0) return;
  columnInfos_[static_cast<std::size_t>(i)].Caption = caption;
  // Announces the captions and leaves the widths as the user set them.
  ApplyColumnLayout(true, false);
}

void TVirtualListView::GetColumnWidths(TIntArray& widths) const {
  widths.clear();
  for (std::size_t i = 0; i < ColumnOrder.size(); ++i)
    widths.push_back(horizontalHeader()->sectionSize(static_cast<int>(i)));
}

// Widths are matched by position. Surplus entries are ignored, and columns without an entry keep
// their width.
void TVirtualListView::SetColumnWidths(const TIntArray& widths) {
  for (std::size_t i = 0; i < std::min(widths.size(), ColumnOrder.size()); ++i)
    horizontalHeader()->resizeSection(static_cast<int>(i), std::max(0, widths[i]));
}

void TVirtualListView::ResetColumnWidths() {
  for (std::size_t i = 0; i < std::min(columnInfos_.size(), ColumnOrder.size()); ++i)
    horizontalHeader()->resizeSection(static_cast<int>(i), std::max(0, columnInfos_[i].DefaultWidth));
}

bool TVirtualListView::ColumnWidthsAreDefault() const {
  for (std::size_t i = 0; i < std::min(columnInfos_.size(), ColumnOrder.size()); ++i)
    if (horizontalHeader()->sectionSize(static_cast<int>(i)) != columnInfos_[i].DefaultWidth) return false;
  return true;
}

// The two flags are independent: setCaptions has the header read its texts again, applyWidths sets
// the widths by the auto-size mode. Without auto-size that means the default widths, so a call
// with applyWidths then discards what the user dragged.
void TVirtualListView::ApplyColumnLayout(bool setCaptions, bool applyWidths) {
  const int n = static_cast<int>(ColumnOrder.size());
  QHeaderView* header = horizontalHeader();
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    const TVirtualListViewColumnInfo& def =
        columnInfos_[static_cast<std::size_t>(ColumnOrder[static_cast<std::size_t>(i)])];
    if (applyWidths && autoSize_ == vlvColAutoSizeNone) header->resizeSection(i, std::max(0, def.DefaultWidth));
    if (autoSize_ == vlvColAutoSizeProportional) sum += def.DefaultWidth;
  }
  if (setCaptions) model_->HeaderChanged();
  if (!applyWidths || n == 0) return;
  const int w = width();
  switch (autoSize_) {
    case vlvColAutoSizeEqualWidth:
      // 30 pixels stay free: a view of 430 with four columns gives each 100.
      for (int i = 0; i < n; ++i) header->resizeSection(i, std::max(0, (w - 30) / n));
      break;
    case vlvColAutoSizeProportional:
      // The test keeps the division below away from a zero sum and from views too narrow to share
      // out.
      if (sum > 0 && w > 30) {
        for (int i = 0; i < n; ++i) {
          const auto& def = columnInfos_[static_cast<std::size_t>(ColumnOrder[static_cast<std::size_t>(i)])];
          // Scales the default widths to the width less 30. Defaults of 100 and 300 in a view of
          // 230 give a factor of 400 / 200 = 2, so 50 and 150, rounded down.
          header->resizeSection(i, static_cast<int>(std::floor(def.DefaultWidth / (sum / (w - 30)))));
        }
      }
      break;
    case vlvColAutoSizeResizeLastCol: {
      int t = 0;
      for (int i = 0; i + 1 < n; ++i) t += header->sectionSize(i);
      // The other columns keep their present widths, and the last one takes the rest if that is
      // more than 75. In a view of 500 with 300 used it gets 170; with 400 used it stays as it is.
      if (t + 30 + 75 < w) header->resizeSection(n - 1, w - t - 30);
      break;
    }
    default:
      break;
  }
}

// --- display ----------------------------------------------------------------------------

std::string TVirtualListView::Decimal() const {
  // An empty property means the separator of the default locale; the thousands separator below
  // works the same way.
  return DecimalSeparator.empty() ? gui::FromQ(QLocale().decimalPoint()) : DecimalSeparator;
}

std::string TVirtualListView::WithSeparators(std::string_view number) const {
  return WithNumberSeparators(number, Decimal(),
                              ThousandSeparator.empty() ? gui::FromQ(QLocale().groupSeparator()) : ThousandSeparator);
}

std::string TVirtualListView::FormatInt(const TVirtualListViewColumnInfo& info, std::int64_t v) const {
  switch (info.FormatType) {
    case vlvFormatShowOption:
      // The number is the option's position; one that names no option is shown as a number.
      if (v >= 0 && v < static_cast<std::int64_t>(info.Options.size()))
        return info.Options[static_cast<std::size_t>(v)];
      return std::to_string(static_cast<std::int32_t>(v));
    case vlvFormatSecToHMS:
      return FormatSecondsHHMMSS(":", v);
    case vlvFormatSecToMSorHMS:
      return FormatSecondsShortHMS(":", v);
    case vlvFormatMsToTime:
      // Stored in milliseconds, passed on in seconds: 1500 becomes 1.5.
      return FormatDuration(TimeFormat, static_cast<double>(v) / 1000.0);
    case vlvFormatBytesToBestUnit:
      return WithSeparators(FormatByteSizeAuto(v));
    case vlvFormatFileSize:
      return WithSeparators(FormatByteSize(FileSizeType, FileSizeDecimalPlaces, FileSizeIncludeUnit, v, true));
    case vlvFormatFileDate:
      return FormatPackedFileDate(static_cast<std::uint32_t>(v));
    case vlvFormat100To1Percent: {
      // The sign is split off in unsigned arithmetic, because the lowest 64-bit number has no
      // positive counterpart. -1234 gives 12 and 34 and so "-12.34 %"; 5 gives "0.05 %" through
      // the added zero.
      const std::uint64_t u = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
      const std::uint64_t frac = u % 100;
      // "0.00" with the user's decimal separator.
      std::string text = v < 0 ? "-" : "";
      text += std::to_string(u / 100);
      text += Decimal();
      if (frac < 10) text += '0';
      text += std::to_string(frac);
      text += " %";
      return text;
    }
    case vlvFormatLeadingZeros2:
    case vlvFormatLeadingZeros3:
    case vlvFormatLeadingZeros4:
      // The width is computed from the format's distance to the first of the three, so these
      // enumerators must stay consecutive. The three-digit format shows 7 as "007".
      return PadLeftToCharacters(std::to_string(v), '0', 2 + (info.FormatType - vlvFormatLeadingZeros2));
    default:
      return std::to_string(v);
  }
}

// The handler starts from the stored text and may replace it. The result is returned and not
// stored, so GetCellText and the exports still see the stored text, while a changed id is written
// back to the row.
std::string TVirtualListView::FetchDynamic(std::int32_t row, const TVirtualListViewColumnInfo& info) {
  const TVirtualListViewItem& item = VirtualItems[static_cast<std::size_t>(row)];
  const auto idx = static_cast<std::size_t>(info.IndexInType);
  std::string text = idx < item.StrCells.size() ? item.StrCells[idx] : std::string();
  if (OnFetchDynamicStrColumnContent) {
    std::int32_t id = item.ID;
    OnFetchDynamicStrColumnContent(this, row, info.IndexInType, id, text);
    // The row is looked up afresh because the handler may have changed the list, which would leave
    // item pointing nowhere.
    if (row < GetItemCount()) VirtualItems[static_cast<std::size_t>(row)].ID = id;
  }
  return text;
}

const TVirtualListViewColumnInfo* TVirtualListView::CellColumn(std::int32_t row, std::int32_t listColumn) const {
  if (row < 0 || row >= GetItemCount() || listColumn < 0 || listColumn >= static_cast<std::int32_t>(ColumnOrder.size()))
    return nullptr;
  // Points into columnInfos_ and so becomes invalid when a column is added.
  return &columnInfos_[static_cast<std::size_t>(ColumnOrder[static_cast<std::size_t>(listColumn)])];
}

// The text as shown, with the column's format applied and OnFetchDynamicStrColumnContent asked for
// dynamic columns. It is therefore not const, unlike GetCellText, which returns the stored
// content.
std::string TVirtualListView::GetDisplayText(std::int32_t row, std::int32_t listColumn) {
  const TVirtualListViewColumnInfo* column = CellColumn(row, listColumn);
  if (!column) return {};
  const TVirtualListViewColumnInfo& def = *column;
  const TVirtualListViewItem& item = VirtualItems[static_cast<std::size_t>(row)];
  const auto idx = static_cast<std::size_t>(def.IndexInType);
  std::string text;
  switch (def.ColumnType) {
    case vlvColCustomStr:
      text = idx < item.StrCells.size() ? item.StrCells[idx] : std::string();
      break;
    case vlvColCustomInt:
      return idx < item.IntCells.size() ? FormatInt(def, item.IntCells[idx]) : std::string();
    case vlvColCustomStrDynamic:
      text = FetchDynamic(row, def);
      break;
    default:
      return {};
  }
  // An option column stores the key and shows its text; an unknown key is shown as it is.
  if (def.FormatType == vlvFormatShowOption) text = def.OptionMap.GetValue(text, text);
  return text;
}

// The stored content without format, options or handler. In-place editing starts from this text
// and compares with it, and SetCellText takes the same form.
std::string TVirtualListView::GetCellText(std::int32_t row, std::int32_t listColumn) const {
  const TVirtualListViewColumnInfo* column = CellColumn(row, listColumn);
  if (!column) return {};
  const TVirtualListViewColumnInfo& def = *column;
  const TVirtualListViewItem& item = VirtualItems[static_cast<std::size_t>(row)];
  const auto idx = static_cast<std::size_t>(def.IndexInType);
  switch (def.ColumnType) {
    case vlvColCustomStr:
    case vlvColCustomStrDynamic:
      return idx < item.StrCells.size() ? item.StrCells[idx] : std::string();
    case vlvColCustomInt:
      return idx < item.IntCells.size() ? std::to_string(item.IntCells[idx]) : std::string();
    default:
      return "?";
  }
}

// Writes the stored form and returns false, with the cell as it was, if the cell does not exist or
// the text is no whole number for a number column. It neither repaints nor raises events; callers
// do both.
bool TVirtualListView::SetCellText(std::int32_t row, std::int32_t listColumn, const std::string& text) {
  const TVirtualListViewColumnInfo* column = CellColumn(row, listColumn);
  if (!column) return false;
  const TVirtualListViewColumnInfo& def = *column;
  TVirtualListViewItem& item = VirtualItems[static_cast<std::size_t>(row)];
  const auto idx = static_cast<std::size_t>(def.IndexInType);
  switch (def.ColumnType) {
    case vlvColCustomStr:
    case vlvColCustomStrDynamic:
      if (idx >= item.StrCells.size()) return false;
      item.StrCells[idx] = text;
      return true;
    case vlvColCustomInt: {
      std::int64_t value = 0;
      const std::string_view t = TrimBlanksView(text);
      if (idx >= item.IntCells.size() || t.empty() || !TryStrToInt64Strict(t, value)) return false;
      item.IntCells[idx] = value;
      return true;
    }
    default:
      return false;
  }
}

// --- sorting ----------------------------------------------------------------------------

namespace {

// Tells QuickSort which of a row's sort fields to compare: SortKeyText, SortKeyInt or SortPos.
enum : int { kKeyText, kKeyInt, kKeyPos };

}  // namespace

// Sorts the rows lo to hi, both included, in place by sort fields that must be filled beforehand.
// Equal rows may change places; SortItems restores their order afterwards if asked to.
void TVirtualListView::QuickSort(std::int32_t lo, std::int32_t hi, bool descending, int keyKind) {
  const TVirtualListViewSortType sortType = SortType;
  const bool ignoreCase = SortIgnoreCase;
  // compare(row, pivot) as -1, 0, 1.
  auto compare = [&](const TVirtualListViewItem& a, const TVirtualListViewItem& pivot) -> int {
    if (keyKind == kKeyInt) return a.SortKeyInt < pivot.SortKeyInt ? -1 : a.SortKeyInt > pivot.SortKeyInt ? 1 : 0;
    if (keyKind == kKeyPos) return a.SortPos < pivot.SortPos ? -1 : a.SortPos > pivot.SortPos ? 1 : 0;
    switch (sortType) {
      case vlvSortTypeNatural:
        return NaturalCompare(a.SortKeyText, pivot.SortKeyText, false, false);
      case vlvSortTypeSystem:
        return NaturalCompare(a.SortKeyText, pivot.SortKeyText, true, ignoreCase);
      default: {
        const int c = a.SortKeyText.compare(pivot.SortKeyText);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
      }
    }
  };
  const int sign = descending ? -1 : 1;
  while (lo < hi) {
    // The pivot is a copy, because the middle row itself may be swapped away during the pass. Just
    // the sort fields are copied, as compare reads nothing else.
    TVirtualListViewItem pivot;
    const TVirtualListViewItem& mid = VirtualItems[static_cast<std::size_t>(lo + (hi - lo) / 2)];
    pivot.SortKeyText = mid.SortKeyText;
    pivot.SortKeyInt = mid.SortKeyInt;
    pivot.SortPos = mid.SortPos;
    std::int32_t i = lo;
    std::int32_t j = hi;
    do {
      while (i < hi && sign * compare(VirtualItems[static_cast<std::size_t>(i)], pivot) < 0) ++i;
      while (j > lo && sign * compare(VirtualItems[static_cast<std::size_t>(j)], pivot) > 0) --j;
      // Rows equal to the pivot stop both scans and are swapped, which keeps the two parts even
      // when many keys are the same. When the scans have crossed, lo to j and i to hi can be
      // sorted separately.
      if (i <= j) {
        if (i != j) std::swap(VirtualItems[static_cast<std::size_t>(i)], VirtualItems[static_cast<std::size_t>(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    // The smaller part recursively, the larger one in this loop: the same order, a shallow stack.
    if (j - lo < hi - i) {
      if (lo < j) QuickSort(lo, j, descending, keyKind);
      lo = i;
    } else {
      if (i < hi) QuickSort(i, hi, descending, keyKind);
      hi = j;
    }
  }
}

void TVirtualListView::SortByColumn(TVirtualListViewColumnType columnType, std::int32_t indexInType) {
  SortItems(columnType, indexInType, false);
}

void TVirtualListView::SortByColumnDescending(TVirtualListViewColumnType columnType, std::int32_t indexInType) {
  SortItems(columnType, indexInType, true);
}

// Gives each row a sort key, sorts by it, puts equal rows back into their former order if
// SortStable is set, and then rebuilds the filter or repaints. OnSortColumn can refuse before
// anything is touched. Lists of fewer than two rows return without an event.
void TVirtualListView::SortItems(TVirtualListViewColumnType columnType, std::int32_t indexInType, bool descending) {
  const std::int32_t n = GetItemCount();
  if (n < 2) return;
  if (OnSortColumn) {
    bool canSort = true;
    OnSortColumn(this, columnType, indexInType, descending, canSort);
    if (!canSort) return;
  }
  // The last FixedRowsBottom rows stay where they are: of ten rows with two fixed, rows 0 to 7 are
  // sorted. If more are fixed than exist, last is negative and QuickSort does nothing.
  const std::int32_t last = n - 1 - std::max(0, FixedRowsBottom);
  if (SortType == vlvSortTypeRandom) {
    if (!randomSeeded_) {
      // Seeded from the clock at the first random sort. The lowest bit is set because this shift
      // generator would return zero for ever from a state of zero.
      randomState_ = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) | 1u;
      randomSeeded_ = true;
    }
    for (TVirtualListViewItem& item : VirtualItems) {
      randomState_ ^= randomState_ << 13;
      randomState_ ^= randomState_ >> 7;
      randomState_ ^= randomState_ << 17;
      // Each row gets a random number below 1000000, and sorting by it shuffles the list.
      item.SortPos = static_cast<std::int32_t>(randomState_ % 1000000);
    }
    QuickSort(0, n - 1, false, kKeyPos);
    if (filterOn_)
      ApplyFilter();
    else
      Refresh();
    return;
  }
  int keyKind = kKeyText;
  const auto idx = static_cast<std::size_t>(std::max(0, indexInType));
  switch (columnType) {
    case vlvColCustomStr:
      for (TVirtualListViewItem& item : VirtualItems)
        item.SortKeyText = idx < item.StrCells.size() ? item.StrCells[idx] : "";
      break;
    case vlvColCustomInt: {
      const std::int32_t d = FindColumnInfo(vlvColCustomInt, indexInType);
      if (d < 0) return;
      const TVirtualListViewColumnInfo& def = columnInfos_[static_cast<std::size_t>(d)];
      // Sorting by name compares the option texts that the user sees; otherwise the stored numbers
      // decide.
      if (def.FormatType == vlvFormatShowOption && SortIntOptionsByName) {
        for (TVirtualListViewItem& item : VirtualItems)
          item.SortKeyText = idx < item.IntCells.size() ? FormatInt(def, item.IntCells[idx]) : "";
      } else {
        keyKind = kKeyInt;
        for (TVirtualListViewItem& item : VirtualItems)
          item.SortKeyInt = idx < item.IntCells.size() ? item.IntCells[idx] : 0;
      }
      break;
    }
    case vlvColCustomStrDynamic: {
      const std::int32_t d = FindColumnInfo(vlvColCustomStrDynamic, indexInType);
      if (d < 0) return;
      // A copy, because FetchDynamic calls a handler that might add columns and so move the
      // definitions.
      const TVirtualListViewColumnInfo def = columnInfos_[static_cast<std::size_t>(d)];
      for (std::int32_t r = 0; r < GetItemCount(); ++r) {
        std::string text = FetchDynamic(r, def);
        if (def.FormatType == vlvFormatShowOption) text = def.OptionMap.GetValue(text, text);
        // Row by row the handler supplies the text that is shown, and the sort works on this
        // snapshot.
        VirtualItems[static_cast<std::size_t>(r)].SortKeyText = std::move(text);
      }
      break;
    }
    default:
      return;
  }
  // Lower case is made once per row instead of at each comparison. It changes the sort key and not
  // the cell. The system order is told about case in its comparison and keeps its keys.
  if (keyKind == kKeyText && SortIgnoreCase && (SortType == vlvSortTypeAlphabetical || SortType == vlvSortTypeNatural))
    for (TVirtualListViewItem& item : VirtualItems) item.SortKeyText = utf8::LowerCase(item.SortKeyText);
  if (SortStable)
    for (std::int32_t r = 0; r < n; ++r) VirtualItems[static_cast<std::size_t>(r)].SortPos = r;
  QuickSort(0, last, descending, keyKind);
  if (SortStable) {
    auto equal = [&](const TVirtualListViewItem& a, const TVirtualListViewItem& b) {
      return keyKind == kKeyInt ? a.SortKeyInt == b.SortKeyInt : a.SortKeyText == b.SortKeyText;
    };
    std::int32_t start = 0;
    // Looks for runs of equal keys and sorts each by former position, rising even in a descending
    // sort. If b, a, b at positions 0, 1, 2 came out as a, b (2), b (0), the run 1 to 2 is turned
    // into b (0), b (2). The round with r = n closes the last run. Fixed bottom rows in a run stay
    // last, since their positions are the highest.
    for (std::int32_t r = 1; r <= n; ++r) {
      if (r < n && equal(VirtualItems[static_cast<std::size_t>(r)], VirtualItems[static_cast<std::size_t>(start)]))
        continue;
      if (r - start >= 2) QuickSort(start, r - 1, false, kKeyPos);
      start = r;
    }
  }
  // Sorting has changed the row numbers, so the filter's list has to be rebuilt.
  if (filterOn_)
    ApplyFilter();
  else
    Refresh();
  Fire(OnSortingDone);
  Fire(OnChange);
}

void TVirtualListView::HeaderClick(std::int32_t listColumn) {
  CancelCellEdit();
  // Selection marks belong to lines and would point at other rows after the sort.
  clearSelection();
  if (listColumn < 0 || listColumn >= static_cast<std::int32_t>(ColumnOrder.size()) || !AllowSortingColumnHeaders)
    return;
  // The flag holds the direction of this click and is then turned over: from true the first click
  // sorts ascending and the second descending. One flag serves the whole view, so clicking another
  // column goes on alternating.
  const bool descending = !NextSortAscending;
  if (source_) {
    // A source that returns false has not sorted, and the direction stays for the next click.
    if (source_->SortByListColumn(listColumn, descending)) {
      NextSortAscending = descending;
      RefreshItemCount();
    }
    return;
  }
  const TVirtualListViewColumnInfo& def =
      columnInfos_[static_cast<std::size_t>(ColumnOrder[static_cast<std::size_t>(listColumn)])];
  if (def.ColumnType == vlvColNone) return;
  NextSortAscending = descending;
  SortItems(def.ColumnType, def.IndexInType, descending);
}

// --- arrays and exports -----------------------------------------------------------------

void TVirtualListView::GetItemsAsStrArray2D(bool withIDAndTag, bool withChecked, bool withHeader,
                                            TStrArray2D& table) const {
  table.clear();
  // A line holds id and tag, then the check mark, then the text cells and then the numbers; p is
  // the length of the optional front part, at most 3. SetItemsFromStrArray2D expects the same
  // layout and flags.
  const std::size_t p = (withIDAndTag ? 2 : 0) + (withChecked ? 1 : 0);
  const std::size_t width = p + static_cast<std::size_t>(StrColumnCount + IntColumnCount);
  if (withHeader) {
    TStrArray header(width);
    for (std::size_t i = 0; i < ColumnOrder.size() && p + i < width; ++i)
      header[p + i] = columnInfos_[static_cast<std::size_t>(ColumnOrder[i])].Caption;
    table.push_back(std::move(header));
  }
  // Goes through the rows and not the lines, so rows hidden by the filter are included.
  for (const TVirtualListViewItem& item : VirtualItems) {
    TStrArray line;
    line.reserve(width);
    if (withIDAndTag) {
      line.push_back(std::to_string(item.ID));
      line.push_back(std::to_string(item.Tag));
    }
    if (withChecked) line.push_back(BoolToStr01(item.Checked));
    line.insert(line.end(), item.StrCells.begin(), item.StrCells.end());
    for (std::int64_t v : item.IntCells) line.push_back(std::to_string(v));
    table.push_back(std::move(line));
  }
}

void TVirtualListView::SetItemsFromStrArray2D(bool withIDAndTag, bool withChecked, const TStrArray2D& table,
                                              bool clearFirst) {
  if (clearFirst) VirtualItems.clear();
  const std::size_t needed =
      static_cast<std::size_t>(StrColumnCount + IntColumnCount) + (withIDAndTag ? 2 : 0) + (withChecked ? 1 : 0);
  const bool saved = Updating;
  Updating = true;
  for (const TStrArray& line : table) {
    // Lines with too few fields are skipped, which also makes the unchecked reads below valid;
    // surplus fields are ignored. The table must come without a header line, since that is long
    // enough to be taken for a row.
    if (line.size() < needed) continue;
    std::int32_t index = 0;
    TVirtualListViewItem& row = NewRow(0, false, index);
    std::size_t c = 0;
    if (withIDAndTag) {
      // Numbers that cannot be read become 0 and the row is kept.
      if (!TryStrToIntStrict(line[0], row.ID)) row.ID = 0;
      if (!TryStrToIntStrict(line[1], row.Tag)) row.Tag = 0;
      c = 2;
    }
    if (withChecked) row.Checked = line[c++] == "1";
    for (std::string& cell : row.StrCells) cell = line[c++];
    // 64-bit, so that sizes from 2 GiB on survive a save and reload.
    for (std::int64_t& cell : row.IntCells)
      if (!TryStrToInt64Strict(line[c++], cell)) cell = 0;
  }
  Updating = saved;
  // Inside an update the refresh is left to the caller. OnAddingDone and OnChange are not raised
  // in either case.
  if (!Updating) {
    if (filterOn_) ApplyFilter();
    RefreshItemCount();
  }
}

// Builds the table the three exports share, with columns in list order. Rows hidden by the filter
// are exported as well. From a source the text comes as CellText gives it, whatever formatted
// says.
void TVirtualListView::BuildExportTable(bool withHeader, bool formatted, TStrArray2D& table) {
  table.clear();
  const std::size_t cols = ColumnOrder.size();
  if (withHeader) {
    TStrArray header;
    for (std::size_t j = 0; j < cols; ++j)
      header.push_back(columnInfos_[static_cast<std::size_t>(ColumnOrder[j])].Caption);
    table.push_back(std::move(header));
  }
  if (source_) {
    for (std::int32_t line = 0; line < source_->RowCount(); ++line) {
      TStrArray out;
      for (std::size_t j = 0; j < cols; ++j) out.push_back(source_->CellText(line, static_cast<std::int32_t>(j)));
      table.push_back(std::move(out));
    }
    return;
  }
  for (const TVirtualListViewItem& item : VirtualItems) {
    TStrArray out;
    for (std::size_t j = 0; j < cols; ++j) {
      const TVirtualListViewColumnInfo& def = columnInfos_[static_cast<std::size_t>(ColumnOrder[j])];
      const auto idx = static_cast<std::size_t>(def.IndexInType);
      if (def.ColumnType == vlvColCustomInt) {
        const std::int64_t v = idx < item.IntCells.size() ? item.IntCells[idx] : 0;
        // A number is formatted just when that is asked for and its column has a format; otherwise
        // the plain digits go out, which can be read back.
        out.push_back(formatted && def.FormatType != vlvFormatDefault ? FormatInt(def, v) : std::to_string(v));
      } else {
        // Text and dynamic columns export the stored text (a column shown as options: its key).
        out.push_back(idx < item.StrCells.size() ? item.StrCells[idx] : std::string());
      }
    }
    table.push_back(std::move(out));
  }
}

void TVirtualListView::ExportTSV(bool withHeader, bool formatted, std::string& text) {
  TStrArray2D table;
  BuildExportTable(withHeader, formatted, table);
  text = JoinTable(table, "\t");
}

void TVirtualListView::ExportCSV(bool withHeader, bool formatted, std::string& text) {
  TStrArray2D table;
  BuildExportTable(withHeader, formatted, table);
  // Where the decimal separator is a comma, fields are split by semicolons, so that "1,5" needs no
  // quotes.
  text = JoinTable(table, Decimal() == "," ? ";" : ",");
}

void TVirtualListView::ExportTXT(bool withHeader, bool formatted, std::string& text) {
  TStrArray2D table;
  BuildExportTable(withHeader, formatted, table);
  TDocTXT doc;
  for (std::size_t j = 0; j < ColumnOrder.size(); ++j) {
    const TAlignment a = columnInfos_[static_cast<std::size_t>(ColumnOrder[j])].Alignment;
    doc.SetColumnAlignment(static_cast<std::int32_t>(j), a == taRightJustify ? TDocTXT::kAlignRight
                                                         : a == taCenter     ? TDocTXT::kAlignCenter
                                                                             : TDocTXT::kAlignLeft);
  }
  // A divider is given as the number of table lines above it, so the one below the header is 1.
  TIntArray dividers;
  if (withHeader) dividers.push_back(1);
  if (FixedRowsBottom > 0) {
    // With a header, ten rows and two fixed ones the table has 11 lines and the second divider is
    // 9. If the fixed rows follow the header directly, both would be 1, and the second is left
    // out.
    const auto d = static_cast<std::int32_t>(table.size()) - FixedRowsBottom;
    if (d > 0 && (dividers.empty() || dividers.back() != d)) dividers.push_back(d);
  }
  std::sort(dividers.begin(), dividers.end());
  doc.SetDividerRows(dividers);
  doc.BuildText(table);
  text = doc.AsText;
}

// --- geometry ---------------------------------------------------------------------------

void TVirtualListView::EnsureColumnVisible(std::int32_t listColumn) {
  const int n = static_cast<int>(ColumnOrder.size());
  if (listColumn < 0 || listColumn >= n) return;
  QScrollBar* bar = horizontalScrollBar();
  // The first and last columns go to the ends of the scroll range, without measuring.
  if (listColumn == 0) {
    bar->setValue(bar->minimum());
    return;
  }
  if (listColumn == n - 1) {
    bar->setValue(bar->maximum());
    return;
  }
  const int p = std::max(0, bar->value());
  int l = 0;
  for (int i = 0; i < listColumn; ++i) l += horizontalHeader()->sectionSize(i);
  const int c = horizontalHeader()->sectionSize(listColumn);
  const int w = viewport()->width();
  // Scrolling is per pixel, so the bar's value is the left edge p. A column from 400 to 500 in a
  // viewport of 300 at p = 0 ends beyond 300, and the bar goes to 400 + 100 - 300 + 50 = 250,
  // leaving 50 pixels to its right. A column that starts left of p is brought to the left edge.
  if (w + p < l + c)
    bar->setValue(l + c - w + 50);
  else if (p >= l)
    bar->setValue(l);
}

void TVirtualListView::GetCellRect(std::int32_t row, std::int32_t listColumn, bool scrollIntoView, QRect& rect) {
  // Scrolling comes first, because the rectangle is in viewport coordinates. A row hidden by the
  // filter has no line and gives an empty rectangle.
  if (scrollIntoView) EnsureColumnVisible(listColumn);
  rect = visualRect(model_->index(RowToLine(row), listColumn));
}

// --- in-place editing -------------------------------------------------------------------

TVirtualListViewCellInfo TVirtualListView::CellInfoFor(std::int32_t line, std::int32_t listColumn) {
  TVirtualListViewCellInfo info;
  // With a source the result stays at its defaults, so cells of a source are not edited in place.
  const std::int32_t row = source_ ? -1 : LineToRow(line);
  if (row < 0) return info;
  const TVirtualListViewItem& item = VirtualItems[static_cast<std::size_t>(row)];
  info.RowIndex = row;
  info.ID = item.ID;
  info.Tag = item.Tag;
  info.ListItem = line;
  info.RowKey = item.Key;
  // Beside the columns just the part about the row is filled in.
  if (listColumn < 0 || listColumn >= static_cast<std::int32_t>(ColumnOrder.size())) return info;
  const std::int32_t d = ColumnOrder[static_cast<std::size_t>(listColumn)];
  const TVirtualListViewColumnInfo& def = columnInfos_[static_cast<std::size_t>(d)];
  info.ListColumn = listColumn;
  info.ColumnInfoIndex = d;
  info.ColumnID = def.ColumnID;
  info.ColumnType = def.ColumnType;
  info.EditType = def.EditType;
  info.FormatType = def.FormatType;
  info.Content = GetCellText(row, listColumn);
  return info;
}

TVirtualListViewCellInfo TVirtualListView::GetCellInfoAt(int x, int y) {
  const int line = rowAt(y);
  if (line < 0) return {};
  return CellInfoFor(line, columnAt(x));
}

// Opens an editor on the cell, or with showEditInput cleared by the handler writes the handler's
// value at once. A former editor must be closed beforehand, as the double click and MoveEdit do,
// since the editor pointers are overwritten here.
void TVirtualListView::BeginCellEdit(const TVirtualListViewCellInfo& given) {
  if (given.EditType == vlvEditNone || given.ListItem < 0 || source_) return;
  TVirtualListViewCellInfo info = given;
  // The given info may be older than a sort or deletion, so the row is looked up by its key; a key
  // of 0 means none and the index is taken.
  const std::int32_t row = info.RowKey ? RowOfKey(info.RowKey) : info.RowIndex;
  if (row < 0 || row >= GetItemCount() || !VirtualItems[static_cast<std::size_t>(row)].Enabled) return;
  if (info.ColumnInfoIndex < 0 || info.ColumnInfoIndex >= static_cast<std::int32_t>(columnInfos_.size())) return;
  info.RowIndex = row;
  info.RowKey = VirtualItems[static_cast<std::size_t>(row)].Key;
  std::string value = GetCellText(row, info.ListColumn);
  bool canChange = true;
  bool showEditInput = true;
  if (OnCellChangeInit) OnCellChangeInit(this, info, row, info.ID, value, canChange, showEditInput);
  // The handler can call the edit off in two ways, by clearing canChange or by setting the value
  // to kNone.
  if (value == kNone || !canChange) return;
  if (!showEditInput) {
    const std::int32_t at = RowOfKey(info.RowKey);
    if (at < 0) return;
    if (value != info.Content) {
      if (OnCellChange) OnCellChange(this, info, at, info.ID, info.Content, value, canChange);
      if (canChange) {
        // OnCellChange may have moved or deleted rows, so the key is looked up once more before
        // writing.
        const std::int32_t now = RowOfKey(info.RowKey);
        if (now < 0 || !SetCellText(now, info.ListColumn, value)) return;
      }
      Refresh();
    }
    // Reported also when the value was the same as the content and nothing was written.
    if (canChange) {
      Fire(OnCellChangeDone);
      Fire(OnChange);
    }
    return;
  }
  const TVirtualListViewColumnInfo& def = columnInfos_[static_cast<std::size_t>(info.ColumnInfoIndex)];
  std::string editorText = value;
  if (def.FormatType == vlvFormatShowOption) {
    if (def.ColumnType == vlvColCustomInt) {
      // The stored number is turned into the option's text for editing. Text that is no number
      // counts as -1, and a number outside the options is shown as digits.
      std::int32_t n = -1;
      if (!TryStrToIntStrict(value, n)) n = -1;
      editorText = n >= 0 && n < static_cast<std::int32_t>(def.Options.size())
                       ? def.Options[static_cast<std::size_t>(n)]
                       : std::to_string(n);
    } else {
      editorText = def.OptionMap.GetValue(value, value);
    }
  }
  QRect rect;
  // Must come before the editor is created: it may scroll, and scrolling cancels an open edit.
  GetCellRect(row, info.ListColumn, true, rect);
  if (def.EditType == vlvEditText) {
    // A child of the viewport, because the cell's rectangle is measured there.
    textEditor_ = new QLineEdit(viewport());
    textEditor_->setText(QString::fromStdString(editorText));
    textEditor_->selectAll();
    textEditor_->setAlignment(static_cast<Qt::Alignment>(QtAlignment(def.Alignment)));
    editor_ = textEditor_;
  } else {
    comboEditor_ = new QComboBox(viewport());
    comboEditor_->setMaxVisibleItems(16);
    comboEditor_->setEditable(def.EditType == vlvEditDropDown);
    for (const std::string& option : def.Options) comboEditor_->addItem(QString::fromStdString(option));
    const QString text = QString::fromStdString(editorText);
    if (comboEditor_->isEditable())
      comboEditor_->setEditText(text);
    else
      comboEditor_->setCurrentIndex(comboEditor_->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    // In an editable combo box the keys and the focus go to the inner line edit, so the filter has
    // to sit there as well.
    if (comboEditor_->lineEdit()) comboEditor_->lineEdit()->installEventFilter(this);
    editor_ = comboEditor_;
  }
  // Set before the editor is shown, because eventFilter, MoveEdit and CommitCellEdit take the
  // edited cell from it.
  CurrentCellInfo = info;
  editor_->installEventFilter(this);
  editor_->setGeometry(rect);
  editor_->show();
  editor_->setFocus(Qt::OtherFocusReason);
}

// Writes the editor's text to the row but leaves the editor open; closing it is up to
// CancelCellEdit. Order matters when both are called, since cancelling discards the text and the
// cell info.
void TVirtualListView::CommitCellEdit() {
  // A handler that opens a window takes the focus from the editor, which would start a second
  // commit inside the first.
  if (!editor_ || committing_) return;
  committing_ = true;
  // A copy, because a handler may cancel the edit and so reset CurrentCellInfo.
  const TVirtualListViewCellInfo info = CurrentCellInfo;
  std::string newText = (textEditor_ && editor_ == textEditor_) ? textEditor_->text().toStdString()
                        : comboEditor_                          ? comboEditor_->currentText().toStdString()
                                                                : kNone;
  if (info.FormatType == vlvFormatShowOption && info.ColumnInfoIndex >= 0 &&
      info.ColumnInfoIndex < static_cast<std::int32_t>(columnInfos_.size())) {
    const TVirtualListViewColumnInfo& def = columnInfos_[static_cast<std::size_t>(info.ColumnInfoIndex)];
    // Turns the shown text back into the stored form: for numbers its position in the options, for
    // text its key. A text that is no option of a number column becomes kNone, and nothing is
    // written.
    if (def.ColumnType == vlvColCustomInt) {
      auto it = std::find(def.Options.begin(), def.Options.end(), newText);
      newText = it == def.Options.end() ? kNone : std::to_string(it - def.Options.begin());
    } else {
      newText = def.OptionMap.GetKeyOfValue(newText, "");
    }
  }
  // The row the edit was opened on, wherever it is now; nothing is written when it is gone.
  std::int32_t row = RowOfKey(info.RowKey);
  if (row < 0) {
    committing_ = false;
    return;
  }
  bool canChange = true;
  if (newText != kNone && newText != info.Content) {
    TVirtualListViewCellInfo now = info;
    now.RowIndex = row;
    if (OnCellChange) OnCellChange(this, now, row, info.ID, info.Content, newText, canChange);
    // The handler may have moved or deleted the row, so its position is looked up again.
    row = RowOfKey(info.RowKey);
    if (canChange && row >= 0 && SetCellText(row, info.ListColumn, newText)) {
      // Makes the new text the content to compare with, so that a later commit by the same editor
      // does not write it again.
      CurrentCellInfo.Content = newText;
      Refresh();
    }
  }
  committing_ = false;
  // The closing events come unless the handler refused, even if the text was not changed.
  if (canChange) {
    Fire(OnCellChangeDone);
    Fire(OnChange);
  }
}

void TVirtualListView::CancelCellEdit() {
  if (!editor_) return;
  QWidget* old = editor_;
  // Hiding the editor raises a focus-out event, which with the filter in place would commit the
  // text being discarded.
  old->removeEventFilter(this);
  if (comboEditor_ && comboEditor_->lineEdit()) comboEditor_->lineEdit()->removeEventFilter(this);
  // Cleared before the editor is hidden, so a nested call returns at once.
  editor_ = nullptr;
  textEditor_ = nullptr;
  comboEditor_ = nullptr;
  CurrentCellInfo = TVirtualListViewCellInfo();
  // Asked before hiding, because a hidden widget has already lost the focus.
  const bool hadFocus = old->hasFocus() || old->isAncestorOf(QApplication::focusWidget());
  old->hide();
  // Deleted later, since this call may come from an event of the editor itself, such as Escape.
  old->deleteLater();
  if (hadFocus) setFocus(Qt::OtherFocusReason);
  Refresh();
}

bool TVirtualListView::IsEditorPart(QObject* object) const {
  if (!editor_ || !object) return false;
  return object == editor_ || (object->isWidgetType() && editor_->isAncestorOf(static_cast<QWidget*>(object)));
}

void TVirtualListView::MoveEdit(int key, bool backward) {
  const std::int32_t row = RowOfKey(CurrentCellInfo.RowKey);
  const std::int32_t col = CurrentCellInfo.ListColumn;
  if (row < 0) {
    CancelCellEdit();
    return;
  }
  const std::int32_t line = RowToLine(row);
  const auto cols = static_cast<std::int32_t>(ColumnOrder.size());
  auto editable = [this](std::int32_t c) {
    return columnInfos_[static_cast<std::size_t>(ColumnOrder[static_cast<std::size_t>(c)])].EditType != vlvEditNone;
  };
  std::int32_t targetLine = -1;
  std::int32_t targetCol = -1;
  if (key == Qt::Key_Return) {
    if (line >= 0 && line + 1 < lineCount_) {
      targetLine = line + 1;
      targetCol = col;
    }
  } else if (!backward) {
    for (std::int32_t c = col + 1; c < cols && targetCol < 0; ++c)
      if (editable(c)) targetLine = line, targetCol = c;
    if (targetCol < 0 && line >= 0 && line + 1 < lineCount_)
      for (std::int32_t c = 0; c < cols && targetCol < 0; ++c)
        if (editable(c)) targetLine = line + 1, targetCol = c;
  } else {
    for (std::int32_t c = col - 1; c >= 0 && targetCol < 0; --c)
      if (editable(c)) targetLine = line, targetCol = c;
    if (targetCol < 0 && line > 0)
      for (std::int32_t c = cols - 1; c >= 0 && targetCol < 0; --c)
        if (editable(c)) targetLine = line - 1, targetCol = c;
  }
  // The target is already known, since cancelling clears CurrentCellInfo; committing must come
  // first to save the text.
  CommitCellEdit();
  CancelCellEdit();
  Refresh();
  // At the end of the list or of the editable cells the edit just closes, with the text committed.
  if (targetLine < 0 || targetCol < 0) return;
  // After Return the line below the target is brought into view too, capped at the last line. This
  // has to happen before the new editor opens, because scrolling would cancel it.
  const std::int32_t visible = key == Qt::Key_Return ? std::min(targetLine + 1, lineCount_ - 1) : targetLine;
  scrollTo(model_->index(visible, targetCol));
  BeginCellEdit(CellInfoFor(targetLine, targetCol));
}

bool TVirtualListView::eventFilter(QObject* watched, QEvent* event) {
  if (!IsEditorPart(watched)) return QTableView::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Escape:
        CancelCellEdit();
        // Returning true keeps the key from the editor, and so also from the view.
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // Enter on the number pad is passed on as Return, the one key MoveEdit tests for.
        MoveEdit(Qt::Key_Return, false);
        return true;
      case Qt::Key_Tab:
        MoveEdit(Qt::Key_Tab, (key->modifiers() & Qt::ShiftModifier) != 0);
        return true;
      // Qt usually reports Shift+Tab as this key of its own, so both forms are handled.
      case Qt::Key_Backtab:
        MoveEdit(Qt::Key_Tab, true);
        return true;
      default:
        break;
    }
  } else if (event->type() == QEvent::FocusOut) {
    auto* focus = static_cast<QFocusEvent*>(event);
    // Opening the drop-down list also takes the focus but does not end the edit, nor does a move
    // between the combo box and its inner line edit.
    if (focus->reason() != Qt::PopupFocusReason && !IsEditorPart(QApplication::focusWidget())) CommitCellEdit();
  }
  return QTableView::eventFilter(watched, event);
}

// --- input ------------------------------------------------------------------------------

void TVirtualListView::keyPressEvent(QKeyEvent* event) {
  // The number pad modifier is taken out so that it does not spoil the comparison with plain Ctrl.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if (mods == Qt::ControlModifier) {
    if (event->key() == Qt::Key_A && selectionMode() == ExtendedSelection) selectAll();
    if (event->key() == Qt::Key_C) Fire(OnCopy);
    if (event->key() == Qt::Key_V) Fire(OnPaste);
  }
  if (event->key() == Qt::Key_Delete && AllowDelKey) DeleteSelected();
  // The view's own copy of the current cell would replace the clipboard behind the owner's back.
  if (event->matches(QKeySequence::Copy)) {
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

void TVirtualListView::mousePressEvent(QMouseEvent* event) {
  CancelCellEdit();
  // The base class goes first, so the selection is already up to date when OnCheckItem is raised.
  QTableView::mousePressEvent(event);
  const QPoint pos = event->position().toPoint();
  // A press in the leftmost 18 pixels of the viewport counts as one on the checkbox; with
  // CheckboxViaRow the whole line does.
  if (!checkboxes_ || !(pos.x() < 18 || CheckboxViaRow)) return;
  const int line = rowAt(pos.y());
  if (line < 0 || line >= lineCount_) return;
  if (source_) {
    const bool now = !source_->RowChecked(line);
    source_->SetRowChecked(line, now);
    // For a source the line number also stands for the row, and the id is 0.
    if (OnCheckItem) OnCheckItem(this, line, now, line, 0);
    Refresh();
    return;
  }
  const std::int32_t row = LineToRow(line);
  // A disabled row keeps its check mark; BeginCellEdit refuses such rows too.
  if (row < 0 || !VirtualItems[static_cast<std::size_t>(row)].Enabled) return;
  TVirtualListViewItem& item = VirtualItems[static_cast<std::size_t>(row)];
  item.Checked = !item.Checked;
  if (OnCheckItem) OnCheckItem(this, line, item.Checked, row, item.ID);
  Refresh();
}

void TVirtualListView::mouseDoubleClickEvent(QMouseEvent* event) {
  CancelCellEdit();
  const QPoint pos = event->position().toPoint();
  // Taken before the base class handles the click; should rows move meanwhile, BeginCellEdit still
  // finds this one by its key.
  const TVirtualListViewCellInfo info = GetCellInfoAt(pos.x(), pos.y());
  // The view's own handling first: it may press the line once more, which closes edits.
  QTableView::mouseDoubleClickEvent(event);
  if (info.EditType != vlvEditNone && info.ListItem >= 0) BeginCellEdit(info);
}

void TVirtualListView::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  // The automatic modes compute the widths from the view's width and have to follow it.
  if (autoSize_ != vlvColAutoSizeNone) ApplyColumnLayout(false, true);
}

void TVirtualListView::dragEnterEvent(QDragEnterEvent* event) {
  if (allowRearranging_ && event->source() == this)
    event->acceptProposedAction();
  else
    event->ignore();
}

void TVirtualListView::dragMoveEvent(QDragMoveEvent* event) {
  if (allowRearranging_ && event->source() == this) {
    // The base class first, for its drop indicator and automatic scrolling; its verdict on the
    // event is then replaced by the one below.
    QTableView::dragMoveEvent(event);
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void TVirtualListView::dropEvent(QDropEvent* event) {
  if (!allowRearranging_ || event->source() != this) {
    event->ignore();
    return;
  }
  const int line = rowAt(event->position().toPoint().y());
  // Below the last line the line count is passed, which RearrangeSelectedTo takes as the end.
  RearrangeSelectedTo(line < 0 ? lineCount_ : line);
  // Copy, so that the view does not remove the dragged lines once more.
  event->setDropAction(Qt::CopyAction);
  event->accept();
  // The base class's drop handling, which would end the automatic scrolling, is not called.
  stopAutoScroll();
}

void TVirtualListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  // Selection from a source is not reported, as it has neither rows nor ids here.
  QTableView::selectionChanged(selected, deselected);
  if (!OnSelectVirtualListItem || source_) return;
  auto report = [this](const QItemSelection& selection, bool on) {
    for (const QItemSelectionRange& range : selection) {
      for (int line = range.top(); line <= range.bottom(); ++line) {
        const std::int32_t row = LineToRow(line);
        // Lines whose row no longer exists are passed over. The row is worked out anew for each
        // line, so a handler that changes the list does not cause a read past its end.
        if (row >= 0) OnSelectVirtualListItem(this, line, on, row, VirtualItems[static_cast<std::size_t>(row)].ID);
      }
    }
  };
  // Deselected lines are reported first, so a handler that remembers one selected row ends with
  // the new one.
  report(deselected, false);
  report(selected, true);
}

}  // namespace orv
