/*
 * Builds a top-level window on demand and keeps only a QPointer to it, so a window that was closed
 * reads as null and the next ShowPage builds a fresh one. Build makes the widgets under object
 * names but without texts; ApplyLanguage finds them by these names and fills in captions, page
 * markup and the header picture. SetLanguage runs the same ApplyLanguage on an open window. The
 * public fields are read during these calls, so they have to be set before ShowPage or
 * SetLanguage.
 */
#include "app/gui/info_dialog.h"

#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "app/gui/scroller.h"
#include "app/gui/splash_screen.h"
#include "controls/html_panel.h"
#include "controls/stretch_image.h"
#include "i18n/lang.h"
#include "platform/gui/canvas.h"
#include "platform/gui/reading_order.h"

namespace orv {
namespace {

// Build and ApplyLanguage both loop over this list. A further number needs a text in PageText,
// which returns nothing for unknown pages, and a caption of its own in ApplyLanguage, which gives
// each tab Lang(972).
constexpr std::int32_t kPages[] = {kInfoPageIntroduction};

// Page 5000 gives "tab5000", "sb5000" and "hp5000"; ShowPage and ApplyLanguage look up the tab and
// the panel by such names.
QString PageName(const char* prefix, std::int32_t page) {
  return QString::fromLatin1(prefix) + QString::number(page);
}

// Escape closes the window.
class TInfoWindow : public gui::TDialog {
 public:
  using gui::TDialog::TDialog;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) {
      event->accept();
      // close() lets WA_DeleteOnClose free the window, which turns window_ null.
      close();
      return;
    }
    QDialog::keyPressEvent(event);
  }
};

}  // namespace

const QImage& ProgramHeaderPicture() {
  // Loaded at the first call; the reference stays valid until the program ends. A null picture is
  // kept as well, so a failed load is not tried again.
  static const QImage picture = LoadJpegResource(QStringLiteral(":/orvalis/header.jpg"));
  return picture;
}

TInfoDialogObj::TInfoDialogObj(QObject* parent) : QObject(parent) {}

TInfoDialogObj::~TInfoDialogObj() {
  // The window has no parent that would free it. After a close the QPointer is null, and deleting
  // null does nothing.
  delete window_.data();
}

void TInfoDialogObj::SetLanguage(TLanguageId id) {
  language_ = id;
  if (window_ != nullptr) ApplyLanguage();
}

std::string TInfoDialogObj::PageText(std::int32_t page) const {
  if (page != kInfoPageIntroduction) return {};
  std::string text;
  if (!HelpTexts.empty()) {
    text = "<b>" + Lang(972) + "</b><p2>";
    for (const std::int32_t id : HelpTexts) text += Lang(id) + "<p>";
  }
  if (HasBatchVersion) {
    const char* suffix = language_ == kLangIdDE   ? "-skriptsteuerung"
                         : language_ == kLangIdES ? "-control-de-script"
                         : language_ == kLangIdFR ? "-controle-de-script"
                                                  : "-script-control";
    const std::string url = ProgWebsite + suffix;
    const std::string link = "<a=" + url + ">" + url + "</a>";
    std::string body = Lang(1044);
    // The search goes on behind the inserted link, so the new text is not searched again and the
    // loop ends whatever the address contains.
    for (std::size_t at = body.find("<X>"); at != std::string::npos; at = body.find("<X>", at + link.size()))
      body.replace(at, 3, link);
    text += "<b>" + Lang(1043) + "</b><p2>" + body + "<p>";
  }
  return text;
}

void TInfoDialogObj::ShowPage(std::int32_t page) {
  if (window_ == nullptr) {
    Build(page);
  } else {
    auto* pages = window_->findChild<QTabWidget*>(QStringLiteral("pc"));
    auto* tab = window_->findChild<QWidget*>(PageName("tab", page));
    if (pages != nullptr && tab != nullptr) pages->setCurrentWidget(tab);
  }
  window_->show();
  window_->raise();
  window_->activateWindow();
}

void TInfoDialogObj::Build(std::int32_t page) {
  auto* window = new TInfoWindow;
  window_ = window;
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
  window->setMinimumSize(660, 500);
  QSize size(730, HelpTexts.size() < 6 ? 600 : 650);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    // A margin of 1.4 inch stays free on a small screen.
    const double margin = 1.4 * screen->logicalDotsPerInch();
    const QSize area = screen->size();
    // At 96 dots per inch the margin is 134.4 pixels. On a screen 768 high, 600 + 134.4 fits and
    // stays, while 650 + 134.4 does not and becomes lround(633.6) = 634.
    if (size.height() + margin >= area.height()) size.setHeight(static_cast<int>(std::lround(area.height() - margin)));
    if (size.width() + margin >= area.width()) size.setWidth(static_cast<int>(std::lround(area.width() - margin)));
    // The minimum wins over the margin: a screen 600 high gives 466, raised to 500.
    size = size.expandedTo(window->minimumSize());
  }
  window->resize(size);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    window->move(screen->geometry().center() - QPoint(size.width() / 2, size.height() / 2));

  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* header = new TStretchImage(window);
  header->setObjectName(QStringLiteral("headerimg"));
  header->DrawBorderBottom = true;
  layout->addWidget(header);
  auto* pages = new QTabWidget(window);
  pages->setObjectName(QStringLiteral("pc"));
  layout->addSpacing(10);
  auto* pagesRow = new QVBoxLayout;
  pagesRow->setContentsMargins(5, 0, 5, 5);
  pagesRow->addWidget(pages);
  layout->addLayout(pagesRow, 1);
  for (const std::int32_t n : kPages) {
    auto* tab = new QWidget;
    tab->setObjectName(PageName("tab", n));
    auto* tabLayout = new QVBoxLayout(tab);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    auto* scroller = new TScroller(tab);
    scroller->setObjectName(PageName("sb", n));
    tabLayout->addWidget(scroller);
    auto* panel = new THTMLPanel(scroller->Host());
    panel->setObjectName(PageName("hp", n));
    gui::TLayoutProps& p = gui::Props(panel);
    p.SetAlign(gui::TAlign::alTop);
    p.SetAutoSize(true);
    p.SetBorderSpacing({15, 15, 15, 15, 0});
    panel->resize(750, 100);
    // ColorLinks holds red in its lowest byte: 0xB57254 gives red 0x54, green 0x72 and blue 0xB5.
    panel->LinkColor = QColor(static_cast<int>(ColorLinks & 0xFF), static_cast<int>(ColorLinks >> 8 & 0xFF),
                              static_cast<int>(ColorLinks >> 16 & 0xFF));
    panel->ParagraphHeight = 12;
    panel->ParagraphHeight2 = 6;
    // The page's text is a stop of its own: the reading keys scroll it, and a screen reader
    // reads it under the page's caption.
    panel->setFocusPolicy(Qt::StrongFocus);
    pages->addTab(tab, QString());
    if (n == page) pages->setCurrentWidget(tab);
  }
  // Comes last, since it looks up the tabs, panels and header made above.
  ApplyLanguage();
}

void TInfoDialogObj::ApplyLanguage() {
  // window_ must not be null here: SetLanguage checks it, and Build has just set it.
  QDialog* window = window_;
  window->setWindowTitle(gui::ToQ(Lang(1010)));
  // Right to left the tabs and the text start at the right; the header picture stays as drawn.
  window->setLayoutDirection(IsRightToLeftLanguage(language_) ? Qt::RightToLeft : Qt::LeftToRight);
  auto* pages = window->findChild<QTabWidget*>(QStringLiteral("pc"));
  for (const std::int32_t n : kPages) {
    if (auto* tab = window->findChild<QWidget*>(PageName("tab", n)); tab != nullptr && pages != nullptr)
      pages->setTabText(pages->indexOf(tab), gui::ToQ(Lang(972)));
    auto* panel = window->findChild<THTMLPanel*>(PageName("hp", n));
    if (panel == nullptr) continue;
    panel->URLAppendix = ProgURLRef;
    panel->URLAppendixForURLPart = ProgURLPart;
    panel->SetTexts(PageText(n), Lang(748), Lang(749));
    panel->setAccessibleName(gui::ToQ(Lang(972)));
    panel->setAccessibleDescription(gui::ToQ(panel->PlainText()));
  }
  auto* header = window->findChild<TStretchImage*>(QStringLiteral("headerimg"));
  QImage picture;
  if (OnFetchHeaderImage && OnFetchHeaderImage(language_, picture) && !picture.isNull()) {
    header->SetPicture(picture);
    // One row more than the picture, to go with the bottom border switched on in Build.
    header->setFixedHeight(picture.height() + 1);
    header->show();
  } else {
    header->hide();
  }
  window->update();
}

}  // namespace orv
