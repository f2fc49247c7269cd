// The start picture window: its pictures, its place, how long it stays, a click, and when
// the start shows it at all.
#include "app/gui/splash_screen.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <vector>

#include "app/gui/main_window.h"
#include "controls/dialogs.h"
#include "app/prog_obj.h"
#include "app/settings_obj.h"
#include "common/test_util.h"
#include "controls/event_waits.h"
#include "window_fixture.h"

namespace orv {
namespace splash_screen_test {

QImage Plain(int width, int height, QColor colour) {
  QImage image(width, height, QImage::Format_RGB888);
  image.fill(colour);
  return image;
}

// Closes a splash window left open by a test.
void CloseSplash() {
  if (TSplashScreen* s = CurrentSplashScreen()) delete s;
}

class SplashTest : public test::WindowTest {
 protected:
  void TearDown() override {
    CloseSplash();
    WindowTest::TearDown();
  }
};

TEST_F(SplashTest, ProgramPicturesAreTheirOwnJpegs) {
  const TSplashPictures& pictures = ProgramSplashPictures();
  ASSERT_FALSE(pictures.EN.isNull());
  ASSERT_FALSE(pictures.DE.isNull());
  EXPECT_EQ(pictures.EN.size(), QSize(520, 300));
  EXPECT_EQ(pictures.DE.size(), QSize(520, 300));
  EXPECT_NE(pictures.EN, pictures.DE);
  EXPECT_TRUE(LoadJpegResource(QStringLiteral(":/orvalis/missing.jpg")).isNull());
  EXPECT_TRUE(JpegToImage(QByteArray("GIF89a not a jpeg")).isNull());
}

TEST_F(SplashTest, PictureByLanguage) {
  const QImage en = Plain(4, 4, Qt::red), de = Plain(4, 4, Qt::blue);
  struct Case {
    const char* what;
    TLanguageId language;
    TSplashPictures pictures;
    const char* expected;  // "en", "de" or none
  };
  const Case cases[] = {
      {"German with a German picture", kLangIdDE, {en, de}, "de"},
      {"German without one takes the English picture", kLangIdDE, {en, {}}, "en"},
      {"English", kLangIdEN, {en, de}, "en"},
      {"Russian", kLangIdRU, {en, de}, "en"},
      {"only a German picture, English interface", kLangIdEN, {{}, de}, nullptr},
      {"no picture", kLangIdDE, {{}, {}}, nullptr},
  };
  for (const Case& c : cases) {
    const QImage* chosen = ChooseSplashPicture(c.language, c.pictures);
    if (c.expected == nullptr) {
      EXPECT_EQ(chosen, nullptr) << c.what;
    } else {
      ASSERT_NE(chosen, nullptr) << c.what;
      EXPECT_EQ(chosen, std::string(c.expected) == "de" ? &c.pictures.DE : &c.pictures.EN) << c.what;
    }
  }
}

TEST_F(SplashTest, CentreFollowsARestoredWindow) {
  struct Case {
    const char* what;
    TSplashPlacement placement;
    QPoint expected;
  };
  const std::vector<QSize> two = {{1920, 1080}, {1280, 1024}};
  const Case cases[] = {
      {"not restored: the screen's centre",
       {false, false, {100, 100, 1200, 700}, {{1920, 1080}}, {1920, 1040}},
       {0, 0}},
      {"restored", {true, false, {100, 100, 1200, 700}, {{1920, 1080}}, {1920, 1040}}, {700, 450}},
      {"restored, odd size rounds", {true, false, {0, 0, 901, 501}, {{1920, 1080}}, {1920, 1040}}, {451, 251}},
      {"maximised on one screen", {true, true, {0, 0, 1920, 1040}, {{1920, 1080}}, {1920, 1040}}, {960, 520}},
      {"maximised on the second screen", {true, true, {2000, 0, 1280, 1000}, two, {1920, 1040}}, {2560, 512}},
      {"maximised on the first screen", {true, true, {0, 0, 1920, 1040}, two, {1920, 1040}}, {960, 540}},
      {"maximised right of every screen", {true, true, {4000, 0, 800, 600}, two, {1920, 1040}}, {0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplashCentre(c.placement), c.expected) << c.what;
}

TEST_F(SplashTest, ClosesOnTheFifthTick) {
  const QImage picture = Plain(200, 100, Qt::green);
  TSplashScreen* splash = ShowSplashScreen(2500, {}, &picture, 700, 450);
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->SplashTimer()->interval(), 500);
  EXPECT_TRUE(splash->SplashTimer()->isActive());
  // Ticked by hand from here (showing the window may have handled a timeout already).
  splash->SplashTimer()->stop();
  ASSERT_LT(splash->Ticks(), 5);
  EXPECT_TRUE(splash->isVisible());
  EXPECT_EQ(splash->size(), QSize(200, 100));
  EXPECT_EQ(splash->pos(), QPoint(600, 400));
  EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(splash->SplashImage()->cursor().shape(), Qt::PointingHandCursor);
  // A second call shows the same window.
  EXPECT_EQ(ShowSplashScreen(2500, {}, &picture, 0, 0), splash);
  // Up through four ticks, gone at the fifth.
  QPointer<TSplashScreen> alive(splash);
  for (int tick = splash->Ticks() + 1; tick <= 4; ++tick) {
    splash->Tick();
    EXPECT_TRUE(splash->isVisible()) << tick;
  }
  splash->Tick();
  EXPECT_FALSE(splash->isVisible());
  EXPECT_FALSE(splash->SplashTimer()->isActive());
  test::ProcessPendingEvents();
  EXPECT_TRUE(alive.isNull());
  EXPECT_EQ(CurrentSplashScreen(), nullptr);

  // The timer gives the ticks: five, then the window is gone, however late they come.
  splash = ShowSplashScreen(50, {}, &picture, 0, 0);
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->SplashTimer()->interval(), 10);
  alive = splash;
  // The window's count at every timeout, after its count when the test looks (showing it
  // may already have handled a timeout): one tick a timeout, the fifth the last.
  std::vector<int> ticks = {splash->Ticks()};
  QObject::connect(splash->SplashTimer(), &QTimer::timeout, [&ticks, splash] { ticks.push_back(splash->Ticks()); });
  ASSERT_TRUE(test::WaitUntil([&alive] { return alive.isNull(); }));
  EXPECT_EQ(ticks.back(), 5) << ::testing::PrintToString(ticks);
  for (std::size_t i = 1; i < ticks.size(); ++i) EXPECT_EQ(ticks[i], ticks[i - 1] + 1) << ::testing::PrintToString(ticks);
  EXPECT_EQ(CurrentSplashScreen(), nullptr);
}

TEST_F(SplashTest, ClickClosesAtOnceAndResourcesComeFirst) {
  const QImage picture = Plain(120, 80, Qt::green);
  // A resource name that decodes wins over the picture.
  TSplashScreen* splash = ShowSplashScreen(60000, QStringLiteral(":/orvalis/splash_de.jpg"), &picture, 0, 0);
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->size(), QSize(520, 300));
  // Only the click closes it here, however long the test takes.
  splash->SplashTimer()->stop();
  QPointer<TSplashScreen> alive(splash);
  QTest::mouseClick(splash->SplashImage(), Qt::LeftButton);
  EXPECT_FALSE(splash->isVisible());
  test::ProcessPendingEvents();
  EXPECT_TRUE(alive.isNull());
  EXPECT_EQ(CurrentSplashScreen(), nullptr);

  EXPECT_EQ(ShowSplashScreen(2500, QStringLiteral(":/orvalis/missing.jpg"), nullptr, 0, 0), nullptr);
  EXPECT_EQ(CurrentSplashScreen(), nullptr);
}

// A modal window closes the splash before it shows; other windows leave it up.
TEST_F(SplashTest, AModalWindowClosesItFirst) {
  const QImage picture = Plain(120, 80, Qt::green);
  TSplashScreen* splash = ShowSplashScreen(60000, {}, &picture, 0, 0);
  ASSERT_NE(splash, nullptr);
  // Only a modal window closes it here, however long the test takes.
  splash->SplashTimer()->stop();
  QPointer<TSplashScreen> alive(splash);
  QWidget plain;
  plain.show();
  test::ProcessPendingEvents();
  EXPECT_TRUE(splash->isVisible());
  // Convert pressed in the first seconds: its message is modal and comes first.
  window = NewWindow();
  window->Start({});
  bool splashUpWithMessage = true;
  std::string message;
  RunTimeFormHook = [&](QDialog& form) {
    QTimer::singleShot(0, &form, [&] {
      splashUpWithMessage = !alive.isNull() && alive->isVisible();
      for (QLabel* label : form.findChildren<QLabel*>()) message += label->text().toStdString();
      form.reject();
    });
  };
  window->Convert();
  RunTimeFormHook = nullptr;
  EXPECT_EQ(message, Lang(1152));
  EXPECT_FALSE(splashUpWithMessage);
  test::ProcessPendingEvents();
  EXPECT_TRUE(alive.isNull());
  EXPECT_EQ(CurrentSplashScreen(), nullptr);
}

TEST_F(SplashTest, StartShowsItOnlyWhenTheSettingsLetIt) {
  struct Case {
    const char* what;
    std::string startFile;  // written as the start settings ("" for none)
    bool autoShow;
    TLanguageId language;
    bool shown;
    TStrArray parameters = {};
    bool enableHide = false;  // the program object's switches of "-hide" and "-tray"
    bool enableTray = false;
    bool hidden = false;  // the window stays out of sight
  };
  const Case cases[] = {
      {"default, German", "", true, kLangIdDE, true},
      {"switched off by the user", "[systemintegration]\nshowsplash=0\n", true, kLangIdEN, false},
      {"switched on again", "[systemintegration]\nshowsplash=1\n", true, kLangIdEN, true},
      {"program object's switch off", "", false, kLangIdEN, false},
      {"-hide while its switch is off", "", true, kLangIdEN, true, {"-hide"}},
      {"-hide honoured", "", true, kLangIdEN, false, {"-hide"}, true, false, true},
      {"-tray while its switch is off", "", true, kLangIdEN, true, {"-tray"}, true},
      {"-tray honoured", "", true, kLangIdEN, false, {"-tray"}, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(places.ConfigFolder + "start.ovs");
    if (!c.startFile.empty()) test::WriteBytes(places.ConfigFolder + "start.ovs", c.startFile);
    window = NewWindow();
    window->ProgObj().SplashScreenAutoShow = c.autoShow;
    window->ProgObj().EnableParameterHide = c.enableHide;
    window->ProgObj().EnableParameterTray = c.enableTray;
    TSplashScreen* splash = nullptr;
    window->OnStartSettingsLoaded = [&] { splash = ShowSplash(*window); };
    test::WriteBytes(places.ConfigFolder + "lang.cfg", c.language == kLangIdDE ? "lang=de\n" : "lang=en\n");
    window->Start(c.parameters);
    EXPECT_EQ(splash != nullptr, c.shown);
    EXPECT_EQ(window->ProgObj().StartHidden(), c.hidden);
    // "-tray" honoured: the icon is made, and shown although none of the tray options is on.
    EXPECT_EQ(window->TrayIcon() != nullptr, c.enableTray);
    if (splash != nullptr) {
      const TSplashPictures& pictures = ProgramSplashPictures();
      const QImage shown = splash->SplashImage()->pixmap().toImage().convertToFormat(QImage::Format_RGB888);
      EXPECT_EQ(shown, c.language == kLangIdDE ? pictures.DE : pictures.EN);
    }
    CloseSplash();
    window.reset();
  }
  // Kept above every window: the splash would cover it, so none is shown.
  window = NewWindow();
  window->Settings().SetAlwaysOnTop(true);
  EXPECT_EQ(window->ProgObj().WindowFormStyle(), fsSystemStayOnTop);
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(ShowSplash(*window), nullptr);
  window->Settings().SetAlwaysOnTop(false);
  EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

}  // namespace splash_screen_test
}  // namespace orv
