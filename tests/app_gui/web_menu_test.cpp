// The web items of the help menu: captions per language, hidden items without an address,
// and a click opening the caption's address with the menu's referral text.
#include "app/gui/web_menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <string>
#include <vector>

#include "app/gui/info_dialog.h"
#include "app/gui/main_window.h"
#include "app/prog_obj.h"
#include "app/settings_obj.h"
#include "app/web_pages.h"
#include "i18n/lang.h"
#include "settingsui/settings_container_spr.h"
#include "window_fixture.h"

namespace orv {
namespace web_menu_test {

// Swaps the global WebPageOpener for a recorder, so that a click adds its address to a list
// instead of opening a browser. One test drives the help menu of a whole main window with the
// program's own site; the other fills a bare menu from a small made-up site. The recorder captures
// the fixture, so the saved opener has to be put back before the fixture goes away.
class WebMenuTest : public test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    saved = WebPageOpener;
    WebPageOpener = [this](const std::string& url) { opened.push_back(url); };
  }
  void TearDown() override {
    WebPageOpener = saved;
    WindowTest::TearDown();
  }
  // The help menu's items after the F1 item: (name, caption, visible).
  std::vector<std::string> InfoItems() const {
    std::vector<std::string> items;
    auto* info = window->findChild<QMenu*>(QStringLiteral("m_info"));
    // Only hidden items get a suffix, so an expected entry without "|hidden" also checks that the
    // item is visible.
    for (QAction* a : info->actions())
      items.push_back(a->objectName().toStdString() + "|" + a->text().toStdString() +
                      (a->isVisible() ? "" : "|hidden"));
    return items;
  }

  std::function<void(const std::string&)> saved;
  std::vector<std::string> opened;
};

TEST_F(WebMenuTest, HelpMenuCaptionsFollowTheLanguage) {
  window = NewWindow();
  window->Start({});
  const TWebSite& site = ProgramWebSite();
  // Addresses come from the program's site table, so the expected captions follow a changed
  // address. The page index does not run in step with the item number: m_info12 shows page 7 and
  // m_info13 page 6.
  const auto page = [&](std::int32_t index, TLanguageId language) { return GetWebPage(site, index, language); };
  EXPECT_EQ(InfoItems(), (std::vector<std::string>{
                             "m_info0|Help and Introduction",
                             "m_info6|",
                             "m_info9|" + page(1, kLangIdEN) + " - Website of this Software",
                             "m_info10|" + page(4, kLangIdEN) + " - Introduction to this Software",
                             "m_info11|" + page(5, kLangIdEN) + " - Documemtation of all Functions",
                             "m_info12|" + page(7, kLangIdEN) + " - History of Changes of this Software",
                             "m_info13|" + page(6, kLangIdEN) + " - Frequently asked questions about this Software",
                             "m_info14|" + page(8, kLangIdEN) + " - Support for this Software",
                             "m_info15|" + page(14, kLangIdEN) + " - Forum and Tutorials for this Software",
                             "m_info17|" + page(10, kLangIdEN) + " - We adapt this Software to your needs",
                         }));

  window->SetLanguage(kLangIdDE);
  auto* help = window->findChild<QAction*>(QStringLiteral("m_info10"));
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->text().toStdString(), page(kWebPageHelp, kLangIdDE) + " - " + Lang(1031));
  // If both languages had the same address, the caption check above could not tell whether the
  // address followed the language.
  EXPECT_NE(page(kWebPageHelp, kLangIdDE), page(kWebPageHelp, kLangIdEN));

  // A click opens the page of the caption with the menu's referral for German.
  help->trigger();
  const std::string referral = "&rf=ovmwde" + window->ProgObj().ProgVersionAsYYMMDD();
  // Stops here if nothing was opened, since opened[0] is read next; it also shows that changing
  // the language opened no page.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], WebPageUrl(page(kWebPageHelp, kLangIdDE), referral, site.DomainWord));
  // The expected address above comes from WebPageUrl itself, so the start and the end are also
  // checked on their own.
  EXPECT_TRUE(opened[0].starts_with("http")) << opened[0];
  EXPECT_TRUE(opened[0].ends_with(referral)) << opened[0];

  // The other places with links into the domain have their own letters.
  const std::string date = window->ProgObj().ProgVersionAsYYMMDD();
  // The referrals share "&rf=", the language "de" and the version date; only the letters between
  // differ: ovmw for the menu, then ovhw, ovew and ovww here.
  EXPECT_EQ(window->Info().ProgURLRef, "&rf=ovhwde" + date);
  EXPECT_EQ(window->Info().ProgURLPart, site.DomainWord);
  EXPECT_EQ(window->Info().ProgWebsite, page(kWebPageHome, kLangIdDE));
  EXPECT_EQ(window->Settings().ProgURLRef, "&rf=ovewde" + date);
  EXPECT_EQ(window->Options().URLAppendix, "&rf=ovwwde" + date);
  EXPECT_EQ(window->Options().URLAppendixForURLPart, site.DomainWord);
}

TEST_F(WebMenuTest, ItemsWithoutAddressAreHidden) {
  // A QMenu is a widget and needs the application object first; this test makes no main window.
  test::App();
  QMenu menu;
  auto* web = new TWebMenu(&menu, [] { return std::string("&rf=x"); });
  // Starts from an empty site, so the home address set next is the only one the items can draw on.
  web->Site = TWebSite{};
  web->Site.Home[0] = "www.maker.com/tool";
  web->Site.DomainWord = "maker";
  web->ApplyLanguage(kLangIdEN);
  std::vector<std::string> visible;
  for (QAction* a : menu.actions())
    if (a->isVisible()) visible.push_back(a->objectName().toStdString());
  // The custom-software and forum pages have no address here.
  EXPECT_EQ(visible, (std::vector<std::string>{"m_info6", "m_info9", "m_info10", "m_info11", "m_info12", "m_info13",
                                               "m_info14"}));
  // Opening an item without an address returns false and records nothing, which the one-entry list
  // below confirms.
  EXPECT_FALSE(web->Open(web->Item("m_info15")));
  ASSERT_TRUE(web->Open(web->Item("m_info9")));
  EXPECT_EQ(opened, (std::vector<std::string>{"http://www.maker.com/tool&rf=x"}));

  // That one home address kept seven items visible; with it gone, applying the language again
  // hides them all, m_info6 included.
  web->Site.Home[0].clear();
  web->ApplyLanguage(kLangIdEN);
  for (QAction* a : menu.actions()) EXPECT_FALSE(a->isVisible()) << a->objectName().toStdString();
}

}  // namespace web_menu_test
}  // namespace orv
