/*
 * Checks that the file list set up by ConfigureMainFileList fills property records from real file
 * bytes, built in memory and written to a temporary folder. The audio, video and image tests
 * follow one path: configure the list, switch on that kind of reading, turn reader threads off,
 * add the file, then follow the item's index into the list's record array. The document test calls
 * the installed reader directly. Direct calls to the reading functions cover content or paths that
 * yield no properties.
 */
#include "app/property_readers.h"

#include <gtest/gtest.h>

#include <string>

#include "app/main_setup.h"
#include "fileinfo/image_fixtures.h"
#include "fileinfo/media_fixtures.h"
#include "filelist/file_list.h"

namespace orv {
namespace property_readers_test {

// An MP3 with an ID3v2.3 title and a two-line comment, and 20 frames of 128 kbit/s.
std::string TaggedMp3() {
  // The comment frame holds a three-letter language, then a description ended by a zero byte
  // (empty here), then the text. The zero is appended as a char because a plain literal would be
  // cut off at it.
  const std::string body =
      test::Id3v2Frame(3, "TIT2", test::TextData(0, "Song")) + test::Id3v2Frame(3, "TPE1", test::TextData(0, "Band")) +
      test::Id3v2Frame(3, "COMM", test::TextData(0, std::string("eng") + '\0' + "one\ntwo"));
  return test::Id3v2Tag(3, body) + test::CbrFrames(20);
}

// The file name would give artist "Other" and title "Name", so the expected "Band" and "Song" show
// that tags take precedence over the name.
TEST(PropertyReaders, MainFileListReadsAudioRecords) {
  test::TempFolder folder;
  const std::string path = folder.Write("Other - Name.mp3", TaggedMp3());
  TFileListViewSpr list;
  ConfigureMainFileList(list);
  ASSERT_TRUE(list.PropertyReaders.Audio);
  list.AddOnlyTextFiles = false;
  list.ReadOutAudioInfo = true;
  // This has to come before AddFile: the record is checked right after the add, with no wait for a
  // background read.
  list.DisableReaderThreads();
  ASSERT_GE(list.AddFile(path, true), 0);
  const TFileListViewItem* item = list.Item(0);
  ASSERT_NE(item, nullptr);
  // A negative index means no record, and the cast below would turn it into a huge subscript, so
  // the test must stop here.
  ASSERT_GE(item->AudioIndex, 0);
  const TFileListViewAudioInfo& record = list.AudioInfos()[static_cast<std::size_t>(item->AudioIndex)];
  EXPECT_TRUE(record.Read);
  EXPECT_EQ(record.FileName, path);
  EXPECT_EQ(record.Artist, "Band");
  EXPECT_EQ(record.Title, "Song");
  // The line break inside the comment comes out as a space, keeping the value on one line.
  EXPECT_EQ(record.Comment, "one two");
  EXPECT_EQ(record.SampleRate, 44100);
  EXPECT_EQ(record.BitRate, 128);
  EXPECT_EQ(record.ChannelCount, 2);
  EXPECT_GT(record.DurationExact, 0.0);
}

// A RIFF AVI main header: 25 frames/s, 50 frames, 640 by 360.
TEST(PropertyReaders, MainFileListReadsVideoRecords) {
  // Offset 0 holds microseconds per frame: 1,000,000 / 40,000 gives 25 frames/s, and the 50 frames
  // at offset 16 then last 2.0 s.
  std::string avih(56, '\0');
  avih.replace(0, 4, test::Le32Bytes(40000));
  avih.replace(16, 4, test::Le32Bytes(50));
  avih.replace(32, 4, test::Le32Bytes(640));
  avih.replace(36, 4, test::Le32Bytes(360));
  const std::string hdrl = "hdrlavih" + test::Le32Bytes(56) + avih;
  // The list size counts from "hdrl" on: 8 + 4 + 56 = 68 bytes.
  const std::string body = "AVI LIST" + test::Le32Bytes(static_cast<std::uint32_t>(hdrl.size())) + hdrl + std::string(100, '\0');
  test::TempFolder folder;
  const std::string path = folder.Write("clip.avi", "RIFF" + test::Le32Bytes(static_cast<std::uint32_t>(body.size())) + body);
  TFileListViewSpr list;
  ConfigureMainFileList(list);
  ASSERT_TRUE(list.PropertyReaders.Video);
  list.AddOnlyTextFiles = false;
  list.ReadOutVideoInfo = true;
  list.DisableReaderThreads();
  ASSERT_GE(list.AddFile(path, true), 0);
  const TFileListViewItem* item = list.Item(0);
  ASSERT_NE(item, nullptr);
  ASSERT_GE(item->VideoIndex, 0);
  const TFileListViewVideoInfo& record = list.VideoInfos()[static_cast<std::size_t>(item->VideoIndex)];
  EXPECT_TRUE(record.Read);
  EXPECT_EQ(record.Width, 640);
  EXPECT_EQ(record.Height, 360);
  EXPECT_DOUBLE_EQ(record.DurationExact, 2.0);
  EXPECT_DOUBLE_EQ(record.FramesPerSecond, 25.0);
  EXPECT_NEAR(record.AspectRatioFactor, 640.0 / 360, 1e-9);
  EXPECT_GT(record.Bitrate, 0);
}

TEST(PropertyReaders, UnreadableAudioGivesTheNameFacts) {
  test::TempFolder folder;
  TFileListViewAudioInfo record;
  ReadAudioRecord(folder.Write("Some Band - Some Song.mp3", "not audio"), record);
  EXPECT_EQ(record.Artist, "Some Band");
  EXPECT_EQ(record.Title, "Some Song");
  EXPECT_EQ(record.SampleRate, 0);
  // The record still holds the facts of the previous read, so the empty title shows that a failed
  // read clears old values.
  ReadAudioRecord(folder.Path() + "/missing.mp3", record);
  EXPECT_EQ(record.Title, "");
}

TEST(PropertyReaders, MainFileListReadsDocumentRecords) {
  test::TempFolder folder;
  const std::string path =
      folder.Write("a.rtf", "{\\rtf1{\\info{\\title Report}{\\author A. Writer}{\\nofpages3}}}x}");
  TFileListViewSpr list;
  ConfigureMainFileList(list);
  ASSERT_TRUE(list.PropertyReaders.Document);
  TFileListViewDocumentInfo record;
  list.PropertyReaders.Document(path, record);
  EXPECT_EQ(record.MetaTitle, "Report");
  EXPECT_EQ(record.MetaAuthor, "A. Writer");
  EXPECT_EQ(record.PageCount, 3);
  // Reuses the filled record, so "Report" and 3 pages must not survive a missing file.
  ReadDocumentRecord(folder.Path() + "/missing.pdf", record);
  EXPECT_EQ(record.MetaTitle, "");
  EXPECT_EQ(record.PageCount, 0);
}

// A 16-bit grey PNG with 3780 pixels per metre, read through the list; a file of no picture
// format gives the record's empty facts.
TEST(PropertyReaders, MainFileListReadsImageRecords) {
  test::TempFolder folder;
  const std::string path = folder.Write(
      "scan.png", test::PngFile(1200, 900, 16, 0,
                                test::PngChunk("pHYs", test::Be32Bytes(3780) + test::Be32Bytes(3780) + "\x01")));
  TFileListViewSpr list;
  ConfigureMainFileList(list);
  ASSERT_TRUE(list.PropertyReaders.Image);
  list.AddOnlyTextFiles = false;
  list.ReadOutImageInfo = true;
  list.DisableReaderThreads();
  ASSERT_GE(list.AddFile(path, true), 0);
  const TFileListViewItem* item = list.Item(0);
  ASSERT_NE(item, nullptr);
  ASSERT_GE(item->ImageIndex, 0);
  const TFileListViewImageInfo& record = list.ImageInfos()[static_cast<std::size_t>(item->ImageIndex)];
  EXPECT_TRUE(record.Read);
  EXPECT_EQ(record.Width, 1200);
  EXPECT_EQ(record.Height, 900);
  EXPECT_NEAR(record.AspectRatio, 4.0 / 3, 1e-9);
  EXPECT_EQ(record.ColorDepth, 16);
  EXPECT_EQ(record.ColorSpace, "GrayScale");
  // 3780 pixels per metre times 0.0254 is 96.012, which is stored as the whole number 96.
  EXPECT_EQ(record.ResolutionX, 96);
  EXPECT_EQ(record.ResolutionY, 96);
  EXPECT_EQ(record.ResolutionUnit, 1);
  EXPECT_EQ(record.ImageCount, 1);

  TFileListViewImageInfo none;
  ReadImageRecord(folder.Write("notes.txt", "plain words, no picture"), none);
  EXPECT_EQ(none.Width, 0);
  EXPECT_EQ(none.ColorSpace, "Unknown");
  EXPECT_EQ(none.ImageCount, 0);
}

}  // namespace property_readers_test
}  // namespace orv
