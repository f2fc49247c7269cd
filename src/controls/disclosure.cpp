/*
 * Turns an ordinary widget into a button-like control that folds a section, for keyboard and
 * screen reader alike. MakeDisclosure hangs a state object on the widget; it filters the widget's
 * keys and holds the two callbacks. The accessible interface made by the factory keeps no copy: it
 * looks the state object up at each question, so keys and reader actions end in the same Toggle.
 * Toggle itself announces nothing; that takes a call of DisclosureChanged.
 */
#include "controls/disclosure.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>

namespace orv {

namespace {

// The state of a disclosure, a child of its control; it takes the control's keys.
class TDisclosureState : public QObject {
 public:
  // Being the control's child, the state is freed with it and StateOf can find it without a
  // separate table.
  TDisclosureState(QWidget* control, std::function<bool()> isOpen, std::function<void(bool)> setOpen)
      : QObject(control), IsOpen(std::move(isOpen)), SetOpen(std::move(setOpen)) {
    control->installEventFilter(this);
  }
  void Toggle() {
    if (IsOpen && SetOpen) SetOpen(!IsOpen());
  }
  std::function<bool()> IsOpen;
  std::function<void(bool)> SetOpen;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool toggleKey = key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, so that one is masked out; Shift+Space or
    // Ctrl+Return still reach the control.
    if (!toggleKey || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
      return QObject::eventFilter(watched, event);
    // On the press, as a screen reader's press action; the release is the control's no more.
    if (type == QEvent::KeyPress && !key->isAutoRepeat()) Toggle();
    // Auto-repeats and releases are swallowed too, so a held key toggles once.
    key->accept();
    return true;
  }
};

TDisclosureState* StateOf(QObject* object) {
  if (object == nullptr || !object->isWidgetType()) return nullptr;
  for (QObject* child : object->children())
    if (auto* state = dynamic_cast<TDisclosureState*>(child)) return state;
  return nullptr;
}

class TDisclosureAccessible : public QAccessibleWidget {
 public:
  explicit TDisclosureAccessible(QWidget* control) : QAccessibleWidget(control, QAccessible::Button) {}

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    const TDisclosureState* disclosure = StateOf(object());
    const bool open = disclosure != nullptr && disclosure->IsOpen && disclosure->IsOpen();
    s.expanded = open;
    s.collapsed = !open;
    return s;
  }
  QStringList actionNames() const override {
    return {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction()};
  }
  void doAction(const QString& name) override {
    if (name != QAccessibleActionInterface::pressAction() && name != QAccessibleActionInterface::toggleAction()) return;
    if (TDisclosureState* disclosure = StateOf(object())) disclosure->Toggle();
  }
  QStringList keyBindingsForAction(const QString& name) const override {
    if (name == QAccessibleActionInterface::pressAction() || name == QAccessibleActionInterface::toggleAction())
      return {QStringLiteral("Space"), QStringLiteral("Return")};
    return {};
  }
};

// Null leaves the object to Qt's other factories. The cast relies on StateOf refusing anything
// that is not a widget.
QAccessibleInterface* DisclosureFactory(const QString&, QObject* object) {
  return StateOf(object) != nullptr ? new TDisclosureAccessible(static_cast<QWidget*>(object)) : nullptr;
}

}  // namespace

void MakeDisclosure(QWidget* control, std::function<bool()> isOpen, std::function<void(bool)> setOpen) {
  static const bool installed = (QAccessible::installFactory(DisclosureFactory), true);
  (void)installed;
  // With two states on one control StateOf would return the older child, and screen readers would
  // go on using the old callbacks.
  if (TDisclosureState* old = StateOf(control)) delete old;
  new TDisclosureState(control, std::move(isOpen), std::move(setOpen));
  // An interface made earlier (a name given to the control announces itself) goes, so that
  // the next question finds the disclosure.
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
  if (face != nullptr && dynamic_cast<TDisclosureAccessible*>(face) == nullptr)
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
}

void DisclosureChanged(QWidget* control) {
  if (control == nullptr || StateOf(control) == nullptr) return;
  QAccessible::State changed;
  // These bits name what changed, not the new values; a reader then asks state(), so call this
  // once isOpen gives the new answer.
  changed.expanded = true;
  changed.collapsed = true;
  QAccessibleStateChangeEvent event(control, changed);
  QAccessible::updateAccessibility(&event);
}

}  // namespace orv
