/*
 * Swaps Qt's own texts to another language: the translator is taken out first, so an empty name or
 * a failed load leaves it uninstalled and returns false.
 */
#include "app/gui/qt_translations.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>

#include "controls/file_dialog.h"

namespace orv {

QString QtLocaleNameOf(TLanguageId language) {
  return QtLocaleName(language);
}

bool UseQtTranslations(QTranslator& translator, TLanguageId language) {
  // Set explicitly, Qt no longer derives the direction from the installed translations.
  QGuiApplication::setLayoutDirection(Qt::LeftToRight);
  QCoreApplication::removeTranslator(&translator);
  const QString name = QtLocaleNameOf(language);
  // An empty name must stop here, since QLocale would turn it into the C locale.
  if (name.isEmpty()) return false;
  if (!translator.load(QLocale(name), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return false;
  return QCoreApplication::installTranslator(&translator);
}

}  // namespace orv
