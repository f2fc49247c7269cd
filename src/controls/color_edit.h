// TColorEdit: a hexadecimal colour edit ("#RRGGBB") whose background shows the colour,
// with a "..." button that opens the colour dialog. The colour is the GUI layer's value
// (red in the lowest byte); a system colour (high byte 0x80) is painted as the system's. A typed valid colour is
// rewritten in the normal form and raises OnChange, and so does another colour picked in the dialog; values set
// from code raise nothing. The composite never takes the focus itself and has no preferred width. GUI thread.
#pragma once

#include <QLineEdit>
#include <QToolButton>
#include <functional>
#include <string>
#include <string_view>

#include "platform/gui/layout.h"
#include "textproc/colors.h"

namespace orv {

// "RRGGBB" or "#RRGGBB" in hexadecimal digits of either case.
bool IsValidColorText(std::string_view text);

class TColorEdit : public gui::TWinControl {
 public:
  explicit TColorEdit(QWidget* parent = nullptr);

  TColor ColorAsTColor() const { return color_; }
  void SetColorAsTColor(TColor value);
  std::string ColorAsHexColor() const { return ColorToHexStr(color_); }
  // Trimmed; an invalid text changes nothing.
  void SetColorAsHexColor(std::string_view text);
  QLineEdit* Edit() const { return edit_; }
  QToolButton* Button() const { return button_; }

  gui::TNotifyEvent OnChange;
  // Shows the colour dialog; tests replace it. Returns false when cancelled.
  std::function<bool(TColor& color)> ExecuteColorDialog;

  QSize CalculatePreferredSize(int forWidth) const override;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PlaceSidePart();
  void EditChanged();
  QColor Shown(TColor color) const;
  QLineEdit* edit_;
  QToolButton* button_;
  TColor color_ = 0xFFFFFF;
  bool takeOver_ = true;
};

}  // namespace orv
