// TRawPanel: a plain, transparent container that paints nothing and reports every mouse
// press (any button) as a click. The header bar of the collapsible and check panels, and a
// general container of dialogs built in code. GUI thread.
#pragma once

#include <functional>

#include "platform/gui/layout.h"

namespace orv {

// Mouse press handler: sender, Qt button, position in the control.
using TMouseEvent = std::function<void(QObject* Sender, Qt::MouseButton Button, int X, int Y)>;

class TRawPanel : public gui::TWinControl {
 public:
  explicit TRawPanel(QWidget* parent = nullptr);

  TMouseEvent OnMouseDown;
  gui::TNotifyEvent OnClick;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace orv
