// The DTS core header and DTS-HD chunk readers on bytes built here, and the audio
// front-end's copy of their facts.
#include "fileinfo/dts.h"

#include <gtest/gtest.h>

#include <string>

#include "fileinfo/audio_info.h"
#include "fileinfo/media_fixtures.h"

namespace orv {
namespace dts_test {

using test::Be32Bytes;

// A core frame header: the sync word and the fields, padded to 16 bytes.
std::string CoreHeader(std::uint32_t nblks, std::uint32_t fsize, std::uint32_t amode, std::uint32_t sfreq,
                       std::uint32_t rate, std::uint32_t lff) {
  // Fields run most significant bit first across byte borders, so shifts split them. A size field
  // of 2012 (0x7DC) puts 0x7D in byte 6 and 0xC in the high half of byte 7, beside amode 9 >> 2 =
  // 2: 0xC2. Arguments are not masked to their width, so one too large can spill into its
  // neighbour.
  std::string b("\x7F\xFE\x80\x01", 4);
  b.resize(16, '\0');
  b[4] = static_cast<char>(nblks >> 6);
  b[5] = static_cast<char>(((nblks & 0x3F) << 2) | (fsize >> 12));
  b[6] = static_cast<char>(fsize >> 4);
  b[7] = static_cast<char>(((fsize & 0x0F) << 4) | (amode >> 2));
  b[8] = static_cast<char>(((amode & 3) << 6) | (sfreq << 2) | (rate >> 3));
  b[9] = static_cast<char>((rate & 7) << 5);
  b[10] = static_cast<char>(lff << 1);
  return b;
}

// The size is a separate argument so that a test can declare a length the data does not have.
std::string Chunk(std::string_view id, std::string_view data, std::uint64_t size) {
  return std::string(id) + Be32Bytes(static_cast<std::uint32_t>(size >> 32)) +
         Be32Bytes(static_cast<std::uint32_t>(size)) + std::string(data);
}
std::string Chunk(std::string_view id, std::string_view data) {
  return Chunk(id, data, data.size());
}

TEST(Dts, CoreHeader) {
  std::string file = CoreHeader(15, 2012, 9, 13, 15, 1);
  // The size field holds the frame length less one, so 2013-byte frames make 1000 here. Each
  // carries (15 + 1) * 32 = 512 samples: 512000 in all, or 10.67 s at 48000 Hz.
  file.resize(2013000, '\0');
  TMemoryReadStream stream(file);
  TMediaInfoDTS info;
  ASSERT_TRUE(info.ReadFromStream(stream));
  EXPECT_EQ(info.AudioSampleRate, 48000);
  EXPECT_EQ(info.AudioBitRate, 768);
  EXPECT_EQ(info.Bitrate, 768);
  EXPECT_EQ(info.AudioChannelCount, 6);
  EXPECT_EQ(info.GetAudioSpeakers(), "L R C LFE Ls Rs");
  EXPECT_NEAR(info.Duration, 10.6666667, 1e-6);
  EXPECT_EQ(info.AudioSampleCount, 512000u);
  EXPECT_EQ(info.AudioBitDepth, 24);
  EXPECT_EQ(info.AudioCodec, "DTS Audio");
  EXPECT_EQ(info.MediaKind, 0);

  // Rate code 31 is accepted but gives bit rate 0. One byte short of 16 fails, and the sync word
  // must come first, as leading zeros are not skipped.
  struct Case {
    std::string bytes;
    bool result;
    std::int32_t bitRate;
  } const cases[] = {
      {CoreHeader(15, 2012, 2, 13, 6, 0), true, 192},
      {CoreHeader(15, 2012, 2, 13, 31, 0), true, 0},
      {CoreHeader(15, 2012, 2, 13, 6, 0).substr(0, 15), false, 0},
      {std::string(2, '\0') + CoreHeader(15, 2012, 2, 13, 6, 0), false, 0},
  };
  for (const Case& c : cases) {
    TMemoryReadStream s(c.bytes);
    TMediaInfoDTS dts;
    EXPECT_EQ(dts.ReadFromStream(s), c.result);
    EXPECT_EQ(dts.AudioBitRate, c.bitRate);
  }
}

TEST(Dts, HdChunks) {
  std::string aupr(21, '\0');
  aupr.replace(3, 3, std::string("\x00\xBB\x80", 3));           // 48000 Hz
  aupr.replace(12, 5, std::string("\x00\x00\x2B\xF2\x00", 5));  // 2,880,000 samples
  aupr.replace(17, 2, std::string("\x00\x0F", 2));              // C, L R, Ls Rs, LFE
  const std::string header = Chunk("DTSHDHDR", std::string(8, '\0'));
  // The two rates add up: 0x05E5 is 1509 and 0x07D0 is 2000, hence 3509. Duration is 2,880,000 /
  // 48000 = 60 s.
  const std::string body = Chunk("CORESSMD", std::string("\0\0\0\x05\xE5\0\0\0\0\0\0", 11)) +
                           Chunk("EXTSS_MD", std::string("\x00\x07\xD0", 3)) + Chunk("AUPR-HDR", aupr) +
                           Chunk("STRMDATA", std::string(100, '\0'));
  {
    const std::string file = header + body;
    TMemoryReadStream stream(file);
    TMediaInfoDTSHD info;
    ASSERT_TRUE(info.ReadFromStream(stream));
    EXPECT_DOUBLE_EQ(info.Duration, 60);
    EXPECT_EQ(info.AudioChannelCount, 6);
    EXPECT_EQ(info.GetAudioSpeakers(), "L R C LFE Ls Rs");
    EXPECT_EQ(info.AudioBitRate, 3509);
    EXPECT_EQ(info.Bitrate, 3509);

    TAudioInfo audio;
    // The stream has already been read once, so the result must not depend on the position left
    // there. Nothing in the bytes gives a title: x is the file name without its extension.
    EXPECT_TRUE(audio.ReadFromStream("/music/x.dtshd", stream));
    EXPECT_EQ(audio.Format, aifDTSHD);
    EXPECT_EQ(audio.Duration(), 60);
    EXPECT_EQ(audio.BitRate, 3509);
    EXPECT_EQ(audio.Title, "x");
  }
  {
    // A chunk cut short: False, the facts so far stay. A chunk size past the end: the
    // walk ends there normally.
    const std::string cut = header + Chunk("CORESSMD", std::string("\0\0\0\x05\xE5\0\0\0\0\0\0", 11)) +
                            Chunk("AUPR-HDR", aupr).substr(0, 20);
    TMemoryReadStream stream(cut);
    TMediaInfoDTSHD info;
    EXPECT_FALSE(info.ReadFromStream(stream));
    EXPECT_EQ(info.AudioBitRate, 1509);
    const std::string huge = header + Chunk("AUPR-HDR", aupr, ~std::uint64_t{0}) + std::string(40, '\0');
    TMemoryReadStream hugeStream(huge);
    // This object's failed read ended before the sample count, so the 60 s can come only from this
    // stream.
    EXPECT_TRUE(info.ReadFromStream(hugeStream));
    EXPECT_DOUBLE_EQ(info.Duration, 60);
  }
  // The 1 is in the size's high word, so the header chunk claims 2^32 bytes in a 32-byte stream.
  // That fails, unlike the oversized AUPR-HDR above.
  const std::string other = "DTSHDHDR" + std::string("\0\0\0\x01", 4) + std::string(20, '\0');
  TMemoryReadStream stream(other);
  TMediaInfoDTSHD info;
  EXPECT_FALSE(info.ReadFromStream(stream));
}

}  // namespace dts_test
}  // namespace orv
