#include "platform/gui/application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTextEdit>
#include <QUrl>
#include <algorithm>
#include <vector>

#include "platform/gui/canvas.h"

namespace orv::gui {

void ProcessPendingMessages() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

int PixelsPerInch() {
  return 96;
}

namespace {
std::function<bool(std::string_view)>& UrlHandler() {
  static std::function<bool(std::string_view)> handler;
  return handler;
}
}  // namespace

void SetOpenURLHandler(std::function<bool(std::string_view url)> handler) {
  UrlHandler() = std::move(handler);
}

bool OpenURL(std::string_view url) {
  if (url.empty()) return false;
  if (UrlHandler()) return UrlHandler()(url);
  return QDesktopServices::openUrl(QUrl(ToQ(url)));
}

namespace {

// A widget a screen reader stops at to read or change a value: edits, lists, boxes, sliders.
// The edit field of a combo box or spin box belongs to its box.
bool IsEntryField(const QWidget* w) {
  const QWidget* parent = w->parentWidget();
  if (qobject_cast<const QLineEdit*>(w) != nullptr)
    return qobject_cast<const QComboBox*>(parent) == nullptr &&
           qobject_cast<const QAbstractSpinBox*>(parent) == nullptr;
  if (auto* text = qobject_cast<const QPlainTextEdit*>(w)) return !text->isReadOnly();
  if (auto* text = qobject_cast<const QTextEdit*>(w)) return !text->isReadOnly();
  return qobject_cast<const QComboBox*>(w) != nullptr || qobject_cast<const QAbstractSpinBox*>(w) != nullptr ||
         qobject_cast<const QSlider*>(w) != nullptr ||
         (qobject_cast<const QAbstractItemView*>(w) != nullptr && qobject_cast<const QHeaderView*>(w) == nullptr);
}

// Whether a caption of its own names the field or the part of `control` that holds it (the
// row labels of a composite control, not hidden copies).
bool HasOwnCaption(const QWidget* field, const QWidget* control) {
  for (const QWidget* w = field; w != nullptr && w != control; w = w->parentWidget()) {
    const QWidget* beside = w->parentWidget();
    if (beside == nullptr) return false;
    for (const QLabel* label : beside->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
      if (label->buddy() == w && label->objectName() != QLatin1String("orv_caption_copy")) return true;
  }
  return false;
}

}  // namespace

void NameField(QWidget* field, const QString& name) {
  if (field == nullptr) return;
  // Qt reports no label relation for a list, tree or table: it is named itself.
  if (qobject_cast<QAbstractItemView*>(field) != nullptr) {
    field->setAccessibleName(name);
    return;
  }
  if (QWidget* beside = field->parentWidget()) {
    // One hidden copy per widget, found again through the widget.
    auto* copy = qobject_cast<QLabel*>(field->property("orvCaptionCopy").value<QObject*>());
    if (copy == nullptr) {
      copy = new QLabel(beside);
      copy->setObjectName(QStringLiteral("orv_caption_copy"));
      copy->setTextFormat(Qt::PlainText);
      copy->hide();
      copy->setBuddy(field);
      field->setProperty("orvCaptionCopy", QVariant::fromValue<QObject*>(copy));
    }
    copy->setText(name);
  } else {
    field->setAccessibleName(name);
  }
  if (auto* combo = qobject_cast<QComboBox*>(field); combo != nullptr && combo->lineEdit() != nullptr)
    combo->lineEdit()->setAccessibleName(name);
}

void LinkCaption(QLabel* caption, QWidget* control) {
  if (caption == nullptr || control == nullptr) return;
  caption->setBuddy(control);
  QWidget* target = control;
  while (target->focusProxy() != nullptr) target = target->focusProxy();
  // The widget that takes the control's focus, and the other fields of a composite control
  // (a unit list beside a number, the custom text of a line-break chooser) that no caption
  // of their own names.
  std::vector<QWidget*> fields{target};
  for (QWidget* w : control->findChildren<QWidget*>())
    if (w != target && IsEntryField(w) && !HasOwnCaption(w, control)) fields.push_back(w);
  const QString text = caption->text();
  for (QWidget* field : fields) {
    if (field->parentWidget() != caption->parentWidget() || qobject_cast<QAbstractItemView*>(field) != nullptr) {
      NameField(field, text);
    } else if (auto* combo = qobject_cast<QComboBox*>(field); combo != nullptr && combo->lineEdit() != nullptr) {
      combo->lineEdit()->setAccessibleName(text);
    }
  }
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

// A painter on a widget takes the application's direction, which stays left to right while
// the layer mirrors chosen windows: what the style draws takes the direction of the control
// it draws instead, so that a mirrored menu, tab or header aligns and orders its texts as a
// right-to-left one (Qt's styles leave that to the painter for menu entries).
class TPainterDirection {
 public:
  TPainterDirection(QPainter* painter, const QStyleOption* option)
      : painter_(painter), before_(painter != nullptr ? painter->layoutDirection() : Qt::LeftToRight) {
    if (painter_ != nullptr && option != nullptr) painter_->setLayoutDirection(option->direction);
  }
  ~TPainterDirection() {
    if (painter_ != nullptr) painter_->setLayoutDirection(before_);
  }
  TPainterDirection(const TPainterDirection&) = delete;
  TPainterDirection& operator=(const TPainterDirection&) = delete;

 private:
  QPainter* painter_;
  Qt::LayoutDirection before_;
};

// A label standing at its leading edge (Qt's default alignment) stands at the right of a
// mirrored widget, whatever the language of its text: Qt would align it by its text's own
// direction, so an English heading of a mirrored page would stand at the left. Left to
// right, it has Qt's default again. A label made to stand elsewhere keeps that.
constexpr char kReadingEdgeProperty[] = "orvReadingEdge";

void AlignAtReadingEdge(QLabel* label) {
  const Qt::Alignment now = label->alignment();
  const Qt::Alignment horizontal = now & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute);
  const bool mirroredByUs =
      label->property(kReadingEdgeProperty).toBool() && horizontal == (Qt::AlignRight | Qt::AlignAbsolute);
  if (horizontal != Qt::AlignLeft && !mirroredByUs) {
    label->setProperty(kReadingEdgeProperty, false);
    return;
  }
  const bool mirrored = label->layoutDirection() == Qt::RightToLeft;
  label->setProperty(kReadingEdgeProperty, mirrored);
  const Qt::Alignment wanted =
      (mirrored ? Qt::AlignRight | Qt::AlignAbsolute : Qt::AlignLeft) | (now & Qt::AlignVertical_Mask);
  if (wanted != now) label->setAlignment(wanted);
}

// Keys that belong to the control under them, in every window: Escape while a popup (an
// open list, a menu, a completion) is shown closes that popup and reaches no shortcut of the
// window beneath it (the main window's Escape ends the program); Return and Enter press the
// focused push button, as Space does, also one that is no dialog's default candidate.
class TKeyRules : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ShortcutOverride) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->matches(QKeySequence::Cancel) && QApplication::activePopupWidget() != nullptr) {
        key->accept();
        return true;
      }
    } else if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      auto* button = qobject_cast<QPushButton*>(watched);
      if (button != nullptr && !button->autoDefault() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
          (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && button->isEnabled() && button->hasFocus()) {
        button->click();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

class TProgramStyle : public QProxyStyle {
 public:
  void polish(QWidget* widget) override {
    QProxyStyle::polish(widget);
    // A scroll area over fields and a tab widget are no stops of their own: Tab goes to the
    // fields inside and to the tab bar, and a screen reader meets no unnamed object to focus.
    if (qobject_cast<QScrollArea*>(widget) != nullptr || qobject_cast<QTabWidget*>(widget) != nullptr)
      widget->setFocusPolicy(Qt::NoFocus);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      label->installEventFilter(this);
      AlignAtReadingEdge(label);
    }
  }
  void unpolish(QWidget* widget) override {
    if (qobject_cast<QLabel*>(widget) != nullptr) widget->removeEventFilter(this);
    QProxyStyle::unpolish(widget);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::LayoutDirectionChange)
      if (auto* label = qobject_cast<QLabel*>(watched)) AlignAtReadingEdge(label);
    return QProxyStyle::eventFilter(watched, event);
  }
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    // Alt pressed and released alone selects the menu bar, so the menus can be reached from
    // the keyboard whatever the platform's style says.
    if (hint == SH_MenuBar_AltKeyNavigation) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    const TPainterDirection direction(painter, option);
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override {
    const TPainterDirection direction(painter, option);
    QProxyStyle::drawComplexControl(control, option, painter, widget);
  }
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const TPainterDirection direction(painter, option);
    if (element == CE_ItemViewItem) {
      // A cell of a mirrored view (a file or folder name, a path, a code page's name) reads
      // in its own direction: ".cache" stays ".cache" among right-to-left texts.
      const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
      if (item != nullptr && item->direction == Qt::RightToLeft && !item->text.isEmpty()) {
        QStyleOptionViewItem shown(*item);
        shown.text = IsolateText(item->text);
        QProxyStyle::drawControl(element, &shown, painter, widget);
        return;
      }
    }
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

QString IsolateText(const QString& text) {
  return QChar(0x2068) + text + QChar(0x2069);
}

void NameWithoutIsolates(QWidget* root) {
  if (root == nullptr) return;
  static constexpr char kNamedProperty[] = "orvNamedWithoutIsolates";
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets.prepend(root);
  for (QWidget* w : widgets) {
    QString text;
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      // Without its accelerator marks, as Qt names a button by its text.
      text = button->text();
      text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
      text.remove(QLatin1Char('&'));
      text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      text = label->text();
    } else {
      continue;
    }
    const auto isolate = [](QChar c) { return c.unicode() >= 0x2066 && c.unicode() <= 0x2069; };
    if (std::any_of(text.begin(), text.end(), isolate)) {
      text.removeIf(isolate);
      w->setAccessibleName(text);
      w->setProperty(kNamedProperty, true);
    } else if (w->property(kNamedProperty).toBool()) {
      w->setAccessibleName(QString());
      w->setProperty(kNamedProperty, false);
    }
  }
}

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
  QCoreApplication::instance()->installEventFilter(new TKeyRules(QCoreApplication::instance()));
}

}  // namespace orv::gui
