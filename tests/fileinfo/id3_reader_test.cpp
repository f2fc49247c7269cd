#include "fileinfo/id3_reader.h"

#include <gtest/gtest.h>

#include "fileinfo/media_fixtures.h"
#include "fileinfo/mpeg_audio.h"

namespace orv {
namespace id3_reader_test {

using test::Id3v2Frame;
using test::Id3v2Tag;
using test::TextData;

struct Read {
  bool ok;
  TID3Reader reader;
};

Read ReadAt(const std::string& bytes, std::int64_t start) {
  TMemoryReadStream stream(bytes);
  Read r;
  r.ok = r.reader.Read(stream, start);
  return r;
}

TEST(ID3Reader, TextFramesAtAnyPosition) {
  const std::string body = Id3v2Frame(3, "TIT2", TextData(0, "Caf\xE9")) + Id3v2Frame(3, "TPE1", TextData(0, "Band")) +
                           Id3v2Frame(3, "TCON", TextData(0, "(17)")) + Id3v2Frame(3, "TRCK", TextData(0, "3/12")) +
                           Id3v2Frame(3, "TCOM", TextData(0, "Writer")) + Id3v2Frame(3, "TSSE", TextData(0, "Enc")) +
                           Id3v2Frame(3, "TIT3", TextData(0, "Sub")) + Id3v2Frame(3, "TDRC", TextData(0, "2020")) +
                           std::string(20, '\0');
  const std::string bytes = "RIFFxxxx" + Id3v2Tag(3, body) + "rest";
  const Read r = ReadAt(bytes, 8);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.reader.Title, "Caf\xC3\xA9");
  EXPECT_EQ(r.reader.Artist, "Band");
  EXPECT_EQ(r.reader.Genre, "(17)");
  EXPECT_EQ(r.reader.Track, "3/12");
  EXPECT_EQ(r.reader.Author, "Writer");
  EXPECT_EQ(r.reader.Software, "Enc");
  EXPECT_EQ(r.reader.Description, "Sub");
  EXPECT_EQ(r.reader.Year, "");
}

TEST(ID3Reader, VersionsAndEncodings) {
  // A 300-byte picture frame before the title in version 4 (syncsafe 00 00 02 2C).
  const Read v4 = ReadAt(Id3v2Tag(4, Id3v2Frame(4, "APIC", std::string(300, 'p')) + Id3v2Frame(4, "TIT2", TextData(3, "Lied"))), 0);
  EXPECT_EQ(v4.reader.Title, "Lied");
  const Read v2 = ReadAt(Id3v2Tag(2, Id3v2Frame(2, "TT2", TextData(0, "Old")) + Id3v2Frame(2, "TP1", TextData(0, "Who"))), 0);
  EXPECT_EQ(v2.reader.Title, "Old");
  EXPECT_EQ(v2.reader.Artist, "Who");
  const Read utf16 = ReadAt(
      Id3v2Tag(3, Id3v2Frame(3, "TIT2", TextData(1, "\xFE\xFF" + test::Utf16Ascii("Big", true))) +
                      Id3v2Frame(3, "TPE1", TextData(1, "\xFF\xFE" + test::Utf16Ascii("Little", false))) +
                      Id3v2Frame(3, "TALB", TextData(5, "Never"))),
      0);
  EXPECT_EQ(utf16.reader.Title, "Big");
  EXPECT_EQ(utf16.reader.Artist, "Little");
  EXPECT_EQ(utf16.reader.Album, "");
  EXPECT_FALSE(ReadAt("ID4" + std::string(20, '\0'), 0).ok);
  EXPECT_FALSE(ReadAt(Id3v2Tag(5, ""), 0).ok);
  EXPECT_FALSE(ReadAt("ID3", 0).ok);
  EXPECT_TRUE(ReadAt(Id3v2Tag(3, ""), 0).ok);
}

TEST(ID3Reader, Comments) {
  const std::string plain = TextData(1, std::string("eng") + "\xFF\xFE" + std::string(2, '\0') + "\xFF\xFE" +
                                            test::Utf16Ascii("Text", false));
  const std::string described = TextData(0, std::string("eng") + "Desc" + '\0' + "More");
  const Read r = ReadAt(Id3v2Tag(3, Id3v2Frame(3, "COMM", plain) + Id3v2Frame(3, "COMM", described) +
                                        Id3v2Frame(3, "COMM", TextData(0, "eng" + std::string("no zero")))),
                        0);
  EXPECT_EQ(r.reader.Comment, "Text Desc=More");
}

TEST(ID3Reader, UnsynchronisationUndone) {
  for (const test::UnsynchronisedTagCase& c : test::UnsynchronisedTags()) {
    const Read r = ReadAt("RIFFxxxx" + c.tag + "rest", 8);
    EXPECT_TRUE(r.ok) << c.what;
    EXPECT_EQ(r.reader.Title, "Caf\xC3\xA9") << c.what;
    EXPECT_EQ(r.reader.Artist, "\xC3\x9Cn\xC3\xAF") << c.what;
  }
  // Without the flags, FF 00 is data: U+00FF in UTF-16 little-endian.
  const std::string y = TextData(1, std::string("\xFF\xFE\xFF\0", 4));
  EXPECT_EQ(ReadAt(Id3v2Tag(3, Id3v2Frame(3, "TIT2", y)), 0).reader.Title, "\xC3\xBF");
  // A compressed frame reads as empty; the comment of an unsynchronised tag is read too.
  EXPECT_EQ(ReadAt(Id3v2Tag(3, Id3v2Frame(3, "TIT2", "\0\0\0\x06" + TextData(0, "Plain"), 0x0080)), 0).reader.Title,
            "");
  const std::string comment = TextData(
      1, std::string("eng") + "\xFF\xFE" + std::string(2, '\0') + "\xFF\xFE" + test::Utf16Ascii("Note", false));
  EXPECT_EQ(ReadAt(Id3v2Tag(3, test::Unsynchronised(Id3v2Frame(3, "COMM", comment)), 0x80), 0).reader.Comment, "Note");
}

TEST(ID3Reader, DamagedFrames) {
  TID3Reader reader;
  reader.Title = "Before";
  {
    // A zero-size frame keeps the field; a frame that claims more than the tag holds ends
    // at the tag's end.
    const std::string bytes =
        Id3v2Tag(3, Id3v2Frame(3, "TIT2", "") + "TPE1" + test::Be32Bytes(0xFFFFFFF0) + std::string("\0\0\0ab", 5)) +
        "audio";
    TMemoryReadStream stream(bytes);
    EXPECT_TRUE(reader.Read(stream, 0));
    EXPECT_EQ(reader.Title, "Before");
    EXPECT_EQ(reader.Artist, "ab");
  }
  {
    // A tag that claims more than the file holds: the frame past the file's end reads as
    // empty.
    std::string bytes = Id3v2Tag(3, "TPE1" + test::Be32Bytes(100) + std::string("\0\0\0ab", 5));
    bytes.replace(6, 4, test::SyncsafeBytes(200));
    TMemoryReadStream stream(bytes);
    EXPECT_TRUE(reader.Read(stream, 0));
    EXPECT_EQ(reader.Artist, "");
  }
  {
    // Many zero-size frames run to the tag's end and stop.
    std::string body;
    for (int i = 0; i < 500; ++i) body += Id3v2Frame(3, "TXXX", "");
    const std::string bytes = Id3v2Tag(3, body) + Id3v2Frame(3, "TALB", TextData(0, "outside"));
    TMemoryReadStream stream(bytes);
    EXPECT_TRUE(reader.Read(stream, 0));
    EXPECT_EQ(reader.Album, "");
  }
}

// What the frame reader of RIFF and AIFF files and the tag reader of MPEG files both make
// of the same tags (the latter with audio after the tag, the former at an offset).
TEST(ID3Readers, TagBoundsAndTextsAlike) {
  // Version 2.4, 112 bytes with padding, whose album frame claims 00 00 FF 0B (16,267)
  // bytes: it ends at the tag's end instead of reading the audio after it.
  std::string damaged = Id3v2Frame(4, "TIT2", TextData(3, "Song")) + Id3v2Frame(4, "TPE1", TextData(3, "Band")) +
                        "TALB" + std::string("\x00\x00\xFF\x0B\x00\x00", 6) + TextData(3, "The Album");
  damaged.resize(102, '\0');
  const struct {
    const char* what;
    std::string tag;
    std::string title, artist, album;
  } cases[] = {
      {"damaged frame size", Id3v2Tag(4, damaged), "Song", "Band", "The Album"},
      // Frames that begin within the last 10 bytes of a tag without padding.
      {"unpadded version 2.2",
       Id3v2Tag(2, Id3v2Frame(2, "TT2", TextData(0, "AB")) + Id3v2Frame(2, "TP1", TextData(0, "p1"))), "AB", "p1", ""},
      {"unpadded version 2.3",
       Id3v2Tag(3, Id3v2Frame(3, "TIT2", TextData(0, "AB")) + Id3v2Frame(3, "TALB", TextData(0, "x"))), "AB", "", "x"},
      {"last header cut by the tag's end", Id3v2Tag(3, Id3v2Frame(3, "TIT2", TextData(0, "AB")) + "TPE1\0\0"), "AB", "",
       ""},
      // UTF-8 frames: every stray byte becomes U+FFFD, as in the other tag formats.
      {"stray bytes in UTF-8",
       Id3v2Tag(3, Id3v2Frame(3, "TIT2", TextData(3, "Caf\xE9 \x96 ok")) +
                       Id3v2Frame(3, "TPE1", TextData(3, "\xEF\xBB\xBF\xC3\xA9t\xC3")) + std::string(10, '\0')),
       "Caf\xEF\xBF\xBD \xEF\xBF\xBD ok", "\xC3\xA9t\xEF\xBF\xBD", ""},
  };
  const std::string audio = test::CbrFrames(3);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = c.tag + audio;
    TMemoryReadStream mpeg(file);
    TID3v2Tag tag;
    EXPECT_EQ(tag.ReadFromStream(mpeg), kTagRead);
    EXPECT_EQ(tag.GetTitle(), c.title);
    EXPECT_EQ(tag.GetAlbum(), c.album);
    const Read r = ReadAt("RIFFxxxx" + c.tag + audio, 8);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.reader.Title, c.title);
    EXPECT_EQ(r.reader.Album, c.album);
    EXPECT_EQ(r.reader.Artist, c.artist);
    EXPECT_EQ(tag.GetArtist(), c.artist);
  }
}


// UTF-16 bytes of a text of the Basic Multilingual Plane given as UTF-16 units.
std::string Utf16Units(std::u16string_view units, bool bigEndian) {
  std::string out;
  for (const char16_t unit : units) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
  }
  return out;
}

// Text frames that hold several values (a zero unit between two, as mutagen and the taggers
// on it write lists): each UTF-16 value is read by its own byte order mark and loses it,
// the values are joined by a blank, and no text holds U+0000. In versions 2.3 and 2.4 and
// by both readers alike.
TEST(ID3Readers, ValueListsInEveryEncoding) {
  const std::string le = "\xFF\xFE", be = "\xFE\xFF", zero2(2, '\0');
  const auto u16 = [](std::u16string_view text, bool bigEndian) { return Utf16Units(text, bigEndian); };
  const struct {
    const char* what;
    std::uint8_t encoding;
    std::string bytes;
    const char* title;
  } cases[] = {
      {"two little-endian values", 1, le + u16(u"\u00C4rtist One", false) + zero2 + le + u16(u"Two", false),
       "\xC3\x84rtist One Two"},
      {"little- then big-endian", 1, le + u16(u"One", false) + zero2 + be + u16(u"Tw\u00F6", true), "One Tw\xC3\xB6"},
      {"big- then little-endian", 1, be + u16(u"One", true) + zero2 + le + u16(u"Tw\u00F6", false), "One Tw\xC3\xB6"},
      {"a value without its mark keeps the order before it", 1, be + u16(u"One", true) + zero2 + u16(u"Two", true),
       "One Two"},
      {"each value ended by a zero unit", 1, le + u16(u"One", false) + zero2 + le + u16(u"Two", false) + zero2,
       "One Two"},
      {"an empty value between two", 1, le + u16(u"One", false) + zero2 + le + zero2 + le + u16(u"Two", false),
       "One Two"},
      {"a zero pair across two units is no end", 1, le + u16(u"a\u0100b", false), "a\xC4\x80" "b"},
      {"a lone last byte", 1, le + u16(u"One", false) + zero2 + le + u16(u"Two", false) + "x", "One Two"},
      {"big-endian list", 2, u16(u"One", true) + zero2 + u16(u"Two", true) + zero2, "One Two"},
      {"big-endian list, a value with its own mark", 2, u16(u"One", true) + zero2 + le + u16(u"Two", false),
       "One Two"},
      {"UTF-8 list", 3, "\xC3\x84rtist One" + std::string(1, '\0') + "\xEF\xBB\xBFTwo" + std::string(1, '\0'),
       "\xC3\x84rtist One Two"},
      {"Latin-1 list", 0, "Caf\xE9" + std::string(1, '\0') + "Bar", "Caf\xC3\xA9 Bar"},
  };
  const std::string audio = test::CbrFrames(3);
  for (const int version : {3, 4}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", version 2." + std::to_string(version));
      const std::string tag = Id3v2Tag(version, Id3v2Frame(version, "TIT2", TextData(c.encoding, c.bytes)) +
                                                    Id3v2Frame(version, "TPE1", TextData(c.encoding, c.bytes)));
      const std::string file = tag + audio;
      TMemoryReadStream mpeg(file);
      TID3v2Tag mp3;
      ASSERT_EQ(mp3.ReadFromStream(mpeg), kTagRead);
      EXPECT_EQ(mp3.GetTitle(), c.title);
      const Read r = ReadAt("FORMxxxx" + tag, 8);
      ASSERT_TRUE(r.ok);
      EXPECT_EQ(r.reader.Title, c.title);
      EXPECT_EQ(r.reader.Artist, c.title);
    }
  }
  // A comment's text after its description is a value of its own, with its own mark.
  const Read comment =
      ReadAt(Id3v2Tag(3, Id3v2Frame(3, "COMM", TextData(1, "eng" + le + u16(u"D", false) + zero2 + be +
                                                                    u16(u"N\u00F6te", true) + zero2))),
             0);
  EXPECT_EQ(comment.reader.Comment, "D=N\xC3\xB6te");
}

}  // namespace id3_reader_test
}  // namespace orv
