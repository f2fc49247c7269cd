// Saving and loading of settings files by the settings object.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "app/settings_obj.h"
#include "codepages/catalogue.h"
#include "core/numbers.h"
#include "core/paths.h"
#include "core/textshape.h"
#include "filelist/file_list.h"
#include "platform/utf8.h"
#include "settingsui/save_settings.h"
#include "settingsui/settings_container_spr.h"
#include "textfiles/linebreaks.h"
#include "textfiles/textfile.h"

namespace orv {
namespace {

constexpr std::string_view kSectionTextFiles = "textfiles";
constexpr std::string_view kSectionRegEx = "regex";
constexpr std::string_view kSectionSystemIntegration = "systemintegration";
constexpr std::string_view kSectionSettings = "settings";
constexpr std::string_view kSectionWindowSize = "windowsize";

void AppendComment(TDocINI& document, std::int32_t row, std::int32_t column, const std::string& text) {
  document.Comments.EnsureCell(row, column);
  std::string& cell = document.Comments.Lines[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  if (!cell.empty()) cell += "\r\n";
  cell += text;
}

// Puts the comment lines of the file as it was into the document about to replace it: each
// after the same key of the same section, else after the nearest earlier key of that section
// the document still has, else under the section's header. A section the document no longer
// has is kept as a header with its comments.
void CarryComments(const TDocINI& old, TDocINI& fresh) {
  const TStrArray2D& lines = old.Comments.Lines;
  if (!old.KeepComments || !fresh.KeepComments) return;
  for (std::size_t row = 0; row < lines.size(); ++row) {
    for (std::size_t column = 0; column < lines[row].size(); ++column) {
      const std::string& cell = lines[row][column];
      if (cell.empty()) continue;
      if (row == 0 || row > old.Sections.size()) {
        AppendComment(fresh, 0, 0, cell);
        continue;
      }
      const TINISection& section = old.Sections[row - 1];
      fresh.AddSection(section.Name, false);
      const std::int32_t target = fresh.FindSection(section.Name);
      std::int32_t targetColumn = 0;
      for (std::size_t k = std::min(column, section.Keys.size()); k > 0; --k) {
        const std::int32_t key = fresh.FindKey(section.Name, section.Keys[k - 1].Key);
        if (key >= 0) {
          targetColumn = key + 1;
          break;
        }
      }
      AppendComment(fresh, target + 1, targetColumn, cell);
    }
  }
}

bool IsRegularSettingsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr std::string_view kEmptySettingsFile = "the file is empty";

// No section header and no key line: blanks, line breaks, comments, a byte order mark alone.
bool HoldsNoSettings(std::string_view text) {
  TStrArray lines;
  SplitTextByOwnLineBreak(lines, text);
  for (const std::string& line : lines) {
    const std::string trimmed = TrimSides(line, true, true);
    if (trimmed.empty() || trimmed.front() == '#') continue;
    if (trimmed.size() > 2 && trimmed.front() == '[' && trimmed.back() == ']') return false;
    if (trimmed.find('=') != std::string::npos) return false;
  }
  return true;
}

// Why a file named as a settings file holds no settings text, empty when it does: the first
// control character of its text, which no settings file holds (a binary file named by
// mistake, a stray byte in a comment), with its line, whatever the rest of the file looks
// like; else a file that the binary test refuses is "not a text file".
std::string NoSettingsText(const std::string& path) {
  // A file too large to load is refused as such when it is loaded.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || static_cast<std::uint64_t>(st.st_size) > TDocINI::kMaxFileSize) return {};
  const std::string text = LoadTextFile(path);
  std::size_t line = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n' || (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++line;
    // Every control character but the tab and the line ends: C0, DEL and the C1 controls
    // (U+0080 to U+009F, as the text decoded holds them).
    char shown[16] = {};
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) {
      std::snprintf(shown, sizeof shown, "the byte 0x%02X", c);
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      std::snprintf(shown, sizeof shown, "U+%04X", static_cast<unsigned char>(text[i + 1]));
    }
    if (shown[0] != 0) {
      return "line " + std::to_string(line) + " holds " + shown + ", a control character no settings file holds";
    }
  }
  if (HoldsNoSettings(text)) return std::string(kEmptySettingsFile);
  return IsBinaryFile(path, kBinaryTestReadLimit, kBinaryTestDetectLimit) ? "not a text file" : "";
}

// Why a file named as a settings file cannot be read.
std::string UnreadableSettingsFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  if (st.st_size == 0) return std::string(kEmptySettingsFile);
  if (static_cast<std::uint64_t>(st.st_size) > TDocINI::kMaxFileSize) return "larger than 64 MiB";
  // A byte order mark alone decodes to no text at all.
  std::string text;
  if (LoadTextFile(path, text) == TextFileStatus::Ok && HoldsNoSettings(text)) return std::string(kEmptySettingsFile);
  return "the file cannot be read";
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  const std::string la = utf8::LowerCase(a), lb = utf8::LowerCase(b);
  return la != lb ? la < lb : a < b;
}

}  // namespace

// ---- Saving

bool TSettingsObj::WriteByMode(const TDocINI& document, TSettingsSaveMode mode, std::string_view fileName,
                               std::string& path) const {
  const TConfigPlaces& places = Places();
  switch (mode) {
    case ssmProgramFolder:
      path = places.ProgramFolder.empty() ? std::string() : places.ProgramFolder + std::string(fileName);
      break;
    case ssmConfigFolder:
      path = places.ConfigFolder.empty() ? std::string() : places.ConfigFolder + std::string(fileName);
      break;
    case ssmPath:
      path = fileName;
      break;
  }
  if (path.empty() || fileName.empty() || (mode != ssmPath && fileName.find('/') != std::string_view::npos)) {
    return false;
  }
  // Comments written into the file by hand stay where they were.
  TDocINI previous;
  TDocINI copy = document;
  if (previous.LoadFromFile(path)) CarryComments(previous, copy);
  // Every value at its default leaves nothing to write, and an empty file loads as no
  // settings file at all: a section header alone loads as those defaults.
  if (copy.BuildText().empty()) copy.AddSection(kSectionSettings, false);
  return copy.SaveToFile(path);
}

void TSettingsObj::WriteDocument(TConfigSaver& document) {
  for (const TSettingsObjStore& store : stores_) {
    switch (store.Kind) {
      case kSoStoreOptionContainer:
        if (store.Container != nullptr) store.Container->SaveToINI(document, SaveNoDefaultValues);
        break;
      case kSoStoreFileList:
        if (store.FileList != nullptr) {
          store.FileList->SaveToINI(document, true, false, true, store.Section, SaveNoDefaultValues);
        }
        break;
      case kSoStoreSaveSettings:
        if (store.SavePanel != nullptr) store.SavePanel->SaveToINI(document, store.Section, SaveNoDefaultValues);
        break;
      default:
        break;
    }
  }
  const auto writeControls = [&](std::int32_t tabIndex, std::string_view section) {
    for (const TSettingsObjControl& c : controls_) {
      if (!c.InUse || !c.Stored || c.TabIndex != tabIndex || c.INIKey.empty()) continue;
      if (SaveNoDefaultValues && c.ValueText == c.DefaultText) continue;
      document.SetValue(section, c.INIKey, c.ValueText);
    }
  };
  for (std::int32_t t = 0; t < CustomTabCount(); ++t) writeControls(t, tabs_[static_cast<std::size_t>(t)].INISection);
  if (TabCodePage) {
    if (!SaveNoDefaultValues || CodePage != 65001) {
      document.SetValue(kSectionTextFiles, "codepage", GetCodePageDisplayName(CodePage, false, false));
    }
    if (CodePageWriteBOM) document.SetBool(kSectionTextFiles, "bom", true);
  }
  if (TabRegularExpressions) {
    const auto text = [&](std::string_view key, const std::string& value, std::string_view defaultValue) {
      if (!SaveNoDefaultValues || value != defaultValue) document.SetValue(kSectionRegEx, key, value);
    };
    text("modifiers", RegExModifiers, kRegExDefaultModifiers);
    text("w", RegExWordChars, kRegExDefaultWordChars);
    text("s", RegExSpaceChars, kRegExDefaultSpaceChars);
    text("ls", RegExLineSeparators, kRegExDefaultLineSeparators);
  }
  if (OwnerIsProgObj) {
    if (TabShowSplashScreen && !ShowSplashScreen) document.SetBool(kSectionSystemIntegration, "showsplash", false);
    if (TabAlwaysOnTop && alwaysOnTop_) document.SetBool(kSectionSystemIntegration, "alwaysontop", true);
    if (TabTrayOnMinimizing && TrayOnMinimizing) document.SetBool(kSectionSystemIntegration, "minimizetotray", true);
    if (TabTrayOnClosing && TrayOnClosing) document.SetBool(kSectionSystemIntegration, "closetotray", true);
  }
  if (TabSaveSettings) {
    if (IsInstalledInSystem) saveToAppDir_ = false;
    if (!SaveNoDefaultValues || autoSaveOnExit_) document.SetBool(kSectionSettings, "autosave", autoSaveOnExit_);
    if (!SaveNoDefaultValues || saveToAppDir_) document.SetBool(kSectionSettings, "location", saveToAppDir_);
    if (!SaveNoDefaultValues || saveWindowSize_) document.SetBool(kSectionSettings, "windowsize", saveWindowSize_);
    writeControls(kSoTabStoragePage, kSectionSettings);
  }
  if (OnSaveSettings) OnSaveSettings(document);
}

bool TSettingsObj::SaveSettings(TSettingsSaveMode mode, std::string_view fileName, bool showMessage) {
  TConfigSaver document;
  WriteDocument(document);
  std::string path;
  const bool ok = WriteByMode(document, mode, fileName, path);
  if (showMessage) Message(ok ? TMessageKind::Information : TMessageKind::Error, ok ? 1 : 8, ok ? 234 : 206);
  return ok;
}

bool TSettingsObj::SaveWindowSettings(TSettingsSaveMode mode, std::string_view fileName) {
  // The file's other settings must survive: start from what it holds.
  TConfigSaver document;
  std::string path;
  const TConfigPlaces& places = Places();
  if (mode == ssmProgramFolder) path = places.ProgramFolder + std::string(fileName);
  if (mode == ssmConfigFolder && !places.ConfigFolder.empty()) path = places.ConfigFolder + std::string(fileName);
  if (mode == ssmPath) path = fileName;
  if (!path.empty()) (void)document.LoadFromFile(path);
  if (TabSaveSettings) {
    if (IsInstalledInSystem) saveToAppDir_ = false;
    const auto flag = [&](std::string_view key, bool value) {
      if (!SaveNoDefaultValues || value) {
        document.SetBool(kSectionSettings, key, value);
      } else {
        (void)document.DeleteKey(kSectionSettings, key);
      }
    };
    flag("location", saveToAppDir_);
    flag("windowsize", saveWindowSize_);
  }
  if (OnSaveWindowState) OnSaveWindowState(document);
  // The comments are in the document already.
  if (path.empty() || fileName.empty() || (mode != ssmPath && fileName.find('/') != std::string_view::npos)) {
    return false;
  }
  return document.SaveToFile(path);
}

void TSettingsObj::SaveWindowLayout(TDocINI& document) const {
  if (!saveWindowSize_) return;
  for (const TSettingsObjStore& store : stores_) {
    switch (store.Kind) {
      case kSoStoreFileList:
        if (store.FileList != nullptr) {
          store.FileList->SaveToINI(document, false, true, false, store.Section, SaveNoDefaultValues);
        }
        break;
      case kSoStoreSplitterPanel:
        if (store.Panel != nullptr && store.Panel->LayoutValue() > 0) {
          document.SetInt(store.Section, store.Key, store.Panel->LayoutValue());
        }
        break;
      case kSoStoreCollapsiblePanel:
        if (store.Panel != nullptr && !(SaveNoDefaultValues && store.Panel->LayoutValue() == store.DefaultInt)) {
          document.SetInt(store.Section, store.Key, store.Panel->LayoutValue());
        }
        break;
      default:
        break;
    }
  }
}

void TSettingsObj::LoadWindowLayout(const TDocINI& document) {
  if (!saveWindowSize_) return;
  for (const TSettingsObjStore& store : stores_) {
    if (store.Kind != kSoStoreCollapsiblePanel || store.Panel == nullptr) continue;
    std::int32_t value = 0;
    if (document.TryGetInt(store.Section, store.Key, value)) {
      store.Panel->SetLayoutValue(value == 1 ? 1 : 0);
    } else if (LoadDefaultValueIfNoKey) {
      store.Panel->SetLayoutValue(static_cast<std::int32_t>(store.DefaultInt));
    }
  }
}

void TSettingsObj::RestoreLayoutOnShow() {
  if (saveWindowSize_) RestoreLayout();
}

void TSettingsObj::RestoreLayout() {
  for (const TSettingsObjPendingValue& pending : pending_)
    if (pending.Panel != nullptr) pending.Panel->SetLayoutValue(pending.ValueInt);
  pending_.clear();
}

bool TSettingsObj::SaveOnExit() {
  if (BatchMode) return false;
  const TSettingsSaveMode mode = ProfileSaveMode();
  if (autoSaveOnExit_) return SaveSettings(mode, startSettingsFileName_, false);
  if (saveWindowSize_) return SaveWindowSettings(mode, startSettingsFileName_);
  return false;
}

// ---- Loading

bool TSettingsObj::FindAndRead(std::string_view fileName, bool startSettings, TConfigSaver& document) {
  lastLoadedFile_.clear();
  loadFailure_.clear();
  loadFailurePath_.clear();
  if (fileName.empty()) return false;
  const std::string name(fileName);
  // The start settings are never taken from the working folder: a file planted there would
  // otherwise apply to every start from it. A file the user names is looked for as named,
  // whatever its name ("start.ovs" too).
  // A file that is no text (a binary named by mistake) is no settings file, wherever it is
  // found. The start settings are the program's own file: a character its window stored
  // must not cost every setting at the next start.
  const bool fromWorkingFolder = !startSettings && IsRegularSettingsFile(name);
  if (fromWorkingFolder) {
    loadFailure_ = NoSettingsText(name);
    if (!loadFailure_.empty()) return false;
  }
  const auto textFound = [&] {
    if (!startSettings) loadFailure_ = NoSettingsText(lastLoadedFile_);
    if (loadFailure_.empty()) return true;
    loadFailurePath_ = lastLoadedFile_;
    lastLoadedFile_.clear();
    return false;
  };
  if (fromWorkingFolder && document.LoadFromFile(name)) {
    lastLoadedFile_ = MakeAbsolutePath(name);
    if (lastLoadedFile_.empty()) lastLoadedFile_ = name;
    return true;
  }
  const TConfigPlaces& places = Places();
  if (LoadFromProgramOrConfigFolder(document, name, places, true, &lastLoadedFile_)) return textFound();
  // Only start.ovs itself is the start settings, never "start.ovs.ovs".
  if (!startSettings &&
      LoadFromProgramOrConfigFolder(document, name + "." + progFileExtSettings_, places, true, &lastLoadedFile_)) {
    return textFound();
  }
  if (!startSettings) {
    const std::string found = FoundButUnread(name);
    if (found != name) loadFailurePath_ = found;
    loadFailure_ = UnreadableSettingsFile(found);
  }
  return false;
}

std::string TSettingsObj::FoundButUnread(const std::string& name) const {
  // A file found in the program's or the configuration folder that did not load (an empty
  // one) is the one to name, with why; else the name as given, which names nothing.
  if (name.find('/') != std::string::npos) return name;
  const TConfigPlaces& places = Places();
  for (const std::string& candidate : {name, name + "." + progFileExtSettings_}) {
    for (const std::string* folder : {&places.ProgramFolder, &places.ConfigFolder}) {
      if (folder->empty()) continue;
      const std::string path = *folder + candidate;
      struct stat st {};
      if (::stat(path.c_str(), &st) == 0) return path;
    }
  }
  return name;
}

void TSettingsObj::ReadControl(const TDocINI& document, std::string_view section, TSettingsObjControl& control,
                               bool keepIntForText) {
  std::string text;
  if (!document.TryGetValue(section, control.INIKey, text)) {
    if (!LoadDefaultValueIfNoKey) return;
    text = control.DefaultText;
  }
  control.ValueText = text;
  std::int64_t number = 0;
  if (TryStrToInt64Strict(TrimSides(text, true, true), number)) {
    control.ValueInt = number;
  } else if (!keepIntForText) {
    control.ValueInt = 0;
  }
}

void TSettingsObj::ApplyDocument(TConfigSaver& document) {
  const bool startUp = !ProgObjInitialized;
  // Every value is checked here, those the stores do not read too.
  CheckLoadedDocument(document);
  for (const TSettingsObjStore& store : stores_) {
    switch (store.Kind) {
      case kSoStoreOptionContainer:
        if (store.Container == nullptr) break;
        store.Container->LoadFromINI(document, LoadDefaultValueIfNoKey, startUp);
        break;
      case kSoStoreFileList:
        if (store.FileList == nullptr) break;
        store.FileList->LoadFromINI(document, store.Section, LoadDefaultValueIfNoKey, startUp);
        break;
      case kSoStoreSaveSettings:
        if (store.SavePanel != nullptr) store.SavePanel->LoadFromINI(document, store.Section, LoadDefaultValueIfNoKey);
        break;
      case kSoStoreSplitterPanel: {
        std::int32_t value = 0;
        if (document.TryGetInt(store.Section, store.Key, value)) {
          pending_.push_back(TSettingsObjPendingValue{store.Panel, store.Kind, value, {}});
        }
        break;
      }
      default:
        break;
    }
  }
  for (std::int32_t t = 0; t < CustomTabCount(); ++t) {
    for (TSettingsObjControl& c : controls_) {
      if (c.InUse && c.Stored && c.TabIndex == t && !c.INIKey.empty()) {
        ReadControl(document, tabs_[static_cast<std::size_t>(t)].INISection, c, false);
      }
    }
  }
  if (TabCodePage) {
    std::string name;
    if (document.TryGetValue(kSectionTextFiles, "codepage", name)) {
      const std::int32_t id = CodePageNameToId(TrimSides(name, true, true), -1);
      // A name that names nothing is refused, not replaced by UTF-8.
      if (id < 0) {
        loadProblems_.push_back(lastLoadedFile_ + ": [" + std::string(kSectionTextFiles) + "] codepage=" + name);
      } else {
        CodePage = id;
      }
    }
    CodePageWriteBOM = document.GetBool(kSectionTextFiles, "bom", CodePageWriteBOM);
  }
  if (TabRegularExpressions) {
    const auto text = [&](std::string_view key, const std::string& current, std::string_view defaultValue) {
      std::string value;
      if (document.TryGetValue(kSectionRegEx, key, value)) return value;
      return LoadDefaultValueIfNoKey ? std::string(defaultValue) : current;
    };
    RegExModifiers = text("modifiers", RegExModifiers, kRegExDefaultModifiers);
    RegExWordChars = text("w", RegExWordChars, kRegExDefaultWordChars);
    RegExSpaceChars = text("s", RegExSpaceChars, kRegExDefaultSpaceChars);
    RegExLineSeparators = text("ls", RegExLineSeparators, kRegExDefaultLineSeparators);
    ApplyRegExSettings(true, true, true, true);
  }
  if (TabShowSplashScreen)
    ShowSplashScreen = document.GetBool(kSectionSystemIntegration, "showsplash", ShowSplashScreen);
  if (TabAlwaysOnTop) SetAlwaysOnTop(document.GetBool(kSectionSystemIntegration, "alwaysontop", alwaysOnTop_));
  bool flag = false;
  if (TabTrayOnMinimizing && document.TryGetBool(kSectionSystemIntegration, "minimizetotray", flag)) {
    TrayOnMinimizing = flag;
  }
  if (TabTrayOnClosing && document.TryGetBool(kSectionSystemIntegration, "closetotray", flag)) TrayOnClosing = flag;
  if (TabSaveSettings) {
    if (LoadDefaultValueIfNoKey) {
      autoSaveOnExit_ = document.GetBool(kSectionSettings, "autosave", false);
      saveToAppDir_ = document.GetBool(kSectionSettings, "location", false);
      saveWindowSize_ = document.GetBool(kSectionSettings, "windowsize", false);
      if (!saveWindowSize_ && document.HasSection(kSectionWindowSize)) saveWindowSize_ = true;
    } else {
      autoSaveOnExit_ = document.GetBool(kSectionSettings, "autosave", autoSaveOnExit_);
      saveToAppDir_ = document.GetBool(kSectionSettings, "location", saveToAppDir_);
      saveWindowSize_ = document.GetBool(kSectionSettings, "windowsize", saveWindowSize_);
    }
    if (IsInstalledInSystem) saveToAppDir_ = false;
    for (TSettingsObjControl& c : controls_) {
      if (c.InUse && c.Stored && c.TabIndex == kSoTabStoragePage && !c.INIKey.empty()) {
        ReadControl(document, kSectionSettings, c, true);
      }
    }
    RaiseSaveSettingsChange();
  }
  if (OnLoadSettings) OnLoadSettings(document);
  if (DialogView != nullptr) DialogView->RefreshControls();
}

bool TSettingsObj::LoadSettings(std::string_view fileName, bool showMessage) {
  return LoadSettingsAs(fileName, showMessage, fileName == startSettingsFileName_);
}

bool TSettingsObj::LoadSettingsAs(std::string_view fileName, bool showMessage, bool startSettings) {
  loadProblems_.clear();
  TConfigSaver document;
  const bool found = FindAndRead(fileName, startSettings, document);
  return FinishLoad(found, document, showMessage, startSettings);
}

bool TSettingsObj::LoadProfile(std::string_view name, bool showMessage) {
  loadProblems_.clear();
  lastLoadedFile_.clear();
  loadFailure_.clear();
  TConfigSaver document;
  // Only the file the profile lists name: NAME.ovs in the folders they are listed from,
  // never a file of that name in the working folder.
  const TProfileName kind = CheckProfileName(name);
  const bool found = kind != TProfileName::Empty && kind != TProfileName::NoFileName &&
                     LoadFromProgramOrConfigFolder(document, std::string(name) + "." + progFileExtSettings_, Places(),
                                                   true, &lastLoadedFile_);
  return FinishLoad(found, document, showMessage, false);
}

bool TSettingsObj::FinishLoad(bool found, TConfigSaver& document, bool showMessage, bool startSettings) {
  if (found) ApplyDocument(document);
  if (showMessage) {
    if (found) {
      Message(TMessageKind::Information, 1, 235);
    } else {
      Message(TMessageKind::Error, 8, startSettings ? 1009 : 207);
    }
  }
  return found;
}

bool TSettingsObj::LoadNamedSettings(std::string_view fileName) {
  const bool takeDefaults = LoadDefaultValueIfNoKey;
  if (namedSettingsLoaded_) LoadDefaultValueIfNoKey = false;
  const bool loaded = LoadSettingsAs(fileName, false, false);
  LoadDefaultValueIfNoKey = takeDefaults;
  namedSettingsLoaded_ = namedSettingsLoaded_ || loaded;
  return loaded;
}

bool TSettingsObj::LoadStartSettings(const TStrArray& parameters) {
  bool result = false;
  if (!(BatchMode && !BatchLoadStartSettingsInBatchMode)) result = LoadSettings(startSettingsFileName_, false);
  for (const std::string& p : parameters) {
    if (HasFileExt(p, progFileExtSettings_)) result = LoadNamedSettings(p);
  }
  startSettingsLoaded_ = result;
  return result;
}

bool TSettingsObj::StartUp(const TStrArray& parameters) {
  SetDefaults();
  const bool loaded = LoadStartSettings(parameters);
  ChooseStorageLocation();
  FinishRegistration();
  return loaded;
}

// ---- Listing

TStrArray TSettingsObj::ListSettingsFiles(bool includeProgramFolder, bool includeConfigFolder) const {
  TStrArray files;
  const auto scan = [&](const std::string& folder) {
    if (folder.empty()) return;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      // A profile is read as its name and the extension as the program writes it: a file
      // whose extension differs in letter case (Work.OVS) would be offered and not found.
      if (name == startSettingsFileName_ || !name.ends_with("." + progFileExtSettings_)) continue;
      // Only a name the load takes ("  ", "." and ".." are none).
      const TProfileName kind = CheckProfileName(ExtractFileNameNoExt(name));
      if (kind == TProfileName::Empty || kind == TProfileName::NoFileName) continue;
      const std::string path = folder + name;
      if (IsRegularSettingsFile(path)) files.push_back(path);
    }
    ::closedir(dir);
  };
  const TConfigPlaces& places = Places();
  if (includeConfigFolder) scan(places.ConfigFolder);
  if (includeProgramFolder && places.ProgramFolder != places.ConfigFolder) scan(places.ProgramFolder);
  std::sort(files.begin(), files.end(), LessIgnoringCase);
  return files;
}

TSettingsObj::TProfileName TSettingsObj::CheckProfileName(std::string_view name) const {
  if (TrimBlanksView(name).empty()) return TProfileName::Empty;
  // A file name of its own in the settings folder: "x..y" is one, "." and ".." are none.
  if (name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return TProfileName::NoFileName;
  // "start.ovs" would be saved as "start.ovs.ovs", a file the start loader must never take.
  const std::string lower = utf8::LowerCase(name);
  return lower == utf8::LowerCase(ExtractFileNameNoExt(startSettingsFileName_)) ||
                 lower == utf8::LowerCase(startSettingsFileName_)
             ? TProfileName::StartSettings
             : TProfileName::Usable;
}

void TSettingsObj::GetProfileNames(bool includeProgramFolder, bool includeConfigFolder, TStrArray& names) const {
  std::set<std::string> unique;
  for (const std::string& path : ListSettingsFiles(includeProgramFolder, includeConfigFolder)) {
    unique.insert(ExtractFileNameNoExt(FileNameOf(path)));
  }
  names.assign(unique.begin(), unique.end());
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return LessIgnoringCase(b, a); });
}

}  // namespace orv
