// The controls of the font settings items, for the settings window's control factory:
// kind 18, a font name field (TFontNameEditSpr), whose value is the font name; kind 19, a
// font style list (TFontStyleComboBoxSpr), whose value is "regular", "bold", "italic" or
// "bold-italic". The factory makes the control only; the caption label is the window's.
// GUI thread.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace orv {

inline constexpr std::int32_t kSettingsKindFontName = 18;
inline constexpr std::int32_t kSettingsKindFontStyle = 19;

// The new value after the user changed the control: its text and its number (a font
// style's ordinal; a font name's whole number when it is one, else 0).
using TFontSettingChange = std::function<void(const std::string& text, std::int64_t number)>;

// The control of a settings item of kind 18 or 19 in parent, showing value (captions from
// Lang); null for any other kind. onChange is called for the user's changes only.
QWidget* CreateFontSettingControl(std::int32_t kind, QWidget* parent, std::string_view value,
                                  TFontSettingChange onChange);

// Shows a stored value in a control made above, without calling its onChange. An unknown
// style text shows "regular".
void SetFontSettingValue(QWidget* control, std::string_view value);

// The control's value text ("" for a widget not made above).
std::string FontSettingValue(const QWidget* control);

// Captions again after a language change (the style list's items).
void SetFontSettingLanguage(QWidget* control);

}  // namespace orv
