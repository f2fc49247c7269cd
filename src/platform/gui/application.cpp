#include "platform/gui/application.h"

#include <algorithm>

#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionComboBox>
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

void LinkCaption(QLabel* caption, QWidget* control) {
  if (caption == nullptr || control == nullptr) return;
  caption->setBuddy(control);
  QWidget* target = control;
  while (target->focusProxy() != nullptr) target = target->focusProxy();
  const QString text = caption->text();
  QWidget* beside = target->parentWidget();
  if (target != control && beside != nullptr && beside != caption->parentWidget()) {
    // One hidden copy per widget, found again through the widget.
    auto* copy = qobject_cast<QLabel*>(target->property("orvCaptionCopy").value<QObject*>());
    if (copy == nullptr) {
      copy = new QLabel(beside);
      copy->setObjectName(QStringLiteral("orv_caption_copy"));
      copy->setTextFormat(Qt::PlainText);
      copy->hide();
      copy->setBuddy(target);
      target->setProperty("orvCaptionCopy", QVariant::fromValue<QObject*>(copy));
    }
    copy->setText(text);
  }
  if (auto* combo = qobject_cast<QComboBox*>(target); combo != nullptr && combo->lineEdit() != nullptr)
    combo->lineEdit()->setAccessibleName(text);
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

namespace {

class TProgramStyle : public QProxyStyle {
 public:
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (element != CE_ComboBoxLabel || combo == nullptr || combo->editable || combo->currentText.isEmpty()) {
      QProxyStyle::drawControl(element, option, painter, widget);
      return;
    }
    QStyleOptionComboBox shown(*combo);
    QRect field = subControlRect(CC_ComboBox, combo, SC_ComboBoxEditField, widget);
    int room = field.width() - 2;
    if (!combo->currentIcon.isNull()) room -= combo->iconSize.width() + 4;
    shown.currentText = FitComboBoxText(combo->currentText, combo->direction, painter->fontMetrics(), room);
    QProxyStyle::drawControl(element, &shown, painter, widget);
  }
};

}  // namespace

QString FitComboBoxText(const QString& text, Qt::LayoutDirection direction, const QFontMetrics& metrics, int room) {
  QString fitted = text;
  if (metrics.horizontalAdvance(fitted) > room) fitted = metrics.elidedText(fitted, Qt::ElideRight, std::max(0, room));
  // In a mirrored combo box a text that reads left to right stays one left-to-right run.
  if (direction == Qt::RightToLeft && !text.isEmpty() && !text.isRightToLeft())
    fitted = QChar(0x2066) + fitted + QChar(0x2069);
  return fitted;
}

void InstallProgramStyle() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
  if (dynamic_cast<TProgramStyle*>(QApplication::style()) != nullptr) return;
  QApplication::setStyle(new TProgramStyle);
}

}  // namespace orv::gui
