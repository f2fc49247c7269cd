// Readers against ffprobe, exiftool and pdfinfo on files the reference tools make here,
// with the edges those files meet in use: chunks after a stale container size, cut and
// damaged Ogg files, damaged and unpadded ID3v2 tags, zero filler,
// multichannel WavPack, FLAC in Ogg, PNG-coded icon entries, PDFs of several writers with
// bytes after %%EOF; and HTML titles in legacy code pages on built pages. Each table runs
// its tool once; it is skipped when the tool is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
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

// The bytes with every whole Ogg page put in the logical stream serial (checksums anew).
std::string WithOggSerial(std::string bytes, std::uint32_t serial) {
  for (std::size_t at = 0; at + 27 <= bytes.size() && bytes.compare(at, 4, "OggS") == 0;) {
    bytes.replace(at + 14, 4, test::Le32Bytes(serial));
    const std::size_t segments = static_cast<unsigned char>(bytes[at + 26]);
    std::size_t length = 27 + segments;
    for (std::size_t i = 0; i < segments && at + 27 + i < bytes.size(); ++i)
      length += static_cast<unsigned char>(bytes[at + 27 + i]);
    at += length;
  }
  return WithOggChecksums(bytes);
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
  // long): each text ends at its zero unit and the next begins after it, as ffprobe reads
  // them (exiftool gives up on the object); neither the objects after it nor their names
  // become a title or an author; the streams are read as before.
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
  const std::string path = folder.Write("damaged.wma", damaged);
  const TAudioInfo info(path);
  const auto ffDamaged = FfProbeTags(path, "title,artist");
  EXPECT_EQ(info.Title + "|" + info.Artist, Value(ffDamaged, "TAG:title") + "|" + Value(ffDamaged, "TAG:artist"));
  EXPECT_EQ(info.Title + "|" + info.Artist, "abc|xyz");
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
  if (!HaveTool("ffprobe")) GTEST_SKIP() << "the sizes not checked against ffprobe: it is not installed";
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

// A Python interpreter that imports mutagen: the distribution's own first (Debian's
// python3-mutagen installs for /usr/bin/python3), then python3; empty when neither does.
std::string PythonWithMutagen() {
  for (const std::string interpreter : {"/usr/bin/python3", "python3"})
    if (std::system((interpreter + " -c 'import mutagen' >/dev/null 2>&1").c_str()) == 0) return interpreter;
  return {};
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

TEST(ReferenceEdges, Id3v2ValueListsFromMutagen) {
  // Text frames of several values as mutagen writes them (each UTF-16 value with its own
  // byte order mark, a zero unit between two) in versions 2.3 and 2.4 and encodings 1, 2
  // and 3, in MP3 files and in the ID3 chunks of AIFF and WAVE files; and a list of mixed
  // byte orders. Against exiftool, which joins the values by "/" where the readers here
  // put a blank.
  const std::string python = PythonWithMutagen();
  if (python.empty() || !HaveTool("sox") || !HaveTool("lame") || !HaveTool("exiftool"))
    GTEST_SKIP() << "python3 with mutagen, sox, lame or exiftool is missing";
  test::TempFolder folder;
  const std::string script =
      "import shutil\n"
      "from mutagen.id3 import ID3, TIT2, TPE1\n"
      "from mutagen.aiff import AIFF\n"
      "from mutagen.wave import WAVE\n"
      "def tag(frames, enc):\n"
      "    frames.add(TIT2(encoding=enc, text=['\\u00c4rtist One', 'Tw\\u00f6']))\n"
      "    frames.add(TPE1(encoding=enc, text=['One', 'Two', 'Three']))\n"
      "for version, enc in [(4, 1), (4, 2), (4, 3), (3, 1)]:\n"
      "    name = 'v2%d-enc%d' % (version, enc)\n"
      "    shutil.copy('bare.mp3', name + '.mp3')\n"
      "    t = ID3(); tag(t, enc); t.save(name + '.mp3', v2_version=version, v23_sep=None)\n"
      "    shutil.copy('t.aiff', name + '.aiff')\n"
      "    a = AIFF(name + '.aiff'); a.add_tags(); tag(a.tags, enc); a.save(v2_version=version, v23_sep=None)\n"
      "    shutil.copy('t.wav', name + '.wav')\n"
      "    w = WAVE(name + '.wav'); w.add_tags(); tag(w.tags, enc); w.save(v2_version=version, v23_sep=None)\n";
  folder.Write("lists.py", script);
  RunCommand("cd '" + folder.Path() + "' && sox -n -r 44100 -c 2 -b 16 t.wav synth 1 sine 440 && sox t.wav t.aiff" +
             " && lame --quiet -b 128 t.wav bare.mp3 2>/dev/null && " + python + " lists.py");
  // Little- then big-endian values, as some taggers mix them.
  const auto u16 = [](std::string_view text, bool bigEndian) { return test::Utf16Ascii(text, bigEndian); };
  const std::string mixed = std::string("\xFF\xFE", 2) + u16("One", false) + std::string(2, '\0') + "\xFE\xFF" +
                            u16("Tw", true) + std::string("\0\xF6", 2);
  folder.Write("mixed.mp3", test::Id3v2Tag(4, test::Id3v2Frame(4, "TIT2", test::TextData(1, mixed)) +
                                                  test::Id3v2Frame(4, "TPE1", test::TextData(3, std::string("One\0Two", 7)))) +
                                test::ReadBytes(folder.Path() + "/bare.mp3"));
  std::vector<std::string> names = {"mixed.mp3"};
  for (const char* tag : {"v24-enc1", "v24-enc2", "v24-enc3", "v23-enc1"})
    for (const char* extension : {".mp3", ".aiff", ".wav"}) names.push_back(std::string(tag) + extension);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string path = folder.Path() + "/" + name;
    const auto reference = ExifToolTags(path);
    ASSERT_NE(Value(reference, "Title"), "");
    const TAudioInfo info(path);
    EXPECT_EQ(info.Title, ReplaceAll(Value(reference, "Title"), "/", " "));
    EXPECT_EQ(info.Artist, ReplaceAll(Value(reference, "Artist"), "/", " "));
    if (name != "mixed.mp3") {
      EXPECT_EQ(info.Title, "\xC3\x84rtist One Tw\xC3\xB6");
      EXPECT_EQ(info.Artist, "One Two Three");
    }
  }
}

// ffprobe's duration of a file; -1 when it gives none.
double FfProbeDuration(const std::string& path) {
  const std::string text =
      RunCommand("ffprobe -v error -show_entries format=duration -of default=noprint_wrappers=1:nokey=1 '" + path + "'");
  return text.empty() || text[0] < '0' || text[0] > '9' ? -1 : std::stod(text);
}

TEST(ReferenceEdges, ChainedOggStreams) {
  // Two files of 2.5 s each put one after another (44.1 kHz stereo, then 8 kHz mono): the
  // granule positions of the second count its own samples, so the file is timed by the
  // first stream's last page, for every codec alike: ffprobe's duration of the first file
  // alone (ffprobe itself divides the second stream's granule by the first one's rate in
  // the joined Vorbis, Speex and FLAC files), and mediainfo's duration of the joined file.
  // The bit rate counts the first stream's bytes: the same as the first file's alone.
  if (!HaveTool("sox") || !HaveTool("oggenc") || !HaveTool("opusenc") || !HaveTool("speexenc") || !HaveTool("flac") ||
      !HaveTool("ffprobe"))
    GTEST_SKIP() << "sox, oggenc, opusenc, speexenc, flac or ffprobe is missing";
  test::TempFolder folder;
  RunCommand("cd '" + folder.Path() +
             "' && sox -n -r 44100 -c 2 -b 16 a.wav synth 2.5 sine 440 && sox -n -r 8000 -c 1 -b 16 b.wav synth 2.5"
             " sine 300 && for s in a b; do oggenc -Q $s.wav -o $s.ogg && opusenc --quiet $s.wav $s.opus &&"
             " speexenc $s.wav $s.spx 2>/dev/null; flac -s --ogg $s.wav -o $s.oga; done");
  for (const char* extension : {"ogg", "opus", "spx", "oga"}) {
    SCOPED_TRACE(extension);
    // Encoders that seed their serial numbers by the clock give files made within one second
    // the same one: the streams are given their own here (a stream of the first's serial
    // after it cannot be told from its continuation without reading every page).
    const std::string first = folder.Path() + "/a." + extension, chained = folder.Path() + "/chained." + extension;
    folder.Write(std::string("chained.") + extension,
                 WithOggSerial(test::ReadBytes(first), 0x1111) +
                     WithOggSerial(test::ReadBytes(folder.Path() + "/b." + extension), 0x2222));
    ASSERT_EQ(test::ReadBytes(chained).size(),
              test::ReadBytes(first).size() + test::ReadBytes(folder.Path() + "/b." + extension).size());
    const TAudioInfo alone(first), joined(chained);
    const double reference = FfProbeDuration(first);
    ASSERT_GT(reference, 2);
    EXPECT_NEAR(joined.DurationExact, reference, 0.01);
    EXPECT_NEAR(joined.DurationExact, 2.5, 0.01);
    EXPECT_EQ(joined.SampleRate, alone.SampleRate);
    EXPECT_EQ(joined.BitRate, alone.BitRate);
    if (HaveTool("mediainfo")) {
      const std::string ms = RunCommand("mediainfo --Inform='General;%Duration%' '" + chained + "'");
      EXPECT_NEAR(joined.DurationExact, std::stod(ms) / 1000, 0.01);
    }
  }
  if (!HaveTool("mediainfo")) GTEST_SKIP() << "the durations not checked against mediainfo: it is not installed";
}

// The page sizes of an Ogg file, in order.
std::vector<std::size_t> OggPageSizes(const std::string& bytes) {
  std::vector<std::size_t> sizes;
  for (std::size_t at = 0; at + 27 <= bytes.size() && bytes.compare(at, 4, "OggS") == 0;) {
    const std::size_t segments = static_cast<unsigned char>(bytes[at + 26]);
    std::size_t length = 27 + segments;
    for (std::size_t i = 0; i < segments && at + 27 + i < bytes.size(); ++i)
      length += static_cast<unsigned char>(bytes[at + 27 + i]);
    sizes.push_back(length);
    at += length;
  }
  return sizes;
}

TEST(ReferenceEdges, OggPagesOfAboutASecond) {
  // ffmpeg puts about a second of audio on a page: at high rates pages of up to 65,307
  // bytes, the largest there are (Opus at 510 kbit/s, FLAC at 96 kHz in six channels,
  // Vorbis at 480 kbit/s). The last page is found however large, against ffprobe; a copy
  // cut inside its last page is timed as ffprobe times the copy that ends before it.
  if (!HaveTool("ffmpeg") || !HaveTool("ffprobe")) GTEST_SKIP() << "ffmpeg or ffprobe is missing";
  test::TempFolder folder;
  RunCommand("cd '" + folder.Path() +
             "' && ffmpeg -v error -y -f lavfi -i anoisesrc=r=48000:d=5.97 -ac 2 -c:a libopus -b:a 510k big.opus"
             " && ffmpeg -v error -y -f lavfi -i anoisesrc=r=96000:d=3 -filter_complex"
             " '[0]pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0[s]' -map '[s]' -c:a flac big.oga"
             " && ffmpeg -v error -y -f lavfi -i anoisesrc=r=48000:d=4 -ac 2 -c:a libvorbis -b:a 480k big.ogg");
  for (const char* name : {"big.opus", "big.oga", "big.ogg"}) {
    SCOPED_TRACE(name);
    const std::string path = folder.Path() + "/" + name, bytes = test::ReadBytes(path);
    const std::vector<std::size_t> pages = OggPageSizes(bytes);
    ASSERT_GT(pages.size(), 3u);
    EXPECT_GT(*std::max_element(pages.begin(), pages.end()), 40963u);
    const TAudioInfo whole(path);
    EXPECT_NEAR(whole.DurationExact, FfProbeDuration(path), 0.001);
    EXPECT_GT(whole.BitRate, 400);
    const std::string shorter = folder.Write(std::string("shorter-") + name, bytes.substr(0, bytes.size() - pages.back()));
    const std::string cut =
        folder.Write(std::string("cut-") + name, bytes.substr(0, bytes.size() - pages.back() / 2));
    EXPECT_NEAR(TAudioInfo(cut).DurationExact, FfProbeDuration(shorter), 0.001);
    EXPECT_LT(TAudioInfo(cut).DurationExact, whole.DurationExact);
  }
}

TEST(ReferenceEdges, TheoraPictureSize) {
  // The picture size Theora's header gives, not the frame of whole macroblocks around it
  // (1376 x 768 and 336 x 256 here), with and without an offset of the picture in it.
  if (!HaveTool("ffmpeg") || !HaveTool("ffprobe")) GTEST_SKIP() << "ffmpeg or ffprobe is missing";
  test::TempFolder folder;
  for (const char* size : {"1366x768", "322x243"}) {
    SCOPED_TRACE(size);
    const std::string path = folder.Path() + "/" + size + ".ogv";
    RunCommand("ffmpeg -v error -y -f lavfi -i testsrc=s=" + std::string(size) + ":d=0.5:r=10 -c:v libtheora '" + path +
               "'");
    const std::string reference = RunCommand(
        "ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0:s=x '" + path + "'");
    const TVideoInfo video(path);
    EXPECT_EQ(std::to_string(video.Width) + "x" + std::to_string(video.Height) + "\n", reference);
    EXPECT_EQ(std::to_string(video.Width) + "x" + std::to_string(video.Height), size);
    EXPECT_NEAR(video.DurationExact, 0.5, 0.001);
  }
}

TEST(ReferenceEdges, AiffTextsEndAtTheirZero) {
  // A text chunk whose size was raised to 100,000 (within the file): its text ends at its
  // zero byte, as exiftool reads it, and never takes in the chunks and the sound data after
  // it.
  if (!HaveTool("ffmpeg") || !HaveTool("exiftool")) GTEST_SKIP() << "ffmpeg or exiftool is missing";
  test::TempFolder folder;
  const std::string aiff = folder.Path() + "/t.aiff";
  RunCommand("ffmpeg -v error -y -f lavfi -i sine=d=2 -c:a pcm_s16be -metadata title=TITLEMARK '" + aiff + "'");
  std::string damaged = test::ReadBytes(aiff);
  const std::size_t title = damaged.find("TITLEMARK");
  ASSERT_NE(title, std::string::npos);
  damaged.replace(title - 4, 4, test::Be32Bytes(100000));
  ASSERT_LT(title + 100000, damaged.size());
  const std::string path = folder.Write("damaged.aiff", damaged);
  const TAudioInfo info(path);
  EXPECT_EQ(info.Title, "TITLEMARK");
  const auto reference =
      KeyValueLines(RunCommand("exiftool -s -api LargeFileSupport=1 -Name '" + path + "' 2>/dev/null"), ':');
  EXPECT_EQ(info.Title, Value(reference, "Name"));
}

TEST(ReferenceEdges, AsfStringsEndAtTheirZeroUnit) {
  // Lengths raised past a string's zero unit: the content description's title by 10 bytes
  // (its texts then do not fit the object: each ends at its zero unit and the next begins
  // after it, as ffprobe reads them), and an extended descriptor's album value by 40 bytes
  // (it ends at its zero unit; the descriptors after it are read again from where the album
  // ends).
  if (!HaveTool("ffmpeg") || !HaveTool("ffprobe") || !HaveTool("exiftool"))
    GTEST_SKIP() << "ffmpeg, ffprobe or exiftool is missing";
  test::TempFolder folder;
  const std::string wma = FfmpegTone(folder, "t.wma",
                                     "-c:a wmav2 -metadata title=TITLEMARK -metadata author=ARTISTMARK"
                                     " -metadata album=ALBUMMARK -metadata genre=GENREMARK");
  const std::string whole = test::ReadBytes(wma);
  std::string title = whole;
  const std::size_t description =
      title.find(std::string("\x33\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16));
  ASSERT_NE(description, std::string::npos);
  title[description + 24] = static_cast<char>(title[description + 24] + 10);
  std::string album = whole;
  const std::size_t albumName = album.find(test::Utf16Ascii("WM/AlbumTitle", false));
  ASSERT_NE(albumName, std::string::npos);
  const std::size_t valueLength = albumName + 28 + 2;  // after the name and the value type
  ASSERT_EQ(album.substr(valueLength + 2, 4), test::Utf16Ascii("AL", false));
  album[valueLength] = static_cast<char>(album[valueLength] + 40);
  for (const auto& [name, bytes] :
       {std::pair<const char*, std::string>{"title.wma", title}, std::pair<const char*, std::string>{"album.wma", album}}) {
    SCOPED_TRACE(name);
    const std::string path = folder.Write(name, bytes);
    const TAudioInfo info(path);
    const auto ff = FfProbeTags(path, "title,artist,album,genre");
    const auto exif = KeyValueLines(RunCommand("exiftool -s -Title '" + path + "' 2>/dev/null"), ':');
    EXPECT_EQ(info.Title, "TITLEMARK");
    EXPECT_EQ(info.Artist, "ARTISTMARK");
    EXPECT_EQ(info.Album, "ALBUMMARK");
    EXPECT_EQ(info.Genre, "GENREMARK");
    EXPECT_EQ(info.Title, Value(ff, "TAG:title"));
    EXPECT_EQ(info.Artist, Value(ff, "TAG:artist"));
    EXPECT_EQ(info.Album, Value(ff, "TAG:album"));
    // exiftool keeps the title and gives up on the rest of the object.
    EXPECT_EQ(info.Title, Value(exif, "Title"));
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
  if (!HaveTool("wavpack")) GTEST_SKIP() << "six channels in WavPack not checked: wavpack is not installed";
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
  test::NotRunHere notRun;
  if (!HaveTool("pdftocairo")) notRun.Add("cairo's copy (pdftocairo is not installed)");
  if (!HaveTool("pdfunite")) notRun.Add("pdfunite's copy (it is not installed)");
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
  if (!notRun.Empty()) GTEST_SKIP() << notRun.Text();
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
