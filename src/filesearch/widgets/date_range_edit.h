// TDateRangeEdit: edits one date-filter text. A mode list (all dates, fixed periods, before,
// after or between dates, older or younger than a span, a relative period, date
// components) and the inputs the mode needs; Value composes the text from them and parses
// it back. A filter text the inputs cannot show ("last-2-weeks", "2019", ...) is kept as it
// is: the mode list shows "Custom" with the text in an edit, and Value returns it unchanged.
//
// Date components are six editable lists (year, month, day, hour, minute, second; first item
// "All") and a custom edit: the lists give "y=2024:m=1-6" for what they show, the custom edit
// follows after "|".
//
// OnChange fires on every change of an input and after every SetValue. Captions come from
// the interface text table when the editor is made. The editor itself takes no focus: setting
// the focus on it puts it on the mode list, and hasFocus tells whether the mode list has it.
// GUI thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates.h"
#include "platform/gui/layout.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace orv {

class TIDComboBox;
class TDateTimeEdit;
class TTimeShiftEdit;

class TDateRangeEdit : public gui::TWinControl {
 public:
  // clock gives "now" for the first dates, the lists' years and the days of the fixed
  // periods in the mode list's hint (orv::Now when none; tests fix the day).
  explicit TDateRangeEdit(QWidget* parent = nullptr, TDateTime (*clock)() = nullptr);

  std::string Value() const;
  void SetValue(std::string_view value);
  // What a screen reader hears for the mode list ("Date Created") and, after it, for the two
  // date edits ("Date Created - After Date"); without a caption the edits are named by
  // their roles alone.
  void SetCaption(std::string_view caption);

  TIDComboBox* ModeList() const { return mode_; }
  TDateTimeEdit* FromDate() const { return from_; }
  TDateTimeEdit* ToDate() const { return to_; }
  TTimeShiftEdit* OlderThan() const { return older_; }
  TTimeShiftEdit* YoungerThan() const { return younger_; }
  // The label of the older-than (younger-than: false) row, shown for a period only.
  QWidget* SpanLabel(bool older) const { return older ? olderLabel_ : youngerLabel_; }
  QCheckBox* RoundBox() const { return round_; }
  // The custom edit of the component search.
  QLineEdit* ComponentEdit() const { return components_; }
  // The component lists: 0 year, 1 month, 2 day, 3 hour, 4 minute, 5 second.
  QComboBox* ComponentList(int index) const { return lists_[static_cast<std::size_t>(index)]; }
  QWidget* ComponentPanel() const { return componentPanel_; }
  QLineEdit* KeptEdit() const { return kept_; }

  gui::TNotifyEvent OnChange;

  // The gap above every inner part (the date edits, the span rows, the round box, the
  // component rows), 6 pixels at first; a change moves the parts at once.
  std::int32_t InnerSpacing() const noexcept { return innerSpacing_; }
  void SetInnerSpacing(std::int32_t value);

 private:
  // Aligns a part to the top with the inner gap above it.
  template <class T>
  T* Top(T* widget);
  // Gives a part the inner gap above it (again after SetInnerSpacing).
  void Spaced(QWidget* part);
  void UpdateVisibility();
  void Changed();
  // The round box shows, captioned with the units of the spans, when they can be rounded.
  void ApplyRoundRule();
  // The mode list's hint: the days of a fixed period, the dates of the spans.
  void UpdateModeHint();
  std::string ComponentText() const;
  void SetComponentText(const std::string& text);
  TIDComboBox* mode_;
  TDateTimeEdit* from_;
  TDateTimeEdit* to_;
  TTimeShiftEdit* older_ = nullptr;
  TTimeShiftEdit* younger_ = nullptr;
  QWidget* olderRow_ = nullptr;
  QWidget* youngerRow_ = nullptr;
  QWidget* olderLabel_ = nullptr;
  QWidget* youngerLabel_ = nullptr;
  QCheckBox* round_;
  QLineEdit* components_;
  std::array<QComboBox*, 6> lists_{};
  QWidget* componentPanel_;
  QLineEdit* kept_;
  int quiet_ = 0;
  std::int32_t innerSpacing_ = 6;
  std::vector<QWidget*> spaced_;
  TDateTime (*clock_)();
};

}  // namespace orv
