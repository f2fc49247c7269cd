/*
 * Turns lists of values, captions and hints into check boxes laid out in columns, and reads the
 * checked values back as one string. AddOptions appends to items_ and BuildControls creates the
 * boxes; from then on the state of an option is that of its box, not the Checked field. Methods
 * that change several boxes set updating_, which mutes the boxes' own signals, and end with
 * Notify, which clears it and raises OnChange at most once. The context menu works the same way:
 * PopUpMenuPopup prepares it for the clicked widget and PopUpMenuItemClick carries out the choice.
 */
#include "controls/options_panel.h"

#include <algorithm>

#include "core/split.h"
#include "core/textshape.h"
#include "platform/gui/canvas.h"

namespace orv {

using gui::Props;
using gui::TAlign;

// Only appends the description and returns its index; the check box is created later by
// BuildControls.
std::int32_t AddOptionItem(std::vector<TOptionItem>& items, std::int32_t Kind, std::string_view Caption,
                           std::string_view Hint, std::string_view Value, std::int32_t Data, bool Checked) {
  TOptionItem item;
  item.Kind = Kind;
  item.Caption = Caption;
  item.Hint = Hint;
  item.Value = Value;
  item.Data = Data;
  item.Checked = Checked;
  items.push_back(std::move(item));
  return static_cast<std::int32_t>(items.size()) - 1;
}

TOptionsPanel::TOptionsPanel(QWidget* parent) : gui::TWinControl(parent) {
  resize(300, 50);
  Props(this).SetAutoSize(true);
  setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    if (popup_ == nullptr || !showPopup_) return;
    // Comes before the menu is shown, since it decides which entries are visible and remembers the
    // widget clicked.
    PopUpMenuPopup(this);
    popup_->popup(mapToGlobal(p));
  });
}

// The items merely point to their boxes; the boxes and row panels are child widgets, which Qt
// deletes with their parents.
TOptionsPanel::~TOptionsPanel() { items_.clear(); }

void TOptionsPanel::SetShowPopUpMenuSelectAll(bool value) {
  if (value == showPopup_) return;
  showPopup_ = value;
  // The menu is built once, on the first call that changes the flag. Later calls only switch the
  // flag, which the context menu handlers test before showing it.
  if (popup_ == nullptr) {
    popup_ = new QMenu(this);
    all_ = popup_->addAction("Activate all");
    none_ = popup_->addAction("Deactivate all");
    onlyThis_ = popup_->addAction("Only activate this");
    // The numbers are the tags that PopUpMenuItemClick tells apart.
    QObject::connect(all_, &QAction::triggered, this, [this] { PopUpMenuItemClick(1); });
    QObject::connect(none_, &QAction::triggered, this, [this] { PopUpMenuItemClick(2); });
    QObject::connect(onlyThis_, &QAction::triggered, this, [this] { PopUpMenuItemClick(3); });
  }
}

// Has an effect only once SetShowPopUpMenuSelectAll has created the menu; before that the captions
// are dropped.
void TOptionsPanel::SetPopUpMenuCaptions(std::string_view OnlyActivateThis, std::string_view ActivateAll,
                                         std::string_view DeactivateAll) {
  if (onlyThis_ != nullptr) onlyThis_->setText(gui::ToQ(OnlyActivateThis));
  if (all_ != nullptr) all_->setText(gui::ToQ(ActivateAll));
  if (none_ != nullptr) none_->setText(gui::ToQ(DeactivateAll));
}

void TOptionsPanel::AddOptions(std::string_view CheckedValues, std::string_view Values, std::string_view Captions,
                               std::string_view Hints, char Separator) {
  TByteSet set;
  // A zero Separator accepts a comma, a semicolon and a bar alike, even mixed in one list.
  if (Separator == '\0') {
    set.set(',');
    set.set(';');
    set.set('|');
  } else {
    // Where char is signed, a character above 127 would turn into a negative number without the
    // cast.
    set.set(static_cast<unsigned char>(Separator));
  }
  TStrArray values, captions, hints, checked;
  SplitStringByCharSetTrimmed(Values, true, true, true, set, values);
  SplitStringByCharSetTrimmed(Captions, true, true, true, set, captions);
  SplitStringByCharSetTrimmed(Hints, true, true, true, set, hints);
  // Without UseValueStrAll the word "all" is split and compared like any other value.
  bool all = UseValueStrAll && CheckedValues == "all";
  if (!all) SplitStringByCharSetTrimmed(CheckedValues, true, true, true, set, checked);
  std::vector<TOptionItem> items;
  // Captions and hints belong to values by position. With values "a,b,c" and captions "One,Two"
  // the third box shows its value "c", and a missing hint becomes empty.
  for (std::size_t i = 0; i < values.size(); ++i) {
    bool on = all || std::find(checked.begin(), checked.end(), values[i]) != checked.end();
    (void)AddOptionItem(items, 0, i < captions.size() ? captions[i] : values[i], i < hints.size() ? hints[i] : "",
                        values[i], 0, on);
  }
  items_.insert(items_.end(), items.begin(), items.end());
  BuildControls();
}

void TOptionsPanel::BuildControls() {
  // Holds back the layout while controls are added; EnableAlign below has to balance it.
  DisableAlign();
  int column = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    TOptionItem& item = items_[i];
    // A repeated call leaves existing boxes alone. As column starts at 0 each time, options added
    // later to a grid of several columns begin a new row.
    if (item.Control != nullptr) continue;
    QWidget* parent = this;
    TAlign align = TAlign::alTop;
    int bottom = 4;
    // With columns_ 0 the boxes stand side by side in the panel, with 1 they are stacked, and with
    // more they go into row panels. For 3 columns and 5 new items, column runs 0, 1, 2, 0, 1, so
    // rows are created at the first and fourth item.
    if (columns_ == 0) {
      align = TAlign::alLeft;
    } else if (columns_ != 1) {
      if (column == 0) {
        auto* row = new TRawPanel(this);
        Props(row).SetAlign(TAlign::alTop);
        Props(row).SetAutoSize(true);
        rows_.push_back(row);
      }
      parent = rows_.back();
      align = TAlign::alLeft;
      bottom = 2;
      if (++column >= columns_) column = 0;
    }
    if (item.Kind != 0) {
      // An empty cell keeps its place in the grid.
      auto* spacer = new QWidget(parent);
      spacer->resize(0, 0);
      Props(spacer).SetAlign(align);
      continue;
    }
    auto* box = new QCheckBox(parent);
    // Set before the toggled signal is connected, so the initial state raises no OnChange.
    box->setChecked(item.Checked);
    box->setText(gui::ToQ(item.Caption));
    box->setToolTip(gui::ToQ(item.Hint));
    Props(box).SetAlign(align);
    Props(box).SetAutoSize(true);
    Props(box).SetSpacingTop(2);
    Props(box).SetSpacingBottom(bottom);
    Props(box).SetMinWidth(FixedControlWidth);
    box->setProperty("orvOptionIndex", static_cast<int>(i));
    QObject::connect(box, &QCheckBox::toggled, this, [this](bool) {
      if (!updating_ && OnChange) OnChange(this);
    });
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    // Each box handles its own right click, so that the box itself, not the panel, is passed on as
    // the target of "only activate this".
    QObject::connect(box, &QWidget::customContextMenuRequested, this, [this, box](const QPoint& p) {
      if (popup_ == nullptr || !showPopup_) return;
      PopUpMenuPopup(box);
      popup_->popup(box->mapToGlobal(p));
    });
    item.Control = box;
  }
  EnableAlign();
  gui::InvalidatePreferredSize(this);
}

void TOptionsPanel::Resize() {
  // Width 0 shares the panel among the columns: 300 pixels and 3 columns give each box at least
  // 300 / 3 - 3 = 97. Width 1 makes all boxes as wide as the widest: preferred widths of 40, 75
  // and 60 become 75. Other values keep the minimum set in BuildControls.
  if (FixedControlWidth == 0 && columns_ > 1) {
    for (TOptionItem& item : items_)
      if (item.Control != nullptr) Props(item.Control).SetMinWidth(width() / columns_ - columns_);
  } else if (FixedControlWidth == 1) {
    int m = 1;
    for (TOptionItem& item : items_)
      if (item.Control != nullptr) m = std::max(m, gui::PreferredSize(item.Control).width());
    for (std::size_t i = 0; i < items_.size(); ++i) {
      QCheckBox* box = items_[i].Control;
      if (box == nullptr) continue;
      Props(box).SetMinWidth(m);
      // One column (or none) has no neighbour on the left to keep apart from.
      if (columns_ > 1 && static_cast<int>(i) % columns_ != 0) Props(box).SetSpacingLeft(10);
    }
  }
  gui::TWinControl::Resize();
}

void TOptionsPanel::Notify(bool notify) {
  // Cleared before the event, so that a handler may itself call one of the bulk setters. The flag
  // does not count, so these setters must not be nested while it is set.
  updating_ = false;
  if (notify && OnChange) OnChange(this);
}

void TOptionsPanel::SetAllChecked(bool Checked, bool notify) {
  updating_ = true;
  for (TOptionItem& item : items_)
    if (item.Kind == 0 && item.Control != nullptr) item.Control->setChecked(Checked);
  Notify(notify);
}

void TOptionsPanel::SetOptionChecked(std::string_view Value, bool Checked, bool OthersOpposite, bool notify) {
  updating_ = true;
  // Every box gets the opposite state first and the match is set back afterwards; if no item has
  // the value, all boxes stay opposite.
  if (OthersOpposite)
    for (TOptionItem& item : items_)
      if (item.Kind == 0 && item.Control != nullptr) item.Control->setChecked(!Checked);
  for (TOptionItem& item : items_) {
    if (item.Value != Value) continue;
    if (item.Kind == 0 && item.Control != nullptr) item.Control->setChecked(Checked);
    // Only the first item with the value is changed, unlike in SetValueStr, which changes each
    // match.
    break;
  }
  Notify(notify);
}

void TOptionsPanel::SetValueStr(std::string_view ValueStr, std::string_view Separator, bool Checked,
                                bool OthersOpposite, bool notify) {
  updating_ = true;
  if (OthersOpposite)
    for (TOptionItem& item : items_)
      if (item.Kind == 0 && item.Control != nullptr) item.Control->setChecked(!Checked);
  TStrArray pieces;
  // Separator is a whole string here, not a set of characters as in AddOptions. With "a,c",
  // Checked and OthersOpposite, a and c end up on and the other boxes off.
  SplitString(pieces, Separator, ValueStr);
  for (TOptionItem& item : items_) {
    if (std::find(pieces.begin(), pieces.end(), item.Value) == pieces.end()) continue;
    if (item.Kind == 0 && item.Control != nullptr) item.Control->setChecked(Checked);
  }
  Notify(notify);
}

// Also true when there are no boxes at all.
bool TOptionsPanel::AllChecked() const {
  for (const TOptionItem& item : items_)
    if (item.Kind == 0 && item.Control != nullptr && !item.Control->isChecked()) return false;
  return true;
}

std::string TOptionsPanel::GetValueStr(std::string_view Separator) const {
  if (UseValueStrAll && AllChecked()) return "all";
  std::string result;
  // A flag rather than a test for an empty result, so that an empty first value still gets its
  // separator: "" and "b" give ",b".
  bool first = true;
  for (const TOptionItem& item : items_) {
    if (item.Kind != 0 || item.Control == nullptr || !item.Control->isChecked()) continue;
    if (!first) result += Separator;
    result += item.Value;
    first = false;
  }
  return result;
}

void TOptionsPanel::PopUpMenuPopup(QWidget* component) {
  int on = 0, off = 0;
  for (const TOptionItem& item : items_)
    if (item.Kind == 0 && item.Control != nullptr) (item.Control->isChecked() ? on : off)++;
  popupComponent_ = component;
  // An entry that would change nothing is hidden: with 3 boxes on and none off, only deactivating
  // all is offered. The third entry needs a box as its target, so it is hidden when the panel
  // itself was clicked.
  if (all_ != nullptr) all_->setVisible(off > 0);
  if (none_ != nullptr) none_->setVisible(on > 0);
  if (onlyThis_ != nullptr) onlyThis_->setVisible(dynamic_cast<QCheckBox*>(component) != nullptr);
}

void TOptionsPanel::PopUpMenuItemClick(int tag) {
  updating_ = true;
  // Tag 1 checks and tag 2 unchecks each box, hence the comparison as argument.
  if (tag == 1 || tag == 2) {
    for (TOptionItem& item : items_)
      if (item.Kind == 0 && item.Control != nullptr) item.Control->setChecked(tag == 1);
  } else if (auto* box = dynamic_cast<QCheckBox*>(popupComponent_); tag == 3 && box != nullptr) {
    for (TOptionItem& item : items_)
      if (item.Kind == 0 && item.Control != nullptr) item.Control->setChecked(false);
    // Comes after the loop, which has cleared the clicked box too.
    box->setChecked(true);
  }
  Notify(true);
}

}  // namespace orv
