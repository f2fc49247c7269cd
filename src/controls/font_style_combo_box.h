// TFontStyleComboBox: a drop-down list (no typing) of the four font styles "Regular",
// "Bold", "Italic", "Bold Italic", in the order of TFontStyleType. Setting a style selects
// its item without raising OnChange; choosing an item raises it. TFontStyleComboBoxSpr
// takes the item captions from Lang.
//
// GUI thread.
#pragma once

#include <QComboBox>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/enums.h"
#include "platform/gui/layout.h"

namespace orv {

class TFontStyleComboBox : public QComboBox {
 public:
  explicit TFontStyleComboBox(QWidget* parent = nullptr);

  TFontStyleType FontStyleType() const noexcept { return style_; }
  void SetFontStyleType(TFontStyleType value);
  // The ordinal; setting takes 1 to 3 as that style and any other number as regular.
  std::int32_t FontStyleTypeAsInt() const noexcept { return static_cast<std::int32_t>(style_); }
  void SetFontStyleTypeAsInt(std::int32_t value);
  // "regular", "bold", "italic", "bold-italic"; any other text sets regular.
  std::string FontStyleTypeAsString() const;
  void SetFontStyleTypeAsString(std::string_view value);

  gui::TNotifyEvent OnChange;

 private:
  TFontStyleType style_ = fstRegular;
};

class TFontStyleComboBoxSpr : public TFontStyleComboBox {
 public:
  using TFontStyleComboBox::TFontStyleComboBox;
  // Texts 774 "Regular", 775 "Bold", 776 "Italic" and 775 + " " + 776.
  void SetLanguage();
};

}  // namespace orv
