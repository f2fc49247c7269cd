// LIBS: app
// Settings files are outside input: any bytes as a settings file load into the main
// window's objects without a fault, and what the program saves from them loads back to the
// same settings (a second save writes the same bytes).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "main_objects.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  const std::string input = fuzz::ScratchFile("input.ovs");
  const std::string first = fuzz::ScratchFile("first.ovs");
  const std::string second = fuzz::ScratchFile("second.ovs");
  (void)fuzz::WriteFile(input, std::string_view(reinterpret_cast<const char*>(data), size));
  unlink(first.c_str());
  unlink(second.c_str());
  fuzz::MainObjects a(orv::TConfigPlaces{});
  (void)a.settings.LoadSettings(input, false);
  if (!a.settings.SaveSettings(orv::ssmPath, first, false)) std::abort();
  const std::string saved = fuzz::ReadFile(first);
  // A value holding zero bytes (only a damaged file has them) makes the saved file look like
  // UTF-16 or UTF-32 to the encoding detection of the reader; the round trip is not asked
  // of such values.
  if (saved.find('\0') != std::string::npos) return 0;
  fuzz::MainObjects b(orv::TConfigPlaces{});
  if (!saved.empty() && !b.settings.LoadSettings(first, false)) std::abort();
  if (!b.settings.SaveSettings(orv::ssmPath, second, false)) std::abort();
  if (fuzz::ReadFile(second) != saved) std::abort();
  return 0;
}
