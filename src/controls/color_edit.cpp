/*
 * Keeps one colour value, the edit's text and the edit's background in step. Typed text reaches
 * EditChanged through textChanged and a picked colour comes from ExecuteColorDialog; both end in
 * SetColorAsTColor, which writes value, text and palette together. Both paths compare the colour
 * before and after to decide on OnChange. The takeOver_ flag is off while the code writes the
 * text, so that write does not come back as typing.
 */
#include "controls/color_edit.h"

#include <QColorDialog>
#include <QEvent>
#include <QKeyEvent>

#include "controls/detail/side_part.h"
#include "core/textshape.h"
#include "platform/gui/canvas.h"

namespace orv {

namespace {

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Red goes to the lowest byte and alpha is dropped, so #FF8000 becomes 0x0080FF.
TColor FromQColor(const QColor& c) {
  return c.red() | (c.green() << 8) | (c.blue() << 16);
}

}  // namespace

bool IsValidColorText(std::string_view text) {
  // The mark is dropped only at length 7; "#12345" has six characters, keeps its mark and fails
  // the digit test.
  if (text.size() == 7 && text[0] == '#') text.remove_prefix(1);
  if (text.size() != 6) return false;
  for (char c : text)
    if (!IsHexDigit(c)) return false;
  return true;
}

TColorEdit::TColorEdit(QWidget* parent) : gui::TWinControl(parent) {
  setFocusPolicy(Qt::NoFocus);
  button_ = new QToolButton(this);
  button_->setText(QStringLiteral("..."));
  gui::Props(button_).SetAlign(gui::TAlign::alRight);
  gui::Props(button_).SetSpacingLeft(1);
  gui::Props(button_).SetAutoSize(true);
  edit_ = new QLineEdit(this);
  gui::Props(edit_).SetAlign(gui::TAlign::alClient);
  edit_->installEventFilter(this);
  setFocusProxy(edit_);
  ExecuteColorDialog = [this](TColor& color) {
    const QColor chosen = QColorDialog::getColor(Shown(color), this);
    if (!chosen.isValid()) return false;
    color = FromQColor(chosen);
    return true;
  };
  connect(button_, &QToolButton::clicked, this, [this] {
    // The dialog works on a copy, so cancelling leaves color_ as it was.
    TColor c = color_;
    if (!ExecuteColorDialog || !ExecuteColorDialog(c)) return;
    const TColor before = color_;
    SetColorAsTColor(c);
    // A picked colour is the user's change, as a typed one is.
    if (OnChange && color_ != before) OnChange(this);
  });
  connect(edit_, &QLineEdit::textChanged, this, [this](const QString&) { EditChanged(); });
  SetAutoSize(true);
  SetColorAsTColor(0xFFFFFF);
}

void TColorEdit::SetColorAsTColor(TColor value) {
  color_ = value;
  // setText emits textChanged at once. Without the flag, a system colour's text would be read back
  // as a plain colour and replace it.
  takeOver_ = false;
  edit_->setText(gui::ToQ("#" + ColorToHexStr(value)));
  takeOver_ = true;
  // A system colour is painted as itself; the text holds its low bytes.
  const QColor shown = Shown(value);
  QPalette p = edit_->palette();
  p.setColor(QPalette::Base, shown);
  // The contrast is taken from the painted colour, because a system colour's value does not hold
  // its red, green and blue.
  p.setColor(QPalette::Text, Shown(ContrastColor(FromQColor(shown))));
  edit_->setPalette(p);
}

void TColorEdit::SetColorAsHexColor(std::string_view text) {
  const std::string_view t = TrimBlanksView(text);
  if (IsValidColorText(t)) SetColorAsTColor(HexStrToColorDef(t, color_));
}

void TColorEdit::EditChanged() {
  if (!takeOver_) return;  // the text written by SetColorAsTColor itself
  // Copied before the rewrite, so the last test still sees what was typed: six digits without the
  // mark raise OnChange even when the colour stays the same.
  const std::string text = gui::FromQ(edit_->text());
  if (!IsValidColorText(text)) return;
  const TColor before = color_;
  SetColorAsHexColor(text);
  // One event per typed colour, after the text took its normal form.
  if (OnChange && (color_ != before || text != "#" + ColorToHexStr(color_))) OnChange(this);
}

QColor TColorEdit::Shown(TColor color) const {
  // The composite's own palette: the edit's holds the colour shown before.
  return gui::ColorToQColor(static_cast<std::uint32_t>(color), palette());
}

bool TColorEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const QString t = key->text();
    if (!t.isEmpty() && t.at(0).isPrint() && !(key->modifiers() & Qt::ControlModifier)) {
      // Returning true swallows the key. That includes '#', which comes back with the normal form;
      // pasted text does not pass this test.
      const QChar c = t.at(0);
      if (!(c.unicode() < 128 && IsHexDigit(static_cast<char>(c.unicode())))) return true;
    }
  }
  return gui::TWinControl::eventFilter(watched, event);
}

QSize TColorEdit::CalculatePreferredSize(int forWidth) const {
  return {0, gui::TWinControl::CalculatePreferredSize(forWidth).height()};
}

void TColorEdit::PlaceSidePart() {
  detail::PlaceSidePart(button_, UseRightToLeftAlignment(), 1);
}

bool TColorEdit::event(QEvent* event) {
  const bool result = gui::TWinControl::event(event);
  if (event->type() == QEvent::LayoutDirectionChange) PlaceSidePart();
  return result;
}

}  // namespace orv
