/*
 * Finds the program's two settings places, the folder of the program and a per-user configuration
 * folder, and reads and writes small files in them. TConfigPlaces carries both paths into nearly
 * every call; an empty path means that place does not exist, and the call then fails or moves on
 * to the other one. Names are appended to a folder without a separator, so both paths must end
 * with a slash. On top of this, one key=value line keeps the interface language, and the start
 * code picks a language and decides whether settings stay beside the program.
 */
#include "app/config_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

#include "core/paths.h"
#include "core/textshape.h"
#include "platform/utf8.h"
#include "textfiles/linebreaks.h"
#include "textfiles/textfile.h"

namespace orv {
namespace {

// Relative values count as unset, since they would depend on the current directory. Trailing
// slashes go, but "/" itself stays: "/home/u//" gives "/home/u", "/" gives "/".
std::string EnvFolder(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return {};
  std::string folder(value);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// stat follows symbolic links, so a link to a regular file passes; a directory, pipe or device
// does not.
bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Keeps a joined path directly inside its folder: "a.ini" passes, "sub/a.ini" and the empty name
// do not.
bool IsPlainName(std::string_view fileName) {
  return !fileName.empty() && fileName.find('/') == std::string_view::npos;
}

// An unusable folder or name and a missing file all give empty text, so callers cannot tell them
// from an empty file.
std::string ReadFileText(const std::string& folder, std::string_view fileName) {
  if (folder.empty() || !IsPlainName(fileName)) return {};
  const std::string path = folder + std::string(fileName);
  // Reading a pipe could block, so anything but a regular file stops here.
  if (!IsRegularFile(path)) return {};
  return LoadTextFile(path);
}

// The first line that starts with exactly "key=" wins. Case and blanks count: for "lang", the line
// "lang=de" gives "de", while "Lang=de" and "lang = de" are passed over. "lang=" gives the same
// empty result as no line at all.
std::string KeyOfText(const std::string& text, std::string_view key) {
  if (text.empty() || key.empty()) return {};
  TStrArray lines;
  SplitTextByOwnLineBreak(lines, text);
  const std::string prefix = std::string(key) + "=";
  for (const std::string& line : lines) {
    if (line.starts_with(prefix)) return line.substr(prefix.size());
  }
  return {};
}

}  // namespace

std::string GetConfigFolder(std::string_view progName) {
  if (progName.empty()) return {};
  std::string base = EnvFolder("XDG_CONFIG_HOME");
  if (base.empty()) {
    const std::string home = EnvFolder("HOME");
    if (home.empty()) return {};
    // A home of "/" is emptied first, so the result is "/.config" and not "//.config".
    base = (home == "/" ? std::string() : home) + "/.config";
  }
  if (base == "/") base.clear();
  return base + "/Halvern/" + std::string(progName) + "/";
}

TConfigPlaces TConfigPlaces::ForProgram(std::string_view progName) {
  // The qualifier is needed: inside this class the plain name means the member ProgramFolder, not
  // the function.
  return TConfigPlaces{orv::ProgramFolder(), GetConfigFolder(progName)};
}

bool SaveToConfigFolder(const TDocINI& document, std::string_view fileName, const TConfigPlaces& places) {
  if (places.ConfigFolder.empty() || !IsPlainName(fileName)) return false;
  return document.SaveToFile(places.ConfigFolder + std::string(fileName));
}

bool SaveToProgramFolder(const TDocINI& document, std::string_view fileName, const TConfigPlaces& places) {
  if (places.ProgramFolder.empty() || !IsPlainName(fileName)) return false;
  return document.SaveToFile(places.ProgramFolder + std::string(fileName));
}

bool LoadFromConfigFolder(TDocINI& document, std::string_view fileName, const TConfigPlaces& places) {
  if (places.ConfigFolder.empty() || !IsPlainName(fileName)) return false;
  return document.LoadFromFile(places.ConfigFolder + std::string(fileName));
}

bool LoadFromProgramFolder(TDocINI& document, std::string_view fileName, const TConfigPlaces& places) {
  if (places.ProgramFolder.empty() || !IsPlainName(fileName)) return false;
  return document.LoadFromFile(places.ProgramFolder + std::string(fileName));
}

// A file that fails to load in the first folder does not end the search; the second folder is
// still tried. loadedPath is written only on success, so the caller's string keeps its old value
// otherwise.
bool LoadFromProgramOrConfigFolder(TDocINI& document, std::string_view fileName, const TConfigPlaces& places,
                                   bool programFolderFirst, std::string* loadedPath) {
  const std::string* order[2] = {&places.ProgramFolder, &places.ConfigFolder};
  if (!programFolderFirst) std::swap(order[0], order[1]);
  if (!IsPlainName(fileName)) return false;
  for (const std::string* folder : order) {
    if (folder->empty()) continue;
    const std::string path = *folder + std::string(fileName);
    if (document.LoadFromFile(path)) {
      if (loadedPath != nullptr) *loadedPath = path;
      return true;
    }
  }
  return false;
}

bool WriteConfigFolderFile(const TConfigPlaces& places, std::string_view fileName, std::string_view text) {
  if (places.ConfigFolder.empty() || !IsPlainName(fileName)) return false;
  // WriteTextFile creates the missing folders and writes through a temporary file.
  return WriteTextFile(text, places.ConfigFolder + std::string(fileName), 0, false, false, kNoReplacement);
}

// Stricter than its counterpart for the configuration folder: empty text is refused, and the
// folder must exist already, because the write would otherwise create it.
bool WriteProgramFolderFile(const TConfigPlaces& places, std::string_view fileName, std::string_view text) {
  if (places.ProgramFolder.empty() || !IsPlainName(fileName) || text.empty()) return false;
  struct stat st {};
  if (::stat(places.ProgramFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return WriteTextFile(text, places.ProgramFolder + std::string(fileName), 0, false, false, kNoReplacement);
}

std::string ReadConfigFolderFile(const TConfigPlaces& places, std::string_view fileName) {
  return ReadFileText(places.ConfigFolder, fileName);
}

std::string ReadProgramFolderFile(const TConfigPlaces& places, std::string_view fileName) {
  return ReadFileText(places.ProgramFolder, fileName);
}

std::string ReadConfigFolderFileKey(const TConfigPlaces& places, std::string_view fileName, std::string_view key) {
  return KeyOfText(ReadConfigFolderFile(places, fileName), key);
}

std::string ReadProgramFolderFileKey(const TConfigPlaces& places, std::string_view fileName, std::string_view key) {
  return KeyOfText(ReadProgramFolderFile(places, fileName), key);
}

std::string ReadConfigFileKey(const TConfigPlaces& places, std::string_view fileName, std::string_view key,
                              bool programFolderFirst) {
  std::string value = programFolderFirst ? ReadProgramFolderFileKey(places, fileName, key)
                                         : ReadConfigFolderFileKey(places, fileName, key);
  // An empty value counts as missing, so "key=" in the first folder does not hide a value in the
  // second.
  if (value.empty()) {
    value = programFolderFirst ? ReadConfigFolderFileKey(places, fileName, key)
                               : ReadProgramFolderFileKey(places, fileName, key);
  }
  return value;
}

std::string LanguageFileText(TLanguageId languageId) {
  return "lang=" + utf8::LowerCase(LanguageIdToCode(languageId));
}

// The system names are used only when the stored one is blank; a stored language that is not
// admitted leads to English, not to them.
TLanguageId ChooseStartLanguage(std::string_view stored, std::string_view systemName, std::string_view systemFallback,
                                const TLanguageSet& admitted) {
  std::string a(stored), b;
  if (TrimSides(a, true, true).empty()) {
    a = systemName;
    b = systemFallback;
  }
  // Cuts a locale name to its language: "pt_BR.UTF-8" becomes "pt-BR.UTF-8", then "pt". A name
  // without either separator stays whole.
  const auto head = [](std::string& code) {
    for (char& c : code)
      if (c == '_') c = '-';
    const std::size_t dash = code.find('-');
    if (dash != std::string::npos) code = TrimSides(code.substr(0, dash), true, true);
  };
  head(a);
  head(b);
  // The blank between the names prevents false matches across the joint: "nb" and "gl" run
  // together would contain "bg".
  const std::string search = utf8::LowerCase(" " + a + " " + b + " ");
  struct TCode {
    const char* Code;
    TLanguages Member;
    TLanguageId Id;
  };
  // Bosnian is tested twice: the second test gives it precedence over the codes between.
  static constexpr TCode kOrder[] = {
      {"da", langDA, kLangIdDA}, {"pt", langPTBR, kLangIdPTBR}, {"es", langES, kLangIdES},
      {"de", langDE, kLangIdDE}, {"fr", langFR, kLangIdFR},     {"zh", langZHSIMP, kLangIdZHSIMP},
      {"ru", langRU, kLangIdRU}, {"nl", langNL, kLangIdNL},     {"it", langIT, kLangIdIT},
      {"ja", langJA, kLangIdJA}, {"ko", langKO, kLangIdKO},     {"pl", langPL, kLangIdPL},
      {"bg", langBG, kLangIdBG}, {"sr", langSR, kLangIdSR},     {"bs", langBS, kLangIdBS},
      {"hu", langHU, kLangIdHU}, {"ar", langAR, kLangIdAR},     {"tr", langTR, kLangIdTR},
      {"sv", langSV, kLangIdSV}, {"bs", langBS, kLangIdBS},
  };
  TLanguageId id = kLangIdEN;
  // There is no early exit, so the last admitted match in the table wins, whichever name it came
  // from: " de fr " gives French. English has no entry and remains only when nothing matches.
  for (const TCode& c : kOrder)
    if (search.find(c.Code) != std::string::npos && admitted.Contains(c.Member)) id = c.Id;
  return id;
}

// Only the table's side is lowered, so code must already be lower case, as LanguageFileText writes
// it. Failure is -1 because 0 is a valid id.
TLanguageId LanguageCodeToId(std::string_view code) {
  if (code.empty()) return -1;
  for (TLanguageId id = 0; id < kLanguageIdCount; ++id) {
    if (utf8::LowerCase(LanguageIdToCode(id)) == code) return id;
  }
  return -1;
}

bool WriteLanguageFile(const TConfigPlaces& places, TLanguageId languageId, bool toProgramFolder) {
  const std::string text = LanguageFileText(languageId);
  return toProgramFolder ? WriteProgramFolderFile(places, kLanguageFileName, text)
                         : WriteConfigFolderFile(places, kLanguageFileName, text);
}

// A language found in the program folder wins over one in the configuration folder, even if
// WriteLanguageFile wrote the latter more recently.
std::string ReadLanguageFileCode(const TConfigPlaces& places) {
  return ReadConfigFileKey(places, kLanguageFileName, "lang", true);
}

bool IsFolderWritable(std::string_view folder) {
  if (folder.empty()) return false;
  const std::string path(folder);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  // Creating a file in a directory takes search permission as well as write permission.
  return ::access(path.c_str(), W_OK | X_OK) == 0;
}

// True only when the start settings file already lies in the program folder and that folder can be
// written; nothing is created here.
bool ChoosePortableMode(const TConfigPlaces& places, std::string_view startSettingsFileName) {
  if (!IsPlainName(startSettingsFileName) || !IsFolderWritable(places.ProgramFolder)) return false;
  return IsRegularFile(places.ProgramFolder + std::string(startSettingsFileName));
}

}  // namespace orv
