/*
 * Checks how channel masks and counts become speaker names and channel kinds, then takes one media
 * info object through a failed open, a good open and a reset. Those steps share the object, so
 * their order matters.
 */
#include "fileinfo/media_base.h"

#include <gtest/gtest.h>

#include "fileinfo/media_fixtures.h"

namespace orv {
namespace media_base_test {

TEST(MediaInfoBase, SpeakersAndChannels) {
  EXPECT_EQ(AudioSpeakersFromMask(0x3F), "L R C LFE Lsr Rsr");
  // Bits 9 and 10 give Ls and Rs, where bits 4 and 5 of 0x3F gave Lsr and Rsr.
  EXPECT_EQ(AudioSpeakersFromMask(0x0F | (1 << 9) | (1 << 10)), "L R C LFE Ls Rs");
  EXPECT_EQ(AudioSpeakersFromMask(0x03 | (1u << 31)), "L R All");
  EXPECT_EQ(AudioSpeakersFromMask(1 << 24), "");
  EXPECT_EQ(AudioSpeakersFromMask(0), "");
  EXPECT_EQ(AudioChannelsFromCount(0), aicUnknown);
  EXPECT_EQ(AudioChannelsFromCount(1), aicMono);
  EXPECT_EQ(AudioChannelsFromCount(2), aicStereo);
  EXPECT_EQ(AudioChannelsFromCount(6), aicMultiChannel);
  EXPECT_EQ(AudioChannelsFromCount(-1), aicMultiChannel);
}

TEST(MediaInfoBase, OpenResetAndKinds) {
  test::TempFolder folder;
  TMediaInfoBaseClass info;
  info.Tag = 5;
  info.ReadMetaData = false;
  EXPECT_FALSE(info.OpenFile(folder.Path() + "/missing"));
  EXPECT_EQ(info.FileName, "");
  EXPECT_FALSE(info.Opened);
  const std::string path = folder.Write("a.bin", "abc");
  ASSERT_TRUE(info.OpenFile(path));
  EXPECT_TRUE(info.Opened);
  ASSERT_NE(info.Stream(), nullptr);
  EXPECT_EQ(info.Stream()->Size(), 3);
  info.Title = "t";
  info.AudioChannelCount = 6;
  info.AudioChannelMask = 0x3F;
  EXPECT_EQ(info.GetAudioChannels(), aicMultiChannel);
  EXPECT_EQ(info.GetAudioSpeakers(), "L R C LFE Lsr Rsr");
  info.HasAudio = info.HasVideo = true;
  info.UpdateMediaKind();
  EXPECT_EQ(info.MediaKind, kMediaKindVideo);
  // Reset drops the stream and the media facts but keeps Tag and ReadMetaData, set before the
  // first open.
  info.Reset();
  EXPECT_FALSE(info.Opened);
  EXPECT_EQ(info.Stream(), nullptr);
  EXPECT_EQ(info.Title, "");
  EXPECT_EQ(info.AudioChannelCount, 0);
  EXPECT_EQ(info.MediaKind, kMediaKindUndetermined);
  EXPECT_EQ(info.Tag, 5);
  EXPECT_FALSE(info.ReadMetaData);
  // Audio alone gives the audio kind only if Reset also cleared HasVideo, since video wins when
  // both are set.
  info.HasAudio = true;
  info.UpdateMediaKind();
  EXPECT_EQ(info.MediaKind, kMediaKindAudio);
}

}  // namespace media_base_test
}  // namespace orv
