// Readers against ffprobe, exiftool and pdfinfo on files the reference tools make here,
// with the edges those files meet in use: chunks after a stale container size, cut and
// damaged Ogg files, damaged and unpadded ID3v2 tags, zero filler,
// multichannel WavPack, FLAC in Ogg, PNG-coded icon entries, PDFs of several writers with
// bytes after %%EOF; and HTML titles in legacy code pages on built pages. Each table runs
// its tool once; it is skipped when the tool is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fileinfo/audio_info.h"
#include "fileinfo/document_fixtures.h"
#include "fileinfo/document_info.h"
#include "fileinfo/image_info.h"
#include "fileinfo/video_info.h"

namespace orv {
namespace reference_edges_test {

using test::ExpectedPdfDate;
using test::HaveTool;
using test::KeyValueLines;
using test::PdfInfo;
using test::RunCommand;

std::map<std::string, std::string> FfProbeAudio(const std::string& path) {
  return KeyValueLines(RunCommand("ffprobe -v error -select_streams a:0 -show_entries stream=channels,sample_rate,codec_name:"
                                  "format=duration -of default=noprint_wrappers=1 '" +
                                  path + "'"),
                       '=');
}

void AppendBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Makes the file size bytes long; the added part is a hole that reads as zero bytes.
bool ExtendSparse(const std::string& path, std::int64_t size) { return ::truncate(path.c_str(), size) == 0; }

std::map<std::string, std::string> ExifToolTags(const std::string& path) {
  return KeyValueLines(RunCommand("exiftool -s -charset utf8 -Title -Artist -Album '" + path + "' 2>/dev/null"), ':');
}

std::string Value(const std::map<std::string, std::string>& facts, const std::string& key) {
  const auto it = facts.find(key);
  return it == facts.end() ? std::string() : it->second;
}

// The format's tags (title, artist, ...) as ffprobe reads them, keyed "TAG:title".
std::map<std::string, std::string> FfProbeTags(const std::string& path, const std::string& names) {
  return KeyValueLines(RunCommand("ffprobe -v error -show_entries format_tags=" + names +
                                  " -of default=noprint_wrappers=1 '" + path + "'"),
                       '=');
}

// A tone of 0.3 s that ffmpeg writes to folder/name with the encoder and tags of arguments.
std::string FfmpegTone(const test::TempFolder& folder, const std::string& name, const std::string& arguments) {
  const std::string path = folder.Path() + "/" + name;
  RunCommand("ffmpeg -v error -y -f lavfi -i sine=d=0.3 " + arguments + " '" + path + "'");
  return path;
}

TEST(ReferenceEdges, ChunksPastAStaleContainerSize) {
  // Writers leave the RIFF or FORM size stale: a tagger appends a LIST INFO without
  // updating it, a recorder writes 4. The walk goes to the file's end, as ffprobe and
  // exiftool read WAVE files. (They stop at an AIFF FORM size; the title appended after
  // it is read here all the same.)
  if (!HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
  test::TempFolder folder;
  const std::string aiff = folder.Path() + "/tone.aiff", wav = folder.Path() + "/tone.wav";
  RunCommand("ffmpeg -v error -y -f lavfi -i sine=d=1 '" + aiff + "' -f lavfi -i sine=d=1 -map 1 '" + wav + "'");
  const std::string wave = test::ReadBytes(wav);
  AppendBytes(aiff, std::string("NAME\0\0\0\x0AOutside!!!", 18));
  AppendBytes(wav, std::string("LIST\x16\0\0\0INFOINAM\x0A\0\0\0Outside!!!", 30));
  std::string four = wave;
  four.replace(4, 4, std::string("\x04\0\0\0", 4));
  const std::string small = folder.Write("four.wav", four);
  for (const std::string& path : {aiff, wav, small}) {
    SCOPED_TRACE(path);
    TAudioInfo info(path);
    EXPECT_TRUE(info.Format == aifWAV || info.Format == aifAIF);
    EXPECT_EQ(info.Title, path == small ? "four" : "Outside!!!");
    const auto ff = FfProbeAudio(path);
    EXPECT_EQ(std::to_string(info.SampleRate), ff.at("sample_rate"));
    EXPECT_EQ(std::to_string(info.ChannelCount), ff.at("channels"));
    EXPECT_NEAR(info.DurationExact, std::stod(ff.at("duration")), 0.01);
    if (path == wav && HaveTool("exiftool")) {
      EXPECT_EQ(info.Title, Value(ExifToolTags(path), "Title"));
    }
  }
}

TEST(ReferenceEdges, InfoTextsEndWithinTheirList) {
  // An INFO item whose size runs past its list (a damaged size, here 0x400 for a title of
  // 6 bytes): its text ends at its zero byte and never takes in the chunks after the list,
  // the audio among them. ffprobe and exiftool drop such a list (exiftool: "Bad INAM
  // chunk"); neither reads the audio as a title.
  if (!HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
  test::TempFolder folder;
  const std::string wav = folder.Path() + "/tone.wav";
  RunCommand("ffmpeg -v error -y -f lavfi -i sine=d=0.2 -fflags +bitexact -map_metadata -1 '" + wav + "'");
  std::string wave = test::ReadBytes(wav);
  const std::size_t data = wave.find("data");
  ASSERT_NE(data, std::string::npos);
  const std::string items = std::string("INFOINAM\x00\x04\0\0Title\0IART\x04\0\0\0Art\0", 30);
  wave.insert(data, "LIST" + test::Le32Bytes(static_cast<std::uint32_t>(items.size())) + items);
  wave.replace(4, 4, test::Le32Bytes(static_cast<std::uint32_t>(wave.size() - 8)));
  const std::string path = folder.Write("damaged.wav", wave);
  const TAudioInfo info(path);
  EXPECT_EQ(info.Title, "Title");
  EXPECT_EQ(info.Artist, "");
  EXPECT_EQ(info.SampleRate, 44100);
  EXPECT_EQ(Value(FfProbeTags(path, "title"), "TAG:title"), "");
}

// The bytes with the checksum of every whole Ogg page written anew.
std::string WithOggChecksums(std::string bytes) {
  for (std::size_t at = 0; at + 27 <= bytes.size() && bytes.compare(at, 4, "OggS") == 0;) {
    const std::size_t segments = static_cast<unsigned char>(bytes[at + 26]);
    std::size_t length = 27 + segments;
    for (std::size_t i = 0; i < segments && at + 27 + i < bytes.size(); ++i)
      length += static_cast<unsigned char>(bytes[at + 27 + i]);
    if (at + length > bytes.size()) break;
    bytes.replace(at + 22, 4, 4, '\0');
    std::uint32_t crc = 0;
    for (std::size_t i = at; i < at + length; ++i) {
      crc ^= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 24;
      for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    bytes.replace(at + 22, 4, test::Le32Bytes(crc));
    at += length;
  }
  return bytes;
}

TEST(ReferenceEdges, CommentsEndWithinTheirPacketOrBlock) {
  // A comment whose length runs past its Ogg packet or FLAC block (a damaged length, 1000
  // bytes too long, beyond the padding opusenc leaves in its packet) ends the comments: neither the comment after it
  // nor the setup header or audio after the packet becomes a text (ffprobe drops the comments too). A FLAC comment
  // block with bytes after its last comment is passed as a whole: the next block is read
  // where it begins.
  if (!HaveTool("sox") || !HaveTool("flac") || !HaveTool("oggenc") || !HaveTool("opusenc") || !HaveTool("ffprobe"))
    GTEST_SKIP() << "sox, flac, oggenc, opusenc or ffprobe is missing";
  test::TempFolder folder;
  RunCommand("cd '" + folder.Path() +
             "' && sox -n -r 48000 -c 1 -b 16 t.wav synth 0.5 sine 440 && flac -s -T TITLE=abc -T ARTIST=xyz t.wav"
             " -o t.flac && oggenc -Q -t abc -a xyz t.wav -o t.ogg && opusenc --quiet --title abc --artist xyz t.wav"
             " t.opus");
  const auto ffTags = [](const std::string& path) {
    return RunCommand(
        "ffprobe -v error -show_entries format_tags=title,artist:stream_tags=title,artist -of "
        "default=noprint_wrappers=1:nokey=1 '" +
        path + "'");
  };
  for (const char* name : {"t.flac", "t.ogg", "t.opus"}) {
    SCOPED_TRACE(name);
    const std::string whole = test::ReadBytes(folder.Path() + "/" + name);
    const TAudioInfo intact(folder.Path() + "/" + name);
    EXPECT_EQ(intact.Title + "|" + intact.Artist, "abc|xyz");
    std::string damaged = whole;
    std::size_t title = damaged.find("TITLE=abc");
    if (title == std::string::npos) title = damaged.find("title=abc");
    ASSERT_NE(title, std::string::npos);
    damaged.replace(title - 4, 4, test::Le32Bytes(9 + 1000));
    const std::string path =
        folder.Write(std::string("damaged-") + name,
                     std::string_view(name).ends_with(".flac") ? damaged : WithOggChecksums(damaged));
    const TAudioInfo info(path);
    EXPECT_EQ(info.Artist, "");
    EXPECT_EQ(info.Title, "damaged-t");
    EXPECT_NEAR(info.DurationExact, intact.DurationExact, 0.001);
    EXPECT_EQ(ffTags(path), "");
  }
  // Bytes after the last comment that read as the header of another comment block.
  std::string flac = test::ReadBytes(folder.Path() + "/t.flac");
  for (std::size_t at = 4; at + 4 <= flac.size();) {
    const std::size_t length = (static_cast<std::size_t>(static_cast<unsigned char>(flac[at + 1])) << 16) |
                               (static_cast<std::size_t>(static_cast<unsigned char>(flac[at + 2])) << 8) |
                               static_cast<unsigned char>(flac[at + 3]);
    if ((flac[at] & 0x7F) == 4) {
      flac.insert(at + 4 + length, std::string("\x84\0\0\x04wxyz", 8));
      flac.replace(at + 1, 3, test::Be32Bytes(static_cast<std::uint32_t>(length + 8)).substr(1));
      break;
    }
    at += 4 + length;
  }
  const std::string path = folder.Write("longer-block.flac", flac);
  const TAudioInfo info(path);
  EXPECT_EQ(info.Title + "|" + info.Artist + "|" + info.Error, "abc|xyz|");
  EXPECT_EQ(Value(FfProbeTags(path, "title"), "TAG:TITLE"), "abc");
  EXPECT_NEAR(info.DurationExact, std::stod(FfProbeAudio(path).at("duration")), 0.001);
}

TEST(ReferenceEdges, ItemListTextsEndWithTheirDataAtom) {
  // An MP4 item's text is its first data atom's: an item whose size runs past it (damaged,
  // 40 bytes too long) and an item of two values (two data atoms, as some taggers write
  // several artists) give the atom's text as ffprobe reads it, never the atoms after it.
  if (!HaveTool("ffmpeg") || !HaveTool("ffprobe")) GTEST_SKIP() << "ffmpeg or ffprobe is missing";
  test::TempFolder folder;
  const std::string m4a = FfmpegTone(folder, "t.m4a", "-c:a aac -metadata title=abc -metadata artist=xyz");
  const std::string whole = test::ReadBytes(m4a);
  const auto atom = [&](const std::string& bytes, std::string_view type, std::size_t from) {
    const std::size_t at = bytes.find(type, from);
    return at == std::string::npos ? at : at - 4;
  };
  const auto sizeAt = [](const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (const char c : bytes.substr(at, 4)) value = (value << 8) | static_cast<unsigned char>(c);
    return value;
  };
  const auto grow = [&](std::string& bytes, std::size_t at, std::uint32_t by) {
    bytes.replace(at, 4, test::Be32Bytes(sizeAt(bytes, at) + by));
  };
  const std::size_t title = atom(whole, "\xA9nam", 0);
  ASSERT_NE(title, std::string::npos);
  std::string damaged = whole;
  grow(damaged, title, 40);
  std::string two = whole;
  const std::size_t moov = atom(two, "moov", 0), udta = atom(two, "udta", moov), meta = atom(two, "meta", udta),
                    ilst = atom(two, "ilst", meta),
                    artist = atom(two,
                                  "\xA9"
                                  "ART",
                                  ilst);
  ASSERT_NE(artist, std::string::npos);
  const std::string second = test::Be32Bytes(20) + "data" + test::Be32Bytes(1) + test::Be32Bytes(0) + "uvw0";
  two.insert(artist + sizeAt(two, artist), second);
  for (const std::size_t at : {moov, udta, meta, ilst, artist})
    grow(two, at, static_cast<std::uint32_t>(second.size()));
  for (const auto& [name, bytes] : {std::pair<const char*, std::string>{"damaged.m4a", damaged}, {"two.m4a", two}}) {
    SCOPED_TRACE(name);
    const std::string path = folder.Write(name, bytes);
    const auto ff = FfProbeTags(path, "title,artist");
    const TAudioInfo info(path);
    EXPECT_EQ(info.Title, "abc");
    EXPECT_EQ(info.Title, Value(ff, "TAG:title"));
    EXPECT_EQ(info.Artist, Value(ff, "TAG:artist"));
  }
}

TEST(ReferenceEdges, AsfTextsEndWithTheirObject) {
  // A content description whose title length runs past the object (damaged, 200 bytes too
  // long): its texts end there, and neither the objects after it nor their names become a
  // title or an author; the streams are read as before.
  if (!HaveTool("ffmpeg") || !HaveTool("ffprobe")) GTEST_SKIP() << "ffmpeg or ffprobe is missing";
  test::TempFolder folder;
  const std::string wma = FfmpegTone(folder, "t.wma", "-c:a wmav2 -metadata title=abc -metadata author=xyz");
  const TAudioInfo intact(wma);
  const auto ff = FfProbeTags(wma, "title,artist");
  EXPECT_EQ(intact.Title + "|" + intact.Artist, Value(ff, "TAG:title") + "|" + Value(ff, "TAG:artist"));
  std::string damaged = test::ReadBytes(wma);
  const std::size_t description =
      damaged.find(std::string("\x33\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16));
  ASSERT_NE(description, std::string::npos);
  const auto titleLength = static_cast<unsigned char>(damaged[description + 24]);
  damaged[description + 24] = static_cast<char>(titleLength + 200);
  const TAudioInfo info(folder.Write("damaged.wma", damaged));
  EXPECT_EQ(info.Title + "|" + info.Artist, "damaged|");
  EXPECT_EQ(info.SampleRate, intact.SampleRate);
  EXPECT_EQ(info.DurationExact, intact.DurationExact);
}

TEST(ReferenceEdges, RealMediaTextsEndWithTheirChunk) {
  // A content chunk whose title length runs past the chunk (damaged, 256 bytes too long):
  // its texts end there, and the media properties after it never become the title.
  if (!HaveTool("ffmpeg") || !HaveTool("ffprobe")) GTEST_SKIP() << "ffmpeg or ffprobe is missing";
  test::TempFolder folder;
  const std::string rm =
      FfmpegTone(folder, "t.rm", "-c:a ac3 -metadata title=abc -metadata author=xyz -metadata copyright=cpy");
  const TAudioInfo intact(rm);
  const auto ff = FfProbeTags(rm, "title,author");
  EXPECT_EQ(intact.Title + "|" + intact.Artist, Value(ff, "TAG:title") + "|" + Value(ff, "TAG:author"));
  std::string damaged = test::ReadBytes(rm);
  const std::size_t content = damaged.find("CONT");
  ASSERT_NE(content, std::string::npos);
  damaged[content + 10] = static_cast<char>(damaged[content + 10] + 1);
  const TAudioInfo info(folder.Write("damaged.rm", damaged));
  EXPECT_EQ(info.Title + "|" + info.Artist, "damaged|");
  EXPECT_EQ(info.DurationExact, intact.DurationExact);
}

TEST(ReferenceEdges, MatroskaTextsEndWithinTheirParent) {
  // A tag string whose size runs past its simple tag (damaged, 32 bytes too long) is no
  // text: the tags after it never become the artist (ffprobe drops it too: "exceeds
  // containing master element").
  if (!HaveTool("ffmpeg") || !HaveTool("ffprobe")) GTEST_SKIP() << "ffmpeg or ffprobe is missing";
  test::TempFolder folder;
  const std::string mka = FfmpegTone(folder, "t.mka", "-c:a flac -metadata artist=xyz");
  EXPECT_EQ(TAudioInfo(mka).Artist, "xyz");
  std::string damaged = test::ReadBytes(mka);
  const std::size_t artist = damaged.find("\x44\x87\x83xyz");
  ASSERT_NE(artist, std::string::npos);
  damaged[artist + 2] = static_cast<char>(0x83 + 32);
  const std::string path = folder.Write("damaged.mka", damaged);
  const TAudioInfo info(path);
  EXPECT_EQ(info.Artist, "");
  EXPECT_NEAR(info.DurationExact, 0.3, 0.001);
  EXPECT_EQ(Value(FfProbeTags(path, "artist"), "TAG:artist"), "");
}

TEST(ReferenceEdges, DamagedAndCutOggFiles) {
  // A file cut inside a page is timed by the last page it holds whole; a Vorbis header
  // whose rate is all ones times nothing. Against ffprobe, which agrees on the first and
  // refuses the second.
  if (!HaveTool("sox") || !HaveTool("oggenc") || !HaveTool("ffprobe"))
    GTEST_SKIP() << "sox, oggenc or ffprobe is missing";
  test::TempFolder folder;
  RunCommand("cd '" + folder.Path() +
             "' && sox -n -r 44100 -c 2 -b 16 t.wav synth 4 whitenoise && oggenc -Q -b 128 t.wav" +
             " -o t.ogg 2>/dev/null");
  const std::string whole = test::ReadBytes(folder.Path() + "/t.ogg");
  ASSERT_GT(whole.size(), 40000u);
  for (const std::size_t length : {std::size_t{12434}, std::size_t{30001}, whole.size() - 1, whole.size()}) {
    SCOPED_TRACE(length);
    const std::string path = folder.Write("cut.ogg", whole.substr(0, length));
    const auto ff = FfProbeAudio(path);
    TAudioInfo info(path);
    EXPECT_NEAR(info.DurationExact, std::stod(ff.at("duration")), 0.001);
  }
  std::string damaged = whole;
  const std::size_t id = damaged.find("\x01vorbis");
  ASSERT_NE(id, std::string::npos);
  damaged.replace(id + 12, 4, std::string(4, '\xFF'));
  const std::string path = folder.Write("rate.ogg", damaged);
  const TAudioInfo audio(path);
  EXPECT_EQ(audio.SampleRate, 0);
  EXPECT_EQ(audio.DurationExact, 0);
  const TVideoInfo video(folder.Write("rate.ogv", damaged));
  EXPECT_EQ(video.DurationExact, 0);
  EXPECT_EQ(video.Bitrate, 0);
  EXPECT_EQ(FfProbeAudio(path).count("sample_rate"), 0u);
}

TEST(ReferenceEdges, Id3v2FramesAgainstExiftool) {
  // UTF-8 frames with stray bytes (exiftool and ffprobe pass them on; here each is U+FFFD,
  // as in the other tag formats), a frame that begins within the last 10 bytes of an
  // unpadded tag, and a frame whose size runs past its tag (exiftool and ffprobe drop it;
  // here it ends at the tag's end rather than taking the audio after it), and version 4
  // frames with plain sizes: in MP3 files made by lame and in a WAVE file's chunk.
  if (!HaveTool("sox") || !HaveTool("lame") || !HaveTool("exiftool"))
    GTEST_SKIP() << "sox, lame or exiftool is missing";
  test::TempFolder folder;
  RunCommand("cd '" + folder.Path() + "' && sox -n -r 44100 -c 2 -b 16 t.wav synth 1 sine 440 && lame --quiet -b 128" +
             " t.wav bare.mp3 2>/dev/null");
  const std::string audio = test::ReadBytes(folder.Path() + "/bare.mp3");
  const std::string wave = test::ReadBytes(folder.Path() + "/t.wav");
  ASSERT_FALSE(audio.empty());
  std::string damaged = test::Id3v2Frame(4, "TIT2", test::TextData(3, "Caf\xE9 \x96 ok")) +
                        test::Id3v2Frame(4, "TPE1", test::TextData(3, "Band")) + "TALB" +
                        std::string("\x00\x00\xFF\x0B\x00\x00", 6) + test::TextData(3, "The Album");
  damaged.resize(102, '\0');
  const std::string unpadded = test::Id3v2Tag(
      2, test::Id3v2Frame(2, "TT2", test::TextData(0, "AB")) + test::Id3v2Frame(2, "TP1", test::TextData(0, "p1")));
  std::string chunk = "id3 " + test::Le32Bytes(static_cast<std::uint32_t>(unpadded.size())) + unpadded;
  std::string riff = wave + chunk;
  riff.replace(4, 4, test::Le32Bytes(static_cast<std::uint32_t>(riff.size() - 8)));
  // Version 4 frames whose sizes are plain 32-bit numbers, as iTunes wrote them (version 3's
  // frames): a picture of 200 bytes (no syncsafe number; exiftool reads the size so too) and
  // a comment of 300 (a syncsafe number as well, that leads into the comment: exiftool gives
  // up, ffprobe tries the next frame as here) before the title and the artist.
  const auto plainSizes = [](bool comment) {
    return test::Id3v2Tag(
        4,
        test::Id3v2Frame(3, "APIC", std::string("\0image/png\0\3\0", 13) + std::string(187, 'p')) +
            (comment ? test::Id3v2Frame(3, "COMM", test::TextData(0, std::string("eng\0", 4) + std::string(295, 'c')))
                     : std::string()) +
            test::Id3v2Frame(3, "TIT2", test::TextData(3, "Plain")) +
            test::Id3v2Frame(3, "TPE1", test::TextData(3, "Sizes")) + std::string(20, '\0'));
  };
  std::string plainRiff =
      wave + "id3 " + test::Le32Bytes(static_cast<std::uint32_t>(plainSizes(true).size())) + plainSizes(true);
  plainRiff.replace(4, 4, test::Le32Bytes(static_cast<std::uint32_t>(plainRiff.size() - 8)));
  const struct {
    const char* name;
    std::string bytes;
    const char* strayTitle;  // exiftool's title with stray bytes, and ours; nullptr: the same
    const char* ourTitle;
    const char* album;  // ours, where exiftool has none
  } files[] = {
      {"damaged.mp3", test::Id3v2Tag(4, damaged) + audio, "Caf\xE9 \x96 ok", "Caf\xEF\xBF\xBD \xEF\xBF\xBD ok",
       "The Album"},
      {"unpadded.mp3", unpadded + audio, nullptr, nullptr, ""},
      {"unpadded.wav", riff, nullptr, nullptr, ""},
      {"plain-picture.mp3", plainSizes(false) + audio, nullptr, nullptr, ""},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const std::string path = folder.Write(f.name, f.bytes);
    const auto reference = ExifToolTags(path);
    TAudioInfo info(path);
    if (f.strayTitle != nullptr) {
      EXPECT_EQ(Value(reference, "Title"), f.strayTitle);
      EXPECT_EQ(info.Title, f.ourTitle);
    } else {
      EXPECT_EQ(info.Title, Value(reference, "Title"));
    }
    EXPECT_EQ(info.Artist, Value(reference, "Artist"));
    EXPECT_FALSE(info.Artist.empty());
    EXPECT_EQ(Value(reference, "Album"), "");
    EXPECT_EQ(info.Album, f.album);
  }
  if (!HaveTool("ffprobe")) return;
  for (const auto& [name, bytes] : {std::pair<const char*, std::string>{"plain-sizes.mp3", plainSizes(true) + audio},
                                    std::pair<const char*, std::string>{"plain-sizes.wav", plainRiff}}) {
    SCOPED_TRACE(name);
    const std::string path = folder.Write(name, bytes);
    const auto reference = KeyValueLines(
        RunCommand("ffprobe -v error -show_entries format_tags=title,artist -of default=noprint_wrappers=1 '" + path +
                   "' 2>/dev/null"),
        '=');
    TAudioInfo info(path);
    EXPECT_EQ(info.Title, Value(reference, "TAG:title"));
    EXPECT_EQ(info.Artist, Value(reference, "TAG:artist"));
    EXPECT_EQ(info.Artist, "Sizes");
  }
}

TEST(ReferenceEdges, FileNamesThatAreNotUtf8) {
  // The title taken from such a name is valid UTF-8, each stray byte shown as U+FFFD.
  test::TempFolder folder;
  TAudioInfo junk(folder.Write("caf\xE9 - song\xFF.mp3", std::string(64, 'x')));
  EXPECT_EQ(junk.Artist, "caf\xEF\xBF\xBD");
  EXPECT_EQ(junk.Title, "song\xEF\xBF\xBD");
  const std::string wav = "RIFF" + test::Le32Bytes(36) + "WAVEfmt " + test::Le32Bytes(16) +
                          std::string("\x01\0\x01\0\x44\xAC\0\0\x88\x58\x01\0\x02\0\x10\0data\0\0\0\0", 24);
  TAudioInfo untagged(folder.Write("\xC3(\xE2\x82\xAC.wav", wav));
  EXPECT_EQ(untagged.Title, "\xEF\xBF\xBD(\xE2\x82\xAC");
}

TEST(ReferenceEdges, ZeroFilledFilesEndTheWalk) {
  // A real header followed by 4 GiB of zero bytes (a sparse file): the walks end at the
  // filler instead of stepping through it.
  test::TempFolder folder;
  std::string aiff = "FORM" + test::Be32Bytes(0xFFFFFFF0u) + "AIFFCOMM" + test::Be32Bytes(18) + std::string("\0\x02", 2) +
                     test::Be32Bytes(44100) + std::string("\0\x10\x40\x0E\xAC\x44\0\0\0\0\0\0", 12);
  const std::string aiffPath = folder.Write("z.aiff", aiff);
  const std::string png = std::string("\x89PNG\r\n\x1A\n", 8) + test::Be32Bytes(13) + "IHDR" + test::Be32Bytes(640) +
                          test::Be32Bytes(480) + std::string("\x08\x06\0\0\0", 5) + "CRC!";
  const std::string pngPath = folder.Write("z.png", png);
  const std::int64_t size = std::int64_t{4} << 30;
  if (!ExtendSparse(aiffPath, size) || !ExtendSparse(pngPath, size)) GTEST_SKIP() << "no sparse files here";
  TAudioInfo audio(aiffPath);
  EXPECT_EQ(audio.ChannelCount, 2);
  EXPECT_EQ(audio.SampleRate, 44100);
  TImageInfo image(pngPath);
  EXPECT_EQ(image.Width, 640);
  EXPECT_EQ(image.Height, 480);
  EXPECT_EQ(image.BitDepth, 32);
}

TEST(ReferenceEdges, MultichannelWavPackAndFlacInOgg) {
  if (!HaveTool("ffmpeg") || !HaveTool("ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
  test::TempFolder folder;
  const std::string base = folder.Path() + "/";
  RunCommand("cd '" + folder.Path() +
             "' && ffmpeg -v error -y -f lavfi -i 'sine=d=1.5:r=48000' -filter_complex '[0]pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|"
             "c4=c0|c5=c0[s]' -map '[s]' six.wav -f lavfi -i 'sine=d=2:r=44100' -map 1 -c:a flac -metadata title=Tone "
             "flac.oga -f lavfi -i 'sine=d=1:r=32000' -map 2 -c:a flac flac.ogg");
  std::vector<std::string> files = {base + "flac.oga", base + "flac.ogg"};
  if (HaveTool("wavpack")) {
    RunCommand("cd '" + folder.Path() + "' && wavpack -q -y six.wav -o six.wv >/dev/null 2>&1");
    files.push_back(base + "six.wv");
  }
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    TAudioInfo info(path);
    const auto ff = FfProbeAudio(path);
    ASSERT_EQ(ff.count("channels"), 1u);
    EXPECT_EQ(std::to_string(info.ChannelCount), ff.at("channels"));
    EXPECT_EQ(std::to_string(info.SampleRate), ff.at("sample_rate"));
    EXPECT_NEAR(info.DurationExact, std::stod(ff.at("duration")), 0.05);
  }
  EXPECT_EQ(TAudioInfo(base + "flac.oga").Title, "Tone");
  EXPECT_EQ(TAudioInfo(base + "flac.oga").Format, aifOGG);
}

TEST(ReferenceEdges, PngCodedIconEntryDepth) {
  if (!HaveTool("convert") || !HaveTool("exiftool")) GTEST_SKIP() << "ImageMagick or exiftool is not installed";
  test::TempFolder folder;
  const std::string path = folder.Path() + "/app.ico";
  RunCommand("convert -size 256x256 gradient:red-blue -define icon:auto-resize=256,48,16 '" + path + "' 2>/dev/null");
  const auto exif = KeyValueLines(RunCommand("exiftool -s -n -BitsPerPixel -ImageWidth '" + path + "'"), ':');
  ASSERT_EQ(exif.count("BitsPerPixel"), 1u);
  TImageInfo info(path);
  EXPECT_EQ(std::to_string(info.Width), exif.at("ImageWidth"));
  EXPECT_EQ(std::to_string(info.BitDepth), exif.at("BitsPerPixel"));
  EXPECT_EQ(info.ImageCount, 3);
}

TEST(ReferenceEdges, PdfWritersAndTrailingBytes) {
  if (!HaveTool("pdfinfo")) GTEST_SKIP() << "pdfinfo is not installed";
  // A built three-page file, what cairo and pdfunite make of it, and a copy with bytes
  // after %%EOF, each against pdfinfo.
  test::TempFolder folder;
  test::PdfWriter pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /MediaBox [0 0 200 200] >>");
  for (int page = 3; page <= 5; ++page) pdf.Object(page, "<< /Type /Page /Parent 2 0 R >>");
  pdf.Object(6, "<< /Title (Nested (one (two\\))) & more) /Author (A. Writer) /Producer (Tool (https://example.org))"
                " /CreationDate (D:20190804103000+02'00') >>");
  pdf.ClassicXref("/Size 7 /Root 1 0 R /Info 6 0 R");
  const std::string base = folder.Path() + "/";
  std::vector<std::string> files = {folder.Write("built.pdf", pdf.Bytes())};
  if (HaveTool("pdftocairo")) {
    RunCommand("pdftocairo -pdf '" + base + "built.pdf' '" + base + "cairo.pdf' 2>/dev/null");
    files.push_back(base + "cairo.pdf");
  }
  if (HaveTool("pdfunite")) {
    RunCommand("pdfunite '" + base + "built.pdf' '" + base + "built.pdf' '" + base + "united.pdf' 2>/dev/null");
    files.push_back(base + "united.pdf");
  }
  files.push_back(folder.Write("tail.pdf", pdf.Bytes() + std::string(64, 'x') + "\r\n"));
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    const auto ref = PdfInfo(path);
    ASSERT_EQ(ref.count("Pages"), 1u);
    TDocumentInfo info(path);
    EXPECT_EQ(std::to_string(info.PageCount), ref.at("Pages"));
    EXPECT_EQ(info.MetaTitle, ref.count("Title") ? ref.at("Title") : "");
    EXPECT_EQ(info.MetaAuthor, ref.count("Author") ? ref.at("Author") : "");
    EXPECT_EQ(info.MetaCreatedWith, ref.count("Producer") ? ref.at("Producer") : "");
    EXPECT_EQ(info.MetaCreated, ExpectedPdfDate(ref, "CreationDate"));
    EXPECT_EQ(info.MetaModified, ExpectedPdfDate(ref, "ModDate"));
  }
}

TEST(ReferenceEdges, HtmlTitlesInTheirCodePages) {
  test::TempFolder folder;
  // "Привет" in KOI8-R and windows-1251, "Grüße" in ISO 8859-1, references, a UTF-8 mark,
  // and titles a tree builder or a plain search would get wrong.
  const std::string privet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
  const struct {
    const char* name;
    std::string bytes;
    std::string title;
  } pages[] = {
      {"koi8.html",
       "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\">"
       "<title>\xF0\xD2\xC9\xD7\xC5\xD4</title></head><body></body></html>",
       privet},
      {"win.html",
       "<!DOCTYPE html><html lang=\"ru\"><head><meta charset=\"windows-1251\"><title>\xCF\xF0\xE8\xE2\xE5\xF2"
       "</title></head></html>",
       privet},
      {"latin.htm",
       "<HTML><HEAD><META HTTP-EQUIV='content-type' CONTENT='text/html;charset=ISO-8859-1'>"
       "<TITLE>Gr\xFC\xDF" "e</TITLE></HEAD></HTML>",
       "Gr\xC3\xBC\xC3\x9F" "e"},
      {"entities.html", "<html><head><meta charset=utf-8><title>Fish &amp; Chips &lt;3 &#233;&#x20AC;</title></head></html>",
       "Fish & Chips <3 \xC3\xA9\xE2\x82\xAC"},
      {"utf16.html", "<html><head><meta charset=\"UTF-16\"><title>Caf\xC3\xA9</title></head></html>", "Caf\xC3\xA9"},
      {"bom.html", "\xEF\xBB\xBF<html><head><title>\n  Caf\xC3\xA9 </title></head></html>", "Caf\xC3\xA9"},
      {"hidden.html",
       "<html><head><!-- <title>Comment</title> --><script>var t = '<title>Script</title>';</script>"
       "<title data-x='a>b'>Real</title></head></html>",
       "Real"},
      {"late.html", "<html><head><style>" + std::string(200000, ' ') + "</style><title>After the style</title></head>",
       "After the style"},
      {"body.html", "<html><head></head><body><p>a<title>Not in the head</title></body></html>", "Not in the head"},
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page.name);
    TDocumentInfo info(folder.Write(page.name, page.bytes));
    EXPECT_EQ(info.MetaTitle, page.title);
    EXPECT_EQ(info.PageCount, 1);
  }
  EXPECT_EQ(TDocumentInfo(folder.Path() + "/win.html").Language, "ru");
}

// A title in the content of an element HTML reads as text (a script, as its escapes say;
// noframes, textarea, xmp, plaintext) or in a drawing (svg, math) is not the page's, as
// html5lib reads the pages; a script longer than the scan's blocks ends where HTML ends it.
TEST(ReferenceEdges, HtmlTitlesOutsideTextElementsAndDrawings) {
  test::TempFolder folder;
  const std::string longScript = "<!-- " + std::string(150000, 'x') + " <script>" + std::string(70000, 'y') +
                                 "</script><title>Escaped</title> -->";
  const struct {
    const char* name;
    std::string bytes;
    const char* title;
  } pages[] = {
      {"escaped.html",
       "<html><head><script><!-- document.write(\"<script></script><title>Fake</title>\"); --></script>"
       "<title>Real</title></head></html>",
       "Real"},
      {"long-script.html", "<html><head><script>" + longScript + "</script><title>Real</title></head></html>", "Real"},
      {"noframes.html", "<html><head><noframes><title>nf</title></noframes><title>Real</title></head></html>", "Real"},
      {"textarea.html", "<html><body><textarea><title>ta</title></textarea><TITLE>Real</TITLE></body></html>", "Real"},
      {"xmp.html", "<html><body><xmp><title>x</title></xmp><title>Real</title></body></html>", "Real"},
      {"plaintext.html", "<html><body><plaintext><title>p</title></body></html>", ""},
      {"svg.html", "<html><head></head><body><svg><title>Icon</title></svg><p>x</p></body></html>", ""},
      {"math-svg.html",
       "<html><body><svg/><math><svg><title>no</title></svg></math><p>x</p><title>After</title></body></html>",
       "After"},
  };
  std::string names, expected;
  for (const auto& page : pages) {
    SCOPED_TRACE(page.name);
    const std::string path = folder.Write(page.name, page.bytes);
    EXPECT_EQ(TDocumentInfo(path).MetaTitle, page.title);
    names += " '" + path + "'";
    expected += std::string(page.title) + "\n";
  }
  if (RunCommand("/usr/bin/python3 -c 'import html5lib' 2>&1") != "")
    GTEST_SKIP() << "html5lib (python3-html5lib) is not installed";
  const std::string script = folder.Write("titles.py", R"(import sys, html5lib
for path in sys.argv[1:]:
    title = html5lib.parse(open(path, 'rb').read()).find('.//{http://www.w3.org/1999/xhtml}title')
    print('' if title is None else ''.join(title.itertext()))
)");
  EXPECT_EQ(RunCommand("/usr/bin/python3 '" + script + "'" + names), expected);
}

}  // namespace reference_edges_test
}  // namespace orv
