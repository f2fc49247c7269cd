/*
 * Makes the control for a font setting by its kind, then reads and writes its value as text
 * through a plain QWidget pointer. The later functions find the control's type with dynamic_cast,
 * so a widget of another type is left unchanged and reads as an empty text.
 */
#include "controls/font_setting_controls.h"

#include <QSignalBlocker>

#include "controls/font_name_edit.h"
#include "controls/font_style_combo_box.h"
#include "core/numbers.h"

namespace orv {

QWidget* CreateFontSettingControl(std::int32_t kind, QWidget* parent, std::string_view value,
                                  TFontSettingChange onChange) {
  if (kind == kSettingsKindFontName) {
    auto* edit = new TFontNameEditSpr(parent);
    // Set before OnChange is assigned, so the first value is not reported as a change.
    edit->SetFontName(value);
    edit->OnChange = [edit, onChange](QObject*) {
      std::int64_t number = 0;
      // A name that is a whole number reports it as well: "12" gives 12, "Arial" gives 0.
      if (onChange) onChange(edit->FontName(), TryStrToInt64Strict(edit->FontName(), number) ? number : 0);
    };
    return edit;
  }
  if (kind == kSettingsKindFontStyle) {
    auto* combo = new TFontStyleComboBoxSpr(parent);
    combo->SetLanguage();
    combo->SetFontStyleTypeAsString(value);
    combo->OnChange = [combo, onChange](QObject*) {
      if (onChange) onChange(combo->FontStyleTypeAsString(), combo->FontStyleTypeAsInt());
    };
    return combo;
  }
  return nullptr;
}

void SetFontSettingValue(QWidget* control, std::string_view value) {
  if (auto* edit = dynamic_cast<TFontNameEditSpr*>(control)) {
    // The edit reports every change of its text; a stored value is no user's change.
    const QSignalBlocker quiet(edit->Edit());
    edit->SetFontName(value);
  } else if (auto* combo = dynamic_cast<TFontStyleComboBox*>(control)) {
    // Needs no blocker: the list reports activated items only, and setting the index activates
    // none.
    combo->SetFontStyleTypeAsString(value);
  }
}

std::string FontSettingValue(const QWidget* control) {
  if (const auto* edit = dynamic_cast<const TFontNameEditSpr*>(control)) return edit->FontName();
  if (const auto* combo = dynamic_cast<const TFontStyleComboBox*>(control)) return combo->FontStyleTypeAsString();
  return {};
}

void SetFontSettingLanguage(QWidget* control) {
  if (auto* combo = dynamic_cast<TFontStyleComboBoxSpr*>(control)) combo->SetLanguage();
}

}  // namespace orv
