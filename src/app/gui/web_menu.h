// TWebMenu: the web items of the help menu. Each item's caption is a page address of the
// program's web site for the interface language, " - " and the item's text; a click opens
// the caption's address with the menu's referral text (OpenWebPage). An item whose page has
// no address is hidden, and so is the separator above the items when none is left.
//
// Lifetime: a child of the menu it fills. GUI thread.
#pragma once

#include <QObject>
#include <functional>
#include <string>

#include "app/web_pages.h"
#include "i18n/languages.h"

class QAction;
class QMenu;

namespace orv {

class TWebMenu : public QObject {
 public:
  // Appends the separator "m_info6" and the items "m_info9" to "m_info17" to menu.
  // referral gives the referral text of a click (asked at the click).
  TWebMenu(QMenu* menu, std::function<std::string()> referral);

  // The site the addresses come from; ProgramWebSite() at first.
  TWebSite Site;

  // Captions (and visibility) for the language; texts come from Lang.
  void ApplyLanguage(TLanguageId language);
  // The item of a component name, null for another name.
  QAction* Item(const std::string& name) const;
  // Opens the address of an item's caption; false when nothing was opened.
  bool Open(const QAction* item) const;

 private:
  QMenu* menu_;
  QAction* divider_;
  std::function<std::string()> referral_;
};

}  // namespace orv
