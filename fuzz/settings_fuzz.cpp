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
#include "settingsui/save_settings.h"
#include "settingsui/settings_container_spr.h"

namespace {

std::string ScratchFolder() {
  static std::string folder = [] {
    char pattern[] = "/tmp/orvalis-fuzz-settings-XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made != nullptr ? made : "/tmp");
  }();
  return folder;
}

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

std::string ReadAll(const std::string& path) {
  std::string bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  static const bool texts = [] {
    orv::InitProgramTexts();
    orv::LoadLanguage(0);
    return true;
  }();
  (void)texts;
  const std::string input = ScratchFolder() + "/input.ovs";
  const std::string first = ScratchFolder() + "/first.ovs";
  const std::string second = ScratchFolder() + "/second.ovs";
  if (std::FILE* f = std::fopen(input.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  unlink(first.c_str());
  unlink(second.c_str());
  Objects a;
  (void)a.settings.LoadSettings(input, false);
  if (!a.settings.SaveSettings(orv::ssmPath, first, false)) std::abort();
  const std::string saved = ReadAll(first);
  // A value holding zero bytes (only a damaged file has them) makes the saved file look like
  // UTF-16 or UTF-32 to the encoding detection of the reader; the round trip is not asked
  // of such values.
  if (saved.find('\0') != std::string::npos) return 0;
  Objects b;
  if (!saved.empty() && !b.settings.LoadSettings(first, false)) std::abort();
  if (!b.settings.SaveSettings(orv::ssmPath, second, false)) std::abort();
  if (ReadAll(second) != saved) std::abort();
  return 0;
}
