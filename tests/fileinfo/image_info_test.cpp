/*
 * Builds small picture files byte by byte, writes them to a temporary folder and checks what
 * TImageInfo and SniffImageFormat make of them. Helper functions assemble the headers, so a test
 * picks only the fields it is about and the rest stays fixed. Most tests are tables of cases: each
 * case is written under its own name, read by TImageInfo and compared with expected values under a
 * trace naming the case. The file name is part of the input, since some formats are recognised by
 * content under a foreign extension while TGA depends on its name. Other tests feed cut, looping
 * or out-of-range data, which must end in a plain result.
 */
#include "fileinfo/image_info.h"

#include <gtest/gtest.h>

#include "image_fixtures.h"

namespace orv {
namespace image_info_test {

using test::Be16Bytes;
using test::Be32Bytes;
using test::Le16Bytes;
using test::Le32Bytes;
using test::Rational;
using test::TempFolder;
using test::TiffBlock;
using test::TiffEntry;

// An APP1 segment whose TIFF block holds horizontal and vertical resolution (282, 283) and the
// unit (296). The two rationals take 8 bytes each, so they land behind the directory, and their
// offsets count from the start of the TIFF block, not from the segment. The unit fits in its entry
// and goes through the value field.
std::string ExifSegment(std::uint32_t res, std::uint16_t unit) {
  return test::JpegSegment(0xE1, std::string("Exif\0\0", 6) + TiffBlock(false, {{282, 5, 1, 0, Rational(false, res, 1)},
                                                                                {283, 5, 1, 0, Rational(false, res, 1)},
                                                                                {296, 3, 1, unit, {}}}));
}

// The given segments come before the frame header, so a reader meets the resolution data first.
std::string Jpeg(const std::string& segments, std::uint16_t width, std::uint16_t height, std::size_t size) {
  std::string out = std::string("\xFF\xD8", 2) + segments + test::JpegFrame(width, height, 3) + "\xFF\xDA";
  // Pads with zeros to the exact file length, or cuts if size is smaller than what was built. The
  // length is part of the case: the 640 by 480 files of 60000 bytes are expected to have quality
  // 33.
  out.resize(size, '\0');
  return out;
}

// The colour table is filled with 0x2C, the byte that introduces an image descriptor, so a reader
// that searches for that byte instead of skipping the table by its size would count frames that do
// not exist.
std::string Gif(std::uint16_t width, std::uint16_t height, const std::string& body) {
  // Global colour table of 4 entries (packed 0x81), then the data.
  return std::string("GIF89a") + Le16Bytes(width) + Le16Bytes(height) + std::string("\x81\0\0", 3) +
         std::string(12, '\x2C') + body + ";";
}

// One image of a GIF: its descriptor at (x, y), a local colour table of 2 entries when
// asked, the LZW code size and data sub-blocks of the given bytes, and the terminator.
std::string GifImage(std::uint16_t x, std::uint16_t y, bool localTable, const std::string& data) {
  // The image is fixed at 4 by 4; only its position varies, because a frame must count wherever it
  // lies on the screen.
  std::string out = "\x2C" + Le16Bytes(x) + Le16Bytes(y) + Le16Bytes(4) + Le16Bytes(4);
  // Bit 0x80 announces a local table, and the zero size bits mean 2 entries of 3 bytes, hence 6
  // bytes, again made of descriptor introducers.
  out += localTable ? std::string("\x80") + std::string(6, '\x2C') : std::string(1, '\0');
  out += '\x02';
  // A sub-block's length is one byte, so the data is cut into pieces of at most 255: 600 bytes
  // become 255, 255 and 90. Empty data writes no piece, leaving just the terminator.
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::string piece = data.substr(at, 255);
    out += static_cast<char>(piece.size());
    out += piece;
  }
  // The zero-length sub-block ends the image data; without it a reader would take the next block's
  // first byte for a length.
  return out + std::string(1, '\0');
}

// A graphic control extension and a comment that holds the bytes of a descriptor.
const std::string kGifControl = std::string("\x21\xF9\x04\x04\x0A\0\0\0", 8);
// The length 9 is given explicitly because the literal contains zero bytes. The sub-block holds 5
// bytes (x, 2C, 0, 0, y), followed by the terminator.
const std::string kGifComment = std::string("\x21\xFE\x05x\x2C\0\0y\0", 9);
// An application extension: an 11-byte identifier, then a 3-byte sub-block and the terminator, 19
// bytes in all. It has two differently sized parts that a block walk must step over.
const std::string kGifLoop = std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\0\0\0", 19);

// An OS/2 1.x bitmap: the 12-byte core header with 16-bit sizes.
std::string Os2Bmp(std::uint16_t width, std::uint16_t height, std::uint16_t bits, const std::string& rest) {
  // The 14-byte file header is zero apart from its signature, so the header size of 12 is what
  // tells this layout from the one built by Bmp.
  return "BM" + std::string(12, '\0') + Le32Bytes(12) + Le16Bytes(width) + Le16Bytes(height) + Le16Bytes(1) +
         Le16Bytes(bits) + rest;
}

// Width and height are signed so that tests can pass negative values; the casts keep their two's
// complement bits. A negative height marks rows stored from the top down.
std::string Bmp(std::int32_t width, std::int32_t height, std::uint32_t headerSize, const std::string& colorSpace) {
  // These fields add up to 40 bytes. The resolutions are in pixels per metre: 2835 * 0.0254 is
  // about 72 per inch and 3780 * 0.0254 about 96, the values the tests expect.
  std::string header = Le32Bytes(headerSize) + Le32Bytes(static_cast<std::uint32_t>(width)) +
                       Le32Bytes(static_cast<std::uint32_t>(height)) + Le16Bytes(1) + Le16Bytes(24) + Le32Bytes(0) +
                       Le32Bytes(0) + Le32Bytes(2835) + Le32Bytes(3780) + Le32Bytes(0) + Le32Bytes(0);
  // Longer headers carry a colour space tag at offset 56, after the 40 basic bytes and 16 bytes of
  // colour masks. With a header of 40 bytes, colorSpace is ignored.
  if (headerSize > 40) {
    header += std::string(16, '\0') + colorSpace;
    // Fills up to the announced size, for example from 60 to 124 bytes, so the header is as long
    // as its own size field says.
    header.resize(headerSize, '\0');
  }
  return "BM" + std::string(12, '\0') + header;
}

// The tables fill this by position, and most members are neighbouring 32-bit integers. Swapping
// two of them would still compile and silently compare the wrong facts, so the order must match
// the initialisers.
struct Expected {
  TImageInfoFormat format;
  std::int32_t width, height, bitDepth, colorMode, resX, resY;
  TResolutionUnit unit;
  std::int32_t imageCount, quality;
};

// Uses EXPECT rather than ASSERT, so one run reports all the facts that differ. The caller sets
// the trace that names the case.
void ExpectFacts(const TImageInfo& info, const Expected& e) {
  EXPECT_EQ(info.Format(), e.format);
  EXPECT_EQ(info.Width, e.width);
  EXPECT_EQ(info.Height, e.height);
  EXPECT_EQ(info.BitDepth, e.bitDepth);
  EXPECT_EQ(info.ColorMode, e.colorMode);
  EXPECT_EQ(info.ResolutionX, e.resX);
  EXPECT_EQ(info.ResolutionY, e.resY);
  EXPECT_EQ(info.ResolutionUnit, e.unit);
  EXPECT_EQ(info.ImageCount, e.imageCount);
  EXPECT_EQ(info.Quality, e.quality);
}

TEST(ImageInfoTest, FormatsGiveTheirFacts) {
  TempFolder folder;
  // After the 0x2F signature, lossless WebP stores width and height minus one in 14 bits each, so
  // zero bytes mean a picture of 1 by 1.
  const std::string vp8l = std::string("RIFF") + Le32Bytes(100) + "WEBPVP8L" + Le32Bytes(10) + "\x2F" +
                           std::string(4, '\0') + std::string(16, '\0');
  // Covers both integer widths for the sizes (type 3 for the width, type 4 for the height). The
  // three sample depths need 6 bytes, so they are stored behind the directory, and their sum is
  // the expected depth of 24. The vertical resolution 301/2 is 150.5 and is expected as 150.
  const std::string tiff = TiffBlock(true, {{256, 3, 1, 800, {}},
                                            {257, 4, 1, 600, {}},
                                            {258, 3, 3, 0, Be16Bytes(8) + Be16Bytes(8) + Be16Bytes(8)},
                                            {262, 3, 1, 2, {}},
                                            {282, 5, 1, 0, Rational(true, 300, 1)},
                                            {283, 5, 1, 0, Rational(true, 301, 2)},
                                            {296, 3, 1, 2, {}}});
  // Where two sources give a resolution, the cases fix the precedence: a JFIF density of 1 by 1
  // without a unit is a mere ratio, so Exif's 300 applies, while JFIF's 72 per inch beats Exif's
  // 300. Depth is per pixel for PNG: 16 bits times 4 channels gives 64. PSD stores the height
  // first, so 9 then 11 reads as 11 wide and 9 high.
  const struct {
    const char* name;
    std::string bytes;
    Expected expected;
  } cases[] = {
      {"baseline.jpg",
       Jpeg(test::Jfif(0, 1, 1) + ExifSegment(300, 2), 640, 480, 60000),
       {iifJPG, 640, 480, 24, 0, 300, 300, resolutionUnitInch, 1, 33}},
      {"jfif-wins.jpeg",
       Jpeg(test::Jfif(1, 72, 72) + ExifSegment(300, 2), 640, 480, 60000),
       {iifJPG, 640, 480, 24, 0, 72, 72, resolutionUnitInch, 1, 33}},
      // Exif's unit 1 is no absolute unit, as JFIF's unit 0 (exiftool writes it for such a JPEG).
      {"unitless.jpg",
       Jpeg(test::Jfif(0, 72, 72) + ExifSegment(72, 1), 640, 480, 60000),
       {iifJPG, 640, 480, 24, 0, 72, 72, resolutionUnitUnknown, 1, 33}},
      {"unitless-exif.jpg",
       Jpeg(test::Jfif(0, 1, 1) + ExifSegment(150, 1), 640, 480, 60000),
       {iifJPG, 640, 480, 24, 0, 150, 150, resolutionUnitUnknown, 1, 33}},
      {"rgba16.png",
       test::PngFile(3, 2, 16, 6, test::PngChunk("pHYs", Be32Bytes(2835) + Be32Bytes(2835) + "\x01")),
       {iifPNG, 3, 2, 64, 1, 72, 72, resolutionUnitInch, 1, 0}},
      {"png-named.jpg",
       test::PngFile(5, 4, 8, 3, test::PngChunk("pHYs", Be32Bytes(2835) + Be32Bytes(2835) + "\0")),
       {iifPNG, 5, 4, 8, 9, 0, 0, resolutionUnitUnknown, 1, 0}},
      {"frames.txt",
       Gif(10, 20,
           kGifLoop + kGifControl + GifImage(5, 7, false, std::string("\x2C\0\0", 3)) + kGifComment + kGifControl +
               GifImage(0, 0, true, "ab") + GifImage(3, 0, false, std::string(600, '\x2C'))),
       {iifGIF, 10, 20, 2, 1, 0, 0, resolutionUnitUnknown, 3, 100}},
      {"os2.bmp",
       Os2Bmp(640, 480, 8, std::string(768, '\0') + std::string(64, '\x11')),
       {iifBMP, 640, 480, 8, 1, 0, 0, resolutionUnitUnknown, 1, 100}},
      {"os2-tiny.bmp",
       Os2Bmp(1, 1, 24, std::string(4, '\0')),
       {iifBMP, 1, 1, 24, 1, 0, 0, resolutionUnitUnknown, 1, 100}},
      {"topdown.bmp", Bmp(4, -3, 40, {}), {iifBMP, 4, 3, 24, 1, 72, 96, resolutionUnitInch, 1, 100}},
      {"srgb.bmp", Bmp(4, 3, 124, "BGRs"), {iifBMP, 4, 3, 24, 1, 72, 96, resolutionUnitInch, 1, 100}},
      {"embedded.bmp", Bmp(4, 3, 124, "DEBM"), {iifBMP, 4, 3, 24, 18, 72, 96, resolutionUnitInch, 1, 100}},
      {"lossless.webp", vp8l, {iifWEBP, 1, 1, 24, 1, 0, 0, resolutionUnitUnknown, 1, 100}},
      {"any.tga",
       std::string("\0\0\x02", 3) + std::string(9, '\0') + Le16Bytes(7) + Le16Bytes(5) + std::string("\x20\0", 2),
       {iifTGA, 7, 5, 32, 1, 0, 0, resolutionUnitUnknown, 1, 100}},
      {"picture.tif", tiff, {iifTIFF, 800, 600, 24, 1, 300, 150, resolutionUnitInch, 1, 0}},
      {"layers.psd",
       std::string("8BPS\0\x01", 6) + std::string(8, '\0') + Be32Bytes(9) + Be32Bytes(11) + Be16Bytes(16) +
           Be16Bytes(4),
       {iifPSD, 11, 9, 16, 2, 0, 0, resolutionUnitUnknown, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object per case keeps facts of the previous format from hiding a field that was not
    // set.
    TImageInfo info;
    EXPECT_TRUE(info.ReadFromFile(folder.Write(c.name, c.bytes)));
    EXPECT_EQ(info.Error, "");
    ExpectFacts(info, c.expected);
  }
}

// The text puts the larger side first, so an upright 1080 by 1920 picture is also 16:9.
TEST(ImageInfoTest, AspectRatio) {
  TempFolder folder;
  TImageInfo wide(folder.Write("wide.png", test::PngFile(1920, 1080, 8, 2)));
  EXPECT_NEAR(wide.AspectRatio, 1.7777, 1e-3);
  EXPECT_EQ(wide.AspectRatioText, "16:9");
  TImageInfo tall(folder.Write("tall.png", test::PngFile(1080, 1920, 8, 2)));
  EXPECT_EQ(tall.AspectRatioText, "16:9");
  // Eighteen zero bytes are a full TGA header with both sides 0. The ratio must then be 0 and its
  // text empty, since there is nothing to divide by.
  TImageInfo zero(folder.Write("zero.tga", std::string(18, '\0')));
  EXPECT_EQ(zero.AspectRatio, 0);
  EXPECT_EQ(zero.AspectRatioText, "");
}

// One object is used for all the reads. FileName tells two failures apart: it stays empty when the
// file does not exist, but is set for an existing file that is too short to identify.
TEST(ImageInfoTest, FilesWithoutFacts) {
  TempFolder folder;
  TImageInfo info;
  EXPECT_FALSE(info.ReadFromFile(folder.Path() + "/missing.png"));
  EXPECT_EQ(info.FileName, "");
  EXPECT_FALSE(info.ReadFromFile(folder.Path()));
  const std::string small = folder.Write("small.dat", "0123456789");
  EXPECT_FALSE(info.ReadFromFile(small));
  EXPECT_EQ(info.FileName, small);
  EXPECT_EQ(info.Error, "");
  // TGA has no signature: by another name it gives nothing.
  EXPECT_FALSE(info.ReadFromFile(folder.Write("tga.dat", std::string("\0\0\x02", 3) + std::string(15, '\x05'))));
  EXPECT_EQ(info.Format(), iifUnknow);
  // JPEG without a frame header, and JPEG segments whose lengths stand still.
  EXPECT_FALSE(
      info.ReadFromFile(folder.Write("noframe.jpg", std::string("\xFF\xD8\xFF\xE2\0\0", 6) + std::string(40, '\0'))));
  // A segment's length counts its own two bytes, so 1 is below the smallest possible value. The
  // read must still come to an end and fail.
  std::string stuck = "\xFF\xD8";
  for (int i = 0; i < 20; ++i) stuck += std::string("\xFF\xE5\0\x01", 4);
  EXPECT_FALSE(info.ReadFromFile(folder.Write("stuck.jpg", stuck)));
  EXPECT_FALSE(info.ReadFromFile(folder.Write("short.mng", std::string("\x8AMNG\r\n\x1A\n", 8) + "abc")));
  EXPECT_FALSE(info.ReadFromFile(folder.Write("short.gif", "GIF8")));
}

// Frames are counted by the blocks they are made of: descriptor bytes inside image data,
// comments or colour tables do not count, a frame anywhere on the screen does; the walk
// ends at the trailer, at a byte that starts no block and at the file's end.
TEST(ImageInfoTest, GifFramesByTheirBlocks) {
  TempFolder folder;
  // The data is 1,049,576 bytes long, just over 1 MiB, and repeats a descriptor-like pattern, so
  // counting must stay right across a long run of sub-blocks.
  const std::string bigData = [] {
    std::string data;
    while (data.size() < (1u << 20) + 1000) data += std::string("\x2C\0\0\x11", 4);
    return data;
  }();
  // The same start as in Gif but without a trailer, so each case can place, omit or follow the
  // trailer itself.
  const std::string header =
      std::string("GIF89a") + Le16Bytes(10) + Le16Bytes(20) + std::string("\x81\0\0", 3) + std::string(12, '\x2C');
  // A frame counts once its descriptor is complete: the file cut inside the second image's data
  // has 2, the one cut after 4 bytes of the second descriptor has 1. The image behind the stray
  // 0x11 is not counted, because the walk has already ended there.
  const struct {
    const char* name;
    std::string bytes;
    std::int32_t frames;
  } cases[] = {
      {"large.gif", header + GifImage(9, 9, false, bigData) + kGifComment + GifImage(1, 2, false, "x") + ";", 2},
      {"after-trailer.gif", header + GifImage(0, 0, false, "x") + ";" + GifImage(0, 0, false, "y"), 1},
      {"cut-in-data.gif", header + GifImage(4, 4, false, "abc") + GifImage(7, 7, true, bigData).substr(0, 5000), 2},
      {"cut-in-descriptor.gif", header + GifImage(4, 4, false, "abc") + std::string("\x2C\0\0\0", 4), 1},
      {"zero-filled.gif", header + std::string(4096, '\0'), 0},
      {"garbage.gif", header + kGifControl + "\x11" + GifImage(0, 0, false, "x"), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TImageInfo info(folder.Write(c.name, c.bytes));
    // Format and screen width must come out in all cases, including the two without a frame.
    EXPECT_EQ(info.Format(), iifGIF);
    EXPECT_EQ(info.Width, 10);
    EXPECT_EQ(info.ImageCount, c.frames);
  }
}

// Sizes read from unsigned fields of 2^31 or more, or from signed fields below 0, are no
// sizes: they read 0 and give no aspect ratio.
TEST(ImageInfoTest, SizesOutOfRangeReadZero) {
  TempFolder folder;
  const std::string all = Be32Bytes(0xFFFFFFFFu);
  // A BMP height of -3 is a valid top-down picture, but INT32_MIN has no positive counterpart in
  // 32 bits, so it reads 0. The sides are judged separately: a bad width leaves a good height in
  // place.
  const struct {
    const char* name;
    std::string bytes;
    std::int32_t width, height;
  } cases[] = {
      {"min-width.bmp", Bmp(INT32_MIN, 3, 40, {}), 0, 3},
      {"negative-width.bmp", Bmp(-5, 3, 40, {}), 0, 3},
      {"min-height.bmp", Bmp(4, INT32_MIN, 40, {}), 4, 0},
      {"all-ones.png", test::PngFile(0xFFFFFFFFu, 0xFFFFFFFFu, 8, 2), 0, 0},
      {"high-bit.png", test::PngFile(0x80000000u, 7, 8, 2), 0, 7},
      {"all-ones.psd", std::string("8BPS\0\x01", 6) + std::string(8, '\0') + all + all + Be16Bytes(8) + Be16Bytes(3), 0,
       0},
      {"all-ones.jng",
       std::string("\x8BJNG\r\n\x1A\n", 8) + Be32Bytes(16) + "JHDR" + all + Be32Bytes(5) +
           std::string("\x0A\x08\0\0\0\0\0\0", 8),
       0, 5},
      {"long.tif", TiffBlock(false, {{256, 4, 1, 0x80000000u, {}}, {257, 4, 1, 9, {}}}), 0, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TImageInfo info(folder.Write(c.name, c.bytes));
    EXPECT_EQ(info.Width, c.width);
    EXPECT_EQ(info.Height, c.height);
    EXPECT_EQ(info.AspectRatio, 0);
    EXPECT_EQ(info.AspectRatioText, "");
    EXPECT_GE(info.BitDepth, 0);
  }
}

// With a width of 0 there are no pixels, so quality must be 0, while the format is still reported.
TEST(ImageInfoTest, JpegFrameWithZeroSideHasNoQuality) {
  TempFolder folder;
  TImageInfo info(folder.Write("zero.jpg", Jpeg({}, 0, 480, 1000)));
  EXPECT_EQ(info.Format(), iifJPG);
  EXPECT_EQ(info.Quality, 0);
}

TEST(ImageInfoTest, LoopingTiffChainsEnd) {
  TempFolder folder;
  // The next directory is the first one again; the sub-directory is the directory itself.
  const std::string looping = TiffBlock(false, {{256, 3, 1, 4, {}}, {257, 3, 1, 4, {}}, {330, 4, 1, 8, {}}}, 8);
  // TiffBlock puts its directory at offset 8, so both the next offset and the value of tag 330
  // lead back to it. A count of 1 shows that the revisit adds no image.
  TImageInfo info;
  EXPECT_TRUE(info.ReadFromFile(folder.Write("loop.tif", looping)));
  EXPECT_EQ(info.ImageCount, 1);
  EXPECT_EQ(info.Width, 4);
  // Many sub-directory entries naming the directory itself: each directory is read once.
  std::vector<TiffEntry> fan = {{256, 3, 1, 4, {}}, {257, 3, 1, 4, {}}, {258, 3, 1, 8, {}}};
  // If directories were read again on each mention, every visit would start 200 more, and the work
  // would explode even with a depth limit.
  for (int i = 0; i < 200; ++i) fan.push_back({330, 4, 1, 8, {}});
  EXPECT_TRUE(info.ReadFromFile(folder.Write("fan.tif", TiffBlock(false, fan))));
  EXPECT_EQ(info.BitDepth, 8);
  // Entry count beyond the file and an offset past the end.
  std::string truncated = TiffBlock(false, {{256, 3, 1, 4, {}}, {257, 3, 1, 4, {}}}, 0xFFFFFF00u);
  // Overwrites the low byte of the little-endian entry count, turning 2 into 255 in a file of 38
  // bytes. The two real entries come first and are enough for the read to succeed.
  truncated[8] = '\xFF';
  EXPECT_TRUE(info.ReadFromFile(folder.Write("trunc.tif", truncated)));
}

TEST(ImageInfoTest, Sniffing) {
  TempFolder folder;
  // Brings each head to 15 bytes, because shorter files are not identified: the last case is a
  // correct GIF signature of 6 bytes and must give iifUnknow.
  const auto pad = [](std::string head) {
    head.resize(15, ' ');
    return head;
  };
  // The literals around 0x18 are split because the f of ftyp is a hexadecimal digit and would
  // otherwise be drawn into the escape. Near misses such as GIF88a and P9 check that the whole
  // signature is compared. For ISO media files the brand decides: heic gives iifHEIF and mif1
  // gives iifHEIC.
  const struct {
    std::string bytes;
    TImageInfoFormat format;
  } cases[] = {
      {pad(std::string("\0\0\x01\0J", 5)), iifICO},
      {pad(std::string("\0\0\x02\0", 4)), iifCUR},
      {pad(std::string("\0\0\0\x0CJXL \r\n\x87\n", 12)), iifJXL},
      {pad(std::string("\0\0\0\x0CjP  \r\n\x87\n", 12)), iifJ2K},
      {pad(std::string("\0\0\0\x18"
                       "ftypavif",
                       12)),
       iifAVIF},
      {pad(std::string("\0\0\0\x18"
                       "ftypheic",
                       12)),
       iifHEIF},
      {pad(std::string("\0\0\0\x18"
                       "ftypmif1",
                       12)),
       iifHEIC},
      {pad(std::string("\0\0\0\x18"
                       "ftypcrx ",
                       12)),
       iifCR3},
      {pad("/* XPM */"), iifXPM},
      {pad("! XPM2"), iifXPM},
      {pad("P4"), iifPBM},
      {pad("Pf"), iifPFM},
      {pad("P9"), iifUnknow},
      {pad("RIFF....WEBP"), iifWEBP},
      {pad("GIF87a"), iifGIF},
      {pad("GIF88a"), iifUnknow},
      {pad(std::string("\xFF\x0A", 2)), iifJXL},
      {pad("icns"), iifICNS},
      {"GIF89a", iifUnknow},
  };
  for (const auto& c : cases) {
    // The name has no extension, so only the bytes can decide. Each case overwrites the previous
    // file.
    EXPECT_EQ(SniffImageFormat(folder.Write("sniff", c.bytes)), c.format) << c.bytes;
  }
}

// Builds an icon (type 1) or cursor (type 2) file with one square image per width. A width byte of
// 0 stands for 256, which one byte cannot hold.
std::string IconFile(std::uint16_t type, const std::vector<std::uint8_t>& widths) {
  std::string out = std::string("\0\0", 2) + Le16Bytes(type) + Le16Bytes(static_cast<std::uint16_t>(widths.size()));
  std::string images;
  // Images start after the 6-byte header and 16 bytes per entry. Each is exactly 40 bytes long, so
  // three images lie at offsets 54, 94 and 134.
  const std::uint32_t first = 6 + 16 * static_cast<std::uint32_t>(widths.size());
  for (std::size_t i = 0; i < widths.size(); ++i) {
    const std::uint32_t offset = first + static_cast<std::uint32_t>(images.size());
    // The entries of the bitmaps claim 4 bits while the bitmaps themselves say 8, so a test can
    // see which of the two was used.
    out += std::string(1, static_cast<char>(widths[i])) + static_cast<char>(widths[i]) + std::string(2, '\0') +
           Le16Bytes(3) + Le16Bytes(widths[i] == 0 ? 0 : 4) + Le32Bytes(40) + Le32Bytes(offset);
    // The largest image is a PNG of depth 8, type 6 (its directory entry gives no bit
    // count); the others 8-bit bitmaps.
    images += widths[i] == 0 ? test::PngFile(256, 256, 8, 6).substr(0, 40)
                             : Le32Bytes(40) + std::string(10, '\0') + Le16Bytes(8) + std::string(24, '\0');
  }
  return out + images;
}

TEST(ImageInfoTest, IconsAndCursors) {
  TempFolder folder;
  TImageInfo info;
  EXPECT_TRUE(info.ReadFromFile(folder.Write("app.ico", IconFile(1, {16, 0, 32}))));
  // The middle image wins with 256 by 256, and its depth comes from the PNG: 8 bits times 4
  // channels is 32. The cursor file below is expected to have depth 8, the bitmap's own value, not
  // the 4 of its entry.
  ExpectFacts(info, {iifICO, 256, 256, 32, 0, 0, 0, resolutionUnitUnknown, 3, 100});
  EXPECT_TRUE(info.ReadFromFile(folder.Write("arrow.dat", IconFile(2, {32, 32}))));
  ExpectFacts(info, {iifCUR, 32, 32, 8, 0, 0, 0, resolutionUnitUnknown, 2, 100});
  // A directory longer than the file.
  std::string cut = IconFile(1, {16, 32});
  // Sets the low byte of the entry count to 64, a directory of 1030 bytes, while the file is cut
  // to 60.
  cut[4] = '\x40';
  EXPECT_FALSE(info.ReadFromFile(folder.Write("cut.ico", cut.substr(0, 60))));
}

// SniffImageFormat does name this format, but reading must fail and leave the format unknown, with
// no size and no error text.
TEST(ImageInfoTest, JpegXlGivesNoFacts) {
  TempFolder folder;
  // The container form: a signature box, a ftyp box of 20 bytes and a codestream box of 18. The
  // loop also reads a bare codestream.
  const std::string boxed = Be32Bytes(12) + "JXL \r\n\x87\n" + Be32Bytes(20) + "ftypjxl " + std::string(8, '\0') +
                            Be32Bytes(18) + "jxlc\xFF\x0A" + std::string(8, '\x11');
  for (const std::string& bytes : {std::string("\xFF\x0A\xFA\x01", 4) + std::string(20, '\0'), boxed}) {
    TImageInfo info;
    EXPECT_FALSE(info.ReadFromFile(folder.Write("pic.jxl", bytes)));
    EXPECT_EQ(info.Format(), iifUnknow);
    EXPECT_EQ(info.Width, 0);
    EXPECT_EQ(info.Error, "");
  }
}

TEST(ImageInfoTest, TextHeaders) {
  TempFolder folder;
  // XPM depth follows the colour entries: None beside a hex colour gives 32, hex colours alone 24,
  // and colour names 0. The XBM counts 2 images because two width lines occur, but takes its size
  // from the first. In the P6 file the comment line between signature and size must be skipped.
  const struct {
    const char* name;
    std::string bytes;
    Expected expected;
  } cases[] = {
      {"a.ppm",
       "P6\n# made here\n640 480\n255\n" + std::string(20, '\xFF'),
       {iifPPM, 640, 480, 24, 1, 0, 0, resolutionUnitUnknown, 1, 100}},
      {"b.pgm", "P5 3 2 65535\n" + std::string(12, '\0'), {iifPGM, 3, 2, 16, 7, 0, 0, resolutionUnitUnknown, 1, 100}},
      {"c.pam",
       "P7\nWIDTH 227\nHEIGHT 149\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n",
       {iifPAM, 227, 149, 3, 0, 0, 0, resolutionUnitUnknown, 1, 100}},
      {"d.pfm", "Pf\n4 4\n-1.0\n", {iifPFM, 4, 4, 1, 7, 0, 0, resolutionUnitUnknown, 1, 100}},
      {"e.pfm", "PF\n4 4\n-1.0\n", {iifPFM, 4, 4, 24, 1, 0, 0, resolutionUnitUnknown, 1, 100}},
      {"f.xbm",
       "#define a_width 8\n#define a_height 9\n#define b_width 4\nstatic char a_bits[] = {0};\n",
       {iifXBM, 8, 9, 1, 8, 0, 0, resolutionUnitUnknown, 2, 100}},
      {"g.xpm",
       "/* XPM */\nstatic char *g[] = {\n/* columns rows colors chars */\n\"16 16 2 1\",\n\"  c None\",\n"
       "/* a comment between colours */\n\". c #FF0000\",\n\"................\"};\n",
       {iifXPM, 16, 16, 32, 1, 0, 0, resolutionUnitUnknown, 1, 100}},
      {"named.xpm",
       "/* XPM */\nstatic char *n[] = {\n\"4 2 2 1\",\n\"a c red\",\n\"b c blue\",\n\"abab\",\n\"baba\"};\n",
       {iifXPM, 4, 2, 0, 9, 0, 0, resolutionUnitUnknown, 1, 100}},
      {"hsv.xpm",
       "/* XPM */\n\"3 3 1 1\",\n\"a c %0 0 50\",\n\"aaa\",\n",
       {iifXPM, 3, 3, 24, 3, 0, 0, resolutionUnitUnknown, 1, 100}},
      {"sniffed.txt",
       "/* XPM */\n\"2 3 1 1\",\n\"a c #000000\",\n\"aa\",\n",
       {iifXPM, 2, 3, 24, 1, 0, 0, resolutionUnitUnknown, 1, 100}},
      {"two.xpm",
       "! XPM2\n7 5 2 1\na c #FFFFFF\nb c #000000\naaaaaaa\n",
       {iifXPM, 7, 5, 24, 1, 0, 0, resolutionUnitUnknown, 1, 100}},
      {"face.xpm",
       "#define XFACE_format 1\n#define XFACE_width 48\n#define XFACE_height 32\n#define XFACE_ncolors 2\n"
       "static char *XFACE_colors[] = {\n\"a\", \"#FFFFFF\",\n};\n",
       {iifXPM, 48, 32, 24, 1, 0, 0, resolutionUnitUnknown, 1, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TImageInfo info;
    EXPECT_TRUE(info.ReadFromFile(folder.Write(c.name, c.bytes)));
    ExpectFacts(info, c.expected);
  }
  TImageInfo info;
  // The first text has both XBM sizes but ends before any bitmap data; the others are XPM texts.
  for (const char* bytes : {"#define a_width 8\n#define a_height 9",
                            // Too few lines; no values line; a values line of three numbers.
                            "/* XPM */\n\"4 4 1 1\",", "/* XPM */\nstatic char *x[] = {\n};\n",
                            "/* XPM */\n\"4 4 1\",\n\"a c #000\",\n", "! XPM2\n4 4 1\na c #000\n"}) {
    SCOPED_TRACE(bytes);
    // The first character picks the extension, so each text is read under the name of the format
    // it imitates and fails for its content.
    const std::string name = std::string(bytes).starts_with("#") ? "bad.xbm" : "bad.xpm";
    EXPECT_FALSE(info.ReadFromFile(folder.Write(name, bytes)));
    EXPECT_EQ(info.Format(), iifUnknow);
  }
}

// Mode 18 has a name while 19 and -1 do not, so values outside the table on either side must give
// the fallback text instead of indexing past it.
TEST(ImageInfoTest, ColorModeNames) {
  EXPECT_EQ(ImageColorModeToStr(1), "RGB");
  EXPECT_EQ(ImageColorModeToStr(18), "ProfileEmbedded");
  EXPECT_EQ(ImageColorModeToStr(19), "Unknown");
  EXPECT_EQ(ImageColorModeToStr(-1), "Unknown");
}

}  // namespace image_info_test
}  // namespace orv
