#pragma once

// Shows the font name field and the font style list above the font selection dialog (with
// its Advanced button); mode "rtl" mirrors them in Arabic, "de" shows German texts.
int RunFontDialogPage(const char* mode);
