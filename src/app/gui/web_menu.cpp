/*
 * Fills a menu with links to pages of the program's web site. The constructor adds the items
 * without captions, ApplyLanguage writes address and text into them, and Open later reads the
 * address back from the caption. The caption is thus the only store of the address, and
 * ApplyLanguage must run before a click and again after Site changes.
 */
#include "app/gui/web_menu.h"

#include <QAction>
#include <QMenu>

#include "i18n/lang.h"

namespace orv {
namespace {

struct TWebItem {
  const char* Name;
  std::int32_t Page;
  std::int32_t TextId;
};
// Name is the object name that Item searches for; the numbering skips m_info16.
constexpr TWebItem kWebItems[] = {
    {"m_info9", kWebPageHome, 1030},       {"m_info10", kWebPageHelp, 1031},
    {"m_info11", kWebPageFunctions, 1032}, {"m_info12", kWebPageChangelog, 1036},
    {"m_info13", kWebPageFaq, 1033},       {"m_info14", kWebPageSupport, 1035},
    {"m_info15", kWebPageForum, 1037},     {"m_info17", kWebPageCustomSoftware, 1039},
};

}  // namespace

TWebMenu::TWebMenu(QMenu* menu, std::function<std::string()> referral)
    : QObject(menu), Site(ProgramWebSite()), menu_(menu), referral_(std::move(referral)) {
  divider_ = menu->addSeparator();
  divider_->setObjectName(QStringLiteral("m_info6"));
  for (const TWebItem& w : kWebItems) {
    QAction* item = menu->addAction(QString());
    item->setObjectName(QString::fromLatin1(w.Name));
    connect(item, &QAction::triggered, this, [this, item] { (void)Open(item); });
  }
}

void TWebMenu::ApplyLanguage(TLanguageId language) {
  bool any = false;
  for (const TWebItem& w : kWebItems) {
    // Not checked for null: the constructor added an item for each table row, and these must stay
    // in the menu.
    QAction* item = Item(w.Name);
    const std::string address = GetWebPage(Site, w.Page, language);
    // A caption is plain text: a "&" would be taken for an accelerator mark.
    QString caption = QString::fromStdString(address + " - " + Lang(w.TextId));
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    item->setText(caption);
    item->setVisible(!address.empty());
    any = any || !address.empty();
  }
  divider_->setVisible(any);
}

// Searches the whole menu, not just the web items, so their names must be unique in it.
QAction* TWebMenu::Item(const std::string& name) const {
  for (QAction* item : menu_->actions())
    if (item->objectName().toStdString() == name) return item;
  return nullptr;
}

bool TWebMenu::Open(const QAction* item) const {
  if (item == nullptr || !item->isVisible()) return false;
  QString caption = item->text();
  // Undoes the doubling from ApplyLanguage: "a&b" was stored as "a&&b" and becomes "a&b" again.
  caption.replace(QStringLiteral("&&"), QStringLiteral("&"));
  return OpenWebPage(caption.toStdString(), referral_ ? referral_() : std::string(), Site.DomainWord);
}

}  // namespace orv
