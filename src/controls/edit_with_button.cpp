/*
 * Joins a line edit and a button into one control that keeps the text as a string beside the edit.
 * Typed and assigned text both pass through the edit's textChanged signal, whose handler stores
 * the value, renews the tooltip and raises OnChange.
 */
#include "controls/edit_with_button.h"

#include <QEvent>

#include "controls/detail/side_part.h"
#include "platform/gui/canvas.h"

namespace orv {

TEditWithButton::TEditWithButton(QWidget* parent) : gui::TWinControl(parent) {
  setFocusPolicy(Qt::NoFocus);
  button_ = new QToolButton(this);
  button_->setText(QStringLiteral("..."));
  gui::Props(button_).SetAlign(gui::TAlign::alRight);
  gui::Props(button_).SetSpacingLeft(3);
  gui::Props(button_).SetAutoSize(true);  // as high as its text, not as the composite
  edit_ = new QLineEdit(this);
  gui::Props(edit_).SetAlign(gui::TAlign::alClient);
  // Focus given to the composite goes on to the edit, although its own policy is NoFocus.
  setFocusProxy(edit_);
  connect(button_, &QToolButton::clicked, this, [this] {
    if (OnButtonClick) OnButtonClick(this);
  });
  connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
    value_ = gui::FromQ(text);
    edit_->setToolTip(text);
    if (OnChange) OnChange(this);
  });
  resize(100, height());
  SetAutoSize(true);
}

void TEditWithButton::SetValue(std::string_view value) {
  // Assigning the present value ends here, so OnChange is not raised for it.
  if (value == value_) return;
  value_ = std::string(value);
  edit_->setToolTip(gui::ToQ(value));
  edit_->setText(gui::ToQ(value));
}

QSize TEditWithButton::CalculatePreferredSize(int forWidth) const {
  return {0, gui::TWinControl::CalculatePreferredSize(forWidth).height()};
}

void TEditWithButton::PlaceSidePart() {
  // Right to left moves the button over unless reverseFlip_ holds it; 3 is the same gap as the
  // constructor's left spacing.
  detail::PlaceSidePart(button_, UseRightToLeftAlignment() && !reverseFlip_, 3);
}

bool TEditWithButton::event(QEvent* event) {
  const bool result = gui::TWinControl::event(event);
  if (event->type() == QEvent::LayoutDirectionChange) PlaceSidePart();
  return result;
}

void TEditWithButton::SetBiDiModeReverseFlip(bool value) {
  if (value == reverseFlip_) return;
  reverseFlip_ = value;
  PlaceSidePart();
}

}  // namespace orv
