/*
 * Keeps the records in items_ as the real data and one Qt entry per record beside them, which
 * supplies selection, keyboard search and accessibility while TRowDelegate paints from the
 * records. Changes go to items_ first and then through SyncRows where the number of records may
 * differ, or SyncCaptions where just order or text does. A drag runs from startDrag over
 * AcceptsDrag to dropEvent, RearrangeTo and ApplyOrder, where the records and the selection marks
 * move together. SetIdOrder ends in the same ApplyOrder but raises no rearranging events.
 */
#include "controls/virtual_list_box.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <memory>

#include "platform/gui/canvas.h"

namespace orv {

namespace {

constexpr char kVirtualListBoxDragFormat[] = "application/x-orvalis-list-rows";

// Paints a row from the record with the same index and ignores the text of the Qt entry. It keeps
// a plain pointer to the box, which is also its parent and so deletes it.
class TRowDelegate : public QStyledItemDelegate {
 public:
  explicit TRowDelegate(TVirtualListBox* box) : QStyledItemDelegate(box), box_(box) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QRect r = option.rect;
    if (option.state & QStyle::State_Selected) painter->fillRect(r, box_->ColorHighlight);
    const int row = index.row();
    // Entries and records can differ in number between a change of items_ and SyncRows; a row
    // without a record gets no text.
    if (row < 0 || row >= box_->Count()) return;
    const TVirtualListBoxItem& item = box_->Items()[static_cast<std::size_t>(row)];
    gui::TCanvas canvas(*painter);
    canvas.SetFont(box_->font());
    const int h = r.height();
    const int q = h / 4;
    const int tw = canvas.TextWidth(item.Caption);
    const int th = canvas.TextHeight(item.Caption);
    // right() is the last pixel inside the rectangle, hence the + 1. With a row 200 wide and 20
    // high and a text of 60, q is 5 and the text starts at 200 - 60 - 5 = 135.
    const int x = box_->layoutDirection() == Qt::RightToLeft ? r.right() + 1 - tw - q : r.left() + q;
    canvas.SetFontColor(item.IsEnabled ? box_->ColorFontEnabled : box_->ColorFontDisabled);
    canvas.TextOut(x, r.top() + (h - th) / 2, item.Caption);
  }

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {10, box_->RowHeight()};
  }

 private:
  TVirtualListBox* box_;
};

}  // namespace

TVirtualListBox::TVirtualListBox(QWidget* parent) : QListWidget(parent) {
  ColorHighlight = palette().color(QPalette::Highlight);
  ColorFontHighlightEnabled = palette().color(QPalette::HighlightedText);
  ColorFontHighlightDisabled = ColorFontHighlightEnabled;
  setItemDelegate(new TRowDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  // Called although the member already starts as true, because the call also sets Qt's drag and
  // drop properties.
  SetAllowItemRearranging(true);
}

int TVirtualListBox::RowHeight() const {
  return itemHeight_ > 0 ? itemHeight_ : gui::TCanvas(font()).TextHeight("Wg");
}

void TVirtualListBox::SetItemHeight(std::int32_t value) {
  itemHeight_ = value;
  doItemsLayout();
  gui::InvalidatePreferredSize(this);
}

// Entries are added and removed at the end, so selection marks stay with positions, not with
// records. Code that takes records out of the middle or reorders them has to clear or reset the
// marks itself.
void TVirtualListBox::SyncRows() {
  while (count() > Count()) delete takeItem(count() - 1);
  while (count() < Count()) addItem(QString());
  SyncCaptions();
  viewport()->update();
  gui::InvalidatePreferredSize(this);
}

void TVirtualListBox::SyncCaptions() {
  // The rows are drawn from the records; the Qt entries carry the captions for screen
  // readers and keyboard search.
  for (int i = 0; i < count() && i < Count(); ++i) {
    const QString caption = gui::ToQ(items_[static_cast<std::size_t>(i)].Caption);
    if (item(i)->text() != caption) item(i)->setText(caption);
  }
}

std::int32_t TVirtualListBox::AddItem(std::string_view caption, std::int32_t intId, std::string_view strId,
                                      bool isEnabled, std::int32_t tag) {
  items_.push_back({tag, std::string(strId), intId, std::string(caption), isEnabled});
  SyncRows();
  return Count() - 1;
}

void TVirtualListBox::Clear() {
  items_.clear();
  clear();
  SyncRows();
  if (OnDeletionDone) OnDeletionDone(this);
}

void TVirtualListBox::SetMultiSelect(bool value) {
  multiSelect_ = value;
  setSelectionMode(value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TVirtualListBox::SetAllowItemRearranging(bool value) {
  allowRearranging_ = value;
  setDragEnabled(value);
  setAcceptDrops(value);
  viewport()->setAcceptDrops(value);
  // Not Qt's internal move: that would also remove the dragged entries from the Qt list.
  setDragDropMode(value ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
}

// A row goes when its mark differs from unselected: with false the marked rows go, with true the
// others. If no row is selected nothing happens in either mode.
void TVirtualListBox::DeleteItems(bool unselected) {
  const int n = Count();
  std::vector<bool> selected(static_cast<std::size_t>(n));
  int selectedCount = 0;
  for (int i = 0; i < n; ++i) {
    selected[static_cast<std::size_t>(i)] = item(i) && item(i)->isSelected();
    selectedCount += selected[static_cast<std::size_t>(i)];
  }
  if (selectedCount == 0) return;
  // The shortcut is barred when OnDeleteItem is set, since the handler has to be asked about each
  // row.
  if (!unselected && selectedCount == n && !OnDeleteItem) {
    Clear();
    return;
  }
  TVirtualListBoxItems kept;
  for (int i = 0; i < n; ++i) {
    // r refers into items_, which stays whole until the loop ends, so indexes passed to the
    // handler are those before the deletion. A handler must not add or remove records meanwhile.
    const TVirtualListBoxItem& r = items_[static_cast<std::size_t>(i)];
    bool remove = selected[static_cast<std::size_t>(i)] != unselected;
    if (remove && OnDeleteItem) OnDeleteItem(this, i, r.IntId, r.StrId, remove);
    if (!remove) kept.push_back(r);
  }
  items_ = std::move(kept);
  // The marks belong to positions, and after the deletion those positions show other records.
  clearSelection();
  SyncRows();
  if (OnDeletionDone) OnDeletionDone(this);
}

void TVirtualListBox::GetIdOrder(TIntArray& ids) const {
  ids.clear();
  for (const TVirtualListBoxItem& r : items_) ids.push_back(r.IntId);
}

void TVirtualListBox::SetItemCaption(std::int32_t index, std::string_view caption) {
  if (index < 0 || index >= Count()) return;
  items_[static_cast<std::size_t>(index)].Caption = std::string(caption);
  SyncCaptions();
  viewport()->update();
}

// With records 1, 2, 3 the list {3, 1} is completed to {3, 1, 2}, and {3, 9, 1, 2} loses the 9.
// The whole order is worked out before ApplyOrder runs, so a refusal leaves the records untouched.
bool TVirtualListBox::SetIdOrder(TIntArray& ids) {
  auto carried = [this](std::int32_t id) {
    return std::any_of(items_.begin(), items_.end(), [id](const TVirtualListBoxItem& r) { return r.IntId == id; });
  };
  if (ids.size() > items_.size()) {
    // Runs backwards so that an erase does not shift the entries still to be visited.
    for (std::size_t i = ids.size(); i-- > 0;)
      if (!carried(ids[i])) ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
  } else if (ids.size() < items_.size()) {
    for (const TVirtualListBoxItem& r : items_)
      if (std::find(ids.begin(), ids.end(), r.IntId) == ids.end()) ids.push_back(r.IntId);
  }
  if (ids.size() != items_.size()) return false;
  std::vector<std::size_t> order;
  std::vector<bool> used(items_.size());
  for (std::int32_t id : ids) {
    auto it = std::find_if(items_.begin(), items_.end(), [id](const TVirtualListBoxItem& r) { return r.IntId == id; });
    if (it == items_.end()) return false;
    const auto index = static_cast<std::size_t>(it - items_.begin());
    // The search finds the first record with an id, so an id named twice meets the same record
    // again and is refused.
    if (used[index]) return false;
    used[index] = true;
    order.push_back(index);
  }
  ApplyOrder(order, {});
  return true;
}

// order holds the old index for each new position: {2, 0, 1} brings the third record to the front.
// It must name each record once, as the result replaces items_. An empty selectedAfter leaves the
// marks as they are.
void TVirtualListBox::ApplyOrder(const std::vector<std::size_t>& order, const std::vector<bool>& selectedAfter) {
  TVirtualListBoxItems moved;
  moved.reserve(order.size());
  for (std::size_t i : order) moved.push_back(items_[i]);
  items_ = std::move(moved);
  SyncCaptions();
  if (!selectedAfter.empty())
    for (int i = 0; i < count() && i < static_cast<int>(selectedAfter.size()); ++i)
      item(i)->setSelected(selectedAfter[static_cast<std::size_t>(i)]);
  viewport()->update();
}

// With rows A B C D, B and D selected and target 2, before is {0}, block {1, 3} and after {2},
// which gives A B D C. A negative target puts the unselected rows into before, so the block ends
// up last.
void TVirtualListBox::RearrangeTo(int target) {
  if (!allowRearranging_) return;
  if (count() != Count()) SyncRows();
  std::vector<std::size_t> before, block, after;
  for (int i = 0; i < Count(); ++i) {
    const auto u = static_cast<std::size_t>(i);
    if (item(i) != nullptr && item(i)->isSelected())
      block.push_back(u);
    else if (target < 0 || i < target)
      before.push_back(u);
    else
      after.push_back(u);
  }
  std::vector<std::size_t> order = before;
  order.insert(order.end(), block.begin(), block.end());
  order.insert(order.end(), after.begin(), after.end());
  // The handler is given old row indexes in their new order, not ids. It can refuse but not alter
  // the order, and at this point nothing has been moved.
  TIntArray newOrder(order.begin(), order.end());
  bool can = true;
  if (OnRearrangingInit) OnRearrangingInit(this, newOrder, can);
  if (!can) return;
  // The selection marks move with their rows.
  std::vector<bool> selectedAfter(order.size());
  for (std::size_t i = before.size(); i < before.size() + block.size(); ++i) selectedAfter[i] = true;
  ApplyOrder(order, selectedAfter);
  if (OnRearrangingDone) OnRearrangingDone(this);
}

void TVirtualListBox::keyPressEvent(QKeyEvent* event) {
  if (multiSelect_ && event->key() == Qt::Key_A && event->modifiers() == Qt::ControlModifier) selectAll();
  if (event->key() == Qt::Key_Delete && AllowDelKey) DeleteSelected();
  QListWidget::keyPressEvent(event);
}

QMimeData* TVirtualListBox::CreateDragData() const {
  auto* mime = new QMimeData;
  // Process id and object address together tell this list from others in this process and in other
  // running ones.
  mime->setData(kVirtualListBoxDragFormat, QByteArray::number(QApplication::applicationPid()) + ':' +
                                               QByteArray::number(reinterpret_cast<quintptr>(this)));
  return mime;
}

bool TVirtualListBox::IsOwnDrag(const QMimeData* mime) const {
  if (mime == nullptr) return false;
  // CreateDragData returns an object without an owner, so it is freed here; in startDrag the QDrag
  // takes it over.
  const std::unique_ptr<QMimeData> own(CreateDragData());
  return mime->data(kVirtualListBoxDragFormat) == own->data(kVirtualListBoxDragFormat);
}

bool TVirtualListBox::AcceptsDrag(const QDropEvent* event) const {
  return allowRearranging_ && (event->source() == this || IsOwnDrag(event->mimeData()));
}

void TVirtualListBox::startDrag(Qt::DropActions) {
  if (!allowRearranging_ || selectedItems().isEmpty()) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(CreateDragData());
  if (QListWidgetItem* current = currentItem()) drag->setPixmap(viewport()->grab(visualItemRect(current)));
  // The drop handler has reordered the records; whatever the result, no entry goes.
  (void)drag->exec(Qt::MoveAction, Qt::MoveAction);
}

void TVirtualListBox::dragEnterEvent(QDragEnterEvent* event) {
  if (AcceptsDrag(event)) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void TVirtualListBox::dragMoveEvent(QDragMoveEvent* event) {
  if (AcceptsDrag(event)) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void TVirtualListBox::dropEvent(QDropEvent* event) {
  if (!AcceptsDrag(event)) {
    event->ignore();
    return;
  }
  // Below the last row indexAt gives an invalid index whose row is -1, which RearrangeTo takes as
  // the end.
  RearrangeTo(indexAt(event->position().toPoint()).row());
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

QSize TVirtualListBox::CalculatePreferredSize(int forWidth) const {
  // One row height more than the records need: three records at 20 pixels ask for 80. A negative
  // forWidth means that no width is given.
  return {forWidth >= 0 ? forWidth : sizeHint().width(), RowHeight() * (Count() + 1)};
}

}  // namespace orv
