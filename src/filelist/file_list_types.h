// The records of the file list: one entry per listed file or folder, the per-kind property
// records the entries point into, the entry status codes, the information record handed to
// the conversion engine, and the keyword forms of the adding options.
//
// Plain values; no locks. The list that owns them is single-threaded (see file_list.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/codepoints.h"
#include "core/dates.h"
#include "core/filetimes.h"
#include "core/types.h"

namespace orv {

// Processing status of an entry; the conversion run stores the result of each file here.
enum TFileListViewStatus : std::int32_t {
  flvStatusNew = 0,               // added, not processed
  flvStatusModified = 1,          // written with changes
  flvStatusNotModified = 2,       // content, encoding and byte order mark unchanged
  flvStatusCanceled = 3,          // not written: characters cannot be stored and the user refused
  flvStatusProcessed = 4,         // written (joined output)
  flvStatusError = 5,             // an error without a more precise reason
  flvStatusFileNotFound = 6,      // the source file did not exist
  flvStatusInvalidFileName = 7,   // no usable target name, or its folder could not be made
  flvStatusTargetExists = 8,      // not written: the target exists and overwriting was refused
  flvStatusLoadingFailed = 9,     // the source could not be loaded
  flvStatusProcessingFailed = 10, // the processing of the loaded text failed
  flvStatusSavingFailed = 11,     // the target could not be written
  flvStatusSkippedBinary = 12,    // not converted: not a text file while only text files are taken
};
inline constexpr std::int32_t kFileListStatusCount = 13;

// What adding a folder does with the folder itself.
enum TFileListViewAddFoldersType : std::int32_t {
  flvAddFoldersTypeSelf = 0,  // the folder becomes an entry
  flvAddFoldersTypeSub = 1,   // not the folder itself; the folders found inside it do
  flvAddFoldersTypeBoth = 2,  // the folder and the folders inside it
  flvAddFoldersTypeAsk = 3,   // ask the user (the list's view); without a view as Self
};

// "self", "sub", "both", "ask"; "ask" for a value outside the four.
std::string AddFoldersTypeToStr(TFileListViewAddFoldersType value);
// The type of a keyword (exact, lower case); Ask for any other text.
TFileListViewAddFoldersType StrToAddFoldersType(std::string_view text);
// True when the text is one of the four keywords (then value holds its type).
[[nodiscard]] bool TryStrToAddFoldersType(std::string_view text, TFileListViewAddFoldersType& value);

// How the list compares text keys when sorting, or a random order.
enum TFileListViewSortType : std::int32_t {
  flvSortTypeAlphabetical = 0,  // byte order
  flvSortTypeNatural = 1,       // digits as numbers, other text byte-wise
  flvSortTypeSystem = 2,        // digits as numbers, other text in the system order
  flvSortTypeRandom = 3,
};
// "alphabetical", "natural", "system", "random"; "natural" for any other value.
std::string SortTypeToStr(TFileListViewSortType value);
// The type of a keyword (exact); natural for any other text.
TFileListViewSortType StrToSortType(std::string_view text);

// Reasons under which a rejected path is counted, in the order of the list's counters.
enum TFileListViewRejectReason : std::int32_t {
  flvRejectFormat = 0,     // extension or file type
  flvRejectName = 1,       // name filter
  flvRejectPath = 2,       // path filter
  flvRejectSize = 3,       // size filter
  flvRejectDate = 4,       // date filter
  flvRejectText = 5,       // text property filter
  flvRejectDuplicate = 6,  // already in the list
};
inline constexpr std::int32_t kFileListRejectReasonCount = 7;
// The first six reasons are filter reasons; their total is what a drop compares.
inline constexpr std::int32_t kFileListFilterReasonCount = 6;

// Data index values of an entry besides record positions.
inline constexpr std::int32_t kDataIndexNone = -1;     // the kind does not apply, or no record yet
inline constexpr std::int32_t kDataIndexNotRead = -2;  // the kind applies but no record was made

// One entry of the list.
struct TFileListViewItem {
  std::int32_t ID = 0;         // running number with AutoItemIDs, else 0
  std::string Name;            // the part after the last "/"
  std::string Path;            // the path as added
  std::string Ext;             // extension without dot, upper case; "DIR" for a folder
  std::string BaseDir;         // start folder of the search that found it (with SaveBaseDir)
  std::string SortText;        // sort key of a sort in progress
  std::int32_t PathLength = 0; // characters of Path, combining marks after a character not counted
  std::int32_t PathLevel = 0;  // "/" in Path minus one
  std::int64_t Size = 0;       // bytes; a read folder: all files below it that are not hidden
  std::int64_t SortInteger = 0;
  TDateTime Modified = 0;      // last write, local
  double SortReal = 0;
  std::int32_t IconIndex = -1;  // image of the view's icon list; -1 without icons
  TStrArray CustomStrColumns;
  TInt64Array CustomIntColumns;
  std::int32_t FolderIndex = kDataIndexNone;
  std::int32_t VolumeIndex = kDataIndexNone;
  std::int32_t TextIndex = kDataIndexNone;
  std::int32_t AudioIndex = kDataIndexNone;
  std::int32_t VideoIndex = kDataIndexNone;
  std::int32_t ImageIndex = kDataIndexNone;
  std::int32_t DocumentIndex = kDataIndexNone;
  std::int32_t AttributeIndex = kDataIndexNone;
  std::int32_t CheckSumIndex = kDataIndexNone;
  std::int32_t Category = 0;    // file category (filesearch/file_categories.h); 0 for folders
  bool Hidden = false;          // the name starts with "."
  bool ReadOnly = false;        // the owner may not write it
  TDateTime Created = 0;        // with ReadOutDates: creation (birth) time, local
  TDateTime Accessed = 0;       // with ReadOutDates: last access, local
  TDateTime ModifiedExact = 0;  // with ReadOutDates: last write, local
  bool HasAccessedTime = false;  // with ReadOutDates: the last access as read, exactly
  TFileTime AccessedTime;
  std::int32_t Status = flvStatusNew;
  bool IsFolder = false;
  std::int32_t RandomKey = 0;
  bool Checked = false;
  bool HasIdentity = false;     // device and inode below were read when it was added
  std::uint64_t FileDevice = 0;
  std::uint64_t FileInode = 0;
  // The folder of Path (links followed) when it was added: a conversion works below that
  // folder and refuses another one found under its name.
  bool HasFolderIdentity = false;
  std::uint64_t FolderDevice = 0;
  std::uint64_t FolderInode = 0;
};
using TFileListViewItems = std::vector<TFileListViewItem>;

// The information record of an entry that the conversion engine keeps for the current
// file: Flag 1 for a folder, the three exact dates, 0.0, Size, the position and whether it
// is the last entry.
using TFileListViewEntryInfo = TItemTextInfo;

// Property records. Every record but the checksum and folder records starts with Read:
// false while it holds placeholders only.

struct TFileListViewTextInfo {
  bool Read = false;
  std::int32_t Encoding = 0;   // code page id; 6 for binary files
  std::int32_t LineBreak = 0;  // line-break id
  std::int64_t Lines = 0;
  std::int64_t Chars = 0;
  std::int64_t Words = 0;
  bool BOM = false;
  std::string FirstChars;
  std::string FileName;
};

struct TFileListViewAudioInfo {
  bool Read = false;
  std::string Artist, Title, Album, Track, DiscNumber, Year, Genre, Comment;
  std::int32_t ChannelCount = 0;
  std::uint32_t ChannelMask = 0;
  std::int32_t SampleRate = 0;
  std::int32_t BitRate = 0;
  std::int32_t BitDepth = 0;
  double DurationExact = 0;  // seconds
  std::string FileName;
};

struct TFileListViewVideoInfo {
  bool Read = false;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  double DurationExact = 0;  // seconds
  double AspectRatioFactor = 0;
  double FramesPerSecond = 0;
  std::int32_t Bitrate = 0;
  std::string FileName;
};

struct TFileListViewImageInfo {
  bool Read = false;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  double AspectRatio = 0;
  std::int32_t ColorDepth = 0;  // bits
  std::string ColorSpace = "Unknown";
  std::int32_t ImageCount = 1;
  std::int32_t ResolutionX = 0;
  std::int32_t ResolutionY = 0;
  std::int32_t ResolutionUnit = 0;  // 0 none, 1 per inch, 2 per centimetre
  std::string FileName;
};

struct TFileListViewDocumentInfo {
  bool Read = false;
  std::int32_t PageCount = 0;
  std::string MetaAuthor;
  std::string MetaTitle;
  std::string FileName;
};

struct TFileListViewAttributeInfo {
  bool Read = false;
  std::string Link;         // target of a link file
  std::int32_t Rating = 0;  // 0 none, 1 to 5 stars
  std::string FileName;
  std::int32_t Tag = 0;     // free for readers
};

struct TFileListViewVolumeInfo {
  bool Read = false;
  std::string FileName;  // the entry the record was made for
  std::string Drive;     // the mount point the path lies on
  std::string VolumeName, FileSystem, InterfaceType;
  std::int32_t DriveType = 0;
  std::string DriveTypeAsStr, Model;
  std::uint64_t StorageCapacity = 0;
  std::uint64_t SpaceAvailable = 0;
  std::uint64_t SpaceConsumed = 0;
  bool FileSystemFlagReadOnly = false;
};

// Digest slots: 0 MD5, 1 CRC32, 2 CRC32B, 3 SHA1, 4 SHA2-224, 5 SHA2-256, 6 SHA2-384,
// 7 SHA2-512; upper-case hexadecimal, empty while not computed.
struct TFileListViewCheckSumInfo {
  std::string Digests[8];
  // Slots whose digest could not be computed (bit per slot): settled until the entry's
  // properties are refreshed, so an unreadable file is not read again and again.
  std::uint8_t Failed = 0;
};

struct TFileListViewFolderInfo {
  std::int32_t FileCountAll = 0;
  std::int32_t FileCountDirect = 0;
  std::int32_t FolderCountAll = 0;
  std::int32_t FolderCountDirect = 0;
  std::int32_t FolderDeepness = 0;
  std::int64_t FolderSizeDirect = 0;
};

}  // namespace orv
