// The program's ties to the desktop, per user, in the freedesktop.org forms:
// - a file association: a MIME type for the extension (a package file in
//   $XDG_DATA_HOME/mime/packages, the MIME database updated with update-mime-database when
//   it is installed), a desktop entry in $XDG_DATA_HOME/applications that opens files of
//   that type, and the type's default application in $XDG_CONFIG_HOME/mimeapps.list;
// - desktop-entry links ("shortcuts") in a location: the desktop folder, the autostart
//   folder ($XDG_CONFIG_HOME/autostart), the "Open with" entry that offers the program for
//   any file or folder (in place of a Send-To link), or a given folder;
// - automatic start at log-on: an entry in the autostart folder.
//
// Every routine writes only into the user's own folders ($XDG_DATA_HOME, $XDG_CONFIG_HOME,
// the desktop folder) and marks what it writes (the key kIntegrationMarkerKey in a desktop
// entry, a comment in a MIME package). It never replaces or removes a file without that mark,
// and in mimeapps.list it changes only the lines that name its own entries. The system's
// folders ($XDG_DATA_DIRS, $XDG_CONFIG_DIRS: the "all users" places) are read, never written.
// Files are written through a temporary file renamed over the target.
//
// Failure is reported by the Boolean result (and, for links, by ShellMessageHook with a
// fixed English text); nothing raises. Stateless apart from the environment; GUI thread
// (the hooks are plain globals).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/types.h"

namespace orv {

// Desktop entries and MIME packages carrying this key (or comment) were written here.
inline constexpr std::string_view kIntegrationMarkerKey = "X-Orvalis-Integration";

// Where a link is made.
enum TShortcutLocation : std::int32_t {
  slDesktop = 0,          // the user's desktop folder (XDG_DESKTOP_DIR of user-dirs.dirs, else ~/Desktop)
  slStartup = 1,          // the user's autostart folder
  slAllUsersDesktop = 2,  // no folder of the user's own: every operation fails
  slAllUsersStartup = 3,  // read from the system's autostart folders, never written
  slSendTo = 4,           // the "Open with" entry in the user's applications folder
  slGivenFolder = 5,      // the folder given by the caller
};

// Runs a helper program (update-mime-database, update-desktop-database) with its arguments;
// when unset the program is run from PATH, if installed, and waited for. Tests record here.
extern std::function<void(const TStrArray& argv)> ShellToolHook;
// The error messages of CreateShortcut (title, text); unset: not shown.
extern std::function<void(const std::string& title, const std::string& text)> ShellMessageHook;

// ---- Places
// $XDG_DATA_HOME (absolute) or ~/.local/share; $XDG_CONFIG_HOME or ~/.config. Empty when
// neither the variable nor HOME gives an absolute folder.
std::string UserDataFolder();
std::string UserConfigFolder();
// The running program file (/proc/self/exe).
std::string ProgramFilePath();

// ---- Desktop entries
// The Exec text of a command: each argument quoted when it holds a reserved character, "%"
// doubled, then the value escaped as a desktop-entry string. fieldCode ("%f", "%F") is
// appended unquoted when given.
std::string DesktopExecLine(const TStrArray& arguments, std::string_view fieldCode = {});
// The arguments of an Exec value as a desktop-entry file holds it (string escapes, quoting
// and "%%" undone; field codes kept as arguments). Empty for an unbalanced quote.
TStrArray SplitDesktopExecLine(std::string_view value);
// The value of key in the "[Desktop Entry]" group of the entry's text, as the file holds it
// (escapes not undone); nullopt when absent.
std::optional<std::string> DesktopEntryValue(std::string_view text, std::string_view key);

// ---- Administrator rights
// The process runs with effective user id 0.
[[nodiscard]] bool IsRunningAsAdmin();
// The ties are made per user, so no rights are needed and nothing is restarted: true.
[[nodiscard]] bool EnsureRunningAsAdmin(std::string_view restartParameters);

// ---- File associations (extension with or without the dot, any letter case)
// The MIME type for "*.<extension>": a package of this program's, then the user's MIME
// database, then the system's; empty when none.
std::string MimeTypeOfExtension(std::string_view extension);
// The program that opens files of the extension: the first argument of the Exec line of the
// type's default application (mimeapps.list of the user, then of the system); an entry
// without Exec gives an empty text. nullopt when the extension has no type or no default.
std::optional<std::string> GetAssociatedProgram(std::string_view extension);
// Makes this program's entry the default for the extension. The type is made from className
// ("application/x-" and the class in lower case, dots as "-") with the extension as its glob;
// the entry "<class>.desktop" (Name: description, hidden from menus) runs the program path
// with commandArgument ("%1" becomes the file). False when the extension or class is empty or
// a foreign file stands in the way (nothing is written then), or when a write fails (what was
// written before stays). notify updates the MIME and desktop databases.
[[nodiscard]] bool CreateFileAssociation(std::string_view extension, std::string_view description,
                                         std::string_view programPath, bool notify, std::string_view iconLocation,
                                         std::string_view commandArgument, std::string_view className);
// Removes this program's association of the extension: the default line naming its entry,
// the type from its entry, the glob from its package (entry and package go when they hold no
// more). True when none of it is left; false when there was none of this program's (a
// foreign default is left alone) or a step failed.
[[nodiscard]] bool DeleteFileAssociation(std::string_view extension, bool notify);

// ---- Links (desktop entries)
// The link's file: the location's folder, the name ("/" replaced) and ".desktop" (the
// "Open with" entry: the name and "-open-with.desktop"). Empty when the location has no
// folder of the user's own or the name is empty.
std::string GetShortcutPath(std::string_view linkName, TShortcutLocation location, std::string_view folder);
// Writes a desktop entry that starts target with the blank-separated arguments; the "Open
// with" entry also takes the chosen files and folders and lists the types of every file and
// folder. False (and a message) when the target does not exist, the folder is unknown, a
// foreign file has the name or the write fails.
[[nodiscard]] bool CreateShortcut(std::string_view target, std::string_view arguments, std::string_view linkName,
                                  std::string_view description, std::string_view folder, TShortcutLocation location);
// The link's file exists (slAllUsersStartup: in one of the system's autostart folders).
[[nodiscard]] bool ShortcutExists(std::string_view linkName, TShortcutLocation location, std::string_view folder);
// Deletes the link's file when this program wrote it; true when the path is not empty and no
// file is left there (slAllUsersStartup: true when the system has no such link).
[[nodiscard]] bool DeleteShortcut(std::string_view linkName, TShortcutLocation location, std::string_view folder);

// ---- Automatic start (the entry "<name>.desktop" of the autostart folder)
// Writes (or with remove deletes) the entry that starts the program with the blank-separated
// parameters; true when read back as written (removing: when no such entry is left). For
// all users nothing is written: removing succeeds only when the system has no such entry,
// setting fails.
[[nodiscard]] bool ChangeAutoStartEntry(std::string_view name, std::string_view programPath,
                                        std::string_view parameters, bool remove, bool allUsers);
// True when the entry exists and starts programPath; parameters then are its further
// arguments joined by blanks.
[[nodiscard]] bool GetAutoStartEntry(std::string_view name, std::string_view programPath, bool allUsers,
                                     std::string& parameters);

}  // namespace orv
