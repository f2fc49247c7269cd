/*
 * Holds the fixed description of every column kind and converts kinds and text sorting options to
 * and from short text. The table is indexed by kind minus one, which checks at compile time
 * guarantee, and ColumnKindDesc is the bounds-checked way to a row. ColumnTypeToKey and
 * KeyToColumnType are a pair, as are SortTextAdjustmentsToStr and StrToSortTextAdjustments, so a
 * change to one side has to be matched in the other or stored text no longer reads back.
 * Everything works on constant data, so the functions keep no state and may be called in any
 * order.
 */
#include "filelist/file_list_columns.h"

#include <array>
#include <charconv>

namespace orv {
namespace {

// Kinds 1 to 85 in order.
constexpr std::array<TFileListViewColumnKindDesc, kFileListColumnKindCount> kKinds = {{
    {flvColName, "name", "Name", 293, 0, 150, taLeftJustify, "File Name", 349, false, flvReadNone, flvSortKindText},
    {flvColExt, "ext", "Format", 358, 0, 80, taLeftJustify, "File Name", 349, false, flvReadNone, flvSortKindText},
    {flvColType, "type", "Type", 294, 0, 90, taLeftJustify, "File Property", 353, false, flvReadNone, flvSortKindText},
    {flvColSize, "size", "Size", 298, 0, 100, taRightJustify, "File Property", 353, false, flvReadNone,
     flvSortKindInteger},
    {flvColDate, "date", "Date", 162, 0, 135, taLeftJustify, "File Date", 352, false, flvReadNone, flvSortKindDate},
    {flvColPath, "path", "Path", 301, 0, 300, taLeftJustify, "File Name", 349, false, flvReadNone, flvSortKindText},
    {flvColFolder, "folder", "Folder", 307, 0, 90, taLeftJustify, "Folder", 307, false, flvReadNone, flvSortKindText},
    {flvColNumbering, "numbering", "Number", 853, 0, 90, taRightJustify, "General", 15, false, flvReadNone,
     flvSortKindInteger},
    {flvColFileCountDirect, "filecount_direct", "File Count Direct", 11, 482, 90, taRightJustify, "Folder", 307, false,
     flvReadFolder, flvSortKindInteger},
    {flvColFolderCountDirect, "foldercount_direct", "Folder Count Direct", 309, 482, 90, taRightJustify, "Folder", 307,
     false, flvReadFolder, flvSortKindInteger},
    {flvColFileCountAll, "filecount_all", "File Count", 365, 0, 90, taRightJustify, "Folder", 307, false, flvReadFolder,
     flvSortKindInteger},
    {flvColFolderCountAll, "foldercount_all", "Folder Count", 366, 0, 90, taRightJustify, "Folder", 307, false,
     flvReadFolder, flvSortKindInteger},
    {flvColFolderSizeDirect, "foldersize_direct", "Folder Size Direct", 367, 482, 90, taRightJustify, "Folder", 307,
     false, flvReadFolder, flvSortKindInteger},
    {flvColPathLength, "path_length", "Path Length", 368, 0, 90, taRightJustify, "File Name", 349, false, flvReadNone,
     flvSortKindInteger},
    {flvColFolderLevel, "folder_level", "Folder Level", 369, 0, 90, taRightJustify, "Folder", 307, false, flvReadNone,
     flvSortKindInteger},
    {flvColFolderDeepness, "folder_deepness", "Deepness", 370, 0, 90, taRightJustify, "Folder", 307, false,
     flvReadFolder, flvSortKindInteger},
    {flvColVolumeName, "volume_name", "Volume Name", 373, 0, 110, taLeftJustify, "Data Medium", 372, false,
     flvReadVolume, flvSortKindText},
    {flvColVolumeModel, "volume_model", "Model", 378, 0, 200, taLeftJustify, "Data Medium", 372, false, flvReadVolume,
     flvSortKindText},
    {flvColVolumeFileSystem, "volume_filesystem", "File System", 376, 0, 110, taLeftJustify, "Data Medium", 372, false,
     flvReadVolume, flvSortKindText},
    {flvColVolumeInterfaceType, "volume_interface", "Interface Type", 377, 0, 110, taLeftJustify, "Data Medium", 372,
     false, flvReadVolume, flvSortKindText},
    {flvColVolumeDriveType, "volume_drivetype", "Drive Type", 375, 0, 110, taLeftJustify, "Data Medium", 372, false,
     flvReadVolume, flvSortKindText},
    {flvColVolumeCapacity, "volume_capacity", "Capacity", 379, 0, 110, taRightJustify, "Data Medium", 372, false,
     flvReadVolume, flvSortKindInteger},
    {flvColVolumeFreeSpace, "volume_freespace", "Free Space", 380, 0, 110, taRightJustify, "Data Medium", 372, false,
     flvReadVolume, flvSortKindInteger},
    {flvColVolumeUsedSpace, "volume_usedspace", "Used Space", 381, 0, 110, taRightJustify, "Data Medium", 372, false,
     flvReadVolume, flvSortKindInteger},
    {flvColDateModified, "date_modified", "Modified", 434, 0, 135, taLeftJustify, "File Date", 352, false, flvReadDates,
     flvSortKindDate},
    {flvColDateAccessed, "date_accessed", "Accessed", 435, 0, 135, taLeftJustify, "File Date", 352, false, flvReadDates,
     flvSortKindDate},
    {flvColDateCreated, "date_created", "Created", 433, 0, 135, taLeftJustify, "File Date", 352, false, flvReadDates,
     flvSortKindDate},
    {flvColTextEncoding, "text_encoding", "Encoding", 360, 0, 110, taLeftJustify, "Text File", 739, true, flvReadText,
     flvSortKindText},
    {flvColTextBOM, "text_bom", "BOM", 0, 0, 45, taLeftJustify, "Text File", 739, true, flvReadText, flvSortKindText},
    {flvColTextEncodingWithBOM, "text_encodingwithbom", "Encoding", 360, 0, 110, taLeftJustify, "Text File", 739, true,
     flvReadText, flvSortKindText},
    {flvColTextLineBreakType, "text_linebreaktype", "Line Break", 179, 0, 95, taLeftJustify, "Text File", 739, true,
     flvReadText, flvSortKindText},
    {flvColTextLineCount, "text_linecount", "Lines", 183, 0, 70, taRightJustify, "Text File", 739, true, flvReadText,
     flvSortKindInteger},
    {flvColTextCharCount, "text_charcount", "Characters", 506, 0, 70, taRightJustify, "Text File", 739, true,
     flvReadText, flvSortKindInteger},
    {flvColTextWordCount, "text_wordcount", "Words", 511, 0, 70, taRightJustify, "Text File", 739, true, flvReadText,
     flvSortKindInteger},
    {flvColTextFirstChars, "text_firstchars", "First Characters", 509, 0, 100, taLeftJustify, "Text File", 739, true,
     flvReadText, flvSortKindText},
    {flvColImageWidth, "image_width", "Width", 812, 0, 80, taRightJustify, "Image", 761, true, flvReadImage,
     flvSortKindInteger},
    {flvColImageHeight, "image_height", "Height", 813, 0, 80, taRightJustify, "Image", 761, true, flvReadImage,
     flvSortKindInteger},
    {flvColImageAspectRatio, "image_aspectratio", "Aspect Ratio", 814, 0, 110, taRightJustify, "Image", 761, true,
     flvReadImage, flvSortKindReal},
    {flvColImageColorDepth, "image_colordepth", "Color Depth", 820, 0, 80, taRightJustify, "Image", 761, true,
     flvReadImage, flvSortKindInteger},
    {flvColImageColorSpace, "image_colorspace", "Color Space", 821, 0, 100, taLeftJustify, "Image", 761, true,
     flvReadImage, flvSortKindText},
    {flvColImageResHoriz, "image_reshoriz", "Horizontal Resolution", 823, 0, 80, taRightJustify, "Image", 761, true,
     flvReadImage, flvSortKindInteger},
    {flvColImageResVert, "image_resvert", "Vertical Resolution", 824, 0, 80, taRightJustify, "Image", 761, true,
     flvReadImage, flvSortKindInteger},
    {flvColImageImgCount, "image_imgcount", "Image Count", 825, 0, 80, taRightJustify, "Image", 761, true, flvReadImage,
     flvSortKindInteger},
    {flvColAudioArtist, "audio_artist", "Artist", 908, 0, 100, taLeftJustify, "Audio File", 906, true, flvReadAudio,
     flvSortKindText},
    {flvColAudioTitle, "audio_title", "Title", 909, 0, 120, taLeftJustify, "Audio File", 906, true, flvReadAudio,
     flvSortKindText},
    {flvColAudioAlbum, "audio_album", "Album", 910, 0, 120, taLeftJustify, "Audio File", 906, true, flvReadAudio,
     flvSortKindText},
    {flvColAudioTrack, "audio_track", "Track", 911, 0, 60, taLeftJustify, "Audio File", 906, true, flvReadAudio,
     flvSortKindText},
    {flvColAudioDiscNumber, "audio_discnumber", "Disc Number", 912, 0, 60, taLeftJustify, "Audio File", 906, true,
     flvReadAudio, flvSortKindText},
    {flvColAudioDuration, "audio_duration", "Duration", 913, 0, 70, taRightJustify, "Audio File", 906, true,
     flvReadAudio, flvSortKindReal},
    {flvColAudioYear, "audio_year", "Year", 625, 0, 60, taLeftJustify, "Audio File", 906, true, flvReadAudio,
     flvSortKindText},
    {flvColAudioGenre, "audio_genre", "Genre", 914, 0, 90, taLeftJustify, "Audio File", 906, true, flvReadAudio,
     flvSortKindText},
    {flvColAudioComment, "audio_comment", "Comment", 915, 0, 120, taLeftJustify, "Audio File", 906, true, flvReadAudio,
     flvSortKindText},
    {flvColAudioSampleRate, "audio_samplerate", "SampleRate", 916, 0, 75, taRightJustify, "Audio File", 906, true,
     flvReadAudio, flvSortKindInteger},
    {flvColAudioBitRate, "audio_bitrate", "BitRate", 917, 0, 75, taRightJustify, "Audio File", 906, true, flvReadAudio,
     flvSortKindInteger},
    {flvColAudioBitDepth, "audio_bitdepth", "BitDepth", 819, 0, 75, taRightJustify, "Audio File", 906, true,
     flvReadAudio, flvSortKindInteger},
    {flvColAudioChannels, "audio_channels", "Channels", 918, 0, 75, taLeftJustify, "Audio File", 906, true,
     flvReadAudio, flvSortKindText},
    {flvColVideoWidth, "video_width", "Width", 812, 0, 80, taRightJustify, "Video", 921, true, flvReadVideo,
     flvSortKindInteger},
    {flvColVideoHeight, "video_height", "Height", 813, 0, 80, taRightJustify, "Video", 921, true, flvReadVideo,
     flvSortKindInteger},
    {flvColVideoAspectRatio, "video_aspectratio", "Aspect Ratio", 814, 0, 110, taRightJustify, "Video", 921, true,
     flvReadVideo, flvSortKindReal},
    {flvColVideoDuration, "video_duration", "Duration", 913, 0, 70, taRightJustify, "Video", 921, true, flvReadVideo,
     flvSortKindReal},
    {flvColVideoFPS, "video_fps", "FPS", 0, 0, 60, taRightJustify, "Video", 921, true, flvReadVideo, flvSortKindReal},
    {flvColVideoBitrate, "video_bitrate", "BitRate", 917, 0, 75, taRightJustify, "Video", 921, true, flvReadVideo,
     flvSortKindInteger},
    {flvColDocumentAuthor, "document_author", "Author", 924, 0, 120, taLeftJustify, "Document", 755, true,
     flvReadDocument, flvSortKindText},
    {flvColDocumentTitle, "document_title", "Title", 909, 0, 120, taLeftJustify, "Document", 755, true, flvReadDocument,
     flvSortKindText},
    {flvColDocumentPageCount, "document_pagecount", "Page Count", 806, 0, 75, taRightJustify, "Document", 755, true,
     flvReadDocument, flvSortKindInteger},
    {flvColAttributeHidden, "attribute_hidden", "Hidden", 443, 0, 110, taLeftJustify, "File Attribute", 437, false,
     flvReadNone, flvSortKindText},
    {flvColAttributeReadOnly, "attribute_readonly", "ReadOnly", 441, 0, 110, taLeftJustify, "File Attribute", 437,
     false, flvReadNone, flvSortKindText},
    {flvColAttributeRating, "attribute_rating", "Rating", 448, 0, 75, taRightJustify, "File Attribute", 437, false,
     flvReadAttributes, flvSortKindInteger},
    {flvColAttributeLink, "attribute_link", "Link", 746, 0, 150, taLeftJustify, "File Attribute", 437, false,
     flvReadAttributes, flvSortKindText},
    {flvColCheckSumMD5, "checksum_md5", "MD5", 0, 0, 90, taLeftJustify, "Check Sum", 462, false, flvReadCheckSums,
     flvSortKindText},
    {flvColCheckSumCRC32, "checksum_crc32", "CRC32", 0, 0, 90, taLeftJustify, "Check Sum", 462, false, flvReadCheckSums,
     flvSortKindText},
    {flvColCheckSumCRC32B, "checksum_crc32b", "CRC32B", 0, 0, 90, taLeftJustify, "Check Sum", 462, false,
     flvReadCheckSums, flvSortKindText},
    {flvColCheckSumSHA1, "checksum_sha1", "SHA1", 0, 0, 90, taLeftJustify, "Check Sum", 462, false, flvReadCheckSums,
     flvSortKindText},
    {flvColCheckSumSHA2_224, "checksum_sha224", "SHA224", 0, 0, 90, taLeftJustify, "Check Sum", 462, false,
     flvReadCheckSums, flvSortKindText},
    {flvColCheckSumSHA2_256, "checksum_sha256", "SHA256", 0, 0, 90, taLeftJustify, "Check Sum", 462, false,
     flvReadCheckSums, flvSortKindText},
    {flvColCheckSumSHA2_384, "checksum_sha384", "SHA384", 0, 0, 90, taLeftJustify, "Check Sum", 462, false,
     flvReadCheckSums, flvSortKindText},
    {flvColCheckSumSHA2_512, "checksum_sha512", "SHA512", 0, 0, 90, taLeftJustify, "Check Sum", 462, false,
     flvReadCheckSums, flvSortKindText},
    {flvColCombinedWidth, "combined_width", "Width", 812, 0, 80, taRightJustify, "Unknown", 292, false,
     flvReadImage | flvReadVideo, flvSortKindInteger},
    {flvColCombinedHeight, "combined_height", "Height", 813, 0, 80, taRightJustify, "Unknown", 292, false,
     flvReadImage | flvReadVideo, flvSortKindInteger},
    {flvColCombinedAspectRatio, "combined_aspectratio", "Aspect Ratio", 814, 0, 110, taRightJustify, "Unknown", 292,
     false, flvReadImage | flvReadVideo, flvSortKindReal},
    {flvColCombinedDuration, "combined_duration", "Duration", 913, 0, 70, taRightJustify, "Unknown", 292, false,
     flvReadAudio | flvReadVideo, flvSortKindReal},
    {flvColStatus, "status", "Status", 299, 0, 110, taLeftJustify, "Status", 299, false, flvReadNone, flvSortKindText},
    {flvColCustomStr, "str", "", 0, 0, 0, taLeftJustify, "Dynamic", 827, false, flvReadNone, flvSortKindText},
    {flvColCustomInt, "int", "", 0, 0, 0, taLeftJustify, "Dynamic", 827, false, flvReadNone, flvSortKindInteger},
    {flvColCustomDynamicContent, "dyn", "", 0, 0, 0, taLeftJustify, "Dynamic", 827, false, flvReadNone,
     flvSortKindText},
}};
// This pins kFileListColumnKindCount, which sets the array size, to 85. It does not notice a
// forgotten row, since the array would then be filled up with a blank entry at the end; the order
// check below catches that one. A new kind therefore needs its enum value, its row at the matching
// place and both numbers raised together.
static_assert(kKinds.size() == 85);

// Row i must hold kind i + 1: flvColName, kind 1, is row 0 and flvColCustomDynamicContent, kind
// 85, is row 84. ColumnKindDesc and the key search rely on this and never compare the Kind field
// themselves, so two swapped rows would give each kind the caption, width, key and reads of the
// other.
constexpr bool KindsInOrder() {
  for (std::size_t i = 0; i < kKinds.size(); ++i) {
    if (kKinds[i].Kind != static_cast<std::int32_t>(i + 1)) return false;
  }
  return true;
}
// Being constexpr, the check runs during the build and costs nothing at run time. A misplaced,
// doubled or missing row stops compilation.
static_assert(KindsInOrder(), "the kind table must list every kind once, in order");

}  // namespace

// Kinds 1 to 85 map to rows 0 to 84; anything else, such as 0 or 86, gives null, so a caller with
// an unchecked number has to test the result. The pointer leads into constant static data: it
// stays valid for the whole run and must not be freed.
const TFileListViewColumnKindDesc* ColumnKindDesc(std::int32_t kind) noexcept {
  if (kind < 1 || kind > kFileListColumnKindCount) return nullptr;
  return &kKinds[static_cast<std::size_t>(kind - 1)];
}

// Fixed kinds give their table key and ignore the index, so flvColSize is "size" for every index.
// The custom kinds append it: flvColCustomStr with index 3 gives "str3", and with -1 "str-1". A
// number outside the table gives "unknown", which KeyToColumnType does not accept back.
std::string ColumnTypeToKey(std::int32_t kind, std::int32_t index) {
  // Answered before the table is asked, so that no column and an invalid kind get different words.
  if (kind == flvColNone) return "none";
  const TFileListViewColumnKindDesc* desc = ColumnKindDesc(kind);
  if (desc == nullptr) return "unknown";
  // The three custom kinds are the last rows of the table, which is why one comparison finds them.
  // A fixed kind placed after flvColCustomStr would wrongly get a number added to its key.
  if (kind >= flvColCustomStr) return std::string(desc->Key) + std::to_string(index);
  return std::string(desc->Key);
}

// Tries the special words first, then the fixed keys, then a custom prefix with a number. Matching
// is exact and case matters. On failure the result is false with kind flvColNone and index 0,
// since the outputs are reset at the start and set again only on a match.
bool KeyToColumnType(std::string_view key, TFileListViewColumnType& kind, std::int32_t& index) {
  index = 0;
  kind = flvColNone;
  // A valid key that names no column: the result is true although kind stays flvColNone, so
  // callers must look at the kind as well as the result.
  if (key == "none") return true;
  // "number" and "format" are accepted on reading only. ColumnTypeToKey writes "numbering" and
  // "ext" for these two kinds, so text using the short words changes its spelling when written
  // again.
  if (key == "number") {
    kind = flvColNumbering;
    return true;
  }
  if (key == "format") {
    kind = flvColExt;
    return true;
  }
  // The loop ends at flvColStatus, so the bare custom keys "str", "int" and "dyn" do not match
  // here. They are also too short for the branch below and are refused, because a custom column is
  // not identified without its index.
  for (std::int32_t k = flvColName; k <= flvColStatus; ++k) {
    if (kKinds[static_cast<std::size_t>(k - 1)].Key == key) {
      kind = static_cast<TFileListViewColumnType>(k);
      return true;
    }
  }
  // More than three characters means at least one is left after the prefix. "str12" splits into
  // "str" and "12" and gives flvColCustomStr with index 12; "strict" has the right prefix too but
  // fails on "ict".
  if (key.size() > 3) {
    const std::string_view prefix = key.substr(0, 3);
    std::string_view number = key.substr(3);
    TFileListViewColumnType found = flvColNone;
    if (prefix == "str") found = flvColCustomStr;
    if (prefix == "int") found = flvColCustomInt;
    if (prefix == "dyn") found = flvColCustomDynamicContent;
    if (found != flvColNone) {
      // A whole decimal number, optionally signed; from_chars takes "-" but not "+".
      if (!number.empty() && number.front() == '+') {
        number.remove_prefix(1);
        // Once the plus is removed, from_chars would take the minus in "+-5" and return -5, so a
        // second sign is refused here.
        if (!number.empty() && number.front() == '-') return false;
      }
      std::int32_t value = 0;
      const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
      // The end pointer must reach the end of the text, otherwise "str12x" would pass as 12. A
      // number too large for 32 bits, as in "str99999999999", sets error and is refused rather
      // than cut down. The empty test covers a lone sign such as "str+".
      if (!number.empty() && error == std::errc() && end == number.data() + number.size()) {
        kind = found;
        // Negative values are let through, so "str-1" reads back to the index that ColumnTypeToKey
        // wrote. Leading zeros are dropped: "str007" gives 7.
        index = value;
        return true;
      }
    }
  }
  return false;
}

// Some categories in the table are only the first part of the name and have CategoryIsProperty
// set: "Text File" becomes "Text File Property". Others are complete as they stand, like "File
// Name" or "File Property". "Unknown" comes back both for a kind outside the table and for the
// combined kinds, whose row says so.
std::string ColumnCategoryEnglish(std::int32_t kind) {
  const TFileListViewColumnKindDesc* desc = ColumnKindDesc(kind);
  if (desc == nullptr) return "Unknown";
  std::string text(desc->Category);
  if (desc->CategoryIsProperty) text += " Property";
  return text;
}

namespace {
// Ties one option bit to the letter that stands for it in text.
struct AdjustmentLetter {
  TFileListViewSortTextAdjustment Member;
  char Letter;
};
// Both conversions below walk this one table, so an option added here works in both directions.
// The letters must differ, or one letter would switch on two options. The row order is also the
// order of letters in the written text.
constexpr std::array<AdjustmentLetter, 5> kAdjustmentLetters = {{{flvSortTextAdjustmentIgnoreCase, 'c'},
                                                                 {flvSortTextAdjustmentIgnoreDiacritics, 'd'},
                                                                 {flvSortTextAdjustmentUseIgnorableWords, 'w'},
                                                                 {flvSortTextAdjustmentUseSpaceChars, 's'},
                                                                 {flvSortTextAdjustmentUmlautsToAlternative, 'u'}}};
}  // namespace

// Case and space options together give "cs", and no options give an empty text. The order comes
// from the table, so equal sets always give equal text and can be compared as strings. A bit
// without a row is dropped.
std::string SortTextAdjustmentsToStr(TFileListViewSortTextAdjustments value) {
  std::string text;
  for (const AdjustmentLetter& a : kAdjustmentLetters) {
    if ((value & a.Member) != 0) text += a.Letter;
  }
  return text;
}

// Looks for each known letter anywhere in the text, so order and repeats do not matter: "sc" and
// "ccs" both mean the case and space options. Unknown characters are ignored without an error, and
// that includes capitals, so "C" sets nothing. Empty text gives 0.
TFileListViewSortTextAdjustments StrToSortTextAdjustments(std::string_view text) noexcept {
  TFileListViewSortTextAdjustments value = 0;
  for (const AdjustmentLetter& a : kAdjustmentLetters) {
    if (text.find(a.Letter) != std::string_view::npos) value |= a.Member;
  }
  return value;
}

}  // namespace orv
