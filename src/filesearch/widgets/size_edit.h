// TSizeEdit: a file size as a number and a unit: an optional caption on the reading-start
// side, a number edit and a unit list ("Byte", "KB", "MB", "GB", "TB", "PB"). Its value is
// the size text SizeStr ("10kb", "500") that the size filter reads. Size texts are written
// with "." as decimal separator and no grouping, whatever the locale.
//
// Every change of the number or the unit, by the user or the program, re-forms SizeStr and
// raises OnChange. GUI thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gui/layout.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace orv {

class TSizeEdit : public gui::TWinControl {
 public:
  explicit TSizeEdit(QWidget* parent = nullptr);

  const std::string& SizeStr() const { return sizeStr_; }
  void SetSizeStr(std::string_view value);
  // Bytes of SizeStr; -1 when it names none.
  std::int64_t SizeInt() const;
  void SetSizeInt(std::int64_t value);
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view value);
  int ControlSpacing() const { return controlSpacing_; }
  void SetControlSpacing(int value);
  int CaptionMinWidth() const { return captionMinWidth_; }
  void SetCaptionMinWidth(int value);

  QLineEdit* NumberEdit() const { return edit_; }
  QComboBox* UnitList() const { return units_; }
  QLabel* CaptionLabel() const { return label_; }

  gui::TNotifyEvent OnChange;

 private:
  void PartChanged();
  std::string sizeStr_;
  std::string caption_;
  int controlSpacing_ = 5;
  int captionMinWidth_ = 0;
  QComboBox* units_;
  QLineEdit* edit_;
  QLabel* label_;
};

}  // namespace orv
