// The probe's image command on byte-built pictures: the facts and the Exif camera lines.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "image_fixtures.h"

namespace orv {
namespace image_probe_test {

using test::ProbeImage;
using test::Rational;
using test::TiffBlock;

// Builds a JPEG and a PNG byte by byte, writes each to a temporary folder and compares the probe's
// facts, looked up by name as text, with the values put into the bytes. The JPEG case repeats with
// zero to three fill bytes, and its facts must stay the same each time. The PNG case carries a
// misleading file extension. A fact that is missing makes at() throw, which fails the test.
TEST(ImageProbeTest, JpegWithExifCamera) {
  test::TempFolder folder;
  const std::string exif =
      std::string("Exif\0\0", 6) + TiffBlock(true, {{271, 2, 6, 0, std::string("Maker\0", 6)},
                                                    {272, 2, 8, 0, std::string("Model 7\0", 8)},
                                                    {282, 5, 1, 0, Rational(true, 240, 1)},
                                                    {283, 5, 1, 0, Rational(true, 240, 1)},
                                                    {296, 3, 1, 3, {}},
                                                    {306, 2, 20, 0, std::string("2023:01:02 03:04:05\0", 20)}});
  // Fill bytes (any number of FF) may stand before each marker.
  for (const std::size_t fill : {0, 1, 2, 3}) {
    SCOPED_TRACE(fill);
    const std::string ff(fill, '\xFF');
    std::string jpeg = std::string("\xFF\xD8", 2) + ff + test::JpegSegment(0xE1, exif) + ff +
                       test::JpegFrame(300, 200, 1) + std::string("\xFF\xDA", 2);
    // Zeros after the scan marker bring the file to 4000 bytes whatever the fill count.
    jpeg.resize(4000, '\0');
    const auto facts = ProbeImage(folder.Write("camera.jpg", jpeg));
    EXPECT_EQ(facts.at("Result"), "True");
    EXPECT_EQ(facts.at("Format"), "iifJPG");
    EXPECT_EQ(facts.at("Width"), "300");
    EXPECT_EQ(facts.at("Height"), "200");
    EXPECT_EQ(facts.at("BitDepth"), "8");
    // 300:200 divided by 100 gives 3:2.
    EXPECT_EQ(facts.at("AspectRatioText"), "3:2");
    EXPECT_EQ(facts.at("ResolutionX"), "240");
    // Tag 296 holds 3, the TIFF code for centimetres.
    EXPECT_EQ(facts.at("ResolutionUnit"), "resolutionUnitCentimeter");
    // The tag's count of 6 includes the closing NUL, which the fact leaves out.
    EXPECT_EQ(facts.at("Exif.Make"), "Maker");
    EXPECT_EQ(facts.at("Exif.Model"), "Model 7");
    EXPECT_EQ(facts.at("Exif.DateTime"), "2023:01:02 03:04:05");
  }
}

TEST(ImageProbeTest, PngNamedJpg) {
  test::TempFolder folder;
  const auto facts = ProbeImage(folder.Write("shot.jpg", test::PngFile(16, 8, 8, 0)));
  EXPECT_EQ(facts.at("Format"), "iifPNG");
  EXPECT_EQ(facts.at("ColorMode"), "GrayScale");
  EXPECT_EQ(facts.at("Width"), "16");
  // count() tests for absence, since at() would throw here.
  EXPECT_EQ(facts.count("Exif.Make"), 0u);
}

}  // namespace image_probe_test
}  // namespace orv
