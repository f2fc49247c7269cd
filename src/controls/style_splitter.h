// TStyleSplitter: a bar between two aligned controls that the user drags to resize the
// control before it (for alLeft/alTop, the neighbour on its left or top; for alRight/alBottom
// the one on its right or below), drawn in one of four grip styles. GUI thread.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>

#include "platform/gui/layout.h"

namespace orv {

enum TStyleSplitterStyle : std::int32_t { ssStyleNone, ssStyleDots, ssStyleOrthLine, ssStyleDefault };

// OrthLinePos at a resolution: unchanged at 96, else round-half-even(ppi / 96 x pos) + 1.
int ScaleOrthLinePos(int pos, int pixelsPerInch);

class TStyleSplitter : public QWidget {
 public:
  explicit TStyleSplitter(QWidget* parent = nullptr);

  TStyleSplitterStyle Style = ssStyleNone;
  int OrthLinePos() const { return orthLinePos_; }
  void SetOrthLinePos(int value);
  int ScaledOrthLinePos() const { return scaledPos_; }
  // Least size of the resized neighbour.
  int MinSize = 30;
  QColor Color;

  // While dragging: the proposed new size of the neighbour; Accept may be cleared.
  std::function<void(QObject* Sender, int& NewSize, bool& Accept)> OnCanResize;
  // After a drag.
  gui::TNotifyEvent OnMoved;

  // The control this splitter resizes, or null.
  QWidget* ResizeControl() const;
  bool Vertical() const;  // a vertical bar (alLeft or alRight)

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int orthLinePos_ = 0;
  int scaledPos_ = 0;
  bool dragging_ = false;
  int startMouse_ = 0;
  int startSize_ = 0;
};

}  // namespace orv
