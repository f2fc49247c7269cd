#include "platform/gui/reading_order.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QButtonGroup>
#include <QRadioButton>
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
  if (2 * overlap < std::min(ra.height(), rb.height())) return ra.top() < rb.top();
  return rightToLeft ? ra.right() > rb.right() : ra.left() < rb.left();
}

void Collect(QWidget* parent, const QWidget* window, std::vector<QWidget*>& stops) {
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

// What makes a radio button one of an exclusive group: its button group, or the parent its
// automatically exclusive siblings share; null for a button on its own.
const QObject* ExclusiveGroup(const QWidget* widget) {
  const auto* radio = qobject_cast<const QRadioButton*>(widget);
  if (radio == nullptr) return nullptr;
  if (const QButtonGroup* group = radio->group()) return group->exclusive() ? group : nullptr;
  return radio->autoExclusive() ? radio->parentWidget() : nullptr;
}

// Keeps one stop of each exclusive group of radio buttons: the checked one, else the first.
void OneStopPerRadioGroup(std::vector<QWidget*>& stops) {
  std::vector<const QObject*> groups;
  std::vector<QWidget*> kept;
  for (QWidget* stop : stops) {
    const QObject* group = ExclusiveGroup(stop);
    if (group == nullptr) {
      kept.push_back(stop);
      continue;
    }
    if (std::find(groups.begin(), groups.end(), group) != groups.end()) continue;
    groups.push_back(group);
    QWidget* chosen = stop;
    for (QWidget* other : stops)
      if (ExclusiveGroup(other) == group && static_cast<QAbstractButton*>(other)->isChecked()) chosen = other;
    kept.push_back(chosen);
  }
  stops.swap(kept);
}

}  // namespace

std::vector<QWidget*> ReadingOrderStops(QWidget* root) {
  std::vector<QWidget*> stops;
  if (root == nullptr) return stops;
  const QWidget* window = root->window();
  if (root != window && IsStop(root, window)) stops.push_back(root);
  Collect(root, window, stops);
  OneStopPerRadioGroup(stops);
  return stops;
}

bool FocusNextInReadingOrder(QWidget* window, bool next) {
  const std::vector<QWidget*> stops = ReadingOrderStops(window);
  if (stops.empty()) return false;
  const auto count = static_cast<std::ptrdiff_t>(stops.size());
  std::ptrdiff_t at = -1;
  for (QWidget* w = window->focusWidget(); w != nullptr && w != window && at < 0; w = w->parentWidget()) {
    // A radio button stands for the stop of its group.
    const QObject* group = ExclusiveGroup(w);
    const auto found = std::find_if(stops.begin(), stops.end(), [w, group](const QWidget* stop) {
      return stop == w || (group != nullptr && ExclusiveGroup(stop) == group);
    });
    if (found != stops.end()) at = found - stops.begin();
  }
  const std::ptrdiff_t to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
  QWidget* target = stops[static_cast<std::size_t>(to)];
  target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  for (QWidget* w = target->parentWidget(); w != nullptr && w != window; w = w->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(w)) area->ensureWidgetVisible(target);
  return true;
}

}  // namespace orv::gui
