/*
 * Finds the Tab stops inside a widget by walking its tree depth first, ordering the children of
 * each widget by their geometry, then moves the focus along that list. The list is built anew for
 * each move, so a changed layout or a disabled field needs no bookkeeping.
 */
#include "platform/gui/reading_order.h"

#include <QAbstractScrollArea>
#include <QScrollArea>
#include <algorithm>

namespace orv::gui {

namespace {

bool IsStop(const QWidget* widget, const QWidget* window) {
  return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget->focusProxy() == nullptr &&
         widget->isEnabled() && widget->isVisibleTo(window);
}

// a stands before b among the children of one parent.
bool ReadsBefore(const QWidget* a, const QWidget* b, bool rightToLeft) {
  const QRect ra = a->geometry(), rb = b->geometry();
  const int overlap = std::min(ra.bottom(), rb.bottom()) - std::max(ra.top(), rb.top()) + 1;
  // Tops 0 and 8 with heights 20 and 30 overlap by 19 - 8 + 1 = 12 rows; 24 is not below 20, so
  // both stand on one line.
  if (2 * overlap < std::min(ra.height(), rb.height())) return ra.top() < rb.top();
  return rightToLeft ? ra.right() > rb.right() : ra.left() < rb.left();
}

void Collect(QWidget* parent, const QWidget* window, std::vector<QWidget*>& stops) {
  // ReadsBefore is not transitive (a tall widget can share a line with two that share none), so
  // std::sort must not be used with it.
  std::vector<QWidget*> children;
  for (QObject* object : parent->children()) {
    auto* child = qobject_cast<QWidget*>(object);
    if (child == nullptr || child->isWindow() || !child->isVisibleTo(window)) continue;
    // Inserted after every child it does not read before: siblings keep their order where
    // geometry does not decide it.
    auto at = children.end();
    while (at != children.begin() && ReadsBefore(child, *(at - 1), parent->layoutDirection() == Qt::RightToLeft))
      --at;
    children.insert(at, child);
  }
  for (QWidget* child : children) {
    const bool stop = IsStop(child, window);
    if (stop) stops.push_back(child);
    // A scrolling stop (a list, a table, a text area) keeps its inside to itself; a scroll
    // area over widgets does not.
    if (!stop || qobject_cast<QAbstractScrollArea*>(child) == nullptr || qobject_cast<QScrollArea*>(child) != nullptr)
      Collect(child, window, stops);
  }
}

}  // namespace

std::vector<QWidget*> ReadingOrderStops(QWidget* root) {
  std::vector<QWidget*> stops;
  if (root == nullptr) return stops;
  const QWidget* window = root->window();
  if (root != window && IsStop(root, window)) stops.push_back(root);
  Collect(root, window, stops);
  return stops;
}

bool FocusNextInReadingOrder(QWidget* window, bool next) {
  const std::vector<QWidget*> stops = ReadingOrderStops(window);
  if (stops.empty()) return false;
  const auto count = static_cast<std::ptrdiff_t>(stops.size());
  std::ptrdiff_t at = -1;
  // The focus may sit on a widget inside a stop, so the search climbs to the nearest ancestor in
  // the list.
  for (QWidget* w = window->focusWidget(); w != nullptr && w != window && at < 0; w = w->parentWidget()) {
    const auto found = std::find(stops.begin(), stops.end(), w);
    if (found != stops.end()) at = found - stops.begin();
  }
  // Adding count - 1 steps back without a negative remainder: of 5 stops, 0 leads to (0 + 4) % 5 =
  // 4.
  const std::ptrdiff_t to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
  QWidget* target = stops[static_cast<std::size_t>(to)];
  target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  // Inner areas scroll first, so outer ones see the target where it ends up.
  for (QWidget* w = target->parentWidget(); w != nullptr && w != window; w = w->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(w)) area->ensureWidgetVisible(target);
  return true;
}

}  // namespace orv::gui
