/*
 * Chooses whether a window keeps its default placement, is moved or is maximized, by how much room
 * the work area leaves.
 */
#include "app/gui/first_start_placement.h"

namespace orv {

TFirstStartPlacement PlaceAtFirstStart(QSize window, QRect workArea, QRect screen, int monitors) {
  TFirstStartPlacement p;
  if (window.height() + 100 < workArea.height() && window.width() + 25 < workArea.width()) return p;
  if (monitors == 1 && window.height() + 40 < workArea.height() && workArea.height() < screen.height() &&
      window.width() + 25 < workArea.width()) {
    p.Kind = TFirstStartPlacement::fspMove;
    // Window 900x700 in a 1280x760 work area at 0,0 on an 800 high screen: position 190,15.
    p.Position = QPoint(workArea.left() + (workArea.width() - window.width()) / 2,
                        workArea.top() + (workArea.height() - window.height()) / 4);
    return p;
  }
  p.Kind = TFirstStartPlacement::fspMaximize;
  return p;
}

}  // namespace orv
