// TFileListWidget: the list view of a file list. The Qt view reads the entries' cell texts
// from the model when it paints them (no copy of the entries), follows the model's
// columns, shows the folder search's progress window and runs the property readers: their
// results are handed over on the GUI thread in batches (a short timer after the first
// result of a batch), never one repaint per result.
//
// Dropped files and folders are added through TFileListView::AddPaths. A header click
// sorts through the list; the popup menu (file_list_menu.cpp) carries the list commands.
//
// Lifetime: a QWidget owned by its parent; the list must outlive it. Registers itself as
// the list's view and owns the list's readers (stopped and joined when it goes). GUI thread.
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/virtual_list_view.h"
#include "filelist/file_list.h"
#include "filelist/file_list_readers.h"
#include "filesearch/widgets/dir_select_dialog.h"
#include "filesearch/widgets/sys_icons.h"

class QDialog;
class QFileDialog;
class QLabel;
class QMenu;
class QMessageBox;
class QTimer;

namespace orv {

class TFileSearchProgressWindow;

// A control of the host window (a menu item or a button) bound to one of the list's
// commands. Assigning a control stores it and connects its click (a menu item's trigger, a
// button's click) to the command; assigning the stored control again does nothing;
// assigning none only forgets the stored control. Controls are not owned; a forgotten
// control stays connected, and a control is connected at most once.
template <class TControl>
class TListCommandBinding {
 public:
  TListCommandBinding(QObject* context, std::function<void()> command)
      : context_(context), command_(std::move(command)) {}
  TListCommandBinding(const TListCommandBinding&) = delete;
  TListCommandBinding& operator=(const TListCommandBinding&) = delete;

  TListCommandBinding& operator=(TControl* control) {
    if (control == control_) return *this;
    control_ = control;
    if (control == nullptr) return *this;
    for (const QPointer<TControl>& done : connected_)
      if (done == control) return *this;
    connected_.emplace_back(control);
    std::function<void()> command = command_;
    QObject::connect(control, ClickSignal(control), context_, [command] { command(); });
    return *this;
  }
  TControl* Control() const noexcept { return control_; }
  operator TControl*() const noexcept { return control_; }

 private:
  static auto ClickSignal(QAction*) { return &QAction::triggered; }
  static auto ClickSignal(QAbstractButton*) { return &QAbstractButton::clicked; }
  QObject* context_;
  std::function<void()> command_;
  QPointer<TControl> control_;
  std::vector<QPointer<TControl>> connected_;
};

class TFileListWidget : public TVirtualListView, public TFileListViewView, private TVirtualListRowSource {
 public:
  explicit TFileListWidget(TFileListView& list, QWidget* parent = nullptr);
  ~TFileListWidget() override;

  TFileListView& List() const noexcept { return list_; }
  TFileListReaders& Readers() const noexcept { return *readers_; }

  // The selection, by entry position.
  bool IsSelected(std::int64_t index) const;
  std::int32_t SelectedCount() const;
  TIntArray SelectedIndexes() const;

  // Hands queued reader results to the list now; the number taken.
  std::size_t DrainReaders();
  // Milliseconds between the first queued result and its hand-over.
  int DrainDelay = 40;

  // Dropped paths (files and folders split); unset: AddDroppedFiles of the list.
  std::function<void(const TStrArray& files, const TStrArray& folders)> OnDropPaths;
  // The selection or the entry count changed.
  std::function<void()> OnSelectionChange;
  // A row was selected or deselected: by a click or the keys, per row; selecting all (Ctrl+A
  // or Meta+A alone) reports the first row once.
  std::function<void(std::int64_t index, bool selected, std::int32_t id, const std::string& path)> OnSelectFileListItem;
  // A double-click on a selected row: with the list's OpenFileOnDoubleClick the entry is
  // opened as OpenSelected opens it (when its file or folder exists); then this event.
  std::function<void(std::int64_t index, std::int32_t id, const std::string& path)> OnDblClickItem;
  // Every reader has finished.
  std::function<void()> OnReadingDone;
  // While readers run: a line over the bottom of the rows, "Reading out Text Files (5/12)"
  // in the list's words (TxtReadingOut and the kinds' captions), updated at every hand-over
  // and hidden when every reader has finished. Null before the first report.
  QLabel* ReadingStatus() const noexcept { return readingStatus_; }
  // The status line's text for a report.
  std::string ReadingStatusText(const TFileListViewReadingOutStatusInfoArray& kinds) const;
  // The progress window of a running folder search (none otherwise).
  TFileSearchProgressWindow* SearchProgress() const noexcept { return searchProgress_.get(); }
  // Called after the search progress window was made (tests cancel from here).
  std::function<void(TFileSearchProgressWindow& window)> OnSearchProgressShown;

  // The selected rows dropped at a point of the viewport: moved in front of (upwards) or
  // behind (downwards) the row there, behind the last row below the rows; false when
  // nothing moved (rearranging off, or dropped onto its own selection).
  bool DropSelectedRowsAt(const QPoint& viewportPos);
  // Adds the local paths that exist (files and folders; others left out) as a drop.
  void AddDroppedPaths(const TStrArray& paths);

  // TFileListViewView
  void RowCountChanged(std::int32_t count) override;
  void Repaint() override;
  void SearchProgressShow(bool addFolders) override;
  bool SearchProgressUpdate(const std::string& currentFolder, const std::string& currentFile,
                            std::int64_t searchedFiles, std::int64_t searchedFolders) override;
  void SearchProgressHide() override;
  void StartReaders() override;
  void ColumnsChanged(bool captions, bool widths, bool structure) override;
  bool IsRowSelected(std::int64_t row) const override { return IsSelected(row); }
  std::int64_t CurrentRow() const override;
  void ClearSelection() override;
  void EntriesReordered(const std::vector<std::int32_t>& order) override;
  void BeginViewUpdate() override { BeginUpdate(); }
  void EndViewUpdate() override { EndUpdate(); }
  // The export's question before replacing a file (Yes/No) and its failure message.
  bool AskOverwrite(const std::string& fileName) override;
  void ShowError(const std::string& text) override;
  void ShowNote(const std::string& text) override;
  // After a filter change: the question whether to remove the entries the filters reject.
  bool AskRemoveFilteredOut() override;
  // Yes and No in the list's words; Escape and closing mean No.
  bool AskYesNo(const std::string& caption, const std::string& text) override;
  // The folder question: the folder itself, the folders inside it, or both.
  bool AskAddFolders(const std::string& folder, std::int32_t& choice, bool& remember) override;
  static inline std::function<void(QDialog& question)> OnFolderQuestionShowing;
  // Runs once a question or message box is up, before its modal loop (tests answer here).
  static inline std::function<void(QMessageBox& box)> OnMessageShowing;

  // The text of a cell when it does not fit its column (a tooltip shows it), else empty.
  QString CutCellText(const QModelIndex& index) const;
  // Delete removes the selected entries (Shift: the others, Ctrl: all) unless this is off.
  bool RemoveOnDeleteKey = true;

  // ---- The popup menu (file_list_menu.cpp). Each item carries its command number.
  enum TPopupCommand : std::int32_t {
    pmOpen = 1, pmOpenFolder = 2, pmRemoveAll = 3, pmRemoveSelected = 4, pmRemoveNotSelected = 5,
    pmRemoveThisFolder = 6, pmRemoveOtherFolders = 7, pmRemoveWithStatus = 8, pmRemoveOtherStatus = 9,
    pmRemoveBinary = 10, pmRemoveNonexistent = 11, pmCopyFiles = 12, pmCopyNames = 13, pmCopyPaths = 14,
    pmCopyFolders = 15, pmFileProperties = 16, pmListProperties = 17, pmAddFiles = 18, pmSearchFolder = 19,
    pmExport = 20, pmImport = 21, pmFilter = 22, pmColumns = 23, pmRefresh = 24, pmSeparator = 25,
  };
  bool ShowPopUpMenuOpenFile = true;
  bool ShowPopUpMenuRemoveBinaryFiles = false;
  bool ShowPopUpMenuRefreshFileProperties = true;
  bool ShowPopUpMenuFileAddingOptions = true;
  bool GetShowStandardPopUpMenu() const noexcept { return popupMenu_ != nullptr; }
  // Builds (true) or frees (false) the menu; nothing when the value does not change.
  void SetShowStandardPopUpMenu(bool value);
  QMenu* PopupMenu() const noexcept { return popupMenu_; }
  // Captions the items from the list's texts (after a change of language too).
  void SetPopupCaptions();
  // Shows and hides the items for the current list and selection (run when it opens).
  void PopupMenuPopup();
  // Runs the command of an item.
  void PopupItemClick(std::int32_t command);
  // Commands that windows outside this library carry out (adding, searching, import,
  // export, file properties); unset: nothing happens.
  std::function<void(std::int32_t command)> OnPopupCommand;
  // Which of those the owner carries out; items of the others are hidden. Unset: all shown.
  std::function<bool(std::int32_t command)> HandlesPopupCommand;
  // Opens a file or folder with the desktop's program; unset: the desktop services.
  std::function<void(const std::string& path)> OpenWithDefaultProgram;

  // ---- Entry commands on the selected rows
  void OpenSelected();
  void OpenContainingFolders();
  void CopyFilesToClipboard();
  void CopyFileNamesToClipboard();
  void CopyFilePathsToClipboard();
  void CopyFolderPathsToClipboard();
  // The folder holding the entry (a folder entry: its parent), no trailing "/" but for the
  // root; empty outside the list.
  std::string GetItemFolder(std::int64_t index) const;
  // The paths of the selected entries, in list order.
  TStrArray GetSelectedPaths() const;
  // The selected item is the current row while it is selected: its path, ID, row and
  // position, and true. Otherwise false with an empty path, ID 0, row -1 and position -1.
  bool GetSelectedItemInfo(std::string& path, std::int32_t& id, std::int32_t& item, std::int64_t& index) const;

  // ---- Cells (viewport coordinates; places of the shown columns)
  // The cell at a point: its row's entry and the shown column whose span holds x (the
  // column fields stay as ClearCellInfo leaves them when none does); no cell off the rows.
  TFileListViewCellInfo GetCellAt(int x, int y) const;
  // The cell of the same column in the next row, the previous or next shown column of the
  // same row, and the first or last shown column of a row; no cell when there is none.
  TFileListViewCellInfo GetCellBelow(const TFileListViewCellInfo& cell) const;
  TFileListViewCellInfo GetCellLeft(const TFileListViewCellInfo& cell) const;
  TFileListViewCellInfo GetCellRight(const TFileListViewCellInfo& cell) const;
  TFileListViewCellInfo GetFirstCellOfRow(std::int64_t row) const;
  TFileListViewCellInfo GetLastCellOfRow(std::int64_t row) const;
  // Makes "no cell" of the record.
  static void ClearCellInfo(TFileListViewCellInfo& cell);
  // Scrolls so that the column is fully shown: the first to the far left, the last to the
  // far right, one ending beyond the view so that it ends 50 pixels inside, one beginning
  // before the view to its left edge.
  void ScrollToColumn(std::int32_t columnPosition);
  // The cell's rectangle, after ScrollToColumn when asked.
  void GetCellRect(std::int64_t row, std::int32_t columnPosition, QRect& rect, bool scrollFirst);
  // Closes an open cell editor without taking its text; nothing when none is open (no
  // column of the file list is editable).
  void EndCellEdit();
  // The list information window (modal).
  void ShowListInformation();
  // The columns and sorting dialog (modal); true after OK.
  bool ShowColumnsDialog();
  // The filter dialog (modal, filter_dialog.h); true after OK.
  bool ShowFilterDialog();

  // ---- Commands for the host window's menu items and buttons
  // The import command: the import dialog, then the chosen files are imported and finished.
  void ShowImportDialog();
  // The export command: the save dialog, then the list is written to the chosen file; a
  // failed write goes to OnExportFailed (unset: nothing is said).
  void ShowExportDialog();
  std::function<void(const std::string& fileName)> OnExportFailed;
  TListCommandBinding<QAction> MenuItemAddFiles{this, [this] { ShowAddFilesDialog(); }};
  TListCommandBinding<QAction> MenuItemSearchFolder{this, [this] { ShowSearchFolderDialog(); }};
  TListCommandBinding<QAction> MenuItemImport{this, [this] { ShowImportDialog(); }};
  TListCommandBinding<QAction> MenuItemExport{this, [this] { ShowExportDialog(); }};
  TListCommandBinding<QAction> MenuItemRemoveAll{this, [this] { RemoveAllCommand(); }};
  TListCommandBinding<QAction> MenuItemRemoveSelected{this, [this] { RemoveSelectedCommand(); }};
  TListCommandBinding<QAction> MenuItemRemoveNotSelected{this, [this] { RemoveNotSelectedCommand(); }};
  TListCommandBinding<QAbstractButton> ButtonAddFiles{this, [this] { ShowAddFilesDialog(); }};
  TListCommandBinding<QAbstractButton> ButtonSearchFolder{this, [this] { ShowSearchFolderDialog(); }};
  TListCommandBinding<QAbstractButton> ButtonRemoveAll{this, [this] { RemoveAllCommand(); }};
  TListCommandBinding<QAbstractButton> ButtonFilter{this, [this] { (void)ShowFilterDialog(); }};

  // ---- Adding dialogs (add_dialogs.cpp)
  // The open dialog for files (several at once), starting in the list's InitialDirSearch
  // (the working folder when it is empty) and filtered by the extension filter's classes;
  // the chosen files go through AddFromStrings and the folder the dialog ends in becomes
  // InitialDirSearch.
  void ShowAddFilesDialog();
  // The folder dialog of the file search with the list's adding options and filters; on OK
  // they are taken over from it (every filter, also an emptied one), the chosen folder
  // becomes InitialDirSearch and is searched as one group. A folder that does not exist
  // gets "Directory not found.". The dialog's place is kept for the next time.
  void ShowSearchFolderDialog();
  TDialogBounds SearchDialogBounds;
  // The open dialog of the list import, titled "Import File List" and filtered by the list's
  // ImportDialogFilter (list files first): the chosen files (several at once), none when it
  // was cancelled or the first chosen file is gone.
  TStrArray ChooseImportFiles();
  // The save dialog of the export, titled "Export File List", filtered by the list's
  // ExportDialogFilter and suggesting the name "File List" (no extension is added): the
  // chosen name, empty when cancelled. The dialog asks before an existing file is replaced.
  std::string ChooseExportFile();
  // Run with the open dialog before its modal loop (tests answer here).
  static inline std::function<void(QFileDialog& dialog)> OnAddFilesDialogShowing;
  static inline std::function<void(QFileDialog& dialog)> OnListFileDialogShowing;
  static inline std::function<void(QDialog& form)> OnSearchFolderDialogShowing;

  // ---- Row pictures and entry properties (add_switches.cpp)
  // The desktop's icon of each entry's file type (folders: the folder icon) in front of the
  // first cell; stored in the list's ShowFileIcons. With Checkboxes on as well, the check
  // box stands in front of the icon.
  bool GetShowFileIcons() const noexcept { return list_.ShowFileIcons; }
  void SetShowFileIcons(bool value);
  // The icons of the rows (made when the icons are first shown).
  TSysIconsImageList* FileIcons() const noexcept { return fileIcons_.get(); }
  // A click on a row's check box (Checkboxes on) toggled the entry's Checked.
  std::function<void(std::int64_t index, bool checked, std::int32_t id, const std::string& path)> OnCheckFileItem;
  // The properties of the entry when its file or folder exists (ShowPropertiesOf, or the
  // list's own properties window); ShowSelectedProperties for every selected entry.
  void ShowItemProperties(std::int64_t index);
  void ShowSelectedProperties();
  // Shows the properties of a path instead of the list's own window (a desktop's window).
  std::function<void(const std::string& path)> ShowPropertiesOf;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // A cell whose text is wider than its column shows the whole text as a tooltip.
  bool viewportEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // With the list's ColumnAutoSize the columns are spread over the new width.
  void resizeEvent(QResizeEvent* event) override;

 private:
  // TVirtualListRowSource
  std::int32_t RowCount() const override;
  std::string CellText(std::int32_t row, std::int32_t listColumn) const override;
  bool SortByListColumn(std::int32_t listColumn, bool descending) override;
  bool RowChecked(std::int32_t row) const override;
  void SetRowChecked(std::int32_t row, bool checked) override;
  QPixmap RowImage(std::int32_t row) const override;
  void OpenPath(const std::string& path);
  // The remove commands of the bindings (an open cell editor is ended first).
  void RemoveAllCommand();
  void RemoveSelectedCommand();
  void RemoveNotSelectedCommand();
  // The cell of an existing row at a place (column fields left empty outside the places).
  TFileListViewCellInfo CellOf(std::int64_t row, std::int32_t columnPosition) const;
  void SetClipboardText(const std::string& text);

  void ResultsQueued();
  void ShowReadingStatus(const TFileListViewReadingOutStatusInfoArray& kinds);
  void PlaceReadingStatus();
  // Selects every row and reports it as a selection by the keys does.
  void SelectAllRows();

  TFileListView& list_;
  std::unique_ptr<TFileListReaders> readers_;
  QTimer* drainTimer_;
  QLabel* readingStatus_ = nullptr;
  std::unique_ptr<TFileSearchProgressWindow> searchProgress_;
  QMenu* popupMenu_ = nullptr;
  std::unique_ptr<TSysIconsImageList> fileIcons_;
  mutable std::vector<QPixmap> iconPixmaps_;  // by icon index, made when first painted
  mutable QPixmap plainFileIcon_;
  mutable QPixmap plainFolderIcon_;
  bool selectingAll_ = false;
};

// Puts the paths on the clipboard as files to copy: a URI list, the file managers' copied
// files and the "Preferred DropEffect" of a copy. Nothing for no paths.
void CopyFilesToClipboardAsDropList(const TStrArray& paths);

// Local file paths of dropped URLs.
TStrArray LocalPathsOfUrls(const QList<QUrl>& urls);

}  // namespace orv
