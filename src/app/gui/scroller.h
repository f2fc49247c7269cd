// TScroller: a vertical scroll area over a layout host; the host takes the viewport's width
// and the height its children need (at least the viewport's). The area takes no focus: Tab
// goes to the fields inside it, which scroll into view. GUI thread.
#pragma once

#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <algorithm>

#include "platform/gui/layout.h"

namespace orv {

class TScroller : public QScrollArea {
 public:
  explicit TScroller(QWidget* parent) : QScrollArea(parent), host_(new gui::TWinControl) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setWidget(host_);
  }
  gui::TWinControl* Host() const { return host_; }
  void FitLater() {
    if (pending_) return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
      pending_ = false;
      Fit();
    });
  }
  void Fit() {
    const int width = viewport()->width();
    const int height = std::max(viewport()->height(), host_->CalculatePreferredSize(width).height());
    if (host_->size() != QSize(width, height)) host_->resize(width, height);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QScrollArea::resizeEvent(event);
    Fit();
  }
  // The viewport narrows when the scroll bar appears.
  bool viewportEvent(QEvent* event) override {
    if (event->type() == QEvent::Resize) FitLater();
    return QScrollArea::viewportEvent(event);
  }

 private:
  gui::TWinControl* host_;
  bool pending_ = false;
};

}  // namespace orv
