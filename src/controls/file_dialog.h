// Qt's own file dialog in the interface language and reading direction of the program. The
// dialog's labels and buttons come from Qt's translations, but the words the program has
// itself (the Open, Save and Cancel buttons, Back and Forward, the captions of the columns
// Name, Size and Type, the name of the file list) are the program's, also in a language Qt
// has no translation for; what Qt takes from elsewhere is set here: the window is mirrored for a right-to-left
// language, the "Type" column names a folder with the program's word, the "Size" and "Date Modified" columns write
// sizes and dates in the regional form of the interface language (the system's form for English), and the columns of
// the detail view are as wide as their captions and the texts in view. The types of files stay the desktop's
// descriptions, in the system's language.
//
// A native dialog of the desktop is left as it is (the desktop speaks its own language).
// GUI thread; call before the dialog is shown.
#pragma once

#include <QFileDialog>
#include <QString>
#include <string>

#include "i18n/languages.h"

namespace orv {

// The name of Qt's locale for an interface language ("de", "pt_BR", "zh_CN"); empty for
// English and for an id outside the languages.
QString QtLocaleName(TLanguageId language);

struct TFileDialogLook {
  bool RightToLeft = false;
  // The "Type" of a folder ("Folder" in the interface language); empty keeps Qt's.
  std::string Folder;
  // Qt's locale name of the interface language (QtLocaleName); empty keeps the system's dates.
  QString LocaleName;
  // The program's words; an empty one keeps Qt's.
  std::string Open, Save, Cancel, Back, Forward, Name, Size, Type, Files;
};

void PrepareFileDialog(QFileDialog& dialog, const TFileDialogLook& look);
// The look for the interface language now loaded (its words from the text table), with its
// word for a folder.
TFileDialogLook FileDialogLookOf(TLanguageId language, const std::string& folder);

}  // namespace orv
