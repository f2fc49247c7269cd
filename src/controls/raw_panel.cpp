/*
 * Turns a mouse press into OnMouseDown, then OnClick, and accepts the event so that it stops at
 * this control.
 */
#include "controls/raw_panel.h"

#include <QMouseEvent>

namespace orv {

TRawPanel::TRawPanel(QWidget* parent) : gui::TWinControl(parent) {
  resize(100, 100);
  setFocusPolicy(Qt::NoFocus);
}

void TRawPanel::mousePressEvent(QMouseEvent* event) {
  QPoint p = event->position().toPoint();
  if (OnMouseDown) OnMouseDown(this, event->button(), p.x(), p.y());
  if (OnClick) OnClick(this);
  event->accept();
}

}  // namespace orv
