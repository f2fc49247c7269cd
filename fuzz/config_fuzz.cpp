// LIBS: app
// The language file and the start settings are read at every start from the program folder
// and the configuration folder: any bytes there give a language code that the file holds
// (or none), a start that loads only when a start settings file is there (always when it
// holds a plain text), portable mode exactly when it is in the program folder, and a
// language file written afterwards that reads back.
// Input: one byte saying which files exist, then the program folder's "lang.cfg", the
// configuration folder's "lang.cfg" and the start settings, separated by NUL bytes.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/config_folder.h"
#include "i18n/languages.h"
#include "main_objects.h"
#include "harness.h"

namespace {

// The value of a "lang=" line: what follows "lang=" somewhere in the text.
bool HoldsValue(const std::string& text, const std::string& value) {
  return text.find("lang=" + value) != std::string::npos;
}

// Printable ASCII lines: a text whatever the detection decides.
bool IsPlainText(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if ((c < 0x20 || c > 0x7E) && c != '\r' && c != '\n' && c != '\t') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 65536) return 0;
  const std::uint8_t bits = data[0];
  std::string_view fields[3];
  fuzz::SplitFields(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), fields);
  fuzz::ClearScratch();
  const orv::TConfigPlaces places{fuzz::ScratchFile("prog/"), fuzz::ScratchFile("cfg/")};
  (void)::mkdir(places.ProgramFolder.c_str(), 0700);
  if (bits & 16) (void)::mkdir(places.ConfigFolder.c_str(), 0700);
  const bool programLang = bits & 1, configLang = (bits & 2) && (bits & 16);
  const bool programStart = bits & 4, configStart = (bits & 8) && (bits & 16);
  if (programLang) fuzz::WriteFile(places.ProgramFolder + "lang.cfg", fields[0]);
  if (configLang) fuzz::WriteFile(places.ConfigFolder + "lang.cfg", fields[1]);

  // The language file.
  const std::string code = orv::ReadLanguageFileCode(places);
  const std::string programText = orv::ReadProgramFolderFile(places, orv::kLanguageFileName);
  const std::string configText = orv::ReadConfigFolderFile(places, orv::kLanguageFileName);
  if (!code.empty()) fuzz::Check(HoldsValue(programText, code) || HoldsValue(configText, code));
  if (!programLang && !configLang) fuzz::Check(code.empty());
  const orv::TLanguageId id = orv::LanguageCodeToId(code);
  fuzz::Check(id >= -1 && id < orv::kLanguageIdCount);
  (void)orv::ReadConfigFileKey(places, orv::kLanguageFileName, fields[2].substr(0, 16), (bits & 32) != 0);

  // The start settings.
  fuzz::MainObjects objects(places);
  const std::string startName = objects.settings.StartSettingsFileName();
  if (programStart) fuzz::WriteFile(places.ProgramFolder + startName, fields[2]);
  if (configStart) fuzz::WriteFile(places.ConfigFolder + startName, fields[2]);
  const bool loaded = objects.settings.StartUp({});
  if (loaded) fuzz::Check(programStart || configStart);
  if (IsPlainText(fields[2])) fuzz::Check(loaded == (programStart || configStart));
  fuzz::Check(objects.settings.SaveToAppDir() == programStart);

  // The language file written now reads back (the program folder's own file comes first).
  if (objects.settings.SaveLanguageFile(false) && (programStart || !programLang)) {
    const orv::TLanguageId language = objects.settings.Language();
    const std::string back = orv::ReadLanguageFileCode(places);
    if (!back.empty()) fuzz::Check(orv::LanguageCodeToId(back) == language);
  }
  return 0;
}
