/*
 * Moves the save settings between the model and a settings section. One table ties the four check
 * box options to their keys and serves loading, saving and the key test alike, while the patterns
 * and the overwrite flag are handled separately. The base class transfers the values as they
 * stand; the Spr versions wrap it so that the section holds English patterns and the model holds
 * those of the interface language.
 */
#include "documents/ini_document.h"
#include "settingsui/save_settings.h"

namespace orv {
namespace {

// A new option gets its key through one more row here, and a case in DefaultOption for its
// default.
struct TOptionKey {
  TSaveSettingsOption option;
  std::string_view key;
};
constexpr TOptionKey kOptionKeys[] = {
    {TSaveSettingsOption::DeleteOriginalFile, "delete_original_file"},
    {TSaveSettingsOption::OpenFileAfterCreating, "open_file_after_creating"},
    {TSaveSettingsOption::SaveOnlyInCaseOfChange, "save_only_in_case_of_change"},
    {TSaveSettingsOption::KeepDateOfOriginalFile, "keep_file_date"},
};

}  // namespace

bool TSaveSettingsContainer::DefaultOption(TSaveSettingsOption option) const noexcept {
  switch (option) {
    case TSaveSettingsOption::DeleteOriginalFile:
      return DefaultOptDeleteOriginalFile;
    case TSaveSettingsOption::OpenFileAfterCreating:
      return DefaultOptOpenFileAfterCreating;
    case TSaveSettingsOption::SaveOnlyInCaseOfChange:
      return DefaultOptSaveOnlyInCaseOfChange;
    case TSaveSettingsOption::KeepDateOfOriginalFile:
      return DefaultOptKeepDateOfOriginalFile;
  }
  // Reached only by a value outside the enum; the switch has no default, so compilers can warn
  // about an option left out.
  return false;
}

bool TSaveSettingsContainer::IsSwitchKey(std::string_view key) noexcept {
  if (key == "overwrite_file") return true;
  for (const TOptionKey& k : kOptionKeys)
    if (k.key == key) return true;
  return false;
}

void TSaveSettingsContainer::LoadFromINI(const TDocINI& ini, std::string_view section, bool takeDefaults) {
  if (takeDefaults) {
    SetValFolder(ini.GetValueRaw(section, "folder", DefaultValFolder));
    SetValName(ini.GetValueRaw(section, "name", DefaultValName));
    SetValFormat(ini.GetValueRaw(section, "format", DefaultFormat));
    // The overwrite flag is not a TSaveSettingsOption, so it is handled beside the table, under
    // its own Show property.
    if (ShowOverwriteFile()) SetOptOverwriteFile(ini.GetBool(section, "overwrite_file", DefaultOptOverwriteFile));
    for (const TOptionKey& k : kOptionKeys)
      if (ShowOption(k.option)) SetOption(k.option, ini.GetBool(section, k.key, DefaultOption(k.option)));
    return;
  }
  // The two variables are reused from key to key and read only after a successful Try call, so a
  // missing key cannot pass on the value before it.
  std::string text;
  if (ini.TryGetValueRaw(section, "folder", text)) SetValFolder(text);
  if (ini.TryGetValueRaw(section, "name", text)) SetValName(text);
  if (ini.TryGetValueRaw(section, "format", text)) SetValFormat(text);
  bool flag = false;
  if (ShowOverwriteFile() && ini.TryGetBool(section, "overwrite_file", flag)) SetOptOverwriteFile(flag);
  for (const TOptionKey& k : kOptionKeys)
    if (ShowOption(k.option) && ini.TryGetBool(section, k.key, flag)) SetOption(k.option, flag);
}

void TSaveSettingsContainer::SaveToINI(TDocINI& ini, std::string_view section, bool skipDefaults) {
  // A skipped key is simply not written; nothing here removes one that the section already has.
  auto text = [&](std::string_view key, const std::string& value, const std::string& byDefault) {
    if (!(skipDefaults && value == byDefault)) ini.SetValueRaw(section, key, value);
  };
  text("folder", ValFolder(), DefaultValFolder);
  text("name", ValName(), DefaultValName);
  text("format", ValFormat(), DefaultFormat);
  if (ShowOverwriteFile() && !(skipDefaults && OptOverwriteFile() == DefaultOptOverwriteFile))
    ini.SetBool(section, "overwrite_file", OptOverwriteFile());
  for (const TOptionKey& k : kOptionKeys)
    if (ShowOption(k.option) && !(skipDefaults && Option(k.option) == DefaultOption(k.option)))
      ini.SetBool(section, k.key, Option(k.option));
}

// Not virtual, unlike ResetToDefaults: a call through a base reference loads the patterns without
// translating them.
void TSaveSettingsContainerSpr::LoadFromINI(const TDocINI& ini, std::string_view section, bool takeDefaults) {
  TSaveSettingsContainer::LoadFromINI(ini, section, takeDefaults);
  TranslateChoosers(languageId_);
}

void TSaveSettingsContainerSpr::SaveToINI(TDocINI& ini, std::string_view section, bool skipDefaults) {
  // These must be copies, since the getters return references to the members that the next lines
  // overwrite.
  const std::string folder = ValFolder(), name = ValName(), format = ValFormat();
  SetValFolder(TranslateForDisplay(folder, kLangIdEN));
  SetValName(TranslateForDisplay(name, kLangIdEN));
  SetValFormat(TranslateForDisplay(format, kLangIdEN));
  // The base method reads the model's current values, so they are English for the length of this
  // call. That also makes the comparison with the English defaults work under skipDefaults.
  TSaveSettingsContainer::SaveToINI(ini, section, skipDefaults);
  // Puts back the saved display texts instead of translating again, so the user's exact spelling
  // returns.
  SetValFolder(folder);
  SetValName(name);
  SetValFormat(format);
}

}  // namespace orv
