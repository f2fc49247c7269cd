// Keys that belong to the control under them in every window of the program's style: Return
// presses the focused push button (a dialog's other buttons and the default one are left
// alone; in a field it still answers the default button), and Escape while a popup is open
// closes the popup without reaching a window's Escape shortcut.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "controls/qt_env.h"
#include "platform/gui/reading_order.h"

namespace orv {
namespace key_rules_test {

struct TDialogFixture {
  gui::TDialog dialog;
  QLineEdit* edit = new QLineEdit(&dialog);
  QPushButton* other = new QPushButton(QStringLiteral("Other"), &dialog);
  QPushButton* ok = new QPushButton(QStringLiteral("OK"), &dialog);
  int others = 0, oks = 0;
  TDialogFixture() {
    auto* layout = new QVBoxLayout(&dialog);
    for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(other), static_cast<QWidget*>(ok)})
      layout->addWidget(w);
    other->setAutoDefault(false);
    ok->setAutoDefault(false);
    ok->setDefault(true);
    QObject::connect(other, &QPushButton::clicked, [this] { ++others; });
    QObject::connect(ok, &QPushButton::clicked, [this] { ++oks; });
  }
};

TEST(KeyRules, ReturnPressesTheFocusedPushButton) {
  test::App();
  TDialogFixture f;
  f.dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f.dialog, 60000));
  const struct {
    QWidget* focus;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int others, oks;
  } cases[] = {
      {f.other, Qt::Key_Return, Qt::NoModifier, 1, 0},
      {f.other, Qt::Key_Enter, Qt::KeypadModifier, 1, 0},
      {f.ok, Qt::Key_Return, Qt::NoModifier, 0, 1},
      // A field passes Return on to the dialog's default button.
      {f.edit, Qt::Key_Return, Qt::NoModifier, 0, 1},
      // With a modifier Return is no press.
      {f.other, Qt::Key_Return, Qt::ControlModifier, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.focus->metaObject()->className() + std::string(" ") + std::to_string(c.key));
    f.others = f.oks = 0;
    f.dialog.show();
    c.focus->setFocus(Qt::TabFocusReason);
    QTest::keyClick(c.focus, c.key, c.modifiers);
    EXPECT_EQ(f.others, c.others);
    EXPECT_EQ(f.oks, c.oks);
  }
  // A button of a window that is no dialog.
  QWidget window;
  auto* button = new QPushButton(QStringLiteral("Go"), &window);
  int pressed = 0;
  QObject::connect(button, &QPushButton::clicked, [&pressed] { ++pressed; });
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 60000));
  button->setFocus(Qt::TabFocusReason);
  QTest::keyClick(button, Qt::Key_Return);
  EXPECT_EQ(pressed, 1);
  button->setEnabled(false);
  QTest::keyClick(button, Qt::Key_Return);
  EXPECT_EQ(pressed, 1);
}

TEST(KeyRules, EscapeClosesAnOpenPopupBeforeTheWindowsShortcut) {
  test::App();
  QMainWindow window;
  QMenu* file = window.menuBar()->addMenu(QStringLiteral("File"));
  QAction* exit = file->addAction(QStringLiteral("Exit"));
  exit->setShortcut(QKeySequence(Qt::Key_Escape));
  int exits = 0;
  QObject::connect(exit, &QAction::triggered, [&exits] { ++exits; });
  auto* list = new QComboBox(&window);
  list->addItems({QStringLiteral("one"), QStringLiteral("two")});
  window.setCentralWidget(list);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 60000));
  list->setFocus(Qt::TabFocusReason);
  // An open list and an open menu.
  for (const bool menu : {false, true}) {
    SCOPED_TRACE(menu ? "menu" : "list");
    if (menu) {
      auto* popup = new QMenu(&window);
      popup->addAction(QStringLiteral("entry"));
      popup->popup(window.mapToGlobal(QPoint(10, 10)));
      ASSERT_TRUE(QTest::qWaitForWindowExposed(popup, 60000));
    } else {
      QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
      ASSERT_TRUE(list->view()->isVisible());
    }
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    // Keys go to the popup while it is open.
    QTest::keyClick(popup->focusWidget() != nullptr ? popup->focusWidget() : popup, Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(exits, 0);
  }
  // Nothing open: the shortcut.
  QTest::keyClick(list, Qt::Key_Escape);
  EXPECT_EQ(exits, 1);
}

}  // namespace key_rules_test
}  // namespace orv
