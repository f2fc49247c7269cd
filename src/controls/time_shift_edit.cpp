/*
 * Joins a line edit and a unit combo box into one span text such as "2d", kept in value_, and can
 * explain it as a date in the tooltip. Typing and choosing both end in PartChanged, which rebuilds
 * value_, refreshes the hint and raises OnChange, while SetValue writes the two parts and then
 * value_ itself. silent_ holds back the edit's change signal, not the combo's. Resize pins the
 * combo to a share of the width through equal minimum and maximum constraints, and the edit fills
 * the rest.
 */
#include "controls/time_shift_edit.h"

#include <QDateTime>
#include <QEvent>
#include <QLocale>

#include "controls/date_time_edit.h"
#include "controls/detail/side_part.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "platform/gui/canvas.h"
#include "textproc/case_modes.h"

namespace orv {

namespace {

struct TUnit {
  const char* strId;
  const char* caption;
};
// The order is that of the combo's items, which SetUnitCaptions addresses by the same indexes 0 to
// 6. The letter becomes the last character of the value: "i" is minutes, "m" months.
constexpr TUnit kUnits[] = {{"s", "Seconds"}, {"i", "Minutes"}, {"h", "Hours"}, {"d", "Days"},
                            {"w", "Weeks"},   {"m", "Months"},  {"y", "Years"}};

// The system's short date and long time; the time is left out at midnight.
std::string DateTimeToStr(TDateTime value) {
  const TDateTimeParts p = DecodeDateTime(value);
  const QDate date(p.Year, p.Month, p.Day);
  const QLocale system = QLocale::system();
  std::string text = gui::FromQ(system.toString(date, QLocale::ShortFormat));
  if (p.Hour != 0 || p.Minute != 0 || p.Second != 0)
    text += " " + gui::FromQ(system.toString(QTime(p.Hour, p.Minute, p.Second), gui::ToQ(SystemLongTimeFormat())));
  return text;
}

}  // namespace

TTimeShiftEdit::TTimeShiftEdit(QWidget* parent) : gui::TWinControl(parent) {
  setFocusPolicy(Qt::NoFocus);
  combo_ = new TIDComboBox(this);
  gui::Props(combo_).SetAlign(gui::TAlign::alRight);
  gui::Props(combo_).SetSpacingLeft(3);
  combo_->SetAllowEditing(false);
  gui::Props(combo_).SetAutoSize(true);
  edit_ = new QLineEdit(this);
  gui::Props(edit_).SetAlign(gui::TAlign::alClient);
  setFocusProxy(edit_);
  combo_->BeginUpdate();
  for (int i = 0; i < 7; ++i) combo_->AddItem(kUnits[i].caption, kUnits[i].strId, i);
  combo_->EndUpdate();
  combo_->OnChange = [this](QObject*) { PartChanged(); };
  connect(edit_, &QLineEdit::textChanged, this, [this](const QString&) {
    if (silent_ == 0) PartChanged();
  });
  // Setting the first text raises textChanged; the counter keeps that from reaching PartChanged
  // during construction.
  ++silent_;
  SetValue("0h");
  --silent_;
  resize(100, height());
  SetAutoSize(true);
}

void TTimeShiftEdit::SetValue(std::string_view value) {
  // A number and a unit need at least two characters; shorter text changes nothing. "15d" splits
  // into "15" and "d".
  if (value.size() < 2) return;
  const std::string_view number = value.substr(0, value.size() - 1);
  // The unit first, so that the edit's change (raised when the number differs) reports
  // the new value whole.
  combo_->SetSelectedStrId(value.substr(value.size() - 1));
  if (IsInt64Str(number)) edit_->setText(gui::ToQ(number));
  // Built from what the two parts show now, not from the argument, so a rejected number leaves the
  // former one in value_.
  value_ = gui::FromQ(edit_->text()) + combo_->SelectedStrId();
  UpdateHint();
}

void TTimeShiftEdit::PartChanged() {
  const std::string t = gui::FromQ(edit_->text());
  // While the edit holds no whole number, value_ and the hint stay at the last good entry and
  // OnChange is not raised.
  if (!IsIntegerStr(t)) return;
  value_ = t + combo_->SelectedStrId();
  UpdateHint();
  if (OnChange) OnChange(this);
}

void TTimeShiftEdit::SetHintType(TTimeShiftEditHint value) {
  if (value == hintType_) return;
  hintType_ = value;
  UpdateHint();
}

void TTimeShiftEdit::UpdateHint() {
  if (hintType_ != tseHintNone) {
    const bool rounded = hintType_ == tseHintDateFromNowRounded || hintType_ == tseHintDateTillNowRounded;
    const bool back = hintType_ == tseHintDateTillNowExact || hintType_ == tseHintDateTillNowRounded;
    TDateTime result = 0;
    // Counting back is done by a minus in front: "2d" is shifted as "-2d".
    const std::string text = back ? "-" + value_ : value_;
    hint_ = TryShiftDateTime(text, Now(), rounded, result) ? DateTimeToStr(result) : std::string();
  }
  ShowHint();
}

void TTimeShiftEdit::ShowHint() {
  const QString shown = hintType_ == tseHintNone ? QString() : gui::ToQ(hint_);
  setToolTip(shown);
  edit_->setToolTip(shown);
  combo_->setToolTip(shown);
}

void TTimeShiftEdit::SetUnitCaptions(const std::string (&captions)[14]) {
  // Unit i takes texts 2i and 2i + 1, so hours (i = 2) read captions[4] and captions[5].
  for (int i = 0; i < 7; ++i) combo_->SetItemText(i, CombineSingularPlural(captions[2 * i], captions[2 * i + 1]));
}

void TTimeShiftEdit::Resize() {
  const int w = width();
  // The division comes first and rounds down: a width of 100 gives the combo 66, a width of 200
  // gives it 100.
  const int comboWidth = w <= 150 ? (w / 3) * 2 : w / 2;
  const gui::TSizeConstraints& c = gui::Props(combo_).Constraints();
  // Constraints are set and the parts realigned just when the combo's width really changes, which
  // spares needless layout passes.
  if (c.MinWidth != comboWidth || c.MaxWidth != comboWidth) {
    gui::TSizeConstraints fixed = c;
    fixed.MinWidth = fixed.MaxWidth = comboWidth;
    gui::Props(combo_).SetConstraints(fixed);
    AlignControls();
  }
  gui::TWinControl::Resize();
}

QSize TTimeShiftEdit::CalculatePreferredSize(int forWidth) const {
  return {0, gui::TWinControl::CalculatePreferredSize(forWidth).height()};
}

void TTimeShiftEdit::PlaceSidePart() {
  detail::PlaceSidePart(combo_, UseRightToLeftAlignment() && !reverseFlip_, 3);
}

bool TTimeShiftEdit::event(QEvent* event) {
  const bool result = gui::TWinControl::event(event);
  if (event->type() == QEvent::LayoutDirectionChange) PlaceSidePart();
  return result;
}

void TTimeShiftEdit::SetBiDiModeReverseFlip(bool value) {
  if (value == reverseFlip_) return;
  reverseFlip_ = value;
  PlaceSidePart();
}

}  // namespace orv
