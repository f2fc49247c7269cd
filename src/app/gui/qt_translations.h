// Qt's own texts (the file dialogs' labels and buttons, standard buttons, the context menus
// of edit fields) in the interface language: the translations of Qt that the distribution
// installs (qt6-translations-l10n on Debian), where it has the language; English otherwise.
//
// Qt would take the text direction of a right-to-left translation for the whole application;
// the program mirrors its windows itself, so the application's direction stays left to right.
// GUI thread; a QApplication must exist.
#pragma once

#include <QTranslator>

#include "i18n/languages.h"

namespace orv {

// The name of Qt's locale for an interface language ("de", "pt_BR", "zh_CN"); empty for
// English and for an id outside the languages.
QString QtLocaleNameOf(TLanguageId language);

// Loads Qt's translations for the language into the translator and installs it, or
// removes it when Qt has none for the language (English included). True when installed.
bool UseQtTranslations(QTranslator& translator, TLanguageId language);

}  // namespace orv
