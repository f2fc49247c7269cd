// The audio and video readers against ffprobe, mediainfo and exiftool on files that lame,
// sox and ffmpeg make here: MP3 files timed by their frame counts, MP4 variants (fragmented
// movies, Apple Lossless at high rates, AC-3 and E-AC-3 layouts), unsynchronised ID3v2
// tags, ASF track numbers as text, and data sizes that reach past a file's end. Each table
// makes its files and runs each reference tool in one command; a table is skipped when a
// tool is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fileinfo/audio_info.h"
#include "fileinfo/iso_media.h"
#include "fileinfo/lossless.h"
#include "fileinfo/media_fixtures.h"
#include "fileinfo/riff_aiff.h"
#include "fileinfo/video_info.h"

namespace orv {
namespace reference_media_test {

using test::HaveTool;
using test::RunCommand;

using Facts = std::map<std::string, std::string>;

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// ffprobe's stream and format entries of each file, in one shell loop: stream entries under
// "audio." or "video." (the first stream of each kind), format entries as they are.
std::map<std::string, Facts> FfProbeEach(const std::vector<std::string>& paths, const std::string& entries) {
  std::string command = "for f in";
  for (const std::string& path : paths) command += " " + Quoted(path);
  command +=
      "; do echo \"@@$f\"; ffprobe -v error -show_entries '" + entries + "' -of compact=p=0 \"$f\" 2>/dev/null; done";
  std::map<std::string, Facts> result;
  Facts* facts = nullptr;
  std::istringstream lines(RunCommand(command));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.starts_with("@@")) {
      facts = &result[line.substr(2)];
      continue;
    }
    if (!facts) continue;
    Facts fields;
    std::istringstream parts(line);
    std::string part;
    while (std::getline(parts, part, '|'))
      if (const std::size_t eq = part.find('='); eq != std::string::npos) fields[part.substr(0, eq)] = part.substr(eq + 1);
    const std::string prefix = fields.count("codec_type") ? fields["codec_type"] + "." : "";
    for (const auto& [key, value] : fields) facts->emplace(prefix + key, value);
  }
  return result;
}

// The "|"-separated lines a tool printed for several files, by their first field (the file);
// a line ending in "|" has an empty last field.
std::map<std::string, std::vector<std::string>> FieldsByFile(const std::string& command) {
  std::map<std::string, std::vector<std::string>> result;
  std::istringstream lines(RunCommand(command));
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> values;
    std::istringstream parts(line);
    std::string part;
    while (std::getline(parts, part, '|')) values.push_back(part);
    if (line.ends_with("|")) values.emplace_back();
    if (values.size() > 1) result[values[0]] = std::vector<std::string>(values.begin() + 1, values.end());
  }
  return result;
}

// mediainfo's general fields of each file ("|" between them), by file name.
std::map<std::string, std::vector<std::string>> MediaInfoEach(const std::vector<std::string>& paths,
                                                              const std::string& fields) {
  std::string command = "mediainfo --Inform='General;%CompleteName%|" + fields + "\\n'";
  for (const std::string& path : paths) command += " " + Quoted(path);
  return FieldsByFile(command);
}

// A duration within 0.05 s of the reference's.
void ExpectSameDuration(double ours, const std::string& theirs, const std::string& what) {
  ASSERT_FALSE(theirs.empty()) << what;
  EXPECT_NEAR(ours, std::stod(theirs), 0.05) << what;
}

TEST(ReferenceMedia, Mp3FramesGiveTheDuration) {
  if (!HaveTool("sox") || !HaveTool("lame") || !HaveTool("ffprobe") || !HaveTool("mediainfo"))
    GTEST_SKIP() << "sox, lame, ffprobe or mediainfo is not installed";
  // Variable bit rates whose average is far from a whole kbit/s: cutting it before dividing
  // the bytes by it stretched the time by more than 1 % (a tenth of a second here).
  test::TempFolder folder;
  const std::string dir = folder.Path() + "/";
  struct Case {
    const char* name;
    const char* options;
  } const cases[] = {
      {"v9.mp3", "-V 9"},                     // MPEG-2 Layer III at 22.05 kHz: 576 samples a frame
      {"v2.mp3", "-V 2"},                     // MPEG-1 Layer III: 1152 samples a frame
      {"v6-16k.mp3", "-V 6 --resample 16"},   // MPEG-2 at 16 kHz
      {"abr-8k.mp3", "--abr 24 --resample 8"}  // MPEG-2.5 at 8 kHz
  };
  std::string make = "cd " + Quoted(folder.Path()) + " && sox -n -r 44100 -c 1 -b 16 n.wav synth 20 pinknoise vol 0.1";
  std::vector<std::string> paths;
  for (const Case& c : cases) {
    make += std::string(" && lame --quiet ") + c.options + " n.wav " + c.name;
    paths.push_back(dir + c.name);
  }
  RunCommand(make + " 2>/dev/null");
  const auto ffprobe = FfProbeEach(paths, "stream=codec_type,sample_rate,bit_rate:format=duration");
  const auto mediainfo = MediaInfoEach(paths, "%Duration%");
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const TAudioInfo info(path);
    ASSERT_EQ(info.Format, aifMP3);
    const Facts& ff = ffprobe.at(path);
    ExpectSameDuration(info.DurationExact, ff.at("duration"), "ffprobe");
    EXPECT_NEAR(info.DurationExact, std::stod(mediainfo.at(path).at(0)) / 1000, 0.05) << "mediainfo";
    EXPECT_EQ(std::to_string(info.SampleRate), ff.at("audio.sample_rate"));
    // Ours counts the audio frames and cuts to whole kbit/s; ffprobe also counts the header
    // frame, which weighs more at the lowest rates (noise makes each run's rate differ).
    const double ffRate = std::stod(ff.at("audio.bit_rate")) / 1000;
    EXPECT_LE(info.BitRate, ffRate + 0.5);
    EXPECT_GT(info.BitRate, ffRate - 2);
  }
}

TEST(ReferenceMedia, Mp4Variants) {
  if (!HaveTool("ffmpeg") || !HaveTool("ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
  test::TempFolder folder;
  const std::string dir = folder.Path() + "/";
  const std::string tone = "-f lavfi -i sine=d=2:r=44100 ";
  const std::string picture = "-f lavfi -i testsrc=size=160x120:rate=25:duration=2 ";
  const std::string surround = "-f lavfi -i sine=d=2:r=48000 -af 'pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0' ";
  struct Case {
    const char* name;
    std::string options;
    bool video;
  } const cases[] = {
      // Fragments only: the movie header says nothing.
      {"frag.m4a", tone + "-c:a aac -movflags frag_keyframe+empty_moov", false},
      {"fragv.mp4", picture + tone + "-c:v libx264 -g 25 -c:a aac -movflags frag_keyframe+empty_moov", true},
      // The movie box holds the first fragment's samples.
      {"fragk.mp4", picture + tone + "-c:v libx264 -g 25 -c:a aac -movflags frag_keyframe", true},
      // Rates the 16.16 field cannot hold.
      {"alac192.m4a", "-f lavfi -i sine=d=1:r=192000 -c:a alac", false},
      {"alac96.m4a", "-f lavfi -i sine=d=1:r=96000 -c:a alac", false},
      {"alac96.mov", "-f lavfi -i sine=d=1:r=96000 -c:a alac -f mov", false},
      // Layouts in dac3 and dec3.
      {"ac3.mp4", surround + "-c:a ac3", false},
      {"eac3.mp4", surround + "-c:a eac3", false},
      {"ac3-stereo.m4a", "-f lavfi -i sine=d=2:r=48000 -ac 2 -c:a ac3", false},
  };
  std::string make = "cd " + Quoted(folder.Path());
  std::vector<std::string> paths;
  for (const Case& c : cases) {
    make += " && ffmpeg -v error -y " + c.options + " " + c.name;
    paths.push_back(dir + c.name);
  }
  RunCommand(make + " 2>/dev/null");
  const auto ffprobe = FfProbeEach(paths, "stream=codec_type,sample_rate,channels,r_frame_rate:format=duration");
  for (std::size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(paths[i]);
    const Facts& ff = ffprobe.at(paths[i]);
    TMediaInfoISOBMFF movie;
    ASSERT_TRUE(movie.ReadFromFile(paths[i]));
    ExpectSameDuration(movie.Duration, ff.at("duration"), "duration");
    EXPECT_EQ(std::to_string(movie.AudioSampleRate), ff.at("audio.sample_rate"));
    EXPECT_EQ(std::to_string(movie.AudioChannelCount), ff.at("audio.channels"));
    EXPECT_GT(movie.Bitrate, 0);
    if (cases[i].video) {
      const TVideoInfo video(paths[i]);
      ExpectSameDuration(video.DurationExact, ff.at("duration"), "video duration");
      EXPECT_EQ(ff.at("video.r_frame_rate"), "25/1");
      EXPECT_DOUBLE_EQ(video.FramesPerSecond, 25);
    }
  }
  // The audio front-end on the fragmented sound file.
  const TAudioInfo audio(dir + "frag.m4a");
  EXPECT_EQ(audio.Format, aifM4A);
  ExpectSameDuration(audio.DurationExact, ffprobe.at(dir + "frag.m4a").at("duration"), "audio front-end");
  EXPECT_GT(audio.BitRate, 0);
}

// exiftool's fields of each file ("|" between them), by file path.
std::map<std::string, std::vector<std::string>> ExifToolEach(const std::vector<std::string>& paths,
                                                             const std::string& fields) {
  std::string command = "exiftool -q -p '$Directory/$FileName|" + fields + "'";
  for (const std::string& path : paths) command += " " + Quoted(path);
  return FieldsByFile(command + " 2>/dev/null");
}

TEST(ReferenceMedia, UnsynchronisedId3Tags) {
  if (!HaveTool("sox") || !HaveTool("lame") || !HaveTool("mediainfo") || !HaveTool("exiftool") || !HaveTool("ffprobe"))
    GTEST_SKIP() << "sox, lame, mediainfo, exiftool or ffprobe is not installed";
  // The tags of every unsynchronised kind in front of an MP3 file lame makes, and two of
  // them in the "id3 " chunk of a WAVE file sox makes. Each kind is checked against a tool
  // that reads it: ffprobe takes 2.3 frame sizes before undoing the tag's
  // unsynchronisation, mediainfo misses 2.4 frame flags, exiftool ignores 2.4's tag flag.
  test::TempFolder folder;
  const std::string dir = folder.Path() + "/";
  RunCommand("cd " + Quoted(folder.Path()) +
             " && sox -n -r 44100 -c 1 -b 16 t.wav synth 1 sine 440 && lame --quiet -b 64 t.wav t.mp3 2>/dev/null");
  const std::string mp3 = test::ReadBytes(dir + "t.mp3");
  const std::string wav = test::ReadBytes(dir + "t.wav");
  ASSERT_FALSE(mp3.empty());
  ASSERT_GT(wav.size(), 12u);
  const auto tags = test::UnsynchronisedTags();
  const char* const kReference[] = {"mediainfo", "mediainfo", "mediainfo", "exiftool", "exiftool",
                                    "exiftool",  "ffprobe",   "exiftool",  "exiftool"};
  ASSERT_EQ(tags.size(), std::size(kReference));
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < tags.size(); ++i) paths.push_back(folder.Write("tag" + std::to_string(i) + ".mp3", tags[i].tag + mp3));
  // The 2.3 tag flag and the 2.4 frame flag inside a WAVE file.
  for (const std::size_t i : {std::size_t{0}, std::size_t{3}}) {
    std::string body = wav.substr(12) + "id3 " + test::Le32Bytes(static_cast<std::uint32_t>(tags[i].tag.size())) + tags[i].tag;
    if (body.size() % 2) body += '\0';
    paths.push_back(folder.Write("tag" + std::to_string(i) + ".wav",
                                 "RIFF" + test::Le32Bytes(static_cast<std::uint32_t>(body.size() + 4)) + "WAVE" + body));
  }
  const auto mediainfo = MediaInfoEach(paths, "%Title%|%Performer%");
  const auto exiftool = ExifToolEach(paths, "$Title|$Artist");
  const auto ffprobe = FfProbeEach(paths, "format_tags=title,artist");
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::size_t tag = i < tags.size() ? i : (i == tags.size() ? 0 : 3);
    const std::string reference = i < tags.size() ? kReference[i] : "exiftool";
    SCOPED_TRACE(std::string(tags[tag].what) + ", " + paths[i] + " against " + reference);
    std::vector<std::string> theirs;
    if (reference == "mediainfo") theirs = mediainfo.at(paths[i]);
    if (reference == "exiftool") theirs = exiftool.at(paths[i]);
    if (reference == "ffprobe") theirs = {ffprobe.at(paths[i]).at("tag:title"), ffprobe.at(paths[i]).at("tag:artist")};
    ASSERT_EQ(theirs.size(), 2u);
    const TAudioInfo info(paths[i]);
    EXPECT_EQ(info.Title, theirs[0]);
    EXPECT_EQ(info.Artist, theirs[1]);
    EXPECT_EQ(info.Title, "Caf\xC3\xA9");
  }
}

TEST(ReferenceMedia, AsfTrackNumbers) {
  if (!HaveTool("ffmpeg") || !HaveTool("exiftool")) GTEST_SKIP() << "ffmpeg or exiftool is not installed";
  // ffmpeg stores the track as the text it is given; exiftool shows that text.
  test::TempFolder folder;
  const std::string dir = folder.Path() + "/";
  const char* const tracks[] = {"5/12", "7", "03/10"};
  std::string make = "cd " + Quoted(folder.Path());
  std::vector<std::string> paths;
  for (int i = 0; i < 3; ++i) {
    const std::string name = "t" + std::to_string(i) + ".wma";
    make += " && ffmpeg -v error -y -f lavfi -i sine=d=1 -c:a wmav2 -metadata track=" + std::string(tracks[i]) + " " + name;
    paths.push_back(dir + name);
  }
  RunCommand(make + " 2>/dev/null");
  std::string command = "exiftool -s -s -s -TrackNumber";
  for (const std::string& path : paths) command += " " + Quoted(path);
  std::istringstream exif(RunCommand(command));
  for (int i = 0; i < 3; ++i) {
    std::string theirs;
    do {
      std::getline(exif, theirs);
    } while (theirs.starts_with("========"));
    EXPECT_EQ(theirs, tracks[i]);
    const TAudioInfo info(paths[i]);
    EXPECT_EQ(info.Format, aifWMA) << tracks[i];
    // The number before the slash, as a number.
    EXPECT_EQ(info.Track, std::to_string(std::stoi(theirs))) << tracks[i];
  }
}

TEST(ReferenceMedia, DataSizesBeyondTheFile) {
  if (!HaveTool("ffmpeg") || !HaveTool("ffprobe") || !HaveTool("mediainfo"))
    GTEST_SKIP() << "ffmpeg or mediainfo is not installed";
  // An RF64 data size of 2^63 - 1, a WAVE and an AIFF file cut short, an MP4 whose media
  // data claims 4 GB: the references time the WAVE files by the bytes that are there and so
  // do we. The AIFF is timed by its frames present as well (the references keep the frame
  // count of its header, which the file no longer holds).
  test::TempFolder folder;
  const std::string dir = folder.Path() + "/";
  RunCommand("cd " + Quoted(folder.Path()) +
             " && ffmpeg -v error -y -f lavfi -i sine=d=2 -rf64 always rf64.wav -f lavfi -i sine=d=3 -map 1 cut.wav"
             " -f lavfi -i sine=d=3 -map 2 cut.aiff -f lavfi -i sine=d=2 -map 3 -c:a aac -movflags +faststart cut.m4a 2>/dev/null");
  std::string rf64 = test::ReadBytes(dir + "rf64.wav");
  const std::size_t ds64 = rf64.find("ds64");
  ASSERT_NE(ds64, std::string::npos);
  rf64.replace(ds64 + 16, 8, test::Le64Bytes(0x7FFFFFFFFFFFFFFFull));
  const std::vector<std::string> paths = {folder.Write("huge.wav", rf64),
                                          folder.Write("short.wav", test::ReadBytes(dir + "cut.wav").substr(0, 60000))};
  const auto ffprobe = FfProbeEach(paths, "format=duration");
  const auto mediainfo = MediaInfoEach(paths, "%Duration%");
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const TAudioInfo info(path);
    ExpectSameDuration(info.DurationExact, ffprobe.at(path).at("duration"), "ffprobe");
    EXPECT_NEAR(info.DurationExact, std::stod(mediainfo.at(path).at(0)) / 1000, 0.05) << "mediainfo";
    EXPECT_LT(info.BitRate, 1000);
  }
  // 16-bit mono frames at 44.1 kHz after the sound chunk's header and its 8 bytes of offset
  // and block size.
  const std::string aiff = test::ReadBytes(dir + "cut.aiff").substr(0, 60000);
  const std::size_t ssnd = aiff.find("SSND");
  ASSERT_NE(ssnd, std::string::npos);
  const TAudioInfo shortAiff(folder.Write("short.aiff", aiff));
  EXPECT_NEAR(shortAiff.DurationExact, static_cast<double>((aiff.size() - ssnd - 16) / 2) / 44100, 1e-6);
  EXPECT_EQ(shortAiff.BitRate, 706);
  EXPECT_NEAR(
      std::stod(
          FfProbeEach({dir + "cut.aiff"}, "stream=codec_type,bit_rate").at(dir + "cut.aiff").at("audio.bit_rate")),
      706000, 1000);
  // The movie's media data box claims nearly 4 GB; the bit rate counts the bytes there.
  std::string m4a = test::ReadBytes(dir + "cut.m4a");
  const std::size_t mdat = m4a.find("mdat");
  ASSERT_NE(mdat, std::string::npos);
  m4a.replace(mdat - 4, 4, test::Be32Bytes(0xFFFFFF00u));
  const std::string bigBox = folder.Write("big-box.m4a", m4a);
  const auto ff = FfProbeEach({bigBox}, "stream=codec_type,bit_rate:format=duration");
  const TAudioInfo info(bigBox);
  ExpectSameDuration(info.DurationExact, ff.at(bigBox).at("duration"), "ffprobe");
  EXPECT_NEAR(info.BitRate, std::stod(ff.at(bigBox).at("audio.bit_rate")) / 1000, 3);
}

// Replaces a placeholder the tool wrote by bytes of the same length.
void Patch(std::string& bytes, std::string_view placeholder, std::string_view replacement) {
  const std::size_t at = bytes.find(placeholder);
  ASSERT_NE(at, std::string::npos) << placeholder;
  ASSERT_EQ(placeholder.size(), replacement.size());
  bytes.replace(at, placeholder.size(), replacement);
}

TEST(ReferenceMedia, CutTransportStreams) {
  if (!HaveTool("ffmpeg") || !HaveTool("ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
  // Cut anywhere but on a packet boundary, the last clock reference was searched off the
  // packet grid and payload read as a clock: hours instead of seconds. The clock span
  // leaves out the last frame's time, which ffprobe counts.
  test::TempFolder folder;
  const std::string dir = folder.Path() + "/";
  RunCommand("cd " + Quoted(folder.Path()) +
             " && ffmpeg -v error -y -f lavfi -i testsrc=s=320x240:r=25:d=4 -f lavfi -i sine=d=4 -c:v mpeg2video"
             " -c:a mp2 t.ts && ffmpeg -v error -y -i t.ts -c copy -f mpegts -mpegts_m2ts_mode 1 t.m2ts 2>/dev/null");
  const std::string ts = test::ReadBytes(dir + "t.ts"), m2ts = test::ReadBytes(dir + "t.m2ts");
  ASSERT_GT(ts.size(), 200000u);
  ASSERT_GT(m2ts.size(), 200000u);
  std::vector<std::string> paths;
  for (const std::size_t cut : {0, 50, 1000, 100000})
    paths.push_back(folder.Write("cut" + std::to_string(cut) + ".ts", ts.substr(0, ts.size() - cut)));
  for (const std::size_t cut : {100})
    paths.push_back(folder.Write("cut" + std::to_string(cut) + ".m2ts", m2ts.substr(0, m2ts.size() - cut)));
  const auto ffprobe = FfProbeEach(paths, "format=duration");
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const TVideoInfo video(path);
    ASSERT_EQ(video.Format, vifMPG);
    EXPECT_NEAR(video.DurationExact, std::stod(ffprobe.at(path).at("duration")), 0.15);
    EXPECT_GT(video.Bitrate, 0);
  }
}

TEST(ReferenceMedia, EightBitChunkTexts) {
  if (!HaveTool("ffmpeg") || !HaveTool("exiftool")) GTEST_SKIP() << "ffmpeg or exiftool is not installed";
  // ffmpeg's LIST INFO and AIFF text chunks with 8-bit texts put over placeholders of the
  // same length: RIFF texts are Windows-1252 and AIFF texts Mac Roman, as exiftool reads
  // them; a text that is UTF-8 already stays as it is.
  test::TempFolder folder;
  const std::string dir = folder.Path() + "/";
  RunCommand("cd " + Quoted(folder.Path()) +
             " && ffmpeg -v error -y -f lavfi -i sine=d=0.2 -metadata title='CafX CrXme' -metadata artist=Xuro"
             " -metadata comment=Note -metadata copyright=Cxpy t.wav"
             " && ffmpeg -v error -y -f lavfi -i sine=d=0.2 -metadata title='CafX CrXme' -metadata copyright=Cxpy"
             " -metadata comment=Note t.aiff 2>/dev/null");
  std::string wav = test::ReadBytes(dir + "t.wav"), aiff = test::ReadBytes(dir + "t.aiff");
  std::string utf8Wav = wav, utf8Aiff = aiff;
  Patch(wav, "CafX CrXme", "Caf\xE9 Cr\xE8me");
  Patch(wav, "Xuro", "\x80uro");
  Patch(wav, "Note", "\x93N\x94!");
  Patch(aiff, "CafX CrXme", "Caf\x8E Cr\x8Fme");
  Patch(aiff, "Cxpy", "\xA9 Me");
  Patch(aiff, "Note", "\xD2N\xD3!");
  Patch(utf8Wav, "CafX CrXme", "Caf\xC3\xA9 Cr\xC3\xA8");
  Patch(utf8Aiff, "CafX CrXme", "Caf\xC3\xA9 Cr\xC3\xA8");
  const std::string wavPath = folder.Write("8bit.wav", wav), aiffPath = folder.Write("8bit.aiff", aiff);
  const auto riff = ExifToolEach({wavPath}, "$Title|$Artist|$Comment").at(wavPath);
  const auto mac = ExifToolEach({aiffPath}, "$Name|$Copyright|$Annotation").at(aiffPath);
  ASSERT_EQ(riff.size(), 3u);
  ASSERT_EQ(mac.size(), 3u);
  EXPECT_EQ(riff[0], "Caf\xC3\xA9 Cr\xC3\xA8me");
  EXPECT_EQ(mac[0], "Caf\xC3\xA9 Cr\xC3\xA8me");
  const TAudioInfo fromWav(wavPath), fromAiff(aiffPath);
  EXPECT_EQ(fromWav.Title, riff[0]);
  EXPECT_EQ(fromWav.Artist, riff[1]);
  EXPECT_EQ(fromWav.Comment, riff[2]);
  EXPECT_EQ(fromAiff.Title, mac[0]);
  EXPECT_EQ(fromAiff.Copyright, mac[1]);
  EXPECT_EQ(fromAiff.Comment, mac[2]);
  EXPECT_EQ(TAudioInfo(folder.Write("utf8.wav", utf8Wav)).Title, "Caf\xC3\xA9 Cr\xC3\xA8");
  EXPECT_EQ(TAudioInfo(folder.Write("utf8.aiff", utf8Aiff)).Title, "Caf\xC3\xA9 Cr\xC3\xA8");
}

TEST(ReferenceMedia, LayerTwoInEveryMode) {
  if (!HaveTool("ffmpeg") || !HaveTool("ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
  // ffmpeg writes mono Layer II at 384 kbit/s by default and stereo at 32 to 80 kbit/s on
  // request, pairs the standard leaves out: they were refused, and a false sync inside the
  // audio was taken instead (16000 Hz, 2 channels, ten times the length).
  test::TempFolder folder;
  const std::string dir = folder.Path() + "/";
  struct Case {
    const char* name;
    const char* options;
  } const cases[] = {{"m32.mp2", "-ac 1 -ar 32000"},
                     {"m44.mp2", "-ac 1 -ar 44100"},
                     {"m48.mp2", "-ac 1 -ar 48000"},
                     {"s48.mp2", "-ac 2 -ar 48000 -b:a 48k"}};
  std::string make = "cd " + Quoted(folder.Path());
  std::vector<std::string> paths;
  for (const Case& c : cases) {
    make += std::string(" && ffmpeg -v error -y -f lavfi -i sine=f=300:d=3.7 ") + c.options + " -c:a mp2 " + c.name;
    paths.push_back(dir + c.name);
  }
  RunCommand(make + " 2>/dev/null");
  const auto ffprobe = FfProbeEach(paths, "stream=codec_type,sample_rate,channels,bit_rate:format=duration");
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const Facts& ff = ffprobe.at(path);
    const TAudioInfo info(path);
    ASSERT_EQ(info.Format, aifMP3);
    EXPECT_EQ(std::to_string(info.SampleRate), ff.at("audio.sample_rate"));
    EXPECT_EQ(std::to_string(info.ChannelCount), ff.at("audio.channels"));
    EXPECT_EQ(std::to_string(info.BitRate * 1000), ff.at("audio.bit_rate"));
    ExpectSameDuration(info.DurationExact, ff.at("duration"), "ffprobe");
  }
}

TEST(ReferenceMedia, CutAiffTimedByItsFrames) {
  if (!HaveTool("ffmpeg") || !HaveTool("ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
  // Stereo files of 4 s cut to a quarter: the time and the rate come from the frames the
  // file holds (as for WAVE files), not the header's frame count against the bytes there.
  test::TempFolder folder;
  const std::string dir = folder.Path() + "/";
  struct Case {
    const char* name;
    const char* codec;
    int bytesPerSample;
  } const cases[] = {{"s16.aiff", "pcm_s16be", 2},
                     {"s24.aiff", "pcm_s24be", 3},
                     {"sowt.aifc", "pcm_s16le", 2},
                     {"fl32.aifc", "pcm_f32be", 4}};
  std::string make = "cd " + Quoted(folder.Path());
  std::vector<std::string> whole;
  for (const Case& c : cases) {
    make +=
        std::string(" && ffmpeg -v error -y -f lavfi -i sine=d=4:r=44100 -ac 2 -c:a ") + c.codec + " -f aiff " + c.name;
    whole.push_back(dir + c.name);
  }
  RunCommand(make + " 2>/dev/null");
  const auto ffprobe = FfProbeEach(whole, "format=duration");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = test::ReadBytes(dir + c.name);
    ExpectSameDuration(TAudioInfo(dir + c.name).DurationExact, ffprobe.at(dir + c.name).at("duration"), "whole file");
    const std::string cut = bytes.substr(0, bytes.size() / 4);
    const std::size_t ssnd = cut.find("SSND");
    ASSERT_NE(ssnd, std::string::npos);
    const std::size_t frameBytes = 2 * static_cast<std::size_t>(c.bytesPerSample);
    const double frames = static_cast<double>(cut.size() - ssnd - 16) / static_cast<double>(frameBytes);
    const TAudioInfo info(folder.Write(std::string("cut-") + c.name, cut));
    EXPECT_NEAR(info.DurationExact, frames / 44100, 1e-6);
    EXPECT_NEAR(info.BitRate, 2 * 8 * c.bytesPerSample * 44.1, 1);
  }
}

TEST(ReferenceMedia, XingByteCount) {
  if (!HaveTool("sox") || !HaveTool("lame") || !HaveTool("ffprobe")) GTEST_SKIP() << "sox, lame or ffprobe is missing";
  // A variable-rate file, cut to a tenth and with 1 MB of zeros appended: its Xing header
  // counts the frames and the bytes, and both give the rate (as ffprobe takes them), not
  // the bytes after the first frame.
  test::TempFolder folder;
  const std::string dir = folder.Path() + "/";
  RunCommand(
      "cd " + Quoted(folder.Path()) +
      " && sox -n -r 44100 -c 2 -b 16 n.wav synth 7.34 pinknoise vol 0.3 && lame --quiet -V 4 n.wav v.mp3 2>/dev/null");
  const std::string mp3 = test::ReadBytes(dir + "v.mp3");
  ASSERT_GT(mp3.size(), 10000u);
  const auto ffprobe = FfProbeEach({dir + "v.mp3"}, "stream=codec_type,bit_rate:format=duration").at(dir + "v.mp3");
  const double rate = std::stod(ffprobe.at("audio.bit_rate")) / 1000;
  for (const std::string& path : {dir + "v.mp3", folder.Write("cut.mp3", mp3.substr(0, mp3.size() / 10)),
                                  folder.Write("padded.mp3", mp3 + std::string(1000000, '\0'))}) {
    SCOPED_TRACE(path);
    const TAudioInfo info(path);
    ASSERT_EQ(info.Format, aifMP3);
    EXPECT_NEAR(info.BitRate, rate, 1);
    ExpectSameDuration(info.DurationExact, ffprobe.at("duration"), "the whole file");
  }
}

TEST(ReferenceMedia, FiguresBeyondTheirRange) {
  if (!HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
  // Header fields no recording has, put into files ffmpeg writes: every reader shows such
  // a figure as 0, and a frame rate shown as 0 times nothing.
  test::TempFolder folder;
  const std::string dir = folder.Path() + "/";
  RunCommand("cd " + Quoted(folder.Path()) +
             " && ffmpeg -v error -y -f lavfi -i sine=d=0.5 t.wav && ffmpeg -v error -y -f lavfi -i sine=d=0.5 t.aiff"
             " && ffmpeg -v error -y -f lavfi -i testsrc=s=160x120:r=25:d=1 -c:v mpeg4 t.avi 2>/dev/null");
  const std::string wav = test::ReadBytes(dir + "t.wav"), aiff = test::ReadBytes(dir + "t.aiff");
  std::string avi = test::ReadBytes(dir + "t.avi");
  const std::size_t fmt = wav.find("fmt "), comm = aiff.find("COMM"), avih = avi.find("avih");
  ASSERT_NE(fmt, std::string::npos);
  ASSERT_NE(comm, std::string::npos);
  ASSERT_NE(avih, std::string::npos);
  const auto waveWith = [&](std::uint16_t channels, std::uint32_t rate) {
    std::string bytes = wav;
    bytes.replace(fmt + 10, 2, test::Le16Bytes(channels));
    bytes.replace(fmt + 12, 4, test::Le32Bytes(rate));
    return bytes;
  };
  const struct {
    const char* name;
    std::string bytes;
    std::int32_t channels, rate;
  } cases[] = {
      {"absurd.wav", waveWith(65535, 2147483647), 0, 0},
      {"limits.wav", waveWith(1024, 1000000000), 1024, 1000000000},
      {"beyond.wav", waveWith(1025, 1000000001), 0, 0},
      // 1 channel at 2^31 - 1 Hz as an 80-bit number.
      {"absurd.aiff",
       aiff.substr(0, comm + 8) + test::Be16Bytes(1) + aiff.substr(comm + 10, 6) +
           std::string("\x40\x1D\xFF\xFF\xFF\xFE\x00\x00\x00\x00", 10) + aiff.substr(comm + 26),
       1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TAudioInfo info(folder.Write(c.name, c.bytes));
    EXPECT_EQ(info.ChannelCount, c.channels);
    EXPECT_EQ(info.SampleRate, c.rate);
  }
  // One microsecond a frame in the AVI main header: a million frames a second.
  avi.replace(avih + 8, 4, test::Le32Bytes(1));
  const TVideoInfo video(folder.Write("fast.avi", avi));
  EXPECT_EQ(video.Width, 160);
  EXPECT_EQ(video.FramesPerSecond, 0);
  EXPECT_EQ(video.DurationExact, 0);
  EXPECT_EQ(video.Bitrate, 0);
}

TEST(ReferenceMedia, StreamedWaveBeyondFourGiB) {
  if (!HaveTool("ffmpeg") || !HaveTool("ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
  // Written to a pipe, ffmpeg leaves the RIFF and data sizes at 0xFFFFFFFF: the data run to
  // the file's end, also past 4 GiB. The file is made sparse: nothing is written there.
  test::TempFolder folder;
  const std::string path = folder.Path() + "/streamed.wav";
  RunCommand("ffmpeg -v error -f lavfi -i sine=d=0.1 -ar 8000 -f wav - > " + Quoted(path) + " 2>/dev/null");
  const std::string head = test::ReadBytes(path).substr(0, 8);
  ASSERT_EQ(head, std::string("RIFF\xFF\xFF\xFF\xFF", 8));
  const std::uintmax_t size = (std::uintmax_t{1} << 32) + 1000000;
  std::error_code error;
  std::filesystem::resize_file(path, size, error);
  if (error) GTEST_SKIP() << "no sparse file of 4 GiB here: " << error.message();
  const auto ffprobe = FfProbeEach({path}, "format=duration");
  const TAudioInfo info(path);
  EXPECT_NEAR(info.DurationExact, std::stod(ffprobe.at(path).at("duration")), 0.001);
  EXPECT_GT(info.DurationExact, 4294967296.0 / 16000);
  EXPECT_EQ(info.BitRate, 128);
}

TEST(ReferenceMedia, ShortWavPackHeader) {
  if (!HaveTool("ffmpeg") || !HaveTool("ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
  // A block file shorter than its 32-byte header is no WavPack file: its missing fields
  // read as zeros gave a sample rate of 6000. ffprobe reads nothing of it either.
  test::TempFolder folder;
  const std::string dir = folder.Path() + "/";
  RunCommand("cd " + Quoted(folder.Path()) +
             " && ffmpeg -v error -y -f lavfi -i sine=d=0.5 -c:a wavpack w.wv 2>/dev/null");
  const std::string wv = test::ReadBytes(dir + "w.wv");
  ASSERT_GT(wv.size(), 32u);
  const std::vector<std::string> paths = {dir + "w.wv", folder.Write("s14.wv", wv.substr(0, 14)),
                                          folder.Write("s31.wv", wv.substr(0, 31))};
  const auto ffprobe = FfProbeEach(paths, "stream=codec_type,sample_rate");
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const bool whole = path == paths.front();
    EXPECT_EQ(ffprobe.at(path).count("audio.sample_rate"), whole ? 1u : 0u);
    TWavePackTag tag;
    EXPECT_EQ(tag.ReadFromFile(path), whole);
    const TAudioInfo info(path);
    EXPECT_EQ(info.SampleRate, whole ? std::stoi(ffprobe.at(path).at("audio.sample_rate")) : 0);
  }
}

}  // namespace reference_media_test
}  // namespace orv
