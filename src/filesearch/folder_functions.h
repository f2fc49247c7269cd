// Folder helpers: whether a folder has sub-folders or holds anything, its sub-folders for
// a folder tree, file and folder counts with sizes and depth, and copying a file.
//
// Hidden entries are those whose name starts with ".". An entry that is a symbolic link
// counts as what it points to (a file or a folder); a link that leads nowhere, devices,
// FIFOs and sockets are not counted. The recursive walks never enter a link to a folder
// and never enter a folder twice on one branch (bind mounts), so they always end. A
// folder that cannot be read counts as empty. Nothing here raises. Stateless; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// One sub-folder of a folder.
struct TDirInfoRec {
  std::string Name;         // its own name
  std::string Path;         // full path without trailing "/"
  bool HasSubDirs = false;  // HasSubFolders of Path
};
using TDirInfoRecArr = std::vector<TDirInfoRec>;

// True when the folder holds a sub-folder that is not hidden; false when it cannot be read.
[[nodiscard]] bool HasSubFolders(std::string_view folder);
// True when the folder holds nothing (hidden entries count). With recursive, sub-folders
// that are empty by the same rule do not count. A folder that cannot be read, and a path
// that does not exist, are empty.
[[nodiscard]] bool FolderIsEmpty(std::string_view folder, bool recursive);
// Every sub-folder (hidden ones included) in listing order; empty when the path is no folder.
void ListSubFolders(std::string_view folder, TDirInfoRecArr& list);

struct TFolderStats {
  std::int64_t Files = 0;
  std::int64_t Folders = 0;
  std::int64_t Size = 0;   // bytes of the files counted
  std::int32_t Depth = 0;  // 0 without sub-folders, else 1 + the largest depth below
};
// Counts the files and sub-folders of a folder and sums the sizes, through every level
// with recursive. Hidden entries count only with includeHidden. False (and zeros) when
// the path is no folder.
[[nodiscard]] bool GetFolderStats(std::string_view folder, TFolderStats& stats, bool recursive, bool includeHidden);

struct TFolderInfo {
  std::int64_t FileCountAll = 0;
  std::int64_t FileCountDirect = 0;
  std::int64_t FolderCountAll = 0;
  std::int64_t FolderCountDirect = 0;
  std::int64_t SizeAll = 0;
  std::int64_t SizeDirect = 0;
  std::int32_t Depth = 0;
};
// The direct counts and sizes of the folder and those of its whole tree; false (and zeros)
// when the path is no folder.
[[nodiscard]] bool GetFolderInfo(std::string_view folder, TFolderInfo& info, bool includeHidden);

// Flags of CopyFileByStream.
inline constexpr std::uint32_t kCopyOverwrite = 1;     // an existing target may be replaced
inline constexpr std::uint32_t kCopyCreateFolder = 2;  // missing folders of the target are created
inline constexpr std::uint32_t kCopyKeepDate = 4;      // the target gets the source's modification time

// Copies a file. The bytes go to a new file beside the target that replaces the target
// only when everything was written, so a failed copy leaves an existing target as it was.
// True when the target then exists with the source's size. Nothing happens (false) when
// the source is no file, or the target exists without kCopyOverwrite. The source is opened
// up to three times, 10 ms apart. On failure errorMessage (when given) receives
// Unable to open file "<source>", Unable to create file "<target>" or Unable to write to
// file "<target>" for those three failures, else it is left empty.
[[nodiscard]] bool CopyFileByStream(std::string_view source, std::string_view target, std::uint32_t flags,
                                    std::string* errorMessage = nullptr);

}  // namespace orv
