// The audio and video readers against ffprobe, mediainfo and exiftool on files that lame,
// sox and ffmpeg make here: MP3 files timed by their frame counts, MP4 variants (fragmented
// movies, Apple Lossless at high rates, AC-3 and E-AC-3 layouts), unsynchronised ID3v2
// tags, ASF track numbers as text, and data sizes that reach past a file's end. Each table
// makes its files and runs each reference tool in one command; a table is skipped when a
// tool is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fileinfo/audio_info.h"
#include "fileinfo/iso_media.h"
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
  command += "; do echo \"@@$f\"; ffprobe -v error -show_entries '" + entries + "' -of compact=p=0 \"$f\"; done";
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
  const std::vector<std::string> paths = {
      folder.Write("huge.wav", rf64), folder.Write("short.wav", test::ReadBytes(dir + "cut.wav").substr(0, 60000))};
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
  EXPECT_NEAR(std::stod(FfProbeEach({dir + "cut.aiff"}, "stream=codec_type,bit_rate").at(dir + "cut.aiff").at("audio.bit_rate")),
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

}  // namespace reference_media_test
}  // namespace orv
