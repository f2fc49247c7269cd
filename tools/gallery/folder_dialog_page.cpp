/*
 * Shows the folder selection dialog and turns its result into an exit code. RunFolderDialogPage
 * loads the language before it fills the captions, since they are read from the text table at that
 * moment, and sets the filters and bounds before Execute.
 */
#include "folder_dialog_page.h"

#include <QDir>
#include <cstring>

#include "filesearch/widgets/dir_select_dialog.h"
#include "i18n/lang.h"
#include "i18n/languages.h"

int RunFolderDialogPage(const char* mode) {
  // The mode must not be null, as strcmp reads it. An empty or unknown mode gives English texts,
  // left to right, with the constructor flag true.
  const bool rtl = std::strcmp(mode, "rtl") == 0;
  const bool german = std::strcmp(mode, "de") == 0;
  orv::LoadLanguage(rtl ? orv::kLangIdAR : german ? orv::kLangIdDE : orv::kLangIdEN);
  orv::TDirSelectDialog dialog(std::strcmp(mode, "plain") != 0);
  dialog.RightToLeft = rtl;
  // The captions the file list gives the dialog, in the language loaded.
  dialog.StrCreated = orv::Lang(433);
  dialog.StrModified = orv::Lang(434);
  dialog.StrAccessed = orv::Lang(435);
  dialog.StrCheckFolderNames_PathLevels = orv::Lang(459);
  dialog.StrAddOnlyFiles_FolderLevels = orv::Lang(460);
  dialog.InitialDir = QDir::homePath().toStdString();
  dialog.MultiSelect = true;
  dialog.Filters.ShowFilterFileType = true;
  dialog.Filters.ShowFilterTextFiles = true;
  dialog.Filters.ShowOptionOnlyTextFiles = true;
  dialog.Filters.FilterFileDateModified = "period-4h/2d-r";
  dialog.Filters.FilterFileDateAccessed = "last-2-weeks";
  dialog.Filters.FilterTextFilesEncoding = "utf-8,utf-16le";
  dialog.Filters.FilterFileDateCreated = "components-y=2024:m=1-6";
  dialog.NumberOfFilters = 3;
  dialog.DialogBounds = {20, 20, 450, 860};
  // The exit code is 0 when Execute returns true and 1 otherwise.
  return dialog.Execute() ? 0 : 1;
}
