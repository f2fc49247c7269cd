// TEditWithSlider: an integer edit beside a slider; typing moves the slider, moving the
// slider rewrites the number. A typed number outside Min..Max is taken while typing (the
// slider shows its clamped end) and clamped into the range when the edit is finished, so
// the value the owner keeps is always in range. Values set from code raise no event. The
// composite never takes the focus itself and has no preferred width. GUI thread.
#pragma once

#include <QLineEdit>
#include <QSlider>
#include <cstdint>

#include "platform/gui/layout.h"

namespace orv {

class TEditWithSlider : public gui::TWinControl {
 public:
  explicit TEditWithSlider(QWidget* parent = nullptr);

  std::int32_t Value() const { return value_; }
  void SetValue(std::int32_t value);
  std::int32_t Min() const { return min_; }
  std::int32_t Max() const { return max_; }
  void SetMin(std::int32_t value);
  void SetMax(std::int32_t value);
  std::int32_t EditMinWidth() const { return editMinWidth_; }
  // Above 0: the edit at the left at that width, the slider filling the rest.
  void SetEditMinWidth(std::int32_t value);
  void SetSliderMinWidth(std::int32_t value);
  QLineEdit* Edit() const { return edit_; }
  QSlider* Slider() const { return slider_; }

  gui::TNotifyEvent OnChange;

  QSize CalculatePreferredSize(int forWidth) const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UpdatePageSize();
  void SetEditTextSilently(std::int32_t value);
  void SetSliderSilently(std::int32_t value);
  void EditChanged();
  void EditingDone();
  QLineEdit* edit_;
  QSlider* slider_;
  std::int32_t value_ = 0;
  std::int32_t min_ = 0;
  std::int32_t max_ = 10;
  std::int32_t editMinWidth_ = 0;
  bool busy_ = false;
};

}  // namespace orv
