// The tray icon: made only when a tray option is on, its menu captions per language, and the
// close-to-tray and minimise-to-tray behaviour (offscreen, no tray to show it in).
#include "app/gui/tray_icon.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

#include "app/gui/main_window.h"
#include "i18n/lang.h"
#include "window_fixture.h"

namespace orv {
namespace tray_icon_test {

// Covers the tray icon at three levels: the plain decision from a set of options, the icon a main
// window gets while starting, and a TTrayIcon built directly on a bare widget. For the window, the
// options are set between NewWindow and Start and the icon is fetched after Start. Menu entries
// are looked up by fixed names such as "tray_open", which stay the same when the captions change
// language.
class TrayIconTest : public test::WindowTest {};

TEST_F(TrayIconTest, WantedOnlyWhenATrayOptionIsOn) {
  EXPECT_FALSE(TrayIconWanted({}));
  TTrayOptions menuOnly;
  menuOnly.ShowOptionActive = true;
  menuOnly.StateOptionActive = true;
  menuOnly.TrayParameterHonoured = true;
  EXPECT_FALSE(TrayIconWanted(menuOnly));
  bool TTrayOptions::*const wanting[] = {
      &TTrayOptions::MinimizeToTrayIcon,          &TTrayOptions::CloseToTrayIcon,
      &TTrayOptions::IconAlwaysVisible,           &TTrayOptions::EnableParameterTray,
      &TTrayOptions::SettingsTabTrayOnMinimizing, &TTrayOptions::SettingsTabTrayOnClosing,
  };
  // One option at a time on a fresh object, so a true result comes from that option alone.
  for (bool TTrayOptions::*option : wanting) {
    TTrayOptions o;
    o.*option = true;
    EXPECT_TRUE(TrayIconWanted(o));
  }

  // The program's window starts without one.
  window = NewWindow();
  window->Start({});
  EXPECT_EQ(window->TrayIcon(), nullptr);
}

TEST_F(TrayIconTest, MenuCaptionsFollowTheLanguage) {
  window = NewWindow();
  window->TrayOptions.CloseToTrayIcon = true;
  window->Start({});
  TTrayIcon* tray = window->TrayIcon();
  ASSERT_NE(tray, nullptr);
  std::vector<std::string> captions;
  for (QAction* a : tray->Menu()->actions()) captions.push_back(a->isSeparator() ? "-" : a->text().toStdString());
  EXPECT_EQ(captions, (std::vector<std::string>{"Open", "Active", "-", "Exit"}));
  // The entry is in the menu's action list but hidden, because ShowOptionActive was not switched
  // on.
  EXPECT_FALSE(tray->Item("tray_active")->isVisible());
  EXPECT_FALSE(tray->Icon()->isVisible());
  EXPECT_EQ(tray->Icon()->toolTip(), window->windowTitle());

  window->SetLanguage(kLangIdDE);
  EXPECT_EQ(tray->Item("tray_open")->text().toStdString(), Lang(277));
  EXPECT_EQ(tray->Item("tray_active")->text().toStdString(), Lang(465));
  EXPECT_EQ(tray->Item("tray_exit")->text().toStdString(), Lang(280));
  // Without this, the comparisons above would also pass if the English texts were still loaded.
  EXPECT_NE(Lang(277), "Open");

  // Closing hides the window into the tray; "Exit" closes it.
  window->show();
  // close() returns false when the close event is refused; the window is hidden instead, and the
  // icon shows only while it is.
  EXPECT_FALSE(window->close());
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(tray->Icon()->isVisible());
  tray->Item("tray_open")->trigger();
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(tray->Icon()->isVisible());
  // CloseToTrayIcon is still on, so a hidden window alone would not prove an exit; ExitRequested
  // tells the two apart.
  tray->Item("tray_exit")->trigger();
  EXPECT_TRUE(tray->ExitRequested());
  EXPECT_FALSE(window->isVisible());
}

TEST_F(TrayIconTest, ActiveSwitchAndMinimising) {
  QWidget w;
  w.setWindowTitle("Title");
  TTrayOptions o;
  o.ShowOptionActive = true;
  o.StateOptionActive = true;
  o.MinimizeToTrayIcon = true;
  o.IconAlwaysVisible = true;
  auto* tray = new TTrayIcon(&w, o);
  EXPECT_TRUE(tray->Icon()->isVisible());  // always visible from the start
  QAction* active = tray->Item("tray_active");
  EXPECT_TRUE(active->isVisible());
  EXPECT_TRUE(active->isChecked());
  int clicks = 0;
  tray->OnTrayOptionActiveClick = [&] { ++clicks; };
  // Triggering flips the checked entry from true to false, stores that in the icon's own Options
  // and calls the handler once.
  active->trigger();
  EXPECT_FALSE(tray->Options.StateOptionActive);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(tray->MayClose());  // closing is not sent to the tray

  w.show();
  w.setWindowState(Qt::WindowMinimized);
  // Lets the icon react to the state change before visibility is checked.
  QApplication::processEvents();
  EXPECT_FALSE(w.isVisible());
  tray->Restore();
  EXPECT_TRUE(w.isVisible());
  EXPECT_FALSE(w.isMinimized());
  EXPECT_TRUE(tray->Icon()->isVisible());  // stays: always visible
}

}  // namespace tray_icon_test
}  // namespace orv
