#include "app/gui/gui_entry.h"

#include <QApplication>

#include "app/gui/main_window.h"
#include "app/gui/splash_screen.h"
#include "app/main_entry.h"
#include "i18n/lang.h"
#include "i18n/program_texts.h"
#include "textfiles/detail/file_io.h"

namespace orv {

void InstallGuiEntry() noexcept {
  SetGuiEntry(&RunGui);
}

int RunGui(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orvalis"));
  textfiles::detail::InstallTemporaryCleanup();
  InitProgramTexts();
  LoadLanguage(kLangIdEN);
  TStrArray parameters;
  for (int i = 1; i < argc; ++i) parameters.emplace_back(argv[i]);
  TMainWindow window;
  window.OnStartSettingsLoaded = [&window] { (void)ShowSplash(window); };
  window.Start(parameters);
  window.show();
  // Above the window that was just shown, also where no window manager keeps it on top.
  if (TSplashScreen* splash = CurrentSplashScreen()) splash->raise();
  return QApplication::exec();
}

}  // namespace orv
