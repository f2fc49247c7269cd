// TDirSelectDialog: the folder selection dialog as a plain object with named properties.
// Execute builds the form anew (a path edit, the folder tree and, in file-search mode, the
// search-subfolders box, the filter column behind the filter button, the reset button and
// the help link), shows it modally and returns true only for OK.
//
// Every edit is written into the properties at once (Filters, SelectedDir, SelectedDirs),
// also when the form is then cancelled: callers read them only after a true result.
// DialogBounds carries the window's place and size from one Execute to the next; its width
// is always that of the collapsed form (without the filter column).
//
// The form is laid out by Qt layouts; with RightToLeft the form's layout direction is
// right-to-left and Qt mirrors it once (the column goes to the left, the buttons swap
// sides), while the filter column, laid out by the layout layer, is mirrored by that layer.
//
// GUI thread.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "filesearch/widgets/filter_column.h"

class QDialog;

namespace orv {

enum TDirSelectDialogFilterOptions : std::int32_t {
  dsfoNone,         // the filter column starts hidden behind the filter button
  dsfoCollapsible,  // the same
  dsfoVisible,      // the column starts shown, the top search-subfolders box hidden
};

// The window's place: left, top, right, bottom (all 0: not placed yet).
struct TDialogBounds {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;
};

// SelectedDir and SelectedDirs from a path text: with multiSelect and the separator in the
// text, the pieces that are not blank (kept untrimmed), SelectedDir the first (both empty
// when none is left); otherwise the text and a one-element list of it.
void SplitSelectedDirs(std::string_view text, bool multiSelect, char separator, std::string& selectedDir,
                       std::vector<std::string>& selectedDirs);

// The help page on file filters: German, Spanish, French, every other language.
inline const std::array<std::string, 4> kFileFilterHelpAddresses = {
    "https://de.orvalis.example/dateifilter", "https://es.orvalis.example/filtros-de-archivos",
    "https://fr.orvalis.example/filtres-de-fichiers", "https://orvalis.example/file-filters"};
// The one of the four addresses for the current interface language.
std::string FileFilterHelpAddress(const std::array<std::string, 4>& addresses);

// The captions are properties, English at creation (the window title by the mode); the
// column's captions are the inherited ones. TDirSelectDialogSpr puts the interface texts in.
class TDirSelectDialog : public TFilterColumnTexts {
 public:
  explicit TDirSelectDialog(bool fileSearchDialog = false)
      : FileSearchMode(fileSearchDialog),
        FilterOptions(fileSearchDialog ? dsfoCollapsible : dsfoNone),
        StrCaption(fileSearchDialog ? "Add Files from Folder" : "Select Directory") {}
  virtual ~TDirSelectDialog() = default;

  // The folder shown at start; SelectedDir is used when it is empty. Both hold the chosen
  // folder afterwards.
  std::string InitialDir;
  std::string SelectedDir;
  std::vector<std::string> SelectedDirs;
  bool MultiSelect = false;
  char MultiSelectSeparator = '|';
  bool FileSearchMode = false;
  TDirSelectDialogFilterOptions FilterOptions = dsfoNone;
  TFolderDialogFilters Filters;      // also SearchSubDirs and the show switches of the column
  std::int32_t NumberOfFilters = 0;  // shown on the filter button
  bool RightToLeft = false;
  TDialogBounds DialogBounds;
  std::string StrCaption;  // the window title
  std::string StrOk = "OK";
  std::string StrCancel = "Cancel";
  std::string StrFilter = "Filter";                      // the filter button
  std::string StrAttrChanged = "Last Attribute Change";  // kept for callers; no section shows it
  std::array<std::string, 4> HelpAddresses = kFileFilterHelpAddresses;

  // Called with the open form before it runs (tests and callers that drive it). The form's
  // children are named "path", "subdirs", "tree", "filters" (the column), "ok", "cancel",
  // "filter", "reset" and "help".
  std::function<void(QDialog& form)> OnShow;

  bool Execute();

  // The filter button's caption for a number of filters: StrFilter and "..." for none, else
  // the number in brackets.
  std::string FilterButtonCaption(std::int32_t numberOfFilters) const;
};

// The dialog in the interface language: SetLanguage at creation.
class TDirSelectDialogSpr : public TDirSelectDialog {
 public:
  explicit TDirSelectDialogSpr(bool fileSearchDialog = false);
  // The caption properties from the interface text table (the title by the mode); nothing
  // while the table is empty. The date sections' and the level labels' captions, StrAsX,
  // the name and path hints and StrAttrChanged stay as they are.
  void SetLanguage();
};

}  // namespace orv
