// The RealMedia reader on chunks built here: properties, RealAudio and RealVideo streams,
// the content description, and chunk sizes that would not move the walk on.
#include "fileinfo/realmedia.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "fileinfo/media_fixtures.h"

namespace orv {
namespace realmedia_test {

using test::Be32Bytes;

// High byte first. The braces build the string from two characters, so a zero byte is kept: 4
// gives 00 04.
std::string Be16(std::uint16_t v) {
  return {static_cast<char>(v >> 8), static_cast<char>(v)};
}

// The size field counts the whole chunk: 4 bytes of id, 4 of size and 2 of version, then the body.
// An empty body therefore gives 10.
std::string Chunk(std::string_view id, const std::string& body) {
  return std::string(id) + Be32Bytes(static_cast<std::uint32_t>(10 + body.size())) + Be16(0) + body;
}
const std::string kFileHeader = ".RMF" + Be32Bytes(18) + Be16(0) + Be32Bytes(0) + Be32Bytes(4);

// Offsets are within the body, after the 10 bytes that Chunk adds. The average rate is in bits per
// second and the duration in milliseconds.
std::string Prop(std::uint32_t average, std::uint32_t durationMs) {
  std::string b(40, '\0');
  b.replace(4, 4, Be32Bytes(average));
  b.replace(20, 4, Be32Bytes(durationMs));
  return Chunk("PROP", b);
}
// The fixed 30 bytes are followed by the stream name and the MIME type, each after a one-byte
// length, then the codec data after a four-byte one. The \x05 must match the length of "Audio", or
// all that follows is read from the wrong place.
std::string Mdpr(std::string_view mime, std::uint32_t average, const std::string& codecData) {
  std::string b(30, '\0');
  b.replace(6, 4, Be32Bytes(average));
  b += std::string(1, '\x05') + "Audio" + std::string(1, static_cast<char>(mime.size())) + std::string(mime);
  return Chunk("MDPR", b + Be32Bytes(static_cast<std::uint32_t>(codecData.size())) + codecData);
}
// Offsets count from after the 4-byte signature and the 2-byte version, so the rate at 42 lies at
// byte 48 of the codec data. The code has to be four characters to fill the last 4 of the 60
// bytes.
std::string RealAudio4(std::uint16_t rate, std::uint16_t depth, std::uint16_t channels, std::string_view code) {
  std::string rest(60, '\0');
  rest.replace(42, 2, Be16(rate));
  rest.replace(46, 2, Be16(depth));
  rest.replace(48, 2, Be16(channels));
  rest.replace(56, 4, std::string(code));
  return std::string("\x2E\x72\x61\xFD", 4) + Be16(4) + rest;
}
// The leading 34 is the length of the whole block, itself included, and holds only for a
// four-character code. The 0x8000 after the frame rate must not change it: 25 is expected back as
// exactly 25.
std::string RealVideo(std::string_view code, std::uint16_t width, std::uint16_t height, std::uint16_t fps) {
  return Be32Bytes(34) + "VIDO" + std::string(code) + Be16(width) + Be16(height) + Be16(24) + Be16(width) +
         Be16(height) + Be16(fps) + Be16(0x8000) + std::string(8, '\0');
}
// Four texts in a fixed order, each after a 16-bit length. The third is left empty, so "Note" has
// to be found after a text of length zero.
std::string Cont(std::string_view title, std::string_view author) {
  const auto text = [](std::string_view t) { return Be16(static_cast<std::uint16_t>(t.size())) + std::string(t); };
  return Chunk("CONT", text(title) + text(author) + text("") + text("Note"));
}

std::unique_ptr<TMediaInfoRM> Read(const std::string& bytes, bool metadata = true, bool* result = nullptr) {
  auto info = std::make_unique<TMediaInfoRM>();
  // Has to be set before the read, which decides by it whether the content description is taken.
  info->ReadMetaData = metadata;
  TMemoryReadStream stream(bytes);
  const bool ok = info->ReadFromStream(stream);
  if (result) *result = ok;
  return info;
}

TEST(RealMedia, StreamsAndTexts) {
  const std::string file = kFileHeader + Prop(300499, 95500) +
                           Mdpr("audio/x-pn-realaudio", 64000, RealAudio4(44100, 16, 2, "cook")) +
                           Mdpr("video/x-pn-realvideo", 250000, RealVideo("rv40", 640, 480, 25)) +
                           Cont("Title \xE9", "Author") + Chunk("DATA", std::string(40, '\0'));
  auto info = Read(file);
  EXPECT_DOUBLE_EQ(info->Duration, 95.5);
  // 300,499 bit/s is given in whole kbit/s.
  EXPECT_EQ(info->Bitrate, 300);
  EXPECT_EQ(info->AudioCodec, "G2/Cook Codec (cook)");
  EXPECT_EQ(info->AudioSampleRate, 44100);
  EXPECT_EQ(info->AudioBitDepth, 16);
  EXPECT_EQ(info->AudioChannelCount, 2);
  EXPECT_EQ(info->AudioBitRate, 64);
  // 44100 x 95.5 = 4,211,550: the duration comes from the PROP chunk, the rate from the audio
  // stream.
  EXPECT_EQ(info->AudioSampleCount, static_cast<std::uint32_t>(std::nearbyint(44100 * 95.5)));
  EXPECT_EQ(info->VideoCodec, "RealVideo 9 (VIDO_rv40)");
  EXPECT_EQ(info->Width, 640);
  EXPECT_DOUBLE_EQ(info->VideoFramesPerSecond, 25);
  EXPECT_EQ(info->MediaKind, 1);
  EXPECT_EQ(info->Title, "Title \xC3\xA9");
  EXPECT_EQ(info->Artist, "Author");
  EXPECT_EQ(info->Comment, "Note");

  info = Read(file, false);
  EXPECT_EQ(info->Title, "");

  info = Read(kFileHeader + Mdpr("video/x-pn-realvideo", 0, RealVideo("XYZ1", 1, 1, 1)) + std::string(10, '\0'));
  // A code without a known name is shown bare, where rv40 above got a name with the code in
  // brackets.
  EXPECT_EQ(info->VideoCodec, "VIDO_XYZ1");
  std::string v3 = RealAudio4(44100, 16, 2, "cook");
  // Only the version after the signature changes, from 4 to 3. The fields stay in place, yet none
  // of them may be read by the version 4 layout.
  v3.replace(4, 2, Be16(3));
  info = Read(kFileHeader + Mdpr("audio/x-pn-realaudio", 0, v3) + std::string(10, '\0'));
  EXPECT_EQ(info->AudioCodec, "");
  EXPECT_EQ(info->AudioSampleRate, 0);
  EXPECT_EQ(info->MediaKind, 0);
}

TEST(RealMedia, RecognitionAndChunkSizes) {
  // Starts as true, so a false below must have come from the reader.
  bool result = true;
  (void)Read(".RMF" + std::string(10, '\0'), true, &result);
  // The mark is right, but 14 bytes are fewer than the 18 of a file header.
  EXPECT_FALSE(result);
  (void)Read("RIFF" + std::string(40, '\0'), true, &result);
  EXPECT_FALSE(result);
  // A chunk of size 0 stops the walk; one past the end ends it; the result stays True.
  std::string zero = Chunk("JUNK", "");
  zero.replace(4, 4, Be32Bytes(0));
  auto info = Read(kFileHeader + zero + Prop(1000, 2000) + std::string(10, '\0'), true, &result);
  EXPECT_TRUE(result);
  // The PROP chunk behind the zero size would have given 2 seconds.
  EXPECT_EQ(info->Duration, 0);
  std::string past = Prop(1000, 2000);
  // As a signed 32-bit number this size would be -16 and lead the walk backwards.
  past.replace(4, 4, Be32Bytes(0xFFFFFFF0));
  info = Read(kFileHeader + past + Prop(9000, 9000), true, &result);
  EXPECT_TRUE(result);
  // The chunk's own fields are read before its size is used to move on, so its 2 seconds count and
  // the 9 of the next chunk are not reached.
  EXPECT_DOUBLE_EQ(info->Duration, 2);
}

// Texts and codes end at their zero byte: no text holds U+0000.
TEST(RealMedia, TextsEndAtTheirZero) {
  // The explicit lengths keep the zero bytes in the strings; a plain literal would end at the
  // first one. "Title\0old" is 5 + 1 + 3 = 9 bytes, and the length stored in the chunk counts them
  // all.
  auto info = Read(kFileHeader + Mdpr("video/x-pn-realvideo", 0, RealVideo(std::string("XY\0\0", 4), 1, 1, 1)) +
                   Cont(std::string("Title\0old", 9), std::string("\0", 1)) + Chunk("DATA", std::string(40, '\0')));
  EXPECT_EQ(info->Title, "Title");
  EXPECT_EQ(info->Artist, "");
  EXPECT_EQ(info->VideoCodec, "VIDO_XY");
}


}  // namespace realmedia_test
}  // namespace orv
