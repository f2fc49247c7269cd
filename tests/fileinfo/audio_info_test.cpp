/*
 * Feeds audio files built as byte strings to the audio reader and checks the facts that come out.
 * The fixture's Read writes the bytes into a temporary folder under a chosen name, because the
 * name decides the reader that is tried first and can supply artist and title. When that reader
 * fails, the bytes' signature may pick another one, and several tests pair a name with foreign
 * content to force this. The tests without the fixture call the signature detection, the extension
 * table and the column texts directly, with streams held in memory.
 */
#include "fileinfo/audio_info.h"

#include <gtest/gtest.h>

#include "filelist/file_formats.h"
#include "fileinfo/media_fixtures.h"

namespace orv {
namespace audio_info_test {

using test::CbrFrames;
using test::Id3v2Frame;
using test::Id3v2Tag;
using test::TextData;

// GoogleTest builds a new fixture for each test, so the folder and the line-break setting start
// afresh and a test that changes the setting does not affect the next.
class AudioInfoTest : public ::testing::Test {
 protected:
  // Starts from a new TAudioInfo on each call, so nothing from an earlier read can hide a field
  // that the reader left unset. The result of the read is handed out only when the caller passes a
  // pointer; the other tests look at the fields alone.
  TAudioInfo Read(const std::string& name, const std::string& bytes, bool* result = nullptr) {
    TAudioInfo info;
    info.RemoveLineBreaks = removeLineBreaks_;
    const bool ok = info.ReadFromFile(folder_.Write(name, bytes));
    if (result) *result = ok;
    return info;
  }
  test::TempFolder folder_;
  // With true, a line break in a comment is read as one space; Mp3TextsAndTrackRules switches it
  // off to see the raw text.
  bool removeLineBreaks_ = true;
};

TEST_F(AudioInfoTest, Mp3WithBothTags) {
  const std::string v2 = Id3v2Tag(3, Id3v2Frame(3, "TIT2", TextData(0, "Title 2")) + Id3v2Frame(3, "TCON", TextData(0, "(17)")) +
                                         Id3v2Frame(3, "TPOS", TextData(0, "2/3")) + Id3v2Frame(3, "TCOP", TextData(0, "(C)")) +
                                         std::string(32, '\0'));
  // The last two arguments are track 5 and genre 13. Title and genre stand in both tags with
  // different values, which shows which tag wins.
  const std::string v1 = test::Id3v1("Title 1", "Artist 1", "Album 1", "1999", "Comment 1", 5, 13);
  bool result = false;
  const TAudioInfo info = Read("x.mp3", v2 + CbrFrames(100) + v1, &result);
  EXPECT_TRUE(result);
  EXPECT_EQ(info.Format, aifMP3);
  EXPECT_EQ(info.Title, "Title 2");
  EXPECT_EQ(info.Artist, "Artist 1");
  EXPECT_EQ(info.Album, "Album 1");
  EXPECT_EQ(info.Year, "1999");
  // The reference "(17)" in the ID3v2 tag is turned into its name. Genre 13 of the ID3v1 tag would
  // give Pop, so Rock proves that ID3v2 comes first.
  EXPECT_EQ(info.Genre, "Rock");
  EXPECT_EQ(info.Track, "5");
  EXPECT_EQ(info.Comment, "Comment 1");
  EXPECT_EQ(info.DiscNumber, "2/3");
  EXPECT_EQ(info.Copyright, "(C)");
  EXPECT_EQ(info.SampleRate, 44100);
  EXPECT_EQ(info.BitRate, 128);
  EXPECT_EQ(info.ChannelCount, 2);
  EXPECT_EQ(info.Channels, aicStereo);
  // The duration counts the bytes after the audio (the ID3v1 tag) too.
  EXPECT_DOUBLE_EQ(info.DurationExact, (100 * 417 + 128) * 8 / 128000.0);
  // 100 frames of 417 bytes and the 128-byte tag make 41,828 bytes, or 334,624 bits; at 128,000
  // bit/s that is 2.614 seconds, rounded to 3.
  EXPECT_EQ(info.Duration(), 3);
  EXPECT_EQ(info.Codec, "Unknown");
  EXPECT_EQ(info.Error, "");
}

TEST_F(AudioInfoTest, Mp3TextsAndTrackRules) {
  // ID3v1.0 (no track), Latin-1 bytes in it, a two-line comment.
  const std::string v2 = Id3v2Tag(4, Id3v2Frame(4, "COMM", TextData(3, std::string("eng") + '\0' + "one\r\ntwo")) +
                                         Id3v2Frame(4, "TRCK", TextData(0, "0")));
  // Track 0 means that the tag has no track, and genre 255 stands for none. The byte E9 is an e
  // with acute accent in Latin-1 and must come out as the two UTF-8 bytes C3 A9.
  const std::string v1 = test::Id3v1("Caf\xE9", "", "", "", "", 0, 255);
  TAudioInfo info = Read("a.mp3", v2 + CbrFrames(5) + v1);
  EXPECT_EQ(info.Title, "Caf\xC3\xA9");
  // A track of "0" counts as no track, so the field stays empty instead of showing a zero.
  EXPECT_EQ(info.Track, "");
  EXPECT_EQ(info.Genre, "");
  EXPECT_EQ(info.Comment, "one two");
  removeLineBreaks_ = false;
  // The bytes are the same as before; only the setting differs, so the changed comment text is due
  // to it alone.
  info = Read("a.mp3", v2 + CbrFrames(5) + v1);
  EXPECT_EQ(info.Comment, "one\r\ntwo");
  // No tag at all: empty texts, no title from the file name.
  info = Read("Some Band - Song.mp3", CbrFrames(5));
  EXPECT_EQ(info.Title, "");
  EXPECT_EQ(info.Track, "");
  EXPECT_EQ(info.Genre, "");
  EXPECT_EQ(info.Format, aifMP3);
}

TEST_F(AudioInfoTest, FileNameFacts) {
  struct Case {
    const char* name;
    const char* artist;
    const char* title;
  };
  // The name loses its extension and is split at the first " - " only: "A - B - C" gives artist
  // "A" and title "B - C". Without a separator the whole name becomes the title and the artist
  // stays empty.
  const Case cases[] = {{"Some Band - Some Song.xyz", "Some Band", "Some Song"},
                        {"notes.txt", "", "notes"},
                        {"Some Band - Some Song.mp3", "Some Band", "Some Song"},
                        {"A - B - C.flac", "A", "B - C"},
                        {"noext", "", "noext"}};
  for (const Case& c : cases) {
    // Starts as the opposite of the expected value, so the check cannot pass on a result that was
    // never set.
    bool result = true;
    const TAudioInfo info = Read(c.name, "no audio in here at all", &result);
    EXPECT_FALSE(result) << c.name;
    EXPECT_EQ(info.Format, aifUnknow) << c.name;
    EXPECT_EQ(info.Artist, c.artist) << c.name;
    EXPECT_EQ(info.Title, c.title) << c.name;
  }
}

TEST_F(AudioInfoTest, SignatureWhenTheExtensionFails) {
  bool result = false;
  // MPEG audio from byte 0 (FF FB) under another extension.
  TAudioInfo info = Read("track.bin", CbrFrames(20), &result);
  EXPECT_TRUE(result);
  EXPECT_EQ(info.Format, aifMP3);
  // MIDI and AC-3 under a wrong extension.
  info = Read("song.mp3", "MThd" + std::string(30, '\0'), &result);
  EXPECT_TRUE(result);
  EXPECT_EQ(info.Format, aifMIDI);
  EXPECT_EQ(info.Title, "song");  // the file-name facts of the failed MPEG reader stay
  // The file has 14 bytes in all, fewer than the 20 that the signature detection asks for in the
  // Signatures test.
  info = Read("short.mid", "MThd" + std::string(10, '\0'), &result);
  EXPECT_FALSE(result);
  // A reader not built yet gives the failure result.
  info = Read("x.flac", "fLaC" + std::string(100, '\0'), &result);
  EXPECT_FALSE(result);
  EXPECT_EQ(info.Format, aifUnknow);
}

TEST_F(AudioInfoTest, AdtsAac) {
  // Three frames of 200 bytes at 44.1 kHz, two channels, one block each; then a damaged one.
  std::string frame = test::AdtsHeader(4, 2, 200);
  // The header claims 200 bytes, so the frame is filled up to that length; otherwise the next
  // header would not stand where the reader looks for it.
  frame.resize(200, '\0');
  bool result = false;
  // The ten x bytes are no ADTS header. They end the walk over the frames but do not spoil it: the
  // three frames before them still count and the read succeeds.
  TAudioInfo info = Read("a.aac", frame + frame + frame + std::string(10, 'x'), &result);
  EXPECT_TRUE(result);
  EXPECT_EQ(info.Format, aifAAC);
  EXPECT_EQ(info.SampleRate, 44100);
  EXPECT_EQ(info.ChannelCount, 2);
  EXPECT_EQ(info.Channels, aicStereo);
  // An ADTS frame with one block holds 1,024 samples, so three frames last 3,072 / 44,100 = 0.0697
  // seconds.
  EXPECT_DOUBLE_EQ(info.DurationExact, 3 * 1024.0 / 44100);
  // Only the payload counts: 200 bytes less the 7-byte header leave 193. Three frames hold 4,632
  // bits over 69.66 ms, and bits per millisecond are kbit/s: 66.49, rounded to 66.
  EXPECT_EQ(info.BitRate, RoundDuration(3 * 193 * 8 / (3 * 1024.0 / 44100 * 1000)));
  // Frame length below 7 ends at once; a first header that is no ADTS header fails.
  info = Read("b.aac", test::AdtsHeader(3, 6, 3) + std::string(30, '\0'), &result);
  EXPECT_TRUE(result);
  EXPECT_EQ(info.ChannelCount, 6);
  EXPECT_EQ(info.Channels, aicMultiChannel);
  info = Read("c.aac", std::string(30, 'x'), &result);
  EXPECT_FALSE(result);
  EXPECT_EQ(info.Title, "");  // no file-name facts after this reader
}

TEST_F(AudioInfoTest, Ac3) {
  // 48 kHz, frame-size code 30 (448 kbit/s), mode 7 (five channels).
  const std::string header = std::string("\x0B\x77\x00\x00", 4) + static_cast<char>(30) + '\0' + static_cast<char>(7 << 5);
  bool result = false;
  // Filled up to 56,000 bytes with the 7 header bytes included. At 448 kbit/s a second takes
  // 56,000 bytes, which gives the duration of exactly 1.0 below.
  const TAudioInfo info = Read("a.ac3", header + std::string(56000 - 7, '\0'), &result);
  EXPECT_TRUE(result);
  EXPECT_EQ(info.Format, aifAC3);
  EXPECT_EQ(info.SampleRate, 48000);
  EXPECT_EQ(info.BitRate, 448);
  EXPECT_EQ(info.ChannelCount, 5);
  EXPECT_DOUBLE_EQ(info.DurationExact, 1.0);
  // 0xFF sets rate code 3 and frame-size code 63, neither of which stands for a value. Rate and
  // bit rate are then 0, and the duration must be 0 as well instead of a division by zero. Mode 0
  // still gives two channels.
  const std::string odd = std::string("\x0B\x77\x00\x00", 4) + static_cast<char>(0xFF) + '\0' + '\0';
  const TAudioInfo bad = Read("b.ac3", odd + std::string(20, '\0'));
  EXPECT_EQ(bad.SampleRate, 0);
  EXPECT_EQ(bad.BitRate, 0);
  EXPECT_EQ(bad.DurationExact, 0);
  EXPECT_EQ(bad.ChannelCount, 2);
}

// An E-AC-3 frame: stream type, substream, size in bytes, rate code, blocks code (or the
// half-rate code), coding mode, low-frequency channel; the stream id is 16.
std::string EAc3Frame(int type, int substream, std::size_t bytes, int rate, int blocks, int mode, int lfe,
                      int streamId = 16) {
  // The header stores the size in 16-bit words less one, in 11 bits. For 1,536 bytes that is 767,
  // or 0x2FF: the 2 goes into the low bits of the third byte and 0xFF fills the fourth. The size
  // must be even and at most 4,096, or the value spills into the substream bits.
  const std::size_t words = bytes / 2 - 1;
  std::string frame = {'\x0B',
                       '\x77',
                       static_cast<char>((type << 6) | (substream << 3) | (words >> 8)),
                       static_cast<char>(words & 0xFF),
                       static_cast<char>((rate << 6) | (blocks << 4) | (mode << 1) | lfe),
                       static_cast<char>(streamId << 3)};
  // The frame gets its full claimed length, so that frames strung together follow each other
  // without a gap.
  frame.resize(bytes, '\0');
  return frame;
}

TEST_F(AudioInfoTest, EAc3) {
  // The bit stream id tells E-AC-3 from AC-3; its header gives the rate, the samples of a
  // frame (256 a block) and the frame's size, so the bit rate and duration.
  const auto repeat = [](const std::string& unit, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += unit;
    return out;
  };
  // Expected bit rates follow from frame size and frame time. 1,536 bytes for 6 * 256 samples at
  // 48 kHz are 12,288 bits in 32 ms, so 384. 128 bytes for 256 samples at 44.1 kHz are 176.4, so
  // 176. Rate code 3 turns the blocks field into the half-rate code, with six blocks implied: 768
  // bytes at 22,050 Hz are 88.2, so 88.
  struct Case {
    const char* name;
    std::string bytes;
    bool result;
    std::int32_t rate, bitRate, channels;
    double duration;
  } const cases[] = {
      {"5.1, 48 kHz, 6 blocks", repeat(EAc3Frame(0, 0, 1536, 0, 3, 7, 1), 25), true, 48000, 384, 5,
       25 * 1536 / 48000.0},
      {"stereo, 44.1 kHz, 1 block", repeat(EAc3Frame(0, 0, 128, 1, 0, 2, 0), 100), true, 44100, 176, 2,
       100 * 256 / 44100.0},
      {"half rate", repeat(EAc3Frame(0, 0, 768, 3, 1, 1, 0), 10), true, 22050, 88, 1, 10 * 1536 / 22050.0},
      // A dependent substream adds channels this reader does not count: their number is left
      // unknown; its frames count for the bit rate.
      {"with a dependent substream", repeat(EAc3Frame(0, 0, 1024, 0, 3, 7, 1) + EAc3Frame(1, 0, 512, 0, 3, 2, 0), 10),
       true, 48000, 384, 0, 10 * 1536 / 48000.0},
      {"another programme", repeat(EAc3Frame(0, 0, 1024, 0, 3, 7, 1) + EAc3Frame(0, 1, 512, 0, 3, 2, 0), 10), true,
       48000, 384, 5, 10 * 1536 / 48000.0},
      {"stream id 17", repeat(EAc3Frame(0, 0, 1536, 0, 3, 7, 1, 17), 5), false, 0, 0, 0, 0},
      {"dependent first", repeat(EAc3Frame(1, 0, 1536, 0, 3, 7, 1), 5), false, 0, 0, 0, 0},
      {"reserved rate", repeat(EAc3Frame(0, 0, 1536, 3, 3, 7, 1), 5), false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    bool result = false;
    const TAudioInfo info = Read("a.ac3", c.bytes, &result);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(info.Format, c.result ? aifAC3 : aifUnknow) << c.name;
    EXPECT_EQ(info.SampleRate, c.rate) << c.name;
    EXPECT_EQ(info.BitRate, c.bitRate) << c.name;
    // The low-frequency channel is not counted, so the 5.1 stream gives 5. A second independent
    // programme leaves the number as it is, while a dependent substream makes it 0.
    EXPECT_EQ(info.ChannelCount, c.channels) << c.name;
    EXPECT_DOUBLE_EQ(info.DurationExact, c.duration) << c.name;
  }
}

// Rippers and taggers put ID3v2 tags in front of raw streams: each reader skips them, by
// extension and by signature, and gives what it gives for the stream alone.
TEST_F(AudioInfoTest, StreamsBehindId3v2Tags) {
  std::string adts = test::AdtsHeader(4, 2, 200);
  adts.resize(200, '\0');
  const std::string ac3 = std::string("\x0B\x77\x00\x00", 4) + static_cast<char>(30) + '\0' + static_cast<char>(7 << 5);
  std::string dts("\x7F\xFE\x80\x01\x00\x3C\x7D\xC2\x75\xE0\x02", 11);  // 2013-byte frames, 48 kHz
  // The stream is ten whole frames of 2,013 bytes; all but the first 11 bytes are zero.
  dts.resize(10 * 2013, '\0');
  std::string eac3;
  for (int i = 0; i < 10; ++i) eac3 += EAc3Frame(0, 0, 1536, 0, 3, 7, 1);
  const std::string wv = "wvpk" + test::Le32Bytes(24 + 32) + std::string("\x10\x04\0\0", 4) + test::Le32Bytes(88200) +
                         test::Le32Bytes(0) + test::Le32Bytes(88200) + test::Le32Bytes(9u << 23) +
                         std::string(36, '\0');
  const std::string mac = "MAC " + std::string("\x96\x0F\0\0", 4) + test::Le32Bytes(52) + test::Le32Bytes(24) +
                          std::string(36, '\0') + std::string("\xA0\x0F\0\0", 4) + test::Le32Bytes(73728) +
                          test::Le32Bytes(4410) + test::Le32Bytes(7) + std::string("\x10\0\x02\0", 4) +
                          test::Le32Bytes(44100) + std::string(100, '\0');
  // A DTS-HD header chunk and an audio presentation header: 48 kHz, 96,000 samples, C L R.
  const auto chunk = [](std::string_view id, std::string_view data) {
    // A chunk is its id, a 64-bit big-endian length and the data. The upper half of the length is
    // written as zero, since the chunks here are small.
    return std::string(id) + test::Be32Bytes(0) + test::Be32Bytes(static_cast<std::uint32_t>(data.size())) +
           std::string(data);
  };
  std::string presentation(21, '\0');
  // Three big-endian bytes, 0x00BB80, are the 48,000 Hz. The explicit length is needed because the
  // string starts with a zero byte.
  presentation.replace(3, 3, std::string("\x00\xBB\x80", 3));
  presentation.replace(13, 4, test::Be32Bytes(96000));
  presentation.replace(17, 2, std::string("\x00\x03", 2));
  const std::string dtshd = chunk("DTSHDHDR", std::string(8, '\0')) + chunk("AUPR-HDR", presentation) +
                            chunk("STRMDATA", std::string(64, '\0'));
  const std::string tag = Id3v2Tag(3, Id3v2Frame(3, "TIT2", TextData(0, "Ripped")) + std::string(40, '\0'));
  // The flag 0x10 announces a footer, which repeats the header with its mark reversed to "3DI".
  // The size in the header does not count those 10 bytes, so a reader that skips by the size alone
  // would stop at the footer instead of the stream.
  std::string footed = Id3v2Tag(4, Id3v2Frame(4, "TPE1", TextData(3, "Band")), 0x10);
  footed += "3DI" + footed.substr(3, 7);
  const struct {
    const char* name;
    std::string stream;
    TAudioInfoFormat format;
  } streams[] = {
      {"a.aac", adts + adts + adts, aifAAC},
      {"a.ac3", ac3 + std::string(56000 - 7, '\0'), aifAC3},
      {"e.ac3", eac3, aifAC3},
      {"a.dts", dts, aifDTS},
      {"a.wv", wv, aifWV},
      {"a.ape", mac, aifAPE},
      {"a.dtshd", dtshd, aifDTSHD},
  };
  for (const auto& s : streams) {
    bool result = false;
    // The untagged stream is the reference for all the tagged variants. The assertion below stops
    // the test if it cannot be read, because comparing with a failed read would prove nothing.
    const TAudioInfo plain = Read(s.name, s.stream, &result);
    ASSERT_TRUE(result) << s.name;
    for (const std::string& tags : {tag, tag + footed}) {
      // The stream's own name leads straight to its reader, "tagged.bin" leaves the choice to the
      // signature, and "tagged.mp3" names the wrong reader, so the signature behind the tags has
      // to put it right.
      for (const std::string& name : {std::string(s.name), std::string("tagged.bin"), std::string("tagged.mp3")}) {
        SCOPED_TRACE(std::string(s.name) + " as " + name + ", " + std::to_string(tags.size()) + " tag bytes");
        const TAudioInfo tagged = Read(name, tags + s.stream, &result);
        EXPECT_TRUE(result);
        EXPECT_EQ(tagged.Format, s.format);
        EXPECT_EQ(tagged.SampleRate, plain.SampleRate);
        EXPECT_EQ(tagged.ChannelCount, plain.ChannelCount);
        EXPECT_DOUBLE_EQ(tagged.DurationExact, plain.DurationExact);
        if (s.format != aifWV && s.format != aifAPE) {
          EXPECT_EQ(tagged.BitRate, plain.BitRate);  // WavPack's and Monkey's count the whole file
        }
      }
    }
  }
}

TEST_F(AudioInfoTest, TruncatedAndHostileFiles) {
  const std::string tag = Id3v2Tag(3, Id3v2Frame(3, "TIT2", TextData(0, "T")));
  std::string hugeTag = tag;
  // Bytes 6 to 9 of the tag header hold its size, with seven bits used in each byte, so 0x0FFFFFFF
  // is the largest size that can be claimed.
  hugeTag.replace(6, 4, test::SyncsafeBytes(0x0FFFFFFF));  // 256 MB claimed by 30 bytes
  // The frame claims 0xFFFFFFFF bytes but has one. Added to a position in 32 bits, such a size
  // would wrap round and lead backwards.
  std::string hugeFrame = Id3v2Tag(3, "TIT2" + test::Be32Bytes(0xFFFFFFFF) + std::string(2, '\0') + "x");
  std::string zeroFrames;
  // Frames without data still have their header, so a walk over them must move on by the header's
  // length to come to an end.
  for (int i = 0; i < 2000; ++i) zeroFrames += Id3v2Frame(3, "TXXX", "");
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"tag cut short", tag.substr(0, 15)},
      {"tag size of 256 MB", hugeTag + CbrFrames(1)},
      {"frame size of 4 GB", hugeFrame},
      {"zero-length frames and no audio", Id3v2Tag(3, zeroFrames)},
      {"two frames only", tag + CbrFrames(2)},
      {"frames cut inside the third", tag + CbrFrames(3).substr(0, 2 * 417 + 1)},
      {"empty file", ""},
  };
  for (const Case& c : cases) {
    bool result = true;
    const TAudioInfo info = Read("Band - Name.mp3", c.bytes, &result);
    EXPECT_FALSE(result) << c.what;
    EXPECT_EQ(info.Format, aifUnknow) << c.what;
    EXPECT_EQ(info.Artist, "Band") << c.what;
    // Several cases hold a tag with the title "T", yet the title comes from the file name: when no
    // audio is found, the tag's texts are not kept.
    EXPECT_EQ(info.Title, "Name") << c.what;
    EXPECT_EQ(info.Error, "") << c.what;
  }
}

TEST_F(AudioInfoTest, MissingFilesAndFolders) {
  TAudioInfo info;
  // Tag belongs to the caller. A failed read clears the other fields checked here but must leave
  // this one at 7.
  info.Tag = 7;
  EXPECT_FALSE(info.ReadFromFile(folder_.Path() + "/missing.mp3"));
  EXPECT_EQ(info.FileName, "");
  EXPECT_EQ(info.Title, "");
  EXPECT_EQ(info.Error, "");
  EXPECT_EQ(info.Tag, 7);
  EXPECT_FALSE(info.ReadFromFile(folder_.Path()));
  // The device delivers zeros without end, so a reader that went on to the end of the file would
  // never return.
  EXPECT_FALSE(info.ReadFromFile("/dev/zero"));
  EXPECT_EQ(info.Error, "");
}

TEST(AudioInfo, ErrorsBecomeTexts) {
  // A stream that fails on reading: the error text goes to Error, Artist, Title and Album.
  class FailingStream final : public TReadStream {
   public:
    FailingStream() : TReadStream(1000) {}

   protected:
    // The exception must not leave ReadFromStream: the call returns false, and the error text is
    // built from the exception's class name and its message.
    void Fetch(std::int64_t, std::uint8_t*, std::size_t) override { throw EReadError("Stream read error"); }
  };
  FailingStream stream;
  TAudioInfo info;
  EXPECT_FALSE(info.ReadFromStream("x.mp3", stream));
  EXPECT_EQ(info.Error, "Error [EReadError]: Stream read error");
  EXPECT_EQ(info.Artist, info.Error);
  EXPECT_EQ(info.Title, info.Error);
  EXPECT_EQ(info.Album, info.Error);
}

TEST(AudioInfo, ExtensionsOfTheFileList) {
  // Every extension the file list sends here reaches a reader: by its entry, or (Matroska and
  // the Ogg names without an entry) by the signature.
  for (const char* ext : {"AAC", "AC3", "AIF", "AIFC", "AIFF", "APE", "BWF", "DTS", "DTSHD", "FLAC", "M4A", "M4B", "MP2",
                          "MP3", "OGA", "OGG", "OPUS", "RA", "RF64", "RMA", "SPX", "WAV", "WAVE", "WMA", "WV"}) {
    EXPECT_TRUE(IsReadableAudioExtension(ext)) << ext;
    EXPECT_NE(AudioFormatForExtension(ext), aifUnknow) << ext;
  }
  for (const char* ext : {"MKA", "SPEEX"}) {
    EXPECT_TRUE(IsReadableAudioExtension(ext)) << ext;
    EXPECT_EQ(AudioFormatForExtension(ext), aifUnknow) << ext;
  }
  // Lower-case extensions are found like upper-case ones.
  EXPECT_EQ(AudioFormatForExtension("mp1"), aifMP3);
  EXPECT_EQ(AudioFormatForExtension("opus"), aifOGG);
}

TEST(AudioInfo, Signatures) {
  struct Case {
    std::string head;
    TAudioInfoFormat format;
  };
  // Heads with zero bytes need an explicit length, or the string would end at the first zero. The
  // literal is split before "ftyp" because the f would otherwise be read as another digit of the
  // hex escape.
  const Case cases[] = {
      {std::string("\0\0\0\x20" "ftypM4A ", 12), aifM4A},
      {std::string("\0\0\0\x20" "ftypdash", 12), aifM4A},
      {std::string("\0\0\0\x20" "ftypisom", 12), aifM4A},
      {std::string("\0\0\0\x20" "ftypmp42", 12), aifUnknow},
      {"\x0Bw", aifAC3},
      {"\x1A\x45\xDF\xA3", aifMKA},
      {".RMF", aifRM},
      {std::string("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16), aifWMA},
      {std::string("DTSHDHDR\0\0\0\0", 12), aifDTSHD},
      {std::string("FORM\0\0\0\0AIFC", 12), aifAIF},
      {"ID3", aifMP3},
      {"MAC ", aifAPE},
      {"MThd", aifMIDI},
      {"OggS", aifOGG},
      {"RF64\xFF\xFF\xFF\xFFWAVEds64", aifWAV},
      {std::string("RIFF\0\0\0\0WAVE", 12), aifWAV},
      {std::string("RIFF\0\0\0\0AVI ", 12), aifUnknow},
      {"fLaC", aifFLAC},
      {"wvpk", aifWV},
      {"\x7F\xFE\x80\x01", aifDTS},
      {"\xFF\xF1", aifAAC},
      {"\xFF\xF9", aifAAC},
      {"\xFF\xFB", aifMP3},
      {"\xFF\xFA", aifUnknow},
  };
  for (const Case& c : cases) {
    std::string bytes = c.head;
    bytes.resize(20, '\0');
    TMemoryReadStream stream(bytes);
    EXPECT_EQ(DetectAudioFileFormat(stream), c.format) << test::Hex(c.head);
    // The same head in a stream one byte shorter is not recognised: 20 bytes are the least the
    // detection works with.
    TMemoryReadStream shortStream(std::string_view(bytes).substr(0, 19));
    EXPECT_EQ(DetectAudioFileFormat(shortStream), aifUnknow) << test::Hex(c.head);
  }
}

TEST(AudioInfo, SignaturesBehindId3v2Tags) {
  // After the tags: the formats whose readers skip them; anything else stays MPEG audio.
  const std::string tag = Id3v2Tag(3, Id3v2Frame(3, "TIT2", TextData(0, "T")) + std::string(8, '\0'));
  // MThd and RIFF/WAVE have formats of their own when they stand at the start of a file, but
  // behind a tag they give MPEG audio, as does a tag with only zeros after it.
  const struct {
    std::string head;
    TAudioInfoFormat format;
  } cases[] = {
      {"\xFF\xF1", aifAAC},
      {"\x0Bw", aifAC3},
      {"\x7F\xFE\x80\x01", aifDTS},
      {"wvpk", aifWV},
      {"fLaC", aifFLAC},
      {"OggS", aifOGG},
      {"\xFF\xFB", aifMP3},
      {"\xFF\xF3", aifMP3},
      {"MAC ", aifAPE},
      {std::string("DTSHDHDR\0\0\0\0", 12), aifDTSHD},
      {"MThd", aifMP3},
      {std::string("RIFF\0\0\0\0WAVE", 12), aifMP3},
      {"", aifMP3},
  };
  for (const auto& c : cases) {
    std::string bytes = tag + c.head;
    // Only 16 bytes follow the tag, so the 20 bytes needed apply to the whole stream and not to
    // what is left behind the tag.
    bytes.resize(tag.size() + 16, '\0');
    TMemoryReadStream stream(bytes);
    EXPECT_EQ(DetectAudioFileFormat(stream), c.format) << test::Hex(c.head);
    // Two tags in a row count together.
    const std::string twice = tag + bytes;
    TMemoryReadStream second(twice);
    EXPECT_EQ(DetectAudioFileFormat(second), c.format) << test::Hex(c.head);
  }
  // A tag that claims more than the file holds leaves MPEG audio.
  std::string claims = tag + "\xFF\xF1" + std::string(14, '\0');
  // An AAC signature does stand behind the real tag, but the claimed size leads past the end of
  // the stream, so it is not looked at.
  claims.replace(6, 4, test::SyncsafeBytes(100000));
  TMemoryReadStream stream(claims);
  EXPECT_EQ(DetectAudioFileFormat(stream), aifMP3);
}

TEST(AudioInfo, ColumnTexts) {
  // The second argument is a mask of speaker positions. 0x3F has six bits, among them 0x08 for the
  // low-frequency channel, hence 5.1; 0x0B is left, right and low frequency, hence 2.1.
  EXPECT_EQ(AudioChannelsToStr(6, 0x3F, true), "Surround 5.1");
  EXPECT_EQ(AudioChannelsToStr(3, 0x0B, true), "Stereo 2.1");
  // Bits 9 and 10 add the two side speakers to the 5.1 set, and bits 12, 14, 15 and 17 are the
  // four at the top: 7, 1 and 4, twelve channels together.
  EXPECT_EQ(AudioChannelsToStr(12, 0x3F | (1 << 9) | (1 << 10) | (1 << 12) | (1 << 14) | (1 << 15) | (1 << 17), true),
            "Surround 7.1.4");
  EXPECT_EQ(AudioChannelsToStr(6, 0, true), "Surround");
  EXPECT_EQ(AudioChannelsToStr(2, 0, false), "2");
  EXPECT_EQ(AudioChannelsToStr(0, 0, true), "Unknown");
  EXPECT_EQ(AudioChannelsToStr(1, 0, true), "Mono");
  // The count matches the number of bits, but apart from the low-frequency channel no bit is an
  // ear-level speaker, so no layout is named.
  EXPECT_EQ(AudioChannelsToStr(3, 0x08 | (1 << 28) | (1 << 11), true), "Surround");
  EXPECT_EQ(AudioBitRateToStr(320, true), "320 kb/s");
  EXPECT_EQ(AudioSampleRateToStr(44100, true), "44100 Hz");
  EXPECT_EQ(AudioTrackToStr("07/12", true), "07");
  EXPECT_EQ(AudioTrackToStr("07/12", false), "07/12");
  EXPECT_EQ(AudioTrackToStr("", true), "");
  // Halves go to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4; a value too large for the
  // result gives 0.
  EXPECT_EQ(RoundDuration(2.5), 2);
  EXPECT_EQ(RoundDuration(3.5), 4);
  EXPECT_EQ(RoundDuration(1e300), 0);
}

// An ID3v1 field ends at its first zero byte (what follows is left from an older text);
// ID3v2 lists in the fields the front-end does not clean (disc number, copyright) hold no
// U+0000 either.
TEST_F(AudioInfoTest, TextsEndAtTheirZero) {
  // The lengths are given so that the zeros and the bytes behind them get into the fields. The
  // artist starts with a zero and must therefore read as empty.
  const std::string v1 = test::Id3v1(std::string("Title\0old text", 14), std::string("\0Artist", 7), "Album", "1999",
                                     std::string("Note\0x", 6), 0, 13);
  const TAudioInfo only = Read("v1.mp3", CbrFrames(20) + v1);
  EXPECT_EQ(only.Title, "Title");
  EXPECT_EQ(only.Artist, "");
  EXPECT_EQ(only.Album, "Album");
  EXPECT_EQ(only.Comment, "Note");
  // The literal is split after \0 because a digit right behind it would belong to the octal
  // escape. A zero between two list entries becomes a space, and one at the end is dropped.
  const std::string v2 = Id3v2Tag(3, Id3v2Frame(3, "TPOS", TextData(0, std::string("1\0" "2", 3))) +
                                         Id3v2Frame(3, "TCOP", TextData(3, std::string("(c)\0Us\0", 7))));
  const TAudioInfo lists = Read("v2.mp3", v2 + CbrFrames(20));
  EXPECT_EQ(lists.DiscNumber, "1 2");
  EXPECT_EQ(lists.Copyright, "(c) Us");
}


}  // namespace audio_info_test
}  // namespace orv
