// TFontNameEditSpr: a font name field, an edit with a "..." button that opens the font
// selection dialog (with its Advanced button) at the current name; the font chosen with OK
// becomes the name. The name shows in full as the edit's tooltip. Typing, and setting a new
// name, raise OnChange (TEditWithButton). GUI thread.
#pragma once

#include <string>
#include <string_view>

#include "controls/edit_with_button.h"

namespace orv {

class TFontNameEditSpr : public TEditWithButton {
 public:
  explicit TFontNameEditSpr(QWidget* parent = nullptr);

  const std::string& FontName() const { return Value(); }
  void SetFontName(std::string_view value) { SetValue(value); }

  // Opens the dialog as the button does; true when a font was taken with OK.
  bool ChooseFont();
};

}  // namespace orv
