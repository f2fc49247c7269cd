/*
 * The hint is kept in the same text field as real content, and hintShown_ alone tells the two
 * apart. ShowHint and HideHint change the text with silent_ raised, so the textChanged handler
 * neither ends the hint nor raises OnChange. Any other change of the text ends the hint and is
 * reported. EditingDone brings the hint back when the field is left empty.
 */
#include "controls/advanced_edit.h"

#include <QKeyEvent>
#include <QPalette>

#include "platform/gui/canvas.h"

namespace orv {

TAdvancedEdit::TAdvancedEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, [this](const QString&) {
    if (silent_ != 0) return;
    if (hintShown_) {
      // Any change not made by the hint itself ends it.
      hintShown_ = false;
      setPalette(QPalette());
    }
    if (OnChange) OnChange(this);
  });
  connect(this, &QLineEdit::editingFinished, this, [this] { EditingDone(); });
}

std::string TAdvancedEdit::Text() const { return hintShown_ ? std::string() : gui::FromQ(text()); }

// The hint is ended here because Qt sends no textChanged when the new text equals the old one:
// with the hint "Name" showing, SetText("Name") would otherwise leave Text() empty.
void TAdvancedEdit::SetText(std::string_view text) {
  if (hintShown_) {
    hintShown_ = false;
    setPalette(QPalette());
  }
  setText(gui::ToQ(text));
}

void TAdvancedEdit::SetTextBackground(std::string_view value) {
  if (value == background_) return;
  background_ = std::string(value);
  if (!background_.empty() && gui::FromQ(text()) == background_) ShowHint();
}

void TAdvancedEdit::ShowHint() {
  ++silent_;
  setText(gui::ToQ(background_));
  --silent_;
  hintShown_ = true;
  QPalette p = palette();
  p.setColor(QPalette::Text, QColor(0x80, 0x80, 0x80));
  setPalette(p);
}

void TAdvancedEdit::HideHint() {
  if (!hintShown_) return;
  ++silent_;
  clear();
  --silent_;
  hintShown_ = false;
  setPalette(QPalette());
}

void TAdvancedEdit::EditingDone() {
  if (OnEditingDone && !isReadOnly()) OnEditingDone(this);
  // Checked after the handler has run, so a text the handler puts in keeps the hint away.
  if (text().isEmpty() && !background_.empty()) ShowHint();
}

void TAdvancedEdit::mousePressEvent(QMouseEvent* event) {
  QLineEdit::mousePressEvent(event);
  HideHint();
}

void TAdvancedEdit::keyPressEvent(QKeyEvent* event) {
  // A character typed over the hint starts a fresh text.
  if (hintShown_ && !event->text().isEmpty() && event->text().at(0).isPrint()) HideHint();
  if (allowed_ == acOnlyDigits) {
    const int key = event->key();
    const bool navigation = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
                            key == Qt::Key_Tab || key == Qt::Key_Backtab;
    const QString t = event->text();
    // Keys that carry no text, such as the arrows, skip the filter.
    if (!navigation && !t.isEmpty()) {
      const QChar c = t.at(0);
      const bool pass = t.size() == 1 && ((c >= u'0' && c <= u'9') || c == u'\b' || c == QChar(127));
      if (!pass) {
        event->accept();
        return;
      }
    }
  }
  QLineEdit::keyPressEvent(event);
}

}  // namespace orv
