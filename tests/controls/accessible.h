// What an assistive tool (a screen reader through AT-SPI) does to a control: the bridge runs
// the control's accessible actions and reads its accessible texts, as these helpers do.
#pragma once

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QString>
#include <QWidget>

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

}  // namespace orv::test
