// TTimeShiftEdit: a number and a unit (seconds to years) that together form a relative time
// such as "2d", stored as the number followed by the unit's letter (s, i, h, d, w, m, y).
// A typed whole number or a chosen unit updates the value and raises OnChange; other text
// leaves the value. Optionally the tooltip shows the date the span gives from now or before
// now. The composite never takes the focus itself and has no preferred width. GUI thread.
#pragma once

#include <QLineEdit>
#include <cstdint>
#include <string>
#include <string_view>

#include "controls/id_combo_box.h"
#include "platform/gui/layout.h"

namespace orv {

enum TTimeShiftEditHint : std::int32_t {
  tseHintNone,                // no tooltip
  tseHintDateFromNowExact,    // now shifted forward by the value
  tseHintDateFromNowRounded,  // the same, moved to the start of the following unit
  tseHintDateTillNowExact,    // now shifted back by the value
  tseHintDateTillNowRounded   // the same, rounded
};

class TTimeShiftEdit : public gui::TWinControl {
 public:
  explicit TTimeShiftEdit(QWidget* parent = nullptr);

  const std::string& Value() const { return value_; }
  // The number (when it is a whole number) and the unit's letter (when it names one).
  void SetValue(std::string_view value);
  TTimeShiftEditHint HintType() const { return hintType_; }
  // tseHintNone shows no tooltip (the last one is kept for a later type); the others
  // recalculate it.
  void SetHintType(TTimeShiftEditHint value);
  // The date text the tooltip shows while HintType is not tseHintNone.
  const std::string& Hint() const { return hint_; }
  // Fourteen texts: singular and plural of each unit, in unit order.
  void SetUnitCaptions(const std::string (&captions)[14]);
  QLineEdit* Edit() const { return edit_; }
  TIDComboBox* Combo() const { return combo_; }

  // True keeps the side part on the right also when the control reads right to left.
  bool BiDiModeReverseFlip() const { return reverseFlip_; }
  void SetBiDiModeReverseFlip(bool value);

  gui::TNotifyEvent OnChange;

  QSize CalculatePreferredSize(int forWidth) const override;

 protected:
  bool event(QEvent* event) override;
  void Resize() override;

 private:
  void PlaceSidePart();
  bool reverseFlip_ = false;
  void PartChanged();
  void UpdateHint();
  void ShowHint();
  TIDComboBox* combo_;
  QLineEdit* edit_;
  std::string value_ = "0h";
  std::string hint_;
  TTimeShiftEditHint hintType_ = tseHintNone;
  int silent_ = 0;
};

}  // namespace orv
