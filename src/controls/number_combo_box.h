// TNumberComboBox: a whole number chosen from a list ValueMin, ValueMin + ValueInterval, ...
// up to ValueMax, optionally typed. A typed whole number becomes the value as it stands
// (bounds and list are not applied); values set from code must be listed. An interval
// below 1 is refused. Changes raise OnChange only. GUI thread.
#pragma once

#include <QComboBox>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gui/layout.h"

namespace orv {

class TNumberComboBox : public QComboBox {
 public:
  explicit TNumberComboBox(QWidget* parent = nullptr);

  std::int32_t Value() const { return value_; }
  // Selects the listed entry of the value; a value outside the bounds or not listed
  // changes nothing.
  void SetValue(std::int32_t value);
  std::string ValueAsString() const { return std::to_string(value_); }
  void SetValueAsString(std::string_view text);
  std::int32_t ValueMin() const { return min_; }
  std::int32_t ValueMax() const { return max_; }
  std::int32_t ValueInterval() const { return interval_; }
  // Refill the list (the selection is not restored).
  void SetValueMin(std::int32_t value);
  void SetValueMax(std::int32_t value);
  void SetValueInterval(std::int32_t value);
  // All three at once, whatever the present bounds (a minimum above the present maximum is
  // not refused); a minimum above the maximum or an interval below 1 changes nothing.
  void SetRange(std::int32_t minimum, std::int32_t maximum, std::int32_t interval);
  bool AllowEditing() const { return allowEditing_; }
  void SetAllowEditing(bool value);

  gui::TNotifyEvent OnChange;

 private:
  void FillItems();
  std::int32_t value_ = 0;
  std::int32_t interval_ = 1;
  std::int32_t max_ = 10;
  std::int32_t min_ = 0;
  bool allowEditing_ = false;
  int silent_ = 0;
};

}  // namespace orv
