// The probe program against mediainfo on MP3 files that lame makes here (constant and
// variable bit rates, ID3v1.1 and ID3v2 tags, mono at a lower rate), and against ffprobe on
// ADTS AAC, AC-3, E-AC-3 and DTS streams that ffmpeg makes (also behind ID3v2 tags) and on
// WavPack files at any rate and their wvtag tags.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "common/comma_locale.h"
#include "fileinfo/audio_info.h"
#include "fileinfo/document_fixtures.h"
#include "fileinfo/media_fixtures.h"

namespace orv {
namespace reference_tools_test {

using test::HaveTool;
using test::RunCommand;

std::map<std::string, std::string> ProbeFacts(const std::string& path) {
  std::map<std::string, std::string> facts;
  std::istringstream lines(RunCommand(std::string(ORVALIS_PROBE) + " audio '" + path + "'"));
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos) facts[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return facts;
}

// mediainfo's fields joined by "|".
std::string MediaInfo(const std::string& path, const std::string& form) {
  std::string out = RunCommand("mediainfo --Inform='" + form + "' '" + path + "'");
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

class Mp3ReferenceTools : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTool("lame") || !HaveTool("mediainfo")) GTEST_SKIP() << "lame or mediainfo is not installed";
    // Two seconds of a 16-bit stereo tone at 44.1 kHz.
    std::string pcm;
    for (int i = 0; i < 44100 * 2; ++i) {
      for (double step : {0.05, 0.07}) {
        const auto sample = static_cast<std::int16_t>(8000 * std::sin(i * step));
        pcm += static_cast<char>(sample & 0xFF);
        pcm += static_cast<char>((sample >> 8) & 0xFF);
      }
    }
    raw_ = folder_.Write("tone.raw", pcm);
  }
  std::string Encode(const std::string& name, const std::string& options) {
    const std::string out = folder_.Path() + "/" + name;
    RunCommand("lame --quiet -r -s 44.1 --bitwidth 16 --signed --little-endian " + options + " '" + raw_ + "' '" + out +
               "' 2>/dev/null");
    return out;
  }
  test::TempFolder folder_;
  std::string raw_;
};

TEST_F(Mp3ReferenceTools, TagsAndStreamFacts) {
  struct Case {
    const char* name;
    const char* options;
    const char* track;  // the Track text as stored
    int bitRateSlack;   // kbit/s between our average and mediainfo's
  };
  const Case cases[] = {
      {"cbr.mp3", "-b 128 --tt 'Some Song' --ta 'Some Band' --tl 'An Album' --ty 2001 --tn 3/12 --tg Rock --tc 'A note' --add-id3v2",
       "3/12", 0},
      {"vbr.mp3", "-V 2 --tt 'Vbr Song' --ta 'V Band' --tl 'V Album' --ty 1999 --tn 5 --tg 17 --id3v2-only", "5", 2},
      {"v1.mp3", "-b 64 -m m --resample 22.05 --tt 'Mono' --ta 'Solo' --tl 'One' --ty 1980 --tn 7 --tg Blues --id3v1-only",
       "7", 0},
  };
  for (const Case& c : cases) {
    const std::string path = Encode(c.name, c.options);
    std::map<std::string, std::string> ours = ProbeFacts(path);
    ASSERT_EQ(ours["Result"], "True") << c.name;
    const std::string general =
        MediaInfo(path, "General;%Performer%|%Track%|%Album%|%Recorded_Date%|%Genre%|%Duration%");
    const std::string audio = MediaInfo(path, "Audio;%SamplingRate%|%Channel(s)%|%BitRate%");
    std::istringstream g(general), a(audio);
    std::string artist, title, album, year, genre, duration, rate, channels, bitRate;
    std::getline(g, artist, '|');
    std::getline(g, title, '|');
    std::getline(g, album, '|');
    std::getline(g, year, '|');
    std::getline(g, genre, '|');
    std::getline(g, duration, '|');
    std::getline(a, rate, '|');
    std::getline(a, channels, '|');
    std::getline(a, bitRate, '|');
    EXPECT_EQ(ours["Artist"], artist) << c.name;
    EXPECT_EQ(ours["Title"], title) << c.name;
    EXPECT_EQ(ours["Album"], album) << c.name;
    EXPECT_EQ(ours["Year"], year) << c.name;
    if (!genre.empty()) {
      EXPECT_EQ(ours["Genre"], genre) << c.name;
    }
    EXPECT_EQ(ours["Track"], c.track) << c.name;
    EXPECT_EQ(ours["SampleRate"], rate) << c.name;
    EXPECT_EQ(ours["ChannelCount"], channels) << c.name;
    EXPECT_NEAR(std::stoi(ours["BitRate"]), std::stoi(bitRate) / 1000.0, c.bitRateSlack + 0.5) << c.name;
    // Ours counts every byte from the first frame to the end (the encoder's header frame
    // and an ID3v1 tag included); a tenth of a second covers that at these rates.
    EXPECT_NEAR(std::stod(ours["DurationExact"]), std::stod(duration) / 1000.0, 0.1) << c.name;
  }
}

TEST_F(Mp3ReferenceTools, Id3v24AndUnicodeTextsFromFfmpeg) {
  if (!HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
  const std::string plain = Encode("plain.mp3", "-b 128 --id3v2-only");
  const std::string title = "Caf\xC3\xA9 \xC3\x9Cn\xC3\xAF" "c\xC3\xB6" "d\xC3\xA9";
  const std::string artist = "\xD0\x91\xD1\x8D\xD0\xBD\xD0\xB4";
  for (const char* version : {"4", "3"}) {
    const std::string path = folder_.Path() + "/v2" + version + ".mp3";
    RunCommand("ffmpeg -v error -y -i '" + plain + "' -map_metadata -1 -c copy -id3v2_version " + version +
               " -metadata 'title=" + title + "' -metadata 'artist=" + artist + "'" +
               " -metadata 'album=Album 4' -metadata 'genre=(17)' -metadata track=4/10 -metadata date=2024"
               " -metadata disc=1/2 -metadata 'copyright=(C) Me' '" + path + "' 2>/dev/null");
    std::map<std::string, std::string> ours = ProbeFacts(path);
    ASSERT_EQ(ours["Result"], "True") << version;
    EXPECT_EQ(ours["Title"], title) << version;
    EXPECT_EQ(ours["Artist"], artist) << version;
    EXPECT_EQ(ours["Album"], "Album 4") << version;
    EXPECT_EQ(ours["Genre"], "Rock") << version;
    EXPECT_EQ(ours["Track"], "4/10") << version;
    EXPECT_EQ(ours["DiscNumber"], "1/2") << version;
    EXPECT_EQ(ours["Copyright"], "(C) Me") << version;
    if (std::string(version) == "4") {
      EXPECT_EQ(ours["Year"], "2024");  // TDRC; version 3 keeps the date in a frame we do not read
    }
  }
}

TEST(AacAc3ReferenceTools, StreamFacts) {
  if (!HaveTool("ffmpeg") || !HaveTool("ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
  test::TempFolder folder;
  struct Case {
    const char* name;
    const char* options;  // after the generated tone
    int sampleRate;
    int channels;  // as we count them: the low-frequency channel of AC-3 is left out
    const char* format;
  };
  const Case cases[] = {
      {"stereo.aac", "-ac 2 -c:a aac -b:a 128k -f adts", 44100, 2, "aifAAC"},
      {"mono.aac", "-ac 1 -c:a aac -b:a 48k -f adts", 22050, 1, "aifAAC"},
      {"surround.ac3", "-af 'pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0' -c:a ac3 -b:a 448k -f ac3", 48000, 5, "aifAC3"},
      {"stereo.ac3", "-ac 2 -c:a ac3 -b:a 192k -f ac3", 32000, 2, "aifAC3"},
      // E-AC-3 (bit stream id 16) has a header of its own.
      {"surround.eac3", "-af 'pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0' -c:a eac3 -b:a 384k -f eac3", 48000, 5,
       "aifAC3"},
      {"stereo.eac3", "-ac 2 -c:a eac3 -b:a 96k -f eac3", 44100, 2, "aifAC3"},
  };
  for (const Case& c : cases) {
    const std::string path = folder.Path() + "/" + c.name;
    RunCommand("ffmpeg -v error -y -f lavfi -i 'sine=frequency=440:sample_rate=" + std::to_string(c.sampleRate) +
               ":duration=2' " + c.options + " '" + path + "' 2>/dev/null");
    std::map<std::string, std::string> ours = ProbeFacts(path);
    ASSERT_EQ(ours["Result"], "True") << c.name;
    EXPECT_EQ(ours["Format"], c.format) << c.name;
    std::istringstream theirs(RunCommand(
        "ffprobe -v error -show_entries stream=sample_rate,channels,bit_rate:format=duration -of "
        "default=noprint_wrappers=1:nokey=1 '" + path + "'"));
    std::string rate, channels, bitRate, duration;
    std::getline(theirs, rate);
    std::getline(theirs, channels);
    std::getline(theirs, bitRate);
    std::getline(theirs, duration);
    EXPECT_EQ(ours["SampleRate"], rate) << c.name;
    EXPECT_EQ(std::stoi(ours["ChannelCount"]), std::stoi(channels) - (std::stoi(channels) == 6 ? 1 : 0)) << c.name;
    EXPECT_EQ(std::stoi(ours["ChannelCount"]), c.channels) << c.name;
    // AAC: ours counts the payload without the 7-byte headers, ffprobe the whole stream.
    EXPECT_NEAR(std::stoi(ours["BitRate"]), std::stoi(bitRate) / 1000.0, 4) << c.name;
    EXPECT_NEAR(std::stod(ours["DurationExact"]), std::stod(duration), 0.05) << c.name;
  }
}

// Lossless and Ogg files made by their encoders from one sox tone: tags through the probe,
// stream facts against ffprobe. Each case needs its own encoder; without it the others run and
// the test is reported skipped with the cases left out.
TEST(LosslessReferenceTools, EncodedFiles) {
  if (!HaveTool("sox") || !HaveTool("ffprobe")) GTEST_SKIP() << "sox or ffprobe is not installed";
  test::TempFolder folder;
  const std::string dir = folder.Path() + "/";
  // Three seconds of 16-bit stereo at 44.1 kHz.
  RunCommand("sox -n -r 44100 -c 2 -b 16 '" + dir + "tone.wav' synth 3 sine 440 2>/dev/null");
  struct Case {
    const char* tool;
    const char* name;
    const char* command;  // {in} and {out} replaced
    const char* format;
    const char* title;    // expected Title
    int bitRate;          // expected kbit/s, 0 for encoder-dependent rates
  };
  const Case cases[] = {
      {"sox", "plain.wav", "cp {in} {out}", "aifWAV", "plain", 1411},
      {"sox", "tone.aiff", "sox {in} {out}", "aifAIF", "tone", 1411},
      {"flac", "tagged.flac", "flac -s -f --tag=TITLE=Flac --tag=ARTIST=Band -o {out} {in}", "aifFLAC", "Flac", 0},
      {"flac", "in-ogg.flac", "flac -s -f --ogg --tag=TITLE=OggFlac -o {out} {in}", "aifFLAC", "OggFlac", 0},
      {"oggenc", "vorbis.ogg", "oggenc -Q -b 128 -t Vorbis -a Band -o {out} {in}", "aifOGG", "Vorbis", 128},
      {"opusenc", "opus.opus", "opusenc --quiet --title Opus {in} {out}", "aifOGG", "Opus", 0},
      {"speexenc", "speex.spx", "speexenc --title Speex {in} {out} 2>/dev/null", "aifOGG", "Speex", 0},
      {"wavpack", "normal.wv", "wavpack -q -y {in} -o {out}", "aifWV", "normal", 0},
      {"wavpack", "hybrid.wv", "wavpack -q -y -b256 {in} -o {out} && wvtag -q -y -w Title=Hybrid {out}", "aifWV",
       "Hybrid", 0},
  };
  test::NotRunHere notRun;
  for (const Case& c : cases) {
    if (!HaveTool(c.tool)) {
      notRun.Add(std::string(c.name) + " (" + c.tool + " is not installed)");
      continue;
    }
    std::string command = c.command;
    command.replace(command.find("{in}"), 4, "'" + dir + "tone.wav'");
    command.replace(command.find("{out}"), 5, "'" + dir + c.name + "'");
    while (command.find("{out}") != std::string::npos) command.replace(command.find("{out}"), 5, "'" + dir + c.name + "'");
    RunCommand(command);
    const std::string path = dir + c.name;
    std::map<std::string, std::string> ours = ProbeFacts(path);
    ASSERT_EQ(ours["Result"], "True") << c.name;
    EXPECT_EQ(ours["Format"], c.format) << c.name;
    EXPECT_EQ(ours["Title"], c.title) << c.name;
    std::istringstream theirs(RunCommand("ffprobe -v error -select_streams a:0 -show_entries stream=sample_rate,channels "
                                         "-of default=noprint_wrappers=1:nokey=1 '" + path + "'"));
    std::string rate, channels;
    std::getline(theirs, rate);
    std::getline(theirs, channels);
    // Opus keeps the input rate in its header; ffprobe reports the decoder's 48 kHz.
    EXPECT_EQ(ours["SampleRate"], std::string(c.format) == std::string("aifOGG") && rate == "48000" ? "44100" : rate)
        << c.name;
    EXPECT_EQ(ours["ChannelCount"], channels) << c.name;
    EXPECT_NEAR(std::stod(ours["DurationExact"]), 3.0, 0.05) << c.name;
    if (c.bitRate > 0) {
      EXPECT_EQ(std::stoi(ours["BitRate"]), c.bitRate) << c.name;
    }
  }
  if (!notRun.Empty()) GTEST_SKIP() << notRun.Text();
}

// ffprobe's sample rate, channels and duration of the first audio stream, and its format.
std::map<std::string, std::string> FfprobeStream(const std::string& path) {
  std::map<std::string, std::string> facts;
  std::istringstream lines(
      RunCommand("ffprobe -v error -select_streams a:0 -show_entries "
                 "stream=sample_rate,channels:format=duration,format_name -of default=nw=1 '" +
                 path + "'"));
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos) facts[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return facts;
}

// WavPack at rates outside its table of rate indexes (which it stores in a sub-block of
// their own) and at one in the table, made by sox and wavpack, against ffprobe.
TEST(LosslessReferenceTools, WavPackRatesOutsideTheTable) {
  if (!HaveTool("sox") || !HaveTool("wavpack") || !HaveTool("ffprobe"))
    GTEST_SKIP() << "sox, wavpack or ffprobe is missing";
  test::TempFolder folder;
  std::string make = "cd '" + folder.Path() + "'";
  const int rates[] = {176400, 352800, 22222, 7999, 96000};
  for (const int rate : rates) {
    const std::string name = "r" + std::to_string(rate);
    make += " && sox -n -r " + std::to_string(rate) + " -b 24 -c 2 " + name +
            ".wav synth 1.5 sine 1000 && wavpack -q -y " + name + ".wav -o " + name + ".wv";
  }
  RunCommand(make + " 2>/dev/null");
  for (const int rate : rates) {
    const std::string path = folder.Path() + "/r" + std::to_string(rate) + ".wv";
    SCOPED_TRACE(path);
    std::map<std::string, std::string> ours = ProbeFacts(path), theirs = FfprobeStream(path);
    ASSERT_EQ(ours["Result"], "True");
    EXPECT_EQ(ours["SampleRate"], theirs["sample_rate"]);
    EXPECT_EQ(ours["SampleRate"], std::to_string(rate));
    EXPECT_EQ(ours["ChannelCount"], theirs["channels"]);
    EXPECT_NEAR(std::stod(ours["DurationExact"]), std::stod(theirs["duration"]), 0.001);
  }
}

// Raw streams with ID3v2 tags in front, as rippers and taggers write them: ffmpeg makes the
// streams (the ADTS muxer the tag too), the other tags are put in front here. Each by its
// extension and by its first bytes, against ffprobe.
TEST(AacAc3ReferenceTools, StreamsBehindId3v2Tags) {
  if (!HaveTool("ffmpeg") || !HaveTool("ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
  test::TempFolder folder;
  const std::string dir = folder.Path() + "/";
  std::string make = "cd '" + folder.Path() + "' && ffmpeg -v error -y -f lavfi -i sine=d=2:sample_rate=44100" +
                     " -c:a aac -b:a 128k -f adts -write_id3v2 1 -metadata title=Ripped tagged.aac" +
                     " -c:a ac3 -b:a 192k -f ac3 plain.ac3 -c:a eac3 -b:a 192k -f eac3 plain.eac3" +
                     " -ac 2 -ar 48000 -c:a dca -strict -2 -f dts plain.dts";
  if (HaveTool("wavpack")) make += " -f wav plain.wav && wavpack -q -y plain.wav -o plain.wv";
  RunCommand(make + " >/dev/null 2>&1");
  const std::string tag =
      test::Id3v2Tag(4, test::Id3v2Frame(4, "TIT2", test::TextData(3, "Ripped")) +
                            test::Id3v2Frame(4, "TPE1", test::TextData(3, "Band")) + std::string(64, '\0'));
  struct Case {
    const char* name;
    const char* source;  // the untagged stream, or nullptr when the tool wrote the tag
    const char* format;
  };
  const Case cases[] = {
      {"tagged.aac", nullptr, "aifAAC"},        {"tagged.ac3", "plain.ac3", "aifAC3"},
      {"tagged-e.ac3", "plain.eac3", "aifAC3"}, {"tagged.dts", "plain.dts", "aifDTS"},
      {"tagged.wv", "plain.wv", "aifWV"},
  };
  test::NotRunHere notRun;
  for (const Case& c : cases) {
    if (c.source != nullptr) {
      const std::string stream = test::ReadBytes(dir + c.source);
      if (stream.empty()) {
        notRun.Add(std::string(c.name) + " (" + c.source + " was not made)");
        continue;
      }
      folder.Write(c.name, tag + stream);
    }
    const std::string path = dir + c.name;
    ASSERT_EQ(test::ReadBytes(path).substr(0, 3), "ID3") << c.name;
    const std::map<std::string, std::string> theirs = FfprobeStream(path);
    const std::string bare = folder.Write(std::string(c.name) + ".bin", test::ReadBytes(path));
    for (const std::string& file : {path, bare}) {
      SCOPED_TRACE(file);
      std::map<std::string, std::string> ours = ProbeFacts(file);
      ASSERT_EQ(ours["Result"], "True");
      EXPECT_EQ(ours["Format"], c.format);
      EXPECT_EQ(ours["SampleRate"], theirs.at("sample_rate"));
      // AC-3 leaves the low-frequency channel out; these streams have none.
      EXPECT_EQ(ours["ChannelCount"], theirs.at("channels"));
      // ADTS: ffprobe estimates the duration of AAC from the bit rate.
      EXPECT_NEAR(std::stod(ours["DurationExact"]), std::stod(theirs.at("duration")), 0.05);
    }
  }
  if (!notRun.Empty()) GTEST_SKIP() << notRun.Text();
}

// An APE tag with a binary item (a cover under the name of a field) between the artist
// and the title, written by wvtag, read where the numeric locale writes a decimal comma (as
// the window sets it from the environment): the texts against ffprobe, which leaves the
// binary item out.
TEST(LosslessReferenceTools, BinaryTagItemUnderACommaLocale) {
  if (!HaveTool("sox") || !HaveTool("wavpack") || !HaveTool("wvtag") || !HaveTool("ffprobe"))
    GTEST_SKIP() << "sox, wavpack, wvtag or ffprobe is missing";
  test::TempFolder folder;
  folder.Write("cover.jpg", std::string(150000, 'j'));
  RunCommand(
      "cd '" + folder.Path() +
      "' && sox -n -r 44100 -c 2 -b 16 t.wav synth 0.5 sine 440 && wavpack -q -y t.wav -o t.wv && wvtag -q -y -w "
      "Artist=Band --write-binary-tag 'Comment=@cover.jpg' -w Title=Song t.wv 2>/dev/null");
  const std::string path = folder.Path() + "/t.wv";
  const std::map<std::string, std::string> theirs = test::KeyValueLines(
      RunCommand("ffprobe -v quiet -show_entries format_tags -of default=nw=1 '" + path + "'"), '=');
  ASSERT_EQ(theirs.count("TAG:Title"), 1u);
  test::ScopedCommaLocale comma;
  if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma could be made (localedef)";
  TAudioInfo info(path);
  EXPECT_EQ(info.Artist, theirs.at("TAG:Artist"));
  EXPECT_EQ(info.Title, theirs.at("TAG:Title"));
  // The cover and the name of its file before it (wvtag stores both): about 146.5 KB.
  EXPECT_TRUE(info.Comment.starts_with("BINARY 146.") && info.Comment.ends_with(" KB")) << info.Comment;
  EXPECT_EQ(info.Error, "");
}

}  // namespace reference_tools_test
}  // namespace orv
