// The file list as a model: the entries of the files and folders to process, the property
// records read for them, the filters and options that decide what is added, the status of
// each entry after a conversion, and the import and export of list files.
//
// Every path enters through AddFile or the folder search (AddFoldersEx), which test it in a
// fixed order (the caller's veto, list import, duplicates, filters, hidden files, text or
// binary content, extension and type), count rejections by reason and append an entry with
// its file facts and data indexes. After a group of additions FinishAdding refreshes the
// view and starts the property readers (a view's job when UseThreads is on; with it off
// every switched-on kind is read at once while adding, as batch runs do).
//
// Duplicates are found through a hash set of the listed paths (exact, byte-wise
// comparison), so adding n files costs O(n).
//
// A widget layer presents the list through TFileListViewView and answers its questions
// there; without a view the list is a complete model (batch runs). Entries are addressed
// by their position (0-based), which changes on removal and sorting; accessors given a
// position outside the list return a neutral value and change nothing.
//
// Lifetime: owned by its window or batch run. Single-threaded: all calls on one thread.
#pragma once

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "codepages/catalogue.h"
#include "core/enums.h"
#include "core/filetimes.h"
#include "core/types.h"
#include "filelist/detail/listed_paths.h"
#include "filelist/file_list_columns.h"
#include "filelist/file_list_texts.h"
#include "filelist/file_list_types.h"
#include "filesearch/date_filter.h"
#include "filesearch/extension_filter.h"
#include "filesearch/name_filter.h"
#include "filesearch/size_filter.h"
#include "filesearch/text_filter.h"
#include "i18n/languages.h"

namespace orv {

class TDocINI;
class TFileListView;

// What a widget layer implements to present the list; every call defaults to what a list
// without a window does.
class TFileListViewView {
 public:
  virtual ~TFileListViewView() = default;
  // The number of entries changed (and the rows need painting).
  virtual void RowCountChanged(std::int32_t count) {}
  virtual void Repaint() {}
  // The folder question: choice 0 (the folder itself), 1 (the folders inside it) or 2
  // (both); remember makes it the list's AddFoldersType. False when cancelled. Without a
  // window nobody can answer: the folder itself.
  virtual bool AskAddFolders(const std::string& folder, std::int32_t& choice, bool& remember) {
    choice = 0;
    remember = false;
    return true;
  }
  // The search progress window of a folder search (ShowFileSearchProgressDialog): shown
  // once per search or group of searches, updated while searching (false: the user
  // cancelled), hidden at the end.
  virtual void SearchProgressShow(bool addFolders) {}
  virtual bool SearchProgressUpdate(const std::string& currentFolder, const std::string& currentFile,
                                    std::int64_t searchedFiles, std::int64_t searchedFolders) {
    return true;
  }
  virtual void SearchProgressHide() {}
  // UseThreads is on and entries were added: start the property readers.
  virtual void StartReaders() {}
  // The header must follow DisplayColumns: its captions, widths (ColumnDisplayWidth) and/or
  // its structure (count and alignment of the columns).
  virtual void ColumnsChanged(bool captions, bool widths, bool structure) {}
  // The selection of the rows: whether a row is selected, the current row (-1: none), and
  // clearing it after rows were removed or moved. Without a window nothing is selected.
  virtual bool IsRowSelected(std::int64_t row) const { return false; }
  virtual std::int64_t CurrentRow() const { return -1; }
  virtual void ClearSelection() {}
  // The entries were sorted: the entry now at position i was at order[i] before. The
  // selection follows its entries.
  virtual void EntriesReordered(const std::vector<std::int32_t>& order) {}
  // May the existing file be replaced? Without a window nobody agrees.
  virtual bool AskOverwrite(const std::string& fileName) { return false; }
  // After a filter change: remove the entries the new filters reject? Without a window
  // nobody agrees, and they stay.
  virtual bool AskRemoveFilteredOut() { return false; }
  // The list's update bracket (BeginUpdate, EndUpdate): no repainting in between.
  virtual void BeginViewUpdate() {}
  virtual void EndViewUpdate() {}
  // An error message for the user.
  virtual void ShowError(const std::string& text) {}
  // A note for the user (FilterUndecidedNote).
  virtual void ShowNote(const std::string& text) {}
  // A question with the buttons Yes and No; true for Yes. Without a window: No.
  virtual bool AskYesNo(const std::string& caption, const std::string& text) { return false; }
};

// The most entries a list holds; paths beyond it are not added.
inline constexpr std::int64_t kFileListMaxEntries = 1000000;
// The first characters of a text as the list shows them: white space runs as one blank,
// trimmed, at most 60 characters.
std::string FileListFirstCharsText(std::string_view chars);
// The reading limits of the text or binary test of single files.
inline constexpr std::int64_t kBinaryTestReadLimit = 100000;
inline constexpr std::int64_t kBinaryTestDetectLimit = 10000;

// Readers of the property kinds that come from other libraries; an empty function leaves
// the record's placeholders (and its Read flag false).
struct TFileListPropertyReaders {
  std::function<void(const std::string& path, TFileListViewAudioInfo& record)> Audio;
  std::function<void(const std::string& path, TFileListViewVideoInfo& record)> Video;
  std::function<void(const std::string& path, TFileListViewImageInfo& record)> Image;
  std::function<void(const std::string& path, TFileListViewDocumentInfo& record)> Document;
  std::function<void(const std::string& path, TFileListViewAttributeInfo& record)> Attributes;
  std::function<void(const std::string& path, TFileListViewVolumeInfo& record)> Volume;
};

class TFileListReaders;

class TFileListView {
 public:
  using TCanAddEvent = std::function<void(TFileListView& sender, const std::string& fileName,
                                          std::int64_t expectedIndex, bool isFolder, bool& canAdd)>;
  using TAddingDoneEvent = std::function<void(TFileListView& sender, const TIntArray& recentlyAddedItems)>;
  using TFetchDynamicColumnContentEvent =
      std::function<void(TFileListView& sender, std::int32_t index, std::int32_t fetchId, const std::string& fileName,
                         std::int32_t& id, std::string& content)>;
  using TFetchCustomColumnContentEvent =
      std::function<void(TFileListView& sender, std::int32_t index, const std::string& fileName, std::int32_t& id,
                         TStrArray& customStrColumns, TInt64Array& customIntColumns)>;

  TFileListView();
  virtual ~TFileListView();
  TFileListView(const TFileListView&) = delete;
  TFileListView& operator=(const TFileListView&) = delete;

  // The view presenting the list, or none (not owned).
  void SetView(TFileListViewView* view) noexcept { view_ = view; }
  TFileListViewView* View() const noexcept { return view_; }

  // ---- Adding options (defaults of a new list)
  bool AddFiles = true;
  bool AddFolders = false;
  TFileListViewAddFoldersType AddFoldersType = flvAddFoldersTypeAsk;
  bool AddFilesFromFolders = true;  // folders are searched for files
  bool AddHiddenFiles = false;
  bool AddOnlyTextFiles = false;
  bool AddOnlyTextFilesDefault = false;
  bool AddOnlyBinaryFiles = false;
  bool AddOnlyBinaryFilesDefault = false;
  // The code page the conversion reads files in, asked when files are tested: the text-only
  // and binary-only tests judge a file by its characters in it, as the conversion does.
  // Empty, or kCodePageAuto: in the detected page.
  std::function<std::int32_t()> ReadCodePage;
  bool ApplyFilterForSingleFiles = false;  // the filters also judge files added one by one
  bool ShowFilterOptOnlyTextFiles = false;
  bool ShowFilterOptOnlyBinaryFiles = false;
  bool ShowFilterOptAddFoldersType = false;
  bool ShowFilterFileType = false;
  bool ShowFilterTextFiles = false;
  bool SearchSubDirectories = true;
  bool SaveBaseDir = false;  // entries keep the start folder of the search that found them
  bool AllowDublicates = true;
  bool AllowFileListImport = true;  // a list file added as a path is imported instead
  bool AllowFileListExport = true;
  bool CollectFilesRemoved = false;
  bool ShowMessageRejectedFiles = true;
  bool ShowFileSearchProgressDialog = true;
  bool ShowFileIcons = true;
  bool OpenFileOnDoubleClick = true;  // a double-click on a row opens its file or folder
  bool AutoItemIDs = false;
  bool AutoItemIDResetOnDeletion = false;
  std::string FileListExportExt = "filelist";
  std::int32_t CustomStrColumnCount = 0;  // text cells per entry for the owner's columns
  std::int32_t CustomIntColumnCount = 0;  // number cells per entry

  // ---- Property reading
  bool UseThreads = true;  // off: switched-on kinds are read at once while adding
  bool ReadOutFolderInfo = true;
  bool ReadOutTextInfo = false;
  bool ReadOutDates = false;  // the exact creation, access and write times of new entries
  bool ReadOutAudioInfo = false;
  bool ReadOutVideoInfo = false;
  bool ReadOutImageInfo = false;
  bool ReadOutDocumentInfo = false;
  bool ReadOutAttributes = false;
  bool ReadOutCheckSums = false;
  bool ReadOutVolumeInfo = false;
  TFileListPropertyReaders PropertyReaders;
  // Sets UseThreads off (batch runs, before anything is added).
  void DisableReaderThreads() noexcept { UseThreads = false; }
  // The switch of one kind of reading. Switching a kind on reads what is missing of it:
  // through its reader from the first entry (UseThreads), or at once; folder facts are read
  // at once for the folder entries that have none. Switching off stops nothing and keeps
  // the records.
  void SetReadOut(TFileListViewReadKind kind, bool on);

  // ---- Filters (owned; their stored texts are what a reset restores)
  TFileExtensionFilterObj& FileExtensionFilter() noexcept { return extensionFilter_; }
  TFileNameFilterObj& FileNameFilter() noexcept { return nameFilter_; }
  TFileNameFilterObj& FilePathFilter() noexcept { return pathFilter_; }
  TFileSizeFilterObj& FileSizeFilter() noexcept { return sizeFilter_; }
  TFileDateFilterObj& FileDateFilter() noexcept { return dateFilter_; }
  TTextFileFilterObj& TextFileFilter() noexcept { return textFilter_; }

  // ---- Events
  TCanAddEvent OnCanAdd;
  TAddingDoneEvent OnAddingDone;
  TFetchCustomColumnContentEvent OnFetchCustomColumnContent;
  // A path given to be added that cannot be (missing, no regular file or folder, a folder
  // that cannot be read, a list line that names nothing), with the reason in the system's
  // words.
  std::function<void(const std::string& path, const std::string& reason)> OnAddProblem;
  // A path left out because its file is listed under another name (a link, a hard link,
  // another spelling), with the words that name the listed one: the file itself is listed.
  std::function<void(const std::string& path, const std::string& note)> OnAddNote;

  // ---- Entries
  const TFileListViewItems& Items() const noexcept { return items_; }
  std::int32_t GetFileCount() const noexcept { return static_cast<std::int32_t>(items_.size()); }
  bool IsValidIndex(std::int64_t index) const noexcept {
    return index >= 0 && index < static_cast<std::int64_t>(items_.size());
  }
  // The entry, or none outside the list.
  const TFileListViewItem* Item(std::int64_t index) const noexcept;
  // Path / BaseDir of the entry; empty outside the list.
  std::string GetItemFileName(std::int64_t index) const;
  std::string GetItemBaseDir(std::int64_t index) const;
  // Fills the record from the entry; outside the list the record stays as it was.
  void GetItemTextInfo(std::int64_t index, TFileListViewEntryInfo& info) const;
  // False, changing nothing, outside the list. Does not repaint.
  [[nodiscard]] bool SetItemStatus(std::int64_t index, std::int32_t status);
  // The check mark of the entry; false, changing nothing, outside the list.
  bool SetItemChecked(std::int64_t index, bool checked) noexcept {
    if (!IsValidIndex(index)) return false;
    items_[static_cast<std::size_t>(index)].Checked = checked;
    return true;
  }
  // The text of a status code; "?" outside 0 to 11.
  std::string GetStatusText(std::int32_t status) const;
  // Reads the text facts of an entry with a text record again (and with updateSize its
  // size, -1 when the file is gone); false without a record or outside the list.
  bool RereadTextInfo(std::int64_t index, bool updateSize, bool repaint);
  // Some entry's text record names code page 6 (binary).
  bool HasBinaryFiles() const noexcept;
  // Looks the entry's path up again: size, date, hidden and read-only, and the exact times;
  // false (nothing changed) when it is gone or outside the list.
  bool RefreshItemFacts(std::int64_t index, bool repaint);
  // A folder got a new name or place: the entries under it follow. The folder itself and
  // paths below it, never a sibling whose name merely begins with the old one.
  void ReplaceFolderInPaths(std::string_view oldFolder, std::string_view newFolder, bool repaint);
  // An entry has exactly this path (byte-wise), or is the same file (device and inode).
  bool IsInList(std::string_view path) const;
  // Tells the view the entry count; when the list is empty, also empties the property
  // records and the duplicate set.
  void RefreshItemCount();
  // The distinct extensions in order of first appearance; sorted ignoring case on request.
  void GetExtensionList(bool sort, TStrArray& list) const;
  // The distinct categories with their plural names; sorted by name with "other" last on
  // request.
  void GetCategoryList(bool sort, TIntStrArray& list) const;
  std::string GetCategoryName(std::int32_t category, bool plural) const;
  // Removes every entry (and what was read for them) and every column: DisplayColumns and
  // ColumnOrder are emptied (the column infos stay). No veto, nothing collected, no
  // OnDeletionDone: RemoveAll removes the entries as a command.
  void ClearAll();

  // ---- Rejections
  // A regular expression of the name or path filter can stop at its step bound before it
  // tells whether a path passes. Such a path is not added (counted as the filter's
  // rejection) and such an entry is not removed as filtered out; at the end of the adding
  // or removal the view shows this note with their number, in the words of texts.
  static std::string FilterUndecidedNote(std::int64_t count, bool kept, const TFileListViewStrRes& texts = {});
  std::int64_t RejectedCount(TFileListViewRejectReason reason) const noexcept;
  // The total of the six filter reasons.
  std::int64_t FilterRejectedTotal() const noexcept;
  void ResetRejectedCounts() noexcept { rejected_.fill(0); }

  // ---- Adding
  // Adds one path (a file, or a folder by AddFolders, AddFoldersType and
  // AddFilesFromFolders). The position of the entry made for the path itself, or -1 (also
  // for a folder that was only searched). A path that does not exist, or that is neither a
  // regular file nor a folder, is ignored.
  std::int64_t AddFile(std::string_view path, bool finish);
  // Folders first, then files, each through AddFile.
  void AddPaths(const TStrArray& files, const TStrArray& folders, bool finish);
  // AddPaths without the search progress window.
  void AddFilesAndFolders(const TStrArray& files, const TStrArray& folders, bool finish);
  void AddFromStrings(const TStrArray& paths, bool finish);
  // Searches the folders (sub-folders by SearchSubDirectories) and finishes.
  void AddFolderList(const TStrArray& folders);
  void AddFolderContents(std::string_view folder, bool searchSubDirectories, bool finish);
  // The folder search: each folder itself by the adding options, then the files (and
  // folders) the search finds with copies of the list's filters.
  void AddFoldersEx(bool searchSubDirectories, bool finish, const TStrArray& folders);
  // Refreshes the view, sorts by AutoSortColumn when one is set and starts reading (unless
  // suspended): then OnAddingDone with the positions added since the last call.
  void FinishAdding();
  // The bracket around adding many paths (the playlist import): BeginUpdate opens the view's
  // update bracket and holds FinishAdding back; EndUpdate lets it run again, runs it once
  // (row count, sorting, OnAddingDone, the readers) and closes the view's bracket. Brackets
  // do not nest: one EndUpdate ends them.
  void BeginUpdate();
  void EndUpdate();
  // One search progress window and one view update for a group of searches.
  void BeginAddingGroup();
  void EndAddingGroup();
  bool SearchCanceled() const noexcept { return searchCanceled_; }
  // Paths dropped on the window, in order, as one group (one progress window, one folder
  // question; a cancelled question ends the drop). When ShowMessageRejectedFiles is on and
  // the filters rejected some of them, the view is asked whether to reset the filters; on
  // Yes the filters are reset, OnFilterChange fires with 0 and the paths are added again.
  void AddDroppedFiles(const TStrArray& paths, bool finish);
  // The text of that question for n rejected paths (n 1: the singular words).
  std::string RejectedFilesQuestion(std::int64_t rejected) const;

  // ---- List files
  // Writes the paths, one per line, each ended by CR LF, as UTF-8 without byte order mark
  // (a path's bytes as they are). Writes nothing and gives false when a path holds CR or LF
  // (UnwritablePath): no line can hold it.
  [[nodiscard]] bool ExportFileList(std::string_view fileName) const;
  // The first listed path that no list line can hold, empty when there is none.
  std::string UnwritablePath() const;
  // What a failed export says: "File could not be created.", with the path no line can hold
  // and why when there is one.
  std::string ExportFailure() const;
  // Imports the files in order; FinishAdding once at the end when refresh is set. A table
  // that cannot be read is skipped and the files after it are read: the view shows one
  // error naming every such file (ImportFailures). A missing file ends the import. True
  // when every file was imported.
  bool ImportFileLists(const TStrArray& fileNames, bool refresh);
  // Imports one list file by its extension (upper-cased): XLSX, ODS, CSV and TSV tables
  // give every cell that is an absolute path as a whole; HTML and HTM pages the paths
  // written between ">" and "<" (character references such as "&amp;" decoded), DIF files
  // those between double quotes; M3U and M3U8
  // playlists every line but "#EXTM3U" and "#EXTINF:" ones (relative to the playlist's
  // folder), finishing the adding at their end; EMP files the eighth "|" field of each
  // line; any other file one path per line (encoding detected, lines trimmed). "file:///"
  // URIs count as paths. Paths only go to AddFile. A list file that is being imported
  // already (the same file, by device and inode) is skipped, so lists that name themselves
  // or each other are read once. False when the file is missing, and when it cannot be read
  // (no regular file, larger than 256 MiB, a read error, a table that cannot be read as one
  // or, CSV and TSV too, of more cells than kSpreadsheetMaxImportCells):
  // then LastImportFailure names the file and the reason, and the view shows it (ShowError)
  // or, without a view, OnAddProblem reports it. A table read but not completely (cells
  // beyond the sheet's last column or row, cells cut) gives what was read, and the table's
  // warning as a line not added (ImportProblems, OnAddProblem).
  bool ImportFileList(std::string_view fileName, bool refresh);
  // Why the last import that failed could not read its file (file: reason); emptied by
  // every ImportFileList.
  std::string LastImportFailure;
  // The files the last ImportFileList or ImportFileLists could not read ("file: reason").
  TStrArray ImportFailures;
  // The lines of the lists the last ImportFileList or ImportFileLists read that were not
  // added, as "path: reason" (the first kShownImportProblems), and how many there were.
  // The view shows them in a note (TxtImportLinesNotAdded) at the end of the import, as a
  // batch run reports each on its own (OnAddProblem).
  TStrArray ImportProblems;
  std::int64_t ImportProblemCount = 0;
  static constexpr std::size_t kShownImportProblems = 20;

  // The filters of the import and export dialogs in the list's words, as "caption|patterns"
  // pairs joined by "|": list files, text files, tables and web pages, all files; a list
  // file, a text file.
  std::string ImportDialogFilter() const;
  std::string ExportDialogFilter() const;

  // The export command: asks the view before replacing an existing file and reports a
  // failed write ("File could not be created."). True when the file was written.
  bool ExportFileListAsked(std::string_view fileName);

  // ---- Removing (every way but RemoveAll lets OnDeleteItem keep an entry; the survivors
  // keep their order; the duplicate set follows the entries)
  using TDeleteItemEvent =
      std::function<void(TFileListView& sender, std::int64_t index, std::int32_t id, bool& canDelete)>;
  TDeleteItemEvent OnDeleteItem;
  // After every removal; FilesRemoved holds the removed paths (with CollectFilesRemoved)
  // until it returns.
  std::function<void(TFileListView& sender)> OnDeletionDone;
  const TStrArray& FilesRemoved() const noexcept { return filesRemoved_; }
  // The rows the view has selected, or the others.
  void RemoveSelected() { RemoveSelection(false); }
  void RemoveNotSelected() { RemoveSelection(true); }
  void RemoveSelection(bool notSelected);
  // The entries in the folder of the view's current row, or in every other folder
  // (folders compared byte for byte).
  void RemoveFilesFromThisFolder() { RemoveByFolder(false); }
  void RemoveFilesFromOtherFolders() { RemoveByFolder(true); }
  void RemoveByFolder(bool otherFolders);
  void RemoveAll();
  // Entries whose text facts name code page 6; entries not read yet stay.
  void RemoveBinaryFiles();
  // Entries that fail the current filters and adding switches (ItemMatchesFilters); an
  // entry the name or path filter cannot judge stays (FilterUndecidedNote).
  void RemoveFilteredOut();
  void RemoveNonexistentFiles();
  // Entries whose status equals (withStatus) or differs from the code.
  void RemoveFilesByStatus(std::int32_t status, bool withStatus);
  // One entry; nothing outside the list.
  void RemoveItem(std::int64_t index);
  // The entry passes the kind switches, filters, hidden-file and content switches (false
  // also when the name or path filter cannot tell).
  bool ItemMatchesFilters(std::int64_t index);

  // ---- Filter changes (filter dialog, folder search dialog)
  // What happens to the entries that the filters reject once the filter options changed.
  TAlwaysNeverAskOption UpdateFileListAfterFilterChange = anaOptAsk;
  // The filters changed (by a dialog, or reset after a drop); numberOfFilters is
  // GetActiveFilterCount (0 after a reset).
  std::function<void(TFileListView& sender, std::int32_t numberOfFilters)> OnFilterChange;
  // The number of active filter conditions (a date or text filter counts each of its
  // conditions; the only-text and only-binary switches count where the filter dialog shows
  // them and they differ from an off default).
  std::int32_t GetActiveFilterCount() const;
  // OnFilterChange with GetActiveFilterCount.
  void NotifyFilterChange();
  // Some entry fails the filters (reads files as the text and content tests need); an entry
  // the name or path filter cannot judge does not count.
  bool HasFilteredOutItems();
  // When some entry fails the filters, asks the view and removes them on yes.
  void AskRemoveFilteredOut();
  // The follow-up of changed filter options: NotifyFilterChange, then by
  // UpdateFileListAfterFilterChange remove the rejected entries (always; only when there are
  // any), keep them (never) or AskRemoveFilteredOut (ask).
  void ApplyFilterChange();
  // The follow-up of every removal: row count, readers, OnDeletionDone.
  void AfterItemsRemoved();

  // ---- Sorting
  TFileListViewSortType SortType = flvSortTypeNatural;
  bool SortStable = true;
  TFileListViewSortTextAdjustments SortTextAdjustments = flvSortTextAdjustmentIgnoreCase;
  std::string SortSpaceChars = "_-.,;";
  std::string SortIgnorableWords = "the a an";
  TFileListViewColumnType AutoSortColumn = flvColNone;
  std::int32_t AutoSortIndex = 0;
  TSortingOrderType AutoSortOrder = soAscending;
  bool AllowSortingColumnHeaders = true;
  bool AllowItemRearranging = true;
  bool AllowColumnCustomization = true;
  bool AllowColumnSortAlgoSettings = true;
  bool AllowColumnAutoSortSettings = true;
  // Asked before a sort (canSort false cancels it).
  std::function<void(TFileListView& sender, TFileListViewColumnType column, std::int32_t index, bool down,
                     bool& canSort)>
      OnSortColumn;
  std::function<void(TFileListView& sender)> OnSortingDone;
  std::function<void(TFileListView& sender)> OnRearrangingDone;
  // Sorts the entries by one column kind (index picks the custom column of kinds 83 to 85).
  void SortColumn(TFileListViewColumnType column, std::int32_t index, bool down);
  // SortColumn by AutoSortColumn, AutoSortIndex and AutoSortOrder; nothing for none.
  void AutoSort();
  // A click on the header column at the place: ascending, then descending on the next
  // click (one toggle for the whole list).
  void ColumnClick(std::int32_t place);
  // Drops the selected rows onto a row (-1 or beyond the last: the end): upwards in front
  // of it, downwards behind it; onto one of the selected rows nothing moves. False when
  // nothing moved.
  bool MoveSelectedRows(std::int64_t targetRow);

  // ---- Property records
  const std::vector<TFileListViewTextInfo>& TextInfos() const noexcept { return textInfos_; }
  const std::vector<TFileListViewAudioInfo>& AudioInfos() const noexcept { return audioInfos_; }
  const std::vector<TFileListViewVideoInfo>& VideoInfos() const noexcept { return videoInfos_; }
  const std::vector<TFileListViewImageInfo>& ImageInfos() const noexcept { return imageInfos_; }
  const std::vector<TFileListViewDocumentInfo>& DocumentInfos() const noexcept { return documentInfos_; }
  const std::vector<TFileListViewAttributeInfo>& AttributeInfos() const noexcept { return attributeInfos_; }
  const std::vector<TFileListViewVolumeInfo>& VolumeInfos() const noexcept { return volumeInfos_; }
  const std::vector<TFileListViewCheckSumInfo>& CheckSumInfos() const noexcept { return checkSumInfos_; }
  const std::vector<TFileListViewFolderInfo>& FolderInfos() const noexcept { return folderInfos_; }
  // The text record of an entry, or none.
  const TFileListViewTextInfo* TextInfoOf(std::int64_t index) const noexcept;

  // Prepare a record for a file: reuse the one at dataIndex when it exists, else (volume)
  // the record of the same mount point, else append one. Placeholders when the kind is off
  // or UseThreads is on; otherwise the facts are read at once. The record's index.
  std::int32_t PrepareTextInfo(const std::string& path, std::int32_t dataIndex);
  std::int32_t PrepareAudioInfo(const std::string& path, std::int32_t dataIndex);
  std::int32_t PrepareVideoInfo(const std::string& path, std::int32_t dataIndex);
  std::int32_t PrepareImageInfo(const std::string& path, std::int32_t dataIndex);
  std::int32_t PrepareDocumentInfo(const std::string& path, std::int32_t dataIndex);
  std::int32_t PrepareAttributeInfo(const std::string& path, std::int32_t dataIndex);
  std::int32_t PrepareVolumeInfo(const std::string& path, std::int32_t dataIndex);
  std::int32_t AddFolderInfo(std::int32_t fileCountAll, std::int32_t fileCountDirect, std::int32_t folderCountAll,
                             std::int32_t folderCountDirect, std::int32_t folderDeepness,
                             std::int64_t folderSizeDirect);

  // ---- Settings keys (one section of a settings file)
  // The initial folder of the folder search and its default.
  std::string InitialDirSearch;
  std::string InitialDirSearchDefault;
  // Writes the filter and adding keys (writeSettings) into the section; with onlyChanged a
  // key whose value equals its default is left out; the sort keys go with writeSettings, the
  // column layout with writeColumns, the widths with writeWidths.
  void SaveToINI(TDocINI& ini, bool writeColumns, bool writeWidths, bool writeSettings, std::string_view section,
                 bool onlyChanged) const;
  // Reads the keys of the section (scaleWidths has no effect: widths are stored in the
  // device-independent pixels the view uses). A missing key takes its default with resetMissing, else
  // keeps the current value. A key the section does not have, and a value that names
  // nothing (a switch other than 1 or 0, a size, date filter or level list the filters
  // cannot read, a file type, encoding or line break they do not know, a "filter_bom" other
  // than 1, 0 or all, an unknown folder type, sort algorithm, order or column) is listed in
  // SettingsLoadProblems as "[section] key=value (what it may be)"; the value itself is
  // read as without the check (a filter drops it, a switch takes its default).
  void LoadFromINI(const TDocINI& ini, std::string_view section, bool resetMissing, bool scaleWidths);
  // Restores the defaults of the chosen groups.
  void ResetSettings(bool filters, bool columns, bool sorting);
  const TStrArray& SettingsLoadProblems() const noexcept { return settingsLoadProblems_; }
  // The check behind SettingsLoadProblems for one key and value: what the value may be
  // ("use 1 or 0", "unknown key"), empty when LoadFromINI takes it.
  static std::string SettingsValueProblem(std::string_view key, const std::string& value);
  // A key whose value is a text taken as it stands (a name or path filter, a start folder,
  // sort texts, the column layout); the others name a choice, a size, a date or a list.
  static bool SettingsValueIsText(std::string_view key) noexcept;

  // ---- Columns (Qt-free: a view shows DisplayColumns through ColumnsChanged)
  const TFileListViewColumnInfos& ColumnInfos() const noexcept { return columnInfos_; }
  TIntArray DisplayColumns;  // shown infos in header order
  TIntArray ColumnOrder;     // infos in use in dialog order
  // The widths of the shown columns are spread over the list's width (the view applies it
  // again on every resize); set through SetColumnAutoSize to apply a change at once.
  bool ColumnAutoSize = false;
  void SetColumnAutoSize(bool value);
  // Index of the info of (kind, index); -1 without one unless create appends an empty one.
  std::int32_t FindColumn(std::int32_t kind, std::int32_t index, bool create);
  std::int32_t DefineColumn(std::int32_t kind, std::int32_t index, const TFileListViewColumnAttributes& attributes);
  bool SetColumnInfo(std::int32_t infoIndex, const TFileListViewColumnAttributes& attributes);
  // The attributes of (kind, index): an empty caption, width 100 and zeros without an info.
  TFileListViewColumnAttributes GetColumnInfo(std::int32_t kind, std::int32_t index) const;
  // The current width of a column (the view reports a resized header column here, so the
  // settings keep it); the default stays. False outside the infos or for a negative width.
  bool SetColumnWidth(std::int32_t infoIndex, std::int32_t width);
  // The place in DisplayColumns of the new column, or -1 when it is hidden (or flvColNone).
  std::int32_t AddColumn(std::int32_t kind, bool visible, std::int32_t width);
  std::int32_t AddColumnEx(std::int32_t kind, std::int32_t index, const TFileListViewColumnAttributes& attributes);
  void SetColumns(bool apply, bool updateReading, const TFileListViewColumnVisInfoArray& layout);
  TFileListViewColumnVisInfoArray GetDefaultColumnLayout() const { return Layout(true); }
  TFileListViewColumnVisInfoArray GetColumnLayout() const { return Layout(false); }
  std::string GetColumnLayoutText(bool defaultLayout) const;
  void ApplyColumns(bool captions, bool widths, bool structure);
  void SetDisplayColumnKinds(const std::vector<TFileListViewColumnType>& kinds);
  // Up to nine kinds given one by one; those that are flvColNone are left out.
  void SetDisplayColumnKindList(TFileListViewColumnType kind1, TFileListViewColumnType kind2 = flvColNone,
                                TFileListViewColumnType kind3 = flvColNone, TFileListViewColumnType kind4 = flvColNone,
                                TFileListViewColumnType kind5 = flvColNone, TFileListViewColumnType kind6 = flvColNone,
                                TFileListViewColumnType kind7 = flvColNone, TFileListViewColumnType kind8 = flvColNone,
                                TFileListViewColumnType kind9 = flvColNone);
  bool IsColumnKindShown(std::int32_t kind) const noexcept;
  bool GetDisplayColumnKind(std::int32_t place, std::int32_t& kind, std::int32_t& index) const noexcept;
  std::string GetDisplayCellText(std::int64_t entry, std::int32_t place) const;
  // The width of the header column at the place for a list of the given width (pixels).
  std::int32_t ColumnDisplayWidth(std::int32_t place, std::int32_t listWidth) const noexcept;
  void SetCustomStrColumnCount(std::int32_t count);
  void SetCustomIntColumnCount(std::int32_t count);
  void SetColumnCaption(std::int32_t kind, std::int32_t index, const std::string& caption);
  // Empties DisplayColumns and ColumnOrder; the infos stay.
  void ClearColumns();
  // Keeps the nine reading switches as they are now as the list's own (what a window's
  // stored design gives); UpdateReadOutFromColumns adds the columns' needs to them.
  void KeepReadOutAsLoaded() noexcept;
  std::uint32_t LoadedReadOut() const noexcept { return loadedReads_; }
  // Switches on the reading that the shown columns need, on top of what loadedReads holds
  // (TFileListViewReadKind bits of the switches as loaded).
  void UpdateReadOutFromColumns(std::uint32_t loadedReads);
  std::string GetColumnCategory(std::int32_t kind) const {
    return OnGetColumnCategory ? OnGetColumnCategory(kind) : std::string("NOT IMPLEMENTED");
  }
  std::function<std::string(std::int32_t kind)> OnGetColumnCategory;
  TFetchDynamicColumnContentEvent OnFetchDynamicColumnContent;

  // ---- Cell texts
  TSizeType FileSizeType = sizeTypeBestUnit;
  std::int32_t FileSizeDecimalPlaces = 3;
  bool FileSizeIncludeUnit = true;
  // The system's short date and long time formats (BuildDefaultDateFormat) at creation.
  std::string DateFormat;
  // The separators of sizes, ratios and frame rates: the user's (SystemNumberSeparators) at
  // creation, so that the window's list writes them as the user's locale does.
  std::string DecimalSeparator = ".";
  std::string ThousandSeparator = ",";
  bool ShowEncodingAlternatives = false;
  // The text of the column info's value for the entry; empty outside the list or infos.
  std::string GetItemColumnText(std::int64_t entry, std::int32_t infoIndex) const;
  // The records of an entry (null where it has none) and the text of a column for them.
  struct TFileListViewEntryRecords {
    const TFileListViewFolderInfo* Folder = nullptr;
    const TFileListViewVolumeInfo* Volume = nullptr;
    const TFileListViewTextInfo* Text = nullptr;
    const TFileListViewImageInfo* Image = nullptr;
    const TFileListViewAudioInfo* Audio = nullptr;
    const TFileListViewVideoInfo* Video = nullptr;
    const TFileListViewDocumentInfo* Document = nullptr;
    const TFileListViewAttributeInfo* Attributes = nullptr;
    const TFileListViewCheckSumInfo* CheckSums = nullptr;
  };
  std::string ColumnValueText(const TFileListViewColumnInfo& column, std::int64_t entry, const TFileListViewItem& item,
                              const TFileListViewEntryRecords& records) const;
  // A byte count as the size columns write it.
  std::string ByteSizeText(std::int64_t size) const;
  // A number the core routines wrote with their fixed separators ("1,023.5"), with the list's.
  std::string WithListSeparators(std::string_view number) const;

  // ---- Texts (English until a language-aware list replaces them)
  TFileListViewStrRes StrRes;
  std::array<std::string, kFileListColumnKindCount + 1> ColumnTypeCaptions;  // by kind, [0] unused
  TStrArray StatusTexts;
  std::array<std::string, 14> CategoryNames;
  std::array<std::string, 14> CategoryNamesPlural;

 protected:
  TFileListViewView* view_ = nullptr;
  bool holdHeader_ = false;  // a language switch re-captions the header once at its end

 private:
  friend class TFileListReaders;
  TFileListViewColumnVisInfoArray Layout(bool defaults) const;
  void RegisterColumnDefaults();
  struct SearchState;
  struct FileFacts {
    bool isFolder = false;
    bool hidden = false;
    bool readOnly = false;
    std::int64_t size = 0;
    TDateTime modified = 0;
    bool hasIdentity = false;  // device and inode come from the stat that found the path
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool hasTimes = false;  // times come from that stat too (ReadOutDates needs no other)
    TFileTimes times;
    bool hasFolder = false;  // device and inode of the folder of the path (links followed)
    std::uint64_t folderDevice = 0;
    std::uint64_t folderInode = 0;
    void SetFromStat(const struct ::stat& st);
  };
  // Opens the folder part of a path as a conversion will (part by part, links judged by the
  // rule for shared folders) and notes its identity; a link in the last part is judged too.
  // False with the refusal when a link may not be followed; a path that cannot be reached
  // otherwise passes, for its own look-up to report.
  static bool CheckListedPath(const std::string& path, FileFacts& facts, std::string& refusal);
  // Looks the path up once for everything an entry needs (type, size, times, identity);
  // false with errno set when it cannot.
  static bool StatPath(const std::string& path, FileFacts& facts, mode_t& mode);

  struct FoundPath;
  // Tests the content of found files (text or binary, as AddOnlyTextFiles and
  // AddOnlyBinaryFiles ask) and adds those that pass, in order; empties found.
  void AddFound(std::vector<FoundPath>& found);
  // The folder itself becomes an entry (AddFile step 2b); may ask the view.
  bool DecideFolderSelf(const std::string& folder);
  // AddFoldersEx; foldersThemselves off leaves out the decision about the given folders
  // themselves (AddFile made it already).
  void SearchFolders(bool searchSubDirectories, bool finish, const TStrArray& folders, bool foldersThemselves);
  // Tests 4a to 4d for a path; false when rejected (counted where the reason counts).
  bool PassesAddTests(const std::string& path, bool isFolder, const FileFacts& facts, bool importAllowed);
  // A name or path filter's verdict on a path; one the filter could not reach counts in
  // filterUndecided_.
  bool FilterAllows(const TFileNameFilterObj& filter, bool allowed);
  enum class TFilterVerdict { kPass, kFail, kUndecided };
  TFilterVerdict ItemFilterVerdict(std::int64_t index);
  // Adding operations in progress; the outermost one, outside a group, ends with the note
  // about the paths the filters could not judge (NoteFilterUndecided).
  class UndecidedScope {
   public:
    explicit UndecidedScope(TFileListView& list) : list_(list) { ++list_.undecidedDepth_; }
    ~UndecidedScope() {
      if (--list_.undecidedDepth_ == 0 && !list_.inGroup_) list_.NoteFilterUndecided();
    }
    UndecidedScope(const UndecidedScope&) = delete;
    UndecidedScope& operator=(const UndecidedScope&) = delete;

   private:
    TFileListView& list_;
  };
  // Shows FilterUndecidedNote for the paths counted in filterUndecided_ and clears it.
  void NoteFilterUndecided() noexcept { ShowFilterUndecidedNote(std::exchange(filterUndecided_, 0), false); }
  void ShowFilterUndecidedNote(std::int64_t count, bool kept) noexcept;
  // Test 4e; false (counted) when the extension filter rejects it.
  bool PassesExtensionTest(const std::string& path);
  // ReadCodePage's answer, kCodePageAuto without one.
  std::int32_t ContentTestCodePage() const { return ReadCodePage ? ReadCodePage() : kCodePageAuto; }
  std::int64_t AppendEntry(std::string path, const FileFacts& facts);
  void SetDataIndexes(TFileListViewItem& item);
  // The folder entry's facts (ReadOutFolderInfo on and the folder readable), else -2.
  void ReadFolderFacts(TFileListViewItem& item);
  // The reading kinds (bits) that were just switched on read what is missing.
  void ReadOutSwitchedOn(std::uint32_t reads);
  void RememberPath(TFileListViewItem& item, const FileFacts& facts);
  // IsInList for a path whose facts came from its own stat: the identity is not read again
  // unless an entry has it. A path is taken for a listed entry's file only while both lead
  // to that one file (a file replaced by another program frees its inode, which the next
  // new file may get). listedAs (when given) receives the listed entry's path when the file
  // is listed under another name.
  bool IsListed(std::string_view path, const FileFacts& facts, std::string* listedAs = nullptr);
  // Entries listed with the identity whose path leads to another file now take its identity.
  void RefreshIdentity(const std::pair<std::uint64_t, std::uint64_t>& identity);
  void ReserveListedPaths(std::size_t count) {
    paths_.Reserve(count);
    files_.Reserve(count);
  }
  void ForgetAllPaths() noexcept {
    paths_.Clear();
    files_.Clear();
  }
  void AddProblem(const std::string& path, const std::string& reason);
  std::int32_t importDepth_ = 0;  // imports running (an imported list may name another)
  void CountRejected(TFileListViewRejectReason reason) noexcept { ++rejected_[static_cast<std::size_t>(reason)]; }
  // ImportFileList without the report and the refresh.
  bool ImportOneFileList(std::string_view fileName);
  // A list file that is not read: LastImportFailure and a problem line name it and the
  // reason (nothing for an empty reason: a missing file). Always false.
  bool RefuseImport(const std::string& fileName, const std::string& reason);
  void ReportImportFailures();
  // The note of ImportProblems, empty when every line was added.
  std::string ImportProblemsNote() const;
  // The outermost import begins (clears ImportProblems) or ends (shows their note).
  void BeginImport();
  void EndImport();
  bool ImportLines(const std::string& fileName);
  bool ImportTable(const std::string& fileName, const std::string& extension);
  bool ImportPlaylist(const std::string& fileName);
  bool ImportEmp(const std::string& fileName);
  // The paths between open and close; those of a web page with character references decoded.
  bool ImportQuoted(const std::string& fileName, char open, char close, bool webPage);
  // A path of a list: added, unless the list was read with losses (bytes that are no
  // character read as U+FFFD) and the path holds U+FFFD; such a path names no file.
  void AddListedPath(std::string_view path, bool readWithLosses);
  // Reports a list's path that names no file because it holds units that are no character.
  void RefuseListedPath(std::string_view path);
  bool ListFull() const noexcept { return static_cast<std::int64_t>(items_.size()) >= kFileListMaxEntries; }
  // Forgets an entry in the duplicate set.
  void ForgetPath(const TFileListViewItem& item);
  // The removal pass: removes the entries the rule names (unless vetoed), keeping order.
  template <typename Rule>
  void RemoveWhere(Rule rule, bool clearSelection);
  // The "columns" and "columnwidths" texts; true when the text was not empty.
  bool LoadColumnLayout(const std::string& text);
  bool LoadColumnWidths(const std::string& text);
  void ComputeSortKeys(TFileListViewColumnType column, std::int32_t index, std::int32_t& keyKind);

  TFileListViewItems items_;
  std::vector<TFileListViewTextInfo> textInfos_;
  std::vector<TFileListViewAudioInfo> audioInfos_;
  std::vector<TFileListViewVideoInfo> videoInfos_;
  std::vector<TFileListViewImageInfo> imageInfos_;
  std::vector<TFileListViewDocumentInfo> documentInfos_;
  std::vector<TFileListViewAttributeInfo> attributeInfos_;
  std::vector<TFileListViewVolumeInfo> volumeInfos_;
  std::vector<TFileListViewCheckSumInfo> checkSumInfos_;
  std::vector<TFileListViewFolderInfo> folderInfos_;
  TFileListViewColumnInfos columnInfos_;
  std::uint32_t loadedReads_ = 0;
  TFileListReaders* readers_ = nullptr;  // attached by the readers themselves
  TIntArray recentlyAdded_;
  std::int32_t idCounter_ = 1;
  std::array<std::int64_t, kFileListRejectReasonCount> rejected_{};
  // Listed paths with the number of entries that hold each (duplicates may be allowed).
  detail::TPathCounts paths_;
  // Why the content or hidden-file test of PassesAddTests refused the path last.
  std::string skipReason_;
  // Device and inode of every listed path, with the number of entries of each.
  detail::TIdentityCounts files_;
  TStrArray filesRemoved_;
  bool headerAscending_ = true;  // the next header click sorts ascending
  bool randomSeeded_ = false;
  std::uint64_t randomState_ = 0;

  TFileExtensionFilterObj extensionFilter_;
  TFileNameFilterObj nameFilter_{TFileNameFilterObj::kFileNames};
  TFileNameFilterObj pathFilter_{TFileNameFilterObj::kFolderPaths};
  TFileSizeFilterObj sizeFilter_;
  TFileDateFilterObj dateFilter_;
  TTextFileFilterObj textFilter_;

  // Folder question and search state of the current drop or search.
  TFileListViewAddFoldersType rememberedChoice_ = flvAddFoldersTypeAsk;
  bool cancelAdding_ = false;  // the folder question was cancelled: the rest of this adding stops
  std::int32_t addDepth_ = 0;
  std::int32_t undecidedDepth_ = 0;
  std::int64_t filterUndecided_ = 0;  // paths the name or path filter could not judge
  bool inGroup_ = false;
  bool searching_ = false;
  bool searchProgressShown_ = false;
  bool searchCanceled_ = false;
  bool finishSuspended_ = false;
  std::string currentBaseDir_;
  TStrArray settingsLoadProblems_;
  // List files being imported (device, inode), innermost last.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> importing_;
  // The line lists read since the outermost import began: each is read once.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> imported_;
};

// The list with interface texts: SetLanguage takes the status texts and category names
// from the interface text table.
class TFileListViewSpr : public TFileListView {
 public:
  // Installs the category routine that names each kind's category in the current language.
  TFileListViewSpr();
  // Re-captions the columns (and ColumnTypeCaptions), the texts of StrRes, the status texts,
  // the category names and the extension filter's captions; nothing without a text table.
  void SetLanguage(TLanguageId languageId);
};

}  // namespace orv
