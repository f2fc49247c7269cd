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
#include <QString>
#include <QTextEdit>
#include <QWidget>
#include <cstdlib>
#include <string>
#include <typeinfo>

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

}  // namespace orv::test
