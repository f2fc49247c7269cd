/*
 * Keeps alignment_ and the selected entry in step, relying on entry i standing for TAlignment i. A
 * change of index by the user is stored first and then reported, so handlers already read the new
 * value from Alignment(). SetAlignment raises silent_ while it moves the index, which keeps the
 * handler from running. A direct call of setCurrentIndex is not silenced and counts as a choice.
 */
#include "controls/alignment_combo_box.h"

#include "platform/gui/canvas.h"

namespace orv {

TAlignmentComboBox::TAlignmentComboBox(QWidget* parent) : QComboBox(parent) {
  setMaxVisibleItems(3);
  ++silent_;
  for (const std::string& c : captions_) addItem(gui::ToQ(c));  // entry i is TAlignment i
  setCurrentIndex(0);
  --silent_;
  connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
    // The index is -1 when nothing is selected; alignment_ then keeps its last value.
    if (silent_ != 0 || index < 0) return;
    alignment_ = static_cast<TAlignment>(index);
    if (OnSelectionChange) OnSelectionChange(this, alignment_);
    if (OnChange) OnChange(this);
  });
}

void TAlignmentComboBox::SetAlignment(TAlignment value) {
  if (value == alignment_) return;
  // Stored here because the handler, which otherwise does it, returns early while silent_ is
  // raised.
  alignment_ = value;
  ++silent_;
  setCurrentIndex(static_cast<int>(value));
  --silent_;
}

std::string TAlignmentComboBox::AlignmentAsText() const {
  switch (alignment_) {
    case taRightJustify: return "right";
    case taCenter: return "center";
    default: return "left";
  }
}

void TAlignmentComboBox::SetAlignmentAsText(std::string_view text) {
  if (text == "right") SetAlignment(taRightJustify);
  else if (text == "left") SetAlignment(taLeftJustify);
  else if (text == "center") SetAlignment(taCenter);
}

// Replacing an item's text leaves the current index alone, so no change is reported.
void TAlignmentComboBox::SetCaption(int entry, std::string_view text) {
  if (captions_[entry] == text) return;
  captions_[entry] = std::string(text);
  setItemText(entry, gui::ToQ(text));
}

void TAlignmentComboBox::SetStrAlignLeft(std::string_view text) { SetCaption(0, text); }
void TAlignmentComboBox::SetStrAlignRight(std::string_view text) { SetCaption(1, text); }
void TAlignmentComboBox::SetStrAlignCenter(std::string_view text) { SetCaption(2, text); }

void TAlignmentComboBox::SetItemCaptions(std::string_view left, std::string_view right, std::string_view center) {
  setItemText(0, gui::ToQ(left));
  setItemText(1, gui::ToQ(right));
  setItemText(2, gui::ToQ(center));
}

}  // namespace orv
