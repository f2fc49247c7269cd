// What an assistive tool (a screen reader through AT-SPI) does to a control: the bridge runs
// the control's accessible actions and reads its accessible texts, as these helpers do.
#pragma once

#include <cxxabi.h>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTest>
#include <QString>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/gui/reading_order.h"

namespace orv::test {

// Runs the accessible action of that name (QAccessibleActionInterface::toggleAction() ...);
// false when the control does not offer it.
inline bool DoAccessibleAction(QWidget* widget, const QString& action) {
  QAccessibleInterface* face = widget == nullptr ? nullptr : QAccessible::queryAccessibleInterface(widget);
  QAccessibleActionInterface* actions = face == nullptr ? nullptr : face->actionInterface();
  if (actions == nullptr || !actions->actionNames().contains(action)) return false;
  actions->doAction(action);
  return true;
}

// The toggle of a check box or radio button: its state changes without a click.
inline bool AccessibleToggle(QWidget* widget) {
  return DoAccessibleAction(widget, QAccessibleActionInterface::toggleAction());
}

// The text of a table view's cell as a screen reader reads it; empty without one.
inline QString AccessibleCellText(QWidget* table, int row, int column) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(table);
  QAccessibleTableInterface* cells = face == nullptr ? nullptr : face->tableInterface();
  QAccessibleInterface* cell = cells == nullptr ? nullptr : cells->cellAt(row, column);
  return cell == nullptr ? QString() : cell->text(QAccessible::Name);
}

// What a screen reader announces as an object's name: its own accessible name, else the
// caption of its label relation.
inline std::string HeardName(QAccessibleInterface* face) {
  if (face == nullptr) return {};
  // A combo box's accessible name on Linux is its current value, not a name: only a label
  // names it.
  if (face->role() != QAccessible::ComboBox) {
    const QString own = face->text(QAccessible::Name);
    if (!own.trimmed().isEmpty()) return own.toStdString();
  }
  for (const auto& label : face->relations(QAccessible::Label))
    if (!label.first->text(QAccessible::Name).trimmed().isEmpty())
      return label.first->text(QAccessible::Name).toStdString();
  return {};
}
inline std::string HeardName(QWidget* widget) {
  return HeardName(QAccessible::queryAccessibleInterface(widget));
}

// A widget a screen reader stops at to read or change a value.
inline bool IsField(QWidget* widget) {
  if (qobject_cast<QHeaderView*>(widget) != nullptr) return false;
  // The edit of a box made read-only goes with the next deferred deletion.
  if (auto* box = qobject_cast<QComboBox*>(widget->parentWidget());
      box != nullptr && qobject_cast<QLineEdit*>(widget) != nullptr && box->lineEdit() != widget)
    return false;
  if (auto* text = qobject_cast<QTextEdit*>(widget)) return !text->isReadOnly();
  if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) return !text->isReadOnly();
  return qobject_cast<QComboBox*>(widget) != nullptr || qobject_cast<QLineEdit*>(widget) != nullptr ||
         qobject_cast<QAbstractSpinBox*>(widget) != nullptr || qobject_cast<QSlider*>(widget) != nullptr ||
         qobject_cast<QAbstractItemView*>(widget) != nullptr;
}

// The fields of a window without a name, one a line: the classes and object names from the
// window down to the field, and the field's text.
inline std::string UnnamedFields(QWidget* window) {
  std::string unnamed;
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (widget->window() != window || !IsField(widget)) continue;
    // A combo box's own edit field and a spin box's edit are reached through the box.
    QWidget* parent = widget->parentWidget();
    if (qobject_cast<QLineEdit*>(widget) != nullptr && qobject_cast<QAbstractSpinBox*>(parent) != nullptr) continue;
    if (!HeardName(widget).empty()) continue;
    std::string where;
    for (QWidget* w = widget; w != nullptr && w != window; w = w->parentWidget()) {
      int status = 0;
      char* name = abi::__cxa_demangle(typeid(*w).name(), nullptr, nullptr, &status);
      where = std::string(name != nullptr ? name : typeid(*w).name()) + "[" + w->objectName().toStdString() + "]" +
              (where.empty() ? "" : "/") + where;
      std::free(name);
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) where += " '" + edit->text().toStdString() + "'";
    if (auto* box = qobject_cast<QComboBox*>(widget)) where += " '" + box->currentText().toStdString() + "'";
    unnamed += where + "\n";
  }
  return unnamed;
}

// The controls of a window a screen reader can focus (shown ones) that it meets without a
// name or named only "...", walked through the accessible tree as the AT-SPI bridge walks it,
// one a line with the path of roles down to it, its class and object name; and every
// accessible name, description or value that holds direction isolates (U+2066 to U+2069), which
// a reader would be given as marks. Entries of lists and tables are no controls here (their
// names are looked at as entries). focusable: how many focusable controls it met.
inline std::vector<std::string> UnnamedFocusable(QWidget* window, int* focusable) {
  std::vector<std::string> found;
  std::function<void(QAccessibleInterface*, const std::string&, int)> walk = [&](QAccessibleInterface* face,
                                                                                 const std::string& path, int depth) {
    if (face == nullptr || !face->isValid() || depth > 60) return;
    const QAccessible::State state = face->state();
    if (state.invisible) return;
    const std::string here = path + "/" + std::to_string(face->role());
    const QObject* object = face->object();
    const std::string what = here + " " + (object != nullptr ? object->metaObject()->className() : "") + "[" +
                             (object != nullptr ? object->objectName().toStdString() : "") + "]";
    if (state.focusable && object != nullptr && object->isWidgetType()) {
      ++*focusable;
      const std::string name = HeardName(face);
      if (name.empty() || name == "...") found.push_back(what + " '" + name + "'");
    }
    for (const auto kind : {QAccessible::Name, QAccessible::Description, QAccessible::Value}) {
      const QString text = face->text(kind);
      if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x2066 && c.unicode() <= 0x2069; }))
        found.push_back(what + " marks in '" + text.toStdString() + "'");
    }
    for (int i = 0; i < std::min(face->childCount(), 300); ++i) walk(face->child(i), here, depth + 1);
  };
  walk(QAccessible::queryAccessibleInterface(window), "", 0);
  return found;
}

// The widgets Tab reaches in a window from its first stop in reading order, until the focus
// comes back to it (at most twice as many steps as stops). A field that keeps Tab for itself
// (a text area, the character map) is left with Ctrl+Tab, as its user leaves it.
inline std::vector<QWidget*> TabRound(QWidget* window) {
  std::vector<QWidget*> round;
  const std::vector<QWidget*> stops = gui::ReadingOrderStops(window);
  if (stops.empty()) return round;
  stops.front()->setFocus(Qt::TabFocusReason);
  for (std::size_t i = 0; i < 2 * stops.size() + 2; ++i) {
    QWidget* focus = window->focusWidget();
    if (focus == nullptr || (i > 0 && focus == stops.front())) break;
    round.push_back(focus);
    QTest::keyClick(focus, Qt::Key_Tab);
    if (window->focusWidget() == focus && stops.size() > 1) QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
  }
  return round;
}

// The steps of a round between two neighbours of one parent on one line that go against the
// reading direction: to the right in a right-to-left window, to the left otherwise.
inline std::vector<std::string> StepsAgainstReading(const std::vector<QWidget*>& round, bool rightToLeft) {
  std::vector<std::string> against;
  for (std::size_t i = 1; i < round.size(); ++i) {
    QWidget* a = round[i - 1];
    QWidget* b = round[i];
    if (a->parentWidget() != b->parentWidget()) continue;
    const QRect ra = a->geometry(), rb = b->geometry();
    const int overlap = std::min(ra.bottom(), rb.bottom()) - std::max(ra.top(), rb.top()) + 1;
    if (2 * overlap < std::min(ra.height(), rb.height())) continue;
    if (rightToLeft ? rb.right() < ra.right() : rb.left() > ra.left()) continue;
    against.push_back(HeardName(a) + " -> " + HeardName(b));
  }
  return against;
}

}  // namespace orv::test
