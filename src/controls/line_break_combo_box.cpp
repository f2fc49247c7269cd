/*
 * Keeps the drop-down list and the parallel array ids_ in step, so that an entry's index yields
 * its line-break id. FillItems rebuilds both when an option changes and asks Caption for the
 * texts. The user's pick arrives through Qt's index signal in Change, which stores the id and then
 * raises the events. Code that moves the selection raises silent_ first, and the signal is ignored
 * until that counter is back at zero.
 */
#include "controls/line_break_combo_box.h"

#include <algorithm>

#include "platform/gui/canvas.h"
#include "textfiles/linebreaks.h"

namespace orv {

TLineBreakComboBox::TLineBreakComboBox(QWidget* parent) : QComboBox(parent) {
  // Has to be installed before FillItems runs below, because Caption returns an empty text while
  // no callback is set.
  ItemTextProc = [](std::int32_t id, bool forDisplay, std::string& text) {
    text = GetLineBreakDisplayName(id, forDisplay);
  };
  connect(this, &QComboBox::currentIndexChanged, this, [this](int) {
    if (silent_ == 0) Change();
  });
  FillItems();
}

std::string TLineBreakComboBox::Caption(std::int32_t id) const {
  std::string text;
  if (ItemTextProc) ItemTextProc(id, true, text);
  return text;
}

void TLineBreakComboBox::FillItems() {
  ++silent_;
  setUpdatesEnabled(false);
  clear();
  ids_.clear();
  TIntArray list;
  GetLineBreakIdList(showExtended_, list);
  // The flags stand in the order of the ids kLineBreakAuto, + 1 and + 2. With only showKeep_ set,
  // k = 1 gives the first entry the id kLineBreakAuto + 1.
  const bool special[] = {showAuto_, showKeep_, showSystem_};
  for (std::int32_t k = 0; k < 3; ++k) {
    if (!special[k]) continue;
    addItem(gui::ToQ(Caption(kLineBreakAuto + k)));
    ids_.push_back(kLineBreakAuto + k);
  }
  int selected = -1;
  for (std::int32_t id : list) {
    addItem(gui::ToQ(Caption(id)));
    ids_.push_back(id);
    if (id == lineBreak_ && selected < 0) selected = count() - 1;
  }
  setCurrentIndex(selected);
  // Room for the whole list at once; the lower bound of 1 covers an empty list.
  setMaxVisibleItems(std::max(1, count()));
  setUpdatesEnabled(true);
  --silent_;
}

void TLineBreakComboBox::SetLineBreak(std::int32_t value) {
  if (value == lineBreak_) return;
  for (std::size_t i = 0; i < ids_.size(); ++i) {
    if (ids_[i] != value) continue;
    ++silent_;
    setCurrentIndex(static_cast<int>(i));
    --silent_;
    lineBreak_ = value;
    return;
  }
}

std::string TLineBreakComboBox::LineBreakAsIsoString() const {
  if (lineBreak_ == kLineBreakAuto) return "auto";
  return std::string(GetLineBreakKeyword(lineBreak_));
}

std::string TLineBreakComboBox::LineBreakAsString() const { return GetLineBreakDisplayName(lineBreak_, false); }

void TLineBreakComboBox::SetLineBreakAsIsoString(std::string_view value) {
  lineBreak_ = LineBreakKeyToId(value, kLineBreakSystem);
}

void TLineBreakComboBox::SetShowItemAutoDetect(bool value) {
  if (value == showAuto_) return;
  showAuto_ = value;
  FillItems();
}

void TLineBreakComboBox::SetShowItemKeep(bool value) {
  if (value == showKeep_) return;
  showKeep_ = value;
  FillItems();
}

void TLineBreakComboBox::SetShowItemSystem(bool value) {
  if (value == showSystem_) return;
  showSystem_ = value;
  FillItems();
}

void TLineBreakComboBox::SetShowExtendedItems(bool value) {
  if (value == showExtended_) return;
  showExtended_ = value;
  FillItems();
}

void TLineBreakComboBox::SetItemOptions(bool showAutoDetect, bool showKeep, bool showSystem, bool showExtendedItems) {
  showAuto_ = showAutoDetect;
  showKeep_ = showKeep;
  showSystem_ = showSystem;
  showExtended_ = showExtendedItems;
  FillItems();
}

void TLineBreakComboBox::RefreshItems() {
  const int position = currentIndex();
  FillItems();
  ++silent_;
  // FillItems has already lowered silent_ again, so this selection needs its own guard. A position
  // past the end of the refilled list selects nothing.
  setCurrentIndex(position < count() ? position : -1);
  --silent_;
}

void TLineBreakComboBox::Change() {
  const int index = currentIndex();
  if (index < 0 || index >= static_cast<int>(ids_.size())) return;
  // Stored before the events are raised, so that a handler calling LineBreak() gets the new id.
  lineBreak_ = ids_[static_cast<std::size_t>(index)];
  if (OnSelectionChange) OnSelectionChange(this, lineBreak_);
  if (OnChange) OnChange(this);
}

}  // namespace orv
