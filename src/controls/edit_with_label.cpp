/*
 * Pairs a line edit with a caption and keeps the edit's text as a string. The stored value doubles
 * as the test for who made a change: text that differs from it came from outside SetValue and
 * raises OnChange. Position, reading direction, flip and the edit's minimum width all feed
 * PlaceLabel, which sets both parts' alignment anew.
 */
#include "controls/edit_with_label.h"

#include <QEvent>
#include <algorithm>

#include "platform/gui/canvas.h"

namespace orv {

TEditWithLabel::TEditWithLabel(QWidget* parent)
    : gui::TWinControl(parent), label_(new QLabel(this)), edit_(new QLineEdit(this)) {
  label_->setText(gui::ToQ(caption_));
  label_->setAlignment(Qt::AlignVCenter | Qt::AlignLeading);
  label_->setBuddy(edit_);
  gui::Props(label_).SetAutoSize(true);
  gui::Props(edit_);
  // Any change of the text, typed or made by assistive tools; SetValue's own is no change.
  QObject::connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (gui::FromQ(text) == value_) return;
    value_ = gui::FromQ(text);
    edit_->setToolTip(text);
    if (OnChange) OnChange(this);
  });
  resize(140, gui::PreferredSize(edit_).height());
  PlaceLabel();
}

void TEditWithLabel::SetValue(std::string_view value) {
  if (value == value_) return;
  // Stored before setText, because the textChanged handler compares with value_ and would
  // otherwise raise OnChange.
  value_ = std::string(value);
  edit_->setText(gui::ToQ(value_));
  edit_->setToolTip(gui::ToQ(value_));
}

void TEditWithLabel::SetCaption(std::string_view caption) {
  if (caption == caption_) return;
  caption_ = std::string(caption);
  label_->setText(gui::ToQ(caption_));
  gui::InvalidatePreferredSize(label_);
}

void TEditWithLabel::SetLabelPosition(TEditWithLabelLabelPosition value) {
  labelPosition_ = value;
  PlaceLabel();
}

void TEditWithLabel::SetLabelMinWidth(std::int32_t value) {
  labelMinWidth_ = value;
  gui::Props(label_).SetMinWidth(value);
}

void TEditWithLabel::SetEditMinWidth(std::int32_t value) {
  editMinWidth_ = value;
  gui::Props(edit_).SetMinWidth(value);
  // Crossing zero changes which of the two parts fills the remaining width, so the parts are
  // placed again.
  PlaceLabel();
}

void TEditWithLabel::SetBiDiModeReverseFlip(bool value) {
  reverseFlip_ = value;
  PlaceLabel();
}

bool TEditWithLabel::LabelOnRight() const {
  // The flip inverts the reading direction: lpRight in a right-to-left layout gives false, and
  // with reverseFlip_ set it gives true again.
  const bool rightToLeft = (layoutDirection() == Qt::RightToLeft) != reverseFlip_;
  return labelPosition_ == lpRight ? !rightToLeft : rightToLeft;
}

void TEditWithLabel::PlaceLabel() {
  DisableAlign();
  const bool right = LabelOnRight();
  gui::TLayoutProps& label = gui::Props(label_);
  gui::TLayoutProps& edit = gui::Props(edit_);
  // The label keeps 7 pixels towards the edit and 1 below.
  if (editMinWidth_ > 0) {
    edit.SetAlign(right ? gui::TAlign::alLeft : gui::TAlign::alRight);
    edit.SetAutoSize(false);
    label.SetAlign(gui::TAlign::alClient);
  } else {
    edit.SetAlign(gui::TAlign::alClient);
    label.SetAlign(right ? gui::TAlign::alRight : gui::TAlign::alLeft);
  }
  // The 7 goes on the label's inner side: left when it stands on the right, otherwise right.
  label.SetBorderSpacing({right ? 7 : 0, 0, right ? 0 : 7, 1, 0});
  EnableAlign();
}

QSize TEditWithLabel::CalculatePreferredSize(int forWidth) const {
  // The extra 1 is the label's bottom spacing from PlaceLabel: a label of 20 needs 21, even beside
  // a lower edit.
  const int h = std::max(gui::PreferredSize(edit_).height(), gui::PreferredSize(label_).height() + 1);
  return {std::max(forWidth, 0), h};
}

void TEditWithLabel::changeEvent(QEvent* event) {
  gui::TWinControl::changeEvent(event);
  if (event->type() == QEvent::LayoutDirectionChange) PlaceLabel();
}

}  // namespace orv
