// The ASF header reader on objects built here: file and stream properties, content and
// extended content descriptions, the codec list, the audio front-end's copy, and
// damaged headers.
#include "fileinfo/asf.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fileinfo/audio_info.h"
#include "fileinfo/media_fixtures.h"

namespace orv {
namespace asf_test {

using test::Le32Bytes;

std::string Le16(std::uint16_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8)};
}
std::string Le64(std::uint64_t v) {
  return Le32Bytes(static_cast<std::uint32_t>(v)) + Le32Bytes(static_cast<std::uint32_t>(v >> 32));
}
std::string Guid(std::uint32_t a, std::uint16_t b, std::uint16_t c, std::uint64_t d) {
  std::string g = Le32Bytes(a) + Le16(b) + Le16(c);
  for (int i = 0; i < 8; ++i) g += static_cast<char>(d >> (56 - 8 * i));
  return g;
}
std::string Utf16(std::string_view ascii) {
  std::string out;
  for (char c : ascii) out += std::string{c, '\0'};
  return out;
}

const std::string kHeader = Guid(0x75B22630, 0x668E, 0x11CF, 0xA6D900AA0062CE6C);
const std::string kFileProperties = Guid(0x8CABDCA1, 0xA947, 0x11CF, 0x8EE400C00C205365);
const std::string kStreamProperties = Guid(0xB7DC0791, 0xA9B7, 0x11CF, 0x8EE600C00C205365);
const std::string kAudioMedia = Guid(0xF8699E40, 0x5B4D, 0x11CF, 0xA8FD00805F5C442B);
const std::string kVideoMedia = Guid(0xBC19EFC0, 0x5B4D, 0x11CF, 0xA8FD00805F5C442B);
const std::string kContent = Guid(0x75B22633, 0x668E, 0x11CF, 0xA6D900AA0062CE6C);
const std::string kExtended = Guid(0xD2D0A440, 0xE307, 0x11D2, 0x97F000A0C95EA850);

std::string Object(const std::string& guid, const std::string& body) {
  return guid + Le64(24 + body.size()) + body;
}
std::string Header(std::initializer_list<std::string> objects) {
  std::string body;
  for (const std::string& o : objects) body += o;
  return kHeader + Le64(30 + body.size()) + Le32Bytes(static_cast<std::uint32_t>(objects.size())) + "\x01\x02" + body;
}
std::string FileProperties(std::uint64_t duration, std::uint64_t preroll) {
  return Object(kFileProperties, std::string(40, '\0') + Le64(duration) + Le64(duration) + Le64(preroll) +
                                     std::string(12, '\0') + Le32Bytes(128000));
}
std::string AudioStream(std::uint16_t channels, std::uint32_t rate, std::uint32_t bytesPerSec, std::string extra = "") {
  const std::string format = Le16(0x161) + Le16(channels) + Le32Bytes(rate) + Le32Bytes(bytesPerSec) + Le16(4) +
                             Le16(16) + Le16(static_cast<std::uint16_t>(extra.size())) + extra;
  return Object(kStreamProperties, kAudioMedia + std::string(38, '\0') + format);
}
std::string Descriptor(std::string_view name, std::uint16_t type, const std::string& value) {
  const std::string n = Utf16(name) + std::string(2, '\0');
  return Le16(static_cast<std::uint16_t>(n.size())) + n + Le16(type) + Le16(static_cast<std::uint16_t>(value.size())) +
         value;
}
std::string Extended(std::initializer_list<std::string> descriptors) {
  std::string body = Le16(static_cast<std::uint16_t>(descriptors.size()));
  for (const std::string& d : descriptors) body += d;
  return Object(kExtended, body);
}
std::string Content(std::string_view title, std::string_view author) {
  const std::string t = Utf16(title), a = Utf16(author);
  return Object(kContent, Le16(static_cast<std::uint16_t>(t.size())) + Le16(static_cast<std::uint16_t>(a.size())) +
                              Le16(0) + Le16(0) + Le16(0) + t + a);
}

std::unique_ptr<TMediaInfoASF> Read(const std::string& bytes, bool* result = nullptr) {
  auto info = std::make_unique<TMediaInfoASF>();
  TMemoryReadStream stream(bytes);
  const bool ok = info->ReadFromStream(stream);
  if (result) *result = ok;
  return info;
}

TEST(Asf, StreamFactsAndTexts) {
  const std::string file =
      Header({FileProperties(1234560000, 3000), AudioStream(2, 44100, 16010), Content("A", "Author"),
              Extended({Descriptor("wm/title", 0, Utf16("B")), Descriptor("WM/TrackNumber", 3, Le32Bytes(7)),
                        Descriptor("WM/Track", 0, Utf16("3")), Descriptor("WM/AlbumTitle", 0, Utf16("Album")),
                        Descriptor("WM/Picture", 1, std::string(100, 'x'))})}) +
      std::string(100, '\0');
  bool result = false;
  auto info = Read(file, &result);
  ASSERT_TRUE(result);
  EXPECT_DOUBLE_EQ(info->Duration, 120.456);
  // A preroll longer than the play time leaves no time.
  EXPECT_EQ(Read(Header({FileProperties(10000000, 5000)}))->Duration, 0);
  EXPECT_EQ(info->AudioSampleCount, 5444410u);
  EXPECT_EQ(info->AudioBitRate, 128);
  EXPECT_EQ(info->AudioChannelMask, 3u);
  EXPECT_EQ(info->Title, "B");  // the later object wins, names in any case
  EXPECT_EQ(info->Artist, "Author");
  EXPECT_EQ(info->Album, "Album");
  EXPECT_EQ(info->Track, "7");
  EXPECT_EQ(info->MediaKind, 0);

  // Track numbers stored as text: the number before a slash, else 0; WM/Track when
  // WM/TrackNumber gives none.
  struct TrackCase {
    const char* number;
    const char* track;  // WM/Track, or null for none
    const char* expected;
  } const trackCases[] = {
      {"5/12", nullptr, "5"}, {" 5 / 12 ", nullptr, "5"}, {"12", nullptr, "12"},
      {"+3/4", nullptr, "3"}, {"x", nullptr, "0"},        {"5x", nullptr, "0"},
      {"/12", nullptr, "0"},  {"", "4/9", "4"},           {"0/9", "6", "6"},
  };
  for (const TrackCase& c : trackCases) {
    const std::string number = Descriptor("WM/TrackNumber", 0, Utf16(c.number));
    info = Read(Header({c.track ? Extended({number, Descriptor("WM/Track", 0, Utf16(c.track))}) : Extended({number})}));
    EXPECT_EQ(info->Track, c.expected) << c.number;
  }
  // Six channels with 18 bytes of codec data take the stored mask.
  info = Read(Header({AudioStream(6, 48000, 24000, Le16(16) + Le32Bytes(63) + std::string(12, '\0'))}));
  EXPECT_EQ(info->AudioChannelMask, 63u);
  // A title of 600 code units keeps 250; the next object is still read.
  const std::string longTitle = Utf16(std::string(600, 'T'));
  info =
      Read(Header({Object(kContent, Le16(1200) + Le16(0) + Le16(0) + Le16(0) + Le16(0) + longTitle),
                   Object(kStreamProperties, kVideoMedia + std::string(38, '\0') + Le32Bytes(640) + Le32Bytes(480))}));
  EXPECT_EQ(info->Title, std::string(250, 'T'));
  EXPECT_EQ(info->Width, 640);
  EXPECT_EQ(info->MediaKind, 1);

  TMemoryReadStream stream(file);
  TAudioInfo audio;
  EXPECT_TRUE(audio.ReadFromStream("/m/x.wma", stream));
  EXPECT_EQ(audio.Format, aifWMA);
  EXPECT_EQ(audio.Title, "B");
  EXPECT_EQ(audio.BitRate, 128);
  EXPECT_EQ(audio.Channels, aicStereo);
}

TEST(Asf, DamagedHeaders) {
  struct Case {
    const char* name;
    std::string bytes;
  } const cases[] = {
      {"ten bytes", kHeader.substr(0, 10)},
      {"other guid", kContent + std::string(40, '\0')},
      {"cut short", Header({FileProperties(10000000, 0)}).substr(0, 80)},
      {"size past the end", Header({kContent + Le64(~std::uint64_t{0}) + std::string(20, '\0'), FileProperties(1, 0)})},
  };
  for (const Case& c : cases) {
    bool result = true;
    auto info = Read(c.bytes, &result);
    EXPECT_FALSE(result) << c.name;
    EXPECT_EQ(info->Duration, 0) << c.name;
  }
  // An object smaller than its header ends the walk instead of being read four billion
  // times; what came before it counts.
  bool result = false;
  auto info = Read(kHeader + Le64(100) + Le32Bytes(0xFFFFFFFF) + "\x01\x02" + FileProperties(20000000, 0) + kContent +
                       Le64(0) + std::string(60, '\0'),
                   &result);
  EXPECT_TRUE(result);
  EXPECT_DOUBLE_EQ(info->Duration, 2);
}

// Strings end at their first zero unit; lengths raised past it never take in the fields
// after it: where the content description's lengths do not fit its object each text ends at
// its zero unit and the next begins there, and where a descriptor runs past its object the
// descriptors are read again with every name and text ending at its zero unit.
TEST(Asf, StringsEndAtTheirZeroUnit) {
  const std::string zero(2, '\0');
  EXPECT_EQ(Read(Header({Content(std::string("A\0j\0u\0n\0k\0", 10), "Author")}))->Title, "A");
  // The title's length raised by 6 bytes (3 units) past its zero unit.
  std::string content = Content("Title" + std::string(1, '\0'), "Author" + std::string(1, '\0'));
  const std::size_t titleLength = content.find(Utf16("Title")) - 10;
  content[titleLength] = static_cast<char>(content[titleLength] + 6);
  auto raised = Read(Header({content}));
  EXPECT_EQ(raised->Title, "Title");
  EXPECT_EQ(raised->Artist, "Author");
  // An album value 40 bytes longer than its zero unit: the genre after it is found.
  std::string album = Descriptor("WM/AlbumTitle", 0, Utf16("Album") + zero);
  album[album.size() - 14] = static_cast<char>(album[album.size() - 14] + 40);
  auto extended = Read(Header({Extended({Descriptor("WM/Title", 0, Utf16("T") + zero), album,
                                         Descriptor("WM/Genre", 0, Utf16("Jazz") + zero)})}));
  EXPECT_EQ(extended->Title, "T");
  EXPECT_EQ(extended->Album, "Album");
  EXPECT_EQ(extended->Genre, "Jazz");
  // A value with bytes after its zero unit, within its length.
  EXPECT_EQ(Read(Header({Extended({Descriptor("WM/Genre", 0, Utf16("Pop") + zero + Utf16("old"))})}))->Genre, "Pop");
}


}  // namespace asf_test
}  // namespace orv
