/*
 * Ties the button of a text field to the font dialog, which starts at the field's name and
 * replaces it only when accepted.
 */
#include "controls/font_name_edit.h"

#include "controls/font_select_dialog.h"

namespace orv {

TFontNameEditSpr::TFontNameEditSpr(QWidget* parent) : TEditWithButton(parent) {
  OnButtonClick = [this](QObject*) { (void)ChooseFont(); };
}

bool TFontNameEditSpr::ChooseFont() {
  TFontSelectDialogSpr dialog(true);
  dialog.InitialFont = FontName();
  dialog.BiDiMode = UseRightToLeftAlignment() ? Qt::RightToLeft : Qt::LeftToRight;
  if (!dialog.Execute()) return false;
  SetFontName(dialog.InitialFont);
  return true;
}

}  // namespace orv
