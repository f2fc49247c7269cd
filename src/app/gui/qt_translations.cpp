#include "app/gui/qt_translations.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace orv {

QString QtLocaleNameOf(TLanguageId language) {
  if (language == kLangIdPTBR) return QStringLiteral("pt_BR");
  if (language == kLangIdZHSIMP) return QStringLiteral("zh_CN");
  if (language == kLangIdEN || language < 0 || language >= kLanguageIdCount) return {};
  return QString::fromStdString(LanguageIdToIsoCode(language));
}

bool UseQtTranslations(QTranslator& translator, TLanguageId language) {
  // Set explicitly, Qt no longer derives the direction from the installed translations.
  QGuiApplication::setLayoutDirection(Qt::LeftToRight);
  QCoreApplication::removeTranslator(&translator);
  const QString name = QtLocaleNameOf(language);
  if (name.isEmpty()) return false;
  if (!translator.load(QLocale(name), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return false;
  return QCoreApplication::installTranslator(&translator);
}

}  // namespace orv
