#include "app/gui/gui_entry.h"

#include <QApplication>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/gui/instance_manager.h"
#include "app/gui/main_window.h"
#include "app/gui/splash_screen.h"
#include "app/main_entry.h"
#include "app/main_setup.h"
#include "app/prog_obj.h"
#include "i18n/lang.h"
#include "i18n/program_texts.h"
#include "platform/gui/application.h"
#include "textfiles/detail/file_io.h"

namespace orv {
namespace {

// With a single instance asked for: the manager of the first instance (listening once the
// application exists), or none when this start handed its parameters to a running window
// (the program object's InstanceWillBeClosed: it ends) or runs on its own.
std::unique_ptr<TInstanceManager> CheckInstance(const TStrArray& parameters, THvnProgObj& identity) {
  identity.InstanceWillBeClosed = false;
  if (!SingleInstanceRequested()) return nullptr;
  for (const std::string& p : parameters)
    if (p == "-wait750") QThread::msleep(750);
  auto manager = std::make_unique<TInstanceManager>(identity.ProgID);
  manager->SendStartedMessage = true;
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  manager->Parameters = TInstanceManager::AbsoluteParameters(parameters, error ? std::string() : folder.string());
  if (manager->CheckForOtherInstance()) {
    if (manager->HandedOver()) {
      identity.InstanceWillBeClosed = true;
      return nullptr;
    }
    // The files named would be lost with this start: it shows them itself.
    std::fprintf(stderr, "orvalis: %s; this start opens a window of its own\n", manager->Error().c_str());
    return nullptr;
  }
  if (manager->Error().empty()) return manager;
  std::fprintf(stderr, "orvalis: single instance not available: %s\n", manager->Error().c_str());
  return nullptr;
}

}  // namespace

void InstallGuiEntry() noexcept {
  SetGuiEntry(&RunGui);
}

int RunGui(int argc, char** argv) {
  TStrArray parameters;
  for (int i = 1; i < argc; ++i) parameters.emplace_back(argv[i]);
  // Before the application connects to the display: a start that hands over ends quickly.
  THvnProgObj identity;
  ConfigureMainProgObj(identity);
  std::unique_ptr<TInstanceManager> instances = CheckInstance(parameters, identity);
  if (identity.InstanceWillBeClosed) return 0;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orvalis"));
  gui::InstallProgramStyle();
  if (instances && !instances->Listen()) {
    std::fprintf(stderr, "orvalis: single instance not available: %s\n", instances->Error().c_str());
    instances.reset();
  }
  textfiles::detail::InstallTemporaryCleanup();
  InitProgramTexts();
  LoadLanguage(kLangIdEN);
  TMainWindow window;
  if (instances) ConnectInstanceManager(*instances, window);
  window.OnStartSettingsLoaded = [&window] { (void)ShowSplash(window); };
  window.Start(parameters);
  window.PlaceWindowAtFirstStart();
  // "-hide" or "-tray" honoured: the window stays out of sight (the tray icon brings it).
  if (!window.ProgObj().StartHidden()) window.show();
  // Above the window that was just shown, also where no window manager keeps it on top.
  if (TSplashScreen* splash = CurrentSplashScreen()) {
    splash->raise();
    QTimer::singleShot(0, splash, [splash] { splash->raise(); });
  }
  if (instances) instances->StartDelivering();
  const int status = QApplication::exec();
  instances.reset();
  return status;
}

}  // namespace orv
