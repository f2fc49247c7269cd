// Shell attributes: the stored ratings of each container kind mapped to stars, the choice by
// extension, link targets of every kind, and ratings that exiftool writes read back.
#include "fileinfo/attribute_info.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "common/test_util.h"
#include "fileinfo/link_fixtures.h"
#include "fileinfo/media_fixtures.h"

namespace orv {
namespace attribute_info_test {

using test::Put16;
using test::Put32;

// Most significant byte first, as ID3v2.3 frame sizes and MP4 box sizes are stored; the TIFF, ASF
// and RIFF builders use the little-endian Put32 instead.
std::string Be32Bytes(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
// Spreads the value over four bytes of seven bits, high bit clear, so that a size never looks like
// an MPEG sync byte FF. 200 becomes 0, 0, 1, 72, since 128 + 72 = 200. Bits above the 28th are
// dropped.
std::string Syncsafe(std::uint32_t v) {
  return {static_cast<char>((v >> 21) & 0x7F), static_cast<char>((v >> 14) & 0x7F), static_cast<char>((v >> 7) & 0x7F),
          static_cast<char>(v & 0x7F)};
}

// The property goes in as an attribute of rdf:Description, so the caller passes its name, the
// equals sign and the quoted value.
std::string Xmp(const std::string& property) {
  return "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF><rdf:Description xmlns:xmp='http://ns.adobe.com/xap/1.0/' " +
         property + "/></rdf:RDF></x:xmpmeta>";
}

// A little-endian TIFF header and a first directory of SHORT entries; extra bytes follow the
// directory (offsets in the entries count from the header).
std::string TiffBlock(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& shorts, const std::string& xmp = {}) {
  // The length is given because the literal holds zero bytes. The last four bytes say that the
  // first directory starts at offset 8, directly after this header.
  std::string b("II\x2A\0\x08\0\0\0", 8);
  const std::size_t entries = shorts.size() + (xmp.empty() ? 0 : 1);
  Put16(b, static_cast<std::uint32_t>(entries));
  // Where the packet will land: 8 header bytes, the 2-byte entry count, 12 bytes an entry and the
  // 4-byte offset of the next directory. One SHORT plus the packet entry gives 8 + 2 + 24 + 4 =
  // 38.
  const std::uint32_t dataAt = static_cast<std::uint32_t>(8 + 2 + 12 * entries + 4);
  for (const auto& [tag, value] : shorts) {
    Put16(b, tag);
    // Type 3 (SHORT), count 1. The value fits the four-byte field, so it is stored there directly;
    // in little-endian order it takes the first two bytes.
    Put16(b, 3);
    Put32(b, 1);
    Put32(b, value);
  }
  // Tag 700 is the XMP packet, as type 1 (BYTE). Its count is the byte length, and being longer
  // than four bytes it is stored by offset. It is written last, so the entries stay in ascending
  // order only while the SHORT tags are below 700.
  if (!xmp.empty()) {
    Put16(b, 700);
    Put16(b, 1);
    Put32(b, static_cast<std::uint32_t>(xmp.size()));
    Put32(b, dataAt);
  }
  // No further directory. These four bytes are counted in dataAt, so the packet has to follow them
  // immediately.
  Put32(b, 0);
  return b + xmp;
}

std::string JpegWith(const std::vector<std::string>& app1Payloads) {
  std::string b("\xFF\xD8", 2);
  // The APP0 length 0x10 counts its own two bytes but not the marker: 2 + 16 = 18 bytes in all.
  b += std::string("\xFF\xE0\x00\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 18);
  for (const std::string& payload : app1Payloads) {
    b += "\xFF\xE1";
    // The segment length is big-endian and includes its own two bytes, so a payload can have at
    // most 65533 bytes.
    b += static_cast<char>((payload.size() + 2) >> 8);
    b += static_cast<char>((payload.size() + 2) & 0xFF);
    b += payload;
  }
  // A start of scan with an empty header, then the end marker: metadata segments are over here and
  // no image data follows.
  b += std::string("\xFF\xDA\x00\x02\xFF\xD9", 6);
  return b;
}
std::string ExifPayload(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& shorts) {
  return std::string("Exif\0\0", 6) + TiffBlock(shorts);
}
std::string XmpPayload(const std::string& xmp) {
  // The 28 characters of the namespace and the zero byte that ends them; the packet starts right
  // after.
  return std::string("http://ns.adobe.com/xap/1.0/\0", 29) + xmp;
}

// An e-mail text with its zero byte (20 bytes), the rating byte and a four-byte play counter: 25
// bytes, the number that the v2.4 and v2.2 rows below rely on.
std::string PopmBody(std::uint8_t rating) {
  return std::string("someone@example.org\0", 20) + static_cast<char>(rating) + std::string("\0\0\0\x05", 4);
}

std::string Id3v23(const std::string& frames, bool unsync = false) {
  return std::string("ID3\x03\x00", 5) + static_cast<char>(unsync ? 0x80 : 0) +
         Syncsafe(static_cast<std::uint32_t>(frames.size())) + frames;
}
// The size leaves out the ten-byte frame header. It is a plain 32-bit number here and syncsafe in
// Frame24; the two differ only from 128 bytes up.
std::string Frame23(const std::string& id, const std::string& body) {
  return id + Be32Bytes(static_cast<std::uint32_t>(body.size())) + std::string(2, '\0') + body;
}
std::string Frame24(const std::string& id, const std::string& body) {
  return id + Syncsafe(static_cast<std::uint32_t>(body.size())) + std::string(2, '\0') + body;
}

// The size includes the eight bytes of size and type, so boxes nest by passing one as the payload
// of another.
std::string Box(const std::string& type, const std::string& payload) {
  return Be32Bytes(static_cast<std::uint32_t>(payload.size() + 8)) + type + payload;
}

// The rating is the second of two descriptors, so a reader has to step over the album text by its
// lengths to reach it.
std::string AsfWithRating(std::uint32_t rating) {
  const std::string headerGuid("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
  const std::string ecdGuid("\x40\xA4\xD0\xD2\x07\xE3\xD2\x11\x97\xF0\x00\xA0\xC9\x5E\xA8\x50", 16);
  std::string descriptors;
  Put16(descriptors, 2);
  const auto name = [&descriptors](const std::u16string& text) {
    // Name lengths are in bytes and count the terminating zero unit, hence one more than the text
    // and two bytes a unit.
    Put16(descriptors, static_cast<std::uint32_t>((text.size() + 1) * 2));
    test::PutWide(descriptors, text, true);
  };
  name(u"WM/AlbumTitle");
  Put16(descriptors, 0);
  Put16(descriptors, 4);
  test::PutWide(descriptors, u"A", true);
  name(u"WM/SharedUserRating");
  // Type 3 is a 32-bit number of four bytes, unlike the text type 0 above, whose four bytes are
  // "A" and its zero unit.
  Put16(descriptors, 3);
  Put16(descriptors, 4);
  Put32(descriptors, rating);
  std::string ecd = ecdGuid;
  // Object sizes have 64 bits: the low half, then a zero high half. The 24 are the GUID and the
  // size field itself.
  Put32(ecd, static_cast<std::uint32_t>(descriptors.size() + 24));
  Put32(ecd, 0);
  ecd += descriptors;
  std::string header = headerGuid;
  // The 30 bytes are GUID (16), size (8), object count (4) and two reserved bytes; the count of 1
  // follows below.
  Put32(header, static_cast<std::uint32_t>(30 + ecd.size()));
  Put32(header, 0);
  Put32(header, 1);
  header += std::string("\x01\x02", 2);
  return header + ecd;
}

std::string AviWithXmp(const std::string& xmp) {
  std::string chunks = "AVI ";
  chunks += "LIST";
  // The list holds nothing but its type "hdrl", so its size is 4 and the XMP chunk is its
  // neighbour, not its child.
  Put32(chunks, 4);
  chunks += "hdrl";
  chunks += "_PMX";
  Put32(chunks, static_cast<std::uint32_t>(xmp.size()));
  chunks += xmp;
  std::string b = "RIFF";
  // The RIFF size counts from "AVI " on, without the eight bytes before it.
  Put32(b, static_cast<std::uint32_t>(chunks.size()));
  return b + chunks;
}

TEST(Rating, StarsFromTheShellScale) {
  // The pairs stand on both sides of each step: 11/12, 35/36, 66/67 and 85/86. Negative values
  // give no stars and values above 99 give five.
  const std::pair<int, int> cases[] = {{0, 0},  {-5, 0}, {1, 1},  {11, 1}, {12, 2}, {35, 2}, {36, 3},
                                       {66, 3}, {67, 4}, {85, 4}, {86, 5}, {99, 5}, {250, 5}};
  for (const auto& [percent, stars] : cases) EXPECT_EQ(RatingToStars(percent), stars) << percent;
}

TEST(Rating, StoredRatingsOfEachKind) {
  const std::string xmp4 = Xmp("xmp:Rating='4'");
  // Where a file holds two ratings, the rows fix the order: XMP before Exif, and RatingPercent
  // before Rating. Percent values use the shell scale (40 gives 3), but POPM bytes have their own:
  // 64 gives 2 stars, where 64 percent would give 3. In the v2.4 row the tag size 200 is a frame
  // of 10 + 25 bytes and 165 of padding. In the unsynchronised row the frame size 7 is the length
  // before stuffing, while the tag size 18 counts the eight bytes stored.
  const struct {
    const char* what;
    const char* ext;
    std::string bytes;
    int stars;
  } cases[] = {
      {"JPEG XMP attribute", "JPG", JpegWith({XmpPayload(xmp4)}), 4},
      {"JPEG XMP element", "JPG",
       JpegWith({XmpPayload("<rdf:Description><xmp:Rating>2</xmp:Rating></rdf:Description>")}), 2},
      {"JPEG XMP rejected (-1)", "JPG", JpegWith({XmpPayload(Xmp("xmp:Rating=\"-1\""))}), 0},
      {"JPEG XMP percent of the photo schema", "JPG", JpegWith({XmpPayload(Xmp("MicrosoftPhoto:Rating='40'"))}), 3},
      {"JPEG Exif Rating", "JPG", JpegWith({ExifPayload({{0x0112, 1}, {0x4746, 3}})}), 3},
      {"JPEG Exif RatingPercent over Rating", "JFIF", JpegWith({ExifPayload({{0x4746, 1}, {0x4749, 99}})}), 5},
      {"JPEG XMP over Exif", "JPG", JpegWith({ExifPayload({{0x4746, 1}}), XmpPayload(xmp4)}), 4},
      {"JPEG without rating", "JPG", JpegWith({ExifPayload({{0x0112, 1}})}), 0},
      {"TIFF Exif rating", "TIF", TiffBlock({{0x4746, 5}}), 5},
      {"TIFF XMP packet", "TIFF", TiffBlock({{0x0100, 8}}, Xmp("xmp:Rating='2'")), 2},
      {"MP3 POPM 196", "MP3", Id3v23(Frame23("TIT2", std::string("\0Title", 6)) + Frame23("POPM", PopmBody(196))), 4},
      {"MP3 POPM 1", "MP3", Id3v23(Frame23("POPM", PopmBody(1))), 1},
      {"MP3 POPM 64", "MP3", Id3v23(Frame23("POPM", PopmBody(64))), 2},
      {"MP3 POPM 128", "MP3", Id3v23(Frame23("POPM", PopmBody(128))), 3},
      {"MP3 POPM 0", "MP3", Id3v23(Frame23("POPM", PopmBody(0))), 0},
      {"MP3 v2.4 POPM 255", "MP3",
       std::string("ID3\x04\x00\x00", 6) + Syncsafe(200) + Frame24("POPM", PopmBody(255)) +
           std::string(200 - 10 - 25, '\0'),
       5},
      {"MP3 v2.2 POP", "MP3",
       std::string("ID3\x02\x00\x00", 6) + Syncsafe(31) + std::string("POP\x00\x00\x19", 6) + PopmBody(128), 3},
      {"MP3 unsynchronised tag", "MP3",
       // The body a, 0, FF, 0, 0, 0, 1 with a zero stuffed after FF.
       std::string("ID3\x03\x00\x80", 6) + Syncsafe(18) + "POPM" + Be32Bytes(7) + std::string(2, '\0') +
           std::string("a\0\xFF\0\0\0\0\x01", 8),
       5},
      {"ASF shared user rating", "WMA", AsfWithRating(25), 2},
      {"ASF rating 99", "WMV", AsfWithRating(99), 5},
      {"MP4 XMP in moov/udta", "M4A",
       Box("ftyp", "M4A \0\0\0\0") + Box("moov", Box("mvhd", std::string(100, '\0')) + Box("udta", Box("XMP_", xmp4))),
       4},
      {"MP4 XMP uuid box", "MP4",
       Box("ftyp", "isom\0\0\0\0") +
           Box("uuid", std::string("\xBE\x7A\xCF\xCB\x97\xA9\x42\xE8\x9C\x71\x99\x94\x91\xE3\xAF\xAC", 16) +
                           Xmp("xmp:Rating='1'")),
       1},
      {"AVI XMP chunk", "AVI", AviWithXmp(Xmp("xmp:Rating='3'")), 3},
  };
  test::TempFolder folder;
  int index = 0;
  for (const auto& c : cases) {
    const std::string path = folder.Write("f" + std::to_string(index++) + "." + c.ext, c.bytes);
    EXPECT_EQ(GetShellRating(path), c.stars) << c.what;
    // Every cut of the file reads without harm.
    TMemoryReadStream whole(c.bytes);
    // Cuts at lengths 0, 3, 6 and so on go to all six readers, whatever the format, and the
    // results are dropped: only a crash or a hang would show. The readers share one stream with no
    // seek between them, so each later one starts wherever the one before stopped.
    for (std::size_t cut = 0; cut < c.bytes.size(); cut += 3) {
      const std::string part = c.bytes.substr(0, cut);
      TMemoryReadStream s(part);
      (void)JpegRating(s);
      (void)TiffRating(s);
      (void)IsoMediaRating(s);
      (void)Id3v2Rating(s);
      (void)AsfRating(s);
      (void)AviRating(s);
    }
  }
}

TEST(Rating, ChosenByExtensionOnly) {
  test::TempFolder folder;
  // The same JPEG bytes go under each name, so only the extension can change the result. "JPEG" is
  // not among the extensions read, though "jfif" is.
  const std::string bytes = JpegWith({XmpPayload(Xmp("xmp:Rating='5'"))});
  const struct {
    const char* name;
    int stars;
  } cases[] = {{"a.jpg", 5}, {"b.JPG", 5}, {"c.jfif", 5}, {"d.JPEG", 0}, {"e.png", 0}, {"noext", 0}};
  for (const auto& c : cases) {
    TAttributeInfo info(folder.Write(c.name, bytes));
    EXPECT_EQ(info.Rating, c.stars) << c.name;
    EXPECT_EQ(info.Link, "") << c.name;
  }
}

TEST(AttributeInfo, LinksAndMissingNames) {
  test::TempFolder folder;
  test::LinkSpec spec;
  spec.LocalBase = "C:\\Data\\x.txt";
  const std::string lnk = folder.Write("x.lnk", test::BuildLink(spec));
  const std::string url = folder.Write("site.URL", "[InternetShortcut]\nURL=https://example.org/\n");
  const std::string plain = folder.Write("plain.txt", "text");
  const std::string symlink = folder.Path() + "/to-plain";
  const std::string dangling = folder.Path() + "/dangling.txt";
  // The target is relative, and Link is expected to give it as stored, not as a full path.
  // symlink() does not check its target, so the dangling one is created as well.
  ASSERT_EQ(::symlink("plain.txt", symlink.c_str()), 0);
  ASSERT_EQ(::symlink("gone.txt", dangling.c_str()), 0);

  // One object serves all the reads, so a value left over from an earlier file would show in a
  // later check.
  TAttributeInfo info;
  EXPECT_TRUE(info.ReadFromFile(lnk));
  EXPECT_EQ(info.Link, "C:\\Data\\x.txt");
  EXPECT_TRUE(info.ReadFromFile(url));
  EXPECT_EQ(info.Link, "https://example.org/");
  EXPECT_TRUE(info.ReadFromFile(symlink));
  EXPECT_EQ(info.Link, "plain.txt");
  EXPECT_TRUE(info.ReadFromFile(plain));
  EXPECT_EQ(info.Link, "");  // nothing carries over
  EXPECT_EQ(info.FileName, plain);

  // A link to nothing counts as a missing file: the read fails and Link stays empty, but FileName
  // still holds the name asked for.
  EXPECT_FALSE(info.ReadFromFile(dangling));
  EXPECT_EQ(info.Link, "");
  EXPECT_EQ(info.FileName, dangling);
  EXPECT_FALSE(info.ReadFromFile(folder.Path() + "/missing.jpg"));
  EXPECT_EQ(info.Rating, 0);
  // A folder exists and reads nothing, also with a listed extension.
  ASSERT_EQ(::mkdir((folder.Path() + "/album.jpg").c_str(), 0755), 0);
  EXPECT_TRUE(info.ReadFromFile(folder.Path() + "/album.jpg"));
  EXPECT_EQ(info.Rating, 0);
  // A damaged shortcut gives an empty link, not an error.
  EXPECT_TRUE(info.ReadFromFile(folder.Write("bad.lnk", std::string("L\0\0\0\x01\x14\x02", 7))));
  EXPECT_EQ(info.Link, "");
  // Tag belongs to the caller: Reset clears what was read and leaves it alone.
  info.Tag = 7;
  info.Reset();
  EXPECT_EQ(info.Tag, 7);
}

class ExiftoolRatings : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so machines without the tools report
    // a skip, not a failure.
    if (!test::HaveTool("exiftool") || !test::HaveTool("ffmpeg")) GTEST_SKIP() << "exiftool or ffmpeg is not installed";
  }
  std::string Make(const std::string& name, const std::string& ffmpegOutput) {
    const std::string path = folder_.Path() + "/" + name;
    test::RunCommand("ffmpeg -v quiet -y -f lavfi -i color=c=red:s=16x16:d=0.1 " + ffmpegOutput + " '" + path + "'");
    return path;
  }
  void Tag(const std::string& path, const std::string& assignment) {
    // Without -overwrite_original exiftool would keep a backup copy beside the file. The single
    // quotes protect the shell command as long as no argument contains one.
    test::RunCommand("exiftool -q -q -overwrite_original '" + assignment + "' '" + path + "'");
  }
  test::TempFolder folder_;
};

TEST_F(ExiftoolRatings, WrittenRatingsReadBack) {
  const struct {
    const char* name;
    const char* ffmpeg;
    const char* assignment;
    int stars;
  } cases[] = {
      {"xmp.jpg", "-frames:v 1", "-XMP-xmp:Rating=3", 3},
      {"exif.jpg", "-frames:v 1", "-IFD0:Rating=2", 2},
      {"percent.jpg", "-frames:v 1", "-IFD0:RatingPercent=80", 4},
      {"xmp.tif", "-frames:v 1", "-XMP-xmp:Rating=5", 5},
      {"xmp.mp4", "-c:v mpeg4 -frames:v 2", "-XMP-xmp:Rating=1", 1},
  };
  for (const auto& c : cases) {
    const std::string path = Make(c.name, c.ffmpeg);
    // Shows that ffmpeg did write the file; otherwise the zero rating expected next would pass for
    // an absent one.
    ASSERT_FALSE(test::ReadBytes(path).empty()) << c.name;
    // Unrated before the tag is written, so the stars found afterwards can only come from
    // exiftool. 80 percent lies between 67 and 85 and gives 4.
    EXPECT_EQ(GetShellRating(path), 0) << c.name;
    Tag(path, c.assignment);
    EXPECT_EQ(GetShellRating(path), c.stars) << c.name;
  }
}

}  // namespace attribute_info_test
}  // namespace orv
