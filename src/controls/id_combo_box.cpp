/*
 * Keeps a list of records beside the rows of a Qt combo box, with record i always describing row
 * i, so the selection can be held as a pair of ids. Methods that add, remove or reorder entries
 * change both lists together. Qt reports index changes through one signal, which the constructor
 * connects to Change, and Change copies the ids of the current row and calls the owner's handlers.
 * Code that moves the index itself raises silent_ around the Qt call, so the signal is ignored,
 * and then sets the ids where they need to change.
 */
#include "controls/id_combo_box.h"

#include <QLineEdit>

#include "controls/detail/id_sort.h"
#include "platform/gui/canvas.h"

namespace orv {

const std::string& NoneStrId() { return detail::NoneStrId(); }

TIDComboBox::TIDComboBox(QWidget* parent) : QComboBox(parent), selectedStrId_(NoneStrId()) {
  setEditable(true);
  // With NoInsert, pressing Enter on typed text adds no row. A row added by Qt would have no
  // record in items_, and every later index would be off.
  setInsertPolicy(QComboBox::NoInsert);
  setMaxVisibleItems(16);
  connect(this, &QComboBox::currentIndexChanged, this, [this](int) {
    if (silent_ == 0) Change();
  });
}

// silent_ is a counter and not a flag, so guarded sections may nest; signals count again once the
// outermost one has ended.
void TIDComboBox::SetIndexSilently(int index) {
  ++silent_;
  setCurrentIndex(index);
  --silent_;
}

std::int32_t TIDComboBox::AddItem(std::string_view caption, std::string_view strId, std::int32_t intId) {
  items_.push_back({-1, std::string(strId), intId, std::string(caption), {}});
  ++silent_;
  const int current = currentIndex();
  addItem(gui::ToQ(caption));
  if (currentIndex() != current) setCurrentIndex(current);  // Qt selects the first entry added
  --silent_;
  return Count() - 1;
}

std::int32_t TIDComboBox::AddItemWithTag(std::int32_t tag, std::string_view strId, std::int32_t intId) {
  items_.push_back({tag, std::string(strId), intId, {}, {}});
  ++silent_;
  const int current = currentIndex();
  addItem(QString());
  if (currentIndex() != current) setCurrentIndex(current);
  --silent_;
  return Count() - 1;
}

// The record goes before the row, under the guard, because Qt moves its index while removing. Of
// five entries, deleting index 1 selects index 1 again, formerly 2; deleting index 4 selects 3.
// Change is then called directly, so the events come once and after both lists agree.
bool TIDComboBox::DeleteItem(std::int32_t index) {
  if (index < 0 || index >= Count()) return false;
  items_.erase(items_.begin() + index);
  ++silent_;
  removeItem(index);
  --silent_;
  // Whichever entry was selected: the entry now at the place (or the one before) is.
  const int next = index < Count() ? index : index - 1;
  if (next >= 0) {
    SetIndexSilently(next);
    Change();
  } else {
    SetIndexSilently(-1);
  }
  return true;
}

bool TIDComboBox::DeleteItemById(std::string_view strId, std::int32_t intId) {
  bool any = false;
  // Going downwards keeps the indexes still to be visited valid after an erase. DeleteItem stands
  // first in the "or" so that it runs even when an earlier entry was already removed. Each removal
  // that leaves an entry raises its own events.
  for (std::int32_t i = Count() - 1; i >= 0; --i) {
    const TIDComboBoxItem& r = items_[static_cast<std::size_t>(i)];
    if (r.StrId == strId && r.IntId == intId) any = DeleteItem(i) || any;
  }
  return any;
}

void TIDComboBox::BeginUpdate() { setUpdatesEnabled(false); }

void TIDComboBox::EndUpdate() {
  setUpdatesEnabled(true);
  update();
}

void TIDComboBox::Clear() {
  items_.clear();
  ++silent_;
  clear();
  --silent_;
  // Change ignores an index of -1, so emptying the list would not reset the ids; it is done by
  // hand.
  selectedIntId_ = -1;
  selectedStrId_ = NoneStrId();
}

std::int32_t TIDComboBox::SelectFirstItem() {
  if (items_.empty()) return -1;
  SetSelectedIntId(items_.front().IntId);
  return items_.front().IntId;
}

void TIDComboBox::SetSelectedIntId(std::int32_t value) {
  if (value == selectedIntId_) return;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].IntId != value) continue;
    SetIndexSilently(static_cast<int>(i));
    selectedIntId_ = value;
    selectedStrId_ = items_[i].StrId;
    return;
  }
}

void TIDComboBox::SetSelectedStrId(std::string_view value) {
  if (value == selectedStrId_) return;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].StrId != value) continue;
    SetIndexSilently(static_cast<int>(i));
    selectedStrId_ = std::string(value);
    selectedIntId_ = items_[i].IntId;
    return;
  }
}

void TIDComboBox::SetAllowEditing(bool value) {
  if (value == isEditable()) return;
  ++silent_;
  setEditable(value);
  if (value) setInsertPolicy(QComboBox::NoInsert);
  --silent_;
}

void TIDComboBox::SetSorted(bool value) {
  if (value) SortItems();
  sorted_ = value;
}

// Rows are not moved: their texts are read, sorted with the records and written back in the new
// order. Using the row text, not Caption, lets entries added with a tag sort by what they show.
// The current index would now point to another record, so the selected one is looked up again by
// both ids.
void TIDComboBox::SortItems() {
  if (items_.size() < 2 || static_cast<int>(items_.size()) != count()) return;
  for (std::size_t i = 0; i < items_.size(); ++i) items_[i].SortText = gui::FromQ(itemText(static_cast<int>(i)));
  detail::SortRecordsBySortText(items_);
  ++silent_;
  for (std::size_t i = 0; i < items_.size(); ++i) setItemText(static_cast<int>(i), gui::ToQ(items_[i].SortText));
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].IntId == selectedIntId_ && items_[i].StrId == selectedStrId_) {
      setCurrentIndex(static_cast<int>(i));
      break;
    }
  }
  --silent_;
}

std::int32_t TIDComboBox::GetItemTag(std::int32_t index) const {
  // An index outside the entries reads as -1, the same value as the tag of an entry made by
  // AddItem.
  return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].Tag : -1;
}

std::string TIDComboBox::GetItemCaption(std::int32_t index) const {
  return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].Caption : std::string();
}

std::int32_t TIDComboBox::GetItemIntId(std::int32_t index) const {
  return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].IntId : -1;
}

std::string TIDComboBox::GetItemStrId(std::int32_t index) const {
  return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].StrId : std::string();
}

void TIDComboBox::SetItemCaption(std::int32_t index, std::string_view caption) {
  if (index < 0 || index >= Count()) return;
  TIDComboBoxItem& r = items_[static_cast<std::size_t>(index)];
  r.Caption = std::string(caption);
  ++silent_;
  setItemText(index, gui::ToQ(caption));
  if (r.IntId == selectedIntId_ && isEditable()) setEditText(gui::ToQ(caption));
  --silent_;
}

void TIDComboBox::SetItemText(std::int32_t index, std::string_view text) {
  // The record's Caption is left alone, but SortItems will sort by this new text.
  if (index < 0 || index >= count()) return;
  ++silent_;
  setItemText(index, gui::ToQ(text));
  --silent_;
}

void TIDComboBox::Change() {
  const int index = currentIndex();
  if (index < 0 || index >= Count()) return;
  const TIDComboBoxItem& r = items_[static_cast<std::size_t>(index)];
  selectedIntId_ = r.IntId;
  selectedStrId_ = r.StrId;
  // After the first handler returns, r may refer to an erased record, so nothing below reads it.
  const std::string strId = r.StrId;  // the handler may change the list
  if (OnSelectionChange) OnSelectionChange(this, strId, selectedIntId_);
  if (OnChange) OnChange(this);
}

}  // namespace orv
