// TFileFinderObj walks a start folder, by default with all its sub-folders, and keeps every
// file (and on request every folder) that passes its filters: extension and file type,
// file name, folder path and folder level, size, dates, text properties, and optionally
// text-only or binary-only.
//
// The walk: depth first, entries in the order the file system lists them, a folder's own
// result before anything inside it. Hidden entries (names starting with ".") are skipped,
// folders with everything below them, unless AddHiddenFiles is on. A folder that cannot be
// read is skipped without notice. Symbolic links count as what they point to, but a link
// to a folder is never entered (it can be accepted as a folder), so the walk cannot run
// into a loop or out of the chosen tree; a folder met again on its own branch (a bind
// mount of an ancestor) is not entered either. Devices, FIFOs, sockets and links that lead
// nowhere are no entries at all (so no filter ever opens them).
//
// Results accumulate over successive Execute calls until the caller clears them. The
// search runs on the caller's thread; event handlers may set Abort to end it quickly, and
// an exception thrown by a handler passes to the caller of Execute. One thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "codepages/catalogue.h"
#include "core/dates.h"
#include "core/types.h"
#include "filesearch/date_filter.h"
#include "filesearch/extension_filter.h"
#include "filesearch/file_times.h"
#include "filesearch/name_filter.h"
#include "filesearch/size_filter.h"
#include "filesearch/text_filter.h"

namespace orv {

// One accepted file or folder.
struct TFileFinderRec {
  std::string Path;       // the searched folder with a trailing "/", then the entry name
  std::string Folder;     // Path up to and including its last "/"
  std::string BaseName;   // the entry name without its last extension
  std::int64_t Size = 0;  // bytes (0 for folders)
  TDateTime Date = 0;     // modification time, local
};

// Counts of the current Execute: entries that passed the entry test, and those accepted.
struct TFileFinderCounts {
  std::int64_t FilesAdded = 0;
  std::int64_t FilesSeen = 0;
  std::int64_t FoldersAdded = 0;
  std::int64_t FoldersSeen = 0;
  // Entries left out because the name or path filter could not tell whether they pass (a
  // regular expression stopped at its bound: TFileNameFilterObj::LastTestUndecided).
  std::int64_t FilterUndecided = 0;
};

// What the folder listing says of an accepted entry.
struct TFileFinderSearchRec {
  std::string_view Name;
  bool IsFolder = false;
  bool IsHidden = false;  // the name starts with "."
  bool IsLink = false;    // the entry is a symbolic link (to a file or a folder)
  std::int64_t Size = 0;  // bytes (0 for folders)
  TFileTime Modified;
  std::uint32_t Mode = 0;  // st_mode of the file or folder
  // What the entry leads to (a link's target), from the search's own look-up, so that a
  // handler needs none of its own: identity (device as st_dev gives it, inode) and times.
  bool HasIdentity = false;
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  bool HasTimes = false;  // Times holds access, modification and (where known) creation
  TFileTimes Times;
  // The folder listed (as st_dev and st_ino give it).
  bool HasFolderIdentity = false;
  std::uint64_t FolderDevice = 0;
  std::uint64_t FolderInode = 0;
};

class TFileFinderObj;

// Before a folder is listed; the folder with a trailing "/".
using TFileFinderEnterFolderEvent =
    std::function<void(TFileFinderObj& sender, const std::string& folder, const TFileFinderCounts& counts)>;
// After an item was accepted.
using TFileFinderAddItemEvent = std::function<void(TFileFinderObj& sender, const std::string& path,
                                                   const TFileFinderCounts& counts, bool isFolder)>;
// After OnAddItem, with size, local modification time and the total size of accepted files.
using TFileFinderAddItemDetailsEvent =
    std::function<void(TFileFinderObj& sender, const std::string& path, std::int64_t size, TDateTime date,
                       std::int64_t totalSize, const TFileFinderCounts& counts, bool isFolder)>;
// After OnAddItemDetails, with the listing's record of the entry.
using TFileFinderAddItemSearchRecEvent =
    std::function<void(TFileFinderObj& sender, const std::string& path, const TFileFinderSearchRec& rec,
                       std::int64_t totalSize, const TFileFinderCounts& counts, bool isFolder)>;
// Once a folder is listed (open as fd, while the call lasts): the names in it that begin with
// "." (also when hidden files are not added), before any entry of it is handled.
using TFileFinderHiddenNamesEvent = std::function<void(TFileFinderObj& sender, const std::string& folder, int fd,
                                                       const std::vector<std::string_view>& names)>;
// After every entry that passed the entry test, accepted or not (for a folder after the
// search inside it).
using TFileFinderEntryDoneEvent = std::function<void(TFileFinderObj& sender, const std::string& folder,
                                                     const std::string& path, const TFileFinderCounts& counts)>;

class TFileFinderObj {
 public:
  TFileFinderObj();
  // CreateWithDir: the start folder and whether sub-folders are searched.
  TFileFinderObj(std::string_view dir, bool searchSubDirectories);
  TFileFinderObj(const TFileFinderObj&) = delete;
  TFileFinderObj& operator=(const TFileFinderObj&) = delete;

  // Searches Dir. False, with every result untouched and no event, when Dir is no existing
  // folder or when neither AddFiles nor AddFolders is on.
  [[nodiscard]] bool Execute();
  // The found files below the folder (compared byte for byte) whose name ends with "."
  // and the extension (case-sensitive), in FoundFiles order; the list is emptied first.
  void GetFilesWithExtension(std::string_view folder, std::string_view extension, TStrArray& list) const;
  const TFileFinderCounts& Counts() const { return counts_; }

  std::string Dir;
  // When not -1: Dir opened already (any descriptor of it, O_PATH too), which the search
  // starts from instead of looking Dir up again. Stays the caller's.
  int DirFd = -1;
  bool Abort = false;
  bool AddFiles = true;
  bool AddFolders = false;
  bool SearchSubDirectories = true;
  bool AddHiddenFiles = false;
  bool AddOnlyTextFiles = false;
  bool AddOnlyBinaryFiles = false;
  // The code page the text or binary test reads files in: a file whose page is given is
  // judged by its characters in it (kCodePageAuto: the detected page).
  std::int32_t ReadCodePage = kCodePageAuto;
  bool UpperCaseExtensions = true;  // the extension is upper-cased before the extension test
  bool KeepResults = true;          // accepted paths go to FoundFiles / FoundFolders
  bool CollectDetails = true;       // and records to FileRecs / FolderRecs (with KeepResults)

  TFileExtensionFilterObj FileExtensionFilter;
  TFileNameFilterObj FileNameFilter{TFileNameFilterObj::kFileNames};
  TFileNameFilterObj FilePathFilter{TFileNameFilterObj::kFolderPaths};
  TFileSizeFilterObj FileSizeFilter;
  TFileDateFilterObj FileDateFilter;
  TTextFileFilterObj TextFileFilter;

  TStrArray FoundFiles;
  TStrArray FoundFolders;
  std::vector<TFileFinderRec> FileRecs;
  std::vector<TFileFinderRec> FolderRecs;
  std::int64_t TotalSize = 0;  // of all accepted files

  // Sorting of the file results after a search (folders keep their order). Name beats
  // date beats size; with SortGroupByFolder the folder decides first.
  bool SortByName = false;
  bool SortByDate = false;
  bool SortBySize = false;
  bool SortAscending = true;
  bool SortGroupByFolder = true;

  TFileFinderEnterFolderEvent OnEnterFolder;
  TFileFinderAddItemEvent OnAddItem;
  TFileFinderAddItemDetailsEvent OnAddItemDetails;
  TFileFinderAddItemSearchRecEvent OnAddItemSearchRec;
  TFileFinderEntryDoneEvent OnEntryDone;
  TFileFinderHiddenNamesEvent OnHiddenNames;
  // A folder of the search that could not be opened or listed (its path without a trailing
  // "/", and the error number); its entries are missing from the results.
  std::function<void(const std::string& folder, int error)> OnFolderError;

 private:
  class Walk;
  void SortFiles();

  TFileFinderCounts counts_;
};

}  // namespace orv
