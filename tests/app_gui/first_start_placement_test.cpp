/*
 * Checks how the main window is placed at its first start, first as a rule and then on a real
 * window. The rule, PlaceAtFirstStart, is fed fixed window, work area and screen sizes, so its
 * table gives the same result on every machine. The window tests use the primary screen of the
 * running machine and work out their expectations from it. They call Start first and
 * PlaceWindowAtFirstStart or LoadWindowPlacement after it, while the large screen limit is set
 * before Start, which applies it.
 */
#include "app/gui/first_start_placement.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "app/gui/main_window.h"
#include "app/prog_obj.h"
#include "documents/ini_document.h"
#include "window_fixture.h"

namespace orv {
namespace first_start_placement_test {

TEST(FirstStartPlacementTest, DesignedWindowOnVariousScreens) {
  using P = TFirstStartPlacement;
  const QSize designed(1212, 694);
  struct Case {
    const char* what;
    QRect work;
    QRect screen;
    int monitors;
    P::TKind kind;
    // Compared for fspMove alone, so the other rows leave it empty. In the move row the spare
    // width of 1366 - 1212 = 154 is halved to 77. Of the spare height of 740 - 694 = 46 only 11
    // goes above the window, less than half, counted from the work area's top at 28.
    QPoint position;
  } cases[] = {
      {"large screen", {0, 0, 1920, 1040}, {0, 0, 1920, 1080}, 1, P::fspKeep, {}},
      {"too small", {0, 0, 1280, 720}, {0, 0, 1280, 720}, 1, P::fspMaximize, {}},
      {"fits with the small margin beside a panel",
       {0, 28, 1366, 740},
       {0, 0, 1366, 768},
       1,
       P::fspMove,
       {77, 28 + 11}},
      {"the same on two monitors", {0, 28, 1366, 740}, {0, 0, 1366, 768}, 2, P::fspMaximize, {}},
      {"work area as high as the screen", {0, 0, 1366, 768}, {0, 0, 1366, 768}, 1, P::fspMaximize, {}},
      {"too narrow", {0, 28, 1230, 740}, {0, 0, 1230, 768}, 1, P::fspMaximize, {}},
  };
  for (const Case& c : cases) {
    const P p = PlaceAtFirstStart(designed, c.work, c.screen, c.monitors);
    EXPECT_EQ(p.Kind, c.kind) << c.what;
    if (c.kind == P::fspMove) {
      EXPECT_EQ(p.Position, c.position) << c.what;
    }
  }
}

class FirstStartWindowTest : public test::WindowTest {};

TEST_F(FirstStartWindowTest, FreshStartFollowsTheScreen) {
  window = NewWindow();
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  // Computed with the same inputs the window has on this screen, as the outcome differs from
  // machine to machine.
  const TFirstStartPlacement expected = PlaceAtFirstStart(window->size(), screen->availableGeometry(),
                                                          screen->geometry(), QGuiApplication::screens().size());
  window->Start({});
  window->PlaceWindowAtFirstStart();
  EXPECT_EQ(window->isMaximized(), expected.Kind == TFirstStartPlacement::fspMaximize);
  if (expected.Kind == TFirstStartPlacement::fspMove) {
    EXPECT_EQ(window->pos(), expected.Position);
  }
}

// The program object's switch off: the window stays where and as it was made.
TEST_F(FirstStartWindowTest, NoPlacementWithTheSwitchOff) {
  window = NewWindow();
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  window->Start({});
  // An odd place set after Start, so that a later move or maximizing shows in the checks below.
  window->move(3, 4);
  const TFirstStartPlacement wouldBe = PlaceAtFirstStart(window->size(), screen->availableGeometry(),
                                                         screen->geometry(), QGuiApplication::screens().size());
  ASSERT_TRUE(wouldBe.Kind == TFirstStartPlacement::fspMaximize || wouldBe.Position != QPoint(3, 4));
  window->ProgObj().EnableAutoMaximizeIfProgIsTooBigForScreen = false;
  window->PlaceWindowAtFirstStart();
  EXPECT_FALSE(window->isMaximized());
  EXPECT_EQ(window->pos(), QPoint(3, 4));
}

TEST_F(FirstStartWindowTest, StoredPlacementIsKept) {
  window = NewWindow();
  window->Start({});
  window->Settings().SetSaveWindowSize(true);
  TDocINI stored;
  stored.SetInt("windowsize", "width", 1900);
  stored.SetInt("windowsize", "height", 1000);
  window->LoadWindowPlacement(stored);
  // Makes sure the stored size took effect before the placement is tried; the checks after it then
  // speak of PlaceWindowAtFirstStart alone.
  ASSERT_EQ(window->size(), QSize(1900, 1000));
  window->PlaceWindowAtFirstStart();
  EXPECT_FALSE(window->isMaximized());
  EXPECT_EQ(window->size(), QSize(1900, 1000));
}

TEST_F(FirstStartWindowTest, LargeScreenLimitOnlyWhenSwitchedOn) {
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QSize virtualSize = screen->virtualSize();
  ASSERT_GT(virtualSize.width(), 300);
  ASSERT_GT(virtualSize.height(), 200);
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on);
    window = NewWindow();
    // For a window 694 high on a screen 1080 high this gives 644, unless the minimum height is
    // larger.
    const QSize designed = window->size();
    // A height limit below the screen's and the window's; the window keeps its minimum width.
    const int limit = std::max(window->minimumHeight(), std::min(designed.height(), virtualSize.height()) - 50);
    // With a limit not below the designed height, both passes would end at the same size and the
    // switch would go untested.
    ASSERT_LT(limit, designed.height());
    window->ProgObj().BigScreenLayoutEnabled = on;
    window->ProgObj().BigScreenLayoutScaleToFormWidthMax = virtualSize.width() + 100;  // the screen is narrower
    window->ProgObj().BigScreenLayoutScaleToFormHeightMax = limit;
    window->Start({});
    EXPECT_EQ(window->size(), on ? QSize(designed.width(), limit) : designed);
  }
  // A place restored from the settings is kept.
  window->Settings().SetSaveWindowSize(true);
  // The 20 extra pixels make the saved size differ from the limited one, so a restored size can't
  // be mistaken for it.
  window->resize(window->width(), window->height() + 20);
  const QSize saved = window->size();
  ASSERT_TRUE(window->Settings().SaveSettings(window->Settings().ProfileSaveMode(),
                                              window->Settings().StartSettingsFileName(), false));
  window = NewWindow();
  window->ProgObj().BigScreenLayoutEnabled = true;
  // Limits far below the saved size: applied to a restored window, they would visibly shrink it.
  window->ProgObj().BigScreenLayoutScaleToFormWidthMax = 100;
  window->ProgObj().BigScreenLayoutScaleToFormHeightMax = 100;
  window->Start({});
  if (window->PositionRestored()) {
    EXPECT_EQ(window->size(), saved);
  } else {
    ADD_FAILURE() << "the stored place was not restored";
  }
}

}  // namespace first_start_placement_test
}  // namespace orv
