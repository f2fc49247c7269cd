// WavPack and Monkey's Audio headers on hand-made files, with and without APE tags, and
// the audio front-end's copying from every reader of these formats.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fileinfo/audio_info.h"
#include "fileinfo/lossless.h"
#include "fileinfo/media_fixtures.h"

namespace orv {
namespace wavpack_monkey_test {

using test::Le32Bytes;

std::string Le16Bytes(std::uint16_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }

// A 32-byte WavPack block header and its block bytes.
std::string WvBlock(std::uint32_t total, std::uint32_t blockSamples, std::uint32_t flags, std::size_t body = 32) {
  return "wvpk" + Le32Bytes(static_cast<std::uint32_t>(24 + body)) + Le16Bytes(0x0410) + std::string(2, '\0') +
         Le32Bytes(total) + Le32Bytes(0) + Le32Bytes(blockSamples) + Le32Bytes(flags) + Le32Bytes(0) +
         std::string(body, '\0');
}

std::string ApeTag(std::initializer_list<std::pair<std::string_view, std::string_view>> items) {
  std::string body;
  for (const auto& [key, value] : items) body += test::ApeItem(key, value);
  return body + test::ApeFooter(body.size(), static_cast<std::uint32_t>(items.size()));
}

template <class Reader>
struct Read {
  Reader reader;
  bool result = false;
  explicit Read(const std::string& bytes) {
    TMemoryReadStream stream(bytes);
    result = reader.ReadFromStream(stream);
  }
};

constexpr std::uint32_t kRate44100 = 9u << 23;

TEST(WavPackReader, BlockForm) {
  Read<TWavePackTag> wv(WvBlock(441000, 44100, kRate44100) + ApeTag({{"Title", "Packed"}}));
  EXPECT_TRUE(wv.result);
  EXPECT_EQ(wv.reader.Title, "Packed");
  EXPECT_EQ(wv.reader.Version, 4);
  EXPECT_EQ(wv.reader.SampleRate, 44100);
  EXPECT_EQ(wv.reader.ChannelCount, 2);
  EXPECT_DOUBLE_EQ(wv.reader.Duration, 10);
  EXPECT_EQ(wv.reader.Encoder, "lossless");

  // No total: the blocks' counts add up; mono; hybrid; a mode byte.
  std::string first = WvBlock(0, 1000, 0x4 | 0x8 | (9u << 23), 40);
  first.replace(32 + 5, 3, std::string("\x65\x02\x06", 3));
  Read<TWavePackTag> counted(first + WvBlock(0, 500, 0x4) + WvBlock(0, 7, 0x4).substr(0, 20));
  EXPECT_TRUE(counted.result);
  EXPECT_EQ(counted.reader.Samples, 0);
  EXPECT_EQ(counted.reader.BSamples, 1000);
  EXPECT_EQ(counted.reader.SampleRate, 44100);
  EXPECT_EQ(counted.reader.Channels(), aicMono);
  EXPECT_DOUBLE_EQ(counted.reader.Duration, 1500.0 / 44100);
  EXPECT_EQ(counted.reader.Encoder, "hybrid lossy (very fast)");
  EXPECT_FALSE(counted.reader.Exists);

  const std::pair<std::uint32_t, std::int32_t> rates[] = {{0, 6000}, {3, 11025}, {14, 192000}, {15, 0}, {31, 0}};
  for (const auto& [index, rate] : rates) EXPECT_EQ(WavPackSampleRate(index), rate) << index;
  EXPECT_FALSE(Read<TWavePackTag>("wvpX and more bytes than thirty-two").result);
  // A file shorter than the block header is none: its missing fields are not zeros.
  const std::string block = WvBlock(441000, 44100, kRate44100);
  for (const std::size_t length : {4, 14, 31}) {
    Read<TWavePackTag> cut(block.substr(0, length));
    EXPECT_FALSE(cut.result) << length;
    EXPECT_EQ(cut.reader.SampleRate, 0) << length;
  }
  EXPECT_TRUE(Read<TWavePackTag>(block.substr(0, 32)).result);
}

TEST(WavPackReader, RatesOutsideTheTable) {
  // Rate index 15: the rate comes from the sample rate sub-block (0x27) of the first block,
  // in three bytes (odd-sized) or four; without one the rate and the duration are unknown.
  const struct {
    std::string subBlocks;
    std::int32_t rate;
  } cases[] = {
      {std::string("\x67\x02\x10\xB1\x02\x00", 6), 176400},
      {std::string("\x21\x01\x00\x00\x67\x02\x20\x62\x05\x00", 10), 352800},
      {std::string("\x67\x02\xCE\x56\x00\x00", 6), 22222},
      {std::string("\x27\x02\x00\x00\x00\x81", 6), 0x01000000},
      {std::string("\x27\x01\x44\xAC", 4), 0},  // two bytes: no rate
      {std::string("\x21\x01\x00\x00", 4), 0},
      {std::string("\x67\x09\x10\xB1\x02", 5), 0},  // longer than the block
  };
  for (const auto& c : cases) {
    std::string block = WvBlock(176400, 176400, 0xFu << 23, 0) + c.subBlocks;
    block.replace(4, 4, Le32Bytes(static_cast<std::uint32_t>(block.size() - 8)));
    Read<TWavePackTag> wv(block);
    EXPECT_TRUE(wv.result) << c.rate;
    EXPECT_EQ(wv.reader.SampleRate, c.rate) << c.rate;
    EXPECT_DOUBLE_EQ(wv.reader.Duration, c.rate > 0 ? 176400.0 / c.rate : 0) << c.rate;
  }
}

TEST(WavPackReader, RiffForm) {
  const std::string fmt = Le16Bytes(1) + Le16Bytes(2) + Le32Bytes(44100) + Le32Bytes(176400) + Le16Bytes(4) + Le16Bytes(16);
  std::string old = "wvpk" + Le32Bytes(1000) + Le16Bytes(3) + Le16Bytes(0) + Le16Bytes(0x10 | 0x8000) + Le16Bytes(0) +
                    Le32Bytes(441000) + std::string(16, '\0');
  const std::string riff = "RIFF" + Le32Bytes(0) + "WAVE" + "fmt " + Le32Bytes(16) + fmt;
  Read<TWavePackTag> wv(riff + "data" + Le32Bytes(1036) + old + std::string(1000, '\0'));
  EXPECT_TRUE(wv.result);
  EXPECT_EQ(wv.reader.FormatTag, 1);
  EXPECT_EQ(wv.reader.Version, 3);
  EXPECT_EQ(wv.reader.Encoder, "lossless (high mode)");
  EXPECT_DOUBLE_EQ(wv.reader.Duration, 10);
  // A LIST chunk before the data: the "fmt " facts with their kbit/s rate.
  Read<TWavePackTag> list(riff + "LIST" + Le32Bytes(4) + "INFO" + "data" + Le32Bytes(0) + old);
  EXPECT_TRUE(list.result);
  EXPECT_EQ(list.reader.Bitrate, 1411);
  EXPECT_EQ(list.reader.Duration, 0);
}

// A Monkey's Audio file of the descriptor form (version 3980 and later).
std::string MacNew(std::uint16_t version, std::uint16_t level, std::uint16_t channels, std::uint32_t frames,
                   std::uint32_t descriptorSize = 52) {
  std::string d = "MAC " + Le16Bytes(version) + Le16Bytes(0) + Le32Bytes(descriptorSize) + Le32Bytes(24) +
                   std::string(36, '\0');
  if (descriptorSize > 52 && descriptorSize < 1000) d += std::string(descriptorSize - 52, '\0');
  return d + Le16Bytes(level) + Le16Bytes(0) + Le32Bytes(73728) + Le32Bytes(4410) + Le32Bytes(frames) + Le16Bytes(16) +
         Le16Bytes(channels) + Le32Bytes(44100) + std::string(100, '\0');
}

// The old form: level, flags, channels, rate, frames, final blocks, peak level.
std::string MacOld(std::uint16_t version, std::uint16_t level, std::uint16_t flags, std::uint32_t frames) {
  return "MAC " + Le16Bytes(version) + Le16Bytes(level) + Le16Bytes(flags) + Le16Bytes(2) + Le32Bytes(44100) +
         std::string(8, '\0') + Le32Bytes(frames) + Le32Bytes(100) + Le32Bytes(16384) + std::string(64, '\0');
}

TEST(WavPackReader, ChannelInfoSubBlock) {
  // The channel info sub-block of the first block: count and mask, an odd-sized form, the
  // six-byte form with 12 bits of count, and a damaged length that is not followed.
  const struct {
    std::string subBlocks;
    std::int32_t channels;
  } cases[] = {
      {std::string("\x0D\x02\x06\x3F\x00\x00", 6), 6},
      {std::string("\x21\x01\x00\x00\x4D\x01\x03\x00", 8), 3},
      {std::string("\x0D\x03\x07\x00\x00\xFF\x00\x00", 8), 8},
      {std::string("\x0D\x03\x0B\x00\x01\xFF\x00\x00", 8), 268},
      {std::string("\x21\x7F\x00\x00", 4), 2},
      {std::string("\x0D\x04\x06\x00\x00\x00\x00\x00\x00\x00", 10), 2},
  };
  for (const auto& c : cases) {
    std::string block = WvBlock(44100, 44100, kRate44100, 0) + c.subBlocks;
    block.replace(4, 4, Le32Bytes(static_cast<std::uint32_t>(block.size() - 8)));
    Read<TWavePackTag> wv(block);
    EXPECT_TRUE(wv.result);
    EXPECT_EQ(wv.reader.ChannelCount, c.channels) << c.channels;
  }
}

TEST(MonkeysAudioReader, Headers) {
  Read<TMonkeysAudioTag> ape(MacNew(3990, 4000, 2, 7) + ApeTag({{"Artist", "Monkey"}}));
  EXPECT_TRUE(ape.result);
  EXPECT_EQ(ape.reader.Artist, "Monkey");
  EXPECT_EQ(ape.reader.VersionStr, "3.99");
  EXPECT_EQ(ape.reader.CompressionModeStr, "Extra High");
  EXPECT_EQ(ape.reader.TotalSamples, 6 * 73728 + 4410);
  EXPECT_DOUBLE_EQ(ape.reader.Duration, (6 * 73728 + 4410) / 44100.0);

  // No tag: the stream facts still count; six channels; a longer descriptor.
  Read<TMonkeysAudioTag> bare(MacNew(3990, 2000, 6, 1, 60));
  EXPECT_TRUE(bare.result);
  EXPECT_EQ(bare.reader.Channels(), aicMultiChannel);
  EXPECT_EQ(bare.reader.TotalSamples, 4410);
  EXPECT_FALSE(Read<TMonkeysAudioTag>(MacNew(3990, 2000, 2, 1, 40)).result);

  Read<TMonkeysAudioTag> old(MacOld(3970, 3000, 0x20 | 0x8 | 0x4, 3));
  EXPECT_TRUE(old.result);
  EXPECT_EQ(old.reader.Bits, 24);
  EXPECT_TRUE(old.reader.HasPeakLevel);
  EXPECT_TRUE(old.reader.HasSeekElements);
  EXPECT_EQ(old.reader.TotalSamples, 2 * 294912 + 100);
  EXPECT_DOUBLE_EQ(old.reader.PeakLevelRatio, 16384.0 / (1 << 24) * 50);
  EXPECT_EQ(Read<TMonkeysAudioTag>(MacOld(3800, 4000, 0, 2)).reader.TotalSamples, 73728 + 100);
  EXPECT_EQ(Read<TMonkeysAudioTag>(MacOld(3800, 3000, 0x1, 2)).reader.TotalSamples, 9216 + 100);
  EXPECT_FALSE(Read<TMonkeysAudioTag>(MacOld(3970, 3000, 0, 0) + ApeTag({{"Title", "x"}})).result);

  // Frame counts whose sample total leaves 63 bits: no total, so no valid file.
  std::string huge = MacNew(3990, 2000, 2, 1);
  huge.replace(56, 4, Le32Bytes(0xFFFFFFFFu));  // blocks per frame
  huge.replace(64, 4, Le32Bytes(0xFFFFFFFFu));  // frames
  Read<TMonkeysAudioTag> overflow(huge);
  EXPECT_FALSE(overflow.result);
  EXPECT_EQ(overflow.reader.TotalSamples, 0);
  EXPECT_GE(overflow.reader.Bitrate, 0);

  const std::pair<std::int32_t, const char*> names[] = {
      {0, "Unknown"}, {1000, "Fast"}, {5000, "Insane"}, {6000, "BrainDead"}, {4500, "4500"}, {7000, "7000"}};
  for (const auto& [level, name] : names) EXPECT_EQ(MonkeysCompressionName(level), name);
}

class LosslessFrontEnd : public ::testing::Test {
 protected:
  TAudioInfo Read(const std::string& name, const std::string& bytes, bool* result = nullptr) {
    TAudioInfo info;
    info.RemoveLineBreaks = true;
    const bool ok = info.ReadFromFile(folder_.Write(name, bytes));
    if (result) *result = ok;
    return info;
  }
  test::TempFolder folder_;
};

TEST_F(LosslessFrontEnd, CopiesEachReader) {
  bool result = false;
  // Monkey's Audio: bit/s divided by 1024; a track "0" dropped; the file name as title.
  TAudioInfo ape = Read("Some Name.ape", MacNew(3990, 4000, 2, 7) + ApeTag({{"Track", "0"}, {"Artist", " Me "}}), &result);
  EXPECT_TRUE(result);
  EXPECT_EQ(ape.Format, aifAPE);
  EXPECT_EQ(ape.Title, "Some Name");
  EXPECT_EQ(ape.Artist, "Me");
  EXPECT_EQ(ape.Track, "");
  EXPECT_EQ(ape.SampleRate, 44100);
  const double bits = static_cast<double>(MacNew(3990, 4000, 2, 7).size() + ApeTag({{"Track", "0"}, {"Artist", " Me "}}).size()) *
                      8 * 44100 / (6 * 73728 + 4410);
  EXPECT_EQ(ape.BitRate, static_cast<std::int32_t>(std::nearbyint(std::nearbyint(bits) / 1024)));
  EXPECT_EQ(ape.ChannelMask, 0u);
  EXPECT_EQ(ape.BitDepth, 0);

  TAudioInfo wv = Read("x.wv", WvBlock(441000, 44100, kRate44100), &result);
  EXPECT_TRUE(result);
  EXPECT_EQ(wv.Format, aifWV);
  EXPECT_EQ(wv.Duration(), 10);

  // A wrong extension: the signature finds the reader.
  TAudioInfo bySignature = Read("misnamed.mp3", WvBlock(441000, 44100, kRate44100), &result);
  EXPECT_TRUE(result);
  EXPECT_EQ(bySignature.Format, aifWV);

  // A damaged file gives the file-name facts and no error.
  TAudioInfo damaged = Read("Band - Song.ape", "MAC \x01", &result);
  EXPECT_FALSE(result);
  EXPECT_EQ(damaged.Artist, "Band");
  EXPECT_EQ(damaged.Title, "Song");
  EXPECT_EQ(damaged.Error, "");
}

TEST_F(LosslessFrontEnd, FiguresBeyondTheirRange) {
  // The front-end holds every reader's figures to the same ranges: channel counts and
  // sample rates no recording has are shown as 0, the limits themselves as they are.
  const struct {
    std::uint16_t channels;
    std::uint32_t rate;
    std::int32_t shownChannels, shownRate;
    TAudioInfoChannels layout;
  } cases[] = {{65535, 2147483647u, 0, 0, aicUnknown},
               {1024, 1000000000u, 1024, 1000000000, aicMultiChannel},
               {1025, 1000000001u, 0, 0, aicUnknown}};
  for (const auto& c : cases) {
    std::string mac = MacNew(3990, 4000, c.channels, 7);
    mac.replace(72, 4, Le32Bytes(c.rate));
    const TAudioInfo info = Read("range.ape", mac);
    EXPECT_EQ(info.Format, aifAPE) << c.channels;
    EXPECT_EQ(info.ChannelCount, c.shownChannels) << c.channels;
    EXPECT_EQ(info.Channels, c.layout) << c.channels;
    EXPECT_EQ(info.SampleRate, c.shownRate) << c.rate;
  }
}

// The probe shows the record fields by name.
TEST_F(LosslessFrontEnd, ProbeLines) {
  const std::string ape = folder_.Write("level.ape", MacNew(3990, 4000, 2, 7));
  const std::string lines = test::RunCommand(std::string(ORVALIS_PROBE) + " monkey '" + ape + "'");
  EXPECT_NE(lines.find("\nCompressionModeStr=Extra High\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("\nVersionStr=3.99\n"), std::string::npos) << lines;
  const std::string audio = test::RunCommand(std::string(ORVALIS_PROBE) + " audio '" + ape + "'");
  EXPECT_NE(audio.find("\nFormat=aifAPE\n"), std::string::npos) << audio;
}

}  // namespace wavpack_monkey_test
}  // namespace orv
