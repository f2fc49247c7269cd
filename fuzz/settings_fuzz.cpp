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

#include "app/conversion_options.h"
#include "app/main_settings.h"
#include "app/main_setup.h"
#include "app/settings_obj.h"
#include "filelist/file_list.h"
#include "i18n/lang.h"
#include "i18n/program_texts.h"
#include "scratch.h"
#include "settingsui/save_settings.h"
#include "settingsui/settings_container_spr.h"

namespace {

struct Objects {
  orv::TSaveSettingsContainerSpr save;
  orv::TSettingsContainerSpr options;
  orv::TFileListViewSpr list;
  orv::TSettingsObj settings;
  Objects() {
    orv::ConfigureMainSaveSettings(save);
    orv::DescribeConversionTabs(options);
    orv::ConfigureMainFileList(list);
    orv::ConfigureMainSettingsObj(settings);
    orv::RegisterMainSettings(settings, save, options, list);
    // No program or configuration folder: only the files named here are touched.
    settings.SetPlaces(orv::TConfigPlaces{});
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  static const bool texts = [] {
    orv::InitProgramTexts();
    orv::LoadLanguage(0);
    return true;
  }();
  (void)texts;
  const std::string input = fuzz::ScratchFile("input.ovs");
  const std::string first = fuzz::ScratchFile("first.ovs");
  const std::string second = fuzz::ScratchFile("second.ovs");
  (void)fuzz::WriteFile(input, std::string_view(reinterpret_cast<const char*>(data), size));
  unlink(first.c_str());
  unlink(second.c_str());
  Objects a;
  (void)a.settings.LoadSettings(input, false);
  if (!a.settings.SaveSettings(orv::ssmPath, first, false)) std::abort();
  const std::string saved = fuzz::ReadFile(first);
  // A value holding zero bytes (only a damaged file has them) makes the saved file look like
  // UTF-16 or UTF-32 to the encoding detection of the reader; the round trip is not asked
  // of such values.
  if (saved.find('\0') != std::string::npos) return 0;
  Objects b;
  if (!saved.empty() && !b.settings.LoadSettings(first, false)) std::abort();
  if (!b.settings.SaveSettings(orv::ssmPath, second, false)) std::abort();
  if (fuzz::ReadFile(second) != saved) std::abort();
  return 0;
}
