/*
 * The rows stand in another order than the enum values, so two mappings link them: itemOf_ leads
 * from value to row, and the item data leads from row back to value. Code that sets the alignment
 * uses the first with silent_ raised; the handler for the user's choice uses the second, stores
 * the value and then notifies the owner. captions_ is indexed by value, not by row.
 */
#include "controls/alignment_vertical_combo_box.h"

#include "platform/gui/canvas.h"

namespace orv {

std::int32_t StrToAlignmentVertical(std::string_view text, std::int32_t defaultValue) {
  if (text == "top") return tavTop;
  if (text == "center") return tavCenter;
  if (text == "bottom") return tavBottom;
  return defaultValue;
}

TAlignmentVerticalComboBox::TAlignmentVerticalComboBox(QWidget* parent) : QComboBox(parent) {
  setMaxVisibleItems(3);
  ++silent_;
  for (const TAlignmentVertical a : {tavTop, tavBottom, tavCenter}) {
    // Taken before addItem, so count() is the row the new item will get. With top, center and
    // bottom as 0, 1 and 2, itemOf_ ends up as {0, 2, 1}.
    itemOf_[a] = count();
    addItem(gui::ToQ(captions_[a]), static_cast<int>(a));
  }
  setCurrentIndex(ItemOf(tavTop));
  --silent_;
  connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (silent_ != 0 || index < 0) return;
    alignment_ = static_cast<TAlignmentVertical>(itemData(index).toInt());
    if (OnSelectionChange) OnSelectionChange(this, alignment_);
    if (OnChange) OnChange(this);
  });
}

void TAlignmentVerticalComboBox::SetAlignment(TAlignmentVertical value) {
  // Keeps a value outside the enum from indexing past itemOf_.
  if (value < tavTop || value > tavBottom) return;
  alignment_ = value;
  ++silent_;
  setCurrentIndex(ItemOf(value));
  --silent_;
}

std::string TAlignmentVerticalComboBox::AlignmentAsText() const {
  switch (alignment_) {
    case tavCenter:
      return "center";
    case tavBottom:
      return "bottom";
    default:
      return "top";
  }
}

void TAlignmentVerticalComboBox::SetAlignmentAsText(std::string_view text) {
  // -1 is free to mean "no match", as the valid values start at 0.
  const std::int32_t value = StrToAlignmentVertical(text, -1);
  if (value >= 0) SetAlignment(static_cast<TAlignmentVertical>(value));
}

void TAlignmentVerticalComboBox::SetCaption(TAlignmentVertical entry, std::string_view text) {
  captions_[entry] = std::string(text);
  setItemText(ItemOf(entry), gui::ToQ(text));
}

void TAlignmentVerticalComboBox::SetStrAlignTop(std::string_view text) {
  SetCaption(tavTop, text);
}
void TAlignmentVerticalComboBox::SetStrAlignBottom(std::string_view text) {
  SetCaption(tavBottom, text);
}
void TAlignmentVerticalComboBox::SetStrAlignCenter(std::string_view text) {
  SetCaption(tavCenter, text);
}

void TAlignmentVerticalComboBox::SetTexts(std::string_view top, std::string_view bottom, std::string_view center) {
  // ItemOf is needed here as well: the center caption belongs in row 2, although tavCenter is 1.
  setItemText(ItemOf(tavTop), gui::ToQ(top));
  setItemText(ItemOf(tavBottom), gui::ToQ(bottom));
  setItemText(ItemOf(tavCenter), gui::ToQ(center));
}

}  // namespace orv
