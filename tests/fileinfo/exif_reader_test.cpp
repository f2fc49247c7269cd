/*
 * Checks which facts the Exif reader takes from TIFF directories built in memory, and how it
 * behaves when they are damaged. Entry lists are turned into a block, some tests then overwrite
 * single bytes, and the result is read through a memory stream by a fresh reader. Damage to the
 * header or to the directory's extent must fail the whole read, while a bad value costs only its
 * own entry. Byte patches rely on the fixed layout: 6 identifier bytes, an 8-byte TIFF header,
 * then the first directory.
 */
#include "fileinfo/exif_reader.h"

#include <gtest/gtest.h>

#include "fileinfo/read_stream.h"
#include "image_fixtures.h"

namespace orv {
namespace exif_reader_test {

using test::Rational;
using test::TiffBlock;
using test::TiffEntry;

std::string ExifBlock(bool bigEndian, const std::vector<TiffEntry>& entries, std::uint32_t next = 0) {
  return std::string("Exif\0\0", 6) + TiffBlock(bigEndian, entries, next);
}

// Rational data is encoded here, ahead of the block, so both must be given the same byte order.
// 300/4 shows that the division is really done: 75.
std::vector<TiffEntry> CameraEntries(bool bigEndian, std::uint16_t unit) {
  return {{271, 2, 6, 0, std::string("Canon\0", 6)},
          {282, 5, 1, 0, Rational(bigEndian, 72, 1)},
          {283, 5, 1, 0, Rational(bigEndian, 300, 4)},
          {296, 3, 1, unit, {}},
          {306, 2, 20, 0, std::string("2024:05:06 07:08:09\0", 20)},
          {34665, 4, 1, 100, {}},
          {34853, 4, 1, 200, {}}};
}

TEST(ExifReaderTest, ReadsTheCommonTagsInBothByteOrders) {
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    // A leading pad shows that offsets count from the block's start.
    const std::string bytes = "pad" + ExifBlock(bigEndian, CameraEntries(bigEndian, 2));
    TMemoryReadStream stream(bytes);
    TExifReader exif;
    ASSERT_TRUE(exif.ReadFromStream(stream, 3));
    EXPECT_EQ(exif.SwapBytes, bigEndian);
    EXPECT_EQ(exif.Make, "Canon");
    EXPECT_DOUBLE_EQ(exif.XResolution, 72);
    EXPECT_DOUBLE_EQ(exif.YResolution, 75);
    EXPECT_EQ(exif.ResolutionUnit, 2);
    EXPECT_EQ(exif.DateTime, "2024:05:06 07:08:09");
    // These two tags point to further directories. They are listed in entry order, each with a
    // space after it, and not followed, so DirectoryCount stays 1.
    EXPECT_EQ(exif.UnknownTags, "34665 34853 ");
    EXPECT_EQ(exif.ResolutionUnitAsString(), "dpi");
    EXPECT_EQ(exif.ResolutionUnitAsTResolutionUnit(), resolutionUnitInch);
    EXPECT_EQ(exif.Count(), 7);
    EXPECT_EQ(exif.DirectoryCount(), 1);
  }
}

TEST(ExifReaderTest, ResolutionUnitNames) {
  // Only 1 and 3 lead away from inches; an undefined unit such as 7 is treated like the default.
  const struct {
    std::uint16_t unit;
    const char* text;
    TResolutionUnit value;
  } cases[] = {{3, "dpc", resolutionUnitCentimeter},
               {1, "", resolutionUnitUnknown},  // no absolute unit
               {2, "dpi", resolutionUnitInch},
               {0, "dpi", resolutionUnitInch},  // Exif's default
               {7, "dpi", resolutionUnitInch}};
  for (const auto& c : cases) {
    const std::string bytes = ExifBlock(false, CameraEntries(false, c.unit));
    TMemoryReadStream stream(bytes);
    TExifReader exif;
    ASSERT_TRUE(exif.ReadFromStream(stream, 0));
    EXPECT_EQ(exif.ResolutionUnitAsString(), c.text) << c.unit;
    EXPECT_EQ(exif.ResolutionUnitAsTResolutionUnit(), c.value) << c.unit;
  }
}

TEST(ExifReaderTest, BadHeadersGiveFalse) {
  std::string wrongOffset = ExifBlock(false, CameraEntries(false, 2));
  wrongOffset[6 + 4] = 10;  // first directory not right after the header
  // After the wrong offset come a stream that ends within the identifier, one that ends before the
  // directory offset, and a sound block with one identifier letter changed.
  const std::string cases[] = {wrongOffset, "Exif\0", std::string("Exif\0\0II*\0", 10),
                               "Exix" + ExifBlock(false, CameraEntries(false, 2)).substr(4)};
  for (const std::string& bytes : cases) {
    TMemoryReadStream stream(bytes);
    TExifReader exif;
    EXPECT_FALSE(exif.ReadFromStream(stream, 0));
    EXPECT_EQ(exif.Count(), 0);
  }
}

TEST(ExifReaderTest, BadValuesAreSkippedOrZero) {
  // A zero denominator must give 0 and not a division fault. Type 7 is not decoded, but tag 270
  // itself is known, so UnknownTags stays empty. The last entry's count and offset both reach far
  // past the data.
  std::string bytes = ExifBlock(false, {{271, 2, 6, 0, std::string("Canon\0", 6)},
                                        {282, 5, 1, 0, Rational(false, 72, 0)},
                                        {270, 7, 1, 5, {}},
                                        {272, 2, 0xFFFFFFFFu, 0x7FFFFFF0u, {}}});
  // The Make offset now points past the end.
  bytes[6 + 10 + 8] = '\xF0';
  // Past the identifier, the TIFF header and the 2-byte entry count, the value field starts 8
  // bytes into the entry. Its low half becomes 0xFFF0.
  bytes[6 + 10 + 9] = '\xFF';
  TMemoryReadStream stream(bytes);
  TExifReader exif;
  ASSERT_TRUE(exif.ReadFromStream(stream, 0));
  EXPECT_EQ(exif.Make, "");
  EXPECT_EQ(exif.Model, "");
  EXPECT_EQ(exif.UnknownTags, "");
  EXPECT_DOUBLE_EQ(exif.XResolution, 0);
  // Index 1 is still XResolution because the unreadable Make entry keeps its place in Items.
  EXPECT_EQ(exif.Items[1].ValueText, "0");
  EXPECT_EQ(exif.ImageDescription, "UNKNOWN_DATA_TYPE:7");
}

TEST(ExifReaderTest, DirectoryThatDoesNotFitDecodesNothing) {
  std::string bytes = ExifBlock(false, CameraEntries(false, 2));
  bytes[6 + 8] = '\xFF';  // entry count 0x00FF
  TMemoryReadStream stream(bytes);
  TExifReader exif;
  // 255 entries of 12 bytes need 3060 bytes. The first entry is intact, yet Make stays empty: the
  // extent is checked before anything is decoded.
  EXPECT_FALSE(exif.ReadFromStream(stream, 0));
  EXPECT_EQ(exif.Make, "");
}

TEST(ExifReaderTest, LoopingDirectoryChainEnds) {
  // The next offset points back at the first directory.
  const std::string bytes = ExifBlock(false, {{271, 2, 4, 0, std::string("abc\0", 4)}}, 8);
  TMemoryReadStream stream(bytes);
  TExifReader exif;
  // Without this the chain would not be followed and the loop never met. Offset 8 is the first
  // directory's own, so it must be read once, with NextOffset still reported.
  exif.ReadOnlyFirstIFD = false;
  ASSERT_TRUE(exif.ReadFromStream(stream, 0));
  EXPECT_EQ(exif.DirectoryCount(), 1);
  EXPECT_EQ(exif.Directories[0].NextOffset, 8u);
  EXPECT_EQ(exif.Make, "abc");
}

}  // namespace exif_reader_test
}  // namespace orv
