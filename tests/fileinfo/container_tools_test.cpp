// The probe program on container files that ffmpeg makes here (MP4, M4A, MOV, 3GP, a
// rotated MP4, MKV, MKA, WebM, WMA, WMV, RM, RA, DTS, AVIF), mkvmerge (MKV, MKA) and
// heif-enc (HEIC), checked against ffprobe and mediainfo where both measure the same.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "fileinfo/media_fixtures.h"

namespace orv {
namespace container_tools_test {

using test::HaveTool;
using test::RunCommand;

// Turns key=value output into a map. Each line is cut at its first equals sign, so a value may
// contain further ones, and lines without any are dropped. Since emplace does not replace an
// entry, a key that several streams repeat keeps the value of the first.
std::map<std::string, std::string> Lines(const std::string& text) {
  std::map<std::string, std::string> facts;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos) facts.emplace(line.substr(0, eq), line.substr(eq + 1));  // the first wins
  }
  return facts;
}

// Runs the probe program on one file and parses what it prints. The command selects the record,
// "media" or "audio", whose keys differ: AudioSampleRate in the one is SampleRate in the other.
// The path stands in single quotes for the shell, so it must not contain one itself.
std::map<std::string, std::string> Probe(const std::string& command, const std::string& path) {
  return Lines(RunCommand(std::string(ORVALIS_PROBE) + " " + command + " '" + path + "'"));
}

// ffprobe's facts of the container and of the first stream that has each one.
std::map<std::string, std::string> FfProbe(const std::string& path) {
  // Without the section wrappers ffprobe prints bare key=value lines, the form that Lines expects.
  // In a file with picture and sound, width and height come from the video stream and the sample
  // rate from the audio stream, all in one map.
  return Lines(
      RunCommand("ffprobe -v error -show_entries stream=width,height,sample_rate,channels:format=duration "
                 "-of default=noprint_wrappers=1 '" +
                 path + "'"));
}

TEST(ContainerReferenceTools, FfmpegFiles) {
  if (!HaveTool("ffmpeg") || !HaveTool("ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
  test::TempFolder folder;
  // Picture and sound are generated by ffmpeg itself, so the test needs no media files and knows
  // the sizes and rates in advance.
  const std::string video = "-f lavfi -i testsrc=size=160x120:rate=25:duration=1 ";
  const std::string tone = "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=1 ";
  const std::string tags = "-metadata title=Song -metadata artist=Band -metadata album=Disc -metadata track=3/12 ";
  struct Case {
    const char* name;
    std::string options;
    const char* command;  // media: the container record; audio: the audio facts
    const char* kind;     // MediaKind of the record
    const char* codec;    // VideoCodec, or AudioCodec for audio-only files
  } const cases[] = {
      {"a.mp4", video + tone + "-c:v mpeg4 -c:a aac -shortest", "media", "1", "MPEG-4 Visual (mp4v)"},
      {"a.mov", video + "-c:v mpeg4 -f mov", "media", "1", "MPEG-4 Visual (mp4v)"},
      {"a.3gp", "-f lavfi -i testsrc=size=176x144:rate=15:duration=2 -c:v h263 -an", "media", "1",
       "ITU H.263 Video (s263)"},
      {"a.m4a", tone + "-ac 2 -c:a aac -b:a 128k " + tags, "media", "0", "MPEG-4 Audio AAC LC (mp4a)"},
      {"a.mkv", video + tone + "-c:v mpeg4 -c:a flac -shortest", "media", "1", "V_MPEG4/ISO/ASP"},
      {"a.webm", video + "-c:v libvpx -b:v 200k", "media", "1", "V_VP8"},
      {"a.mka", tone + "-c:a flac", "media", "0", "A_FLAC"},
      {"a.wma", tone + "-ac 2 -c:a wmav2 -b:a 128k", "media", "0", "Windows Media Audio V8"},
      {"a.wmv", video + tone + "-c:v wmv2 -c:a wmav2 -shortest", "media", "1", "wmv2"},
      {"a.rm", video + tone + "-c:v rv20 -c:a ac3 -shortest", "media", "1", "RealVideo G2 (VIDO_RV20)"},
      {"a.ra", tone + "-c:a ac3", "media", "0", "Dolby AC3 (dnet)"},
  };
  for (const Case& c : cases) {
    const std::string path = folder.Path() + "/" + c.name;
    // ffmpeg's messages are thrown away, so an encoder missing from the installed ffmpeg shows up
    // only below, as a file that cannot be read.
    RunCommand("ffmpeg -v error -y " + c.options + " '" + path + "' 2>/dev/null");
    auto ours = Probe(c.command, path);
    auto theirs = FfProbe(path);
    // This has to stop the test: after a failed read the duration could be an empty text, and
    // std::stod throws on that.
    ASSERT_EQ(ours["Result"], "True") << c.name;
    EXPECT_EQ(ours["MediaKind"], c.kind) << c.name;
    // Sound is stored in whole frames and seldom ends exactly on the second: an AAC frame of 1,024
    // samples at 44.1 kHz lasts 23 ms. The tolerance leaves room for two of them.
    EXPECT_NEAR(std::stod(ours["Duration"]), std::stod(theirs["duration"]), 0.05) << c.name;
    // ffprobe's answer decides what is compared. A file with a width is checked as video, with its
    // video codec; one without is checked by its audio codec.
    if (theirs.count("width")) {
      EXPECT_EQ(ours["Width"], theirs["width"]) << c.name;
      EXPECT_EQ(ours["Height"], theirs["height"]) << c.name;
      EXPECT_EQ(ours["VideoCodec"], c.codec) << c.name;
    } else {
      EXPECT_EQ(ours["AudioCodec"], c.codec) << c.name;
    }
    // The MOV, 3GP and WebM files have no sound, so ffprobe reports no sample rate for them and
    // there is nothing to compare.
    if (theirs.count("sample_rate")) {
      EXPECT_EQ(ours["AudioSampleRate"], theirs["sample_rate"]) << c.name;
      EXPECT_EQ(ours["AudioChannelCount"], theirs["channels"]) << c.name;
    }
  }

  // The audio facts of the tagged M4A file.
  const auto m4a = Probe("audio", folder.Path() + "/a.m4a");
  EXPECT_EQ(m4a.at("Format"), "aifM4A");
  EXPECT_EQ(m4a.at("Title"), "Song");
  EXPECT_EQ(m4a.at("Artist"), "Band");
  EXPECT_EQ(m4a.at("Album"), "Disc");
  EXPECT_EQ(m4a.at("Track"), "3/12");
  EXPECT_EQ(m4a.at("Channels"), "aicStereo");
  const auto mka = Probe("audio", folder.Path() + "/a.mka");
  EXPECT_EQ(mka.at("Format"), "aifMKA");
  EXPECT_EQ(mka.at("SampleRate"), "44100");
  // The file was made without a title, so the title is its name without the extension.
  EXPECT_EQ(mka.at("Title"), "a");
}

TEST(ContainerReferenceTools, RotationExchangesWidthAndHeight) {
  if (!HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
  test::TempFolder folder;
  const std::string plain = folder.Path() + "/plain.mp4", turned = folder.Path() + "/turned.mp4";
  RunCommand("ffmpeg -v error -y -f lavfi -i testsrc=size=320x240:rate=25:duration=1 -c:v mpeg4 '" + plain +
             "' 2>/dev/null");
  // The stream is copied and not encoded again, so its stored size is still 320 by 240. The
  // exchanged values below can come only from the rotation in the container.
  RunCommand("ffmpeg -v error -y -i '" + plain + "' -c copy -metadata:s:v rotate=90 '" + turned + "' 2>/dev/null");
  const auto facts = Probe("media", turned);
  EXPECT_EQ(facts.at("Rotated"), "True");
  EXPECT_EQ(facts.at("Width"), "240");
  EXPECT_EQ(facts.at("Height"), "320");
  // The probe prints six decimals and the comparison is between texts, so the number of digits
  // matters.
  EXPECT_EQ(facts.at("VideoFramesPerSecond"), "25.000000");
}

TEST(ContainerReferenceTools, AvifStill) {
  // ffmpeg can be built without an AV1 encoder, so finding the program is not enough; its list of
  // encoders is searched too.
  if (!HaveTool("ffmpeg") ||
      RunCommand("ffmpeg -hide_banner -encoders 2>/dev/null").find("libaom-av1") == std::string::npos)
    GTEST_SKIP() << "ffmpeg with an AV1 encoder is not installed";
  test::TempFolder folder;
  const std::string path = folder.Path() + "/still.avif";
  RunCommand(
      "ffmpeg -v error -y -f lavfi -i testsrc=size=96x64:rate=1:duration=1 -frames:v 1 -c:v libaom-av1 "
      "-still-picture 1 -cpu-used 8 '" +
      path + "' 2>/dev/null");
  const auto facts = Probe("media", path);
  const auto theirs = FfProbe(path);
  EXPECT_EQ(facts.at("MajorBrand"), "avif");
  // Still images have kind 2; FfmpegFiles expects 1 for files with video and 0 for sound alone.
  EXPECT_EQ(facts.at("MediaKind"), "2");
  EXPECT_EQ(facts.at("Width"), theirs.at("width"));
  EXPECT_EQ(facts.at("Height"), theirs.at("height"));
  EXPECT_EQ(facts.at("ImageCount"), "1");
  // Three colour channels of 8 bits each.
  EXPECT_EQ(facts.at("ColorDepth"), "24");
}

TEST(ContainerReferenceTools, HeicFromHeifEnc) {
  if (!HaveTool("ffmpeg") || !HaveTool("heif-enc")) GTEST_SKIP() << "ffmpeg or heif-enc is not installed";
  test::TempFolder folder;
  // heif-enc converts an existing picture, so ffmpeg first makes a PNG file for it.
  const std::string png = folder.Path() + "/still.png", path = folder.Path() + "/still.heic";
  RunCommand("ffmpeg -v error -y -f lavfi -i testsrc=size=96x64:rate=1:duration=1 -frames:v 1 '" + png +
             "' 2>/dev/null");
  RunCommand("heif-enc -q 50 '" + png + "' -o '" + path + "' >/dev/null 2>&1");
  const auto facts = Probe("media", path);
  EXPECT_EQ(facts.at("MajorBrand"), "heic");
  EXPECT_EQ(facts.at("MediaKind"), "2");
  // The size is compared with the one asked of testsrc and not with ffprobe, which this test does
  // not require.
  EXPECT_EQ(facts.at("Width"), "96");
  EXPECT_EQ(facts.at("Height"), "64");
  EXPECT_EQ(facts.at("ImageCount"), "1");
  EXPECT_EQ(facts.at("ColorDepth"), "24");
}

TEST(ContainerReferenceTools, MkvmergeFiles) {
  if (!HaveTool("ffmpeg") || !HaveTool("ffprobe") || !HaveTool("mkvmerge"))
    GTEST_SKIP() << "ffmpeg or mkvmerge is not installed";
  test::TempFolder folder;
  const std::string dir = folder.Path() + "/";
  // A 25 fps H.264 video with AAC sound (mkvmerge gives the AAC track a default duration of
  // 1024 samples too), the sound alone, and a mono track at 8 kHz (mkvmerge leaves out
  // Channels and SamplingFrequency, the format's defaults).
  RunCommand("cd '" + folder.Path() +
             "' && ffmpeg -v error -y -f lavfi -i testsrc=size=160x120:rate=25:duration=1 -f lavfi -i "
             "sine=sample_rate=48000:duration=1 -c:v libx264 -c:a aac -ac 2 -shortest source.mp4"
             " -f lavfi -i sine=sample_rate=44100:duration=2 -map 2 -c:a aac sound.m4a"
             " -f lavfi -i sine=sample_rate=8000:duration=2 -map 3 -ac 1 -c:a aac mono.m4a 2>/dev/null"
             " && mkvmerge -q -o merged.mkv source.mp4 && mkvmerge -q -o sound.mka sound.m4a"
             " && mkvmerge -q -o mono.mka mono.m4a >/dev/null 2>&1");
  const auto facts = Probe("media", dir + "merged.mkv");
  const auto theirs = FfProbe(dir + "merged.mkv");
  // The files come from one chain of commands in which each step runs only if the one before
  // succeeded, so a failure early on leaves the later files missing. This check ends the test
  // before the facts are compared.
  ASSERT_EQ(facts.at("Result"), "True");
  EXPECT_NEAR(std::stod(facts.at("Duration")), std::stod(theirs.at("duration")), 0.05);
  EXPECT_EQ(facts.at("Width"), theirs.at("width"));
  EXPECT_EQ(facts.at("Height"), theirs.at("height"));
  EXPECT_EQ(facts.at("AudioSampleRate"), theirs.at("sample_rate"));
  EXPECT_EQ(facts.at("AudioChannelCount"), theirs.at("channels"));
  EXPECT_EQ(facts.at("AudioCodec"), "A_AAC");
  // Muxing and writing applications differ: both are shown.
  EXPECT_NE(facts.at("Software").find("mkvmerge"), std::string::npos);
  EXPECT_NE(facts.at("Software").find("libebml"), std::string::npos);
  // The frame rate is the video track's, not the audio track's 48000 / 1024.
  const std::string rate = RunCommand("ffprobe -v error -select_streams v:0 -show_entries stream=r_frame_rate -of "
                                      "default=noprint_wrappers=1:nokey=1 '" + dir + "merged.mkv'");
  // Makes sure that the merged file itself is right before the probe's value is judged by it.
  EXPECT_EQ(rate, "25/1\n");
  // Taking the default duration of the wrong track would give 48,000 / 1,024 = 46.875 here.
  EXPECT_EQ(facts.at("VideoFramesPerSecond"), "25.000000");

  // The sound alone has no frame rate.
  const auto sound = Probe("media", dir + "sound.mka");
  EXPECT_EQ(sound.at("MediaKind"), "0");
  // The AAC track's frame duration, 1,024 samples at 44.1 kHz, would look like about 43 frames per
  // second if it were taken for a frame rate.
  EXPECT_EQ(sound.at("VideoFramesPerSecond"), "0.000000");
  // The defaults of the mono track.
  const auto mono = Probe("audio", dir + "mono.mka");
  const auto monoTheirs = FfProbe(dir + "mono.mka");
  EXPECT_EQ(mono.at("ChannelCount"), monoTheirs.at("channels"));
  EXPECT_EQ(mono.at("SampleRate"), monoTheirs.at("sample_rate"));
  // The fixed numbers stand beside the comparison with ffprobe to make sure that the file really
  // has the values mkvmerge leaves out; with any others the defaults would not be tested.
  EXPECT_EQ(mono.at("ChannelCount"), "1");
  EXPECT_EQ(mono.at("SampleRate"), "8000");
}

TEST(ContainerReferenceTools, MkvmergeTagsWithoutTargetType) {
  if (!HaveTool("ffmpeg") || !HaveTool("mkvmerge") || !HaveTool("mediainfo"))
    GTEST_SKIP() << "ffmpeg, mkvmerge or mediainfo is not installed";
  // mkvmerge leaves out a TargetTypeValue of 50 (the album), the format's default: the
  // album's title and part number are read from such a tag. mediainfo shows the track's.
  test::TempFolder folder;
  // Both tags use the names TITLE and PART_NUMBER with different values, so only the target type
  // tells the album (50) from the track (30). The artist is given for the album alone.
  const std::string tags =
      "<?xml version=\"1.0\"?><Tags>"
      "<Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets>"
      "<Simple><Name>TITLE</Name><String>An Album</String></Simple>"
      "<Simple><Name>PART_NUMBER</Name><String>2</String></Simple>"
      "<Simple><Name>ARTIST</Name><String>A Band</String></Simple></Tag>"
      "<Tag><Targets><TargetTypeValue>30</TargetTypeValue></Targets>"
      "<Simple><Name>TITLE</Name><String>A Song</String></Simple>"
      "<Simple><Name>PART_NUMBER</Name><String>7</String></Simple></Tag></Tags>";
  // Written into the folder that the command below changes to, which is why mkvmerge finds it by
  // its bare name.
  folder.Write("tags.xml", tags);
  const std::string path = folder.Path() + "/tagged.mka";
  RunCommand("cd '" + folder.Path() +
             "' && ffmpeg -v error -y -f lavfi -i sine=duration=1 -c:a aac sound.m4a 2>/dev/null"
             " && mkvmerge -q -o tagged.mka --global-tags tags.xml sound.m4a >/dev/null 2>&1");
  // If the value 50 is written out, the default is never needed and the test would pass without
  // testing it, so it is skipped.
  if (RunCommand("mkvinfo '" + path + "' 2>/dev/null").find("Target type value: 50") != std::string::npos)
    GTEST_SKIP() << "this mkvmerge keeps the album's target type";
  const auto facts = Probe("audio", path);
  const std::string theirs = RunCommand("mediainfo --Inform='General;%Title%|%Track/Position%' '" + path + "'");
  // mediainfo ends its line with a line break, so one is added to the probe's side. With the tags
  // above the expected text is "A Song|7".
  EXPECT_EQ(facts.at("Title") + "|" + facts.at("Track") + "\n", theirs);
  // The track's tag names no artist, so the album's is used for the track.
  EXPECT_EQ(facts.at("Artist"), "A Band");
  EXPECT_EQ(facts.at("Album"), "An Album");
  // The album's part number is the disc, while the track's part number is the track.
  EXPECT_EQ(facts.at("DiscNumber"), "2");
}

TEST(ContainerReferenceTools, Dts) {
  if (!HaveTool("ffmpeg") || !HaveTool("ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
  test::TempFolder folder;
  const std::string path = folder.Path() + "/surround.dts";
  // One sine channel is copied to all six channels of a 5.1 layout. ffmpeg treats its DTS encoder
  // as experimental and runs it only with -strict -2.
  RunCommand(
      "ffmpeg -v error -y -f lavfi -i sine=sample_rate=48000:duration=2 "
      "-af 'pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0' -c:a dca -strict -2 -b:a 768k '" +
      path + "' 2>/dev/null");
  const auto facts = Probe("audio", path);
  const auto theirs = FfProbe(path);
  EXPECT_EQ(facts.at("Format"), "aifDTS");
  EXPECT_EQ(facts.at("SampleRate"), "48000");
  EXPECT_EQ(facts.at("BitRate"), "768");
  // The low-frequency channel is included here, unlike in the AC-3 tests, where 5.1 gives 5.
  EXPECT_EQ(facts.at("ChannelCount"), "6");
  EXPECT_EQ(facts.at("ChannelCount"), theirs.at("channels"));
  EXPECT_NEAR(std::stod(facts.at("DurationExact")), std::stod(theirs.at("duration")), 0.05);
}

}  // namespace container_tools_test
}  // namespace orv
