// The side part (button, unit list) of the composite edits: on the right with the gap on
// its left, or, when flipped, on the left with the gap on its right. Set whole, not
// toggled, so it holds whichever way the layout layer flipped the children.
#pragma once

#include <QWidget>

#include "platform/gui/layout.h"

namespace orv::detail {

inline void PlaceSidePart(QWidget* part, bool flip, int gap) {
  gui::TBorderSpacing b = gui::Props(part).BorderSpacing();
  b.Left = flip ? 0 : gap;
  b.Right = flip ? gap : 0;
  gui::Props(part).SetBorderSpacing(b);
  gui::Props(part).SetAlign(flip ? gui::TAlign::alLeft : gui::TAlign::alRight);
}

}  // namespace orv::detail
