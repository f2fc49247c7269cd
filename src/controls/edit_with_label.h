// TEditWithLabel: a one-line edit with a caption label beside it. The label stands on the
// right (lpRight, left to right) or on the left, swapped for right to left; lpTop is placed
// as lpLeft. A change of the edit's text (typed, or by assistive tools) stores it in Value
// and raises OnChange; values set from code raise nothing. The edit's tool tip shows the
// value. GUI thread.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gui/layout.h"

namespace orv {

enum TEditWithLabelLabelPosition : std::int32_t { lpLeft, lpRight, lpTop };

class TEditWithLabel : public gui::TWinControl {
 public:
  explicit TEditWithLabel(QWidget* parent = nullptr);

  const std::string& Value() const { return value_; }
  void SetValue(std::string_view value);
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view caption);
  TEditWithLabelLabelPosition LabelPosition() const { return labelPosition_; }
  void SetLabelPosition(TEditWithLabelLabelPosition value);
  std::int32_t LabelMinWidth() const { return labelMinWidth_; }
  void SetLabelMinWidth(std::int32_t value);
  // Positive: the edit keeps this width at the label's side and the label takes the rest.
  std::int32_t EditMinWidth() const { return editMinWidth_; }
  void SetEditMinWidth(std::int32_t value);
  // Places the label as for the opposite reading direction.
  bool BiDiModeReverseFlip() const { return reverseFlip_; }
  void SetBiDiModeReverseFlip(bool value);

  QLabel* Label() const { return label_; }
  QLineEdit* Edit() const { return edit_; }
  // True when the label stands on the right side.
  bool LabelOnRight() const;

  gui::TNotifyEvent OnChange;

  // Height of the edit; no width of its own beyond its parts' minimum.
  QSize CalculatePreferredSize(int forWidth) const override;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void PlaceLabel();

  QLabel* label_;
  QLineEdit* edit_;
  std::string value_;
  std::string caption_ = "TEditWithLabel";
  TEditWithLabelLabelPosition labelPosition_ = lpRight;
  std::int32_t labelMinWidth_ = 0;
  std::int32_t editMinWidth_ = 0;
  bool reverseFlip_ = false;
};

}  // namespace orv
