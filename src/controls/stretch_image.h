// TStretchImage: shows a picture at a chosen corner, edge or centre of the control and fills
// the rest by drawing the picture's edge pixels outwards, so a header picture with plain edges
// looks stretched to any width. Optional one-pixel border lines on each side. GUI thread.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>
#include <cstdint>

#include "core/enums.h"
#include "platform/gui/layout.h"

namespace orv {

class TStretchImage : public QWidget {
 public:
  explicit TStretchImage(QWidget* parent = nullptr);

  const QImage& Picture() const { return picture_; }
  // Keeps a copy of the picture.
  void SetPicture(const QImage& picture);
  TOrientationHorizontal OrientationHorizontal() const { return horizontal_; }
  void SetOrientationHorizontal(TOrientationHorizontal value);
  TOrientationVertical OrientationVertical() const { return vertical_; }
  void SetOrientationVertical(TOrientationVertical value);
  bool DrawBorderTop = false;
  bool DrawBorderLeft = false;
  bool DrawBorderRight = false;
  bool DrawBorderBottom = false;
  QColor BorderColor;
  // The picture's size; 0 without a picture.
  int OriginalImageWidth() const { return picture_.width(); }
  int OriginalImageHeight() const { return picture_.height(); }

  gui::TNotifyEvent OnClick;
  gui::TNotifyEvent OnDblClick;

  // Draws the control's content at the given size (what paintEvent shows).
  void Draw(QPainter& painter, int width, int height) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QImage picture_;
  TOrientationHorizontal horizontal_ = ohLeft;
  TOrientationVertical vertical_ = ovTop;
};

}  // namespace orv
