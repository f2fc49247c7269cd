// TDateRangeEdit: edits one date-filter text. A mode list (all dates, fixed periods, before,
// after or between dates, older or younger than a span, a relative period, date
// components) and the inputs the mode needs; Value composes the text from them and parses
// it back. A filter text the inputs cannot show ("last-2-weeks", "2019", ...) is kept as it
// is: the mode list shows "Custom" with the text in an edit, and Value returns it unchanged.
//
// OnChange fires on every change of an input and after every SetValue. Captions come from
// the interface text table when the editor is made. GUI thread.
#pragma once

#include <string>
#include <string_view>

#include "platform/gui/layout.h"

class QCheckBox;
class QLineEdit;

namespace orv {

class TIDComboBox;
class TDateTimeEdit;
class TTimeShiftEdit;

class TDateRangeEdit : public gui::TWinControl {
 public:
  explicit TDateRangeEdit(QWidget* parent = nullptr);

  std::string Value() const;
  void SetValue(std::string_view value);

  TIDComboBox* ModeList() const { return mode_; }
  TDateTimeEdit* FromDate() const { return from_; }
  TDateTimeEdit* ToDate() const { return to_; }
  TTimeShiftEdit* OlderThan() const { return older_; }
  TTimeShiftEdit* YoungerThan() const { return younger_; }
  QCheckBox* RoundBox() const { return round_; }
  QLineEdit* ComponentEdit() const { return components_; }
  QLineEdit* KeptEdit() const { return kept_; }

  gui::TNotifyEvent OnChange;

 private:
  void UpdateVisibility();
  void Changed();
  TIDComboBox* mode_;
  TDateTimeEdit* from_;
  TDateTimeEdit* to_;
  TTimeShiftEdit* older_;
  TTimeShiftEdit* younger_;
  QCheckBox* round_;
  QLineEdit* components_;
  QLineEdit* kept_;
  int quiet_ = 0;
};

}  // namespace orv
