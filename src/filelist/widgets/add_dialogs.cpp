// The list's adding dialogs: files chosen in an open dialog, and a folder search set up in
// the folder dialog of the file search.
#include "filelist/widgets/add_dialogs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include "core/arrays.h"
#include "core/split.h"
#include "core/textshape.h"
#include "filelist/widgets/file_list_widget.h"
#include "controls/file_dialog.h"
#include "i18n/lang.h"
#include "platform/gui/canvas.h"

namespace orv {

namespace {

// Follows symbolic links, so a link to a folder counts as a folder. An empty path, a missing one
// and one that cannot be examined all give false; the mode is read only after stat has succeeded
// and filled the structure.
bool IsExistingFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The dialog's values from the list's adding options and filters.
TFolderDialogFilters FiltersOfList(TFileListView& list) {
  TFolderDialogFilters f;
  const TFileNameFilterObj& name = list.FileNameFilter();
  const TFileNameFilterObj& path = list.FilePathFilter();
  f.FilterNameStr = name.FilterNameStr();
  f.FilterNameOptions = name.Options();
  f.FilterPathStr = path.FilterNameStr();
  f.FilterPathOptions = path.Options();
  // The path levels belong to the path filter alone; TakeOverFilters hands the name filter an
  // empty level text for that reason.
  f.FilterPathLevel = path.FilterNamePathLevelStr();
  f.FilterFolderLevelStr = path.FilterFolderLevelStr();
  f.FilterFileSizeMinStr = list.FileSizeFilter().SizeMinStr();
  f.FilterFileSizeMaxStr = list.FileSizeFilter().SizeMaxStr();
  f.FilterFileDateCreated = list.FileDateFilter().DateCreatedStr();
  f.FilterFileDateModified = list.FileDateFilter().DateModifiedStr();
  f.FilterFileDateAccessed = list.FileDateFilter().DateAccessedStr();
  const TFileExtensionFilterObj& extensions = list.FileExtensionFilter();
  // Both extension lists travel as one comma-separated text, for example "TXT,CSV".
  // TakeOverFilters splits the current list at the same character, so the two must be changed
  // together.
  f.FilterExtensionGeneral = extensions.GetGeneralExtensionsStr(",");
  f.FilterExtensionCurrent = JoinStrArray(extensions.CurrentExtensions(), ",");
  f.ShowFilterFileType = list.ShowFilterFileType;
  // Copied only if the dialog shows this filter. TakeOverFilters tests the same switch, so a
  // filter that was not shown keeps its value in the list instead of being overwritten with the
  // default of this structure.
  if (list.ShowFilterFileType) f.FilterFileType = extensions.FilterFileType();
  f.ShowFilterTextFiles = list.ShowFilterTextFiles;
  if (list.ShowFilterTextFiles) {
    f.FilterTextFilesEncoding = list.TextFileFilter().FilterStrEncoding();
    f.FilterTextFilesBOM = list.TextFileFilter().FilterStrBOM();
    f.FilterTextFilesLineBreakType = list.TextFileFilter().FilterStrLineBreakType();
  }
  f.SearchSubDirs = list.SearchSubDirectories;
  f.AddHiddenFiles = list.AddHiddenFiles;
  f.AddOnlyTextFiles = list.AddOnlyTextFiles;
  f.AddOnlyBinaryFiles = list.AddOnlyBinaryFiles;
  // The two show switches and the two defaults go to the dialog only; TakeOverFilters does not
  // write them back.
  f.ShowOptionOnlyTextFiles = list.ShowFilterOptOnlyTextFiles;
  f.ShowOptionOnlyBinaryFiles = list.ShowFilterOptOnlyBinaryFiles;
  f.AddOnlyTextFilesDefault = list.AddOnlyTextFilesDefault;
  f.AddOnlyBinaryFilesDefault = list.AddOnlyBinaryFilesDefault;
  return f;
}

// Takes every filter over, an emptied one too (applying only the texts that are set would
// keep a filter the user cleared in the dialog).
void TakeOverFilters(const TFolderDialogFilters& f, TFileListView& list) {
  list.FileNameFilter().SetFilter(f.FilterNameStr, f.FilterNameOptions, "");
  list.FilePathFilter().SetFilter(f.FilterPathStr, f.FilterPathOptions, f.FilterPathLevel);
  // The folder levels are not among the arguments of SetFilter and need this separate call, or a
  // change made in the dialog would be lost.
  list.FilePathFilter().SetFilterFolderLevelStr(f.FilterFolderLevelStr);
  (void)list.FileSizeFilter().SetSizeStrs(f.FilterFileSizeMinStr, f.FilterFileSizeMaxStr);
  list.FileDateFilter().SetFilters(f.FilterFileDateCreated, f.FilterFileDateModified, f.FilterFileDateAccessed);
  // With every box of the general list ticked the dialog may write "all": nothing filtered.
  const std::string current = f.FilterExtensionCurrent == "all" ? std::string() : f.FilterExtensionCurrent;
  list.FileExtensionFilter().AddCurrentExtensions(current, ',', true);
  if (list.ShowFilterFileType) list.FileExtensionFilter().SetFilterFileType(f.FilterFileType);
  if (list.ShowFilterTextFiles) {
    (void)list.TextFileFilter().SetFilters(f.FilterTextFilesEncoding, f.FilterTextFilesBOM,
                                           f.FilterTextFilesLineBreakType);
  }
  // ShowSearchFolderDialog passes this value on to AddFoldersEx, so the takeover has to come
  // before the search starts.
  list.SearchSubDirectories = f.SearchSubDirs;
  list.AddHiddenFiles = f.AddHiddenFiles;
  list.AddOnlyTextFiles = f.AddOnlyTextFiles;
  list.AddOnlyBinaryFiles = f.AddOnlyBinaryFiles;
}

// Gives an empty string if the folder cannot be determined, for instance because its path with the
// closing zero does not fit into the buffer.
std::string WorkingFolder() {
  char buffer[4096];
  return ::getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

}  // namespace

// Turns a text of alternating captions and pattern lists into Qt's form, one entry per pair.
// "Tables (*.csv;*.tsv)|*.csv;*.tsv|All Files|*.*" becomes "Tables (*.csv *.tsv)" and "All Files
// (*)". The order of the pairs is kept.
QStringList OpenDialogNameFilters(std::string_view filter) {
  TStrArray parts;
  (void)SplitString(parts, "|", std::string(filter));
  QStringList result;
  // Steps through whole pairs: of three parts, the last is a caption without patterns and is
  // dropped. Writing the test as i + 1 also avoids the wrap-around that size() - 1 would have with
  // no parts at all.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string caption = parts[i];
    // The caption names its patterns in brackets already; Qt reads the patterns from there.
    if (const std::size_t open = caption.rfind(" ("); open != std::string::npos && caption.back() == ')') {
      // Only the last bracket goes, so "Text (old) (*.txt)" keeps "Text (old)". Without the cut,
      // the caption would carry its patterns twice once the joined ones are appended.
      caption.erase(open);
    }
    TStrArray patterns;
    (void)SplitString(patterns, ";", parts[i + 1]);
    std::string joined;
    for (std::string pattern : patterns) {
      pattern = TrimSides(pattern, true, true);
      // A doubled or trailing ";" yields an empty pattern, which is passed over so that no stray
      // blanks get into the joined text.
      if (pattern.empty()) continue;
      // "*.*" means every file, also those without a dot in their names.
      if (pattern == "*.*") pattern = "*";
      if (!joined.empty()) joined += ' ';
      joined += pattern;
    }
    if (joined.empty()) continue;
    result.push_back(gui::ToQ(caption + " (" + joined + ")"));
  }
  return result;
}

// Runs the open dialog modally and hands the chosen files to the list. Cancelling leaves the list
// and its start folder as they were.
void TFileListWidget::ShowAddFilesDialog() {
  QFileDialog dialog(this, gui::ToQ(list_.StrRes.TxtAddFilesTitle));
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setViewMode(QFileDialog::Detail);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setSizeGripEnabled(true);
  // The remembered folder may have been removed since it was stored, so it is checked on each
  // opening and replaced by the working folder if necessary.
  const std::string start = IsExistingFolder(list_.InitialDirSearch) ? list_.InitialDirSearch : WorkingFolder();
  dialog.setDirectory(gui::ToQ(start));
  const QStringList filters = OpenDialogNameFilters(list_.FileExtensionFilter().GetOpenDialogFilter());
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  PrepareFileDialog(dialog, FileDialogLookOf(CurrentLanguageId(), list_.GetCategoryName(0, false)));
  if (OnAddFilesDialogShowing) {
    // The zero timer fires once exec below runs its event loop, so the hook meets a dialog that is
    // already up; a direct call here would come too early. With the dialog as context object, the
    // call is dropped if the dialog is gone first. The hook is tested again inside because it can
    // be cleared in between.
    QTimer::singleShot(0, &dialog, [&dialog] {
      if (OnAddFilesDialogShowing) OnAddFilesDialogShowing(dialog);
    });
  }
  if (dialog.exec() != QDialog::Accepted) return;
  TStrArray files;
  for (const QString& name : dialog.selectedFiles()) files.push_back(name.toStdString());
  if (files.empty()) return;
  // Stored only after a confirmed choice; ShowSearchFolderDialog starts from the same value.
  list_.InitialDirSearch = dialog.directory().absolutePath().toStdString();
  list_.AddFromStrings(files, true);
}

namespace {

// Runs a file dialog in the list's language, with the tests' hook once it is up; true when
// confirmed.
bool RunListFileDialog(QFileDialog& dialog, const TFileListView& list) {
  PrepareFileDialog(dialog, FileDialogLookOf(CurrentLanguageId(), list.GetCategoryName(0, false)));
  if (TFileListWidget::OnListFileDialogShowing) {
    QTimer::singleShot(0, &dialog, [&dialog] {
      if (TFileListWidget::OnListFileDialogShowing) TFileListWidget::OnListFileDialogShowing(dialog);
    });
  }
  // Blocks until the dialog is closed. The dialog belongs to the caller, which reads the selection
  // from it afterwards.
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace

// Returns the chosen paths without reading them; an empty array means cancelled or that the first
// file cannot be found.
TStrArray TFileListWidget::ChooseImportFiles() {
  QFileDialog dialog(this, gui::ToQ(list_.StrRes.TxtImportFileList));
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setViewMode(QFileDialog::Detail);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setSizeGripEnabled(true);
  dialog.setNameFilters(OpenDialogNameFilters(list_.ImportDialogFilter()));
  if (!RunListFileDialog(dialog, list_)) return {};
  TStrArray files;
  for (const QString& name : dialog.selectedFiles()) files.push_back(name.toStdString());
  struct stat st {};
  // Only the first path is examined, so a caller still has to cope with a later one that cannot be
  // opened. The test for an empty array must come first, as front() needs an element.
  if (files.empty() || ::stat(files.front().c_str(), &st) != 0) return {};
  return files;
}

// Only asks for the target and writes nothing; an empty string means no choice was made. AnyFile
// permits a name that does not exist yet.
std::string TFileListWidget::ChooseExportFile() {
  QFileDialog dialog(this, gui::ToQ(list_.StrRes.TxtExportFileList));
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setSizeGripEnabled(true);
  dialog.setNameFilters(OpenDialogNameFilters(list_.ExportDialogFilter()));
  dialog.selectFile(gui::ToQ(list_.StrRes.TxtFileList));
  if (!RunListFileDialog(dialog, list_)) return {};
  const QStringList names = dialog.selectedFiles();
  return names.isEmpty() ? std::string() : names.front().toStdString();
}

// Fills the folder dialog from the list, runs it, and on confirmation writes the filters back
// before searching the chosen folders with them.
void TFileListWidget::ShowSearchFolderDialog() {
  TDirSelectDialogSpr dialog(true);
  dialog.InitialDir = list_.InitialDirSearch;
  dialog.Filters = FiltersOfList(list_);
  dialog.NumberOfFilters = list_.GetActiveFilterCount();
  dialog.DialogBounds = SearchDialogBounds;
  dialog.RightToLeft = layoutDirection() == Qt::RightToLeft;
  const TFileListViewStrRes& texts = list_.StrRes;
  // Only a list that adds files and no folders gets the caption about adding files; with both
  // switches on, the search caption is used.
  dialog.StrCaption = !list_.AddFiles || list_.AddFolders ? texts.TxtSearchFolder : texts.TxtAddFilesFromFolder;
  dialog.StrCreated = texts.TxtCreated;
  dialog.StrModified = texts.TxtModified;
  dialog.StrAccessed = texts.TxtAccessed;
  dialog.StrCheckFolderNames_PathLevels = texts.TxtCheckPathLevels;
  dialog.StrAddOnlyFiles_FolderLevels = texts.TxtAddFolderLevels;
  if (OnSearchFolderDialogShowing) dialog.OnShow = OnSearchFolderDialogShowing;
  const bool confirmed = dialog.Execute();
  // Stands before the return below, so the window's position and size are remembered after
  // cancelling too.
  SearchDialogBounds = dialog.DialogBounds;
  if (!confirmed || dialog.SelectedDir.empty()) return;
  list_.InitialDirSearch = dialog.SelectedDir;
  TakeOverFilters(dialog.Filters, list_);
  list_.NotifyFilterChange();
  // Checked after the takeover, so the filters set in the dialog stay in force even if the folder
  // turns out to be missing.
  if (!IsExistingFolder(dialog.SelectedDir)) {
    ShowError(list_.StrRes.TxtDirectoryNotFound);
    return;
  }
  TStrArray folders;
  // Trimming serves only to detect blank entries; the path is added untrimmed, since a folder name
  // may itself begin or end with a blank.
  for (const std::string& folder : dialog.SelectedDirs)
    if (!TrimSides(folder, true, true).empty()) folders.push_back(folder);
  // Begin and end must stay paired: a return placed between them would leave the group open.
  list_.BeginAddingGroup();
  list_.AddFoldersEx(list_.SearchSubDirectories, true, folders);
  list_.EndAddingGroup();
}

}  // namespace orv
