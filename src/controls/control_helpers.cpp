/*
 * Free functions that read or adjust the widgets handed to them and keep nothing between calls.
 * Control kinds are told apart by dynamic_cast, so a derived control counts as its base.
 */
#include "controls/control_helpers.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "controls/monospace.h"
#include "platform/gui/layout.h"

namespace orv {

std::string ControlCaption(const QWidget* control) {
  if (auto* b = dynamic_cast<const QAbstractButton*>(control)) return gui::FromQ(b->text());
  if (auto* l = dynamic_cast<const QLabel*>(control)) return gui::FromQ(l->text());
  if (auto* g = dynamic_cast<const QGroupBox*>(control)) return gui::FromQ(g->title());
  // The null test is needed only here, since dynamic_cast of a null pointer gives null.
  if (control != nullptr && control->isWindow()) return gui::FromQ(control->windowTitle());
  return {};
}

int AutoSizeControlWidth(QWidget* control, const gui::TCanvas& canvas, int minWidth, int padding) {
  if (control == nullptr) return 0;
  int textWidth = canvas.TextWidth(ControlCaption(control));
  if (dynamic_cast<QCheckBox*>(control) != nullptr) return std::max(textWidth + 25, minWidth);
  // A caption 40 wide with padding 13 gives 66, which a minimum of 75 raises to 75.
  int w = std::max(textWidth + 2 * padding, minWidth);
  control->resize(w, control->height());
  // resize stays within the widget's own size limits, so the width read back can differ from w.
  return dynamic_cast<QPushButton*>(control) != nullptr ? w : control->width();
}

void StackControlsVertically(std::initializer_list<QWidget*> controls) {
  int top = 0;
  for (QWidget* c : controls) {
    // A hidden control takes no room: heights 20, hidden, 30 give tops 0 and 20.
    if (c == nullptr || !gui::Visible(c)) continue;
    c->move(c->x(), top);
    top += c->height();
  }
}

void SetCheckedSilently(QWidget* control, bool checked) {
  auto* button = dynamic_cast<QAbstractButton*>(control);
  if (button == nullptr || (dynamic_cast<QCheckBox*>(button) == nullptr && dynamic_cast<QRadioButton*>(button) == nullptr))
    return;
  // The earlier blocking state is put back, so a block set by the caller survives.
  bool blocked = button->blockSignals(true);
  button->setChecked(checked);
  button->blockSignals(blocked);
}

void HideRedundantMenuSeparators(QMenu* menu) {
  if (menu == nullptr) return;
  bool itemSince = false;
  QAction* lastShown = nullptr;
  for (QAction* a : menu->actions()) {
    if (!a->isSeparator()) {
      if (a->isVisible()) itemSince = true;
      continue;
    }
    // Set both ways on each run, so the menu can be handled again after its entries change.
    a->setVisible(itemSince);
    if (itemSince) lastShown = a;
    itemSince = false;
  }
  // With no visible entry after it, the last shown separator would end the menu: entry, separator,
  // separator hides both.
  if (!itemSince && lastShown != nullptr) lastShown->setVisible(false);
}

void ApplyMonospaceFont(QWidget* form, std::initializer_list<QWidget*> controls) {
  std::string name = GetMonospaceFontName("");
  if (name.empty() || form == nullptr) return;
  int height = gui::TCanvas(form->font()).TextHeight("Wg");
  int size = CalcFontSizeForHeight(name, height);
  for (QWidget* c : controls) {
    if (c == nullptr) continue;
    QFont f(gui::ToQ(name));
    f.setPointSize(size);
    c->setFont(f);
  }
}

}  // namespace orv
