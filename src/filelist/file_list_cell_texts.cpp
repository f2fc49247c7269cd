// The text of each column kind for an entry, made anew from the entry and its records.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "codepages/catalogue.h"
#include "core/dates.h"
#include "core/paths.h"
#include "core/textshape.h"
#include "fileinfo/audio_info.h"
#include "filelist/detail/date_pattern.h"
#include "filelist/file_list.h"
#include "filesearch/text_filter.h"
#include "platform/utf8.h"

namespace orv {
namespace {

// A single blank, not an empty string, stands for "no fact known": no record, a record not yet
// filled, an exact time of 0 or a resolution of 0. An empty string is what the lookups return for
// an entry, column or custom value that does not exist.
constexpr std::string_view kMissing = " ";

// Turns an item's record index into a pointer, or nullptr when the item has no such record. The
// pointer refers into the vector itself, so it must not be kept past a change that reallocates or
// removes its elements.
template <typename Record>
const Record* RecordAt(const std::vector<Record>& records, std::int32_t index) noexcept {
  // With three records the indexes 0 to 2 pass; -1 and 3 both give nullptr, as does any index into
  // an empty vector.
  if (index < 0 || index >= static_cast<std::int32_t>(records.size())) return nullptr;
  return &records[static_cast<std::size_t>(index)];
}

// The fraction is cut off toward zero before formatting, so 59.9 seconds is passed on as 59 and a
// second counts only once it is complete.
std::string DurationText(double seconds) {
  return FormatDuration("H:Mm:ss", std::trunc(seconds));
}

// "#.##": at most two decimals, no trailing zeros, with the core's decimal separator
// whatever the C locale's numeric settings are (the list puts in its own).
std::string FramesPerSecondText(double fps) {
  // The largest double has 309 digits before the point; with a sign, the point and two decimals
  // that makes 313 characters, so the conversion always fits and its error code needs no check.
  char buffer[400];
  // to_chars ignores the C locale and writes '.', which the trimming below relies on. 23.976
  // becomes "23.98" and 25 becomes "25.00".
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, fps, std::chars_format::fixed, 2).ptr;
  // The fixed two decimals guarantee a point in every finite number, so stripping zeros stops
  // there at the latest: "30.00" shrinks to "30." and keeps the zero of 30, while "29.50" ends as
  // "29.5".
  std::string text(buffer, end);
  while (!text.empty() && text.back() == '0') text.pop_back();
  // Left over when both decimals were zeros: "30." becomes "30".
  if (!text.empty() && text.back() == '.') text.pop_back();
  // A tiny negative value rounds to "-0.00" and is trimmed to "-0"; the sign is dropped so that it
  // reads as plain zero.
  if (text == "-0") text = "0";
  // Must come after the trimming, which looks for '.'. The result is then in the form that
  // WithListSeparators receives from the framesPerSecond helper.
  std::replace(text.begin(), text.end(), '.', kDecimalSeparator);
  return text;
}

// Makes a one-cell preview: whitespace is collapsed and the ends are trimmed first, so that the
// limit of 60 is spent on visible text and not on leading blanks.
std::string FirstCharsText(std::string_view chars) {
  const std::string collapsed = CollapseWhitespace(chars);
  const std::string_view trimmed = TrimBlanksView(collapsed);
  // The second trim is needed because the cut at 60 can fall right after a blank between two
  // words. The outer std::string copies the characters before the temporaries of this expression
  // end.
  return std::string(TrimBlanksView(utf8::Copy(trimmed, 0, 60)));
}

// The combined name is used only for code page 0 and only when alternatives are asked for; any
// other case takes the ISO name of the code page.
std::string CodePageText(std::int32_t codePage, bool alternatives) {
  if (alternatives && codePage == 0) return "US-ASCII/UTF-8";
  return GetCodePageIsoName(codePage, true, true);
}

}  // namespace

// The size is formatted first by the list's unit and decimal settings, and only then are the
// separators put in. All the size columns, for files, folders and volumes, go through here and so
// look alike.
std::string TFileListView::ByteSizeText(std::int64_t size) const {
  return WithListSeparators(FormatByteSize(FileSizeType, FileSizeDecimalPlaces, FileSizeIncludeUnit, size, true));
}

std::string TFileListView::WithListSeparators(std::string_view number) const {
  return WithNumberSeparators(number, DecimalSeparator, ThousandSeparator);
}

// Collects the records that the item's indexes point to and hands them to ColumnValueText, which
// does no lookup in the record vectors itself. Indexes without a record become nullptr there.
std::string TFileListView::GetItemColumnText(std::int64_t entry, std::int32_t infoIndex) const {
  const TFileListViewItem* item = Item(entry);
  // An unknown entry or column gives an empty string. This check also keeps the later access to
  // columnInfos_ within its bounds.
  if (item == nullptr || infoIndex < 0 || infoIndex >= static_cast<std::int32_t>(columnInfos_.size())) return {};
  TFileListViewEntryRecords records;
  records.Folder = RecordAt(folderInfos_, item->FolderIndex);
  records.Volume = RecordAt(volumeInfos_, item->VolumeIndex);
  records.Text = RecordAt(textInfos_, item->TextIndex);
  records.Image = RecordAt(imageInfos_, item->ImageIndex);
  records.Audio = RecordAt(audioInfos_, item->AudioIndex);
  records.Video = RecordAt(videoInfos_, item->VideoIndex);
  records.Document = RecordAt(documentInfos_, item->DocumentIndex);
  records.Attributes = RecordAt(attributeInfos_, item->AttributeIndex);
  records.CheckSums = RecordAt(checkSumInfos_, item->CheckSumIndex);
  return ColumnValueText(columnInfos_[static_cast<std::size_t>(infoIndex)], entry, *item, records);
}

// Chooses the text by column type from the item and the records passed in. Records may be nullptr;
// entry is needed only for the numbering column and the dynamic content handler.
std::string TFileListView::ColumnValueText(const TFileListViewColumnInfo& column, std::int64_t entry,
                                           const TFileListViewItem& entryItem,
                                           const TFileListViewEntryRecords& records) const {
  const TFileListViewItem* item = &entryItem;
  // Plain digits without thousand separators, unlike the size columns: 1234567 lines show as
  // "1234567".
  const auto integer = [](std::int64_t value) { return std::to_string(value); };
  const auto ratio = [this](std::int32_t width, std::int32_t height) {
    return WithListSeparators(FormatAspectRatio(width, height, 0, false, ":"));
  };
  const auto framesPerSecond = [this](double fps) { return WithListSeparators(FramesPerSecondText(fps)); };
  const auto yesNo = [this](bool value) { return value ? StrRes.TxtYes : StrRes.TxtNo; };
  const auto date = [this](TDateTime value) { return FormatDateTimePattern(DateFormat, value); };
  const TFileListViewFolderInfo* folder = records.Folder;
  const TFileListViewVolumeInfo* volume = records.Volume;
  const TFileListViewTextInfo* text = records.Text;
  const TFileListViewImageInfo* image = records.Image;
  const TFileListViewAudioInfo* audio = records.Audio;
  const TFileListViewVideoInfo* video = records.Video;
  const TFileListViewDocumentInfo* document = records.Document;
  const TFileListViewAttributeInfo* attributes = records.Attributes;
  const TFileListViewCheckSumInfo* checkSums = records.CheckSums;
  // A record the reader has not filled yet holds placeholders, not facts of the file: its
  // cells stay blank until the facts arrive (an audio file's artist and title guessed from
  // its name excepted). Without a record the columns show what they show for no facts.
  const bool textPending = text != nullptr && !text->Read;
  // Keeps the audio record as it came, before the filter below can null it, because the artist and
  // title columns may show their values while the record is still unread.
  const TFileListViewAudioInfo* audioGuess = audio;
  // Treats an unread record as if there were none, so that the cases below need only one null
  // test. Folder and check sum records do not pass through it and are shown as soon as they exist.
  const auto filled = [](const auto* record) { return record != nullptr && record->Read ? record : nullptr; };
  volume = filled(volume);
  image = filled(image);
  audio = filled(audio);
  video = filled(video);
  document = filled(document);
  attributes = filled(attributes);
  // An exact time is 0 until it was read.
  const auto exactDate = [&date](TDateTime value) { return value == 0 ? std::string(kMissing) : date(value); };

  // Text records cannot be nulled like the others, since a null text record means "BINARY" or "0"
  // below; an unread file would then briefly claim to be binary. The range test needs the text
  // column types to stay contiguous in the enumeration, from the encoding to the first characters.
  if (textPending && column.ColType >= flvColTextEncoding && column.ColType <= flvColTextFirstChars)
    return std::string(kMissing);

  // The value of a record, or a blank without the record.
  const auto of = [](const auto* record, auto&& make) -> std::string {
    // make is called only with a record present, so the lambdas below may read their fields
    // without a test. Both branches are converted to std::string because the conditional needs one
    // common type.
    return record != nullptr ? std::string(make(*record)) : std::string(kMissing);
  };

  switch (column.ColType) {
    case flvColName:
      return item->Name;
    case flvColExt:
      return item->Ext;
    case flvColType:
      return GetCategoryName(item->Category, false);
    case flvColSize:
      return ByteSizeText(item->Size);
    case flvColDate:
      return date(item->Modified);
    case flvColPath:
      return item->Path;
    case flvColFolder:
      return ExtractFolderNameByIndex(item->Path, -1);
    case flvColNumbering:
      // Entries count from 0 but are numbered from 1, so entry 0 shows "1". The number follows the
      // position in the list, not the item.
      return integer(entry + 1);
    case flvColFileCountDirect:
      return of(folder, [&](const auto& r) { return integer(r.FileCountDirect); });
    case flvColFolderCountDirect:
      return of(folder, [&](const auto& r) { return integer(r.FolderCountDirect); });
    case flvColFileCountAll:
      return of(folder, [&](const auto& r) { return integer(r.FileCountAll); });
    case flvColFolderCountAll:
      return of(folder, [&](const auto& r) { return integer(r.FolderCountAll); });
    case flvColFolderSizeDirect:
      return of(folder, [&](const auto& r) { return ByteSizeText(r.FolderSizeDirect); });
    case flvColPathLength:
      return integer(item->PathLength);
    case flvColFolderLevel:
      return integer(item->PathLevel);
    case flvColFolderDeepness:
      return of(folder, [&](const auto& r) { return integer(r.FolderDeepness); });
    case flvColVolumeName:
      return of(volume, [](const auto& r) { return r.VolumeName; });
    case flvColVolumeModel:
      return of(volume, [](const auto& r) { return r.Model; });
    case flvColVolumeFileSystem:
      return of(volume, [](const auto& r) { return r.FileSystem; });
    case flvColVolumeInterfaceType:
      return of(volume, [](const auto& r) { return r.InterfaceType; });
    case flvColVolumeDriveType:
      return of(volume, [](const auto& r) { return r.DriveTypeAsStr; });
    case flvColVolumeCapacity:
      return of(volume, [&](const auto& r) { return ByteSizeText(static_cast<std::int64_t>(r.StorageCapacity)); });
    case flvColVolumeFreeSpace:
      return of(volume, [&](const auto& r) { return ByteSizeText(static_cast<std::int64_t>(r.SpaceAvailable)); });
    case flvColVolumeUsedSpace:
      return of(volume, [&](const auto& r) { return ByteSizeText(static_cast<std::int64_t>(r.SpaceConsumed)); });
    // The three exact times go through exactDate and stay blank while they are 0; the plain date
    // column above formats its value without that test.
    case flvColDateModified:
      return exactDate(item->ModifiedExact);
    case flvColDateAccessed:
      return exactDate(item->Accessed);
    case flvColDateCreated:
      return exactDate(item->Created);
    case flvColTextEncoding:
      // No text record at all is itself a statement here: the cell says "BINARY" instead of
      // staying blank.
      return text != nullptr ? CodePageText(text->Encoding, ShowEncodingAlternatives) : std::string("BINARY");
    case flvColTextBOM:
      return text != nullptr ? yesNo(text->BOM) : std::string("0");
    case flvColTextEncodingWithBOM:
      return text != nullptr ? CodePageText(text->Encoding, ShowEncodingAlternatives) + (text->BOM ? " BOM" : "")
                             : std::string("BINARY");
    case flvColTextLineBreakType:
      // Without a text record the keyword for line break value 0 is used, so this column also has
      // a text for such entries.
      return utf8::UpperCase(TextFilterLineBreakKeyword(text != nullptr ? text->LineBreak : 0));
    case flvColTextLineCount:
      // The three counts show "0" without a text record, so a blank in them means that the record
      // is still waiting to be read.
      return text != nullptr ? integer(text->Lines) : std::string("0");
    case flvColTextCharCount:
      return text != nullptr ? integer(text->Chars) : std::string("0");
    case flvColTextWordCount:
      return text != nullptr ? integer(text->Words) : std::string("0");
    case flvColTextFirstChars:
      return of(text, [](const auto& r) { return FirstCharsText(r.FirstChars); });
    case flvColImageWidth:
      return of(image, [&](const auto& r) { return integer(r.Width); });
    case flvColImageHeight:
      return of(image, [&](const auto& r) { return integer(r.Height); });
    case flvColImageAspectRatio:
      return of(image, [&](const auto& r) { return ratio(r.Width, r.Height); });
    case flvColImageColorDepth:
      return of(image, [&](const auto& r) { return integer(r.ColorDepth); });
    case flvColImageColorSpace:
      return of(image, [](const auto& r) { return r.ColorSpace; });
    case flvColImageResHoriz:
      // A resolution of 0 is shown as a blank, whereas a width or height of 0 would be printed as
      // "0".
      return of(image,
                [&](const auto& r) { return r.ResolutionX == 0 ? std::string(kMissing) : integer(r.ResolutionX); });
    case flvColImageResVert:
      return of(image,
                [&](const auto& r) { return r.ResolutionY == 0 ? std::string(kMissing) : integer(r.ResolutionY); });
    case flvColImageImgCount:
      return of(image, [&](const auto& r) { return integer(r.ImageCount); });
    case flvColAudioArtist:
      // Artist and title read the unfiltered record; the other audio columns read the filtered one
      // and stay blank until it is filled.
      return of(audioGuess, [](const auto& r) { return r.Artist; });
    case flvColAudioTitle:
      return of(audioGuess, [](const auto& r) { return r.Title; });
    case flvColAudioAlbum:
      return of(audio, [](const auto& r) { return r.Album; });
    case flvColAudioTrack:
      return of(audio, [](const auto& r) { return AudioTrackToStr(r.Track, false); });
    case flvColAudioDiscNumber:
      return of(audio, [](const auto& r) { return r.DiscNumber; });
    case flvColAudioDuration:
      return of(audio, [](const auto& r) { return DurationText(r.DurationExact); });
    case flvColAudioYear:
      return of(audio, [](const auto& r) { return r.Year; });
    case flvColAudioGenre:
      return of(audio, [](const auto& r) { return r.Genre; });
    case flvColAudioComment:
      return of(audio, [](const auto& r) { return r.Comment; });
    case flvColAudioSampleRate:
      return of(audio, [](const auto& r) { return AudioSampleRateToStr(r.SampleRate, true); });
    case flvColAudioBitRate:
      return of(audio, [](const auto& r) { return AudioBitRateToStr(r.BitRate, true); });
    case flvColAudioBitDepth:
      return of(audio, [&](const auto& r) { return integer(r.BitDepth); });
    case flvColAudioChannels:
      return of(audio, [](const auto& r) { return AudioChannelsToStr(r.ChannelCount, r.ChannelMask, true); });
    case flvColVideoWidth:
      return of(video, [&](const auto& r) { return integer(r.Width); });
    case flvColVideoHeight:
      return of(video, [&](const auto& r) { return integer(r.Height); });
    case flvColVideoAspectRatio:
      return of(video, [&](const auto& r) { return ratio(r.Width, r.Height); });
    case flvColVideoDuration:
      return of(video, [](const auto& r) { return DurationText(r.DurationExact); });
    case flvColVideoFPS:
      return of(video, [&](const auto& r) { return framesPerSecond(r.FramesPerSecond); });
    case flvColVideoBitrate:
      return of(video, [&](const auto& r) { return integer(r.Bitrate); });
    case flvColDocumentAuthor:
      return of(document, [](const auto& r) { return r.MetaAuthor; });
    case flvColDocumentTitle:
      return of(document, [](const auto& r) { return r.MetaTitle; });
    case flvColDocumentPageCount:
      return of(document, [&](const auto& r) { return integer(r.PageCount); });
    case flvColAttributeHidden:
      return yesNo(item->Hidden);
    case flvColAttributeReadOnly:
      return yesNo(item->ReadOnly);
    case flvColAttributeRating:
      return of(attributes, [&](const auto& r) { return integer(r.Rating); });
    case flvColAttributeLink:
      return of(attributes, [](const auto& r) { return r.Link; });
    case flvColCheckSumMD5:
    case flvColCheckSumCRC32:
    case flvColCheckSumCRC32B:
    case flvColCheckSumSHA1:
    case flvColCheckSumSHA2_224:
    case flvColCheckSumSHA2_256:
    case flvColCheckSumSHA2_384:
    case flvColCheckSumSHA2_512: {
      // The column type doubles as an index: MD5 gives slot 0 and each further type its distance
      // from MD5. The order of these enumerators must therefore match the order of the stored
      // digests, and a new one must be added to both.
      const auto slot = static_cast<std::size_t>(column.ColType - flvColCheckSumMD5);
      return of(checkSums, [slot](const auto& r) { return r.Digests[slot]; });
    }
    case flvColCombinedWidth:
      // The combined columns prefer a filled image record and fall back to the video record. If
      // the image record is missing or unread the video decides, and with neither the cell is
      // blank.
      if (image != nullptr) return integer(image->Width);
      return of(video, [&](const auto& r) { return integer(r.Width); });
    case flvColCombinedHeight:
      if (image != nullptr) return integer(image->Height);
      return of(video, [&](const auto& r) { return integer(r.Height); });
    case flvColCombinedAspectRatio:
      if (image != nullptr) return ratio(image->Width, image->Height);
      return of(video, [&](const auto& r) { return ratio(r.Width, r.Height); });
    case flvColCombinedDuration:
      // Here the audio record comes first, then the video record.
      if (audio != nullptr) return DurationText(audio->DurationExact);
      return of(video, [](const auto& r) { return DurationText(r.DurationExact); });
    case flvColStatus:
      return GetStatusText(item->Status);
    case flvColCustomStr:
      // An item may hold fewer custom values than the list has custom columns; the missing ones
      // show as empty text.
      if (column.Index < 0 || column.Index >= static_cast<std::int32_t>(item->CustomStrColumns.size())) return {};
      return item->CustomStrColumns[static_cast<std::size_t>(column.Index)];
    case flvColCustomInt:
      if (column.Index < 0 || column.Index >= static_cast<std::int32_t>(item->CustomIntColumns.size())) return {};
      return integer(item->CustomIntColumns[static_cast<std::size_t>(column.Index)]);
    case flvColCustomDynamicContent: {
      // Without a handler a question mark is shown, which sets the column apart from one whose
      // handler returned nothing.
      if (!OnFetchDynamicColumnContent) return "?";
      std::string content;
      // The handler gets this local copy, so the ID stored in the item stays as it is whatever the
      // handler does with it.
      std::int32_t id = item->ID;
      // The handler takes a non-const list while this method is const, hence the cast. It is
      // called anew for each request, as the content is returned and not stored here; text it
      // leaves untouched stays empty.
      OnFetchDynamicColumnContent(const_cast<TFileListView&>(*this), static_cast<std::int32_t>(entry), column.Index,
                                  item->Path, id, content);
      return content;
    }
    // Both markers are listed instead of a default label, so a compiler that checks enumeration
    // switches can point out a new column type without a case.
    case flvColNone:
    case flvColMax:
      break;
  }
  return {};
}

// Gives code outside this file the same shortening as the first characters column, since the
// function behind it is local to the file.
std::string FileListFirstCharsText(std::string_view chars) {
  return FirstCharsText(chars);
}

}  // namespace orv
