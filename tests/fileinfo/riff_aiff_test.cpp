// RIFF (WAVE, RF64, BWF, INFO lists, AVI headers, WebP) and AIFF readers on hand-made
// files: derived facts, text rules, chunk walks on damaged sizes.
#include <gtest/gtest.h>

#include <string>

#include "fileinfo/media_fixtures.h"
#include "fileinfo/riff_aiff.h"

namespace orv {
namespace riff_aiff_test {

using test::Be32Bytes;
using test::Le32Bytes;

std::string Le16Bytes(std::uint16_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }
std::string Be16Bytes(std::uint16_t v) { return {static_cast<char>(v >> 8), static_cast<char>(v)}; }
std::string Le64Bytes(std::uint64_t v) {
  return Le32Bytes(static_cast<std::uint32_t>(v)) + Le32Bytes(static_cast<std::uint32_t>(v >> 32));
}

// A chunk with its pad byte; sizeField replaces the size when given.
std::string Chunk(std::string_view id, std::string_view data, std::int64_t sizeField = -1, bool bigEndian = false) {
  const auto size = static_cast<std::uint32_t>(sizeField >= 0 ? sizeField : static_cast<std::int64_t>(data.size()));
  std::string out = std::string(id) + (bigEndian ? Be32Bytes(size) : Le32Bytes(size)) + std::string(data);
  if (data.size() % 2) out += '\0';
  return out;
}

std::string Fmt(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
  const std::uint32_t align = channels * bits / 8;
  return Le16Bytes(tag) + Le16Bytes(channels) + Le32Bytes(rate) + Le32Bytes(rate * align) + Le16Bytes(align) +
         Le16Bytes(bits);
}

std::string Riff(std::string_view chunks, std::string_view form = "WAVE", std::string_view magic = "RIFF") {
  return std::string(magic) + Le32Bytes(static_cast<std::uint32_t>(chunks.size() + 4)) + std::string(form) +
         std::string(chunks);
}

std::string Info(std::initializer_list<std::pair<std::string_view, std::string_view>> items) {
  std::string body = "INFO";
  for (const auto& [id, text] : items) body += Chunk(id, text);
  return Chunk("LIST", body);
}

struct RiffRead {
  TMediaInfoRIFF riff;
  bool result = false;
  explicit RiffRead(const std::string& bytes) {
    TMemoryReadStream stream(bytes);
    result = riff.ReadFromStream(stream);
  }
};

std::string Id3Title(std::string_view title) {
  return test::Id3v2Tag(3, test::Id3v2Frame(3, "TIT2", test::TextData(0, title)));
}

TEST(RiffReader, WaveFacts) {
  // A data chunk of 10 s.
  RiffRead pcm(Riff(Chunk("fmt ", Fmt(1, 2, 44100, 16)) + Chunk("data", std::string(10 * 176400, '\0'))));
  EXPECT_TRUE(pcm.result);
  EXPECT_EQ(pcm.riff.RiffKind, 0);
  EXPECT_EQ(pcm.riff.FormType, 0);
  EXPECT_EQ(pcm.riff.Duration, 10);
  EXPECT_EQ(pcm.riff.Bitrate, 1411);
  EXPECT_EQ(pcm.riff.AudioBitRate, 1411);
  EXPECT_EQ(pcm.riff.AudioSampleCount, 441000u);
  EXPECT_EQ(pcm.riff.AudioCodec, "PCM");
  EXPECT_EQ(pcm.riff.MediaKind, kMediaKindAudio);

  // Extensible format: the mask, no codec name. Lower-case ids are taken too.
  const std::string extensible = Fmt(0xFFFE, 6, 48000, 24) + Le16Bytes(22) + Le16Bytes(24) + Le32Bytes(0x3F) +
                                 std::string(16, '\0');
  RiffRead ext(Riff(Chunk("fmt ", extensible) + Chunk("DATA", std::string(864, '\0'))));
  EXPECT_EQ(ext.riff.AudioChannelMask, 63u);
  EXPECT_EQ(ext.riff.AudioCodec, "");
  EXPECT_NEAR(ext.riff.Duration, 0.001, 1e-12);

  // A data chunk of size 0 ends the walk and leaves the duration 0.
  RiffRead open(Riff(Chunk("fmt ", Fmt(1, 1, 8000, 8)) + "data" + Le32Bytes(0) + Chunk("LIST", "INFO")));
  EXPECT_TRUE(open.result);
  EXPECT_EQ(open.riff.Duration, 0);
  EXPECT_EQ(open.riff.Bitrate, 64);

  for (const char* bad : {"", "RIFF1234WAV", "RIFX\x04\0\0\0WAVE"}) {
    RiffRead r(bad);
    EXPECT_FALSE(r.result) << bad;
  }
  EXPECT_EQ(WaveFormatName(0x0039), "CS IMAADPCM ");
  EXPECT_EQ(WaveFormatName(0x0055), "MPEG-1 Layer III");
  EXPECT_EQ(WaveFormatName(0x0004), "");
}

TEST(RiffReader, DataSizesBeyondTheFile) {
  // Only the bytes the file holds are timed, as ffprobe, mediainfo and exiftool time them:
  // a file cut short, or an RF64 size of 2^63 - 1, gives the duration of what is there.
  const std::string fmt = Chunk("fmt ", Fmt(1, 2, 44100, 16));
  const std::string twoSeconds(2 * 176400, '\0');
  RiffRead cut(Riff(fmt + "data" + Le32Bytes(10 * 176400) + twoSeconds));
  EXPECT_DOUBLE_EQ(cut.riff.Duration, 2);
  EXPECT_EQ(cut.riff.AudioSampleCount, 88200u);
  const auto rf64 = [&](std::uint64_t dataSize) {
    const std::string ds64 = Le64Bytes(0) + Le64Bytes(dataSize) + Le64Bytes(0);
    return Riff(Chunk("ds64", ds64) + fmt + "data" + Le32Bytes(0xFFFFFFFF), "WAVE", "RF64");
  };
  RiffRead hostile(rf64(INT64_MAX) + twoSeconds);
  EXPECT_EQ(hostile.riff.RiffKind, 1);
  EXPECT_DOUBLE_EQ(hostile.riff.Duration, 2);

  // The 64-bit size of ds64 counts: 5,000,000,000 bytes at 176400 bytes a second, in a
  // sparse file.
  test::TempFolder folder;
  const std::string path = folder.Write("big.wav", rf64(5'000'000'000ULL));
  const std::int64_t header = static_cast<std::int64_t>(rf64(0).size());
  if (::truncate(path.c_str(), header + 5'000'000'000LL) != 0) GTEST_SKIP() << "no sparse files here";
  TMediaInfoRIFF big;
  ASSERT_TRUE(big.ReadFromFile(path));
  EXPECT_DOUBLE_EQ(big.Duration, 28344.671);
}

// Header bytes followed by silence up to a size no test writes.
class HeaderThenSilence final : public TReadStream {
 public:
  HeaderThenSilence(std::string header, std::int64_t size) : TReadStream(size), header_(std::move(header)) {}

 protected:
  void Fetch(std::int64_t position, std::uint8_t* buffer, std::size_t count) override {
    for (std::size_t i = 0; i < count; ++i) {
      const std::int64_t at = position + static_cast<std::int64_t>(i);
      buffer[i] = at < static_cast<std::int64_t>(header_.size()) ? static_cast<std::uint8_t>(header_[at]) : 0;
    }
  }

 private:
  std::string header_;
};

TEST(RiffReader, StreamedSizesRunToTheEnd) {
  // A writer on a pipe cannot go back to fill in the sizes and leaves them all ones: the
  // data run to the file's end, also beyond 4 GiB.
  const std::string head = "RIFF" + Le32Bytes(0xFFFFFFFF) + "WAVE" + Chunk("fmt ", Fmt(1, 1, 8000, 16)) +
                           Chunk("LIST", "INFOISFT" + Le32Bytes(4) + "Tool") + "data" + Le32Bytes(0xFFFFFFFF);
  RiffRead small(head + std::string(2 * 16000, '\0'));
  EXPECT_DOUBLE_EQ(small.riff.Duration, 2);
  EXPECT_EQ(small.riff.Software, "Tool");
  const std::int64_t data = (std::int64_t{1} << 32) + 1000000;
  HeaderThenSilence big(head, static_cast<std::int64_t>(head.size()) + data);
  TMediaInfoRIFF riff;
  ASSERT_TRUE(riff.ReadFromStream(big));
  EXPECT_DOUBLE_EQ(riff.Duration, static_cast<double>(data * 1000 / 16000) / 1000);
  EXPECT_EQ(riff.AudioSampleCount, static_cast<std::uint32_t>(data / 2));
}

TEST(RiffReader, FiguresBeyondTheirRange) {
  // Sample rates and channel counts no recording has, and a frame time of 1 microsecond,
  // are shown as 0 (the limits themselves are kept); no time is made of them.
  const struct {
    std::uint16_t channels;
    std::uint32_t rate;
    std::int32_t shownChannels, shownRate;
  } cases[] = {{65535, 2147483647, 0, 0}, {1024, 1000000000, 1024, 1000000000}, {1025, 1000000001, 0, 0}, {0, 0, 0, 0}};
  for (const auto& c : cases) {
    std::string fmt = Fmt(1, 2, 44100, 16);
    fmt.replace(2, 2, Le16Bytes(c.channels));
    fmt.replace(4, 4, Le32Bytes(c.rate));
    RiffRead r(Riff(Chunk("fmt ", fmt) + Chunk("data", std::string(176400, '\0'))));
    EXPECT_EQ(r.riff.AudioChannelCount, c.shownChannels) << c.channels;
    EXPECT_EQ(r.riff.AudioSampleRate, c.shownRate) << c.rate;
    EXPECT_DOUBLE_EQ(r.riff.Duration, 1) << "timed by the bytes a second";
  }
  std::string avih(56, '\0');
  avih.replace(16, 4, Le32Bytes(250));
  for (const auto& [microseconds, fps] : {std::pair{1u, 0.0}, std::pair{9u, 0.0}, std::pair{10u, 100000.0}}) {
    avih.replace(0, 4, Le32Bytes(microseconds));
    RiffRead avi(Riff(Chunk("LIST", "hdrl" + Chunk("avih", avih)), "AVI "));
    EXPECT_DOUBLE_EQ(avi.riff.VideoFramesPerSecond, fps) << microseconds;
    EXPECT_DOUBLE_EQ(avi.riff.Duration, fps > 0 ? 250 / fps : 0) << microseconds;
  }
}

TEST(RiffReader, InfoBextAndId3Texts) {
  RiffRead r(Riff(Chunk("fmt ", Fmt(1, 2, 44100, 16)) +
                  Info({{"INAM", "Name "}, {"ICMT", "a"}, {"ICMT", "b"}, {"IART", "Odd"}, {"ICRD", "1999"}}) +
                  Chunk("data", "")));
  EXPECT_EQ(r.riff.Title, "Name");
  EXPECT_EQ(r.riff.Artist, "Odd");
  EXPECT_EQ(r.riff.Year, "1999");
  EXPECT_EQ(r.riff.Comment, "a b");
  EXPECT_EQ(RiffRead(Riff(Info({{"ICMT", "same"}, {"ICMT", "same"}}))).riff.Comment, "same");

  // The ID3 title wins over INFO in either order.
  for (bool id3First : {false, true}) {
    const std::string info = Info({{"INAM", "Info title"}});
    const std::string id3 = Chunk("id3 ", Id3Title("Id3 title"));
    RiffRead both(Riff(id3First ? id3 + info : info + id3));
    EXPECT_EQ(both.riff.Title, "Id3 title") << id3First;
  }

  std::string bext(602, '\0');
  bext.replace(256, 6, "Origin");
  RiffRead bwf(Riff(Chunk("bext", bext)));
  EXPECT_EQ(bwf.riff.Description, "");
  EXPECT_EQ(bwf.riff.Author, "Origin");

  // 8-bit texts are Windows-1252 unless they are UTF-8 already: never invalid UTF-8.
  RiffRead eight(Riff(Info({{"INAM", "Caf\xE9 Cr\xE8me"}, {"IART", "Caf\xC3\xA9"}, {"ICMT", "\x80 \x9C\x81"}})));
  EXPECT_EQ(eight.riff.Title, "Caf\xC3\xA9 Cr\xC3\xA8me");
  EXPECT_EQ(eight.riff.Artist, "Caf\xC3\xA9");
  EXPECT_EQ(eight.riff.Comment, "\xE2\x82\xAC \xC5\x93\xC2\x81");
  bext.replace(0, 4, "\xE9t\xE9!");
  bext.replace(256, 6, "\xC3\xA9tude");
  RiffRead bwf8(Riff(Chunk("bext", bext)));
  EXPECT_EQ(bwf8.riff.Description, "\xC3\xA9t\xC3\xA9!");
  EXPECT_EQ(bwf8.riff.Author, "\xC3\xA9tude");
}

TEST(RiffReader, AviAndWebP) {
  std::string avih(56, '\0');
  avih.replace(0, 4, Le32Bytes(40000));
  avih.replace(16, 4, Le32Bytes(250));
  avih.replace(32, 4, Le32Bytes(640));
  avih.replace(36, 4, Le32Bytes(480));
  std::string strh(56, '\0');
  strh.replace(0, 4, "vids");
  strh.replace(4, 4, "XVI\xC4");
  std::string bih(40, '\0');
  bih.replace(14, 2, Le16Bytes(24));
  const std::string videoList = Chunk("LIST", "strl" + Chunk("strh", strh) + Chunk("strf", bih));
  const std::string hdrl = "hdrl" + Chunk("avih", avih) + videoList;
  RiffRead avi(Riff(Chunk("LIST", hdrl), "AVI "));
  EXPECT_EQ(avi.riff.FormType, 1);
  EXPECT_EQ(avi.riff.Width, 640);
  EXPECT_DOUBLE_EQ(avi.riff.VideoFramesPerSecond, 25);
  EXPECT_DOUBLE_EQ(avi.riff.Duration, 10);
  EXPECT_EQ(avi.riff.VideoCodec, "XVI\xC3\x84");  // an 8-bit code as Windows-1252
  EXPECT_EQ(avi.riff.ColorDepth, 24);

  const std::string odml = Chunk("LIST", "odml" + Chunk("dmlh", Le32Bytes(1000) + std::string(244, '\0')));
  RiffRead opendml(Riff(Chunk("LIST", hdrl + odml), "AVI "));
  EXPECT_EQ(opendml.riff.VideoSampleCount, 1000u);
  EXPECT_DOUBLE_EQ(opendml.riff.Duration, 40);

  const std::string vp8x = std::string(4, '\0') + std::string("\x7F\x07\x00\x37\x04\x00", 6);
  RiffRead webp(Riff(Chunk("VP8X", vp8x), "WEBP"));
  EXPECT_EQ(webp.riff.Width, 1920);
  EXPECT_EQ(webp.riff.Height, 1080);
  EXPECT_EQ(webp.riff.ColorDepth, 24);
  EXPECT_EQ(webp.riff.ImageCount, 1);
}

TEST(RiffReader, ChunkWalkStaysInside) {
  // An odd INFO item is padded; an item whose size passes the list's end ends the list,
  // and a chunk whose size passes the file's end ends the walk after it was handled.
  RiffRead odd(Riff(Info({{"INAM", "abc"}, {"IART", "x"}}) + Chunk("fmt ", Fmt(1, 2, 44100, 16)) + "data" +
                    Le32Bytes(176400) + std::string(176400, '\0')));
  EXPECT_EQ(odd.riff.Title, "abc");
  EXPECT_EQ(odd.riff.Artist, "x");
  EXPECT_DOUBLE_EQ(odd.riff.Duration, 1);

  const std::string longItem = "LIST" + Le32Bytes(16) + "INFO" + "INAM" + Le32Bytes(0xFFFFFFF0) + "Cut";
  RiffRead cut(Riff(longItem));
  EXPECT_TRUE(cut.result);
  EXPECT_EQ(cut.riff.Title, "Cut");
  RiffRead past(Riff(Chunk("fmt ", Fmt(1, 2, 44100, 16), 0xFFFFFFF0)));
  EXPECT_TRUE(past.result);
  EXPECT_EQ(past.riff.Duration, 0);
}

// The size of the form header's container field, whatever the chunks after it.
std::string WithFormSize(std::string bytes, std::uint32_t size, bool bigEndian) {
  bytes.replace(4, 4, bigEndian ? Be32Bytes(size) : Le32Bytes(size));
  return bytes;
}

std::string Comm(std::uint16_t channels, std::uint32_t frames, std::uint16_t bits, std::string_view rate) {
  return Chunk("COMM", Be16Bytes(channels) + Be32Bytes(frames) + Be16Bytes(bits) + std::string(rate), -1, true);
}

std::string Aiff(std::string_view chunks, std::string_view form = "AIFF") {
  return "FORM" + Be32Bytes(static_cast<std::uint32_t>(chunks.size() + 4)) + std::string(form) + std::string(chunks);
}

const std::string k44100("\x40\x0E\xAC\x44\0\0\0\0\0\0", 10);

struct AiffRead {
  TMediaInfoAIFF aiff;
  bool result = false;
  explicit AiffRead(const std::string& bytes) {
    TMemoryReadStream stream(bytes);
    result = aiff.ReadFromStream(stream);
  }
};

TEST(AiffReader, CommonChunkFacts) {
  const std::string ssnd = "SSND" + Be32Bytes(10 * 176400 + 8) + std::string(10 * 176400 + 8, '\0');
  AiffRead r(Aiff(Comm(2, 441000, 16, k44100) + ssnd));
  EXPECT_TRUE(r.result);
  EXPECT_DOUBLE_EQ(r.aiff.Duration, 10);
  EXPECT_EQ(r.aiff.AudioSampleRate, 44100);
  EXPECT_EQ(r.aiff.AudioChannelMask, 3u);
  EXPECT_EQ(r.aiff.Bitrate, 1411);
  EXPECT_EQ(r.aiff.AudioBitRate, 1411);
  EXPECT_EQ(r.aiff.AudioBitDepth, 16);

  // A sound data chunk that claims more than the file holds (a file cut short): the time
  // and the rate both come from the frames present.
  AiffRead cut(Aiff(Comm(2, 441000, 16, k44100) + "SSND" + Be32Bytes(10 * 176400 + 8) + std::string(176400 + 8, '\0')));
  EXPECT_DOUBLE_EQ(cut.aiff.Duration, 1);
  EXPECT_EQ(cut.aiff.AudioSampleCount, 44100u);
  EXPECT_EQ(cut.aiff.Bitrate, 1411);

  const std::pair<std::uint16_t, std::uint32_t> masks[] = {{1, 4}, {3, 7}, {4, 0}, {6, 455}};
  for (const auto& [channels, mask] : masks)
    EXPECT_EQ(AiffRead(Aiff(Comm(channels, 100, 16, k44100), "AIFC")).aiff.AudioChannelMask, mask) << channels;
  EXPECT_EQ(AiffRead(Aiff(Comm(2, 100, 16, k44100), "AIFC")).aiff.AudioCodec, "");
  EXPECT_DOUBLE_EQ(ExtendedToDouble(reinterpret_cast<const std::uint8_t*>("\x40\x0B\xFA\0\0\0\0\0\0\0")), 8000);

  // Figures beyond the shared ranges are 0 and time nothing: 2^31 - 1 Hz, 65535 channels.
  AiffRead fast(Aiff(Comm(2, 441000, 16, std::string("\x40\x1D\xFF\xFF\xFF\xFE\0\0\0\0", 10)) + ssnd));
  EXPECT_EQ(fast.aiff.AudioSampleRate, 0);
  EXPECT_EQ(fast.aiff.Duration, 0);
  EXPECT_EQ(fast.aiff.Bitrate, 0);
  AiffRead wide(Aiff(Comm(65535, 441000, 16, k44100)));
  EXPECT_EQ(wide.aiff.AudioChannelCount, 0);
  EXPECT_EQ(wide.aiff.AudioSampleRate, 44100);
}

TEST(AiffReader, TextsAndEnds) {
  AiffRead r(Aiff(Chunk("NAME", "First", -1, true) + Chunk("NAME", "Second", -1, true) +
                  Chunk("ANNO", "a", -1, true) + Chunk("ANNO", std::string("b\0", 2), -1, true) +
                  Chunk("(c) ", "2001 Us", -1, true) + Comm(2, 100, 16, k44100)));
  EXPECT_TRUE(r.result);
  EXPECT_EQ(r.aiff.Title, "First");
  // A text ends at its zero byte, as ffmpeg ends the texts it writes.
  EXPECT_EQ(r.aiff.Comment, "a b");
  EXPECT_EQ(r.aiff.Copyright, "2001 Us");

  // 8-bit texts are Mac Roman unless they are UTF-8 already.
  AiffRead mac(Aiff(Chunk("NAME", "Caf\x8E Cr\x8Fme", -1, true) + Chunk("AUTH", "Caf\xC3\xA9", -1, true) +
                    Chunk("(c) ", "\xA9 Us", -1, true) + Chunk("ANNO", std::string("\xD2q\xD3\0", 4), -1, true)));
  EXPECT_EQ(mac.aiff.Title, "Caf\xC3\xA9 Cr\xC3\xA8me");
  EXPECT_EQ(mac.aiff.Artist, "Caf\xC3\xA9");
  EXPECT_EQ(mac.aiff.Copyright, "\xC2\xA9 Us");
  EXPECT_EQ(mac.aiff.Comment, "\xE2\x80\x9Cq\xE2\x80\x9D");

  AiffRead id3(Aiff(Chunk("NAME", "Name", -1, true) + Chunk("ID3 ", Id3Title("Tagged"), -1, true)));
  EXPECT_EQ(id3.aiff.Title, "Tagged");

  EXPECT_FALSE(AiffRead(Aiff("")).result);
  EXPECT_TRUE(AiffRead(Aiff(Comm(2, 100, 16, k44100))).result);
  EXPECT_FALSE(AiffRead(Aiff(Comm(2, 100, 16, k44100).substr(0, 20))).result);
  EXPECT_FALSE(AiffRead("FORM\0\0\0\x04WAVE").result);
  // A text chunk longer than the file reads as empty and ends the walk.
  AiffRead past(Aiff("AUTH" + Be32Bytes(0x7FFFFFFF) + "Who"));
  EXPECT_TRUE(past.result);
  EXPECT_EQ(past.aiff.Artist, "");
}

TEST(RiffAiffReaders, WalksGoToTheFilesEnd) {
  // Writers leave the container size stale: too small (4, or without chunks a tagger
  // appended later), or 0 and all ones while streaming. The chunks up to the file's end
  // are read all the same.
  const std::string wave = Chunk("fmt ", Fmt(1, 2, 44100, 16)) + "data" + Le32Bytes(176400) + std::string(176400, '\0');
  const std::string info = Info({{"INAM", "Later"}, {"IART", "Band"}});
  const std::string common = Comm(2, 44100, 16, k44100) + "SSND" + Be32Bytes(176408) + std::string(176408, '\0');
  const std::string name = Chunk("NAME", "Later", -1, true);
  const std::uint32_t sizes[] = {0, 4, 36, 0xFFFFFFFF};
  for (const std::uint32_t size : sizes) {
    SCOPED_TRACE(size);
    RiffRead riff(WithFormSize(Riff(wave + info), size, false));
    EXPECT_DOUBLE_EQ(riff.riff.Duration, 1);
    EXPECT_EQ(riff.riff.AudioSampleRate, 44100);
    EXPECT_EQ(riff.riff.Title, "Later");
    EXPECT_EQ(riff.riff.Artist, "Band");
    AiffRead aiff(WithFormSize(Aiff(common + name), size, true));
    EXPECT_TRUE(aiff.result);
    EXPECT_DOUBLE_EQ(aiff.aiff.Duration, 1);
    EXPECT_EQ(aiff.aiff.Title, "Later");
  }
}

}  // namespace riff_aiff_test
}  // namespace orv
