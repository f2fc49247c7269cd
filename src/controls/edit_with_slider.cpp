/*
 * Keeps one integer in step between a text field and a slider. A change on either side stores the
 * number, writes it to the other side and raises OnChange. The shared busy_ flag is set meanwhile,
 * so the signal echoed by the other side stops at its handler's first line. Setters called from
 * code borrow the same flag to stay silent.
 */
#include "controls/edit_with_slider.h"

#include <QKeyEvent>
#include <algorithm>
#include <cstdlib>

#include "core/numbers.h"
#include "platform/gui/canvas.h"

namespace orv {

TEditWithSlider::TEditWithSlider(QWidget* parent) : gui::TWinControl(parent) {
  setFocusPolicy(Qt::NoFocus);
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setRange(0, 10);
  slider_->setPageStep(2);
  slider_->setTickPosition(QSlider::NoTicks);
  gui::Props(slider_).SetAlign(gui::TAlign::alRight);
  gui::Props(slider_).SetSpacingLeft(7);
  gui::Props(slider_).SetSpacingBottom(1);
  gui::Props(slider_).SetAutoSize(true);
  edit_ = new QLineEdit(QStringLiteral("0"), this);
  gui::Props(edit_).SetAlign(gui::TAlign::alClient);
  edit_->installEventFilter(this);
  setFocusProxy(edit_);
  connect(slider_, &QSlider::valueChanged, this, [this](int position) {
    if (busy_) return;
    busy_ = true;
    value_ = position;
    edit_->setText(QString::number(position));
    if (OnChange) OnChange(this);
    busy_ = false;
  });
  connect(edit_, &QLineEdit::textChanged, this, [this](const QString&) { EditChanged(); });
  connect(edit_, &QLineEdit::editingFinished, this, [this] { EditingDone(); });
  resize(140, height());
  SetAutoSize(true);
}

void TEditWithSlider::EditChanged() {
  if (busy_) return;
  std::int32_t v = 0;
  // Text that is no number yet, such as an empty field, leaves value_ and the slider at the last
  // good number.
  if (!TryStrToIntStrict(gui::FromQ(edit_->text()), v)) return;
  busy_ = true;
  value_ = v;
  // With the range 0..10, typing 25 stores 25 while QSlider stops at 10. Without busy_ that 10
  // would come back through valueChanged and overwrite the number being typed.
  slider_->setValue(v);
  if (OnChange) OnChange(this);
  busy_ = false;
}

void TEditWithSlider::EditingDone() {
  // A typed 25 in 0..10 becomes 10 here and raises a second OnChange. std::clamp needs min_ <=
  // max_.
  const std::int32_t clamped = std::clamp(value_, min_, max_);
  if (clamped == value_) return;
  busy_ = true;
  value_ = clamped;
  edit_->setText(QString::number(clamped));
  slider_->setValue(clamped);
  if (OnChange) OnChange(this);
  busy_ = false;
}

void TEditWithSlider::SetEditTextSilently(std::int32_t value) {
  busy_ = true;
  edit_->setText(QString::number(value));
  busy_ = false;
}

void TEditWithSlider::SetSliderSilently(std::int32_t value) {
  busy_ = true;
  slider_->setValue(value);
  busy_ = false;
}

void TEditWithSlider::SetValue(std::int32_t value) {
  if (value == value_) return;
  value_ = value;
  SetEditTextSilently(value);
  SetSliderSilently(value);
}

void TEditWithSlider::UpdatePageSize() {
  // Adds the magnitudes of both ends, not the width of the range: -50..50 gives 100 and step 10,
  // 0..60 gives step 5, 0..10 gives step 2. In 64 bits because the magnitude of the smallest int32
  // does not fit in 32.
  const std::int64_t s = std::llabs(static_cast<std::int64_t>(min_)) + std::llabs(static_cast<std::int64_t>(max_));
  slider_->setPageStep(s >= 100 ? 10 : s >= 50 ? 5 : 2);
}

void TEditWithSlider::SetMin(std::int32_t value) {
  if (value == min_) return;
  min_ = value;
  busy_ = true;
  // QSlider may move its position to stay in the new range. busy_ keeps that move out of value_
  // and the text, so SetMin(5) at value 0 leaves value_ at 0.
  slider_->setMinimum(value);
  busy_ = false;
  UpdatePageSize();
}

void TEditWithSlider::SetMax(std::int32_t value) {
  if (value == max_) return;
  max_ = value;
  busy_ = true;
  slider_->setMaximum(value);
  busy_ = false;
  UpdatePageSize();
}

void TEditWithSlider::SetEditMinWidth(std::int32_t value) {
  if (value == editMinWidth_) return;
  editMinWidth_ = value;
  gui::TSizeConstraints c = gui::Props(edit_).Constraints();
  c.MinWidth = value;
  if (value > 0) {
    // The edit at the left, exactly that wide and as high as its text; the slider fills.
    c.MaxWidth = value;
    gui::Props(edit_).SetConstraints(c);
    gui::Props(edit_).SetAutoSize(true);
    gui::Props(edit_).SetAlign(gui::TAlign::alLeft);
    gui::Props(slider_).SetAutoSize(false);
    gui::Props(slider_).SetAlign(gui::TAlign::alClient);
  } else {
    gui::Props(edit_).SetConstraints(c);
  }
}

void TEditWithSlider::SetSliderMinWidth(std::int32_t value) { gui::Props(slider_).SetMinWidth(value); }

bool TEditWithSlider::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const QString t = key->text();
    // Keys without printable text (arrows, Backspace, Return) and Ctrl shortcuts pass on to the
    // edit.
    if (!t.isEmpty() && t.at(0).isPrint() && !(key->modifiers() & Qt::ControlModifier)) {
      const QChar c = t.at(0);
      if (!(c >= u'0' && c <= u'9')) return true;  // digits only; a sign comes by pasting
    }
  }
  return gui::TWinControl::eventFilter(watched, event);
}

QSize TEditWithSlider::CalculatePreferredSize(int forWidth) const {
  return {0, gui::TWinControl::CalculatePreferredSize(forWidth).height()};
}

}  // namespace orv
