/*
 * Fills a combo box with evenly spaced numbers and tracks the chosen or typed one in value_. A
 * changed bound or interval goes through FillItems, which leaves the list unselected and value_
 * untouched, so the owner calls SetValue afterwards to show a number. While silent_ is above zero,
 * the text signal neither changes value_ nor raises OnChange.
 */
#include "controls/number_combo_box.h"

#include "core/numbers.h"
#include "platform/gui/canvas.h"

namespace orv {

TNumberComboBox::TNumberComboBox(QWidget* parent) : QComboBox(parent) {
  setMaxVisibleItems(15);
  FillItems();
  ++silent_;
  setCurrentIndex(0);
  --silent_;
  connect(this, &QComboBox::currentTextChanged, this, [this](const QString& text) {
    if (silent_ != 0) return;
    std::int32_t v = 0;
    // Text that does not parse leaves value_ as it was, but OnChange is still raised.
    if (TryStrToIntStrict(gui::FromQ(text), v)) value_ = v;
    if (OnChange) OnChange(this);
  });
}

void TNumberComboBox::FillItems() {
  ++silent_;
  clear();
  // 64-bit, so that a maximum near the 32-bit limit ends the loop.
  for (std::int64_t n = min_; n <= max_; n += interval_) addItem(QString::number(n));
  // Qt selects the first entry added to an empty combo box; this undoes that.
  setCurrentIndex(-1);
  --silent_;
}

void TNumberComboBox::SetValue(std::int32_t value) {
  if (value < min_ || value > max_) return;
  // From 0 to 10 in steps of 4 the list holds 0, 4 and 8, so 10 passes the bounds check but is not
  // found.
  const int index = findText(QString::number(value), Qt::MatchExactly);
  if (index < 0) return;
  // Also for the value kept: a refilled list shows nothing until its entry is selected.
  if (index != currentIndex() || currentText() != itemText(index)) {
    ++silent_;
    setCurrentIndex(index);
    if (isEditable()) setEditText(itemText(index));
    --silent_;
  }
  value_ = value;
}

void TNumberComboBox::SetRange(std::int32_t minimum, std::int32_t maximum, std::int32_t interval) {
  // Going from 0..10 to 20..30 works here, while SetValueMin(20) on its own would be refused
  // because 20 > 10.
  if (minimum > maximum || interval < 1) return;
  if (minimum == min_ && maximum == max_ && interval == interval_) return;
  min_ = minimum;
  max_ = maximum;
  interval_ = interval;
  FillItems();
}

void TNumberComboBox::SetValueAsString(std::string_view text) {
  std::int32_t v = 0;
  if (!text.empty() && TryStrToIntStrict(text, v)) SetValue(v);
}

void TNumberComboBox::SetValueMin(std::int32_t value) {
  if (value == min_ || value > max_) return;
  min_ = value;
  FillItems();
}

void TNumberComboBox::SetValueMax(std::int32_t value) {
  if (value == max_ || value < min_) return;
  max_ = value;
  FillItems();
}

void TNumberComboBox::SetValueInterval(std::int32_t value) {
  if (value == interval_ || value < 1) return;  // a step below 1 would never end the list
  interval_ = value;
  FillItems();
}

void TNumberComboBox::SetAllowEditing(bool value) {
  if (value == allowEditing_) return;
  allowEditing_ = value;
  ++silent_;
  setEditable(value);
  // Enter in the edit field must not add the typed text to the list.
  if (value) setInsertPolicy(QComboBox::NoInsert);
  --silent_;
}

}  // namespace orv
