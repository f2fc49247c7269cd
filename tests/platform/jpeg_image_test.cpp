/*
 * Checks DecodeJpeg on pictures that libjpeg compresses in memory, on damaged copies of one of
 * them, and on the program's own splash pictures. Encode turns a pixel function into JPEG bytes,
 * RedBlue builds the two-colour sample that both the decoding and the damage test start from, and
 * At finds a pixel in the decoded rows. JPEG is lossy, so colours are compared within a tolerance
 * while sizes must match exactly.
 */
#include "platform/jpeg_image.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/test_util.h"

namespace orv::platform {
namespace jpeg_image_test {

// A JPEG of width x height made by libjpeg from a pixel function (RGB or grey).
template <typename Pixel>
std::vector<std::uint8_t> Encode(int width, int height, int components, Pixel pixel) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates this memory itself and stores its address and length in the two variables,
  // so both must live until the compression is finished.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
  // The defaults depend on in_color_space, so the input fields have to be set before this call and
  // the quality after it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width * components));
  while (info.next_scanline < info.image_height) {
    for (int x = 0; x < width; ++x)
      pixel(x, static_cast<int>(info.next_scanline), &row[static_cast<std::size_t>(x * components)]);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // buffer and size are final only after jpeg_finish_compress. The bytes are copied out before the
  // block, which the caller owns, is freed.
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

// Left half red, right half blue.
std::vector<std::uint8_t> RedBlue() {
  return Encode(32, 16, 3, [](int x, int, std::uint8_t* p) {
    p[0] = x < 16 ? 220 : 0;
    p[1] = 0;
    p[2] = x < 16 ? 0 : 220;
  });
}

// Rows are packed without padding, three bytes a pixel: in a picture 32 wide, pixel (3, 8) starts
// at byte (8 * 32 + 3) * 3 = 777. x and y must lie inside the picture.
const std::uint8_t* At(const TRgbImage& image, int x, int y) {
  return image.Pixels.data() + (static_cast<std::size_t>(y) * image.Width + x) * 3;
}

TEST(JpegImage, DecodesColourGreyAndCmykToRgbRows) {
  TRgbImage image;
  const std::vector<std::uint8_t> colour = RedBlue();
  ASSERT_TRUE(DecodeJpeg(colour.data(), colour.size(), image));
  ASSERT_EQ(image.Width, 32);
  ASSERT_EQ(image.Height, 16);
  ASSERT_EQ(image.Pixels.size(), 32u * 16 * 3);
  // Away from the edge between the halves (JPEG blurs it).
  EXPECT_NEAR(At(image, 3, 8)[0], 220, 12);
  EXPECT_NEAR(At(image, 3, 8)[2], 0, 12);
  EXPECT_NEAR(At(image, 28, 15)[0], 0, 12);
  EXPECT_NEAR(At(image, 28, 15)[2], 220, 12);

  // One component goes in and three come out, with the grey value repeated in red, green and blue.
  const std::vector<std::uint8_t> grey = Encode(8, 8, 1, [](int x, int y, std::uint8_t* p) { *p = 100; });
  ASSERT_TRUE(DecodeJpeg(grey.data(), grey.size(), image));
  EXPECT_EQ(image.Pixels.size(), 8u * 8 * 3);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(At(image, 4, 4)[c], 100, 3);

  // CMYK with the Adobe marker stores each ink inverted: full cyan, half black.
  const std::vector<std::uint8_t> cmyk =
      Encode(8, 8, 4, [](int, int, std::uint8_t* p) { p[0] = 0, p[1] = 255, p[2] = 255, p[3] = 128; });
  ASSERT_TRUE(DecodeJpeg(cmyk.data(), cmyk.size(), image));
  // A stored 0 is full ink, so cyan takes away all red. Black at 128 lets about half the light
  // through, which leaves green and blue at 255 * 128 / 255 = 128.
  EXPECT_NEAR(At(image, 4, 4)[0], 0, 4);
  EXPECT_NEAR(At(image, 4, 4)[1], 128, 4);
  EXPECT_NEAR(At(image, 4, 4)[2], 128, 4);
}

TEST(JpegImage, DamagedOrForeignDataGivesNoPicture) {
  const std::vector<std::uint8_t> good = RedBlue();
  // The same picture claiming 60000 x 60000 pixels in its frame header.
  std::vector<std::uint8_t> huge = good;
  // Finds the baseline (FF C0) or progressive (FF C2) frame header. Height and width sit at
  // offsets 5 to 8, high byte first, and EA 60 is 60000.
  for (std::size_t i = 0; i + 8 < huge.size(); ++i) {
    if (huge[i] == 0xFF && (huge[i + 1] == 0xC0 || huge[i + 1] == 0xC2)) {
      huge[i + 5] = 0xEA, huge[i + 6] = 0x60, huge[i + 7] = 0xEA, huge[i + 8] = 0x60;
      break;
    }
  }
  const std::string text = "not a picture at all";
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"cut in the middle", std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
      {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 20)},
      {"text", std::vector<std::uint8_t>(text.begin(), text.end())},
      {"empty", {}},
      {"too many pixels", huge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TRgbImage image;
    // A stale width, so that the check for 0 below shows that a failed decode clears the picture.
    image.Width = 5;
    std::string error;
    EXPECT_FALSE(DecodeJpeg(c.bytes.data(), c.bytes.size(), image, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(image.Width, 0);
    EXPECT_TRUE(image.Pixels.empty());
  }
}

TEST(JpegImage, ProgramPicturesDecode) {
  for (const char* name : {"splash_en.jpg", "splash_de.jpg"}) {
    SCOPED_TRACE(name);
    const std::string bytes = test::ReadBytes(std::string(ORVALIS_SOURCE_DIR) + "/src/app/gui/data/" + name);
    ASSERT_FALSE(bytes.empty());
    TRgbImage image;
    ASSERT_TRUE(DecodeJpeg(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), image));
    EXPECT_EQ(image.Width, 520);
    EXPECT_EQ(image.Height, 300);
    // The red band on the left.
    EXPECT_GT(At(image, 4, 150)[0], 150);
    // Low blue next to high red rules out a white or light grey area, where both would be high.
    EXPECT_LT(At(image, 4, 150)[2], 110);
  }
}

}  // namespace jpeg_image_test
}  // namespace orv::platform
