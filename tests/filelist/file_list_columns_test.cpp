/*
 * Checks how a file list turns column kinds into captions, keys and cell texts, and how its set of
 * shown columns changes. The first tests ask the free functions about the kind table and the key
 * texts. The cell tests then pass an item and a set of record pointers to ColumnValueText and
 * compare the exact string, under the C locale and under one with a decimal comma. A list takes
 * its number separators when it is made, so the order of making the list and changing the locale
 * decides what these tests prove. The last tests add, hide and reorder columns, follow which
 * readers the shown columns switch on, and load program texts before SetLanguage copies them into
 * a list.
 */
#include "filelist/file_list_columns.h"

#include <gtest/gtest.h>

#include <clocale>
#include <set>
#include <string>

#include "common/comma_locale.h"
#include "core/dates.h"
#include "filelist/file_list.h"
#include "i18n/lang.h"
#include "i18n/program_texts.h"

namespace orv {
namespace file_list_columns_test {

// Walks kinds 1 to 85 and relies on set::insert, whose second result is false for a key seen
// before, to find duplicates. ASSERT_NE has to stop the test on a null entry, because the next
// lines dereference it. Both neighbours of the range, 0 and 86, must give null.
TEST(FileListColumnKinds, TableCoversEveryKindWithDistinctKeys) {
  std::set<std::string> keys;
  for (std::int32_t kind = 1; kind <= 85; ++kind) {
    const TFileListViewColumnKindDesc* desc = ColumnKindDesc(kind);
    ASSERT_NE(desc, nullptr) << kind;
    EXPECT_EQ(desc->Kind, kind);
    EXPECT_TRUE(keys.insert(std::string(desc->Key)).second) << desc->Key;
    // Kinds after flvColStatus need only an entry with its own key, so width and caption are not
    // demanded of them.
    if (kind <= flvColStatus) {
      EXPECT_GT(desc->Width, 0) << kind;
      EXPECT_FALSE(desc->Caption.empty()) << kind;
    }
  }
  EXPECT_EQ(ColumnKindDesc(0), nullptr);
  EXPECT_EQ(ColumnKindDesc(86), nullptr);
  EXPECT_EQ(ColumnKindDesc(flvColExt)->Caption, "Format");
  EXPECT_EQ(ColumnKindDesc(flvColPath)->Width, 300);
  EXPECT_EQ(ColumnKindDesc(flvColSize)->Alignment, taRightJustify);
  // Reads is a set of bits. A combined column can take its value from either of two records, so it
  // must ask for both readers.
  EXPECT_EQ(ColumnKindDesc(flvColCombinedAspectRatio)->Reads, flvReadImage | flvReadVideo);
  EXPECT_EQ(ColumnKindDesc(flvColCombinedDuration)->Reads, flvReadAudio | flvReadVideo);
}

TEST(FileListColumnKinds, KeysBothWays) {
  // One row per key: whether it parses, and the kind and index that must come out. A custom key
  // carries its index as a signed number, so "int-3" gives -3, while "str" without a number fails.
  // Case matters: "Name" is refused although "name" is known.
  struct Case {
    std::string key;
    bool ok;
    TFileListViewColumnType kind;
    std::int32_t index;
  };
  const Case cases[] = {
      {"name", true, flvColName, 0},
      {"Name", false, flvColNone, 0},
      {"number", true, flvColNumbering, 0},
      {"numbering", true, flvColNumbering, 0},
      {"format", true, flvColExt, 0},
      {"ext", true, flvColExt, 0},
      {"str7", true, flvColCustomStr, 7},
      {"dyn0", true, flvColCustomDynamicContent, 0},
      {"int-3", true, flvColCustomInt, -3},
      {"int+4", true, flvColCustomInt, 4},
      {"str", false, flvColNone, 0},
      {"strx", false, flvColNone, 0},
      {"abc12", false, flvColNone, 0},
      {"none", true, flvColNone, 0},
      {"checksum_sha512", true, flvColCheckSumSHA2_512, 0},
      {"status", true, flvColStatus, 0},
  };
  for (const Case& c : cases) {
    // Start values that no row expects, so a call that leaves an output untouched fails the test.
    // A refused key has to reset them to flvColNone and 0.
    TFileListViewColumnType kind = flvColMax;
    std::int32_t index = 99;
    EXPECT_EQ(KeyToColumnType(c.key, kind, index), c.ok) << c.key;
    EXPECT_EQ(kind, c.kind) << c.key;
    EXPECT_EQ(index, c.index) << c.key;
  }
  EXPECT_EQ(ColumnTypeToKey(flvColCustomInt, 3), "int3");
  // The index is written for custom kinds only, so the 5 is dropped here. Reading accepts both
  // "number" and "numbering", but writing gives just the longer one.
  EXPECT_EQ(ColumnTypeToKey(flvColNumbering, 5), "numbering");
  EXPECT_EQ(ColumnTypeToKey(flvColMax, 0), "unknown");
  EXPECT_EQ(ColumnTypeToKey(flvColNone, 0), "none");
  // Round trip for the kinds up to flvColStatus: the key written for a kind must be read back as
  // that same kind, even where other spellings are accepted too.
  for (std::int32_t kind = 1; kind <= flvColStatus; ++kind) {
    TFileListViewColumnType back = flvColNone;
    std::int32_t index = 0;
    EXPECT_TRUE(KeyToColumnType(ColumnTypeToKey(kind, 0), back, index));
    EXPECT_EQ(back, kind);
  }
}

TEST(FileListColumnKinds, CategoriesAndSortAdjustments) {
  EXPECT_EQ(ColumnCategoryEnglish(flvColCombinedWidth), "Unknown");
  EXPECT_EQ(ColumnCategoryEnglish(flvColTextBOM), "Text File Property");
  EXPECT_EQ(ColumnCategoryEnglish(flvColCustomInt), "Dynamic");
  EXPECT_EQ(ColumnCategoryEnglish(0), "Unknown");
  EXPECT_EQ(SortTextAdjustmentsToStr(0), "");
  EXPECT_EQ(StrToSortTextAdjustments("sc"), StrToSortTextAdjustments("cs"));
  // The letters come back in one fixed order whatever order they were given in, and those that
  // name no adjustment, here x and the space, are dropped. Reading "usxwdC c" and writing it again
  // therefore gives "cdwsu".
  EXPECT_EQ(SortTextAdjustmentsToStr(StrToSortTextAdjustments("usxwdC c")), "cdwsu");
  TFileListView list;
  // The base class has only a placeholder here. The real categories come from TFileListViewSpr,
  // tested at the end.
  EXPECT_EQ(list.GetColumnCategory(flvColName), "NOT IMPLEMENTED");
}

// ---- Value texts

struct TextCase {
  std::string what;
  std::int32_t kind;
  std::function<void(TFileListViewItem&, TFileListView::TFileListViewEntryRecords&)> setup;
  std::string text;
};

// Owns the records that the tests hand to the list by pointer, so they outlive each call.
// GoogleTest builds a new fixture for each test, so settings changed on the list in one test do
// not reach the next. The list is made together with the fixture, before a test body can change
// the locale.
class FileListCellTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    list.DateFormat = "dd.mm.yyyy hh:nn:ss";
    // Records as the readers deliver them.
    volume.Read = text.Read = image.Read = audio.Read = video.Read = document.Read = attributes.Read = true;
  }
  // Builds a column by hand instead of adding it to the list, so a cell text can be tested for a
  // kind that is not shown. The entry is the zero-based place in the list; the numbering column
  // shows it plus one, so entry 5 gives "6".
  std::string TextOf(std::int32_t kind, const TFileListViewItem& item,
                     const TFileListView::TFileListViewEntryRecords& records, std::int32_t index = 0,
                     std::int64_t entry = 0) {
    TFileListViewColumnInfo column;
    column.ColType = static_cast<TFileListViewColumnType>(kind);
    column.Index = index;
    return list.ColumnValueText(column, entry, item, records);
  }
  TFileListView list;
  // The five counts differ from each other, so a cell that reads the wrong field shows a wrong
  // number. The last value, 2048 bytes, appears as "2.000 KB".
  TFileListViewFolderInfo folder{3, 2, 5, 1, 4, 2048};
  TFileListViewVolumeInfo volume;
  TFileListViewTextInfo text;
  TFileListViewImageInfo image;
  TFileListViewAudioInfo audio;
  TFileListViewVideoInfo video;
  TFileListViewDocumentInfo document;
  TFileListViewAttributeInfo attributes;
  TFileListViewCheckSumInfo checkSums;
};

TEST_F(FileListCellTexts, KindsOfEntriesAndRecords) {
  volume.VolumeName = "DATA";
  // Exactly 1024 to the fourth power, the smallest size shown in TB, so the cell reads "1.000 TB".
  volume.StorageCapacity = 1'099'511'627'776ull;
  text.Encoding = 65001;
  text.BOM = true;
  text.LineBreak = 1310;
  text.Lines = 12;
  // Outer blanks are cut and the line feed with the tab becomes one space, which gives "Hello,
  // world" on a single line.
  text.FirstChars = "  Hello,\n\tworld  ";
  image.Width = 1920;
  image.Height = 1080;
  // A resolution of 0 counts as not known and shows a blank, while the 72 beside it is shown.
  image.ResolutionX = 0;
  image.ResolutionY = 72;
  // 3725.9 seconds are 1 hour, 2 minutes and 5.9 seconds. The fraction is cut, not rounded, so the
  // cell reads "1:02:05"; in the same way 59.99 below stays "0:59".
  audio.DurationExact = 3725.9;
  audio.SampleRate = 44100;
  audio.Track = "3/12";
  // 1366 to 768 reduces only to 683:384, which is not shown as a ratio; the cell gives the
  // quotient 1.7786 as "1.78". The image's 1920 to 1080 divides by 120 into "16:9".
  video.Width = 1366;
  video.Height = 768;
  video.FramesPerSecond = 23.976;
  video.DurationExact = 59.99;
  document.PageCount = 7;
  attributes.Rating = 4;
  // This slot is the SHA-1 digest, as the "sha1" row expects. The others stay empty, which lets
  // the MD5 row test a digest that was not computed.
  checkSums.Digests[3] = "DA39A3EE";
  using R = TFileListView::TFileListViewEntryRecords;
  const auto all = [this](TFileListViewItem&, R& r) {
    // The pointers are given by position, so their order must follow the order of the fields in
    // the struct.
    r = {&folder, &volume, &text, &image, &audio, &video, &document, &attributes, &checkSums};
  };
  // Null pointers stand for entries that have no such record, for example a file that is not an
  // image. That is a different state from a record whose Read flag is still off.
  const auto none = [](TFileListViewItem&, R& r) { r = {}; };
  // Leaves the video as the only source, so a combined column that normally prefers the image or
  // the audio has to fall back to it.
  const auto videoOnly = [this](TFileListViewItem&, R& r) {
    r = {};
    r.Video = &video;
  };
  // A single space and an empty string are different results here. Most cells without a record
  // give " ", but the text columns give "BINARY", "UNKNOWN" or "0", and a digest missing from a
  // present record gives "". Custom texts past the end are empty as well, and a dynamic column
  // without a handler shows "?".
  const std::vector<TextCase> cases = {
      {"name", flvColName, all, "a.txt"},
      {"ext", flvColExt, all, "TXT"},
      {"type", flvColType, all, "Text"},
      {"size", flvColSize, all, "1,023 Byte"},
      {"path", flvColPath, all, "/x/b/a.txt"},
      {"folder", flvColFolder, all, "b"},
      {"numbering is the place in the list", flvColNumbering, all, "6"},
      {"file count direct", flvColFileCountDirect, all, "2"},
      {"folder count all", flvColFolderCountAll, all, "5"},
      {"folder size direct", flvColFolderSizeDirect, all, "2.000 KB"},
      {"folder without record", flvColFolderDeepness, none, " "},
      {"path length", flvColPathLength, all, "10"},
      {"volume name", flvColVolumeName, all, "DATA"},
      {"volume capacity", flvColVolumeCapacity, all, "1.000 TB"},
      {"volume without record", flvColVolumeCapacity, none, " "},
      {"encoding", flvColTextEncoding, all, "UTF-8"},
      {"encoding without record", flvColTextEncoding, none, "BINARY"},
      {"bom", flvColTextBOM, all, "Yes"},
      {"bom without record", flvColTextBOM, none, "0"},
      {"encoding with bom", flvColTextEncodingWithBOM, all, "UTF-8 BOM"},
      {"line break", flvColTextLineBreakType, all, "CRLF"},
      {"line break without record", flvColTextLineBreakType, none, "UNKNOWN"},
      {"lines", flvColTextLineCount, all, "12"},
      {"lines without record", flvColTextLineCount, none, "0"},
      {"first characters", flvColTextFirstChars, all, "Hello, world"},
      {"first characters without record", flvColTextFirstChars, none, " "},
      {"image aspect ratio", flvColImageAspectRatio, all, "16:9"},
      {"resolution 0 is blank", flvColImageResHoriz, all, " "},
      {"resolution", flvColImageResVert, all, "72"},
      {"color space placeholder", flvColImageColorSpace, all, "Unknown"},
      {"audio duration", flvColAudioDuration, all, "1:02:05"},
      {"audio sample rate", flvColAudioSampleRate, all, "44100 Hz"},
      {"audio without record", flvColAudioArtist, none, " "},
      {"video aspect ratio", flvColVideoAspectRatio, all, "1.78"},
      {"video fps", flvColVideoFPS, all, "23.98"},
      {"video duration", flvColVideoDuration, all, "0:59"},
      {"page count", flvColDocumentPageCount, all, "7"},
      {"hidden", flvColAttributeHidden, all, "No"},
      {"read only", flvColAttributeReadOnly, all, "Yes"},
      {"rating", flvColAttributeRating, all, "4"},
      {"sha1", flvColCheckSumSHA1, all, "DA39A3EE"},
      {"md5 not computed", flvColCheckSumMD5, all, ""},
      {"checksums without record", flvColCheckSumMD5, none, " "},
      {"combined width takes the image", flvColCombinedWidth, all, "1920"},
      {"combined width falls back to the video", flvColCombinedWidth, videoOnly, "1366"},
      {"combined duration takes the audio", flvColCombinedDuration, all, "1:02:05"},
      {"combined duration falls back to the video", flvColCombinedDuration, videoOnly, "0:59"},
      {"combined without records", flvColCombinedHeight, none, " "},
      {"status", flvColStatus, all, "Error - Saving Failed"},
      {"dynamic without handler", flvColCustomDynamicContent, all, "?"},
      {"custom text beyond the entry's texts", flvColCustomStr, all, ""},
  };
  // Runs the whole table under the locale in force at the call. The name passed in only labels
  // failures.
  const auto check = [&](std::string_view locale) {
    for (const TextCase& c : cases) {
      // A new item and new records for each row, so nothing that one setup function did can carry
      // over into the next row.
      TFileListViewItem item;
      item.Name = "a.txt";
      item.Ext = "TXT";
      item.Path = "/x/b/a.txt";
      item.Category = 1;
      item.Size = 1023;
      // Matches the ten characters of "/x/b/a.txt".
      item.PathLength = 10;
      item.ReadOnly = true;
      item.Status = flvStatusSavingFailed;
      R records;
      c.setup(item, records);
      EXPECT_EQ(TextOf(c.kind, item, records, 0, 5), c.text) << c.what << " (" << locale << ")";
    }
  };
  check("C");
  // The same texts when the numeric locale changes after the list was made: the list writes
  // with the separators it took then, never through the C library's number formatting.
  test::ScopedCommaLocale comma;
  // A machine without such a locale can skip the rest, because the pass under the C locale has
  // already run.
  if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma could be made (localedef)";
  check("decimal comma");
}

// Sizes, ratios and frame rates take the user's separators, as the process's numeric locale
// (set from the environment when the window starts) gives them when the list is made: a
// German user reads 1.023 Byte and 23,98. The C locale, which groups nothing, leaves the
// program's own.
TEST(FileListCellTextsLocale, SizesRatiosAndRatesTakeTheUsersSeparators) {
  TFileListViewItem item;
  TFileListViewImageInfo image;
  image.Read = true;
  TFileListViewVideoInfo video;
  video.Read = true;
  TFileListViewVolumeInfo volume;
  volume.Read = true;
  // One byte below 1 TB. The unit is chosen before rounding, so the value stays in GB and
  // 1023.999999999 is then rounded up to "1,024.000 GB".
  volume.StorageCapacity = 1099511627775;
  // One byte below 1 MB: 1048575 / 1024 is 1023.99902, shown with three decimals as 1,023.999 KB.
  // The thousands mark and the decimal mark both appear, so swapped separators cannot go
  // unnoticed.
  TFileListViewFolderInfo folder{3, 2, 5, 1, 4, 1048575};
  TFileListView::TFileListViewEntryRecords records;
  records.Image = &image;
  records.Video = &video;
  records.Volume = &volume;
  records.Folder = &folder;
  // Each row gives only the inputs its column uses and leaves the others 0. Each carries two
  // expected texts, one for a list made under the comma locale and one for a list made under C.
  struct Case {
    const char* what;
    std::int32_t kind;
    std::int64_t size;
    std::int32_t width, height;
    double fps;
    const char* german;
    const char* c;
  };
  const Case cases[] = {
      {"bytes", flvColSize, 1023, 0, 0, 0, "1.023 Byte", "1,023 Byte"},
      {"kilobytes", flvColSize, 1048575, 0, 0, 0, "1.023,999 KB", "1,023.999 KB"},
      {"folder size", flvColFolderSizeDirect, 0, 0, 0, 0, "1.023,999 KB", "1,023.999 KB"},
      {"volume capacity", flvColVolumeCapacity, 0, 0, 0, 0, "1.024,000 GB", "1,024.000 GB"},
      {"image ratio", flvColImageAspectRatio, 0, 1366, 768, 0, "1,78", "1.78"},
      {"plain ratio", flvColCombinedAspectRatio, 0, 1920, 1080, 0, "16:9", "16:9"},
      {"video ratio", flvColVideoAspectRatio, 0, 1366, 768, 0, "1,78", "1.78"},
      {"fractional rate", flvColVideoFPS, 0, 0, 0, 23.976, "23,98", "23.98"},
      {"whole rate", flvColVideoFPS, 0, 0, 0, 25, "25", "25"},
  };
  // Takes the list as a parameter because the separators belong to it. The records are shared and
  // refilled for each row; image and video get the same width and height, so one row can serve
  // either ratio column.
  const auto check = [&](TFileListView& list, bool german) {
    for (const Case& c : cases) {
      item.Size = c.size;
      image.Width = video.Width = c.width;
      image.Height = video.Height = c.height;
      video.FramesPerSecond = c.fps;
      TFileListViewColumnInfo column;
      column.ColType = static_cast<TFileListViewColumnType>(c.kind);
      EXPECT_EQ(list.ColumnValueText(column, 0, item, records), german ? c.german : c.c) << c.what;
    }
  };
  {
    // Must stand before the list below, which picks up its separators as it is made. The block
    // ends the changed locale before the C half of the test begins.
    const test::ScopedCommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma could be made (localedef)";
    TFileListView list;
    EXPECT_EQ(list.DecimalSeparator, ",");
    EXPECT_EQ(list.ThousandSeparator, ".");
    check(list, true);
    // Leaving out the unit must not switch off the grouping of thousands.
    list.FileSizeIncludeUnit = false;
    item.Size = 1023;
    TFileListViewColumnInfo size;
    size.ColType = flvColSize;
    EXPECT_EQ(list.ColumnValueText(size, 0, item, records), "1.023");
  }
  // Confirms that the end of the block brought the C locale back. Otherwise the list made next
  // would take the comma again and the second half would prove nothing.
  ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  TFileListView list;
  check(list, false);
}

// A record the reader has not filled yet shows no value: no "UNKNOWN" line break or
// "US-ASCII" encoding before the file was read. An audio file's guessed artist and title
// show at once; without a record the text columns show what they show for no facts.
TEST_F(FileListCellTexts, RecordsNotReadYetShowBlanks) {
  TFileListViewTextInfo unreadText;
  // A value is already set while Read is still false, so the blank expected below shows that the
  // flag decides, not the missing value.
  unreadText.LineBreak = 1310;
  // Read stays false here too. Artist and title appear in spite of that, but the duration of the
  // same record stays blank until the file is read.
  TFileListViewAudioInfo guessed;
  guessed.Artist = "Band";
  guessed.Title = "Song";
  TFileListViewImageInfo unreadImage;
  TFileListViewVideoInfo unreadVideo;
  TFileListViewVolumeInfo unreadVolume;
  TFileListView::TFileListViewEntryRecords records;
  records.Text = &unreadText;
  records.Audio = &guessed;
  records.Image = &unreadImage;
  records.Video = &unreadVideo;
  records.Volume = &unreadVolume;
  TFileListViewItem item;
  const std::pair<std::int32_t, std::string> cases[] = {
      {flvColTextEncoding, " "},     {flvColTextBOM, " "},           {flvColTextEncodingWithBOM, " "},
      {flvColTextLineBreakType, " "}, {flvColTextLineCount, " "},     {flvColTextCharCount, " "},
      {flvColTextWordCount, " "},    {flvColTextFirstChars, " "},    {flvColAudioArtist, "Band"},
      {flvColAudioTitle, "Song"},    {flvColAudioDuration, " "},     {flvColImageWidth, " "},
      {flvColImageColorSpace, " "},  {flvColImageImgCount, " "},     {flvColVideoDuration, " "},
      {flvColCombinedDuration, " "}, {flvColVolumeFileSystem, " "},  {flvColDateModified, " "},
  };
  for (const auto& [kind, expected] : cases) EXPECT_EQ(TextOf(kind, item, records), expected) << kind;
  // The records hold a pointer to this object, so switching the flag is enough for the next call
  // to show the line break.
  unreadText.Read = true;
  EXPECT_EQ(TextOf(flvColTextLineBreakType, item, records), "CRLF");
  // No record at all now, in contrast to the unread one above: the cell says "UNKNOWN" instead of
  // staying blank.
  records.Text = nullptr;
  EXPECT_EQ(TextOf(flvColTextLineBreakType, item, records), "UNKNOWN");
  EXPECT_EQ(TextOf(flvColTextEncoding, item, records), "BINARY");
}

TEST_F(FileListCellTexts, ByteSizes) {
  struct Case {
    TSizeType type;
    bool unit;
    std::int64_t size;
    std::string text;
  };
  // The rows sit on both sides of each change of unit: 1023 is still counted in bytes, without
  // decimals, and 1024 becomes "1.000 KB". A fixed unit is kept even when the value vanishes: 512
  // / 1048576 is 0.0005, written as "0.000 MB".
  const Case cases[] = {
      {sizeTypeBestUnit, true, 1023, "1,023 Byte"},
      {sizeTypeBestUnit, true, 1024, "1.000 KB"},
      {sizeTypeBestUnit, true, 1'048'575, "1,023.999 KB"},
      {sizeTypeBestUnit, true, 1'048'576, "1.000 MB"},
      {sizeTypeBestUnit, true, 1'099'511'627'775, "1,024.000 GB"},
      {sizeTypeBestUnit, true, 1'099'511'627'776, "1.000 TB"},
      {sizeTypeBestUnit, false, 1'048'576, "1.000"},
      {sizeTypeBestUnit, false, 1023, "1,023"},
      {sizeTypeMB, true, 512, "0.000 MB"},
  };
  for (const Case& c : cases) {
    list.FileSizeType = c.type;
    list.FileSizeIncludeUnit = c.unit;
    EXPECT_EQ(list.ByteSizeText(c.size), c.text) << c.size;
  }
}

TEST_F(FileListCellTexts, DurationsRatiosDatesAndEncodings) {
  TFileListView::TFileListViewEntryRecords records;
  records.Audio = &audio;
  records.Image = &image;
  records.Video = &video;
  records.Text = &text;
  TFileListViewItem item;
  // Minutes get a leading zero only when hours stand before them: "0:59", but "1:00:00".
  const std::pair<double, std::string> durations[] = {{59.99, "0:59"}, {3600, "1:00:00"}, {36000, "10:00:00"}};
  for (const auto& [seconds, expected] : durations) {
    audio.DurationExact = seconds;
    EXPECT_EQ(TextOf(flvColAudioDuration, item, records), expected) << seconds;
  }
  // Reduced by the common divisor where that gives a plain ratio: 1024 and 768 share 256, giving
  // "4:3". A zero side gives an empty text, so there is no division by it.
  const struct {
    std::int32_t w, h;
    std::string text;
  } ratios[] = {{500, 500, "1:1"}, {1024, 768, "4:3"}, {0, 768, ""}, {1366, 768, "1.78"}};
  for (const auto& r : ratios) {
    image.Width = r.w;
    image.Height = r.h;
    EXPECT_EQ(TextOf(flvColImageAspectRatio, item, records), r.text) << r.w << "x" << r.h;
  }
  video.FramesPerSecond = 25;
  EXPECT_EQ(TextOf(flvColVideoFPS, item, records), "25");
  {
    // Whole rates lose their point under a numeric locale with a decimal comma too.
    test::ScopedCommaLocale comma;
    // An if instead of GTEST_SKIP, because the date and encoding checks below do not depend on the
    // locale and still have to run.
    if (comma.Active()) {
      EXPECT_EQ(TextOf(flvColVideoFPS, item, records), "25");
      video.FramesPerSecond = 29.97;
      EXPECT_EQ(TextOf(flvColVideoFPS, item, records), "29.97");
    }
  }

  TDateTime when = 0;
  // The fields run from year down to milliseconds. ASSERT is used because the date texts below
  // mean nothing if the encoding fails.
  ASSERT_TRUE(TryEncodeDateTime({2024, 3, 7, 9, 5, 1, 0}, when));
  item.Modified = when;
  EXPECT_EQ(TextOf(flvColDate, item, records), "07.03.2024 09:05:01");
  EXPECT_EQ(TextOf(flvColDateCreated, item, records), " ");  // never read
  item.Created = when;
  EXPECT_EQ(TextOf(flvColDateCreated, item, records), "07.03.2024 09:05:01");
  // The format is read at each call, so a change works at once. Quoted text is copied as it is,
  // and h gives the hour without the leading zero that hh gives: 9:05, not 09:05.
  list.DateFormat = "yyyy-mm-dd 'at' h:nn";
  EXPECT_EQ(TextOf(flvColDate, item, records), "2024-03-07 at 9:05");

  text.Encoding = 0;
  EXPECT_EQ(TextOf(flvColTextEncoding, item, records), "US-ASCII");
  // Plain ASCII bytes are also valid UTF-8, so with this option the cell names both.
  list.ShowEncodingAlternatives = true;
  EXPECT_EQ(TextOf(flvColTextEncoding, item, records), "US-ASCII/UTF-8");
  // Ids without a name of their own, here 110 and 0, give "UNKNOWN", the same text as a missing
  // record.
  for (const auto& [id, key] : std::vector<std::pair<std::int32_t, std::string>>{
           {1310, "CRLF"}, {110, "UNKNOWN"}, {0, "UNKNOWN"}, {37, "LF_EBCDIC"}, {10, "LF"}}) {
    text.LineBreak = id;
    EXPECT_EQ(TextOf(flvColTextLineBreakType, item, records), key) << id;
  }
  text.FirstChars = std::string(70, 'x') + "   ";
  EXPECT_EQ(TextOf(flvColTextFirstChars, item, records), std::string(60, 'x'));
  // The 60th character is the space, so the cut at 60 falls before the two-byte letters and the
  // trimming then removes the space, leaving 59.
  text.FirstChars = std::string(59, 'x') + " \xC3\xA4\xC3\xA4";
  EXPECT_EQ(TextOf(flvColTextFirstChars, item, records), std::string(59, 'x'));  // cut at a code point, trimmed
}

TEST_F(FileListCellTexts, CustomAndDynamicColumns) {
  TFileListViewItem item;
  item.ID = 41;
  item.Path = "/p/q.txt";
  item.CustomStrColumns = {"zero", "one"};
  item.CustomIntColumns = {-5};
  // No record pointers are set: custom and dynamic columns take their values from the item and the
  // handler alone.
  const TFileListView::TFileListViewEntryRecords records;
  EXPECT_EQ(TextOf(flvColCustomStr, item, records, 1), "one");
  EXPECT_EQ(TextOf(flvColCustomStr, item, records, 2), "");
  EXPECT_EQ(TextOf(flvColCustomInt, item, records, 0), "-5");
  EXPECT_EQ(TextOf(flvColCustomInt, item, records, 1), "");
  // The handler's first number is the entry's place in the list and the second is the column's
  // index, as the expected "#9/2" shows for entry 9 and column index 2. The content arrives empty
  // and the handler fills it in place.
  list.OnFetchDynamicColumnContent = [](TFileListView&, std::int32_t index, std::int32_t fetchId,
                                        const std::string& fileName, std::int32_t& id, std::string& content) {
    EXPECT_TRUE(content.empty());
    content = fileName + "#" + std::to_string(index) + "/" + std::to_string(fetchId) + "/" + std::to_string(id);
  };
  EXPECT_EQ(TextOf(flvColCustomDynamicContent, item, records, 2, 9), "/p/q.txt#9/2/41");
}

// ---- Column set

TEST(FileListColumnSet, AddingColumnsAndLayouts) {
  TFileListView list;
  EXPECT_EQ(list.DisplayColumns.size(), 4u);  // name, date, size, path of a new list
  list.ClearColumns();
  // The result is the place among the shown columns. A hidden column and a refused kind both give
  // -1, so the return value does not tell them apart; the hidden one still enters ColumnOrder, the
  // refused one does not.
  EXPECT_EQ(list.AddColumn(flvColName, true, 200), 0);
  EXPECT_EQ(list.AddColumn(flvColSize, false, 80), -1);  // hidden: listed for the dialog only
  EXPECT_EQ(list.AddColumn(flvColStatus, true, 110), 1);
  EXPECT_EQ(list.AddColumn(flvColNone, true, 10), -1);
  ASSERT_EQ(list.DisplayColumns.size(), 2u);
  ASSERT_EQ(list.ColumnOrder.size(), 3u);
  // ColumnOrder and DisplayColumns hold indexes into ColumnInfos, not kinds, so a kind is found by
  // going through the infos.
  const TFileListViewColumnInfo& size = list.ColumnInfos()[static_cast<std::size_t>(list.ColumnOrder[1])];
  EXPECT_EQ(size.ColType, flvColSize);
  EXPECT_EQ(size.Caption, "Size");
  EXPECT_EQ(size.Alignment, taRightJustify);
  EXPECT_EQ(size.Position, 1);
  EXPECT_TRUE(size.InUse);
  EXPECT_EQ(list.GetColumnLayoutText(false), "name=1|size=0|status=1");

  // Second element shown, first hidden, order changed.
  TFileListViewColumnVisInfoArray layout = {
      {list.ColumnOrder[2], true}, {list.ColumnOrder[0], false}, {list.ColumnOrder[1], true}};
  list.SetColumns(true, false, layout);
  EXPECT_EQ(list.GetColumnLayoutText(false), "status=1|name=0|size=1");
  // With true the text still describes the columns as they were added, so reordering did not
  // overwrite that layout.
  EXPECT_EQ(list.GetColumnLayoutText(true), "name=1|size=0|status=1");
  std::int32_t kind = 0, index = 0;
  // Positions count shown columns only: with name hidden, size is at 1 and nothing is at 2. A
  // failed call sets the kind back to 0.
  EXPECT_TRUE(list.GetDisplayColumnKind(1, kind, index));
  EXPECT_EQ(kind, flvColSize);
  EXPECT_FALSE(list.GetDisplayColumnKind(2, kind, index));
  EXPECT_EQ(kind, 0);
  EXPECT_TRUE(list.IsColumnKindShown(flvColStatus));
  EXPECT_FALSE(list.IsColumnKindShown(flvColName));
  EXPECT_EQ(list.FindColumn(flvColCustomStr, 4, false), -1);
  // FindColumn only searches and reports -1 for this kind, whereas GetColumnInfo still answers
  // with an info of width 100.
  EXPECT_EQ(list.GetColumnInfo(flvColCustomStr, 4).Width, 100);
}

// The kinds given one by one, those of no kind left out, in their order; a kind without an
// info gets one.
TEST(FileListColumnSet, DisplayColumnKindList) {
  TFileListView list;
  // Translates the shown info indexes back into kinds, since the indexes themselves depend on the
  // order in which infos were made.
  const auto shown = [&list] {
    std::vector<std::int32_t> kinds;
    for (const std::int32_t info : list.DisplayColumns)
      kinds.push_back(list.ColumnInfos()[static_cast<std::size_t>(info)].ColType);
    return kinds;
  };
  EXPECT_EQ(shown(), (std::vector<std::int32_t>{flvColName, flvColDate, flvColSize, flvColPath}));
  // Replaces the whole set instead of adding to it: date, size and path of the new list are gone
  // afterwards.
  list.SetDisplayColumnKindList(flvColNone, flvColStatus, flvColNone, flvColName, flvColNone, flvColNone, flvColNone,
                                flvColNone, flvColTextBOM);
  EXPECT_EQ(shown(), (std::vector<std::int32_t>{flvColStatus, flvColName, flvColTextBOM}));
  EXPECT_GE(list.FindColumn(flvColTextBOM, 0, false), 0);
  list.SetDisplayColumnKindList(flvColNone);
  EXPECT_TRUE(list.DisplayColumns.empty());
}

TEST(FileListColumnSet, CustomCountsAndAutoSize) {
  TFileListView list;
  list.ClearColumns();
  TFileListViewColumnAttributes attributes;
  attributes.Caption = "Note";
  attributes.Width = 100;
  EXPECT_EQ(list.AddColumnEx(flvColCustomStr, 2, attributes), 0);
  // The count is the highest index plus one, not the number of columns: index 2 alone makes it 3,
  // and adding index 0 leaves it there. Integer columns are counted separately.
  EXPECT_EQ(list.CustomStrColumnCount, 3);
  EXPECT_EQ(list.AddColumnEx(flvColCustomStr, 0, attributes), 1);
  EXPECT_EQ(list.CustomStrColumnCount, 3);
  attributes.Width = 200;
  EXPECT_EQ(list.AddColumnEx(flvColCustomInt, 0, attributes), 2);
  EXPECT_EQ(list.CustomIntColumnCount, 1);
  EXPECT_EQ(list.ColumnDisplayWidth(1, 825), 100);
  list.ColumnAutoSize = true;
  // The widths 100, 100 and 200 act as shares. The results 200 and 400 are a quarter and a half of
  // 800, so 25 of the 825 are not shared out. A position past the last column gives 0.
  EXPECT_EQ(list.ColumnDisplayWidth(0, 825), 200);
  EXPECT_EQ(list.ColumnDisplayWidth(2, 825), 400);
  EXPECT_EQ(list.ColumnDisplayWidth(3, 825), 0);
  list.SetCustomStrColumnCount(0);
  EXPECT_EQ(list.CustomStrColumnCount, 0);
}

TEST(FileListColumnSet, ShownColumnsSwitchReadingOn) {
  TFileListView list;
  list.UseThreads = false;
  list.ReadOutFolderInfo = false;
  // Stores the present reading switches as the base. UpdateReadOutFromColumns starts from that
  // base and adds what the shown columns need, so the base has to be taken before columns start to
  // switch readers on.
  list.KeepReadOutAsLoaded();
  list.ClearColumns();
  (void)list.AddColumn(flvColImageWidth, true, 80);
  list.UpdateReadOutFromColumns(list.LoadedReadOut());
  EXPECT_TRUE(list.ReadOutImageInfo);
  EXPECT_FALSE(list.ReadOutTextInfo);
  (void)list.AddColumn(flvColCombinedDuration, true, 80);
  list.UpdateReadOutFromColumns(list.LoadedReadOut());
  EXPECT_TRUE(list.ReadOutAudioInfo);
  EXPECT_TRUE(list.ReadOutVideoInfo);
  // Hides both columns, and the switches follow without a separate call to
  // UpdateReadOutFromColumns.
  list.SetColumns(false, true, {{list.ColumnOrder[0], false}, {list.ColumnOrder[1], false}});
  EXPECT_FALSE(list.ReadOutImageInfo);  // hidden columns need nothing
  list.ReadOutTextInfo = true;
  // Has to come after the switch is set and before the update. Text reading is now part of the
  // base and stays on although no shown column needs it.
  list.KeepReadOutAsLoaded();
  list.UpdateReadOutFromColumns(list.LoadedReadOut());
  EXPECT_TRUE(list.ReadOutTextInfo);  // on as loaded
}

}  // namespace file_list_columns_test
}  // namespace orv

namespace orv {
namespace file_list_columns_test {

// The loaded language is shared by the whole process, so TearDown goes back to language 0 and
// later tests do not see the texts of another one. InitProgramTexts runs before the first
// LoadLanguage.
class FileListLanguage : public ::testing::Test {
 protected:
  void SetUp() override { InitProgramTexts(); }
  void TearDown() override { LoadLanguage(0); }
};

TEST_F(FileListLanguage, ColumnCaptionsCategoriesAndListTexts) {
  LoadLanguage(0);
  TFileListViewSpr list;
  EXPECT_EQ(list.GetColumnCategory(flvColTextBOM), "Text File Property");
  EXPECT_EQ(list.GetColumnCategory(flvColCombinedWidth), "Unknown");
  EXPECT_EQ(list.GetColumnCategory(flvColCustomStr), "Dynamic");
  EXPECT_EQ(list.GetColumnCategory(flvColMax), "Unknown");
  list.ClearColumns();
  (void)list.AddColumn(flvColVolumeCapacity, true, 90);
  EXPECT_EQ(list.ColumnInfos()[static_cast<std::size_t>(list.DisplayColumns[0])].Caption, "Capacity");
  // Also renames columns that exist already: the caption from the kind table, "Capacity", gives
  // way to the program text.
  list.SetLanguage(0);
  EXPECT_EQ(list.ColumnInfos()[static_cast<std::size_t>(list.DisplayColumns[0])].Caption, "Storage Capacity");
  const std::pair<std::int32_t, std::string> captions[] = {
      {flvColFileCountDirect, "Files Direct"}, {flvColDocumentPageCount, "Number of Pages"},
      {flvColAttributeReadOnly, "Read Only"},  {flvColTextBOM, "BOM"},
      {flvColAudioSampleRate, "Sample Rate"},  {flvColCheckSumSHA2_256, "SHA256"}};
  for (const auto& [kind, caption] : captions) {
    EXPECT_EQ(list.ColumnTypeCaptions[static_cast<std::size_t>(kind)], caption) << kind;
  }
  EXPECT_EQ(list.StrRes.TxtYes, "Yes");
  EXPECT_EQ(list.StrRes.TxtCheckSums, "Check Sums");
  EXPECT_EQ(list.StrRes.TxtAddOnlySelectedFolder, "Only the selected folder itself");
  EXPECT_EQ(list.StrRes.TxtExtensionFilterHint.find('|'), std::string::npos);
  EXPECT_NE(list.StrRes.TxtExtensionFilterHint.find("extensions"), std::string::npos);
  EXPECT_NE(list.StrRes.TxtNameFilterHint.find("\r\n\r\n"), std::string::npos);
  // Kept as a copy, because the next SetLanguage writes the member again. Equal texts show that
  // the editing of the hints starts from the program text each time and does not pile up.
  const std::string first = list.StrRes.TxtPathFilterHint;
  list.SetLanguage(0);
  EXPECT_EQ(list.StrRes.TxtPathFilterHint, first);  // a second run gives the same texts

  // The texts must be loaded first, since SetLanguage fills the list from what is loaded at that
  // moment.
  LoadLanguage(1);
  list.SetLanguage(1);
  EXPECT_EQ(list.StrRes.TxtAddOnlySelectedFolder.find("der "), std::string::npos);
  EXPECT_EQ(list.StrRes.TxtAddOnlySelectedFolder.find('('), std::string::npos);
  // Compared with the program text itself rather than a literal, so the test holds when a
  // translation is reworded.
  EXPECT_EQ(list.StrRes.TxtYes, Lang(242));
  EXPECT_EQ(list.ColumnTypeCaptions[flvColName], Lang(293));
}

}  // namespace file_list_columns_test
}  // namespace orv
