/*
 * Folds and unfolds a content tab under a header bar. Presses on the header and caption, the
 * arrow, the keyboard and the menu entry all end in SetOpen, directly or through ToggleOpen, so
 * the state, the header and the notifications change together there. The caption and spacing
 * setters keep their value and pass it on to the header or its label.
 */
#include "controls/collapsible_panel.h"

#include <QEvent>
#include <QMouseEvent>

#include "controls/disclosure.h"

namespace orv {

TCollapsiblePanelTab::TCollapsiblePanelTab(QWidget* parent) {
  // Parenting waits for the constructor body: a virtual call to Fits made while the base class is
  // being constructed would not reach the override below.
  if (parent != nullptr) SetParent(parent);
}

bool TCollapsiblePanelTab::Fits(const TContentPanel* panel) const {
  return dynamic_cast<const TCollapsiblePanel*>(panel) != nullptr;
}

TCollapsiblePanel::TCollapsiblePanel(QWidget* parent) : TContentPanel(parent) {
  resize(150, 100);
  header_.Build(this, open_, [this] { ToggleOpen(); }, [this](bool checked) { SetOpen(checked); });
  label_ = header_.AddLabel(caption_, [this] { ToggleOpen(); });
  header_.MakeKeyboardDisclosure([this] { return open_; }, [this](bool open) { SetOpen(open); });
  CreateContentTab(new TCollapsiblePanelTab(nullptr));
}

void TCollapsiblePanel::SetCaption(std::string_view value) {
  if (value == caption_) return;
  caption_ = value;
  label_->SetCaption(caption_);
}

void TCollapsiblePanel::SetCaptionBold(bool value) {
  if (value == captionBold_) return;
  captionBold_ = value;
  label_->SetBold(value);
}

void TCollapsiblePanel::SetCaptionBorderSpacingLeft(int value) {
  if (value == spacingLeft_) return;
  spacingLeft_ = value;
  header_.SetSpacingLeft(value);
}

void TCollapsiblePanel::SetCaptionBorderSpacingRight(int value) {
  if (value == spacingRight_) return;
  spacingRight_ = value;
  header_.SetSpacingRight(value);
}

void TCollapsiblePanel::SetCaptionBorderSpacingTop(int value) {
  if (value == spacingTop_) return;
  spacingTop_ = value;
  header_.SetSpacingTop(value);
}

void TCollapsiblePanel::SetCaptionBorderSpacingBottom(int value) {
  if (value == spacingBottom_) return;
  spacingBottom_ = value;
  header_.SetSpacingBottom(value);
}

void TCollapsiblePanel::SetOpen(bool value) {
  if (value == open_) return;
  // Set before the header is touched, so an arrow that reports its new value back finds nothing to
  // change.
  open_ = value;
  // With cbcbsShrink and a bottom spacing of 6 the header gets 0 when closed and 6 again when
  // opened; with cbcbsNoChange it keeps 6 in both states.
  header_.SetSpacingBottom(value || collapseBehavior_ != cbcbsShrink ? spacingBottom_ : 0);
  header_.SetToggle(value);
  ShowContent(value);
  DisclosureChanged(header_.Toggle);
  if (OnChange) OnChange(this);
  header_.CheckMenuItem(value);
}

void TCollapsiblePanel::SetMenuItem(QAction* value) {
  header_.SetMenuItem(value, this, [this] { ToggleOpen(); });
}

void TCollapsiblePanel::mousePressEvent(QMouseEvent* event) {
  if (OnClick) OnClick(this);
  event->accept();
}

void TCollapsiblePanel::changeEvent(QEvent* event) {
  TContentPanel::changeEvent(event);
  if (event->type() == QEvent::LayoutDirectionChange) header_.Mirror(UseRightToLeftAlignment());
}

}  // namespace orv
