// The settings delete dialog: lists every settings file the program left on the computer
// and deletes the chosen ones. Listed are the settings files ("*.<settings extension>") and
// "lang.cfg" lying directly in the program folder (its sub-folders are not searched: a
// portable copy inside a large folder must not offer foreign files), and every file at any
// depth of the configuration folder. Once the configuration folder holds no file any more,
// it is removed with its empty sub-folders. A file that cannot be deleted stays listed and
// makes the final message an error.
//
// The search and the deletion are plain functions (no window); TSettingsDeleteDialogSpr
// shows them. Lifetime: one object per Execute; the dialog is modal. GUI thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/config_folder.h"
#include "core/types.h"

class QWidget;

namespace orv {

class TSettingsObj;

// The files to offer: the program folder's first, then the configuration folder's, each
// folder's files in name order (each path once).
TStrArray FindSettingsFiles(const TConfigPlaces& places, std::string_view settingsExtension);

// What a row of the list shows.
struct TSettingsFileRow {
  std::string Name;
  std::string Type;      // "Start", "General" (other settings files), "Language", "Others"
  std::string Location;  // "System" (configuration folder) or "Application Directory"
  std::string Path;
};
TSettingsFileRow SettingsFileRowOf(const std::string& path, const TConfigPlaces& places,
                                   std::string_view settingsExtension);

// Deletes each file (a file already gone counts as deleted) and marks it in deleted; then
// removes the configuration folder with its empty sub-folders when it holds no file. The
// number of failures (files and the folder).
[[nodiscard]] int DeleteSettingsFiles(const TStrArray& paths, const TConfigPlaces& places, std::vector<bool>& deleted);

class TSettingsDeleteDialogSpr {
 public:
  TSettingsDeleteDialogSpr(std::string_view progName, std::string_view settingsExtension);
  // With the folders given (a settings object's Places()).
  TSettingsDeleteDialogSpr(const TConfigPlaces& places, std::string_view settingsExtension);

  // Searches; without files shows "There were no settings files found on your computer.",
  // else shows the dialog modally over parent.
  void Execute(QWidget* parent = nullptr);

 private:
  TConfigPlaces places_;
  std::string extension_;
};

// The settings window's button: the dialog for the settings object's folders and extension.
// The window raises the settings object's OnProfilesChange afterwards (profiles may be gone).
void ShowSettingsDeleteDialog(QWidget* parent, const TSettingsObj& settings);

}  // namespace orv
