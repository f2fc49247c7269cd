/*
 * Keeps the chosen font style in style_ and the list's selection in step with it, whether the
 * style comes from the user, a number or a text. The setters all end in SetFontStyleType.
 */
#include "controls/font_style_combo_box.h"

#include "i18n/lang.h"
#include "platform/gui/canvas.h"

namespace orv {

TFontStyleComboBox::TFontStyleComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  for (const char* caption : {"Regular", "Bold", "Italic", "Bold Italic"}) addItem(QString::fromLatin1(caption));
  setCurrentIndex(0);
  // Qt emits activated only for a user's choice, so setCurrentIndex in the setters does not raise
  // OnChange. The item index is the style's ordinal.
  connect(this, &QComboBox::activated, this, [this](int index) {
    if (index < 0) return;
    style_ = static_cast<TFontStyleType>(index);
    if (OnChange) OnChange(this);
  });
}

void TFontStyleComboBox::SetFontStyleType(TFontStyleType value) {
  style_ = value;
  setCurrentIndex(static_cast<int>(value));
}

void TFontStyleComboBox::SetFontStyleTypeAsInt(std::int32_t value) {
  SetFontStyleType(value >= 1 && value <= 3 ? static_cast<TFontStyleType>(value) : fstRegular);
}

std::string TFontStyleComboBox::FontStyleTypeAsString() const {
  return FontStyleTypeToStr(style_);
}

void TFontStyleComboBox::SetFontStyleTypeAsString(std::string_view value) {
  SetFontStyleType(StrToFontStyleType(value));
}

void TFontStyleComboBoxSpr::SetLanguage() {
  // Index 3 is written below, so four items must exist.
  if (count() <= 3) return;
  setItemText(0, gui::ToQ(Lang(774)));
  setItemText(1, gui::ToQ(Lang(775)));
  setItemText(2, gui::ToQ(Lang(776)));
  setItemText(3, gui::ToQ(Lang(775) + " " + Lang(776)));
}

}  // namespace orv
