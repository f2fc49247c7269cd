// LIBS: platform
// Decoding any bytes as a JPEG picture: no fault, and a picture that decodes has a size
// within the bound and exactly three bytes a pixel; one that does not leaves none behind.
#include <cstddef>
#include <cstdint>

#include "harness.h"
#include "platform/jpeg_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orv::platform::TRgbImage image;
  if (orv::platform::DecodeJpeg(data, size, image)) {
    fuzz::Check(image.Width > 0 && image.Height > 0);
    fuzz::Check(static_cast<std::int64_t>(image.Width) * image.Height <= orv::platform::kJpegMaxPixels);
    fuzz::Check(image.Pixels.size() == static_cast<std::size_t>(image.Width) * image.Height * 3);
  } else {
    fuzz::Check(image.Width == 0 && image.Height == 0 && image.Pixels.empty());
  }
  return 0;
}
