// A choice from a list that starts with nothing chosen: OK (and Enter) confirm nothing until
// the user picked an item, in both layouts; the plain choice keeps its first item chosen.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "controls/dialogs.h"
#include "qt_env.h"

namespace orv {
namespace choice_dialog_test {

struct ChoiceDialogTest : ::testing::Test {
  void SetUp() override { test::App(); }
  void TearDown() override { RunTimeFormHook = nullptr; }
  // Runs look on the next form once its modal loop runs; the form is closed afterwards
  // when look left it open.
  void Next(std::function<void(QDialog&)> look) {
    RunTimeFormHook = [look](QDialog& form) {
      QTimer::singleShot(0, &form, [look, &form] {
        look(form);
        if (form.isVisible()) form.reject();
      });
    };
  }
};

QPushButton* ButtonOf(QDialog& form, const char* caption) {
  for (QPushButton* b : form.findChildren<QPushButton*>())
    if (b->text() == QLatin1String(caption)) return b;
  return nullptr;
}

TEST_F(ChoiceDialogTest, NothingIsConfirmedBeforeAChoice) {
  const TStrArray names = {"Work", "work", "home"};
  for (const bool classic : {false, true}) {
    SCOPED_TRACE(classic ? "classic layout" : "automatic layout");
    struct Seen {
      int index = -2;
      QString text = QStringLiteral("not shown");
      bool okEnabled = true;
      bool openAfterEnter = false;
      bool okEnabledAfterChoice = false;
    } seen;
    Next([&seen](QDialog& form) {
      auto* combo = form.findChild<QComboBox*>();
      QPushButton* ok = ButtonOf(form, "Load");
      ASSERT_NE(combo, nullptr);
      ASSERT_NE(ok, nullptr);
      seen.index = combo->currentIndex();
      seen.text = combo->currentText();
      seen.okEnabled = ok->isEnabled();
      combo->setFocus();
      QTest::keyClick(combo, Qt::Key_Return);
      seen.openAfterEnter = form.isVisible();
      // The user picks the second name with the keyboard and confirms with Enter.
      QTest::keyClick(combo, Qt::Key_Down);
      QTest::keyClick(combo, Qt::Key_Down);
      seen.okEnabledAfterChoice = ok->isEnabled();
      QTest::keyClick(combo, Qt::Key_Return);
    });
    std::string reply = "unset";
    if (classic)
      InputDialogClassic("Select Profile", "Select a profile.", "Load", idkListUnchosen, "Cancel", "", names, {},
                         false, false, reply);
    else
      InputDialog("Select Profile", "Select a profile.", "Load", idkListUnchosen, "Cancel", "", names, {}, false,
                  reply);
    EXPECT_EQ(seen.index, -1);
    EXPECT_EQ(seen.text, QString());
    EXPECT_FALSE(seen.okEnabled);
    EXPECT_TRUE(seen.openAfterEnter);
    EXPECT_TRUE(seen.okEnabledAfterChoice);
    EXPECT_EQ(reply, "work");
  }
  // The plain choice starts at its first item whatever the default text.
  QString first;
  Next([&first](QDialog& form) { first = form.findChild<QComboBox*>()->currentText(); });
  std::string reply;
  InputChoiceDialog("Select", "Select one.", "OK", "Cancel", names, "home", false, false, reply);
  EXPECT_EQ(first, QStringLiteral("Work"));
}

}  // namespace choice_dialog_test
}  // namespace orv
