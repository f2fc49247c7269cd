#include "app/main_entry.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <string>
#include <string_view>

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

void PrintUsage(std::FILE* to, bool withKeys) {
  const std::string text = "Orvalis " + std::string(ORVALIS_VERSION) + "\n" + BatchUsageText(withKeys);
  std::fwrite(text.data(), 1, text.size(), to);
}

bool IsHelpSwitch(std::string_view p) {
  return p == "-h" || p == "--help";
}

// The options Qt reads from a window start's command line; those of the first list take
// the next parameter as their value.
constexpr std::string_view kQtValueOptions[] = {"-platform",        "-platformpluginpath", "-platformtheme",
                                                "-plugin",          "-qwindowgeometry",    "-qwindowicon",
                                                "-qwindowtitle",    "-session",            "-display",
                                                "-geometry",        "-style",              "-stylesheet"};
constexpr std::string_view kQtOptions[] = {"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync"};

// The first parameter that looks like a switch ("-" and more, no "=") but is none the
// program knows and names no existing file or folder; empty when there is none. A window
// start also knows Qt's options (and skips their values).
std::string UnknownSwitch(const TStrArray& parameters, bool batch) {
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const std::string& p = parameters[i];
    if (p.size() < 2 || p[0] != '-' || p.find('=') != std::string::npos) continue;
    if (p == kBatchParameter || p == kBatchParameterShort || IsHelpSwitch(p)) continue;
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0) continue;
    if (!batch) {
      const auto is = [&p](std::string_view option) { return p == option; };
      if (std::any_of(std::begin(kQtOptions), std::end(kQtOptions), is)) continue;
      if (std::any_of(std::begin(kQtValueOptions), std::end(kQtValueOptions), is)) {
        ++i;
        continue;
      }
    }
    return p;
  }
  return {};
}

}  // namespace

void SetGuiEntry(TGuiEntry entry) noexcept {
  guiEntry = entry;
}

int RunOrvalis(int argc, char** argv) {
  TStrArray parameters;
  bool batch = false;
  bool help = false;
  for (int i = 1; i < argc; ++i) {
    parameters.emplace_back(argv[i]);
    if (parameters.back() == kBatchParameter || parameters.back() == kBatchParameterShort) batch = true;
    if (IsHelpSwitch(parameters.back())) help = true;
  }
  if (help) {
    PrintUsage(stdout, true);
    return 0;
  }
  // A misspelt switch must not look like a run that did its work.
  if (const std::string unknown = UnknownSwitch(parameters, batch); !unknown.empty()) {
    std::fflush(stdout);
    std::fprintf(stderr, "orvalis: unknown switch \"%s\"\n", BatchTerminalLine(unknown).c_str());
    PrintUsage(stderr, false);
    return kBatchExitBadParameters;
  }
  if (!batch) {
    if (guiEntry != nullptr && DisplayAvailable()) return guiEntry(argc, argv);
    PrintUsage(stdout, false);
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
