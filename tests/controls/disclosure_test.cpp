// The arrow of a collapsible panel is its disclosure control: a Tab stop that Space, Return and
// Enter open and close (once a press, a change each), a button named by the caption whose
// expanded or collapsed state a screen reader reads and whose press and toggle actions work.
// The check panel's arrow takes no focus (its check box and option button are the stops).
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "controls/accessible.h"
#include "controls/check_panels.h"
#include "controls/collapsible_panel.h"
#include "controls/qt_env.h"

namespace orv {
namespace disclosure_test {

TEST(Disclosure, CollapsiblePanelArrowOpensAndClosesWithKeysAndActions) {
  test::App();
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* panel = new TCollapsiblePanel(&window);
  panel->SetCaption("Section");
  auto* check = new TCheckPanel(&window);
  layout->addWidget(panel);
  layout->addWidget(check);
  int changes = 0;
  panel->OnChange = [&changes](QObject*) { ++changes; };
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 60000));

  QWidget* arrow = panel->Toggle();
  EXPECT_TRUE(arrow->focusPolicy() & Qt::TabFocus);
  EXPECT_EQ(check->Toggle()->focusPolicy(), Qt::NoFocus);
  arrow->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(arrow->hasFocus());
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(arrow);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->role(), QAccessible::Button);
  EXPECT_EQ(test::HeardName(arrow), "Section");
  // The caption follows.
  panel->SetCaption("Renamed");
  EXPECT_EQ(face->text(QAccessible::Name).toStdString(), "Renamed");

  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool changes;
  } keys[] = {
      {Qt::Key_Space, Qt::NoModifier, true},    {Qt::Key_Return, Qt::NoModifier, true},
      {Qt::Key_Enter, Qt::KeypadModifier, true}, {Qt::Key_Space, Qt::ControlModifier, false},
      {Qt::Key_A, Qt::NoModifier, false},
  };
  for (const auto& k : keys) {
    SCOPED_TRACE(k.key);
    const bool before = panel->Open();
    changes = 0;
    QTest::keyClick(arrow, k.key, k.modifiers);
    EXPECT_EQ(panel->Open(), k.changes ? !before : before);
    EXPECT_EQ(changes, k.changes ? 1 : 0);
    EXPECT_EQ(panel->GetContentTab()->isVisible(), panel->Open());
    EXPECT_TRUE(face->state().expandable);
    EXPECT_EQ(face->state().expanded, panel->Open());
    EXPECT_EQ(face->state().collapsed, !panel->Open());
  }
  // A screen reader's actions.
  for (const QString& action : {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction()}) {
    const bool before = panel->Open();
    ASSERT_TRUE(test::DoAccessibleAction(arrow, action));
    EXPECT_EQ(panel->Open(), !before);
  }
  // Set from code: the state a reader reads follows.
  panel->SetOpen(false);
  EXPECT_TRUE(face->state().collapsed);
  panel->SetOpen(true);
  EXPECT_TRUE(face->state().expanded);
}

}  // namespace disclosure_test
}  // namespace orv
