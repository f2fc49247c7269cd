#include "app/main_entry.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app/batch_keys.h"
#include "app/batch_run.h"
#include "core/types.h"

namespace orv {
namespace {

TGuiEntry guiEntry = nullptr;

bool Given(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// The window needs somewhere to show: a platform chosen for Qt, or an X11 or Wayland display.
bool DisplayAvailable() {
  return Given("QT_QPA_PLATFORM") || Given("DISPLAY") || Given("WAYLAND_DISPLAY");
}

}  // namespace

void SetGuiEntry(TGuiEntry entry) noexcept {
  guiEntry = entry;
}

int RunOrvalis(int argc, char** argv) {
  TStrArray parameters;
  bool batch = false;
  for (int i = 1; i < argc; ++i) {
    parameters.emplace_back(argv[i]);
    if (parameters.back() == kBatchParameter || parameters.back() == kBatchParameterShort) batch = true;
  }
  if (!batch) {
    if (guiEntry != nullptr && DisplayAvailable()) return guiEntry(argc, argv);
    std::printf("Orvalis %s\n", ORVALIS_VERSION);
    std::printf("Usage: orvalis -batch [SETTINGS.ovs] [FILE|FOLDER]... [KEY=VALUE]...\n");
    if (guiEntry != nullptr) {
      std::fflush(stdout);
      std::fprintf(stderr, "orvalis: no display to show the window on (\"-batch\" converts without one)\n");
    }
    return 0;
  }
  try {
    TBatchRun run;
    return run.Run(parameters);
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "orvalis: %s\n", e.what());
  } catch (...) {
    std::fflush(stdout);
    std::fprintf(stderr, "orvalis: unknown error\n");
  }
  return kBatchExitFailed;
}

}  // namespace orv
