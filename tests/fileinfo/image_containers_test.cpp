// Apple icon files and JPEG 2000 boxes, built byte by byte.
#include <gtest/gtest.h>

#include <string>

#include "fileinfo/image_info.h"
#include "image_fixtures.h"

namespace orv {
namespace image_containers_test {

using test::Be16Bytes;
using test::Be32Bytes;
using test::TempFolder;

std::string Box(const std::string& type, const std::string& data) {
  return Be32Bytes(static_cast<std::uint32_t>(8 + data.size())) + type + data;
}

// Apple icon entries put the type before the length.
std::string IcnsEntry(const std::string& type, const std::string& data) {
  return type + Be32Bytes(static_cast<std::uint32_t>(8 + data.size())) + data;
}

std::string Icns(const std::string& entries) {
  return "icns" + Be32Bytes(static_cast<std::uint32_t>(8 + entries.size())) + entries;
}

// A PNG-holding entry of depth 8 and colour type 6, padded past the 40 bytes the reader needs.
std::string PngEntry(const std::string& type) {
  return IcnsEntry(type, test::PngFile(256, 256, 8, 6) + std::string(16, '\0'));
}

TEST(ImageContainersTest, AppleIconEntries) {
  TempFolder folder;
  const std::string plain =
      IcnsEntry("is32", std::string(20, '\1')) + IcnsEntry("il32", std::string(20, '\2')) + PngEntry("ic08");
  TImageInfo info;
  ASSERT_TRUE(info.ReadFromFile(folder.Write("app.icns", Icns(plain))));
  EXPECT_EQ(info.Format(), iifICNS);
  EXPECT_EQ(info.Width, 256);
  EXPECT_EQ(info.Height, 256);
  EXPECT_EQ(info.BitDepth, 32);
  EXPECT_EQ(info.ColorMode, 1);
  EXPECT_EQ(info.ImageCount, 3);

  // The same entries listed by a table of contents; unknown types add nothing.
  const std::string toc =
      IcnsEntry("TOC ", "is32" + Be32Bytes(28) + "ic08" +
                            Be32Bytes(static_cast<std::uint32_t>(PngEntry("ic08").size())) + "zzzz" + Be32Bytes(8));
  ASSERT_TRUE(info.ReadFromFile(folder.Write(
      "toc.dat", Icns(toc + IcnsEntry("is32", std::string(20, '\1')) + PngEntry("ic08") + IcnsEntry("zzzz", "")))));
  EXPECT_EQ(info.Format(), iifICNS);
  EXPECT_EQ(info.Width, 256);
  EXPECT_EQ(info.BitDepth, 32);
  EXPECT_EQ(info.ImageCount, 2);

  // Each side and the depth take their largest value over the entries; an entry length of 4
  // ends the walk instead of standing still.
  const std::string stuck = IcnsEntry("icm8", std::string(192, '\0')) + IcnsEntry("ics4", std::string(128, '\0')) +
                            "ICN#" + Be32Bytes(4) + IcnsEntry("it32", std::string(8, '\0'));
  ASSERT_TRUE(info.ReadFromFile(folder.Write("stuck.icns", Icns(stuck))));
  EXPECT_EQ(info.Width, 32);
  EXPECT_EQ(info.Height, 32);
  EXPECT_EQ(info.BitDepth, 8);
  EXPECT_EQ(info.ImageCount, 3);

  // Too short for the header, and a wrong signature.
  EXPECT_FALSE(info.ReadFromFile(folder.Write("short.icns", "icns" + Be32Bytes(8))));
  EXPECT_FALSE(info.ReadFromFile(folder.Write("wrong.icns", "ICNS" + Be32Bytes(16) + IcnsEntry("is32", ""))));
  EXPECT_EQ(info.Format(), iifUnknow);
}

const std::string kJp2Signature = Be32Bytes(12) + "jP  \r\n\x87\n";

std::string Ihdr(std::uint32_t width, std::uint32_t height, std::uint8_t bits) {
  return Box("ihdr", Be32Bytes(height) + Be32Bytes(width) + Be16Bytes(3) + static_cast<char>(bits) + "\x07\0\0");
}

// A capture resolution box: numerators, denominators and exponents per axis.
std::string Resc(std::uint16_t num, std::uint16_t den) {
  return Box("resc", Be16Bytes(num) + Be16Bytes(den) + Be16Bytes(num) + Be16Bytes(den) + std::string(2, '\0'));
}

std::string Jp2(const std::string& brand, const std::string& header, const std::string& more = {}) {
  return kJp2Signature + Box("ftyp", brand + Be32Bytes(0) + brand) + Box("jp2h", header) + more +
         Box("jp2c", std::string("\xFF\x4F\xFF\x51", 4) + std::string(40, '\0'));
}

TEST(ImageContainersTest, Jpeg2000Boxes) {
  TempFolder folder;
  const struct {
    const char* name;
    std::string bytes;
    std::int32_t width, height, bitDepth, colorMode, resolution, imageCount;
  } cases[] = {
      {"plain.jp2", Jp2("jp2 ", Ihdr(1000, 800, 7) + Box("colr", std::string("\x01\0\0", 3) + Be32Bytes(16))), 1000,
       800, 8, 1, 0, 1},
      {"res.jpx",
       Jp2("jpx ",
           Ihdr(64, 48, 0x8F) + Box("colr", std::string("\x01\0\0", 3) + Be32Bytes(17)) + Box("res ", Resc(300, 1))),
       64, 48, 16, 7, 8, 1},
      // Pages of a compound file: the count from the header box, the size from the last page.
      {"pages.dat",
       kJp2Signature + Box("ftyp", "jpm " + Be32Bytes(0)) + Box("mhdr", Be32Bytes(3) + Ihdr(10, 10, 7)) +
           Box("page", Box("phdr", Be16Bytes(1) + Be32Bytes(400) + Be32Bytes(300) + std::string(4, '\0'))),
       300, 400, 8, 0, 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TImageInfo info;
    ASSERT_TRUE(info.ReadFromFile(folder.Write(c.name, c.bytes)));
    EXPECT_EQ(info.Format(), iifJ2K);
    EXPECT_EQ(info.Width, c.width);
    EXPECT_EQ(info.Height, c.height);
    EXPECT_EQ(info.BitDepth, c.bitDepth);
    EXPECT_EQ(info.ColorMode, c.colorMode);
    EXPECT_EQ(info.ResolutionX, c.resolution);
    EXPECT_EQ(info.ResolutionY, c.resolution);
    EXPECT_EQ(info.ImageCount, c.imageCount);
    EXPECT_EQ(info.Quality, 100);
    EXPECT_EQ(info.Error, "");
  }
}

TEST(ImageContainersTest, Jpeg2000Failures) {
  TempFolder folder;
  TImageInfo info;
  // A zero denominator is an error; the size read before it stays.
  EXPECT_FALSE(info.ReadFromFile(folder.Write("zero.jp2", Jp2("jp2 ", Ihdr(20, 10, 7) + Box("res ", Resc(300, 0))))));
  EXPECT_EQ(info.Error.rfind("Error [EDivByZero]", 0), 0u) << info.Error;
  EXPECT_EQ(info.Width, 20);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"brand.jp2", Jp2("mjp2", Ihdr(20, 10, 7))},
      {"nosize.jp2", Jp2("jp2 ", Box("colr", std::string("\x01\0\0", 3) + Be32Bytes(16)))},
      // Cut inside the header box, and a bare codestream.
      {"cut.jp2", Jp2("jp2 ", Ihdr(20, 10, 7)).substr(0, 40)},
      {"raw.j2k",
       std::string("\xFF\x4F\xFF\x51\0\x29\0\0", 8) + Be32Bytes(640) + Be32Bytes(480) + std::string(40, '\0')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(info.ReadFromFile(folder.Write(c.name, c.bytes)));
    EXPECT_EQ(info.Format(), iifUnknow);
    EXPECT_EQ(info.Error, "");
  }
  // Header boxes of length 8 one after another: each walks the rest, within a bound.
  std::string many = kJp2Signature;
  for (int i = 0; i < 20000; ++i) many += Box("jp2h", "");
  EXPECT_FALSE(info.ReadFromFile(folder.Write("many.jp2", many + Ihdr(5, 5, 7))));
}

// Still pictures in ISO base media files: size, count and depth from the item properties,
// the format from the major brand.
TEST(ImageContainersTest, IsoBaseMediaPictures) {
  TempFolder folder;
  const std::string ipco = Box("ipco", Box("ispe", std::string(4, '\0') + Be32Bytes(640) + Be32Bytes(480)) +
                                           Box("pixi", std::string(4, '\0') + "\x03\x0A\x0A\x0A"));
  const std::string meta = Box("meta", std::string(4, '\0') + Box("iprp", ipco));
  const struct {
    const char* brand;
    TImageInfoFormat format;
  } cases[] = {{"mif1", iifHEIC}, {"heic", iifHEIF}, {"hevx", iifHEIF},
               {"avif", iifAVIF}, {"crx ", iifCR3},  {"isom", iifUnknow}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.brand);
    TImageInfo info;
    const std::string bytes =
        Box("ftyp", std::string(c.brand) + Be32Bytes(0) + "mif1") + meta + Box("mdat", std::string(16, '\0'));
    EXPECT_TRUE(info.ReadFromFile(folder.Write("still.heic", bytes)));
    EXPECT_EQ(info.Format(), c.format);
    EXPECT_EQ(info.Width, 640);
    EXPECT_EQ(info.Height, 480);
    EXPECT_EQ(info.BitDepth, 30);
    EXPECT_EQ(info.ImageCount, 1);
    EXPECT_EQ(info.ResolutionUnit, resolutionUnitInch);
  }
}

}  // namespace image_containers_test
}  // namespace orv
