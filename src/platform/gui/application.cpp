#include "platform/gui/application.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QUrl>

#include "platform/gui/canvas.h"

namespace orv::gui {

void ProcessPendingMessages() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

int PixelsPerInch() { return 96; }

namespace {
std::function<bool(std::string_view)>& UrlHandler() {
  static std::function<bool(std::string_view)> handler;
  return handler;
}
}  // namespace

void SetOpenURLHandler(std::function<bool(std::string_view url)> handler) { UrlHandler() = std::move(handler); }

bool OpenURL(std::string_view url) {
  if (url.empty()) return false;
  if (UrlHandler()) return UrlHandler()(url);
  return QDesktopServices::openUrl(QUrl(ToQ(url)));
}

void SetClipboardText(std::string_view text) {
  if (QClipboard* c = QGuiApplication::clipboard()) c->setText(ToQ(text));
}

std::string ClipboardText() {
  if (QClipboard* c = QGuiApplication::clipboard()) return FromQ(c->text());
  return {};
}

std::vector<std::string> ScreenFonts() {
  std::vector<std::string> result;
  for (const QString& f : QFontDatabase::families()) result.push_back(FromQ(f));
  return result;
}

}  // namespace orv::gui
