/*
 * Flow works out rectangles for the shown children without moving them; FlowControls applies them
 * at the panel's present size, and CalculatePreferredSize runs the same pass to learn the extent.
 * Rectangles and children are matched by index, so both must come from the same FlowChildren
 * order. A change of style, wrapping or children first invalidates the preferred size and then
 * flows again, while a resize only flows.
 */
#include "controls/raw_flow_panel.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <vector>

namespace orv {
namespace {

gui::TBorderSpacing SpacingOf(const QWidget* w) {
  const gui::TLayoutProps* p = gui::FindProps(w);
  return p != nullptr ? p->BorderSpacing() : gui::TBorderSpacing{};
}

}  // namespace

TRawFlowPanel::TRawFlowPanel(QWidget* parent) : QWidget(parent) {}

void TRawFlowPanel::SetFlowStyle(TFlowStyle value) {
  if (value == flowStyle_) return;
  flowStyle_ = value;
  gui::InvalidatePreferredSize(this);
  FlowControls();
}

void TRawFlowPanel::SetAutoWrap(bool value) {
  if (value == autoWrap_) return;
  autoWrap_ = value;
  gui::InvalidatePreferredSize(this);
  FlowControls();
}

// Takes direct children only, in Qt child order; hidden widgets and separate windows take no room
// in the flow.
std::vector<QWidget*> TRawFlowPanel::FlowChildren() const {
  std::vector<QWidget*> kids;
  for (QObject* o : children()) {
    auto* w = dynamic_cast<QWidget*>(o);
    if (w != nullptr && !w->isWindow() && gui::Visible(w)) kids.push_back(w);
  }
  return kids;
}

std::vector<QRect> TRawFlowPanel::Flow(QSize size, QSize* extent) const {
  std::vector<QRect> places;
  const bool columns = InColumns();
  // Placed as left to right and top to bottom, mirrored at the end for the other styles.
  int along = 0, across = 0, lineThickness = 0, reach = 0, farAcross = 0;
  // The length of one line in flow direction: the height when flowing in columns, otherwise the
  // width.
  const int room = columns ? size.height() : size.width();
  for (QWidget* c : FlowChildren()) {
    const QSize s = gui::PreferredSize(c, -1);
    const gui::TBorderSpacing b = SpacingOf(c);
    const int lead = columns ? b.TopTotal() : b.LeftTotal();
    const int trail = columns ? b.BottomTotal() : b.RightTotal();
    const int length = columns ? s.height() : s.width();
    const int thickness =
        columns ? b.LeftTotal() + s.width() + b.RightTotal() : b.TopTotal() + s.height() + b.BottomTotal();
    // The first child of a line stays there even if it is longer than the room, so no empty line
    // arises. With room 100 and two unspaced children of length 60, the second would end at 120
    // and therefore starts a new line, offset by the thickest child of the first.
    if (autoWrap_ && along > 0 && along + lead + length + trail > room) {
      across += lineThickness;
      along = 0;
      lineThickness = 0;
    }
    const int pos = along + lead;
    QRect r = columns ? QRect(across + b.LeftTotal(), pos, s.width(), s.height())
                      : QRect(pos, across + b.TopTotal(), s.width(), s.height());
    places.push_back(r);
    along = pos + length + trail;
    lineThickness = std::max(lineThickness, thickness);
    reach = std::max(reach, along);
    farAcross = std::max(farAcross, across + lineThickness);
  }
  if (extent != nullptr) *extent = columns ? QSize(farAcross, reach) : QSize(reach, farAcross);
  const bool mirrorX = flowStyle_ == fsRightLeftTopBottom || flowStyle_ == fsRightLeftBottomTop ||
                       flowStyle_ == fsTopBottomRightLeft || flowStyle_ == fsBottomTopRightLeft;
  const bool mirrorY = flowStyle_ == fsLeftRightBottomTop || flowStyle_ == fsRightLeftBottomTop ||
                       flowStyle_ == fsBottomTopLeftRight || flowStyle_ == fsBottomTopRightLeft;
  // Mirrored against the panel's size, not the extent, so the flow starts at the far edge: in a
  // panel 200 wide, a child 50 wide at x 10 moves to 200 - 10 - 50 = 140.
  for (QRect& r : places) {
    if (mirrorX) r.moveLeft(size.width() - r.x() - r.width());
    if (mirrorY) r.moveTop(size.height() - r.y() - r.height());
  }
  return places;
}

void TRawFlowPanel::FlowControls() {
  // Moving children can lead back here through events; the nested call returns and leaves the
  // running pass to finish.
  if (flowing_) return;
  flowing_ = true;
  const std::vector<QWidget*> kids = FlowChildren();
  const std::vector<QRect> places = Flow(size(), nullptr);
  for (std::size_t i = 0; i < kids.size(); ++i)
    if (kids[i]->geometry() != places[i]) kids[i]->setGeometry(places[i]);
  flowing_ = false;
}

QSize TRawFlowPanel::CalculatePreferredSize(int forWidth) const {
  const std::vector<QWidget*> kids = FlowChildren();
  // A negative forWidth means that no width is prescribed, so the present one counts.
  const int width = forWidth >= 0 ? forWidth : this->width();
  if (kids.empty()) return {std::max(width, 0), 0};
  const gui::TLayoutProps* props = gui::FindProps(this);
  const bool alignedTop = props != nullptr && props->Align() == gui::TAlign::alTop;
  if (alignedTop && (flowStyle_ == fsTopBottomLeftRight || flowStyle_ == fsTopBottomRightLeft)) {
    int cw = 0, ch = 0;
    for (QWidget* c : kids) {
      const QSize s = gui::PreferredSize(c, -1);
      const gui::TBorderSpacing b = SpacingOf(c);
      cw = std::max(cw, s.width() + b.LeftTotal() + b.RightTotal());
      ch = std::max(ch, s.height() + b.TopTotal() + b.BottomTotal());
    }
    const int count = static_cast<int>(kids.size());
    // Cells of 90 x 20 in a width of 300 give 3 columns; 7 children then need (7 + 2) / 3 = 3 rows
    // and a height of 3 * 21 = 63. A cell width of 0 is kept out of the division, and fewer than
    // two columns means one row per child.
    const int columns = cw > 0 ? width / cw : 0;
    const int rows = columns > 1 ? (count + columns - 1) / columns : count;
    return {width, rows * (ch + 1)};
  }
  // The flow panel's own extent, raised by the largest child where it falls short.
  QSize extent;
  (void)Flow(QSize(width, height()), &extent);
  int w = extent.width(), h = extent.height();
  for (QWidget* c : kids) {
    const QSize s = gui::PreferredSize(c, -1);
    const gui::TBorderSpacing b = SpacingOf(c);
    if (!InColumns()) {
      w = std::max(w, s.width() + b.LeftTotal() + b.RightTotal());
      // The bottom edge is read from the child's present geometry, so this part of the result
      // depends on the last placement, unlike the extent above.
      h = std::max(h, c->y() + c->height() + b.BottomTotal());
    } else {
      h = std::max(h, s.height() + b.TopTotal() + b.BottomTotal());
      w = std::max(w, c->x() + c->width() + b.RightTotal());
    }
  }
  if (forWidth >= 0) w = std::max(w, forWidth);
  return {w, h};
}

bool TRawFlowPanel::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
      // Posted instead of flowing at once, because Qt can report a child that is still being
      // constructed.
      QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
      break;
    case QEvent::LayoutRequest:
    case QEvent::Show:
      gui::InvalidatePreferredSize(this);
      FlowControls();
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

void TRawFlowPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FlowControls();
}

}  // namespace orv
