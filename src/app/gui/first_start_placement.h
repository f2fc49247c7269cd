// Where the main window goes at its first start (no stored placement): left as designed when
// it fits the work area with a margin, centred a little above the middle when it fits with a
// smaller margin on a single monitor whose work area leaves out a panel, else maximised.
// Sizes are logical pixels. No state; any thread.
#pragma once

#include <QRect>
#include <QSize>

namespace orv {

struct TFirstStartPlacement {
  enum TKind {
    fspKeep,      // as designed
    fspMove,      // to Position
    fspMaximize,  // maximised
  };
  TKind Kind = fspKeep;
  QPoint Position;
};

// window: the designed size; workArea and screen: the primary monitor's available and whole
// geometry; monitors: how many there are.
TFirstStartPlacement PlaceAtFirstStart(QSize window, QRect workArea, QRect screen, int monitors);

}  // namespace orv
