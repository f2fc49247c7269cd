// TDirSelectDialog: the folder selection dialog as a plain object with named properties.
// Execute builds the form anew (a path edit, the folder tree and, in file-search mode, the
// filter column), shows it modally, writes every edit into the properties at once and
// returns true only for OK; callers read the properties only after a true result.
//
// GUI thread.
#pragma once

#include <functional>
#include <string>

#include "filesearch/widgets/filter_column.h"

class QDialog;

namespace orv {

class TDirSelectDialog {
 public:
  std::string InitialDir;
  std::string SelectedDir;
  bool FileSearchMode = false;
  TFolderDialogFilters Filters;
  std::string StrCaption;  // empty: the interface text of the mode

  // Called with the open form before it runs (tests and callers that drive it).
  std::function<void(QDialog& form)> OnShow;

  bool Execute();
};

}  // namespace orv
