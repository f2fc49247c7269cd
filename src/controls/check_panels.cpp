/*
 * Turns mouse input on two kinds of panel into changes of height or of fold state. In
 * TExpandablePanel a press records the starting point and height, moves resize from these, and a
 * release or leaving the panel ends the drag. In TCheckPanel changes of the check box arrive in
 * CheckChanged, which may call SetOpen; SetOpen never touches the check, so the panel can also be
 * folded on its own.
 */
#include "controls/check_panels.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/gui/canvas.h"

namespace orv {

using gui::Props;
using gui::TAlign;

TExpandablePanel::TExpandablePanel(QWidget* parent) : gui::TWinControl(parent) {
  resize(150, 150);
  // Without tracking, moves arrive only while a button is held, and the cursor and hint could not
  // follow a mere hover.
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
}

void TExpandablePanel::SetShowButtonPlus(bool value) {
  showPlus_ = value;
  update();
}

// The comparisons are strict: in a panel of 150 x 150 the button covers x and y from 139 up.
bool TExpandablePanel::InButtonPlus(int x, int y) const { return showPlus_ && y > height() - 12 && x > width() - 12; }

bool TExpandablePanel::InResizeArea(int, int y) const { return ResizeAreaBottom >= 1 && y > height() - ResizeAreaBottom; }

void TExpandablePanel::mousePressEvent(QMouseEvent* event) {
  QPoint p = event->position().toPoint();
  // The button lies over the resize strip, so it is tested first and a press on it starts no drag.
  if (InButtonPlus(p.x(), p.y())) {
    if (OnButtonPlusClick) OnButtonPlusClick(this);
  } else if (InResizeArea(p.x(), p.y())) {
    dragStartY_ = p.y();
    startHeight_ = height();
    resizing_ = true;
  }
  event->accept();
}

void TExpandablePanel::mouseMoveEvent(QMouseEvent* event) {
  QPoint p = event->position().toPoint();
  if (InButtonPlus(p.x(), p.y())) {
    setCursor(Qt::PointingHandCursor);
    if (!HintButtonPlus.empty()) setToolTip(gui::ToQ(HintButtonPlus));
  } else {
    if (InResizeArea(p.x(), p.y())) setCursor(Qt::SizeVerCursor);
    else unsetCursor();
    if (!HintButtonPlus.empty()) setToolTip(QString());
  }
  // Measured from the press, not from the last move: a press at y 145 at height 150 and a move to
  // y 165 give height 170.
  if (resizing_) resize(width(), startHeight_ + (p.y() - dragStartY_));
}

void TExpandablePanel::mouseReleaseEvent(QMouseEvent*) { resizing_ = false; }

void TExpandablePanel::leaveEvent(QEvent*) {
  resizing_ = false;
  unsetCursor();
}

void TExpandablePanel::paintEvent(QPaintEvent*) {
  if (!showPlus_) return;
  QPainter painter(this);
  gui::TCanvas c(painter);
  c.SetPenColor(QColor(112, 112, 112));
  const int x0 = width() - 10, y0 = height() - 10;
  c.Line(x0, y0, x0 + 9, y0);
  c.Line(x0, y0, x0, y0 + 9);
  c.Line(x0, y0 + 9, x0 + 10, y0 + 9);
  c.Line(x0 + 9, y0, x0 + 9, y0 + 9);
  c.Line(x0 + 4, y0 + 2, x0 + 4, y0 + 8);
  c.Line(x0 + 5, y0 + 2, x0 + 5, y0 + 8);
  c.Line(x0 + 2, y0 + 4, x0 + 8, y0 + 4);
  c.Line(x0 + 2, y0 + 5, x0 + 8, y0 + 5);
}

TCheckPanelTab::TCheckPanelTab(QWidget* parent) {
  if (parent != nullptr) SetParent(parent);
}

bool TCheckPanelTab::Fits(const TContentPanel* panel) const {
  return dynamic_cast<const TCheckPanel*>(panel) != nullptr;
}

TCheckPanel::TCheckPanel(QWidget* parent) : TContentPanel(parent) {
  resize(150, 100);
  header_.Build(this, open_, [this] { SetOpen(!open_); }, [this](bool checked) { SetOpen(checked); });
  checkBox_ = new TCheckBoxML(header_.Bar);
  checkBox_->SetCaption(caption_);
  Props(checkBox_).SetAlign(TAlign::alClient);
  checkBox_->SetChecked(checked_);
  // Attached after the initial state is set, so that setup cannot run CheckChanged.
  checkBox_->OnChange = [this](QObject*) { CheckChanged(); };
  header_.Caption = checkBox_;
  CreateContentTab(new TCheckPanelTab(nullptr));
}

void TCheckPanel::SetCaption(std::string_view value) {
  if (value == caption_) return;
  caption_ = value;
  checkBox_->SetCaption(caption_);
}

void TCheckPanel::SetOpen(bool value) {
  // Also ends the round trip when the arrow, set from here, reports the same value back.
  if (value == open_) return;
  open_ = value;
  header_.SetToggle(value);
  ShowContent(value);
  if (OnChange) OnChange(this);
}

void TCheckPanel::SetChecked(bool value) {
  if (value == checked_) return;
  checked_ = value;
  checkBox_->SetChecked(value);  // its change notification runs CheckChanged
}

// Reads the state from the check box because a user's click changes that first. When the check
// also folds or unfolds the panel, OnChange is raised twice: by SetOpen and then here.
void TCheckPanel::CheckChanged() {
  checked_ = checkBox_->Checked();
  if (checked_ && AutoOpenOnCheck) SetOpen(true);
  if (!checked_ && AutoCloseOnUncheck) SetOpen(false);
  if (OnChange) OnChange(this);
}

void TCheckPanel::mousePressEvent(QMouseEvent* event) {
  if (OnClick) OnClick(this);
  event->accept();
}

void TCheckPanel::changeEvent(QEvent* event) {
  TContentPanel::changeEvent(event);
  if (event->type() == QEvent::LayoutDirectionChange) header_.Mirror(UseRightToLeftAlignment());
}

}  // namespace orv
