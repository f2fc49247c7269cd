// The Matroska reader on element trees built here: durations and frame rates, tracks and
// codec ids, tags by target, applications, the audio front-end's copy, and damaged trees.
#include "fileinfo/matroska.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "fileinfo/audio_info.h"
#include "fileinfo/media_fixtures.h"

namespace orv {
namespace matroska_test {

// An element with an ID given by its bytes and an 8-byte size field.
std::string El(std::string_view id, std::string_view data) {
  std::string out(id);
  out += '\x01';
  const std::uint64_t size = data.size();
  for (int shift = 48; shift >= 0; shift -= 8) out += static_cast<char>(size >> shift);
  return out + std::string(data);
}
// An unsigned number in as few bytes as it needs.
std::string Uint(std::string_view id, std::uint64_t value) {
  std::string bytes;
  do {
    bytes.insert(bytes.begin(), static_cast<char>(value & 0xFF));
    value >>= 8;
  } while (value != 0);
  return El(id, bytes);
}
std::string Double(std::string_view id, double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, 8);
  std::string bytes;
  for (int shift = 56; shift >= 0; shift -= 8) bytes += static_cast<char>(bits >> shift);
  return El(id, bytes);
}

const std::string kEbml = El("\x1A\x45\xDF\xA3", El("\x42\x82", "matroska"));
const char* const kSegment = "\x18\x53\x80\x67";
const char* const kInfo = "\x15\x49\xA9\x66";
const char* const kTracks = "\x16\x54\xAE\x6B";
const char* const kTags = "\x12\x54\xC3\x67";

std::string Info(std::string_view body) {
  return El(kInfo, body);
}
std::string VideoTrack(std::string_view codec, std::uint64_t width, std::uint64_t height) {
  return El("\xAE", Uint("\x83", 1) + El("\x86", codec) + El("\xE0", Uint("\xB0", width) + Uint("\xBA", height)));
}
std::string AudioTrack(std::string_view codec, double rate, std::uint64_t channels) {
  return El("\xAE", Uint("\x83", 2) + El("\x86", codec) +
                        El("\xE1", Double("\xB5", rate) + Uint("\x9F", channels) + Uint("\x62\x64", 16)));
}
std::string Tag(std::uint64_t target, std::string_view name, std::string_view value) {
  return El("\x73\x73",
            El("\x63\xC0", Uint("\x68\xCA", target)) + El("\x67\xC8", El("\x45\xA3", name) + El("\x44\x87", value)));
}
std::string Cluster(std::size_t bytes) {
  return El("\x1F\x43\xB6\x75", std::string(bytes, '\0'));
}

std::unique_ptr<TMediaInfoMatroska> Read(const std::string& bytes, bool metadata = true, bool* result = nullptr) {
  auto info = std::make_unique<TMediaInfoMatroska>();
  info->ReadMetaData = metadata;
  TMemoryReadStream stream(bytes);
  const bool ok = info->ReadFromStream(stream);
  if (result) *result = ok;
  return info;
}

TEST(Matroska, DurationFrameRateAndBitRate) {
  struct Case {
    const char* name;
    std::string info;
    double duration;
    double fps;
  } const cases[] = {
      {"scale", Uint("\x2A\xD7\xB1", 1000000) + Double("\x44\x89", 125000.0), 125, 0},
      {"default scale", Double("\x44\x89", 5000.0), 5, 0},
      {"no duration", Uint("\x2A\xD7\xB1", 1000000), 0, 0},
  };
  for (const Case& c : cases) {
    const std::string tracks = El(kTracks, El("\xAE", Uint("\x83", 1) + Uint("\x23\xE3\x83", 40000000)));
    const auto info = Read(kEbml + El(kSegment, Info(c.info) + tracks + Cluster(1000)) + std::string(16, '\0'));
    EXPECT_DOUBLE_EQ(info->Duration, c.duration) << c.name;
    EXPECT_DOUBLE_EQ(info->VideoFramesPerSecond, c.duration > 0 ? 25 : 0) << c.name;
    EXPECT_EQ(info->Bitrate, c.duration > 0 ? static_cast<int>(std::nearbyint(990 * 8 / (c.duration * 1000))) : 0)
        << c.name;
  }
  // A 10-byte extended float: 2.5, in milliseconds without a scale.
  const std::string extended = El("\x44\x89", std::string("\x40\x00\xA0\x00\x00\x00\x00\x00\x00\x00", 10));
  const auto info = Read(kEbml + El(kSegment, Info(extended)) + std::string(16, '\0'));
  EXPECT_DOUBLE_EQ(info->Duration, 2.5 / 1000);
}

TEST(Matroska, FrameRateFromTheVideoTrackOnly) {
  // Audio tracks carry a default duration too (a frame of 1024 samples at 48 kHz): only the
  // video track's gives the frame rate, whichever comes last; a file without a video track
  // or without its default duration has none.
  const auto track = [](std::uint64_t type, std::uint64_t nanoseconds) {
    return El("\xAE", Uint("\x83", type) + (nanoseconds > 0 ? Uint("\x23\xE3\x83", nanoseconds) : std::string()));
  };
  const std::string video = track(1, 40000000), audio = track(2, 21333333), bare = track(1, 0);
  struct Case {
    const char* name;
    std::string tracks;
    double fps;
  } const cases[] = {
      {"video, then audio", video + audio, 25},
      {"audio, then video", audio + video, 25},
      {"audio only", audio, 0},
      {"video without default duration", bare + audio, 0},
      {"two video tracks: the last", track(1, 20000000) + audio + video, 25},
  };
  for (const Case& c : cases) {
    const auto info =
        Read(kEbml + El(kSegment, Info(Double("\x44\x89", 2000.0)) + El(kTracks, c.tracks)) + std::string(16, '\0'));
    EXPECT_DOUBLE_EQ(info->VideoFramesPerSecond, c.fps) << c.name;
  }
}

TEST(Matroska, FormatDefaults) {
  // Writers leave out values equal to the format's defaults: an audio track's Channels (1)
  // and SamplingFrequency (8000 Hz), a tag's TargetTypeValue (50, the album).
  const std::string mono = El("\xAE", Uint("\x83", 2) + El("\x86", "A_AAC") + El("\xE1", Uint("\x62\x64", 16)));
  const std::string noAudio = El("\xAE", Uint("\x83", 2) + El("\x86", "A_AAC"));
  const std::string video = VideoTrack("V_VP9", 640, 480);
  struct Case {
    const char* name;
    std::string tracks;
    std::int32_t channels, rate;
  } const cases[] = {
      {"both left out", mono, 1, 8000},
      {"no audio element", noAudio, 1, 8000},
      {"stated", AudioTrack("A_OPUS", 48000, 2), 2, 48000},
      {"a video track after it", mono + video, 1, 8000},
      {"the last audio track", AudioTrack("A_OPUS", 48000, 6) + mono, 1, 8000},
  };
  for (const Case& c : cases) {
    const auto info = Read(kEbml + El(kSegment, El(kTracks, c.tracks)) + std::string(16, '\0'));
    EXPECT_EQ(info->AudioChannelCount, c.channels) << c.name;
    EXPECT_EQ(info->AudioSampleRate, c.rate) << c.name;
  }

  const auto untargeted = [](std::string_view name, std::string_view value, bool targets) {
    const std::string simple = El("\x67\xC8", El("\x45\xA3", name) + El("\x44\x87", value));
    return El("\x73\x73", (targets ? El("\x63\xC0", "") : std::string()) + simple);
  };
  const std::string tags = El(kTags, untargeted("TITLE", "The Album", true) + untargeted("PART_NUMBER", "2", false) +
                                         Tag(30, "TITLE", "The Song") + Tag(30, "PART_NUMBER", "7"));
  const auto info = Read(kEbml + El(kSegment, tags) + std::string(16, '\0'));
  EXPECT_EQ(info->Album, "The Album");
  EXPECT_EQ(info->DiscNumber, "2");
  EXPECT_EQ(info->Title, "The Song");
  EXPECT_EQ(info->Track, "7");
}

TEST(Matroska, NumbersBeyondTheirFields) {
  // Sizes and counts that do not fit 32 bits, and a negative sampling frequency, read as 0.
  const std::string tracks =
      El(kTracks, VideoTrack("V_VP9", 0xFFFFFFFFull, 0x100000000ull) + AudioTrack("A_OPUS", -44100, 0x80000000ull));
  const auto info = Read(kEbml + El(kSegment, tracks) + std::string(16, '\0'));
  EXPECT_EQ(info->Width, 0);
  EXPECT_EQ(info->Height, 0);
  EXPECT_EQ(info->AudioChannelCount, 0);
  EXPECT_EQ(info->AudioSampleRate, 0);

  // Durations beyond the audio facts' 32-bit field, or not a number, show as 0.
  for (const double duration : {1e300, 3e12, std::nan("")}) {
    const std::string file = kEbml + El(kSegment, Info(Double("\x44\x89", duration)) + El(kTracks, AudioTrack("A_OPUS", 48000, 2))) +
                             std::string(16, '\0');
    TMemoryReadStream stream(file);
    TAudioInfo audio;
    EXPECT_TRUE(audio.ReadFromStream("/m/x.mka", stream));
    EXPECT_EQ(audio.DurationExact, 0) << duration;
    EXPECT_EQ(audio.Duration(), 0) << duration;
    EXPECT_EQ(audio.BitRate, 0) << duration;
  }
}

TEST(Matroska, TracksCodecsAndKinds) {
  const std::string tracks =
      El(kTracks, VideoTrack(std::string("V_VP9\0\0", 7), 1920, 1080) + AudioTrack("A_OPUS", 47999.5, 6));
  auto info =
      Read(kEbml + El(kSegment, Info(Double("\x44\x89", 2000.0)) + tracks + Cluster(500)) + std::string(16, '\0'));
  EXPECT_EQ(info->VideoCodec, "V_VP9");
  EXPECT_EQ(info->AudioCodec, "A_OPUS");
  EXPECT_EQ(info->Width, 1920);
  EXPECT_EQ(info->Height, 1080);
  EXPECT_EQ(info->AudioSampleRate, 48000);
  EXPECT_EQ(info->AudioChannelCount, 6);
  EXPECT_EQ(info->AudioBitDepth, 16);
  EXPECT_EQ(info->MediaKind, 1);
  EXPECT_EQ(info->AudioBitRate, 0);
  EXPECT_EQ(info->VideoBitRate, 0);

  info = Read(
      kEbml +
      El(kSegment, Info(Double("\x44\x89", 2000.0)) + El(kTracks, AudioTrack("A_FLAC", 44100, 2)) + Cluster(1010)) +
      std::string(16, '\0'));
  EXPECT_EQ(info->MediaKind, 0);
  EXPECT_EQ(info->AudioBitRate, 4);
  EXPECT_EQ(info->Bitrate, 4);
}

TEST(Matroska, TagsAndApplications) {
  const std::string tags =
      El(kTags, Tag(50, "TITLE", "Album Name") + Tag(50, "ARTIST", "Band") + Tag(30, "TITLE", " Song ") +
                    Tag(30, "PART_NUMBER", "4") + Tag(50, "PART_NUMBER", "2") + Tag(0, "TITLE", "ignored") +
                    Tag(0, "GENRE", "Jazz") + Tag(0, "DATE_RECORDED", "1999") + Tag(0, "COMMENT", "Note") +
                    Tag(0, "COPYRIGHT", "(c)"));
  const auto apps = [](std::string_view muxing, std::string_view writing) {
    return Info(El("\x4D\x80", muxing) + El("\x57\x41", writing));
  };
  const std::string file = kEbml + El(kSegment, apps("Lavf", "Lavf") + tags) + std::string(16, '\0');
  auto info = Read(file);
  EXPECT_EQ(info->Album, "Album Name");
  EXPECT_EQ(info->Artist, "Band");
  EXPECT_EQ(info->Title, "Song");
  EXPECT_EQ(info->Track, "4");
  EXPECT_EQ(info->DiscNumber, "2");
  EXPECT_EQ(info->Genre, "Jazz");
  EXPECT_EQ(info->Year, "1999");
  EXPECT_EQ(info->Comment, "Note");
  EXPECT_EQ(info->Copyright, "(c)");
  EXPECT_EQ(info->Software, "Lavf");

  info = Read(file, false);
  EXPECT_EQ(info->Title, "");
  EXPECT_EQ(info->Artist, "");
  EXPECT_EQ(info->Software, "Lavf");

  info = Read(kEbml + El(kSegment, apps("libebml", "mkvmerge")) + std::string(16, '\0'));
  EXPECT_EQ(info->Software, "libebml mkvmerge");

  // Strings that are no UTF-8: each stray byte becomes U+FFFD, never invalid UTF-8.
  info = Read(kEbml + El(kSegment, El(kTags, Tag(0, "ARTIST", "Caf\xE9 \xC3\xA9"))) + std::string(16, '\0'));
  EXPECT_EQ(info->Artist, "Caf\xEF\xBF\xBD \xC3\xA9");

  // The audio front-end: the copyright is not taken, the title falls back to the name.
  const std::string audioFile =
      kEbml +
      El(kSegment, Info(Double("\x44\x89", 3000.0)) + El(kTracks, AudioTrack("A_VORBIS", 44100, 2)) +
                       El(kTags, Tag(0, "ARTIST", "Band") + Tag(0, "COPYRIGHT", "(c)") + Tag(30, "PART_NUMBER", "0"))) +
      std::string(16, '\0');
  TMemoryReadStream stream(audioFile);
  TAudioInfo audio;
  EXPECT_TRUE(audio.ReadFromStream("/music/Track One.mka", stream));
  EXPECT_EQ(audio.Format, aifMKA);
  EXPECT_EQ(audio.Artist, "Band");
  EXPECT_EQ(audio.Title, "Track One");
  EXPECT_EQ(audio.Copyright, "");
  EXPECT_EQ(audio.Track, "");
  EXPECT_EQ(audio.Duration(), 3);
  EXPECT_EQ(audio.SampleRate, 44100);
  EXPECT_EQ(audio.Channels, aicStereo);
  EXPECT_EQ(audio.BitDepth, 16);
}

TEST(Matroska, RecognitionAndDamagedTrees) {
  bool result = true;
  auto info = Read("RIFF" + std::string(40, '\0'), true, &result);
  EXPECT_FALSE(result);
  EXPECT_EQ(info->MediaKind, 4);
  TMediaInfoMatroska missing;
  EXPECT_FALSE(missing.ReadFromFile("/nonexistent/a.mkv"));

  // A cluster of unknown size ends the walk of its segment: later tags are not read.
  const std::string open = std::string("\x1F\x43\xB6\x75\x01\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 12) + std::string(64, '\0');
  info = Read(kEbml + El(kSegment, open + El(kTags, Tag(0, "ARTIST", "Late"))) + std::string(16, '\0'), true, &result);
  EXPECT_TRUE(result);
  EXPECT_EQ(info->Artist, "");

  // Simple tags nested hundreds deep, a text that claims far more than the file, a size
  // field of nine bytes and an ID longer than eight bytes: read without harm.
  std::string nested = El("\x45\xA3", "ARTIST") + El("\x44\x87", "Deep");
  for (int i = 0; i < 200; ++i) nested = El("\x67\xC8", nested);
  const std::string huge = std::string("\x44\x87\x01\x00\xFF\xFF\xFF\xFF\xFF\xFF", 10) + "short";
  for (const std::string& body : {nested, huge, std::string("\x42\x86\x00", 3) + std::string(20, '\x01'),
                                  std::string(1, '\0') + std::string(30, '\xFF')}) {
    info = Read(kEbml + El(kSegment, El(kTags, El("\x73\x73", body))) + std::string(16, '\0'), true, &result);
    EXPECT_TRUE(result);
  }
}

// A string ends at its zero byte (EBML strings may be padded with them): no text holds
// U+0000.
TEST(Matroska, StringsEndAtTheirZero) {
  const std::string tags = El(kTags, Tag(50, "TITLE", std::string("Album\0\0\0", 8)) +
                                         Tag(50, "ARTIST", std::string("Band\0old", 8)));
  auto info = Read(kEbml + El(kSegment, tags) + std::string(16, '\0'));
  EXPECT_EQ(info->Album, "Album");
  EXPECT_EQ(info->Artist, "Band");
}


}  // namespace matroska_test
}  // namespace orv
