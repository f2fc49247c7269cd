#include "app/main_entry.h"

#include <cstdio>
#include <exception>

#include "app/batch_keys.h"
#include "app/batch_run.h"
#include "core/types.h"

namespace orv {
namespace {

TGuiEntry guiEntry = nullptr;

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
    if (guiEntry != nullptr) return guiEntry(argc, argv);
    std::printf("Orvalis %s\n", ORVALIS_VERSION);
    std::printf("Usage: orvalis -batch [SETTINGS.ovs] [FILE|FOLDER]... [KEY=VALUE]...\n");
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
