// The "Help and Introduction" window and the settings menu's commands: one window however
// often it is opened, the introduction's texts and script-control link in the window's
// language, Escape closing it; profiles listed in the menu and loaded from it.
#include "app/gui/info_dialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QLayout>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "app/gui/main_window.h"
#include "app/settings_obj.h"
#include "common/test_util.h"
#include "controls/event_waits.h"
#include "controls/html_panel.h"
#include "controls/qt_env.h"
#include "controls/stretch_image.h"
#include "filelist/file_list.h"
#include "i18n/lang.h"
#include "window_fixture.h"

namespace orv {
namespace info_dialog_test {

namespace fs = std::filesystem;

class InfoDialogTest : public test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    window = NewWindow();
  }
  THTMLPanel* Panel() const {
    QDialog* w = window->Info().Window();
    return w == nullptr ? nullptr : w->findChild<THTMLPanel*>(QStringLiteral("hp5000"));
  }

};

TEST_F(InfoDialogTest, OneWindowWithTheIntroductionInTheWindowsLanguage) {
  window->Start({});
  QAction* help = window->Action("m_info0");
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1));
  help->trigger();
  QDialog* first = window->Info().Window();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  EXPECT_FALSE(first->isModal());
  EXPECT_EQ(first->windowTitle().toStdString(), Lang(1010));
  // The program's header picture above the pages, stretched to the window's width.
  auto* header = first->findChild<TStretchImage*>(QStringLiteral("headerimg"));
  ASSERT_NE(header, nullptr);
  EXPECT_TRUE(header->isVisible());
  const QImage& picture = ProgramHeaderPicture();
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(header->Picture().size(), picture.size());
  EXPECT_EQ(header->height(), picture.height() + 1);
  EXPECT_GT(header->width(), picture.width());
  // Its rows end in a plain colour, so that the repeated last column shows no seam.
  for (int y = 0; y < picture.height(); ++y) {
    const QColor edge = picture.pixelColor(picture.width() - 1, y), inner = picture.pixelColor(picture.width() - 24, y);
    EXPECT_LE(std::abs(edge.red() - inner.red()) + std::abs(edge.green() - inner.green()) +
                  std::abs(edge.blue() - inner.blue()),
              12)
        << "row " << y;
  }
  const std::string html = Panel()->HTML();
  for (const int id : {972, 1155, 1156, 1157, 1043}) EXPECT_NE(html.find(Lang(id)), std::string::npos) << id;
  // The script-control link goes to the program's page with the English suffix.
  EXPECT_NE(html.find("/orvalis-script-control>"), std::string::npos) << html;
  EXPECT_EQ(html.find("<X>"), std::string::npos);
  help->trigger();
  EXPECT_EQ(window->Info().Window(), first);

  // A language switch re-captions the open window.
  window->SetLanguage(kLangIdDE);
  EXPECT_EQ(first->windowTitle().toStdString(), Lang(1010));
  EXPECT_NE(Panel()->HTML().find("-skriptsteuerung>"), std::string::npos) << Panel()->HTML();
  EXPECT_NE(Panel()->HTML().find(Lang(1155)), std::string::npos);

  // Arabic mirrors the open window (tabs and text from the right), and back.
  EXPECT_EQ(first->layoutDirection(), Qt::LeftToRight);
  window->SetLanguage(kLangIdAR);
  EXPECT_EQ(first->layoutDirection(), Qt::RightToLeft);
  EXPECT_TRUE(Panel()->isRightToLeft());
  EXPECT_TRUE(header->isVisible());
  window->SetLanguage(kLangIdDE);
  EXPECT_EQ(first->layoutDirection(), Qt::LeftToRight);
  EXPECT_FALSE(Panel()->isRightToLeft());

  // Escape closes and frees it; the next opening builds a new one.
  QTest::keyClick(first, Qt::Key_Escape);
  test::ProcessPendingEvents();
  EXPECT_EQ(window->Info().Window(), nullptr);
  window->SetLanguage(kLangIdAR);
  help->trigger();
  ASSERT_NE(window->Info().Window(), nullptr);
  EXPECT_EQ(window->Info().Window()->windowTitle().toStdString(), Lang(1010));
  // Built while Arabic is on: mirrored from the start.
  EXPECT_EQ(window->Info().Window()->layoutDirection(), Qt::RightToLeft);
}

TEST(InfoDialogObj, PageTextParagraphsAndBatchLink) {
  test::App();
  TInfoDialogObj info;
  EXPECT_EQ(info.PageText(kInfoPageIntroduction), "");
  info.HelpTexts = {1155};
  info.HasBatchVersion = true;
  info.ProgWebsite = "site.test/p";
  info.SetLanguage(kLangIdFR);
  const std::string text = info.PageText(kInfoPageIntroduction);
  EXPECT_EQ(text.rfind("<b>" + Lang(972) + "</b><p2>" + Lang(1155) + "<p><b>" + Lang(1043) + "</b><p2>", 0), 0u);
  EXPECT_NE(text.find("<a=site.test/p-controle-de-script>site.test/p-controle-de-script</a>"), std::string::npos);
  EXPECT_EQ(info.PageText(5001), "");
  // A page number without a tab keeps the shown page.
  info.ShowPage(5001);
  ASSERT_NE(info.Window(), nullptr);
  EXPECT_EQ(info.Window()->findChild<QTabWidget*>(QStringLiteral("pc"))->currentWidget()->objectName(),
            QStringLiteral("tab5000"));
}

TEST(InfoDialogObj, HeaderShowsThePictureItsSourceGives) {
  test::App();
  TInfoDialogObj info;
  QImage given(40, 20, QImage::Format_RGB32);
  given.fill(Qt::darkBlue);
  bool gives = false;
  const auto header = [&] { return info.Window()->findChild<TStretchImage*>(QStringLiteral("headerimg")); };
  const auto pagesTop = [&] {
    auto* pages = info.Window()->findChild<QTabWidget*>(QStringLiteral("pc"));
    return pages->mapTo(info.Window(), QPoint(0, 0)).y();
  };
  // Without a source the pages start at the top of the window.
  info.ShowPage(kInfoPageIntroduction);
  info.Window()->layout()->activate();
  EXPECT_FALSE(header()->isVisible());
  EXPECT_LE(pagesTop(), 10);

  info.OnFetchHeaderImage = [&](TLanguageId, QImage& picture) {
    if (gives) picture = given;
    return gives;
  };
  struct Case {
    const char* what;
    bool gives;
    bool shown;
  } cases[] = {{"source fills the picture", true, true}, {"source gives none", false, false}};
  for (const Case& c : cases) {
    gives = c.gives;
    info.SetLanguage(kLangIdDE);  // re-applies the header
    info.Window()->layout()->activate();
    EXPECT_EQ(header()->isVisible(), c.shown) << c.what;
    if (!c.shown) continue;
    EXPECT_EQ(header()->height(), 21) << c.what;
    EXPECT_EQ(header()->Picture().pixelColor(0, 0), QColor(Qt::darkBlue)) << c.what;
    EXPECT_GE(pagesTop(), 21) << c.what;
  }
}

TEST_F(InfoDialogTest, StoredProfilesAreListedAndLoadedFromTheSettingsMenu) {
  test::WriteBytes(dir + "/config/b.ovs", "[filelist]\nhiddenfiles=1\n");
  test::WriteBytes(dir + "/config/A.ovs", "");
  test::WriteBytes(dir + "/config/start.ovs", "");
  window->Start({});
  QMenu* settings = window->findChild<QMenu*>(QStringLiteral("m_settings"));
  std::vector<std::string> names;
  for (QAction* a : settings->actions())
    if (a->objectName().startsWith(QStringLiteral("m_settings_profiles_")) && !a->isSeparator())
      names.push_back(a->text().toStdString());
  EXPECT_EQ(names, (std::vector<std::string>{"b", "A"}));
  ASSERT_FALSE(window->FileList().AddHiddenFiles);
  window->findChild<QAction*>(QStringLiteral("m_settings_profiles_0"))->trigger();
  EXPECT_TRUE(window->FileList().AddHiddenFiles);
  EXPECT_EQ(messages, (std::vector<std::string>{Lang(235)}));
  EXPECT_EQ(window->Action("m_settings_reset")->text().toStdString(), Lang(1000));
}

}  // namespace info_dialog_test
}  // namespace orv
