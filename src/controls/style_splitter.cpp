/*
 * Turns mouse drags on the bar into a new width or height for a neighbouring sibling. The bar's
 * layout alignment gives both the drag axis, through Vertical(), and the sibling to resize,
 * through ResizeControl(). A press records the mouse position and the neighbour's size, moves
 * compute a size from that start, and the release ends the drag.
 */
#include "controls/style_splitter.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "platform/gui/application.h"
#include "platform/gui/canvas.h"

namespace orv {

int ScaleOrthLinePos(int pos, int pixelsPerInch) {
  if (pixelsPerInch == 96) return pos;
  // nearbyint follows the current rounding mode, by default halves to even: at 144 ppi, position 3
  // gives 4.5, which rounds to 4 and returns 5.
  return static_cast<int>(std::nearbyint(pixelsPerInch / 96.0 * pos)) + 1;
}

TStyleSplitter::TStyleSplitter(QWidget* parent) : QWidget(parent), Color(palette().color(QPalette::Window)) {
  resize(5, 100);
  gui::Props(this).SetAlign(gui::TAlign::alLeft);
  setCursor(Qt::SplitHCursor);
}

void TStyleSplitter::SetOrthLinePos(int value) {
  if (value == orthLinePos_) return;
  orthLinePos_ = value;
  scaledPos_ = ScaleOrthLinePos(value, gui::PixelsPerInch());
}

bool TStyleSplitter::Vertical() const {
  gui::TAlign a = gui::Props(const_cast<TStyleSplitter*>(this)).Align();
  return a == gui::TAlign::alLeft || a == gui::TAlign::alRight;
}

QWidget* TStyleSplitter::ResizeControl() const {
  QWidget* parent = parentWidget();
  if (parent == nullptr) return nullptr;
  gui::TAlign a = gui::Props(const_cast<TStyleSplitter*>(this)).Align();
  QWidget* best = nullptr;
  int bestGap = 1 << 30;
  for (QObject* o : parent->children()) {
    auto* w = dynamic_cast<QWidget*>(o);
    if (w == nullptr || w == this || !gui::Visible(w)) continue;
    gui::TLayoutProps* p = gui::FindProps(w);
    if (p == nullptr || p->Align() != a) continue;
    // The gap runs from the sibling's facing edge to the bar. For an alLeft bar at x 200, siblings
    // ending at 80 and 200 have gaps 120 and 0, so the second wins. A sibling on the far side has
    // a negative gap and is passed over.
    int gap = 0;
    switch (a) {
      case gui::TAlign::alLeft: gap = x() - (w->x() + w->width()); break;
      case gui::TAlign::alRight: gap = w->x() - (x() + width()); break;
      case gui::TAlign::alTop: gap = y() - (w->y() + w->height()); break;
      case gui::TAlign::alBottom: gap = w->y() - (y() + height()); break;
      default: return nullptr;
    }
    if (gap >= 0 && gap < bestGap) {
      bestGap = gap;
      best = w;
    }
  }
  return best;
}

void TStyleSplitter::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  gui::TCanvas canvas(painter);
  QColor shadow = palette().color(QPalette::Dark);
  switch (Style) {
    case ssStyleNone:
      break;
    case ssStyleDots: {
      canvas.FillRect(rect(), Color);
      int cx = width() / 2, cy = height() / 2;  // (Left + Right) div 2 of the client rectangle
      int sx = Vertical() ? 0 : 3, sy = Vertical() ? 3 : 0;
      // Five dots, 3 pixels apart, centred on the bar: with height 100 a vertical bar has them at
      // y 44, 47, 50, 53 and 56.
      int x = cx - 2 * sx, y = cy - 2 * sy;
      QColor light = palette().color(QPalette::Light);
      for (int i = 0; i < 5; ++i, x += sx, y += sy) {
        painter.fillRect(x, y, 2, 2, light);
        painter.fillRect(x, y, 1, 1, shadow);
      }
      break;
    }
    case ssStyleOrthLine:
      canvas.SetPenColor(shadow);
      // The line runs across the bar, so scaledPos_ is a y on a vertical bar and an x on a
      // horizontal one.
      if (Vertical()) canvas.Line(0, scaledPos_, width(), scaledPos_);
      else canvas.Line(scaledPos_, 0, scaledPos_, height());
      break;
    case ssStyleDefault:
      painter.fillRect(rect(), palette().color(QPalette::Button));
      break;
  }
}

void TStyleSplitter::mousePressEvent(QMouseEvent* event) {
  QWidget* target = ResizeControl();
  if (event->button() != Qt::LeftButton || target == nullptr) return;
  dragging_ = true;
  // Global coordinates stay comparable when the bar itself moves during the drag; local ones would
  // shift with it.
  QPoint g = event->globalPosition().toPoint();
  startMouse_ = Vertical() ? g.x() : g.y();
  startSize_ = Vertical() ? target->width() : target->height();
}

void TStyleSplitter::mouseMoveEvent(QMouseEvent* event) {
  QWidget* target = ResizeControl();
  if (!dragging_ || target == nullptr) return;
  QPoint g = event->globalPosition().toPoint();
  int delta = (Vertical() ? g.x() : g.y()) - startMouse_;
  gui::TAlign a = gui::Props(this).Align();
  // A neighbour to the right or below grows when the mouse moves towards the left or top: from
  // size 200, a move of -20 gives 220.
  if (a == gui::TAlign::alRight || a == gui::TAlign::alBottom) delta = -delta;
  // The minimum is applied before OnCanResize, so a size set by that callback is used as it
  // stands.
  int size = std::max(startSize_ + delta, MinSize);
  bool accept = true;
  if (OnCanResize) OnCanResize(this, size, accept);
  // A refusal skips this move only; the drag goes on, and the next move is measured from the same
  // start.
  if (!accept) return;
  if (Vertical()) target->resize(size, target->height());
  else target->resize(target->width(), size);
}

void TStyleSplitter::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_ || event->button() != Qt::LeftButton) return;
  dragging_ = false;
  // OnMoved also follows a press and release without any movement.
  if (OnMoved) OnMoved(this);
}

}  // namespace orv
