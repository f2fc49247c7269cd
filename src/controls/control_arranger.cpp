/*
 * Keeps a cursor that moves down as controls are placed; Start sets it and forgets the last
 * control's size.
 */
#include "controls/control_arranger.h"

#include <QApplication>

#include "controls/control_helpers.h"

namespace orv {

TControlArranger::TControlArranger() : ownCanvas_(QApplication::font()), canvas_(&ownCanvas_) {}

void TControlArranger::Start(int Left, int Top) {
  CurrentLeft = Left;
  CurrentTop = Top;
  lastWidth_ = 0;
  lastHeight_ = 0;
}

void TControlArranger::Place(QWidget* Control) {
  // The step is taken before placing, so CurrentTop stays the last control's top: 10 with height
  // 25 and Spacing 7 gives 42.
  if (lastHeight_ > 0) CurrentTop += lastHeight_ + Spacing;
  Control->move(CurrentLeft, CurrentTop);
  lastHeight_ = Control->height();
  lastWidth_ = Control->width();
}

void TControlArranger::PlaceButton(QWidget* Control) {
  FitButton(Control);
  Place(Control);
}

void TControlArranger::FitButton(QWidget* Control) {
  (void)AutoSizeControlWidth(Control, *canvas_, MinButtonWidth, ButtonMargin);
}

}  // namespace orv
