// The settings window over the main window: "Always on Top" brings the main window to the
// front, and an open settings window goes above it again; "Load Profile..." loads only the
// profile the user chose.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <string>
#include <vector>

#include "app/gui/settings_window.h"
#include "common/test_util.h"
#include "form_steps.h"
#include "shown_window_fixture.h"

namespace orv {
namespace settings_window_stacking_test {

// Which of the watched windows were shown, in order.
class TShowLog : public QObject {
 public:
  TShowLog(QWidget* main, QWidget* settings) : main_(main), settings_(settings) {
    main->installEventFilter(this);
    settings->installEventFilter(this);
  }
  std::vector<std::string> Shown;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) Shown.push_back(watched == main_ ? "main" : "settings");
    return false;
  }

 private:
  QWidget* main_;
  QWidget* settings_;
};

// Delivers what the last steps set off (the platform's activations, posted events), without
// waiting for any window to be active on the way: then the active window is the end state.
void DeliverStackingEvents() {
  for (int pass = 0; pass < 3; ++pass) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

class SettingsWindowStackingTest : public test::ShownWindowTest {
 protected:
  TSOWindow* Open(std::int32_t page) {
    window->SettingsWindow().ShowSettingsDialog(page);
    return window->SettingsWindow().Window();
  }
};

TEST_F(SettingsWindowStackingTest, AlwaysOnTopKeepsTheSettingsWindowAboveTheMainWindow) {
  TSOWindow* settings = Open(kSoPageSystemIntegration);
  ASSERT_NE(settings, nullptr);
  DeliverStackingEvents();
  ASSERT_EQ(QApplication::activeWindow(), settings);
  auto* box = settings->findChild<QAbstractButton*>(QStringLiteral("so_entry_12"));
  ASSERT_NE(box, nullptr);
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "switched on" : "switched off");
    TShowLog log(window.get(), settings);
    // From the keyboard, as its user would.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    ASSERT_EQ(box->isChecked(), on);
    EXPECT_EQ(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint), on);
    EXPECT_TRUE(window->isVisible());
    // The same window, still open, shown after the main window came to the front.
    ASSERT_EQ(window->SettingsWindow().Window(), settings);
    EXPECT_TRUE(settings->isVisible());
    EXPECT_TRUE(settings->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    if (on) {
      EXPECT_EQ(log.Shown, (std::vector<std::string>{"main", "settings"}));
    } else {
      EXPECT_EQ(log.Shown.empty() ? "" : log.Shown.back(), "settings");
    }
    // It still belongs to the main window (the window manager keeps it above that one) and
    // keeps the keyboard where it was.
    ASSERT_NE(settings->windowHandle(), nullptr);
    EXPECT_EQ(settings->windowHandle()->transientParent(), window->windowHandle());
    EXPECT_EQ(settings->focusWidget(), box);
    DeliverStackingEvents();
    EXPECT_EQ(QApplication::activeWindow(), settings);
  }
}

// "work" and "Work" are two profiles: nothing is loaded until the user picked one, and the
// one picked is the one loaded.
TEST_F(SettingsWindowStackingTest, LoadProfileLoadsOnlyTheProfileChosen) {
  test::WriteBytes(places.ConfigFolder + "work.ovs", "[general]\r\nask_for_selected_files=0\r\n");
  test::WriteBytes(places.ConfigFolder + "Work.ovs", "[general]\r\nask_for_selected_files=1\r\n");
  const auto asks = [this] {
    TSOWindow* w = Open(0);
    auto* box = w->findChild<QAbstractButton*>(QStringLiteral("so_control_5"));
    return box != nullptr && box->isChecked();
  };
  ASSERT_TRUE(asks());
  struct Seen {
    int index = -2;
    QStringList items;
    bool loadEnabled = true;
    bool openAfterEnter = false;
  };
  // The choice as it opens; Enter; then the name typed on the list is picked and loaded.
  const auto choose = [](const QString& name, Seen& seen) {
    return [name, &seen](QDialog& form) {
      auto* list = form.findChild<QComboBox*>();
      QPushButton* load = nullptr;
      for (QPushButton* b : form.findChildren<QPushButton*>())
        if (b->text().toStdString() == Lang(276)) load = b;
      ASSERT_NE(list, nullptr);
      ASSERT_NE(load, nullptr);
      seen.index = list->currentIndex();
      for (int i = 0; i < list->count(); ++i) seen.items << list->itemText(i);
      seen.loadEnabled = load->isEnabled();
      list->setFocus();
      QTest::keyClick(list, Qt::Key_Return);
      seen.openAfterEnter = form.isVisible();
      if (name.isEmpty()) {
        form.reject();
        return;
      }
      // Down from no choice to the name ("work" and "Work" differ in case only).
      const int target = list->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
      ASSERT_GE(target, 0);
      for (int i = -1; i < target; ++i) QTest::keyClick(list, Qt::Key_Down);
      ASSERT_EQ(list->currentText(), name);
      QTest::keyClick(list, Qt::Key_Return);
    };
  };
  struct Case {
    const char* name;
    QString chosen;
    bool asksAfter;  // the setting the loaded profile gives
    std::vector<std::string> messages;
  } cases[] = {
      {"nothing chosen, cancelled", QString(), false, {}},
      {"work", QStringLiteral("work"), false, {Lang(235)}},
      {"Work", QStringLiteral("Work"), true, {Lang(235)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The setting starts opposite to what the profile gives, so a wrong load shows.
    Open(0);
    auto* box = window->SettingsWindow().Window()->findChild<QAbstractButton*>(QStringLiteral("so_control_5"));
    ASSERT_NE(box, nullptr);
    if (box->isChecked() == c.asksAfter) box->click();
    messages.clear();
    Seen seen;
    test::FormSteps steps;
    steps.Then(choose(c.chosen, seen));
    Open(kSoPageSaveSettings);
    auto* button = window->SettingsWindow().Window()->findChild<QAbstractButton*>(QStringLiteral("so_entry_22"));
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_TRUE(steps.Done());
    EXPECT_EQ(seen.index, -1);
    EXPECT_EQ(seen.items.size(), 2);
    EXPECT_TRUE(seen.items.contains(QStringLiteral("work")) && seen.items.contains(QStringLiteral("Work")));
    EXPECT_FALSE(seen.loadEnabled);
    EXPECT_TRUE(seen.openAfterEnter);
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(asks(), c.chosen.isEmpty() ? !c.asksAfter : c.asksAfter);
  }
}

}  // namespace settings_window_stacking_test
}  // namespace orv
