// The column kinds of the file list: one descriptor per kind (key, registered caption, width,
// alignment, category, the property reading it needs, how its values sort), the column
// info record and the key texts of kinds and sort text adjustments.
//
// Plain constant data and pure functions; safe on any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/alignment.h"
#include "core/types.h"

namespace orv {

enum TFileListViewColumnType : std::int32_t {
  flvColNone = 0,
  flvColName,
  flvColExt,
  flvColType,
  flvColSize,
  flvColDate,
  flvColPath,
  flvColFolder,
  flvColNumbering,
  flvColFileCountDirect,
  flvColFolderCountDirect,
  flvColFileCountAll,
  flvColFolderCountAll,
  flvColFolderSizeDirect,
  flvColPathLength,
  flvColFolderLevel,
  flvColFolderDeepness,
  flvColVolumeName,
  flvColVolumeModel,
  flvColVolumeFileSystem,
  flvColVolumeInterfaceType,
  flvColVolumeDriveType,
  flvColVolumeCapacity,
  flvColVolumeFreeSpace,
  flvColVolumeUsedSpace,
  flvColDateModified,
  flvColDateAccessed,
  flvColDateCreated,
  flvColTextEncoding,
  flvColTextBOM,
  flvColTextEncodingWithBOM,
  flvColTextLineBreakType,
  flvColTextLineCount,
  flvColTextCharCount,
  flvColTextWordCount,
  flvColTextFirstChars,
  flvColImageWidth,
  flvColImageHeight,
  flvColImageAspectRatio,
  flvColImageColorDepth,
  flvColImageColorSpace,
  flvColImageResHoriz,
  flvColImageResVert,
  flvColImageImgCount,
  flvColAudioArtist,
  flvColAudioTitle,
  flvColAudioAlbum,
  flvColAudioTrack,
  flvColAudioDiscNumber,
  flvColAudioDuration,
  flvColAudioYear,
  flvColAudioGenre,
  flvColAudioComment,
  flvColAudioSampleRate,
  flvColAudioBitRate,
  flvColAudioBitDepth,
  flvColAudioChannels,
  flvColVideoWidth,
  flvColVideoHeight,
  flvColVideoAspectRatio,
  flvColVideoDuration,
  flvColVideoFPS,
  flvColVideoBitrate,
  flvColDocumentAuthor,
  flvColDocumentTitle,
  flvColDocumentPageCount,
  flvColAttributeHidden,
  flvColAttributeReadOnly,
  flvColAttributeRating,
  flvColAttributeLink,
  flvColCheckSumMD5,
  flvColCheckSumCRC32,
  flvColCheckSumCRC32B,
  flvColCheckSumSHA1,
  flvColCheckSumSHA2_224,
  flvColCheckSumSHA2_256,
  flvColCheckSumSHA2_384,
  flvColCheckSumSHA2_512,
  flvColCombinedWidth,
  flvColCombinedHeight,
  flvColCombinedAspectRatio,
  flvColCombinedDuration,
  flvColStatus,
  flvColCustomStr,
  flvColCustomInt,
  flvColCustomDynamicContent,
  flvColMax
};
static_assert(flvColStatus == 82 && flvColMax == 86);
inline constexpr std::int32_t kFileListColumnKindCount = 85;

enum TFileListViewFormatType : std::int32_t {
  flvFormatDefault,
  flvFormatShowOption,
  flvFormatSecToHMS,
  flvFormatSecToMSorHMS,
  flvFormatBytesToBestUnit,
  flvFormatFileDate,
  flvFormatLeadingZeros2,
  flvFormatLeadingZeros3,
  flvFormatLeadingZeros4,
  flvFormatPercentFromInt
};

enum TFileListViewEditType : std::int32_t { flvEditNone, flvEditText, flvEditDropDown, flvEditDropDownList };

// The property readings a column needs (bits).
enum TFileListViewReadKind : std::uint32_t {
  flvReadNone = 0,
  flvReadFolder = 1u << 0,
  flvReadVolume = 1u << 1,
  flvReadDates = 1u << 2,  // read when an entry is added
  flvReadText = 1u << 3,
  flvReadImage = 1u << 4,
  flvReadAudio = 1u << 5,
  flvReadVideo = 1u << 6,
  flvReadDocument = 1u << 7,
  flvReadAttributes = 1u << 8,
  flvReadCheckSums = 1u << 9,
};

// How the values of a column compare when sorting.
enum TFileListViewSortKind : std::int32_t {
  flvSortKindText,     // the cell text
  flvSortKindInteger,  // a whole number of the entry or record
  flvSortKindReal,     // a duration, ratio or rate
  flvSortKindDate,     // a date-time
};

// One row of the kind table.
struct TFileListViewColumnKindDesc {
  TFileListViewColumnType Kind;
  std::string_view Key;       // settings key; "str", "int", "dyn" prefixes for 83 to 85
  std::string_view Caption;   // registered English caption; empty for 83 to 85
  std::int32_t CaptionText;   // interface text of the caption; 0: the caption stays English
  std::int32_t CaptionText2;  // appended after a blank when not 0
  std::int32_t Width;         // registered width; 0 for 83 to 85
  TAlignment Alignment;
  std::string_view Category;  // English category caption
  std::int32_t CategoryText;  // its interface text
  bool CategoryIsProperty;    // category caption is the word, a blank and "Property"
  std::uint32_t Reads;        // TFileListViewReadKind bits
  TFileListViewSortKind SortKind;
};

// The descriptor of a kind 1 to 85; null for any other value.
const TFileListViewColumnKindDesc* ColumnKindDesc(std::int32_t kind) noexcept;

// "name" ... "status", "str"/"int"/"dyn" + index for 83 to 85, "none" for flvColNone,
// "unknown" for any other value.
std::string ColumnTypeToKey(std::int32_t kind, std::int32_t index);
// The kind of a key (exact, case-sensitive; "number" and "format" accepted too). False with
// flvColNone and index 0 for a key that names nothing.
[[nodiscard]] bool KeyToColumnType(std::string_view key, TFileListViewColumnType& kind, std::int32_t& index);

// The English category caption of a kind ("Unknown" outside 1 to 85).
std::string ColumnCategoryEnglish(std::int32_t kind);

enum TFileListViewSortTextAdjustment : std::uint32_t {
  flvSortTextAdjustmentIgnoreCase = 1u << 0,
  flvSortTextAdjustmentIgnoreDiacritics = 1u << 1,
  flvSortTextAdjustmentUmlautsToAlternative = 1u << 2,
  flvSortTextAdjustmentUseSpaceChars = 1u << 3,
  flvSortTextAdjustmentUseIgnorableWords = 1u << 4,
};
using TFileListViewSortTextAdjustments = std::uint32_t;
// The letters of the members present, in the order c, d, w, s, u.
std::string SortTextAdjustmentsToStr(TFileListViewSortTextAdjustments value);
// A member for each of its letters found anywhere in the text (case-sensitive).
TFileListViewSortTextAdjustments StrToSortTextAdjustments(std::string_view text) noexcept;

// One column of the list: a kind with an index among the columns of that kind.
struct TFileListViewColumnInfo {
  std::int32_t Id = 0;
  TFileListViewColumnType ColType = flvColNone;
  std::string Caption;
  std::int32_t Index = 0;
  std::int32_t DefaultWidth = 0;
  std::int32_t Width = 0;
  bool DefaultVisible = false;
  bool Visible = false;
  std::int32_t DefaultPosition = 0;
  std::int32_t Position = 0;
  TAlignment Alignment = taLeftJustify;
  TFileListViewFormatType FormatType = flvFormatDefault;
  TFileListViewEditType EditType = flvEditNone;
  TStrArray Options;
  bool InUse = false;
};
using TFileListViewColumnInfos = std::vector<TFileListViewColumnInfo>;

// A cell of the list as the cell lookups of the list's view give it. No cell: ID, Kind,
// EntryIndex, ColumnPosition, ColumnInfoIndex and ListItem -1, the kinds 0, no text.
struct TFileListViewCellInfo {
  std::int32_t ID = -1;               // the entry's ID
  std::int32_t Kind = -1;             // column kind of the cell's column
  std::int64_t EntryIndex = -1;       // the entry's position
  std::int32_t ColumnPosition = -1;   // place of the column among the shown ones
  std::int32_t ColumnInfoIndex = -1;  // its column info
  std::int32_t ListItem = -1;         // the row of the view, -1 none
  TFileListViewEditType EditType = flvEditNone;
  TFileListViewFormatType FormatType = flvFormatDefault;
  std::string Text;  // the cell text (GetItemColumnText)
};

struct TFileListViewColumnVisInfoRec {
  std::int32_t InfoIndex = 0;
  bool Visible = false;
};
using TFileListViewColumnVisInfoArray = std::vector<TFileListViewColumnVisInfoRec>;

// The attributes a column is added or defined with.
struct TFileListViewColumnAttributes {
  std::string Caption;
  std::int32_t Width = 100;
  std::int32_t Id = 0;
  TAlignment Alignment = taLeftJustify;
  TFileListViewEditType EditType = flvEditNone;
  TFileListViewFormatType FormatType = flvFormatDefault;
  TStrArray Options;
  bool InColumnOrder = true;
  bool Visible = true;
};

}  // namespace orv
