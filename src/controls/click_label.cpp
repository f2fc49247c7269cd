/*
 * Shows a plain-text caption, hands mouse presses to a callback, and has its preferred size
 * invalidated after each change of text or weight made through its setters.
 */
#include "controls/click_label.h"

#include <QMouseEvent>

#include "platform/gui/canvas.h"
#include "platform/gui/layout.h"

namespace orv {

TClickLabel::TClickLabel(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Markup in a caption is shown as typed; QLabel would otherwise detect and render rich text.
  setTextFormat(Qt::PlainText);
  gui::Props(this).SetAutoSize(true);
}

void TClickLabel::SetCaption(std::string_view text) {
  setText(gui::ToQ(text));
  // The arrow beside the caption is found by the caption's text.
  if (buddyToggle_ != nullptr) buddyToggle_->setAccessibleName(text.empty() ? QString() : gui::ToQ(text));
  gui::InvalidatePreferredSize(this);
}

std::string TClickLabel::Caption() const { return gui::FromQ(text()); }

void TClickLabel::SetBold(bool bold) {
  QFont f = font();
  f.setBold(bold);
  setFont(f);
  gui::InvalidatePreferredSize(this);
}

void TClickLabel::mousePressEvent(QMouseEvent* event) {
  if (OnMouseDown) OnMouseDown(event->button());
  // An accepted press does not travel on to the parent widget, which may react to presses too.
  event->accept();
}

}  // namespace orv
