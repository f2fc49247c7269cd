// TControlArranger: a layout cursor for dialogs built in code. It places controls one below
// the other at a fixed left edge with a fixed gap, skips whole, half or third rows, and
// widens buttons to their captions (measured in the application's default font).
// GUI thread.
#pragma once

#include <QFont>
#include <QWidget>

#include "platform/gui/canvas.h"

namespace orv {

class TControlArranger {
 public:
  TControlArranger();

  int CurrentLeft = 0;
  int CurrentTop = 0;
  int Spacing = 7;
  int RowStep = 18;
  int MinButtonWidth = 75;
  int ButtonMargin = 13;

  void Start(int Left, int Top);
  // The top the next placed control would get (after one was placed).
  int NextTop() const { return CurrentTop + lastHeight_ + Spacing; }
  void Place(QWidget* Control);
  void PlaceButton(QWidget* Control);
  void SkipRow() { CurrentTop += RowStep; }
  void SkipHalfRow() { CurrentTop += RowStep / 2; }
  void SkipThirdRow() { CurrentTop += RowStep / 3; }
  void FitButton(QWidget* Control);
  int LastWidth() const { return lastWidth_; }
  int LastHeight() const { return lastHeight_; }
  // The measuring canvas (tests put a fixed measurer in through a subclass of their own).
  void SetCanvas(const gui::TCanvas* canvas) { canvas_ = canvas; }

 private:
  gui::TCanvas ownCanvas_;
  const gui::TCanvas* canvas_;
  int lastWidth_ = 0;
  int lastHeight_ = 0;
};

}  // namespace orv
