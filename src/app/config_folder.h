// Where per-user settings live and the small file operations on those places: the
// configuration folder of a program ($XDG_CONFIG_HOME/Halvern/<program>/, by default
// ~/.config/Halvern/<program>/), the program folder (the folder of the running program
// file), INI documents saved to and loaded from either, small key=value text files there
// (the language file "lang.cfg"), and the choice of portable mode.
//
// Every operation reports failure by its Boolean result or an empty text; none raises.
// Writes are atomic (a temporary file in the target folder renamed over the target), so a
// failed write leaves an older file as it was. Stateless apart from the environment; any
// thread.
#pragma once

#include <string>
#include <string_view>

#include "documents/ini_document.h"
#include "i18n/languages.h"

namespace orv {

// The INI document of every settings file: comment lines kept, "#" as comment character.
class TConfigSaver : public TDocINI {
 public:
  TConfigSaver() = default;
};

// The configuration folder of the program, with a trailing "/": $XDG_CONFIG_HOME when it
// is an absolute path, else $HOME/.config, then "Halvern" and progName. Empty when progName
// is empty or neither variable gives an absolute folder. The folder is not created here.
std::string GetConfigFolder(std::string_view progName);

// The two folders the settings operations use, each with a trailing "/". An empty
// ConfigFolder makes every configuration-folder operation do nothing and fail.
struct TConfigPlaces {
  std::string ProgramFolder;
  std::string ConfigFolder;
  // ProgramFolder() and GetConfigFolder(progName).
  static TConfigPlaces ForProgram(std::string_view progName);
};

// ---- INI documents (fileName: a name without folder)

// Saves the document to the folder + fileName, creating missing folders; true only when the
// whole text was written.
[[nodiscard]] bool SaveToConfigFolder(const TDocINI& document, std::string_view fileName, const TConfigPlaces& places);
[[nodiscard]] bool SaveToProgramFolder(const TDocINI& document, std::string_view fileName, const TConfigPlaces& places);
// TDocINI::LoadFromFile of that path; false when the file is missing or unreadable.
[[nodiscard]] bool LoadFromConfigFolder(TDocINI& document, std::string_view fileName, const TConfigPlaces& places);
[[nodiscard]] bool LoadFromProgramFolder(TDocINI& document, std::string_view fileName, const TConfigPlaces& places);
// The program folder, then the configuration folder (the other order when programFolderFirst
// is off); stops at the first success. loadedPath, when given, receives the file read.
[[nodiscard]] bool LoadFromProgramOrConfigFolder(TDocINI& document, std::string_view fileName,
                                                 const TConfigPlaces& places, bool programFolderFirst,
                                                 std::string* loadedPath = nullptr);

// ---- Small text files (US-ASCII, no byte order mark, nothing appended)

// Nothing and false when fileName or the configuration folder is empty; creates the folder
// with its parents when missing; true when the text was written.
[[nodiscard]] bool WriteConfigFolderFile(const TConfigPlaces& places, std::string_view fileName, std::string_view text);
// The same in the program folder, without creating folders; false for an empty text.
[[nodiscard]] bool WriteProgramFolderFile(const TConfigPlaces& places, std::string_view fileName,
                                          std::string_view text);
// The whole file as UTF-8 (encoding detected); empty when a name is empty or the file is
// missing.
std::string ReadConfigFolderFile(const TConfigPlaces& places, std::string_view fileName);
std::string ReadProgramFolderFile(const TConfigPlaces& places, std::string_view fileName);
// The value of the first line that begins with key + "=" (case-sensitive; the value is
// everything after that "="), lines cut at the file's own line-break kind; empty when a
// name is empty, the file has no text or no such line.
std::string ReadConfigFolderFileKey(const TConfigPlaces& places, std::string_view fileName, std::string_view key);
std::string ReadProgramFolderFileKey(const TConfigPlaces& places, std::string_view fileName, std::string_view key);
// The key from the program folder's file and, when that gives nothing, from the
// configuration folder's (the other order when programFolderFirst is off).
std::string ReadConfigFileKey(const TConfigPlaces& places, std::string_view fileName, std::string_view key,
                              bool programFolderFirst);

// ---- The language file

inline constexpr std::string_view kLanguageFileName = "lang.cfg";

// "lang=" and the lower-case code of the language ("lang=de"); "lang=" for an id without a
// code.
std::string LanguageFileText(TLanguageId languageId);
// The language of a lower-case code ("de", "ptbr", "zhsimp"); -1 for any other text.
TLanguageId LanguageCodeToId(std::string_view code);
// Writes the language file: into the program folder when toProgramFolder, else into the
// configuration folder (created when missing). True when written.
[[nodiscard]] bool WriteLanguageFile(const TConfigPlaces& places, TLanguageId languageId, bool toProgramFolder);
// The code stored in the language file: the program folder's file wins, the configuration
// folder's is read only when that gives nothing. Empty without a file or a "lang=" line.
std::string ReadLanguageFileCode(const TConfigPlaces& places);
// The interface language at start: the stored code, or when none is stored the system's
// language name and its fallback ("de_DE", "de"). The part before "-" or "_" of each is
// searched, lower-cased, for the two-letter codes of the admitted languages; a later code in
// the test order wins over an earlier one. English (0) when none is found.
TLanguageId ChooseStartLanguage(std::string_view stored, std::string_view systemName, std::string_view systemFallback,
                                const TLanguageSet& admitted);

// ---- Portable mode

// Whether the program may store files in its own folder: the folder exists and this process
// may create files in it.
[[nodiscard]] bool IsFolderWritable(std::string_view folder);
// Portable mode: the program folder is writable and holds the start settings file (a
// regular file, or a link to one). Settings are then stored in the program folder instead
// of the configuration folder.
[[nodiscard]] bool ChoosePortableMode(const TConfigPlaces& places, std::string_view startSettingsFileName);

}  // namespace orv
