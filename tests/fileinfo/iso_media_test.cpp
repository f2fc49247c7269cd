// The ISO base media reader on boxes built here: brands, headers, rotation, sample tables,
// the AAC descriptor, HEIF properties, the item list, the audio front-end's copy, and
// damaged box trees.
#include "fileinfo/iso_media.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "fileinfo/audio_info.h"
#include "fileinfo/media_fixtures.h"

namespace orv {
namespace iso_media_test {

using test::Be32Bytes;

std::string Be16Bytes(std::uint16_t v) {
  return {static_cast<char>(v >> 8), static_cast<char>(v)};
}
std::string Zeros(std::size_t n) {
  return std::string(n, '\0');
}

std::string Box(std::string_view type, std::string_view payload) {
  return Be32Bytes(static_cast<std::uint32_t>(8 + payload.size())) + std::string(type) + std::string(payload);
}
std::string Ftyp(std::string_view brand) {
  return Box("ftyp", std::string(brand) + Be32Bytes(0) + "isom");
}

// A movie header of version 0; a non-zero rotation byte stands for a quarter turn.
std::string Mvhd(std::uint32_t timescale, std::uint32_t duration, std::uint8_t rotation = 0) {
  std::string b = Zeros(68);
  b.replace(8, 4, Be32Bytes(timescale));
  b.replace(12, 4, Be32Bytes(duration));
  b[45] = static_cast<char>(rotation);
  return Box("mvhd", Zeros(4) + b);
}

std::string Tkhd(std::uint16_t width, std::uint16_t height, std::uint16_t volume = 0, std::uint8_t rotation = 0,
                 std::int16_t layer = 0) {
  std::string b = Zeros(80);
  b.replace(28, 2, Be16Bytes(static_cast<std::uint16_t>(layer)));
  b.replace(32, 2, Be16Bytes(volume));
  b.replace(72, 4, Be32Bytes(std::uint32_t{width} << 16));
  b.replace(76, 4, Be32Bytes(std::uint32_t{height} << 16));
  b[49] = static_cast<char>(rotation);
  return Box("tkhd", Zeros(4) + b);
}

std::string Stsz(std::uint32_t count) {
  return Box("stsz", Zeros(8) + Be32Bytes(count));
}

// The elementary stream descriptor of an AAC track.
std::string Esds(std::uint8_t objectType, std::uint8_t audioObjectType, std::uint8_t rateIndex,
                 std::uint8_t configuration, std::uint32_t average) {
  std::string config = {static_cast<char>((audioObjectType << 3) | (rateIndex >> 1)),
                        static_cast<char>(((rateIndex & 1) << 7) | (configuration << 3))};
  std::string decoder = std::string(1, static_cast<char>(objectType)) + Zeros(4) + Be32Bytes(average * 2) +
                        Be32Bytes(average) + "\x05" + std::string(1, static_cast<char>(config.size())) + config;
  std::string es = Zeros(3) + "\x04" + std::string(1, static_cast<char>(decoder.size())) + decoder + "\x06\x01\x02";
  return Box("esds", Zeros(4) + "\x03" + std::string(1, static_cast<char>(es.size())) + es);
}

std::string AudioEntry(std::string_view code, std::uint16_t channels, std::uint16_t rate, const std::string& esds) {
  std::string b = Zeros(28);
  b.replace(16, 2, Be16Bytes(channels));
  b.replace(24, 2, Be16Bytes(rate));
  return Box(code, b + esds);
}

std::string VisualEntry(std::string_view code, std::uint16_t width, std::uint16_t height) {
  std::string b = Zeros(78);
  b.replace(24, 2, Be16Bytes(width));
  b.replace(26, 2, Be16Bytes(height));
  b.replace(28, 2, Be16Bytes(72));
  b.replace(32, 2, Be16Bytes(72));
  b.replace(74, 2, Be16Bytes(24));
  return Box(code, b);
}

std::string Stsd(const std::string& entry) {
  return Box("stsd", Zeros(4) + Be32Bytes(1) + entry);
}

std::string Trak(const std::string& tkhd, const std::string& stbl) {
  return Box("trak", tkhd + Box("mdia", Box("minf", Box("stbl", stbl))));
}

std::string Item(std::string_view name, std::uint32_t type, std::string_view payload) {
  return Box(name, Box("data", Be32Bytes(type) + Zeros(4) + std::string(payload)));
}

std::string Udta(const std::string& items) {
  const std::string hdlr = Box("hdlr", Zeros(4) + Zeros(4) + "mdirappl" + Zeros(9));
  return Box("udta", Box("meta", Zeros(4) + hdlr + Box("ilst", items)));
}

std::unique_ptr<TMediaInfoISOBMFF> Read(const std::string& bytes, bool metadata = true, bool* result = nullptr) {
  auto info = std::make_unique<TMediaInfoISOBMFF>();
  info->ReadMetaData = metadata;
  TMemoryReadStream stream(bytes);
  const bool ok = info->ReadFromStream(stream);
  if (result) *result = ok;
  return info;
}

TEST(IsoMedia, BrandsAndRecognition) {
  struct Case {
    const char* brand;
    std::int32_t kind;
  } const cases[] = {{"qt  ", 1}, {"msf1", 2}, {"mp42", 1}, {"mif1", 2}, {"heic", 2}, {"dash", 0}, {"crx ", 2},
                     {"avif", 2}, {"avc1", 1}, {"M4V ", 1}, {"M4A ", 0}, {"DIVX", 1}, {"isom", 1}, {"iso6", 1},
                     {"mp41", 1}, {"M4AX", 0}, {"3gp5", 1}, {"3G2A", 1}, {"qtxx", 1}, {"M4B ", 4}, {"Isom", 4}};
  for (const Case& c : cases) {
    bool result = false;
    // Fewer than 24 bytes follow the file-type box: the brand is read, nothing else.
    auto info = Read(Ftyp(c.brand) + Zeros(10), true, &result);
    EXPECT_TRUE(result) << c.brand;
    EXPECT_EQ(info->MajorBrand, c.brand);
    EXPECT_EQ(info->MediaKind, c.kind) << c.brand;
  }
  bool result = true;
  auto other = Read(Box("moov", Zeros(40)), true, &result);
  EXPECT_FALSE(result);
  EXPECT_EQ(other->MajorBrand, "");
  TMediaInfoISOBMFF missing;
  EXPECT_FALSE(missing.ReadFromFile("/nonexistent/a.mp4"));
}

TEST(IsoMedia, MovieDurationRotationAndPictureTracks) {
  // Two picture tracks: the larger one counts, its sample count gives the frame rate.
  const std::string moov =
      Box("moov", Mvhd(1000, 61500) + Trak(Tkhd(1280, 720), Stsz(1230)) + Trak(Tkhd(640, 360), Stsz(99)));
  auto info = Read(Ftyp("isom") + moov + Box("mdat", Zeros(61500)));
  EXPECT_DOUBLE_EQ(info->Duration, 61.5);
  EXPECT_EQ(info->Width, 1280);
  EXPECT_EQ(info->Height, 720);
  EXPECT_EQ(info->VideoSampleCount, 1230u);
  EXPECT_DOUBLE_EQ(info->VideoFramesPerSecond, 20);
  EXPECT_EQ(info->MediaDataSize, 61500u);
  EXPECT_EQ(info->Bitrate, 8);  // 61500 bytes in 61.5 s
  EXPECT_EQ(info->MediaKind, 1);
  EXPECT_FALSE(info->Rotated);

  // A quarter turn in the track matrix exchanges width and height.
  info = Read(Ftyp("mp42") + Box("moov", Mvhd(600, 1200) + Trak(Tkhd(1920, 1080, 0, 0x01), Zeros(0))));
  EXPECT_TRUE(info->Rotated);
  EXPECT_EQ(info->Width, 1080);
  EXPECT_EQ(info->Height, 1920);

  // Version 1 header with a 64-bit duration.
  std::string v1 = Zeros(80);
  v1.replace(16, 4, Be32Bytes(48000));
  v1.replace(20, 8, Be32Bytes(1) + Be32Bytes(0));
  info = Read(Ftyp("isom") + Box("moov", Box("mvhd", "\x01" + Zeros(3) + v1)) + Zeros(24));
  EXPECT_DOUBLE_EQ(info->Duration, 4294967296.0 / 48000);
}

TEST(IsoMedia, AudioDescriptorAndCodecNames) {
  const auto audio = [](const std::string& entry) {
    return Ftyp("M4A ") + Box("moov", Mvhd(44100, 441000) + Trak(Tkhd(0, 0, 0x100), Stsd(entry))) +
           Box("mdat", Zeros(100));
  };
  auto info = Read(audio(AudioEntry("mp4a", 1, 22050, Esds(64, 2, 4, 2, 128000))));
  EXPECT_EQ(info->AudioCodec, "MPEG-4 Audio AAC LC (mp4a)");
  EXPECT_EQ(info->AudioSampleRate, 44100);
  EXPECT_EQ(info->AudioChannelCount, 2);
  EXPECT_EQ(info->AudioChannelMask, 3u);
  EXPECT_EQ(info->AudioBitRate, 128);
  EXPECT_TRUE(info->HasAudio);

  info = Read(audio(AudioEntry("mp4a", 2, 48000, Esds(107, 0, 15, 0, 0))));
  EXPECT_EQ(info->AudioCodec, "MPEG-1 Audio (MP3/MP2/MP1/mp4a)");
  EXPECT_EQ(info->AudioSampleRate, 48000);  // index 15 leaves the entry's rate
  EXPECT_EQ(info->AudioChannelCount, 2);
  EXPECT_EQ(info->AudioBitRate, 0 + info->Bitrate);  // no rate in the descriptor: the overall one

  info = Read(audio(AudioEntry("alac", 2, 44100, "")));
  EXPECT_EQ(info->AudioCodec, "Apple Lossless (alac)");
  info = Read(audio(AudioEntry("sowt", 2, 44100, "")));
  EXPECT_EQ(info->AudioCodec, "sowt");
  // Channel configuration 7: eight channels.
  info = Read(audio(AudioEntry("mp4a", 2, 48000, Esds(64, 5, 3, 7, 0))));
  EXPECT_EQ(info->AudioCodec, "MPEG-4 Audio SBR/HE-AAC (mp4a)");
  EXPECT_EQ(info->AudioChannelCount, 8);
  EXPECT_EQ(info->AudioChannelMask, 3145791u);

  // A track whose header decides nothing becomes audio through an "mp4a" entry.
  info = Read(Ftyp("isom") +
              Box("moov", Mvhd(1000, 2000) + Trak(Tkhd(0, 0, 0), Stsd(AudioEntry("mp4a", 1, 8000, "")))) + Zeros(24));
  EXPECT_TRUE(info->HasAudio);
  EXPECT_EQ(info->AudioCodec, "MPEG-4 Audio (mp4a)");
  EXPECT_EQ(info->MediaKind, 0);  // a video brand with only sound

  info = Read(Ftyp("mp42") +
              Box("moov", Mvhd(1000, 2000) + Trak(Tkhd(640, 480), Stsd(VisualEntry("avc1", 640, 480)) + Stsz(50))) +
              Zeros(24));
  EXPECT_EQ(info->VideoCodec, "H.264/MPEG-4 AVC (avc1)");
  EXPECT_EQ(info->ColorDepth, 24);
  EXPECT_EQ(info->ResolutionX, 72);
  EXPECT_DOUBLE_EQ(info->VideoFramesPerSecond, 25);
}

// A track of the id with its media header (time scale and duration).
std::string MediaTrak(std::uint32_t id, std::string tkhd, std::uint32_t timescale, std::uint32_t duration,
                      const std::string& stbl) {
  tkhd.replace(20, 4, Be32Bytes(id));
  const std::string mdhd = Box("mdhd", Zeros(12) + Be32Bytes(timescale) + Be32Bytes(duration) + Zeros(4));
  return Box("trak", tkhd + Box("mdia", mdhd + Box("minf", Box("stbl", stbl))));
}

// Track run: flags, sample count, then the per-sample records.
std::string Trun(std::uint32_t flags, std::uint32_t count, const std::string& records) {
  return Box("trun", Be32Bytes(flags) + Be32Bytes(count) + records);
}
// Track fragment of a track: its header (a default sample duration when given) and runs.
std::string Traf(std::uint32_t id, std::uint32_t defaultDuration, const std::string& runs) {
  const std::string tfhd = defaultDuration > 0
                               ? Box("tfhd", Be32Bytes(0x8) + Be32Bytes(id) + Be32Bytes(defaultDuration))
                               : Box("tfhd", Be32Bytes(0) + Be32Bytes(id));
  return Box("traf", tfhd + runs);
}

TEST(IsoMedia, FragmentedMovies) {
  // The movie header says nothing; four fragments of 25 pictures of 512 ticks at 12,800 a
  // second (the movie extends box's default) and 43 sound samples of 1024 at 44.1 kHz
  // (durations in the run, or the fragment's default).
  const std::string video = MediaTrak(1, Tkhd(320, 240), 12800, 0, Stsd(VisualEntry("avc1", 320, 240)) + Stsz(0));
  const std::string sound =
      MediaTrak(2, Tkhd(0, 0, 0x100), 44100, 0, Stsd(AudioEntry("mp4a", 1, 44100, Esds(64, 2, 4, 1, 0))) + Stsz(0));
  const auto trex = [](std::uint32_t id, std::uint32_t duration) {
    return Box("trex", Zeros(4) + Be32Bytes(id) + Be32Bytes(1) + Be32Bytes(duration) + Zeros(8));
  };
  std::string durations;
  for (int i = 0; i < 43; ++i) durations += Be32Bytes(1024) + Be32Bytes(100);
  std::string fragments;
  for (int k = 0; k < 4; ++k) {
    const std::string audioRun =
        k % 2 ? Traf(2, 1024, Trun(0x200, 43, std::string(43 * 4, '\0'))) : Traf(2, 0, Trun(0x300, 43, durations));
    fragments += Box("moof", Box("mfhd", Zeros(8)) + Traf(1, 0, Trun(0x205, 25, Zeros(8) + Zeros(25 * 4))) + audioRun) +
                 Box("mdat", Zeros(1000));
  }
  const auto movie = [&](const std::string& mvex) {
    return Ftyp("isom") + Box("moov", Mvhd(1000, 0) + video + sound + Box("mvex", mvex)) + fragments;
  };
  auto info = Read(movie(trex(1, 512) + trex(2, 0)));
  EXPECT_DOUBLE_EQ(info->Duration, 4);  // the longer track: 100 x 512 / 12800 against 172 x 1024 / 44100
  EXPECT_EQ(info->VideoSampleCount, 100u);
  EXPECT_DOUBLE_EQ(info->VideoFramesPerSecond, 25);
  EXPECT_EQ(info->MediaDataSize, 4000u);
  EXPECT_EQ(info->Bitrate, 8);
  EXPECT_EQ(info->MediaKind, 1);

  // The movie extends header gives the whole duration when it is there.
  info = Read(movie(Box("mehd", Zeros(4) + Be32Bytes(4500)) + trex(1, 512)));
  EXPECT_DOUBLE_EQ(info->Duration, 4.5);
  EXPECT_DOUBLE_EQ(info->VideoFramesPerSecond, 25);

  // A run that claims more samples than its box holds counts the records there; runs of
  // tracks the movie does not have count nowhere.
  const std::string odd =
      Box("moof", Traf(1, 512, Trun(0x200, 0xFFFFFFFF, Zeros(40))) + Traf(9, 512, Trun(0, 1000, "")));
  info = Read(Ftyp("isom") + Box("moov", Mvhd(1000, 0) + video + Box("mvex", trex(1, 512))) + odd + Zeros(24));
  EXPECT_EQ(info->VideoSampleCount, 10u);
  EXPECT_DOUBLE_EQ(info->Duration, 10 * 512 / 12800.0);

  // The audio front-end.
  const std::string file = movie(trex(1, 512));
  TMemoryReadStream stream(file);
  TAudioInfo audio;
  EXPECT_TRUE(audio.ReadFromStream("/m/x.mp4", stream));
  EXPECT_DOUBLE_EQ(audio.DurationExact, 4);
  EXPECT_EQ(audio.BitRate, 8);
}

TEST(IsoMedia, SampleEntriesOfOtherCodecs) {
  const auto audio = [](const std::string& entry, std::uint32_t timescale = 1000) {
    return Ftyp("M4A ") +
           Box("moov", Mvhd(1000, 2000) + MediaTrak(1, Tkhd(0, 0, 0x100), timescale, 2000, Stsd(entry))) +
           Box("mdat", Zeros(100));
  };
  // Apple Lossless above 65535 Hz: the 16.16 field holds 0; the codec's box, else the
  // track's time scale, gives the rate.
  const std::string alacConfig = Zeros(4) + Be32Bytes(4096) + std::string("\x00\x10\x28\x0A\x0E\x02", 6) + Zeros(10);
  struct RateCase {
    const char* name;
    std::string file;
    std::int32_t rate;
  } const rates[] = {
      {"alac box", audio(AudioEntry("alac", 2, 0, Box("alac", alacConfig + Be32Bytes(192000))), 192000), 192000},
      {"alac box, other scale", audio(AudioEntry("alac", 2, 0, Box("alac", alacConfig + Be32Bytes(96000)))), 96000},
      {"time scale", audio(AudioEntry("alac", 2, 0, ""), 96000), 96000},
      {"the field", audio(AudioEntry("alac", 2, 48000, Box("alac", alacConfig + Be32Bytes(48000))), 48000), 48000},
      {"descriptor wins", audio(AudioEntry("mp4a", 2, 0, Esds(64, 2, 3, 2, 0)), 22050), 48000},
  };
  for (const RateCase& c : rates) EXPECT_EQ(Read(c.file)->AudioSampleRate, c.rate) << c.name;

  // QuickTime sound entry of version 2: the rate as a 64-bit float, the channels as a count.
  std::string v2 = Zeros(28);
  v2.replace(8, 2, Be16Bytes(2));
  v2.replace(16, 2, Be16Bytes(3));
  v2.replace(24, 4, Be32Bytes(0x10000));
  double rate = 96000;
  std::uint64_t bits = 0;
  std::memcpy(&bits, &rate, 8);
  v2 += Be32Bytes(72) + Be32Bytes(static_cast<std::uint32_t>(bits >> 32)) +
        Be32Bytes(static_cast<std::uint32_t>(bits)) + Be32Bytes(6) + Be32Bytes(0x7F000000) + Be32Bytes(24) + Zeros(12);
  auto info = Read(audio(Box("lpcm", v2)));
  EXPECT_EQ(info->AudioSampleRate, 96000);
  EXPECT_EQ(info->AudioChannelCount, 6);

  // AC-3 and E-AC-3: the layout is in their boxes (the entry's field says 2).
  struct LayoutCase {
    const char* name;
    std::string entry;
    std::int32_t channels;
    std::uint32_t mask;
  } const layouts[] = {
      {"AC-3 5.1", AudioEntry("ac-3", 2, 48000, Box("dac3", "\x10\x3D\xE0")), 6, 0x60F},
      {"AC-3 2.0", AudioEntry("ac-3", 2, 48000, Box("dac3", "\x10\x11\x40")), 2, 0x3},
      {"AC-3 1/0", AudioEntry("ac-3", 2, 48000, Box("dac3", "\x10\x08\x40")), 1, 0x4},
      {"E-AC-3 5.1", AudioEntry("ec-3", 2, 48000, Box("dec3", std::string("\x0E\x00\x20\x0F\x00", 5))), 6, 0x60F},
      {"E-AC-3 7.1", AudioEntry("ec-3", 2, 48000, Box("dec3", std::string("\x0E\x00\x20\x0F\x02\x02", 6))), 8, 0x63F},
      {"E-AC-3 cut short", AudioEntry("ec-3", 2, 48000, Box("dec3", std::string("\x0E\x00\x20\x0F\x02", 5))), 2, 0},
  };
  for (const LayoutCase& c : layouts) {
    info = Read(audio(c.entry, 48000));
    EXPECT_EQ(info->AudioChannelCount, c.channels) << c.name;
    EXPECT_EQ(info->AudioChannelMask, c.mask) << c.name;
  }
}

TEST(IsoMedia, HeifProperties) {
  const std::string pixi = Box("pixi", Zeros(4) + "\x03\x08\x08\x08");
  const std::string ipco = Box("ipco", Box("ispe", Zeros(4) + Be32Bytes(4032) + Be32Bytes(3024)) +
                                           Box("ispe", Zeros(4) + Be32Bytes(512) + Be32Bytes(384)) + pixi);
  const std::string meta = Box("meta", Zeros(4) + Box("hdlr", Zeros(24)) + Box("iprp", ipco));
  auto info = Read(Ftyp("heic") + meta + Box("mdat", Zeros(64)));
  EXPECT_EQ(info->Width, 4032);
  EXPECT_EQ(info->Height, 3024);
  EXPECT_EQ(info->ImageCount, 2);
  EXPECT_EQ(info->ColorDepth, 24);
  EXPECT_EQ(info->MediaKind, 2);
}

TEST(IsoMedia, HeifPrimaryItemExtents) {
  // A grid picture of 70 x 50 made of one 70 x 64 tile: the item properties give the
  // primary item (2) its own extents box (property 3). Every extents box counts as an image.
  const std::string tile = Box("ispe", Zeros(4) + Be32Bytes(70) + Be32Bytes(64));
  const std::string grid = Box("ispe", Zeros(4) + Be32Bytes(70) + Be32Bytes(50));
  const std::string ipco =
      Box("ipco", Box("hvcC", Zeros(23)) + tile + grid + Box("pixi", Zeros(4) + "\x03\x08\x08\x08"));
  const auto heif = [&](const std::string& pitm, const std::string& ipma) {
    return Ftyp("heic") + Box("meta", Zeros(4) + Box("hdlr", Zeros(24)) + pitm + Box("iprp", ipco + ipma)) +
           Box("mdat", Zeros(64));
  };
  // Version 0: 16-bit item ids, one-byte associations (the top bit: essential).
  const std::string pitm0 = Box("pitm", Zeros(4) + std::string("\x00\x02", 2));
  const std::string ipma0 = Box("ipma", Zeros(4) + Be32Bytes(2) + std::string("\x00\x01\x02\x81\x02", 5) +
                                            std::string("\x00\x02\x02\x03\x84", 5));
  // Version 1 with flag 1: 32-bit ids, two-byte associations; the primary item first.
  const std::string pitm1 = Box("pitm", std::string("\x01\0\0\0", 4) + Be32Bytes(7));
  const std::string ipma1 =
      Box("ipma", std::string("\x01\0\0\x01", 4) + Be32Bytes(2) + Be32Bytes(7) + std::string("\x01\x80\x03", 3) +
                      Be32Bytes(1) + std::string("\x01\x00\x02", 3));
  const struct {
    const char* what;
    std::string bytes;
    std::int32_t width, height;
  } cases[] = {
      {"version 0", heif(pitm0, ipma0), 70, 50},
      {"version 1", heif(pitm1, ipma1), 70, 50},
      {"associations before the primary item",
       Ftyp("heic") + Box("meta", Zeros(4) + Box("iprp", ipco + ipma0) + pitm0) + Box("mdat", Zeros(64)), 70, 50},
      // Without the item properties, or for an item they do not name: the largest extents.
      {"no associations", heif(pitm0, ""), 70, 64},
      {"no primary item", heif("", ipma0), 70, 64},
      {"another primary item", heif(Box("pitm", Zeros(4) + std::string("\x00\x09", 2)), ipma0), 70, 64},
      {"association cut short", heif(pitm0, Box("ipma", Zeros(4) + Be32Bytes(2) + std::string("\x00\x02\x05\x03", 4))),
       70, 64},
  };
  for (const auto& c : cases) {
    auto info = Read(c.bytes);
    EXPECT_EQ(info->Width, c.width) << c.what;
    EXPECT_EQ(info->Height, c.height) << c.what;
    EXPECT_EQ(info->ImageCount, 2) << c.what;
    EXPECT_EQ(info->ColorDepth, 24) << c.what;
  }
}

TEST(IsoMedia, HeifPrimaryItemDepth) {
  // A picture (item 1) of three 12-bit channels with an alpha plane (item 2) of one: the
  // depth is the primary item's, wherever the alpha plane's pixel information stands.
  const std::string extents = Box("ispe", Zeros(4) + Be32Bytes(64) + Be32Bytes(48));
  const std::string colour = Box("pixi", Zeros(4) + "\x03\x0C\x0C\x0C"), alpha = Box("pixi", Zeros(4) + "\x01\x0C");
  const auto heif = [&](const std::string& properties, std::string_view item1, std::string_view item2,
                        std::uint8_t primary) {
    // Each item: its id, the count of associations, then one byte each (0x80: essential).
    const std::string ipma = Box("ipma", Zeros(4) + Be32Bytes(2) + std::string("\x00\x01", 2) + std::string(item1) +
                                             std::string("\x00\x02", 2) + std::string(item2));
    const std::string pitm =
        primary == 0 ? "" : Box("pitm", Zeros(4) + std::string(1, '\0') + static_cast<char>(primary));
    return Ftyp("avif") +
           Box("meta", Zeros(4) + Box("hdlr", Zeros(24)) + pitm + Box("iprp", Box("ipco", properties) + ipma)) +
           Box("mdat", Zeros(64));
  };
  const struct {
    const char* what;
    std::string bytes;
    std::int32_t depth;
  } cases[] = {
      {"alpha last", heif(extents + colour + alpha, "\x02\x81\x02", "\x02\x81\x03", 1), 36},
      {"alpha first", heif(extents + alpha + colour, "\x02\x81\x03", "\x02\x81\x02", 1), 36},
      {"alpha primary", heif(extents + colour + alpha, "\x02\x81\x02", "\x02\x81\x03", 2), 12},
      // Without an association to follow: the last pixel information, as before.
      {"no primary item", heif(extents + alpha + colour, "\x02\x81\x03", "\x02\x81\x02", 0), 36},
      {"primary without pixel information", heif(extents + colour + alpha, "\x01\x81", "\x02\x81\x03", 1), 12},
  };
  for (const auto& c : cases) {
    auto info = Read(c.bytes);
    EXPECT_EQ(info->ColorDepth, c.depth) << c.what;
    EXPECT_EQ(info->Width, 64) << c.what;
  }
}

TEST(IsoMedia, ItemListTexts) {
  const std::string items = Item("\xA9nam", 1, "Title") +
                            Item(
                                "\xA9"
                                "ART",
                                1, "Artist") +
                            Item(
                                "\xA9"
                                "alb",
                                1, "Album") +
                            Item(
                                "\xA9"
                                "day",
                                1, "2001") +
                            Item("\xA9too", 1, "Encoder") + Item("cprt", 1, "(c)") + Item("desc", 1, "About") +
                            Item("trkn", 0, Zeros(2) + Be16Bytes(3) + Be16Bytes(0) + Zeros(2)) +
                            Item("disk", 0, Zeros(2) + Be16Bytes(1) + Be16Bytes(2)) + Item("gnre", 0, Be16Bytes(18)) +
                            Item("xxxx", 1, "ignored");
  const std::string file = Ftyp("M4A ") + Box("moov", Mvhd(1000, 1000) + Udta(items)) + Zeros(24);
  auto info = Read(file);
  EXPECT_EQ(info->Title, "Title");
  EXPECT_EQ(info->Artist, "Artist");
  EXPECT_EQ(info->Album, "Album");
  EXPECT_EQ(info->Year, "2001");
  EXPECT_EQ(info->Software, "Encoder");
  EXPECT_EQ(info->Copyright, "(c)");
  EXPECT_EQ(info->Description, "About");
  EXPECT_EQ(info->Track, "3");
  EXPECT_EQ(info->DiscNumber, "1/2");
  EXPECT_EQ(info->Genre, "Rock");

  for (auto [code, genre] :
       {std::pair{0, ""}, {81, ""}, {13, "Other"}, {1, "Blues"}, {68, "Psychadelic"}, {80, "Hard Rock"}}) {
    info = Read(Ftyp("M4A ") + Box("moov", Udta(Item("gnre", 0, Be16Bytes(static_cast<std::uint16_t>(code))))) +
                Zeros(24));
    EXPECT_EQ(info->Genre, genre) << code;
  }

  info = Read(file, false);
  EXPECT_EQ(info->Title, "");
  EXPECT_EQ(info->Track, "");
  EXPECT_DOUBLE_EQ(info->Duration, 1);

  // UTF-8 by its type: a stray byte becomes U+FFFD, never invalid UTF-8.
  info = Read(Ftyp("M4A ") + Box("moov", Udta(Item("\xA9nam", 1, "Caf\xE9 \xC3\xA9"))) + Zeros(24));
  EXPECT_EQ(info->Title, "Caf\xEF\xBF\xBD \xC3\xA9");

  // An item of size 0 ends the list instead of being read again and again.
  info = Read(Ftyp("M4A ") + Box("moov", Udta(Item("\xA9nam", 1, "A") + Zeros(40))) + Zeros(24));
  EXPECT_EQ(info->Title, "A");
}

TEST(IsoMedia, AudioFrontEndCopiesTheFacts) {
  const std::string items = Item("\xA9nam", 1, " Song ") +
                            Item(
                                "\xA9"
                                "ART",
                                1, "Band") +
                            Item("cprt", 1, "Me") + Item("trkn", 0, Zeros(2) + Be16Bytes(0) + Be16Bytes(0));
  const std::string file =
      Ftyp("M4A ") +
      Box("moov", Mvhd(1000, 2000) +
                      Trak(Tkhd(0, 0, 0x100), Stsd(AudioEntry("mp4a", 2, 44100, Esds(64, 2, 4, 2, 96000)))) +
                      Udta(items)) +
      Box("mdat", Zeros(32000));
  TMemoryReadStream stream(file);
  TAudioInfo info;
  EXPECT_TRUE(info.ReadFromStream("/music/x.m4a", stream));
  EXPECT_EQ(info.Format, aifM4A);
  EXPECT_EQ(info.Title, "Song");
  EXPECT_EQ(info.Artist, "Band");
  EXPECT_EQ(info.Copyright, "Me");
  EXPECT_EQ(info.Track, "");
  EXPECT_EQ(info.BitRate, 128);  // the overall rate, not the descriptor's 96
  EXPECT_EQ(info.SampleRate, 44100);
  EXPECT_EQ(info.Channels, aicStereo);
  EXPECT_EQ(info.ChannelMask, 3u);
  EXPECT_EQ(info.Duration(), 2);

  // Found by its first bytes under another name; without a title the name gives it.
  const std::string bareBytes = Ftyp("M4A ") + Box("moov", Mvhd(1000, 3000)) + Zeros(24);
  TMemoryReadStream bare(bareBytes);
  EXPECT_TRUE(info.ReadFromStream("/music/Some Song.bin", bare));
  EXPECT_EQ(info.Format, aifM4A);
  EXPECT_EQ(info.Title, "Some Song");
  EXPECT_EQ(info.Duration(), 3);

  const std::string junkBytes(64, 'x');
  TMemoryReadStream junk(junkBytes);
  EXPECT_FALSE(info.ReadFromStream("/music/A - B.m4a", junk));
  EXPECT_EQ(info.Artist, "A");
  EXPECT_EQ(info.Title, "B");
}

TEST(IsoMedia, DamagedBoxTreesEndTheWalk) {
  const std::string tail = Box("moov", Mvhd(1000, 5000)) + Zeros(24);
  struct Case {
    const char* name;
    std::string bytes;
    double duration;
  } const cases[] = {
      // A 64-bit size that would point backwards or past the end: the walk stops there.
      {"huge largesize", Ftyp("isom") + Be32Bytes(1) + "free" + "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xF0" + tail, 0},
      {"largesize 0", Ftyp("isom") + Be32Bytes(1) + "free" + Zeros(8) + tail, 0},
      {"size 0 runs to the end", Ftyp("isom") + Box("moov", Zeros(0)).replace(0, 4, Be32Bytes(0)) + tail, 0},
      {"size below the header", Ftyp("isom") + Be32Bytes(4) + "free" + tail, 0},
      // A child walk ends at its parent's end: the header after the empty moov is not its child.
      {"bounded by parent", Ftyp("isom") + Box("moov", "") + Mvhd(1000, 7000) + Zeros(24), 0},
      {"well formed", Ftyp("isom") + tail, 5},
  };
  for (const Case& c : cases) {
    bool result = false;
    const auto info = Read(c.bytes, true, &result);
    EXPECT_TRUE(result) << c.name;
    EXPECT_DOUBLE_EQ(info->Duration, c.duration) << c.name;
  }

  // Media data that claims more than the file holds counts the bytes that are there.
  const auto data = Read(Ftyp("isom") + Box("moov", Mvhd(1000, 5000)) + Be32Bytes(0xFFFFFF00) + "mdat" + Zeros(5000));
  EXPECT_EQ(data->MediaDataSize, 5000u);
  EXPECT_EQ(data->Bitrate, 8);

  // A descriptor that claims more than the file holds is not read into memory.
  std::string esds = Esds(64, 2, 4, 2, 128000);
  esds.replace(0, 4, Be32Bytes(0x7FFFFFF0));
  const auto big =
      Read(Ftyp("M4A ") + Box("moov", Trak(Tkhd(0, 0, 0x100), Stsd(AudioEntry("mp4a", 2, 8000, esds)))) + Zeros(24));
  EXPECT_EQ(big->AudioSampleRate, 8000);
  EXPECT_EQ(big->AudioCodec, "MPEG-4 Audio (mp4a)");

  // Boxes nested far deeper than any path of interest.
  std::string deep = Zeros(24);
  for (int i = 0; i < 200; ++i) deep = Box("moov", deep);
  bool result = false;
  (void)Read(Ftyp("isom") + deep, true, &result);
  EXPECT_TRUE(result);
}

// A text ends at its zero byte (a writer's terminator, or bytes after it): no text holds
// U+0000; a sample entry's code with zero bytes is shown up to them.
TEST(IsoMedia, TextsEndAtTheirZero) {
  const std::string items = Item("\xA9nam", 1, std::string("Title\0junk", 10)) +
                            Item("\xA9" "ART", 1, std::string("Artist\0", 7)) + Item("desc", 1, std::string("\0x", 2));
  auto info = Read(Ftyp("M4A ") + Box("moov", Mvhd(1000, 1000) + Udta(items)) + Zeros(24));
  EXPECT_EQ(info->Title, "Title");
  EXPECT_EQ(info->Artist, "Artist");
  EXPECT_EQ(info->Description, "");
}


}  // namespace iso_media_test
}  // namespace orv
