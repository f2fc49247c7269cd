#include "fileinfo/mpeg_audio.h"

#include <gtest/gtest.h>

#include "fileinfo/media_fixtures.h"

namespace orv {
namespace mpeg_audio_test {

using test::CbrFrames;
using test::Id3v2Frame;
using test::Id3v2Tag;
using test::MpegFrame;
using test::MpegHeader;
using test::TextData;

TMpegInfo Search(const std::string& bytes, std::int64_t start = 0, std::int32_t* code = nullptr) {
  TMemoryReadStream stream(bytes);
  stream.Seek(start);
  TMpegInfo info;
  const std::int32_t result = info.ReadFromStream(stream);
  if (code) *code = result;
  return info;
}

TEST(MpegFrameHeader, ValidityAndLengths) {
  struct Case {
    const char* what;
    std::string header;
    bool valid;
    std::int32_t length;
  };
  const Case cases[] = {
      {"MPEG-1 L3 128k 44.1k", MpegHeader(9), true, 417},
      {"with padding", MpegHeader(9, 0, 1), true, 418},
      {"MPEG-1 L3 320k 48k", MpegHeader(14, 0, 0, 1), true, 960},
      {"sample-rate index 3", MpegHeader(9, 0, 0, 3), false, 0},
      {"bit-rate index 15", MpegHeader(15), false, 0},
      {"free format, no padding", MpegHeader(0), false, 0},
      {"reserved version 01", MpegHeader(9, 0, 0, 0, 0xEB), false, 0},
      {"reserved layer 00", MpegHeader(9, 0, 0, 0, 0xF9), false, 0},
      {"MPEG-2 L3 64k 22.05k", MpegHeader(8, 0, 0, 0, 0xF3), true, 72000 * 64 / 22050},
      {"MPEG-2.5 L3 8k 8k", MpegHeader(1, 0, 0, 2, 0xE3), true, 72000 * 8 / 8000},
      {"MPEG-1 L1 32k 44.1k", MpegHeader(1, 0, 0, 0, 0xFF), true, (12000 * 32 / 44100) * 4},
      // Pairs the standard leaves out, which encoders write (ffmpeg's mono default is 384k).
      {"MPEG-1 L2 32k stereo", MpegHeader(1, 0, 0, 0, 0xFD), true, 144000 * 32 / 44100},
      {"MPEG-1 L2 32k mono", MpegHeader(1, 3, 0, 0, 0xFD), true, 144000 * 32 / 44100},
      {"MPEG-1 L2 384k mono", MpegHeader(14, 3, 0, 0, 0xFD), true, 144000 * 384 / 44100},
      {"no sync", std::string("\xFF\xD0\x90\x00", 4), false, 0},
  };
  for (const Case& c : cases) {
    TMpegFrameHeader h;
    const bool valid = ParseMpegFrameHeader(reinterpret_cast<const std::uint8_t*>(c.header.data()), h);
    EXPECT_EQ(valid, c.valid) << c.what;
    if (valid) {
      EXPECT_EQ(h.Length, c.length) << c.what;
    }
  }
}

TEST(MpegInfo, ConstantBitRateFigures) {
  // 4,000,000 bytes of 128 kbit/s frames from the first frame on: 250 seconds.
  std::string bytes = CbrFrames(9600);
  bytes.resize(4000000);
  const TMpegInfo info = Search(bytes);
  ASSERT_TRUE(info.Found);
  EXPECT_EQ(info.FramePosition, 0);
  EXPECT_EQ(info.BitRate, 128);
  EXPECT_EQ(info.SampleRate, 44100);
  EXPECT_EQ(info.Version, 1);
  EXPECT_EQ(info.Layer, 3);
  EXPECT_DOUBLE_EQ(info.Duration, 250.0);
  EXPECT_EQ(info.Frames, 4000000 / 417);
  EXPECT_FALSE(info.IsVBR);
  EXPECT_EQ(info.GetChannelCount(), 2);
}

// A first frame holding a frame-count header ("Xing" or "VBRI") at its offset.
// A byte count above 0 is stored too (Xing: flag 2 and the field after the frame count).
std::string CountHeaderFrame(const std::string& header, std::size_t length, std::size_t offset, const std::string& mark,
                             std::uint32_t frames, std::uint32_t bytes = 0) {
  std::string first = header;
  first.resize(offset, '\0');
  if (mark == "Xing") {
    first += "Xing" + std::string("\0\0\0", 3) + static_cast<char>(bytes > 0 ? 3 : 1) + test::Be32Bytes(frames);
    if (bytes > 0) first += test::Be32Bytes(bytes);
  } else {
    first += "VBRI" + std::string(6, '\0') + test::Be32Bytes(bytes) + test::Be32Bytes(frames);
  }
  first.resize(length, '\0');
  return first;
}

TEST(MpegInfo, FrameCountHeadersGiveTheDuration) {
  // Duration = frames x samples per frame / sample rate (1152, 576 for MPEG-2 and 2.5
  // Layer III, 384 for Layer I); the bit rate follows from the audio bytes after the
  // first frame, cut to whole kbit/s.
  const std::string mpeg2 = MpegHeader(8, 0, 0, 0, 0xF3);   // MPEG-2 L3 64k 22.05 kHz, 208 bytes
  const std::string layer2 = MpegHeader(8, 0, 0, 0, 0xFD);  // MPEG-1 L2 128k 44.1 kHz, 417 bytes
  const std::string layer1 = MpegHeader(4, 0, 0, 0, 0xFF);  // MPEG-1 L1 128k 44.1 kHz, 136 bytes
  const auto frames = [](const std::string& header, std::size_t length, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += MpegFrame(header, length);
    return out;
  };
  struct Case {
    const char* what;
    std::string bytes;
    std::int64_t frames;
    double duration;
    std::uint16_t bitRate;
  };
  const Case cases[] = {
      {"Xing, MPEG-1 L3", CountHeaderFrame(MpegHeader(9), 417, 36, "Xing", 100) + CbrFrames(100), 100,
       100 * 1152 / 44100.0, 127},
      {"VBRI, MPEG-1 L3", CountHeaderFrame(MpegHeader(9), 417, 36, "VBRI", 100) + CbrFrames(100), 100,
       100 * 1152 / 44100.0, 127},
      {"Xing, MPEG-2 L3", CountHeaderFrame(mpeg2, 208, 21, "Xing", 200) + frames(mpeg2, 208, 200), 200,
       200 * 576 / 22050.0, 63},
      {"Xing, MPEG-1 L2", CountHeaderFrame(layer2, 417, 36, "Xing", 50) + frames(layer2, 417, 50), 50,
       50 * 1152 / 44100.0, 127},
      {"Xing, MPEG-1 L1", CountHeaderFrame(layer1, 136, 36, "Xing", 50) + frames(layer1, 136, 50), 50,
       50 * 384 / 44100.0, 124},
      // A count that claims more frames than the file holds gives the count's duration.
      {"Xing, count above the bytes", CountHeaderFrame(MpegHeader(9), 417, 36, "Xing", 1000) + CbrFrames(100), 1000,
       1000 * 1152 / 44100.0, 12},
      // With the header's byte count the rate no longer depends on the bytes at hand: a cut
      // file, or one with bytes appended, keeps it.
      {"Xing with bytes, cut", CountHeaderFrame(MpegHeader(9), 417, 36, "Xing", 1000, 1000 * 417) + CbrFrames(100),
       1000, 1000 * 1152 / 44100.0, 127},
      {"VBRI with bytes, padded",
       CountHeaderFrame(MpegHeader(9), 417, 36, "VBRI", 100, 100 * 417) + CbrFrames(100) + std::string(100000, '\0'),
       100, 100 * 1152 / 44100.0, 127},
  };
  for (const Case& c : cases) {
    const TMpegInfo info = Search(c.bytes);
    ASSERT_TRUE(info.Found) << c.what;
    EXPECT_TRUE(info.IsVBR) << c.what;
    EXPECT_EQ(info.Frames, c.frames) << c.what;
    EXPECT_DOUBLE_EQ(info.Duration, c.duration) << c.what;
    EXPECT_EQ(info.BitRate, c.bitRate) << c.what;
  }
}

TEST(MpegInfo, XingWithoutFrameCount) {
  // Mono MPEG-1 puts it at offset 21; without the flag the frame count is 0 and the first
  // header's rate is taken.
  std::string mono = MpegHeader(9, 3);
  mono.resize(21, '\0');
  mono += "Xing" + std::string(8, '\0');
  mono.resize(417, '\0');
  const TMpegInfo cbr = Search(mono + CbrFrames(10, 3));
  ASSERT_TRUE(cbr.Found);
  EXPECT_FALSE(cbr.IsVBR);
  EXPECT_EQ(cbr.BitRate, 128);
  EXPECT_EQ(cbr.GetChannelCount(), 1);
  EXPECT_EQ(cbr.GetChannels(), aicMono);
}

TEST(MpegInfo, SearchNeedsThreeFramesInARow) {
  // A header followed by garbage where its next frame should be is passed over.
  const std::string fake = MpegHeader(9) + std::string(100, 'x');
  const TMpegInfo info = Search(fake + CbrFrames(3));
  ASSERT_TRUE(info.Found);
  EXPECT_EQ(info.FramePosition, static_cast<std::int64_t>(fake.size()));

  std::string badRate;
  for (int i = 0; i < 5; ++i) badRate += MpegFrame(MpegHeader(9, 0, 0, 3), 417);
  std::int32_t code = 0;
  EXPECT_FALSE(Search(badRate, 0, &code).Found);
  EXPECT_EQ(code, kMpegNoFrame);

  // A header whose next header is of another version, layer or rate, or whose third sync
  // is, is no frame of the stream: an MPEG-2 header 288 bytes before MPEG-1 frames.
  const std::string lone = MpegFrame(MpegHeader(8, 0, 0, 2, 0xF3), 288);
  const TMpegInfo after = Search(lone + CbrFrames(3));
  EXPECT_EQ(after.FramePosition, 288);
  EXPECT_EQ(after.SampleRate, 44100);
  const TMpegInfo third = Search(CbrFrames(2) + MpegFrame(MpegHeader(8, 0, 0, 0, 0xFD), 417) + std::string(500, '\0'));
  EXPECT_FALSE(third.Found);

  // Two frames only: the third sync is missing.
  EXPECT_FALSE(Search(CbrFrames(2)).Found);
  // The search starts at the stream's position.
  const std::string lead = CbrFrames(3) + std::string(50, '\0') + CbrFrames(3);
  EXPECT_EQ(Search(lead, 10).FramePosition, 3 * 417 + 50);
  EXPECT_EQ(Search("").FramePosition, -1);
}

TEST(MpegInfo, SearchStopsAtItsLimit) {
  const std::string inside = std::string(kMpegSearchLimit - 5000, '\0') + CbrFrames(3);
  EXPECT_TRUE(Search(inside).Found);
  const std::string beyond = std::string(kMpegSearchLimit + 10, '\0') + CbrFrames(3);
  EXPECT_FALSE(Search(beyond).Found);
  // Frames across the window's seams are found wherever they start.
  for (std::size_t lead : {65536 - 2, 65536 - 417, 65536 * 2 + 1}) {
    const TMpegInfo info = Search(std::string(lead, '\x01') + CbrFrames(3));
    EXPECT_EQ(info.FramePosition, static_cast<std::int64_t>(lead)) << lead;
  }
}

TEST(ID3v1, Fields) {
  TID3v1Tag tag;
  {
    const std::string bytes = CbrFrames(1) + test::Id3v1("Song", "Band", "Disc", "1999", "Nice", 7, 17);
    TMemoryReadStream stream(bytes);
    ASSERT_EQ(tag.ReadFromStream(stream), kTagRead);
    EXPECT_TRUE(tag.Exists);
    EXPECT_TRUE(tag.IsVersion11);
    EXPECT_EQ(tag.Track, 7);
    EXPECT_EQ(tag.GetTrackText(), "7");
    EXPECT_EQ(tag.GetGenreName(), "Rock");
    EXPECT_EQ(tag.Title, std::string("Song") + std::string(26, '\0'));
    EXPECT_EQ(tag.Year, "1999");
    EXPECT_EQ(tag.Comment.size(), 30u);
  }
  {
    const std::string bytes = test::Id3v1("T", "A", "B", "12 ", std::string(30, 'c'), 0, 200);
    TMemoryReadStream stream(bytes);
    ASSERT_EQ(tag.ReadFromStream(stream), kTagRead);
    EXPECT_FALSE(tag.IsVersion11);
    EXPECT_EQ(tag.Track, 0);
    EXPECT_EQ(tag.Year, "12");
    EXPECT_EQ(tag.Comment, std::string(30, 'c'));
    EXPECT_EQ(tag.GetGenreName(), "");
  }
  const std::string shortBytes(127, 'x'), untagged(200, 'x');
  TMemoryReadStream shortStream(shortBytes);
  EXPECT_EQ(tag.ReadFromStream(shortStream), kTagStreamEnded);
  TMemoryReadStream noTag(untagged);
  EXPECT_EQ(tag.ReadFromStream(noTag), kTagNotFound);
  EXPECT_FALSE(tag.Exists);
}

TEST(ID3v1, GenreList) {
  const auto& list = ID3v1GenreList();
  EXPECT_EQ(list[0], "Blues");
  EXPECT_EQ(list[12], "");
  EXPECT_EQ(list[17], "Rock");
  EXPECT_EQ(list[125], "Dance Hall");
}

TEST(ID3v2, GenreTexts) {
  const std::pair<const char*, const char*> cases[] = {
      {"(17)", "Rock"}, {"(12)", ""},        {"(17)Rock", "Rock"}, {"Techno", "Techno"},
      {"(RX)", "(RX)"}, {"(200)", "(200)"},  {"17", "17"},         {")(17", ")(17"},
      {"(0)", "Blues"}, {"(125)", "Dance Hall"}, {"", ""}};
  for (const auto& [text, genre] : cases) EXPECT_EQ(GenreFromID3Text(text), genre) << text;
}

struct V2Result {
  std::int32_t code;
  TID3v2Tag tag;
};

V2Result ReadV2(const std::string& bytes) {
  TMemoryReadStream stream(bytes);
  V2Result r;
  r.code = r.tag.ReadFromStream(stream);
  return r;
}

TEST(ID3v2, HeaderSizesAndFlags) {
  const std::string title = Id3v2Frame(3, "TIT2", TextData(0, "Song"));
  {
    // Version 3 extended header of size 6: the frames start 10 bytes after the tag header.
    const std::string body = test::Be32Bytes(6) + std::string(6, '\0') + title;
    const V2Result r = ReadV2(Id3v2Tag(3, body, 0x40) + CbrFrames(1));
    EXPECT_EQ(r.code, kTagRead);
    EXPECT_TRUE(r.tag.ExtendedHeader);
    EXPECT_EQ(r.tag.GetTitle(), "Song");
    EXPECT_EQ(r.tag.Size, static_cast<std::int32_t>(body.size() + 10));
  }
  {
    // Version 4 extended header counts itself; a footer adds 10 to the size.
    const std::string frame = Id3v2Frame(4, "TIT2", TextData(3, "Lied"));
    const std::string body = test::SyncsafeBytes(6) + std::string(2, '\0') + frame;
    const V2Result r = ReadV2(Id3v2Tag(4, body, 0x50) + std::string(10, '\0'));
    EXPECT_EQ(r.tag.GetTitle(), "Lied");
    EXPECT_TRUE(r.tag.Footer);
    EXPECT_EQ(r.tag.Size, static_cast<std::int32_t>(body.size() + 20));
  }
  EXPECT_EQ(ReadV2("ID4" + std::string(20, '\0')).code, kTagNotFound);
  EXPECT_EQ(ReadV2(Id3v2Tag(5, title)).code, kTagBadVersion);
  EXPECT_EQ(ReadV2("ID3\x03").code, kTagStreamEnded);
}

TEST(ID3v2, FramesChosenAndDecoded) {
  const std::string body =
      Id3v2Frame(3, "TIT2", TextData(0, "First")) + Id3v2Frame(3, "TIT2", TextData(0, "Second")) +
      Id3v2Frame(3, "TPE1", TextData(1, "\xFE\xFF" + test::Utf16Ascii("Band", true) + std::string(2, '\0'))) +
      Id3v2Frame(3, "TALB", TextData(1, "\xFF\xFE" + test::Utf16Ascii("Album", false))) +
      Id3v2Frame(3, "TCON", TextData(0, "(17)")) + Id3v2Frame(3, "TRCK", TextData(2, test::Utf16Ascii("3/12", true))) +
      Id3v2Frame(3, "TYER", TextData(0, "2001")) + Id3v2Frame(3, "TPOS", TextData(0, "1/2")) +
      Id3v2Frame(3, "TCOP", TextData(9, "dropped")) +
      Id3v2Frame(3, "COMM", TextData(0, std::string("eng") + "iTunNORM" + '\0' + "numbers")) +
      Id3v2Frame(3, "COMM", TextData(0, std::string("deu") + '\0' + " The comment ")) + std::string(64, '\0');
  const V2Result r = ReadV2(Id3v2Tag(3, body));
  EXPECT_EQ(r.code, kTagRead);
  EXPECT_EQ(r.tag.Frames.size(), 11u);
  EXPECT_EQ(r.tag.GetTitle(), "Second");
  EXPECT_EQ(r.tag.GetArtist(), "Band");
  EXPECT_EQ(r.tag.GetAlbum(), "Album");
  EXPECT_EQ(r.tag.GetGenre(), "Rock");
  EXPECT_EQ(r.tag.GetTrack(), "3/12");
  EXPECT_EQ(r.tag.GetYear(), "2001");
  EXPECT_EQ(r.tag.GetDiscNumber(), "1/2");
  EXPECT_EQ(r.tag.GetCopyright(), "");
  EXPECT_EQ(r.tag.GetComment(), "The comment");
  ASSERT_NE(r.tag.FindFrame("eng", "*"), nullptr);
  EXPECT_EQ(r.tag.FindFrame("fra", "*"), nullptr);

  // Version 2.2 ids, and the 2.4 year frame.
  const V2Result v22 = ReadV2(Id3v2Tag(2, Id3v2Frame(2, "TT2", TextData(0, "Old")) + Id3v2Frame(2, "TYE", TextData(0, "1990"))));
  EXPECT_EQ(v22.tag.GetTitle(), "Old");
  EXPECT_EQ(v22.tag.GetYear(), "1990");
  const V2Result v24 = ReadV2(Id3v2Tag(4, Id3v2Frame(4, "TYER", TextData(0, "1")) + Id3v2Frame(4, "TDRC", TextData(0, "2024-05"))));
  EXPECT_EQ(v24.tag.GetYear(), "2024-05");
}

TEST(ID3v2, UnsynchronisationUndone) {
  for (const test::UnsynchronisedTagCase& c : test::UnsynchronisedTags()) {
    const V2Result r = ReadV2(c.tag + CbrFrames(3));
    EXPECT_EQ(r.code, kTagRead) << c.what;
    EXPECT_EQ(r.tag.GetTitle(), "Caf\xC3\xA9") << c.what;
    EXPECT_EQ(r.tag.GetArtist(), "\xC3\x9Cn\xC3\xAF") << c.what;
  }
  // Without the flags, FF 00 is data: U+00FF in UTF-16 little-endian.
  const std::string y = TextData(1, std::string("\xFF\xFE\xFF\0", 4));
  EXPECT_EQ(ReadV2(Id3v2Tag(3, Id3v2Frame(3, "TIT2", y))).tag.GetTitle(), "\xC3\xBF");
  EXPECT_EQ(ReadV2(Id3v2Tag(4, Id3v2Frame(4, "TIT2", y))).tag.GetTitle(), "\xC3\xBF");
  // Compressed and encrypted frames cannot be read: their texts are empty, not garbled.
  const std::string title = TextData(0, "Plain");
  EXPECT_EQ(ReadV2(Id3v2Tag(3, Id3v2Frame(3, "TIT2", "\0\0\0\x06" + title, 0x0080))).tag.GetTitle(), "");
  EXPECT_EQ(ReadV2(Id3v2Tag(3, Id3v2Frame(3, "TIT2", "\x01" + title, 0x0040))).tag.GetTitle(), "");
  EXPECT_EQ(ReadV2(Id3v2Tag(4, Id3v2Frame(4, "TIT2", test::SyncsafeBytes(6) + title, 0x0009))).tag.GetTitle(), "");
  // An unsynchronised tag that claims more than the stream holds keeps the frames before
  // the cut.
  std::string cut = test::UnsynchronisedTags()[0].tag;
  cut.resize(cut.size() - 20);  // the padding and the end of the artist frame
  const V2Result r = ReadV2(cut);
  EXPECT_EQ(r.code, kTagStreamEnded);
  EXPECT_EQ(r.tag.GetTitle(), "Caf\xC3\xA9");
  EXPECT_EQ(r.tag.GetArtist(), "");
}

TEST(ID3v2, Latin1TextsAndTheAnsiPage) {
  // 0xE9 alone is Latin-1; a byte in 0x7F-0x9F sends the text through the system ANSI page
  // (1252 for the tests' C.UTF-8 locale).
  EXPECT_EQ(TID3v2Tag::DecodeText(0, std::span(reinterpret_cast<const std::uint8_t*>("caf\xE9"), 4)), "caf\xC3\xA9");
  EXPECT_EQ(TID3v2Tag::DecodeText(0, std::span(reinterpret_cast<const std::uint8_t*>("5 \x80"), 3)), "5 \xE2\x82\xAC");
  EXPECT_EQ(TID3v2Tag::DecodeText(1, std::span(reinterpret_cast<const std::uint8_t*>("\xFF\xFE"), 2)), "");
  EXPECT_EQ(TID3v2Tag::DecodeText(7, std::span(reinterpret_cast<const std::uint8_t*>("abc"), 3)), "");
}

TEST(ID3v2, DamagedTagsEndWithTheirCode) {
  const std::string good = Id3v2Frame(3, "TIT2", TextData(0, "Kept"));
  {
    // A frame that claims 4 GB ends at the tag's end: one byte, not the audio after it.
    const std::string huge = "TALB" + test::Be32Bytes(0xFFFFFFFF) + std::string(2, '\0') + "x";
    const V2Result r = ReadV2(Id3v2Tag(3, good + huge) + CbrFrames(3));
    EXPECT_EQ(r.code, kTagRead);
    ASSERT_EQ(r.tag.Frames.size(), 2u);
    EXPECT_EQ(r.tag.Frames[1].Data, std::vector<std::uint8_t>{'x'});
    EXPECT_EQ(r.tag.GetTitle(), "Kept");
  }
  {
    // A tag that claims more than the stream holds, with a frame that claims 4 GB: code 6,
    // nothing allocated, the frame before kept.
    std::string bytes = Id3v2Tag(3, good + "TALB" + test::Be32Bytes(0xFFFFFFFF) + std::string(2, '\0') + "x");
    bytes.replace(6, 4, test::SyncsafeBytes(0x0FFFFFFF));
    const V2Result r = ReadV2(bytes);
    EXPECT_EQ(r.code, kTagStreamEnded);
    ASSERT_EQ(r.tag.Frames.size(), 1u);
    EXPECT_EQ(r.tag.GetTitle(), "Kept");
  }
  {
    // Zero-length frames up to the tag's end.
    std::string body = good;
    for (int i = 0; i < 1000; ++i) body += Id3v2Frame(3, "TXXX", "");
    const V2Result r = ReadV2(Id3v2Tag(3, body));
    EXPECT_EQ(r.code, kTagRead);
    EXPECT_EQ(r.tag.Frames.size(), 1001u);
  }
  {
    // A tag that claims more than the stream holds, cut inside a frame header.
    std::string bytes = Id3v2Tag(3, good + "TPE1\x00");
    bytes.resize(bytes.size());
    std::string cut = bytes.substr(0, 6) + test::SyncsafeBytes(5000) + bytes.substr(10);
    const V2Result r = ReadV2(cut);
    EXPECT_EQ(r.code, kTagStreamEnded);
    EXPECT_EQ(r.tag.GetTitle(), "Kept");
  }
  {
    // Lower-case ids are garbage: reading ends there.
    const V2Result r = ReadV2(Id3v2Tag(3, good + Id3v2Frame(3, "tit2", TextData(0, "no"))));
    EXPECT_EQ(r.code, kTagRead);
    EXPECT_EQ(r.tag.Frames.size(), 1u);
  }
}

}  // namespace mpeg_audio_test
}  // namespace orv
