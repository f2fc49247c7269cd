/*
 * Paints a picture unscaled at one of nine anchor positions and carries its edge colours out over
 * the rest of the control. The setters store state and request a repaint; the drawing happens in
 * Draw, which paintEvent calls with the widget's current size. Draw changes no state, so it can
 * also serve another painter at another size.
 */
#include "controls/stretch_image.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

namespace orv {

TStretchImage::TStretchImage(QWidget* parent) : QWidget(parent), BorderColor(palette().color(QPalette::Mid)) {
  resize(100, 100);
}

void TStretchImage::SetPicture(const QImage& picture) {
  // SetPicture(Picture()) passes the member itself; there is nothing to convert or repaint then.
  if (&picture == &picture_) return;
  picture_ = picture.convertToFormat(QImage::Format_ARGB32);
  update();
}

void TStretchImage::SetOrientationHorizontal(TOrientationHorizontal value) {
  horizontal_ = value;
  update();
}

void TStretchImage::SetOrientationVertical(TOrientationVertical value) {
  vertical_ = value;
  update();
}

void TStretchImage::Draw(QPainter& painter, int width, int height) const {
  const int gw = picture_.width(), gh = picture_.height();
  // Without a picture the border lines are skipped as well.
  if (picture_.isNull() || gw < 1 || gh < 1) return;
  // With width 300 and gw 100, x is 100 when centred and 200 at the right. A picture wider than
  // the control gives a negative x: width 60 centres it at -20, and the fills on that axis drop
  // out.
  const int x = horizontal_ == ohCenter ? (width - gw) / 2 : horizontal_ == ohRight ? width - gw : 0;
  const int y = vertical_ == ovMiddle ? (height - gh) / 2 : vertical_ == ovBottom ? height - gh : 0;
  painter.drawImage(x, y, picture_);
  const auto pixel = [this](int px, int py) { return QColor::fromRgba(picture_.pixel(px, py)); };
  // Each edge row or column of the picture is repeated out to the control's edge.
  if (x + gw < width)
    for (int i = 0; i < gh; ++i) painter.fillRect(x + gw, y + i, width - x - gw, 1, pixel(gw - 1, i));
  if (y + gh < height)
    for (int i = 0; i < gw; ++i) painter.fillRect(x + i, y + gh, 1, height - y - gh, pixel(i, gh - 1));
  if (x > 0)
    for (int i = 0; i < gh; ++i) painter.fillRect(0, y + i, x, 1, pixel(0, i));
  if (y > 0)
    for (int i = 0; i < gw; ++i) painter.fillRect(x + i, 0, 1, y, pixel(i, 0));
  // The strips above span just the picture's own rows and columns, so the four corner blocks are
  // filled separately, each from the nearest corner pixel.
  if (x + gw < width && y + gh < height)
    painter.fillRect(x + gw, y + gh, width - x - gw, height - y - gh, pixel(gw - 1, gh - 1));
  if (x > 0 && y > 0) painter.fillRect(0, 0, x, y, pixel(0, 0));
  if (x + gw < width && y > 0) painter.fillRect(x + gw, 0, width - x - gw, y, pixel(gw - 1, 0));
  if (x > 0 && y + gh < height) painter.fillRect(0, y + gh, x, height - y - gh, pixel(0, gh - 1));
  // The borders come last so that they lie over the picture and the fills.
  if (DrawBorderTop) painter.fillRect(0, 0, width, 1, BorderColor);
  if (DrawBorderLeft) painter.fillRect(0, 0, 1, height, BorderColor);
  if (DrawBorderRight) painter.fillRect(width - 1, 0, 1, height, BorderColor);
  if (DrawBorderBottom) painter.fillRect(0, height - 1, width, 1, BorderColor);
}

void TStretchImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Draw(painter, width(), height());
}

void TStretchImage::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  // Qt sends the release to the pressed widget even when the pointer has left it; the rect test
  // drops such releases.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick) OnClick(this);
}

void TStretchImage::mouseDoubleClickEvent(QMouseEvent* event) {
  QWidget::mouseDoubleClickEvent(event);
  if (OnDblClick) OnDblClick(this);
}

}  // namespace orv
