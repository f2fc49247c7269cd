#include "controls/collapsible_panel.h"

#include <QEvent>
#include <QMouseEvent>

namespace orv {

using gui::Props;
using gui::TAlign;

TCollapsiblePanelTab::TCollapsiblePanelTab(QWidget* parent) : gui::TWinControl(nullptr) {
  Props(this).SetAlign(TAlign::alClient);
  if (parent != nullptr) SetParent(parent);
}

void TCollapsiblePanelTab::SetParent(QWidget* parent) {
  auto* oldPanel = dynamic_cast<TCollapsiblePanel*>(parentWidget());
  bool oldDestroying = oldPanel != nullptr && oldPanel->destroying_;
  if (oldPanel != nullptr && oldPanel->contentTab_ == this) oldPanel->contentTab_ = nullptr;
  setParent(parent);
  if (oldDestroying) return;
  if (auto* panel = dynamic_cast<TCollapsiblePanel*>(parent); panel != nullptr && panel->contentTab_ == nullptr) {
    panel->contentTab_ = this;
    setVisible(panel->open_);
  }
  gui::InvalidatePreferredSize(this);
}

TCollapsiblePanel::TCollapsiblePanel(QWidget* parent) : gui::TWinControl(parent) {
  resize(150, 100);
  header_ = new TRawPanel(this);
  Props(header_).SetAlign(TAlign::alTop);
  Props(header_).SetAutoSize(true);
  header_->OnClick = [this](QObject*) { ToggleOpen(); };
  toggle_ = new TImageCheckBox(header_);
  Props(toggle_).SetAlign(TAlign::alRight);
  toggle_->SetIconSize(10);
  Props(toggle_).SetAutoSize(true);
  toggle_->SetChecked(open_);
  toggle_->OnChange = [this](QObject*) { SetOpen(toggle_->Checked()); };
  label_ = new TClickLabel(header_);
  label_->SetCaption(caption_);
  Props(label_).SetAlign(TAlign::alLeft);
  label_->SetBold(captionBold_);
  label_->OnMouseDown = [this](Qt::MouseButton) { ToggleOpen(); };
  CreateContentTab();
}

TCollapsiblePanel::~TCollapsiblePanel() {
  destroying_ = true;
  if (contentTab_ != nullptr && !contentTab_->createdByPanel_) {
    contentTab_->hide();
    contentTab_->setParent(nullptr);
  }
  contentTab_ = nullptr;
}

void TCollapsiblePanel::CreateContentTab() {
  if (destroying_ || contentTab_ != nullptr) return;
  auto* tab = new TCollapsiblePanelTab(nullptr);
  tab->createdByPanel_ = true;
  tab->SetParent(this);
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
  Props(label_).SetSpacingLeft(value);
  Props(label_).SetSpacingRight(value);
}

void TCollapsiblePanel::SetCaptionBorderSpacingRight(int value) {
  if (value == spacingRight_) return;
  spacingRight_ = value;
  Props(toggle_).SetSpacingRight(value);
  Props(toggle_).SetSpacingLeft(value);
}

void TCollapsiblePanel::SetCaptionBorderSpacingTop(int value) {
  if (value == spacingTop_) return;
  spacingTop_ = value;
  Props(label_).SetSpacingTop(value);
  Props(toggle_).SetSpacingTop(value);
}

void TCollapsiblePanel::SetCaptionBorderSpacingBottom(int value) {
  if (value == spacingBottom_) return;
  spacingBottom_ = value;
  ApplyBottomSpacing(value);
}

void TCollapsiblePanel::ApplyBottomSpacing(int value) {
  Props(label_).SetSpacingBottom(value);
  Props(toggle_).SetSpacingBottom(value);
}

void TCollapsiblePanel::SetOpen(bool value) {
  if (value == open_) return;
  open_ = value;
  ApplyBottomSpacing(value || collapseBehavior_ != cbcbsShrink ? spacingBottom_ : 0);
  toggle_->SetChecked(value);
  if (contentTab_ != nullptr) contentTab_->setVisible(value);
  if (OnChange) OnChange(this);
  if (menuItem_) {
    menuItem_->setCheckable(true);
    menuItem_->setChecked(value);
  }
}

void TCollapsiblePanel::SetMenuItem(QAction* value) {
  if (value == menuItem_) return;
  menuItem_ = value;
  if (value != nullptr) QObject::connect(value, &QAction::triggered, this, [this] { ToggleOpen(); });
}

void TCollapsiblePanel::mousePressEvent(QMouseEvent* event) {
  if (OnClick) OnClick(this);
  event->accept();
}

void TCollapsiblePanel::changeEvent(QEvent* event) {
  gui::TWinControl::changeEvent(event);
  if (event->type() != QEvent::LayoutDirectionChange) return;
  // Right to left: the arrow at the left and the caption at the right.
  bool rtl = UseRightToLeftAlignment();
  Props(toggle_).SetAlign(rtl ? TAlign::alLeft : TAlign::alRight);
  Props(label_).SetAlign(rtl ? TAlign::alRight : TAlign::alLeft);
}

}  // namespace orv
