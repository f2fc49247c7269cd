/*
 * Shows a small window with a font name field and a style list, then runs the font selection
 * dialog and returns 0 or 1 from its result. The dialog takes its initial font from the name
 * field, so the field is filled first.
 */
#include "font_dialog_page.h"

#include <cstring>

#include "controls/font_name_edit.h"
#include "controls/font_select_dialog.h"
#include "controls/font_style_combo_box.h"
#include "i18n/lang.h"
#include "i18n/languages.h"
#include "platform/gui/layout.h"

int RunFontDialogPage(const char* mode) {
  const bool rtl = std::strcmp(mode, "rtl") == 0;
  orv::LoadLanguage(rtl ? orv::kLangIdAR : std::strcmp(mode, "de") == 0 ? orv::kLangIdDE : orv::kLangIdEN);
  orv::gui::TWinControl window;
  window.setWindowTitle("Font controls");
  window.resize(420, 120);
  auto* name = new orv::TFontNameEditSpr(&window);
  name->SetFontName("DejaVu Serif");
  orv::gui::Props(name).SetAlign(orv::gui::TAlign::alTop);
  orv::gui::Props(name).SetSpacingAround(10);
  auto* style = new orv::TFontStyleComboBoxSpr(&window);
  style->SetLanguage();
  style->SetFontStyleType(orv::fstBoldItalic);
  orv::gui::Props(style).SetAlign(orv::gui::TAlign::alTop);
  orv::gui::Props(style).SetSpacingAround(10);
  // Comes after both controls have been added, so that both are there to be flipped.
  if (rtl) window.FlipChildren(true);
  window.move(20, 20);
  window.show();
  orv::TFontSelectDialogSpr dialog(true);
  dialog.InitialFont = name->FontName();
  // The dialog is not a child of the window, so it needs its direction set separately.
  dialog.BiDiMode = rtl ? Qt::RightToLeft : Qt::LeftToRight;
  return dialog.Execute() ? 0 : 1;
}
