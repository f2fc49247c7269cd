// The values of a loaded settings file: every key and value is checked, also those of a key
// or section given twice, and the document is brought to one value per key before the
// stores read it.
#include <algorithm>
#include <array>

#include "app/settings_obj.h"
#include "core/textshape.h"
#include "filelist/file_list.h"
#include "settingsui/save_settings.h"
#include "settingsui/settings_container_spr.h"
#include "textfiles/linebreaks.h"
#include "textfiles/textfile.h"

namespace orv {
namespace {

constexpr std::string_view kValuesSectionSystemIntegration = "systemintegration";
constexpr std::string_view kValuesSectionSettings = "settings";
constexpr std::string_view kValuesSectionWindowSize = "windowsize";
constexpr std::string_view kValuesSectionTextFiles = "textfiles";
constexpr std::string_view kValuesSectionRegEx = "regex";
constexpr std::array<std::string_view, 4> kRegExKeys = {"modifiers", "w", "s", "ls"};

constexpr std::array<std::string_view, 4> kSystemIntegrationKeys = {"showsplash", "alwaysontop", "minimizetotray",
                                                                    "closetotray"};
constexpr std::array<std::string_view, 3> kStorageOptionKeys = {"autosave", "location", "windowsize"};
// The window's own keys; its panels' keys are registered as stores.
constexpr std::array<std::string_view, 4> kWindowPlaceKeys = {"top", "left", "width", "height"};

// A whole number as the document reads one.
bool IsDocumentInteger(const std::string& value) {
  TDocINI probe;
  probe.SetValueRaw("v", "v", value);
  std::int32_t number = 0;
  return probe.TryGetInt("v", "v", number);
}

template <std::size_t N>
bool OneOfKeys(const std::array<std::string_view, N>& keys, std::string_view key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

bool TSettingsObj::JudgeLoadedValue(std::string_view section, std::string_view key, const std::string& value,
                                    bool& isText, std::string& problem) const {
  isText = false;
  problem.clear();
  const auto aSwitch = [&] {
    if (value != "0" && value != "1") problem = "use 1 or 0";
    return true;
  };
  const auto aNumber = [&] {
    if (!IsDocumentInteger(value)) problem = "use a whole number";
    return true;
  };
  for (const TSettingsObjStore& store : stores_) {
    switch (store.Kind) {
      case kSoStoreOptionContainer:
        if (store.Container != nullptr && store.Container->JudgeStoredValue(section, key, value, isText, problem))
          return true;
        break;
      case kSoStoreFileList:
        if (store.FileList != nullptr && section == store.Section) {
          isText = TFileListView::SettingsValueIsText(key);
          if (!isText) problem = TFileListView::SettingsValueProblem(key, value);
          return true;
        }
        break;
      case kSoStoreSaveSettings:
        if (store.SavePanel != nullptr && section == store.Section) {
          if (TSaveSettingsContainer::IsSwitchKey(key)) return aSwitch();
          if (key == "folder" || key == "name" || key == "format") {
            isText = true;
            return true;
          }
        }
        break;
      case kSoStoreSplitterPanel:
      case kSoStoreCollapsiblePanel:
        if (section == store.Section && key == store.Key) return aNumber();
        break;
      default:
        break;
    }
  }
  // The stored controls of the custom tabs and of the storage page.
  for (const TSettingsObjControl& c : controls_) {
    if (!c.InUse || !c.Stored || c.INIKey != key) continue;
    const bool onTab = c.TabIndex >= 0 && c.TabIndex < CustomTabCount() &&
                       tabs_[static_cast<std::size_t>(c.TabIndex)].INISection == section;
    const bool onStoragePage = TabSaveSettings && c.TabIndex == kSoTabStoragePage && section == kValuesSectionSettings;
    if (!onTab && !onStoragePage) continue;
    if (c.Kind == kSoKindCheckBox) return aSwitch();
    isText = true;
    return true;
  }
  if (OwnerIsProgObj && section == kValuesSectionSystemIntegration && OneOfKeys(kSystemIntegrationKeys, key))
    return aSwitch();
  if (TabSaveSettings && section == kValuesSectionSettings && OneOfKeys(kStorageOptionKeys, key)) return aSwitch();
  if (section == kValuesSectionWindowSize) {
    if (key == "maximized") return aSwitch();
    if (OneOfKeys(kWindowPlaceKeys, key)) return aNumber();
  }
  if (TabCodePage && section == kValuesSectionTextFiles) {
    // The code page is judged where it is read.
    if (key == "codepage") return true;
    if (key == "bom") return aSwitch();
  }
  if (TabRegularExpressions && section == kValuesSectionRegEx && OneOfKeys(kRegExKeys, key)) {
    isText = true;
    return true;
  }
  return false;
}

bool TSettingsObj::KnownLoadedSection(std::string_view section) const {
  // A file of defaults alone holds "[settings]", and the window's place is always read.
  if (section == kValuesSectionSettings || section == kValuesSectionWindowSize) return true;
  if (OwnerIsProgObj && section == kValuesSectionSystemIntegration) return true;
  if (TabCodePage && section == kValuesSectionTextFiles) return true;
  if (TabRegularExpressions && section == kValuesSectionRegEx) return true;
  for (const TSettingsObjStore& store : stores_) {
    if (store.Kind == kSoStoreOptionContainer) {
      if (store.Container == nullptr) continue;
      for (std::int32_t t = 0; t < store.Container->TabCount(); ++t)
        if (store.Container->Tab(t).INISection == section) return true;
    } else if (store.Section == section) {
      return true;
    }
  }
  for (const TSettingsObjCustomTab& tab : tabs_)
    if (tab.INISection == section) return true;
  return false;
}

void TSettingsObj::CheckLoadedDocument(TConfigSaver& document) {
  // Lines that are neither a section, a key nor a "#" comment are read as comments: a key
  // before the first section, or a line that lost its "=", would be dropped without a word.
  // The file is read again for them, cut as the document cuts it.
  if (!lastLoadedFile_.empty()) {
    TStrArray lines;
    (void)SplitTextByOwnLineBreak(lines, LoadTextFile(lastLoadedFile_));
    std::string section;
    bool headerSeen = false;
    for (std::size_t n = 0; n < lines.size(); ++n) {
      const std::string& line = lines[n];
      const std::string trimmed = TrimSides(line, true, true);
      if (trimmed.empty() || trimmed.front() == document.CommentChar) continue;
      if (trimmed.size() > 2 && trimmed.front() == '[' && trimmed.find(']') == trimmed.size() - 1) {
        section = TrimSides(trimmed.substr(1, trimmed.size() - 2), true, true);
        headerSeen = true;
        continue;
      }
      const std::size_t equals = line.find('=');
      const bool keyLine = equals != std::string::npos && equals >= 1 && line.front() != document.CommentChar;
      if (keyLine && headerSeen) continue;
      const std::string where = headerSeen ? "[" + section + "] " : std::string();
      loadProblems_.push_back(lastLoadedFile_ + ": " + where + trimmed + " (line " + std::to_string(n + 1) +
                              (keyLine ? " is a key before any section)"
                                       : " is no key=value, [section] or # comment)"));
    }
  }
  std::vector<TINISection> merged;
  for (const TINISection& section : document.Sections) {
    const std::string name = TrimSides(section.Name, true, true);
    // Names are case-sensitive: "[Encoding]" is no section of the program's.
    const bool knownSection = KnownLoadedSection(name);
    auto target = std::find_if(merged.begin(), merged.end(), [&](const TINISection& s) { return s.Name == name; });
    if (target == merged.end()) {
      merged.push_back(TINISection{name, {}});
      target = merged.end() - 1;
    }
    for (const TINIKeyValue& pair : section.Keys) {
      const std::string key = TrimSides(pair.Key, true, true);
      const std::string trimmed = TrimSides(pair.Value, true, true);
      bool isText = false;
      std::string problem;
      const bool known = JudgeLoadedValue(name, key, TDocINI::Unescaped(trimmed), isText, problem);
      // A key no one reads is a typo, whose value would be lost without a word.
      if (!known && problem.empty()) problem = knownSection ? "unknown key" : "unknown section";
      if (!problem.empty()) {
        loadProblems_.push_back(lastLoadedFile_ + ": [" + name + "] " + key + "=" + TDocINI::Unescaped(pair.Value) +
                                " (" + problem + ")");
      }
      // A key given again, in its section or in a section of the same name given again, is
      // checked but the first value counts.
      const auto same = [&](const TINIKeyValue& k) { return k.Key == key; };
      if (std::any_of(target->Keys.begin(), target->Keys.end(), same)) continue;
      target->Keys.push_back(TINIKeyValue{key, known && !isText ? trimmed : pair.Value});
    }
  }
  document.Sections = std::move(merged);
  // The comment lines no longer stand beside their sections; loading does not read them.
  document.Comments.Lines.clear();
}

}  // namespace orv
