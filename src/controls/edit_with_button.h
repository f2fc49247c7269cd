// TEditWithButton: a text edit with a small "..." button at its end; the owner decides what
// the button does (OnButtonClick). The value shows in full as the edit's tooltip. Writing
// a new Value raises OnChange (through the edit), as a typed change does. The composite
// never takes the focus itself and has no preferred width. Mirroring puts the button on
// the left. GUI thread.
#pragma once

#include <QLineEdit>
#include <QToolButton>
#include <string>
#include <string_view>

#include "platform/gui/layout.h"

namespace orv {

class TEditWithButton : public gui::TWinControl {
 public:
  explicit TEditWithButton(QWidget* parent = nullptr);

  const std::string& Value() const { return value_; }
  void SetValue(std::string_view value);
  QLineEdit* Edit() const { return edit_; }
  QToolButton* Button() const { return button_; }

  // True keeps the side part on the right also when the control reads right to left.
  bool BiDiModeReverseFlip() const { return reverseFlip_; }
  void SetBiDiModeReverseFlip(bool value);

  gui::TNotifyEvent OnChange;
  gui::TNotifyEvent OnButtonClick;

  QSize CalculatePreferredSize(int forWidth) const override;

 protected:
  bool event(QEvent* event) override;

 private:
  void PlaceSidePart();
  bool reverseFlip_ = false;
  QLineEdit* edit_;
  QToolButton* button_;
  std::string value_;
};

}  // namespace orv
